#include "gfx/picture.h"

#include <cstdint>
#include <cstdlib>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "config/picture_load.h"
#include "gfx/bilinear_weights.h"

size_t pic_buffer_bytes(uint8_t kind, int32_t width, int32_t height)
{
    if (width < 0 || height < 0)
        return SIZE_MAX;
    size_t n = (size_t)width * (size_t)height;
    size_t unit = kind == PIC_8BIT ? 1 : 4;
    if (n > SIZE_MAX / unit)
        return SIZE_MAX;
    return n * unit;
}

static int pic_create(picture* pic, uint8_t kind, int32_t width, int32_t height)
{
    if (pic->pixels)
        dpack_picture_free(pic);
    int ok = mem_alloc(&pic->pixels, pic_buffer_bytes(kind, width, height), 1);
    pic->kind = kind;
    pic->width = width;
    pic->height = height;
    return ok;
}

int gfx_pic_create32(picture* pic, int32_t width, int32_t height)
{
    return pic_create(pic, PIC_32BIT, width, height);
}

int gfx_pic_create8(picture* pic, int32_t width, int32_t height)
{
    return pic_create(pic, PIC_8BIT, width, height);
}

void gfx_pic_grey_to_rgb(picture* pic)
{
    if (pic->kind != PIC_8BIT || !pic->pixels)
        return;
    size_t bytes = pic_buffer_bytes(PIC_32BIT, pic->width, pic->height);
    if (bytes == SIZE_MAX)
        return;
    uint32_t* out = (uint32_t*)malloc(bytes ? bytes : 1);
    if (!out)
        return;
    const uint8_t* in = pic_px8(pic);
    size_t n = bytes / 4;
    for (size_t i = 0; i < n; i++) {
        uint32_t v = in[i];
        out[i] = v << 16 | v << 8 | v;
    }
    dpack_picture_free(pic);
    pic->pixels = out;
    pic->kind = PIC_32BIT;
}

// One bilinear sample of byte plane `offset` (stride `step` bytes a pixel) at
// the 16.16 position (x, y). The neighbours are kept inside the picture, so a
// picture one pixel wide or high is sampled without reading past its edge.
static inline uint8_t fit_sample(const uint8_t* src, int32_t w, int32_t h, int step, int64_t x, int64_t y)
{
    int32_t x0 = (int32_t)(x >> 16);
    int32_t y0 = (int32_t)(y >> 16);
    int32_t x1 = x0 + 1 < w ? x0 + 1 : w - 1;
    int32_t y1 = y0 + 1 < h ? y0 + 1 : h - 1;
    const uint8_t* wt = gfx_bilinear_weights[(y >> 12) & 15][(x >> 12) & 15];
    size_t r0 = (size_t)y0 * (size_t)w;
    size_t r1 = (size_t)y1 * (size_t)w;
    uint32_t sum = src[(r0 + x0) * step] * wt[0] + src[(r0 + x1) * step] * wt[1] + src[(r1 + x0) * step] * wt[2] +
                   src[(r1 + x1) * step] * wt[3];
    return (uint8_t)(sum >> 8);
}

// Whether a fit has work to do: a picture not of the render size, with
// pixels and a size to take them from.
static bool fit_needed(const picture* pic)
{
    if (pic->width == frame_width && pic->height == frame_height)
        return false;
    return pic->width > 0 && pic->height > 0 && pic->pixels;
}

void gfx_pic_fit_screen(picture* pic)
{
    if (!fit_needed(pic))
        return;
    const int32_t W = frame_width;
    const int32_t H = frame_height;
    const int32_t w = pic->width;
    const int32_t h = pic->height;

    int64_t hs = (int64_t)W * h / w;   // the scaled height
    if (hs > INT32_MAX)
        hs = INT32_MAX;
    const int32_t out_h = (int32_t)(hs > H ? hs : H);
    const uint8_t kind = pic->kind == PIC_32BIT ? PIC_32BIT : PIC_8BIT;
    void* out = nullptr;
    if (mem_alloc(&out, pic_buffer_bytes(kind, W, out_h), 1)) {
        // The buffer starts zero-filled: the bands above and below are black
        // (alpha 0). The scaled rows follow the top band.
        const int64_t top = hs < H ? (H - hs) / 2 : 0;
        // 16.16 steps that keep the last sample before column w - 2 and row
        // h - 2; never negative.
        const int64_t sy = hs > 0 && h >= 2 ? ((int64_t)h * 65536 - 131072) / hs : 0;
        const int64_t sx = w >= 2 ? ((int64_t)w * 65536 - 131072) / W : 0;
        const uint8_t* src = (const uint8_t*)pic->pixels;
        for (int64_t r = 0; r < hs; r++) {
            const int64_t y = r * sy;
            if (kind == PIC_32BIT) {
                uint8_t* dst = (uint8_t*)out + (size_t)(top + r) * (size_t)W * 4;
                for (int32_t c = 0; c < W; c++) {
                    const int64_t x = c * sx;
                    dst[c * 4 + 0] = fit_sample(src + 0, w, h, 4, x, y);
                    dst[c * 4 + 1] = fit_sample(src + 1, w, h, 4, x, y);
                    dst[c * 4 + 2] = fit_sample(src + 2, w, h, 4, x, y);
                }
            } else {
                uint8_t* dst = (uint8_t*)out + (size_t)(top + r) * (size_t)W;
                for (int32_t c = 0; c < W; c++)
                    dst[c] = fit_sample(src, w, h, 1, c * sx, y);
            }
        }
    }
    dpack_picture_free(pic);
    pic->kind = kind;
    pic->width = W;
    pic->height = out_h;
    pic->pixels = out;
    pic->palette_planes = nullptr;
    pic->palette_rgb = nullptr;
    pic->format = 0;
}

void gfx_pic_fit640480(picture* pic)
{
    if (!fit_needed(pic))
        return;
    const int32_t W = frame_width;
    const int32_t H = frame_height;
    const int32_t w = pic->width;
    const int32_t h = pic->height;
    log_msg("fit640480");
    uint32_t* out = nullptr;
    if (!mem_alloc(&out, pic_buffer_bytes(PIC_32BIT, W, H), 1))
        return;

    // Source and destination windows: the centre of the larger one.
    const int32_t dx = (w - W) >> 1;
    const int32_t dy = (h - H) >> 1;
    const int32_t src_x = dx >= 0 ? dx : 0, dst_x = dx >= 0 ? 0 : -dx, cols = dx >= 0 ? W : w;
    const int32_t src_y = dy >= 0 ? dy : 0, dst_y = dy >= 0 ? 0 : -dy, rows = dy >= 0 ? H : h;
    for (int32_t r = 0; r < rows; r++) {
        uint32_t* d = out + (size_t)(dst_y + r) * W + dst_x;
        size_t s = (size_t)(src_y + r) * w + src_x;
        if (pic->kind == PIC_32BIT) {
            const uint32_t* sp = pic_px32(pic) + s;
            for (int32_t c = 0; c < cols; c++)
                d[c] = sp[c];
        } else {
            const uint8_t* sp = pic_px8(pic) + s;
            for (int32_t c = 0; c < cols; c++) {
                uint32_t v = sp[c];
                d[c] = v << 16 | v << 8 | v;
            }
        }
    }
    free(pic->pixels);
    pic->pixels = out;
    pic->width = W;
    pic->height = H;
    pic->kind = PIC_32BIT;
}
