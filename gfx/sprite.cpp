#include "gfx/sprite.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "gfx/coltab.h"
#include "gfx/coltab_mix.h"
#include "gfx/gfx_clip.h"

namespace {

// The clipped rectangle: w x h pixels from src (stride src_stride) onto dst
// (stride frame_width).
struct blit_rect {
    uint8_t* dst;
    const uint8_t* src;
    int w, h;
    size_t dst_stride, src_stride;   // bytes
};

bool blit_clip(uint32_t* frame, int64_t W, int64_t H, int64_t left, int64_t top, const picture* pic, int64_t x,
               int64_t y, int64_t w, int64_t h, int64_t sx, int64_t sy, blit_rect* r)
{
    // Only 32-bit pictures are read as 32-bit pixels: a picture of another
    // kind holds a quarter of the bytes.
    if (!frame || !pic || !pic->pixels || pic->kind != PIC_32BIT)
        return false;
    if (w == -1)
        w = pic->width;
    if (h == -1)
        h = pic->height;
    if (x + w < left || x >= W || y + h < top || y >= H || w <= 0 || h <= 0)
        return false;
    // A source corner before the picture: that part of the rectangle lies
    // outside the picture and is cut like the part past its right edge.
    if (sx < 0) {
        x -= sx, w += sx, sx = 0;
    }
    if (sy < 0) {
        y -= sy, h += sy, sy = 0;
    }
    if (x < left) {
        sx += left - x, w -= left - x, x = left;
    }
    if (y < top) {
        sy += top - y, h -= top - y, y = top;
    }
    w = std::min<int64_t>(w, pic->width - sx);
    h = std::min<int64_t>(h, pic->height - sy);
    if (sx > pic->width || sy > pic->height || w <= 0 || h <= 0)
        return false;
    w = std::min(w, W - x);
    h = std::min(h, H - y);
    if (w <= 0 || h <= 0)
        return false;
    r->w = (int)w;
    r->h = (int)h;
    r->dst_stride = (size_t)W * 4;
    r->src_stride = (size_t)pic->width * 4;
    r->dst = (uint8_t*)frame + (size_t)y * r->dst_stride + (size_t)x * 4;
    r->src = (const uint8_t*)pic->pixels + (size_t)sy * r->src_stride + (size_t)sx * 4;
    return true;
}

template <class Fn>
void each_pixel(const blit_rect& r, Fn fn)
{
    for (int j = 0; j < r.h; j++) {
        uint8_t* d = r.dst + j * r.dst_stride;
        const uint8_t* s = r.src + j * r.src_stride;
        for (int i = 0; i < r.w; i++, d += 4, s += 4)
            fn(d, s);
    }
}

// B, G, R of d become coltab[a][s] + coltab[127 - a][d].
inline void mix3(uint8_t* d, const uint8_t* s, int a)
{
    const uint8_t* rs = coltab + a * 256;
    const uint8_t* rd = coltab + (127 - a) * 256;
    for (int c = 0; c < 3; c++)
        d[c] = (uint8_t)(rs[s[c]] + rd[d[c]]);
}

inline void tinted(uint8_t* out, const uint8_t* s, const uint8_t* t)
{
    for (int c = 0; c < 3; c++)
        out[c] = (uint8_t)((s[c] * t[c]) >> 8);
}

inline int alpha_weight(uint8_t a, uint8_t opacity)
{
    return opacity == 255 ? a >> 1 : (a * opacity) >> 9;
}

#ifdef __SSE2__
// The weight of each of four pixels in its B, G, R bytes: alpha_weight of
// its alpha byte at the opacity.
inline __m128i alpha_weights(__m128i s, uint8_t opacity)
{
    __m128i a = _mm_srli_epi32(s, 24);
    a = opacity == 255 ? _mm_srli_epi32(a, 1) : _mm_srli_epi32(_mm_mullo_epi16(a, _mm_set1_epi32(opacity)), 9);
    return _mm_or_si128(a, _mm_or_si128(_mm_slli_epi32(a, 8), _mm_slli_epi32(a, 16)));
}

// The untinted mixes by multiplication, four pixels at a time; the last
// pixels of each row go through the table.
void mix_rect_weighed(const blit_rect& r, uint8_t use_alpha, uint8_t opacity)
{
    const int a = (opacity * 255) >> 9;
    const __m128i fixed = coltab_weight4(a);
    for (int j = 0; j < r.h; j++) {
        uint8_t* d = r.dst + j * r.dst_stride;
        const uint8_t* s = r.src + j * r.src_stride;
        int i = 0;
        for (; i + 4 <= r.w; i += 4) {
            const __m128i sv = _mm_loadu_si128((const __m128i*)(s + 4 * i));
            const __m128i dv = _mm_loadu_si128((const __m128i*)(d + 4 * i));
            const __m128i w = use_alpha ? alpha_weights(sv, opacity) : fixed;
            _mm_storeu_si128((__m128i*)(d + 4 * i), coltab_mix4(sv, dv, w));
        }
        for (; i < r.w; i++)
            mix3(d + 4 * i, s + 4 * i, use_alpha ? alpha_weight(s[4 * i + 3], opacity) : a);
    }
}

// gfx_blit_sprite_alpha's mix through the source alpha: B, G, R as above,
// and (A x opacity) >> 8 added to the frame's alpha, up to 255.
void mix_rect_alpha_weighed(const blit_rect& r, uint8_t opacity)
{
    const __m128i op = _mm_set1_epi32(opacity);
    for (int j = 0; j < r.h; j++) {
        uint8_t* d = r.dst + j * r.dst_stride;
        const uint8_t* s = r.src + j * r.src_stride;
        int i = 0;
        for (; i + 4 <= r.w; i += 4) {
            const __m128i sv = _mm_loadu_si128((const __m128i*)(s + 4 * i));
            const __m128i dv = _mm_loadu_si128((const __m128i*)(d + 4 * i));
            const __m128i mixed = coltab_mix4(sv, dv, alpha_weights(sv, opacity));
            const __m128i add = _mm_slli_epi32(_mm_srli_epi32(_mm_mullo_epi16(_mm_srli_epi32(sv, 24), op), 8), 24);
            _mm_storeu_si128((__m128i*)(d + 4 * i), _mm_adds_epu8(mixed, add));
        }
        for (; i < r.w; i++) {
            uint8_t* dp = d + 4 * i;
            const uint8_t* sp = s + 4 * i;
            mix3(dp, sp, alpha_weight(sp[3], opacity));
            int a = dp[3] + ((sp[3] * opacity) >> 8);
            dp[3] = (uint8_t)(a > 255 ? 255 : a);
        }
    }
}
#endif

// The source rows and the frame rows of the blit share no byte.
bool apart(const blit_rect& r)
{
    const uint8_t* s_end = r.src + (size_t)(r.h - 1) * r.src_stride + (size_t)r.w * 4;
    const uint8_t* d_end = r.dst + (size_t)(r.h - 1) * r.dst_stride + (size_t)r.w * 4;
    return s_end <= r.dst || d_end <= r.src;
}

// The B, G, R mix both blits share; returns nothing but leaves the frame's
// alpha byte alone.
void mix_rect(const blit_rect& r, uint8_t use_alpha, uint32_t tint, uint8_t opacity)
{
    const uint8_t t[3] = {(uint8_t)tint, (uint8_t)(tint >> 8), (uint8_t)(tint >> 16)};
#ifdef __SSE2__
    // A picture read while it is drawn on goes pixel by pixel, as it always
    // did: its later pixels may be ones just mixed.
    if (!tint && apart(r) && coltab_weighed()) {
        mix_rect_weighed(r, use_alpha, opacity);
        return;
    }
#endif
    if (!use_alpha && !tint) {
        int a = (opacity * 255) >> 9;
        each_pixel(r, [a](uint8_t* d, const uint8_t* s) { mix3(d, s, a); });
    } else if (!use_alpha) {
        each_pixel(r, [&t](uint8_t* d, const uint8_t* s) {
            uint8_t v[3];
            tinted(v, s, t);
            mix3(d, v, 127);
        });
    } else if (!tint) {
        each_pixel(r, [opacity](uint8_t* d, const uint8_t* s) {
            mix3(d, s, alpha_weight(s[3], opacity));
        });
    } else {
        each_pixel(r, [&t](uint8_t* d, const uint8_t* s) {
            uint8_t v[3];
            tinted(v, s, t);
            mix3(d, v, s[3] >> 1);
        });
    }
}

}  // namespace

// The clip window's left and top edge on a render-size frame.
static int64_t clip_left()
{
    return std::max<int64_t>(gfx_clip_x0, 0);
}
static int64_t clip_top()
{
    return std::max<int64_t>(gfx_clip_y0, 0);
}

void gfx_blit_sprite(uint32_t* frame, int x, int y, int w, int h, const picture* pic, int sx,
                     int sy, uint8_t use_alpha, uint32_t tint, uint8_t opacity)
{
    blit_rect r;
    if (blit_clip(frame, frame_width, frame_height, clip_left(), clip_top(), pic, x, y, w, h, sx, sy, &r))
        mix_rect(r, use_alpha, tint, opacity);
}

void gfx_blit_sprite_on(uint32_t* frame, int32_t fw, int32_t fh, int x, int y, int w, int h, const picture* pic,
                        int sx, int sy, uint8_t use_alpha, uint32_t tint, uint8_t opacity)
{
    blit_rect r;
    if (blit_clip(frame, fw, fh, 0, 0, pic, x, y, w, h, sx, sy, &r))
        mix_rect(r, use_alpha, tint, opacity);
}

void gfx_blit_sprite_alpha(uint32_t* frame, int x, int y, int w, int h, const picture* pic, int sx,
                           int sy, uint8_t use_alpha, uint32_t tint, uint8_t opacity)
{
    blit_rect r;
    if (!blit_clip(frame, frame_width, frame_height, clip_left(), clip_top(), pic, x, y, w, h, sx, sy, &r))
        return;
    if (!use_alpha) {
        for (int j = 0; j < r.h; j++)
            memcpy(r.dst + j * r.dst_stride, r.src + j * r.src_stride, (size_t)r.w * 4);
    } else if (tint) {
        mix_rect(r, use_alpha, tint, opacity);
    } else {
#ifdef __SSE2__
        if (apart(r) && coltab_weighed()) {
            mix_rect_alpha_weighed(r, opacity);
            return;
        }
#endif
        each_pixel(r, [opacity](uint8_t* d, const uint8_t* s) {
            mix3(d, s, alpha_weight(s[3], opacity));
            int a = d[3] + ((s[3] * opacity) >> 8);
            d[3] = (uint8_t)(a > 255 ? 255 : a);
        });
    }
}

// Pixels of a picture: 0 when it has none.
static size_t pixel_count(const picture* pic)
{
    if (!pic || !pic->pixels || pic->width <= 0 || pic->height <= 0)
        return 0;
    return (size_t)pic->width * (size_t)pic->height;
}

// Pixels the alpha operations touch: those of the 32-bit picture that the
// 8-bit one also holds.
static size_t alpha_count(const picture* pic32, const picture* pic8)
{
    if (!pic32 || pic32->kind != PIC_32BIT)
        return 0;
    return std::min(pixel_count(pic32), pixel_count(pic8));
}

void gfx_alpha_set(picture* pic, uint8_t value)
{
    size_t n = pic && pic->kind == PIC_32BIT ? pixel_count(pic) : 0;
    for (size_t i = 0; i < n; i++)
        ((uint8_t*)pic->pixels)[i * 4 + 3] = value;
}

void gfx_alpha_from8(picture* pic32, picture* pic8, uint8_t keep)
{
    size_t n = alpha_count(pic32, pic8);
    for (size_t i = 0; i < n; i++)
        ((uint8_t*)pic32->pixels)[i * 4 + 3] = pic_px8(pic8)[i];
    if (!keep && pic8 && pic8->pixels) {
        free(pic8->pixels);
        pic8->pixels = nullptr;
    }
}

void gfx_alpha_from8_lut(picture* pic32, const picture* pic8, const uint8_t* lut)
{
    size_t n = lut ? alpha_count(pic32, pic8) : 0;
    for (size_t i = 0; i < n; i++)
        ((uint8_t*)pic32->pixels)[i * 4 + 3] = lut[pic_px8(pic8)[i]];
}
