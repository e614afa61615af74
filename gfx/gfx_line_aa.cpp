#include <immintrin.h>

#include <algorithm>

#include "app/mem.h"
#include "gfx/gfx_line.h"
#include "gfx/gfx_line_walk.h"
#include "gfx/gfx_pixel.h"
#include "r3d/r3d_clip.h"

uint8_t gfx_line_aa_lanes = 1;

namespace {

// Coverage weights of a point's two pixels for fraction f and T = 255 -
// opacity: keep is what stays of the old pixel, put what the colour adds.
struct aa_weights {
    uint32_t put0, keep0, put1, keep1;
};

aa_weights weights_of(uint32_t f, uint32_t t)
{
    aa_weights w;
    w.keep0 = f + (((65535 - f) * t) >> 8);
    w.put0 = 65535 - w.keep0;
    w.keep1 = (65535 - f) + ((f * t) >> 8);
    w.put1 = 65535 - w.keep1;
    return w;
}

// One row of four points' pixels, side by side at p: each pixel keeps keep
// (one 32-bit lane a pixel) of 65535 and takes the rest of the colour, as
// gfx_mix_aa_pair mixes it; the alpha bytes stay.
__attribute__((target("avx2"))) inline void aa_row4(uint32_t* p, __m128i keep32, __m256i colour16)
{
    // Each pixel's weight into its four byte lanes.
    const __m256i spread = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9, 0, 1, 0, 1, 0, 1, 0, 1, 8,
                                            9, 8, 9, 8, 9, 8, 9);
    const __m256i keep = _mm256_shuffle_epi8(_mm256_cvtepu32_epi64(keep32), spread);
    const __m256i put = _mm256_xor_si256(keep, _mm256_set1_epi32(-1));
    const __m128i d = _mm_loadu_si128((const __m128i*)p);
    const __m256i mix =
        _mm256_add_epi16(_mm256_mulhi_epu16(colour16, put), _mm256_mulhi_epu16(_mm256_cvtepu8_epi16(d), keep));
    const __m128i out = _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi16(mix, mix), 0x08));
    const __m128i alpha = _mm_set1_epi32((int)0xFF000000u);
    _mm_storeu_si128((__m128i*)p, _mm_or_si128(_mm_andnot_si128(alpha, out), _mm_and_si128(d, alpha)));
}

// The points of an x-major line of step 1 from l.first on, four at a time
// while four points in a row share their minor row (their first pixels then
// lie side by side, the second ones on the row below); a point whose row
// changes within the four goes alone. Returns the offset of the first point
// left: fewer than four remain.
__attribute__((target("avx2"))) int64_t aa_fours(uint32_t* frame, size_t w, gfx_walk_line l, uint32_t colour,
                                                 uint32_t t)
{
    const __m128i c = gfx_aa_colour16(colour), t256 = gfx_aa_t256(t);
    const __m256i c16 = _mm256_cvtepu8_epi16(_mm_set1_epi32((int)colour));
    const __m128i tv = _mm_set1_epi32((int)t), low16 = _mm_set1_epi32(65535);
    const __m128i steps = _mm_mullo_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(l.s));
    int64_t off = l.first;
    while (off + 3 <= l.count) {
        const int32_t m = gfx_line_minor(l, off), y = m >> 16;
        uint32_t* p0 = frame + (size_t)y * w + (size_t)(l.major0 + off);
        if (gfx_line_minor(l, off + 3) >> 16 != y) {
            gfx_mix_aa_pair(p0, p0 + w, c, (uint32_t)(m & 65535), t256);
            off++;
            continue;
        }
        const __m128i f = _mm_and_si128(_mm_add_epi32(_mm_set1_epi32(m), steps), low16);
        const __m128i rest = _mm_sub_epi32(low16, f);
        aa_row4(p0, _mm_add_epi32(f, _mm_srli_epi32(_mm_mullo_epi32(rest, tv), 8)), c16);
        aa_row4(p0 + w, _mm_add_epi32(rest, _mm_srli_epi32(_mm_mullo_epi32(f, tv), 8)), c16);
        off += 4;
    }
    return off;
}

// Any segment: clipped, walked, four points a step where lanes allow.
__attribute__((noinline)) void aa_walk(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                       gfx_walk_opts o, gfx_rgb colour, uint8_t opacity)
{
    static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    const __m128i c = gfx_aa_colour16(gfx_rgb_value(colour)), t = gfx_aa_t256(255 - opacity);
    size_t w = (size_t)frame_width;
    gfx_walk_line l;
    if (!gfx_line_begin(x0, y0, x1, y1, o, &l))
        return;
    int64_t off = l.first;
    if (avx2 && gfx_line_aa_lanes && l.x_major && l.step == 1)
        off = aa_fours(frame, w, l, gfx_rgb_value(colour), 255 - opacity);
    gfx_line_points(l, off, [&](int32_t x, int32_t y, int32_t f, bool x_major) {
        uint32_t* p0 = frame + (size_t)y * w + x;
        gfx_mix_aa_pair(p0, x_major ? p0 + w : p0 + 1, c, (uint32_t)f, t);
    });
}

// A segment wholly beyond one side of the frame draws nothing: it is left
// before the walk's set-up.
void aa(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_walk_opts o, gfx_rgb colour,
        uint8_t opacity)
{
    if (r3d_clip_apart(x0, y0, x1, y1, frame_width, frame_height))
        return;
    const uint32_t fw = (uint32_t)std::max(frame_width, 0), fh = (uint32_t)std::max(frame_height, 0);
    if (x0 != x1 || y0 != y1 || (uint32_t)x0 >= fw || (uint32_t)y0 >= fh) {
        aa_walk(frame, x0, y0, x1, y1, o, colour, opacity);
        return;
    }
    // A point on the frame (many figures join a point to itself): the walk
    // would keep it off the last column and row, call it y-major, and give
    // its one point (none with skip_first) at fraction 0, the second pixel
    // to its right.
    if (o.skip_first)
        return;
    uint32_t* p0 = frame + (size_t)std::min(y0, frame_height - 2) * (size_t)frame_width + std::min(x0, frame_width - 2);
    gfx_mix_aa_pair(p0, p0 + 1, gfx_aa_colour16(gfx_rgb_value(colour)), 0, gfx_aa_t256(255 - opacity));
}

void add_alpha(uint32_t* px, uint32_t a, uint32_t put)
{
    uint32_t sum = std::min<uint32_t>(255, (*px >> 24) + ((a * put) >> 16));
    *px = (*px & 0x00FFFFFFu) | sum << 24;
}

void face_sides(uint32_t* frame, const model3d_face* face, gfx_walk_opts o, gfx_rgb colour, uint8_t opacity)
{
    const model3d_vertex *a = face->v[0], *b = face->v[1], *c = face->v[2];
    aa(frame, a->sx, a->sy, b->sx, b->sy, o, colour, opacity);
    aa(frame, a->sx, a->sy, c->sx, c->sy, o, colour, opacity);
    aa(frame, c->sx, c->sy, b->sx, b->sy, o, colour, opacity);
}

}  // namespace

void gfx_line_aa(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb colour,
                 uint8_t opacity, uint8_t skip_first)
{
    aa(frame, x0, y0, x1, y1, {1, skip_first != 0, true}, colour, opacity);
}

void gfx_line_aa_dotted(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t step,
                        gfx_rgb colour, uint8_t opacity, uint8_t skip_first)
{
    aa(frame, x0, y0, x1, y1, {step, skip_first != 0, true}, colour, opacity);
}

void r3d_line_aa(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t step,
                 gfx_rgb colour, uint8_t opacity)
{
    aa(frame, x0, y0, x1, y1, {step, false, true}, colour, opacity);
}

void gfx_line_aa_fn(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_line_fn fn,
                    int32_t user, uint8_t param, uint8_t skip_first)
{
    size_t w = (size_t)frame_width;
    uintptr_t base = (uintptr_t)cur_frame;
    gfx_line_walk(x0, y0, x1, y1, {1, skip_first != 0, true}, [&](int32_t x, int32_t y, int32_t f, bool x_major) {
        uint32_t* p0 = frame + (size_t)y * w + x;
        uint32_t c = fn((int32_t)((uintptr_t)p0 - base), x, y, user, param);
        uint32_t a = c >> 24, t = 255 - a;
        aa_weights k = weights_of((uint32_t)f, t);
        if (x_major) {
            // The first pixel's share is rounded down once more in this walk.
            uint32_t rest = 65535 - (uint32_t)f;
            k.put0 = rest - (rest * t + 255) / 256;
        }
        uint32_t* p1 = x_major ? p0 + w : p0 + 1;
        gfx_mix_pixel(p0, c, k.put0, k.keep0, 16);
        gfx_mix_pixel(p1, c, k.put1, k.keep1, 16);
        add_alpha(p0, a, k.put0);
        add_alpha(p1, a, k.put1);
    });
}

void gfx_face_outline_aa(uint32_t* frame, const model3d_face* face, gfx_rgb colour)
{
    face_sides(frame, face, {1, false, true}, colour, 255);
}

void gfx_face_outline_aa_alpha(uint32_t* frame, const model3d_face* face, gfx_rgb colour, uint8_t opacity)
{
    face_sides(frame, face, {1, false, true}, colour, opacity);
}

void gfx_face_outline_aa_dotted(uint32_t* frame, const model3d_face* face, int32_t step, gfx_rgb colour,
                                uint8_t opacity)
{
    face_sides(frame, face, {step, false, true}, colour, opacity);
}
