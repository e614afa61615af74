// The frame writers of the display devices: the output writer (the frame
// copied, letterboxed or scaled to the display mode) and the GUI writer (the
// frame copied as it is). Both stay inside the locked buffer they are given.
#include <algorithm>

#include "app/app_present.h"
#include "app/engine_state.h"
#include "app/frame_copy.h"
#include "app/mem.h"
#include "config/confman.h"
#include "gfx/gfx_blit.h"
#include "gfx/scalers.h"
#include "gfx/sprite.h"

picture disp_shutdown_pics[3];

// Drawn on the last frames unless "no_shutdown_logo" is set: two pictures
// blended by their alpha (the second 150 rows lower) and one added.
static void draw_shutdown_pictures(uint32_t* frame)
{
    const picture* p = disp_shutdown_pics;
    gfx_blit_sprite(frame, (frame_width - p[0].width) >> 1, (frame_height - p[0].height) >> 1, -1, -1, &p[0], 0, 0,
                    1, 0, 255);
    gfx_blit_sprite(frame, (frame_width - p[1].width) >> 1, (frame_height - p[1].height + 300) >> 1, -1, -1, &p[1],
                    0, 0, 1, 0, 255);
    gfx_blit_add_level(frame, (frame_width - p[2].width) >> 1, (frame_height - p[2].height) >> 1, -1, -1, &p[2], 0,
                       0, 255);
}

// A locked buffer holds whatever it held before: what the image does not
// cover (bars, the part beyond a smaller image) is cleared to black. The image
// covers rows top .. top + rows - 1, columns 0 .. cols - 1.
static void clear_around(uint8_t* bits, int32_t pitch, int32_t width, int32_t height, int32_t cols, int32_t top,
                         int32_t rows)
{
    for (int32_t y = 0; y < height; y++) {
        uint32_t* row = (uint32_t*)(bits + (ptrdiff_t)y * pitch);
        if (y < top || y >= top + rows)
            std::fill_n(row, width, 0u);
        else if (cols < width)
            std::fill_n(row + cols, width - cols, 0u);
    }
}

// Rows first .. last of the frame, columns left .. left + cols - 1, scaled
// into w x h pixels at dst.
static void scale_into(uint8_t* dst, int32_t pitch, int32_t w, int32_t h, const uint32_t* frame, int32_t left,
                       int32_t cols, int32_t first, int32_t last)
{
    if (w < 1 || h < 1)
        return;
    gfx_scale_bilinear32((uint32_t*)dst, w, h, frame + (size_t)first * frame_width + left, cols, last - first + 1,
                         frame_width, pitch / 4);
}

void disp_output_writer(uint8_t* bits, int32_t pitch, int32_t width, int32_t height)
{
    uint32_t* frame = out_frame;
    if (!frame || !bits || frame_width < 1 || frame_height < 1)
        return;
    if (run_state.load() == RUN_STATE_QUIT && !confman_has("no_shutdown_logo"))
        draw_shutdown_pictures(frame);
    // The display is the output mode, as far as the buffer holds it.
    int32_t dw = std::min(output_mode_width, width), dh = std::min(output_mode_height, height);
    int32_t first = std::clamp(scanline_start, 0, frame_height - 1);
    int32_t last = std::clamp(scanline_end, first, frame_height - 1);
    bool all_rows = first == 0 && last == frame_height - 1;
    if (dw == frame_width && dh == frame_height && all_rows) {
        frame_copy_rows(bits, pitch, frame, frame_width, dw, dh);
        clear_around(bits, pitch, width, height, dw, 0, dh);
        return;
    }
    if (output_mode_nostretch) {
        int64_t scaled = (int64_t)frame_height * dw / frame_width;
        int32_t top = scaled < dh ? (int32_t)((dh - scaled) >> 1) : 0;
        scale_into(bits + (ptrdiff_t)top * pitch, pitch, dw, dh - 2 * top, frame, 0, frame_width, first, last);
        clear_around(bits, pitch, width, height, dw, top, dh - 2 * top);
        return;
    }
    clear_around(bits, pitch, width, height, dw, 0, dh);
    if (!all_rows) {
        scale_into(bits, pitch, dw, dh, frame, 0, frame_width, first, last);
        return;
    }
    // Cut keep_aspect_left columns on each side; a frame narrower than the
    // display's aspect has nothing to cut.
    int32_t left = output_mode_keep_aspect ? std::clamp(keep_aspect_left, 0, (frame_width - 1) / 2) : 0;
    scale_into(bits, pitch, dw, dh, frame, left, frame_width - 2 * left, 0, frame_height - 1);
}

void disp_gui_writer(uint8_t* bits, int32_t pitch, int32_t width, int32_t height)
{
    if (!out_frame || !bits)
        return;
    int32_t cols = std::min(frame_width, width), rows = std::min(frame_height, height);
    frame_copy_rows(bits, pitch, out_frame, frame_width, cols, rows);
    clear_around(bits, pitch, width, height, cols, 0, rows);
}
