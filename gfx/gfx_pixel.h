// Pixel helpers shared by the drawing primitives.
#pragma once
#include <emmintrin.h>

#include <cstdint>

#include "gfx/picture.h"

// The 32-bit pixel value of a drawing colour: R<<16 | G<<8 | B, alpha 0.
inline uint32_t gfx_rgb_value(gfx_rgb c)
{
    return (uint32_t)c[0] << 16 | (uint32_t)c[1] << 8 | c[2];
}

// Mixes colour (0x00RRGGBB) into *px: each of B, G, R becomes
// ((colour byte x put) >> shift) + ((old byte x keep) >> shift), the two terms
// truncated separately; the alpha byte stays.
inline void gfx_mix_pixel(uint32_t* px, uint32_t colour, uint32_t put, uint32_t keep, int shift)
{
    uint32_t d = *px;
    uint32_t out = d & 0xFF000000u;
    for (int sh = 0; sh < 24; sh += 8) {
        uint32_t c = colour >> sh & 255, o = d >> sh & 255;
        out |= (((c * put) >> shift) + ((o * keep) >> shift)) << sh;
    }
    *px = out;
}

// The two pixels of an anti-aliased line's point at minor fraction f
// (0..65535) and t = 255 - opacity: p0 keeps f + ((65535 - f) t >> 8) of
// 65535, p1 keeps (65535 - f) + (f t >> 8), each taking the rest of colour,
// as gfx_mix_pixel with shift 16 (the alpha bytes stay). One 16-bit high
// multiply a byte: (v x k) >> 16 for bytes v and 16-bit weights k.
inline void gfx_mix_aa_pair(uint32_t* p0, uint32_t* p1, __m128i colour16, uint32_t f, __m128i t256)
{
    const __m128i ones = _mm_set1_epi32(-1), second = _mm_setr_epi32(0, 0, -1, -1);
    const __m128i fv = _mm_xor_si128(_mm_set1_epi16((short)f), second);      // f | 65535 - f
    const __m128i keep = _mm_add_epi16(fv, _mm_mulhi_epu16(_mm_xor_si128(fv, ones), t256));
    const __m128i put = _mm_xor_si128(keep, ones);
    const __m128i d = _mm_unpacklo_epi32(_mm_cvtsi32_si128((int)*p0), _mm_cvtsi32_si128((int)*p1));
    const __m128i d16 = _mm_unpacklo_epi8(d, _mm_setzero_si128());
    const __m128i mix = _mm_add_epi16(_mm_mulhi_epu16(colour16, put), _mm_mulhi_epu16(d16, keep));
    const __m128i alpha = _mm_set1_epi32((int)0xFF000000u);
    const __m128i out = _mm_or_si128(_mm_andnot_si128(alpha, _mm_packus_epi16(mix, mix)), _mm_and_si128(d, alpha));
    *p0 = (uint32_t)_mm_cvtsi128_si32(out);
    *p1 = (uint32_t)_mm_cvtsi128_si32(_mm_srli_si128(out, 4));
}

// A point of gfx_line_aa_fn in one register: d holds the point's two pixels
// (p0, p1) in its low 64 bits, colour is A<<24 | R<<16 | G<<8 | B with A the
// point's opacity (t = 255 - A), f the minor fraction. B, G, R of each pixel
// mix as gfx_mix_pixel with shift 16 at the weights of gfx_mix_aa_pair,
// except that an x-major walk puts (65535 - f) - ceil((65535 - f) t / 256)
// of the colour into p0; then (A x put) >> 16 is added to each pixel's alpha
// byte, held at 255 (the pack's saturation). The B, G, R sums stay below
// 255, since put + keep never passes 65535. Returns both pixels mixed.
inline __m128i gfx_aa_fn_mix(__m128i d, uint32_t colour, uint32_t f, bool x_major)
{
    const uint32_t t = 255 - (colour >> 24), rest = 65535 - f;
    const uint32_t keep0 = f + ((rest * t) >> 8), keep1 = rest + ((f * t) >> 8);
    const uint32_t put0 = x_major ? rest - (rest * t + 255) / 256 : 65535 - keep0, put1 = 65535 - keep1;
    const __m128i zero = _mm_setzero_si128();
    const __m128i put = _mm_unpacklo_epi64(_mm_set1_epi16((short)put0), _mm_set1_epi16((short)put1));
    const __m128i keep = _mm_unpacklo_epi64(_mm_set1_epi16((short)keep0), _mm_set1_epi16((short)keep1));
    const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32((int)colour), zero);
    const __m128i d16 = _mm_unpacklo_epi8(d, zero);
    const __m128i part = _mm_mulhi_epu16(c16, put);
    const __m128i mix = _mm_add_epi16(part, _mm_mulhi_epu16(d16, keep));
    const __m128i alpha = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    const __m128i sum = _mm_or_si128(_mm_andnot_si128(alpha, mix), _mm_and_si128(alpha, _mm_add_epi16(part, d16)));
    return _mm_packus_epi16(sum, sum);
}

// gfx_aa_fn_mix on the pixels at p0 and p1.
inline void gfx_mix_aa_fn_pair(uint32_t* p0, uint32_t* p1, uint32_t colour, uint32_t f, bool x_major)
{
    const __m128i d = _mm_unpacklo_epi32(_mm_cvtsi32_si128((int)*p0), _mm_cvtsi32_si128((int)*p1));
    const __m128i out = gfx_aa_fn_mix(d, colour, f, x_major);
    *p0 = (uint32_t)_mm_cvtsi128_si32(out);
    *p1 = (uint32_t)_mm_cvtsi128_si32(_mm_srli_si128(out, 4));
}

// The colour and opacity of gfx_mix_aa_pair: the colour's bytes as 16-bit
// lanes for both pixels, and t x 256.
inline __m128i gfx_aa_colour16(uint32_t colour)
{
    return _mm_unpacklo_epi8(_mm_set1_epi32((int)colour), _mm_setzero_si128());
}
inline __m128i gfx_aa_t256(uint32_t t)
{
    return _mm_set1_epi16((short)(uint16_t)(t * 256));
}

// Mixes a colour over *px through the colour-mixing table at level k (0..127):
// each of B, G, R becomes mixed[byte] + row[old byte] (low eight bits), where
// mixed holds the colour's bytes B, G, R already looked up in row k and row is
// row 127 - k; the alpha byte stays.
inline void gfx_coltab_mix_pixel(uint32_t* px, const uint8_t mixed[3], const uint8_t* row)
{
    uint32_t d = *px;
    uint32_t out = d & 0xFF000000u;
    for (int i = 0; i < 3; i++)
        out |= (uint32_t)(uint8_t)(mixed[i] + row[d >> (8 * i) & 255]) << (8 * i);
    *px = out;
}
