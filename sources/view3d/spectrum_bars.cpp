// Mode 0 of the spectrum source: rows of white anti-aliased bars laid along
// an axis through the mouse point and mirrored to its other side, up to
// seven patterns a frame, then every lit pixel whitens its right neighbour.
// Also the outline callback of the source's 3D faces.
//
// The layout is that of a 640 x 480 frame whatever the render size: 640
// bars a pattern (480 for the vertical one) and a last pass over the first
// 480 rows of 640 pixels of the frame memory.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "app/engine_state.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_line.h"
#include "gfx/img_mix.h"
#include "platform/plat_rand.h"
#include "r3d/r3d_clip.h"
#include "sources/frame/src_frame.h"
#include "sources/view3d/src_spectrum.h"

namespace {

const uint8_t white[3] = {255, 255, 255};
const int32_t CENTRE_LIMIT = 1 << 24;

// A coordinate computed in single precision, truncated toward zero.
inline int32_t T(float v)
{
    return src_clamp32(src_trunc64((double)v));
}

// The two pixels of a point mixed toward white, as gfx_line_aa mixes them
// at full opacity: with g = 65535 - f, each of B, G, R of the first pixel
// becomes ((255 x g) >> 16) + ((old x f) >> 16) and of the second ((255 x
// f) >> 16) + ((old x g) >> 16); the alpha bytes stay. The second pixel is
// the next one of the row (adjacent) or of the column.
#ifdef __SSE2__
inline __m128i white_mix(__m128i px, uint32_t f)
{
    // Lanes 0..3 the first pixel's bytes, 4..7 the second's.
    const __m128i second = _mm_set_epi16(-1, -1, -1, -1, 0, 0, 0, 0);
    const __m128i alpha = _mm_set1_epi32((int)0xFF000000u);
    const __m128i keep = _mm_xor_si128(_mm_set1_epi16((short)f), second);
    const __m128i put = _mm_xor_si128(keep, _mm_set1_epi16(-1));
    const __m128i white = _mm_mulhi_epu16(_mm_set1_epi16(255), put);
    const __m128i lanes = _mm_unpacklo_epi8(px, _mm_setzero_si128());
    const __m128i mixed = _mm_add_epi16(_mm_mulhi_epu16(lanes, keep), white);
    const __m128i out = _mm_packus_epi16(mixed, mixed);
    return _mm_or_si128(_mm_andnot_si128(alpha, out), _mm_and_si128(alpha, px));
}

inline void white_pair(uint32_t* p0, uint32_t* p1, uint32_t f, bool adjacent)
{
    if (adjacent) {
        _mm_storel_epi64((__m128i*)p0, white_mix(_mm_loadl_epi64((const __m128i*)p0), f));
        return;
    }
    const __m128i out = white_mix(_mm_unpacklo_epi32(_mm_cvtsi32_si128((int)*p0), _mm_cvtsi32_si128((int)*p1)), f);
    *p0 = (uint32_t)_mm_cvtsi128_si32(out);
    *p1 = (uint32_t)_mm_cvtsi128_si32(_mm_srli_epi64(out, 32));
}
#else
inline uint32_t to_white(uint32_t d, uint32_t keep, uint32_t white_part)
{
    uint32_t out = d & 0xFF000000u;
    for (int sh = 0; sh < 24; sh += 8)
        out |= ((((d >> sh) & 0xFFu) * keep >> 16) + white_part) << sh;
    return out;
}

inline void white_pair(uint32_t* p0, uint32_t* p1, uint32_t f, bool)
{
    const uint32_t g = 65535u - f;
    *p0 = to_white(*p0, f, (255u * g) >> 16);
    *p1 = to_white(*p1, g, (255u * f) >> 16);
}
#endif

// white_pair at weight 0: the first pixel's B, G, R become (255 x 65535)
// >> 16 = 254, the second's (old x 65535) >> 16, one less unless 0; the
// alpha bytes stay.
inline void white_whole(uint32_t* p0, uint32_t* p1)
{
    *p0 = (*p0 & 0xFF000000u) | 0x00FEFEFEu;
    const uint32_t v = *p1;
    // Bit 7 of each of the three bytes set where the byte is not 0.
    const uint32_t lit = (((v & 0x7F7F7Fu) + 0x7F7F7Fu) | v) & 0x808080u;
    *p1 = v - (lit >> 7);
}

// gfx_line_aa in white at full opacity with its first point: the same
// clipping, end points and 16.16 minor steps as gfx_line_walk, the steps
// added up instead of multiplied, and the two pixels of a point mixed at
// once (the thousands of bars a frame make this the source's inner loop).
// A frame's bars are first gathered (bar), then drawn band by band of
// rows (bars_draw), each band's pixels by every bar in the order gathered:
// every pixel sees the same mixes in the same order as when each bar is
// drawn whole in turn, while a band's rows stay in the cache.
struct bar_rec {
    bool x_major;
    int32_t x0, y0, count, m0, step;
    int32_t top, bottom;  // the rows its pixels lie in
};
std::vector<bar_rec> bars;
// Points the pattern being gathered may still draw (its share of the
// frame's SPECTRUM_BAR_POINTS_MAX); the first bar with more points ends
// the pattern: it and the pattern's bars after it are left out.
int64_t points_left;

inline void bar(uint32_t*, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (points_left <= 0 || r3d_clip_line(&x0, &y0, &x1, &y1) == -1)
        return;
    const int32_t xm = frame_width - 2, ym = frame_height - 2;
    x0 = std::min(x0, xm);
    x1 = std::min(x1, xm);
    y0 = std::min(y0, ym);
    y1 = std::min(y1, ym);
    const bool x_major = std::abs(x1 - x0) > std::abs(y1 - y0);
    if (x_major ? x1 < x0 : y1 < y0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int32_t count = x_major ? x1 - x0 : y1 - y0;
    const int32_t minor0 = x_major ? y0 : x0, minor1 = x_major ? y1 : x1;
    const int32_t step = count ? (minor1 * 65536 - minor0 * 65536) / count : 0;
    const int32_t m1 = minor0 * 65536 + count * step;
    if (count + 1 > points_left) {
        points_left = 0;
        return;
    }
    points_left -= count + 1;
    const int32_t top = x_major ? std::min(minor0 * 65536, m1) >> 16 : y0;
    const int32_t bottom = x_major ? (std::max(minor0 * 65536, m1) >> 16) + 1 : y1;
    bars.push_back({x_major, x0, y0, count, minor0 * 65536, step, top, bottom});
}

// Quotients rounded down and up.
inline int64_t div_down(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
inline int64_t div_up(int64_t a, int64_t b)
{
    return -div_down(-a, b);
}

// The points off of bar b whose pixels may lie in rows r0 to r1 - 1.
void band_points(const bar_rec& b, int32_t r0, int32_t r1, int64_t* first, int64_t* last)
{
    if (!b.x_major) {
        *first = std::max<int64_t>(0, (int64_t)r0 - b.y0);
        *last = std::min<int64_t>(b.count, (int64_t)r1 - 1 - b.y0);
        return;
    }
    // The upper pixel's row m >> 16 within r0 - 1 to r1 - 1, m = m0 + off x step.
    const int64_t lo = (int64_t)(r0 - 1) * 65536 - b.m0, hi = (int64_t)r1 * 65536 - 1 - b.m0;
    if (b.step == 0) {
        const bool in = lo <= 0 && 0 <= hi;
        *first = in ? 0 : 1;
        *last = in ? b.count : 0;
        return;
    }
    if (b.step > 0) {
        *first = std::max<int64_t>(0, div_up(lo, b.step));
        *last = std::min<int64_t>(b.count, div_down(hi, b.step));
    } else {
        *first = std::max<int64_t>(0, div_up(hi, b.step));
        *last = std::min<int64_t>(b.count, div_down(lo, b.step));
    }
}

void bar_band(uint32_t* frame, const bar_rec& b, int32_t r0, int32_t r1)
{
    if (b.bottom < r0 || b.top >= r1)
        return;
    int64_t first, last;
    band_points(b, r0, r1, &first, &last);
    if (first > last)
        return;
    const size_t w = (size_t)frame_width;
    int32_t m = b.m0 + (int32_t)first * b.step;
    const bool whole = (b.step & 65535) == 0;
    if (!b.x_major) {
        // Both pixels of a point in its row, which lies in the band.
        uint32_t* row = frame + (size_t)(b.y0 + first) * w;
        for (int64_t off = first; off <= last; off++, m += b.step, row += w) {
            if (whole)
                white_whole(row + (m >> 16), row + (m >> 16) + 1);
            else
                white_pair(row + (m >> 16), row + (m >> 16) + 1, (uint32_t)(m & 65535), true);
        }
        return;
    }
    // The upper pixel of a point in row m >> 16, the lower one below it;
    // each is mixed only when its row lies in the band.
    uint32_t* col = frame + b.x0;
    for (int64_t off = first; off <= last; off++, m += b.step) {
        const int32_t r = m >> 16;
        uint32_t* p0 = col + off + (size_t)r * w;
        if (r >= r0 && r + 1 < r1) {
            if (whole)
                white_whole(p0, p0 + w);
            else
                white_pair(p0, p0 + w, (uint32_t)(m & 65535), false);
            continue;
        }
        uint32_t keep0 = *p0, keep1 = p0[w];
        if (whole)
            white_whole(p0, p0 + w);
        else
            white_pair(p0, p0 + w, (uint32_t)(m & 65535), false);
        if (r < r0)
            *p0 = keep0;
        if (r + 1 >= r1)
            p0[w] = keep1;
    }
}

// Rows a band: 64 rows of a 1920-pixel frame are 480 KB.
const int32_t kBandRows = 64;

void bars_draw(uint32_t* frame)
{
    for (int32_t r0 = 0; r0 < frame_height; r0 += kBandRows) {
        const int32_t r1 = std::min(frame_height, r0 + kBandRows);
        for (const bar_rec& b : bars)
            bar_band(frame, b, r0, r1);
    }
    bars.clear();
}

// The bar level of index i: the square root of entry i + off times the gain.
inline float level_of(int32_t i, int32_t off, float g)
{
    return std::sqrt(spectrum_levels[i + off]) * g;
}

void horizontal(uint32_t* f, int32_t cx, int32_t cy, float g, float)
{
    for (int32_t i = 0; i < SPECTRUM_LAYOUT_W; i++) {
        const float a = level_of(i, 16, g);
        bar(f, cx + i, cy - 1, cx + i, T((float)(cy - 1) - a));
        bar(f, cx + i, cy, cx + i, T((float)cy + a));
        bar(f, cx - i - 1, cy - 1, cx - i - 1, T((float)(cy - 1) - a));
        bar(f, cx - i - 1, cy, cx - i - 1, T((float)cy + a));
    }
}

void vertical(uint32_t* f, int32_t cx, int32_t cy, float g, float)
{
    for (int32_t i = 0; i < SPECTRUM_LAYOUT_H; i++) {
        const float a = level_of(i, 16, g);
        bar(f, cx, cy - i - 1, T((float)cx + a), cy - i - 1);
        bar(f, cx, cy - i - 1, T((float)cx - a), cy - i - 1);
        bar(f, cx, cy + i, T((float)cx + a), cy + i);
        bar(f, cx, cy + i, T((float)cx - a), cy + i);
    }
}

void diagonal(uint32_t* f, int32_t cx, int32_t cy, float g, float)
{
    for (int32_t i = 0; i < SPECTRUM_LAYOUT_W; i++) {
        const float a = level_of(i, 16, g);
        const int32_t px = cx + i, py = cy + i, qx = cx - i - 1, qy = cy - i - 1;
        bar(f, px, py, T((float)px + a), T((float)py - a));
        bar(f, px, py, T((float)px - a), T((float)py + a));
        bar(f, qx, qy, T((float)qx + a), T((float)qy - a));
        bar(f, qx, qy, T((float)qx - a), T((float)qy + a));
    }
}

void skewed(uint32_t* f, int32_t cx, int32_t cy, float g, float)
{
    for (int32_t i = 0; i < SPECTRUM_LAYOUT_W; i++) {
        const float a = level_of(i, 16, g), b = level_of(i, 0, g);
        const int32_t px = cx + i, py = cy - i, qx = cx - i, qy = cy + i;
        bar(f, px, py, T((float)px + b), T((float)py + a));
        bar(f, px, py, T((float)px - b), T((float)py - a));
        bar(f, qx, qy, T((float)qx + b), T((float)qy + a));
        bar(f, qx, qy, T((float)qx - b), T((float)qy - a));
    }
}

void crossed(uint32_t* f, int32_t cx, int32_t cy, float g, float)
{
    for (int32_t i = 0; i < SPECTRUM_LAYOUT_W; i++) {
        const float a = level_of(i, 16, g);
        const int32_t px = cx + i, py = cy - i, qx = cx - i - 1, qy = cy + i + 1;
        const int32_t ex1 = T((float)px + a), ey1 = T((float)py + a);
        const int32_t ex2 = T((float)px - a), ey2 = T((float)py - a);
        bar(f, px, py, ex1, ey1);
        bar(f, px, py, ex2, ey2);
        bar(f, qx, qy, ex1, ey1);
        bar(f, qx, qy, ex2, ey2);
    }
}

// Base points (cx, cy) +- i (ax, ay), bars +- L (dx, dy), L the bar level
// truncated to a whole number.
void turned(uint32_t* f, int32_t cx, int32_t cy, float g, float ax, float ay, float dx, float dy)
{
    const float x = (float)cx, y = (float)cy;
    for (int32_t i = 0; i < SPECTRUM_LAYOUT_W; i++) {
        const float L = (float)T(level_of(i, 16, g));
        const float fi = (float)i;
        const float px = x + ax * fi, py = y + ay * fi, qx = x - ax * fi, qy = y - ay * fi;
        bar(f, T(px), T(py), T(px + dx * L), T(py + dy * L));
        bar(f, T(px), T(py), T(px - dx * L), T(py - dy * L));
        bar(f, T(qx), T(qy), T(qx + dx * L), T(qy + dy * L));
        bar(f, T(qx), T(qy), T(qx - dx * L), T(qy - dy * L));
    }
}

void rotated(uint32_t* f, int32_t cx, int32_t cy, float g, float angle)
{
    const float s = img_sinf(angle), c = img_cosf(angle);
    turned(f, cx, cy, g, s, c, -c, s);
}

void rotated_normal(uint32_t* f, int32_t cx, int32_t cy, float g, float angle)
{
    const float t = (float)(SRC_HALF_PI - (double)angle);
    const float s = img_sinf(t), c = img_cosf(t);
    turned(f, cx, cy, g, -s, c, c, s);
}

// The patterns in drawing order.
struct pattern_rec {
    uint8_t bit;
    void (*draw)(uint32_t* f, int32_t cx, int32_t cy, float g, float angle);
};
const pattern_rec patterns[] = {
    {SPECTRUM_BARS_HORIZONTAL, horizontal}, {SPECTRUM_BARS_VERTICAL, vertical},
    {SPECTRUM_BARS_DIAGONAL, diagonal},     {SPECTRUM_BARS_SKEWED, skewed},
    {SPECTRUM_BARS_CROSSED, crossed},       {SPECTRUM_BARS_ROTATED, rotated},
    {SPECTRUM_BARS_ROTATED_NORMAL, rotated_normal},
};

// Each lit pixel (any byte, alpha included) of the 640 x 480 layout whitens
// its right neighbour with a zero alpha; the walk runs right to left, so
// every test sees the pixel from before the pass. Rows that would reach
// past the frame's pixels are left out.
void right_neighbours(uint32_t* frame)
{
    const int64_t pixels = (int64_t)engine_frame_pixels();
    for (int64_t r = 0; r < SPECTRUM_LAYOUT_H; r++) {
        const int64_t row = r * SPECTRUM_LAYOUT_W;
        // 640 r + x + 1 stays inside the frame.
        const int64_t last = std::min<int64_t>(SPECTRUM_LAYOUT_W - 2, pixels - row - 2);
        if (last < 0)
            break;
        uint32_t* p = frame + row;
        int64_t x = last;
#ifdef __SSE2__
        // Four neighbours at once, right to left: a group reads the pixels
        // left of it before the next group to the left is written.
        const __m128i zero = _mm_setzero_si128(), lit_white = _mm_set1_epi32(0x00FFFFFF);
        for (; x >= 3; x -= 4) {
            const __m128i left = _mm_loadu_si128((const __m128i*)(p + x - 3));
            const __m128i self = _mm_loadu_si128((const __m128i*)(p + x - 2));
            const __m128i dark = _mm_cmpeq_epi32(left, zero);
            _mm_storeu_si128((__m128i*)(p + x - 2),
                             _mm_or_si128(_mm_and_si128(dark, self), _mm_andnot_si128(dark, lit_white)));
        }
#endif
        for (; x >= 0; x--)
            if (p[x])
                p[x + 1] = 0x00FFFFFFu;
    }
}

}  // namespace

void spectrum_draw_mirror_bars(spectrum_state* st, uint32_t* frame)
{
    if (st->random_patterns) {
        if (st->clear) {
            st->patterns = (uint8_t)(1u << (crt_rand() % 8));
            gfx_clear(frame);
        } else {
            st->patterns = (uint8_t)(crt_rand() % 128);
        }
    } else if (st->clear) {
        gfx_clear(frame);
    }
    // The centre is the layer mouse; held within +-2^24 so that the base
    // points of any centre stay within 32 bits.
    const int32_t cx = std::clamp(st->mouse_x, -CENTRE_LIMIT, CENTRE_LIMIT);
    const int32_t cy = std::clamp(st->mouse_y, -CENTRE_LIMIT, CENTRE_LIMIT);
    const float g = (float)st->bar_gain;
    // Each pattern drawn takes an even share of what the frame's bound has
    // left; what a pattern leaves goes to the ones after it.
    int32_t to_draw = 0;
    for (const pattern_rec& pt : patterns)
        to_draw += (st->patterns & pt.bit) != 0;
    int64_t left = SPECTRUM_BAR_POINTS_MAX;
    for (const pattern_rec& pt : patterns) {
        if (!(st->patterns & pt.bit))
            continue;
        const int64_t share = left / to_draw--;
        points_left = share;
        pt.draw(frame, cx, cy, g, st->angle);
        left -= share - points_left;
    }
    bars_draw(frame);
    right_neighbours(frame);
}

int32_t spectrum_face_outline(uint32_t* frame, int32_t channel, model3d_face* face)
{
    if (channel < 0 || channel >= R3D_CALLBACK_CHANNELS)
        return 0;
    gfx_face_outline_aa_alpha(frame, face, white, (uint8_t)spectrum_outline_opacity[channel]);
    return 0;
}
