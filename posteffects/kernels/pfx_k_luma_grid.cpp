/*
 * Turns a frame into a net of lines whose points are pushed about by local brightness. Two point
 * tables are filled from the untouched frame, corners and centres each with their own offset and
 * levels; then the frame is cleared if asked, and lines join each centre to corners of the rows
 * above and below it. The tables have to be complete before anything is drawn, since the frame is
 * both the source and the target.
 */
#include "posteffects/kernels/pfx_k_luma_grid.h"

#include "app/engine_state.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_line.h"
#include "posteffects/kernels/pfx_k_luma_grid_points.h"

// When set, it receives the net's lines in place of gfx_line_aa, with the same arguments.
img_grid_line_fn img_luma_grid_line_hook = nullptr;

namespace {

// Brightness step of a pixel: -19 (black) to 19 (white).
int32_t luma_step(uint32_t p)
{
    // Mid grey stays put: three bytes of 128 sum to 384, and 384 / 20 - 19 = 0.
    return (int32_t)(((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) / 20) - 19;
}

// A point at its base position moved by level x step / 256 (products in 64
// bits: the levels are unbounded here).
img_grid_point grid_point(int64_t base_x, int64_t base_y, int64_t level_x, int64_t level_y, int32_t d)
{
    // Level 256 moves a point one pixel per step. Level 128 at step 19 gives 2432 / 256 = 9
    // pixels, and -9 at step -19, as the division cuts toward zero.
    return {(int32_t)(base_x + level_x * d / 256), (int32_t)(base_y + level_y * d / 256)};
}

}  // namespace

void img_luma_grid_points(img_luma_grid* g, const uint32_t* frame, int32_t pos_x, int32_t pos_y,
                          int32_t level_x, int32_t level_y, int32_t pos2_x, int32_t pos2_y,
                          int32_t level2_x, int32_t level2_y)
{
    const int64_t w = frame_width, h = frame_height;
    for (int64_t i = 0; i <= IMG_GRID_ROWS; i++)
        for (int64_t j = 0; j <= IMG_GRID_COLS; j++) {
            // Scaling by h - 1 and w - 1 makes the last corner sample the last row and column
            // rather than one past them.
            const uint32_t p = frame[(i * (h - 1) / IMG_GRID_ROWS) * w + j * (w - 1) / IMG_GRID_COLS];
            g->corners[i * (IMG_GRID_COLS + 1) + j] =
                grid_point(pos_x + (j * w - 1) / IMG_GRID_COLS, pos_y + (i * h - 1) / IMG_GRID_ROWS, level_x,
                           level_y, luma_step(p));
        }
    for (int64_t i = 0; i < IMG_GRID_ROWS; i++)
        for (int64_t j = 0; j < IMG_GRID_COLS; j++) {
            // Samples a little right of and below the cell's corner sample, 5 pixels each way at
            // 640 x 480. The drawn position below has no such offset: centres stand apart from
            // corners only through pos2_x, pos2_y and the movement.
            const int64_t x = w / 128 + j * (w - 1) / IMG_GRID_COLS, y = h / 96 + i * (h - 1) / IMG_GRID_ROWS;
            g->centres[i * IMG_GRID_COLS + j] =
                grid_point(pos2_x + (j * w - 1) / IMG_GRID_COLS, pos2_y + (i * h - 1) / IMG_GRID_ROWS,
                           level2_x, level2_y, luma_step(frame[y * w + x]));
        }
}

void img_luma_grid_lines(uint32_t* frame, uint8_t clear, int32_t pos_x, int32_t pos_y, int32_t level_x,
                         int32_t level_y, int32_t pos2_x, int32_t pos2_y, int32_t level2_x, int32_t level2_y,
                         const uint8_t* colour, int32_t opacity)
{
    if (!frame || !colour || frame_width < 1 || frame_height < 1)
        return;
    // The grids live in the call: two slots may draw at once.
    img_luma_grid g;
    // Must come before the clear, or every pixel would read as black and give step -19.
    img_luma_grid_points(&g, frame, pos_x, pos_y, level_x, level_y, pos2_x, pos2_y, level2_x, level2_y);
    if (clear)
        gfx_clear(frame);
    // Invisible lines are not drawn (the line mixer would still scale the
    // pixels under them).
    if (!(uint8_t)opacity)
        return;
    const img_grid_line_fn line = img_luma_grid_line_hook ? img_luma_grid_line_hook : gfx_line_aa;
    const uint8_t a = (uint8_t)opacity;
    auto join = [&](const img_grid_point& p, const img_grid_point& q) {
        line(frame, p.x, p.y, q.x, q.y, colour, a, 0);
    };
    // Each pass joins two neighbouring centres to the corner between them above and below, a
    // diamond. Corners 0 and IMG_GRID_COLS of a row are never joined, and a strip's bottom corners
    // are the next strip's top ones.
    for (int i = 0; i < IMG_GRID_ROWS; i++)
        for (int k = 0; k < IMG_GRID_COLS - 1; k++) {
            const img_grid_point* top = &g.corners[i * (IMG_GRID_COLS + 1)];
            const img_grid_point* bottom = top + IMG_GRID_COLS + 1;
            const img_grid_point* mid = &g.centres[i * IMG_GRID_COLS];
            join(top[k + 1], mid[k]);
            join(mid[k], bottom[k + 1]);
            join(top[k + 1], mid[k + 1]);
            join(mid[k + 1], bottom[k + 1]);
        }
}
