#include "gfx/picture.h"

#include <cstdint>
#include <cstdlib>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "config/picture_load.h"
#include "gfx/scalers.h"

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
        const size_t top = hs < H ? (size_t)(H - hs) / 2 : 0;
        // The gfx scaler's steps keep the last sample before column w - 2
        // and row h - 2; the bytes B, G and R are written, alpha stays 0.
        if (kind == PIC_32BIT)
            gfx_scale_bilinear32((uint32_t*)out + top * W, W, (int)hs, pic_px32(pic), w, h, 0, 0);
        else
            gfx_scale_bilinear8((uint8_t*)out + top * W, W, (int)hs, pic_px8(pic), w, h, 0, 0);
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
