#include "gfx/sprite.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "gfx/coltab.h"
#include "gfx/gfx_clip.h"
#include "gfx/pix_kernels.h"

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
    return pix_alpha_weight(a, opacity);
}

// The untinted mixes multiplied out, row by row, by the kernel set this CPU
// runs (for a table of computed weights: the same bytes as the lookups).
void mix_rect_weighed(const blit_rect& r, uint8_t use_alpha, uint8_t opacity, int add_alpha)
{
    const pix_kernels* k = pix_kernels_active();
    uint32_t* d = (uint32_t*)r.dst;
    const uint32_t* s = (const uint32_t*)r.src;
    const size_t ds = r.dst_stride / 4, ss = r.src_stride / 4;
    if (use_alpha)
        k->weigh_mix_alpha(d, ds, s, ss, (size_t)r.w, (size_t)r.h, opacity, add_alpha);
    else
        k->weigh_mix(d, ds, s, ss, (size_t)r.w, (size_t)r.h, (opacity * 255) >> 9);
}

// Whether the kernels take the blit: rows of 8 pixels and more, and for the
// alpha mix columns of one to three pixels and 4 rows or more (they go down
// the column). Narrower rows stay on the table, cheaper there.
bool kernel_width(const blit_rect& r, uint8_t use_alpha)
{
    return r.w >= 8 || (use_alpha && r.w < 4 && r.h >= 4);
}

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
    // A picture read while it is drawn on goes pixel by pixel, as it always
    // did: its later pixels may be ones just mixed. So do blits too narrow
    // for the kernels.
    if (!tint && kernel_width(r, use_alpha) && apart(r) && coltab_weighed()) {
        mix_rect_weighed(r, use_alpha, opacity, 0);
        return;
    }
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
        if (kernel_width(r, 1) && apart(r) && coltab_weighed()) {
            mix_rect_weighed(r, 1, opacity, 1);
            return;
        }
        each_pixel(r, [opacity](uint8_t* d, const uint8_t* s) {
            mix3(d, s, alpha_weight(s[3], opacity));
            int a = d[3] + ((s[3] * opacity) >> 8);
            d[3] = (uint8_t)(a > 255 ? 255 : a);
        });
    }
}

int gfx_blit_luma_key(uint32_t* frame, int x, int y, const picture* pic, int lo, int hi)
{
    if (!coltab_weighed())
        return 0;
    blit_rect r;
    if (!blit_clip(frame, frame_width, frame_height, clip_left(), clip_top(), pic, x, y, -1, -1, 0, 0, &r))
        return 1;
    if (!apart(r))
        return 0;
    pix_kernels_active()->luma_key_copy((uint32_t*)r.dst, r.dst_stride / 4, (const uint32_t*)r.src, r.src_stride / 4,
                                        (size_t)r.w, (size_t)r.h, lo, hi);
    return 1;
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
