#include "gfx/gfx_ramp.h"

#include <emmintrin.h>

#include <cstring>

#include "app/engine_split.h"
#include "app/engine_state.h"
#include "app/mem.h"

#define RAMP_FULL 0xFF00

static inline uint32_t ramp_level(uint32_t px, uint32_t level)
{
    uint32_t m = level >> 8;
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8)
        out |= (((px >> sh & 255) * m) >> 8) << sh;
    return out;
}

// Level of step k of a rising or falling ramp; k x step stays below 0xFF00.
static inline uint32_t ramp_at(uint8_t mode, int step, int k)
{
    uint32_t rise = (uint32_t)k * (uint32_t)step;
    return mode == GFX_RAMP_UP ? rise : RAMP_FULL - rise;
}

void gfx_span_ramp(uint32_t* dst, uint32_t colour, int count, uint8_t mode)
{
    if (count < 1 || mode > GFX_RAMP_DOWN)
        return;
    int step = RAMP_FULL / count;
    for (int k = 0; k < count; k++)
        dst[k] = mode == GFX_RAMP_FLAT ? colour : ramp_level(colour, ramp_at(mode, step, k));
}

void gfx_rows_ramp_part(uint32_t* dst, const uint32_t* src, int count, uint8_t mode, int first, int end)
{
    if (count < 1 || mode > GFX_RAMP_DOWN)
        return;
    first = first < 0 ? 0 : first;
    end = end > count ? count : end;
    const size_t w = frame_width > 0 ? (size_t)frame_width : 0;
    const int step = RAMP_FULL / count;
    for (int r = first; r < end; r++) {
        uint32_t* row = dst + (size_t)r * w;
        if (mode == GFX_RAMP_FLAT) {
            memcpy(row, src, w * 4);
            continue;
        }
        // ramp_level byte by byte, a loop the compiler turns into vector
        // code.
        const uint32_t m = ramp_at(mode, step, r) >> 8;
        uint8_t* out = (uint8_t*)row;
        const uint8_t* in = (const uint8_t*)src;
        const size_t n = w * 4;
        for (size_t i = 0; i < n; i++)
            out[i] = (uint8_t)((in[i] * m) >> 8);
    }
}

void gfx_rows_ramp(uint32_t* dst, const uint32_t* src, int count, uint8_t mode)
{
    if (count < 1 || mode > GFX_RAMP_DOWN)
        return;
    const size_t w = frame_width > 0 ? (size_t)frame_width : 0;
    auto rows = [=](size_t first, size_t end) { gfx_rows_ramp_part(dst, src, count, mode, (int)first, (int)end); };
    // Rows apart from the source row go in parts on the idle render workers;
    // a source among the rows written is read as the rows before it left it.
    const uintptr_t d = (uintptr_t)dst, s = (uintptr_t)src, bytes = (uintptr_t)count * w * 4;
    if (s + w * 4 <= d || d + bytes <= s)
        engine_split_each((size_t)count, 1, rows);
    else
        rows(0, (size_t)count);
}

static inline void put32(uint8_t* p, uint32_t v)
{
    memcpy(p, &v, 4);
}

void gfx_glyph8_opaque(const uint8_t* font, int glyph, uint8_t* dst, int pitch, int x_offset, uint32_t fg,
                       uint32_t bg)
{
    const uint8_t* g = font + glyph;
    for (int i = 0; i < 8; i++) {
        uint8_t* row = dst + x_offset + (ptrdiff_t)i * pitch;
        for (int j = 0; j < 8; j++)
            put32(row + 4 * j, (g[i] >> (7 - j) & 1) ? fg : bg);
    }
}

void gfx_glyph8_shaded(const uint8_t* font, int glyph, uint8_t* dst, int pitch, int x_offset, int frame_offset,
                       uint32_t fg, uint32_t add)
{
    const uint8_t* g = font + glyph;
    const uint8_t* frame = (const uint8_t*)out_frame + frame_offset;
    size_t frame_pitch = (size_t)frame_width * 4;
    for (int i = 0; i < 8; i++) {
        uint8_t* row = dst + x_offset + (ptrdiff_t)i * pitch;
        const uint8_t* back = frame + i * frame_pitch;
        for (int j = 0; j < 8; j++) {
            uint32_t p;
            memcpy(&p, back + 4 * j, 4);
            p = ((p >> 2) & 0x003F3F3Fu) + (p & 0xFF000000u) + add;
            put32(row + 4 * j, (g[i] >> (7 - j) & 1) ? fg : p);
        }
    }
}

void gfx_glyph8(const uint8_t* font, int glyph, uint8_t* dst, int pitch, int x_offset, uint32_t colour)
{
    const uint8_t* g = font + glyph;
    for (int i = 0; i < 8; i++) {
        uint8_t* row = dst + x_offset + (ptrdiff_t)i * pitch;
        for (int j = 0; j < 8; j++)
            if (g[i] >> (7 - j) & 1)
                put32(row + 4 * j, colour);
    }
}

void gfx_shrink_half(uint32_t* dst, const uint32_t* src, int32_t w, int32_t h)
{
    if (w <= 0 || h <= 0)
        return;
    const size_t src_w = (size_t)2 * w;
    const __m128i zero = _mm_setzero_si128();
    for (int32_t y = 0; y < h; y++) {
        const uint32_t* a = src + (size_t)2 * y * src_w;
        const uint32_t* b = a + src_w;
        uint32_t* out = dst + (size_t)y * w;
        size_t x = 0;
        const size_t n = (size_t)w;
        // Four output pixels at a time: each byte widened to 16 bits, the two
        // rows added, then each pixel's two columns (the two halves of a
        // 64-bit pair), a quarter of the sum packed back to bytes.
        for (; x + 4 <= n; x += 4) {
            const __m128i a0 = _mm_loadu_si128((const __m128i*)(a + 2 * x));
            const __m128i a1 = _mm_loadu_si128((const __m128i*)(a + 2 * x + 4));
            const __m128i b0 = _mm_loadu_si128((const __m128i*)(b + 2 * x));
            const __m128i b1 = _mm_loadu_si128((const __m128i*)(b + 2 * x + 4));
            // Columns 0, 1 | 2, 3 | 4, 5 | 6, 7 of the two rows, 16 bits a byte.
            const __m128i c01 = _mm_add_epi16(_mm_unpacklo_epi8(a0, zero), _mm_unpacklo_epi8(b0, zero));
            const __m128i c23 = _mm_add_epi16(_mm_unpackhi_epi8(a0, zero), _mm_unpackhi_epi8(b0, zero));
            const __m128i c45 = _mm_add_epi16(_mm_unpacklo_epi8(a1, zero), _mm_unpacklo_epi8(b1, zero));
            const __m128i c67 = _mm_add_epi16(_mm_unpackhi_epi8(a1, zero), _mm_unpackhi_epi8(b1, zero));
            const __m128i p01 = _mm_add_epi16(_mm_unpacklo_epi64(c01, c23), _mm_unpackhi_epi64(c01, c23));
            const __m128i p23 = _mm_add_epi16(_mm_unpacklo_epi64(c45, c67), _mm_unpackhi_epi64(c45, c67));
            _mm_storeu_si128((__m128i*)(out + x),
                             _mm_packus_epi16(_mm_srli_epi16(p01, 2), _mm_srli_epi16(p23, 2)));
        }
        // The last zero to three pixels, two channels at once in 16-bit lanes
        // (bytes 0 and 2, then 1 and 3): four bytes sum to at most 1020, so no
        // lane spills into the next.
        for (uint32_t k = 0; k < (uint32_t)(n & 3); k++, x++) {
            const uint32_t p = a[2 * x], q = a[2 * x + 1], r = b[2 * x], s = b[2 * x + 1];
            const uint32_t even = (p & 0x00FF00FFu) + (q & 0x00FF00FFu) + (r & 0x00FF00FFu) + (s & 0x00FF00FFu);
            const uint32_t odd = (p >> 8 & 0x00FF00FFu) + (q >> 8 & 0x00FF00FFu) + (r >> 8 & 0x00FF00FFu) +
                                 (s >> 8 & 0x00FF00FFu);
            out[x] = (even >> 2 & 0x00FF00FFu) | (odd >> 2 & 0x00FF00FFu) << 8;
        }
    }
}

void gfx_shrink_uhd_to_hd(uint32_t* dst, const uint32_t* src)
{
    gfx_shrink_half(dst, src, 1920, 1080);
}
