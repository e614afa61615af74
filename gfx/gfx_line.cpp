/*
 * Draws solid and table-mixed lines. The public functions only choose the frame and the step;
 * solid and mixed prepare the colour once, and gfx_line_walk then calls their lambda for each
 * point to be drawn.
 */
#include "gfx/gfx_line.h"

#include "app/mem.h"
#include "gfx/coltab.h"
#include "gfx/gfx_line_walk.h"
#include "gfx/gfx_pixel.h"
#include "r3d/r3d_row_table.h"

namespace {

void solid(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t step, gfx_rgb colour)
{
    uint32_t c = gfx_rgb_value(colour);
    int32_t w = frame_width;
    // The first false keeps the line's first point; step sets how many points apart the drawn ones
    // lie.
    gfx_line_walk(x0, y0, x1, y1, {step, false, false},
                  [&](int32_t x, int32_t y, int32_t, bool) { frame[r3d_row_start(y, w) + x] = c; });
}

void mixed(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t step, gfx_rgb colour,
           uint8_t level)
{
    // Without the mixing table, mixed lines draw nothing.
    if (!coltab)
        return;
    // The cap keeps both row numbers, k and 127 - k, within 0..127: level 200 becomes 127, and the
    // old pixel then uses row 0.
    int k = level > 127 ? 127 : level;
    const uint8_t* mix_row = coltab + k * 256;
    // The colour's share is looked up once, as it is the same along the whole line; keep_row is
    // applied to each old pixel.
    uint8_t lookup[3] = {mix_row[colour[2]], mix_row[colour[1]], mix_row[colour[0]]};
    const uint8_t* keep_row = coltab + (127 - k) * 256;
    int32_t w = frame_width;
    gfx_line_walk(x0, y0, x1, y1, {step, false, false}, [&](int32_t x, int32_t y, int32_t, bool) {
        gfx_coltab_mix_pixel(&frame[r3d_row_start(y, w) + x], lookup, keep_row);
    });
}

}  // namespace

void gfx_line(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb colour)
{
    solid(frame, x0, y0, x1, y1, 1, colour);
}

void gfx_line_dotted(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t step,
                     gfx_rgb colour)
{
    solid(frame, x0, y0, x1, y1, step, colour);
}

void gfx_line_mix(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb colour,
                  uint8_t level)
{
    mixed(frame, x0, y0, x1, y1, 1, colour, level);
}

void gfx_line_out_step2(int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb colour)
{
    solid(cur_frame, x0, y0, x1, y1, 2, colour);
}

void gfx_line_out_mix_step2(int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb colour, uint8_t level)
{
    mixed(cur_frame, x0, y0, x1, y1, 2, colour, level);
}

void gfx_line_out_step3(int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb colour)
{
    solid(cur_frame, x0, y0, x1, y1, 3, colour);
}
