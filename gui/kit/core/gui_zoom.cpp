// The zoom-out of the whole GUI image: 64 steps on consecutive frames, the
// image shrinking around its centre on black and leaving a fading trail.
#include <cstdlib>
#include <cstring>

#include "app/mem.h"
#include "gfx/pix_ops.h"
#include "gfx/scalers.h"
#include "gui/gui_kit.h"
#include "gui/kit/core/gui_blit.h"
#include "gui/kit/core/gui_paint.h"

// The image kept from step 0 (blended into a trail step by step), the image
// shown, the scaled copy; each gui_width x gui_height pixels.
static uint32_t* zoom_saved;
static uint32_t* zoom_work;
static uint32_t* zoom_scaled;
static int32_t zoom_w, zoom_h;

static void zoom_free()
{
    free(zoom_saved);
    free(zoom_work);
    free(zoom_scaled);
    zoom_saved = zoom_work = zoom_scaled = nullptr;
}

static uint32_t* row_of(uint32_t* pixels, int32_t pitch, int32_t y)
{
    return (uint32_t*)((uint8_t*)pixels + (ptrdiff_t)y * pitch);
}

// Step 0: the three images, the target kept. False when any is missing.
static bool zoom_start(uint32_t* target, int32_t pitch)
{
    zoom_free();
    zoom_w = gui_width;
    zoom_h = gui_height;
    if (zoom_w <= 0 || zoom_h <= 0)
        return false;
    const size_t bytes = (size_t)zoom_w * (size_t)zoom_h * 4;
    if (!mem_alloc(&zoom_saved, bytes, 0) || !mem_alloc(&zoom_work, bytes, 0) ||
        !mem_alloc(&zoom_scaled, bytes, 0)) {
        zoom_free();
        return false;
    }
    for (int32_t y = 0; y < zoom_h; y++)
        memcpy(zoom_saved + (size_t)y * zoom_w, row_of(target, pitch, y), (size_t)zoom_w * 4);
    return true;
}

static void fill_black(uint32_t* row, int32_t count)
{
    if (count > 0)
        memset(row, 0, (size_t)count * 4);
}

void gui_zoom_out(uint32_t* target, int32_t pitch, int32_t step)
{
    if (!target || step < 0 || step > 63)
        return;
    if (step == 0 && !zoom_start(target, pitch))
        return;
    if (!zoom_saved || !zoom_work || !zoom_scaled)
        return;
    const int32_t w = zoom_w, h = zoom_h;
    const int32_t sw = (int32_t)((int64_t)(64 - step) * w / 64), sh = (int32_t)((int64_t)(64 - step) * h / 64);
    img_scale_bilinear32(zoom_scaled, sw, sh, zoom_saved, w, h, w);

    // The work image is the GUI surface while the scaled image is copied in.
    const gui_surface_rec kept = gui_surface;
    gui_surface.pixels = zoom_work;
    gui_surface.pitch = w * 4;
    const int32_t oy = (h - sh) >> 1, ox = (w - sw) >> 1;
    for (int32_t y = 0; y < h; y++) {
        uint32_t* row = zoom_work + (size_t)y * w;
        if (y < oy || y >= oy + sh) {
            fill_black(row, w);
        } else {
            fill_black(row, ox);
            fill_black(row + ox + sw, w - ox - sw);
        }
    }
    const picture scaled{PIC_32BIT, sw, sh, zoom_scaled, nullptr, nullptr, 0};
    gui_blit(ox, oy, -1, -1, &scaled, 0, 0);

    for (int32_t y = 0; y < h; y++) {
        const uint32_t* work = zoom_work + (size_t)y * w;
        uint32_t* saved = zoom_saved + (size_t)y * w;
        memcpy(row_of(target, pitch, y), work, (size_t)w * 4);
        pix_blend(saved, work, 128, w);
        pix_blend_lumakey(0, saved, work, 128, w);
    }
    gui_surface = kept;
    if (step == 63)
        zoom_free();
}

void gui_zoom_out_on(int32_t step, uint32_t* pixels)
{
    if (pixels)
        gui_zoom_out(pixels, gui_width * 4, step);
    else
        gui_zoom_out(gui_surface.pixels, gui_surface.pitch, step);
}
