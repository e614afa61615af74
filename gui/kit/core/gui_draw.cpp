/*
 * Draws straight into the pixels of the GUI surface and places text and the cursor relative to the
 * element being run. Lines and outlines go through one clipped walk, pattern fills and frames
 * through one tiled fill, and both report the area they were asked to cover. Text goes on to the
 * cell screen instead, after the draw context's origin, counted in cells, is added. The last
 * functions work on picture records and do not touch the surface.
 */
#include "gui/kit/core/gui_draw.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "config/picture_load.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_state.h"

static uint32_t pixel_of(gfx_rgb c)
{
    return (uint32_t)c[0] << 16 | (uint32_t)c[1] << 8 | c[2];
}

void gui_set_pointer(int32_t x, int32_t y)
{
    int32_t w = gui_display_size.width - 1, h = gui_display_size.height - 1;
    gui_pointer.x = x <= 0 ? 0 : x < w ? x : w;
    gui_pointer.y = y <= 0 ? 0 : y < h ? y : h;
    // With an empty display the upper limit is -1, and a positive position would end up there;
    // this brings it back to 0.
    if (gui_pointer.x < 0)
        gui_pointer.x = 0;
    if (gui_pointer.y < 0)
        gui_pointer.y = 0;
}

int32_t gui_mouse_in(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    int32_t x = gui_input_state.mouse_x, y = gui_input_state.mouse_y;
    return x0 <= x && x <= x1 && y0 <= y && y <= y1;
}

int32_t gui_pointer_in(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // The origin is in cells and the mouse in pixels: with origin column 10, mouse x 95 becomes
    // 15.
    const int64_t x = (int64_t)gui_input_state.mouse_x - (int64_t)gui_draw_context.origin_col * 8;
    const int64_t y = (int64_t)gui_input_state.mouse_y - (int64_t)gui_draw_context.origin_row * 8;
    return x0 <= x && x <= x1 && y0 <= y && y <= y1;
}

void gui_printf(int32_t col, int32_t row, const char* format, ...)
{
    char text[GUI_TEXT_MAX];
    va_list ap;
    va_start(ap, format);
    // Longer results are cut to 1023 characters and the closing zero. A cut can fall inside a
    // markup code.
    vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    gui_text_put((int64_t)gui_draw_context.origin_col + col, (int64_t)gui_draw_context.origin_row + row, text);
}

void gui_print(int32_t col, int32_t row, const char* text)
{
    if (text)
        gui_text_put((int64_t)gui_draw_context.origin_col + col, (int64_t)gui_draw_context.origin_row + row, text);
}

void gui_cursor_at(int32_t col, int32_t row)
{
    // The sum is made in 64 bits, then brought to the 32 bits that gui_cursor_set takes.
    gui_cursor_set(gui_pin32((int64_t)gui_draw_context.origin_col + col),
                   gui_pin32((int64_t)gui_draw_context.origin_row + row));
}

// ---- lines ----

// Walks the line in 16.16 fixed point along its major axis (y for 45 degrees
// and single points), every n-th pixel from the end with the smaller major
// coordinate, writing those on the surface; reports the end points' box.
static void line_walk(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t n, uint32_t colour)
{
    int64_t dx = x1 - x0, dy = y1 - y0;
    // Stepping along the longer axis moves the other coordinate by at most one pixel per step, so
    // a solid line has no gaps.
    bool x_major = llabs(dx) > llabs(dy);
    int64_t a0 = x_major ? x0 : y0, b0 = x_major ? y0 : x0;
    int64_t a1 = x_major ? x1 : y1, b1 = x_major ? y1 : x1;
    // Swaps both coordinates together, so the walk always ascends and a dotted line has the same
    // dots whichever end is given first.
    if (a0 > a1) {
        int64_t t = a0;
        a0 = a1;
        a1 = t;
        t = b0;
        b0 = b1;
        b1 = t;
    }
    int64_t len = a1 - a0;
    // From (0, 0) to (4, 2) the step is 131072 / 4 = 32768, half a pixel, and y runs 0, 0, 1, 1,
    // 2. A single point has length 0 and must not divide.
    int64_t step = len ? (b1 * 65536 - b0 * 65536) / len : 0;
    int64_t a_lim = x_major ? gui_surface_cols() : gui_surface_rows();
    int64_t b_lim = x_major ? gui_surface_rows() : gui_surface_cols();
    // Zero would divide by zero below, and a negative spacing would walk backwards.
    if (n < 1)
        n = 1;
    // Only the steps that land on the surface's major range.
    int64_t k_first = a0 < 0 ? -a0 : 0, k_last = a_lim - 1 - a0 < len ? a_lim - 1 - a0 : len;
    // Rounds up to a multiple of n, so clipping does not shift the dots. With a0 = -5 and n = 3,
    // the first step on the surface is 5, rounded to 6, which lands on 1.
    k_first = (k_first + n - 1) / n * n;
    for (int64_t k = k_first; k <= k_last; k += n) {
        int64_t b = (b0 * 65536 + k * step) >> 16;
        if (b < 0 || b >= b_lim)
            continue;
        int64_t a = a0 + k;
        *(x_major ? gui_surface_at(a, b) : gui_surface_at(b, a)) = colour;
    }
    // Both end points are drawn, hence the + 1. The box is not clipped.
    gui_dirty_add(x0 < x1 ? x0 : x1, y0 < y1 ? y0 : y1, llabs(dx) + 1, llabs(dy) + 1);
}

void gui_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb colour)
{
    line_walk(x0, y0, x1, y1, 1, pixel_of(colour));
}

void gui_line_dotted(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t n, gfx_rgb colour)
{
    line_walk(x0, y0, x1, y1, n, pixel_of(colour));
}

static void outline(int64_t x, int64_t y, int64_t w, int64_t h, int64_t n, uint32_t colour)
{
    // The last column and row lie inside the size. Each side starts its own dots at its left or
    // top end: with w = 6 and n = 2 the top writes x, x + 2 and x + 4, while the right side still
    // begins at y in column x + 5.
    int64_t r = x + w - 1, b = y + h - 1;
    line_walk(x, y, r, y, n, colour);
    line_walk(r, y, r, b, n, colour);
    line_walk(x, b, r, b, n, colour);
    line_walk(x, y, x, b, n, colour);
    gui_dirty_add(x, y, w - 1, h - 1);
}

void gui_rect(int32_t x, int32_t y, int32_t w, int32_t h, gfx_rgb colour)
{
    outline(x, y, w, h, 1, pixel_of(colour));
}

void gui_rect_dotted(int32_t x, int32_t y, int32_t w, int32_t h, int32_t n, gfx_rgb colour)
{
    outline(x, y, w, h, n, pixel_of(colour));
}

// ---- fills ----

void gui_fill_rect(int32_t x, int32_t y, int32_t w, int32_t h, gfx_rgb colour)
{
    // Rejects rather than clips: at gui_width 640, x = 600 draws with w = 39 but not with w = 40.
    if (x < 0 || y < 0 || w < 0 || h < 0 || (int64_t)x + w >= gui_width || (int64_t)y + h >= gui_height)
        return;
    uint32_t c = pixel_of(colour);
    int64_t cols = gui_surface_cols(), rows = gui_surface_rows();
    // Clipped again to the surface's own columns and rows, as those bound the memory written.
    int64_t x1 = (int64_t)x + w < cols ? (int64_t)x + w : cols, y1 = (int64_t)y + h < rows ? (int64_t)y + h : rows;
    for (int64_t r = y; r < y1; r++) {
        uint32_t* row = gui_surface_at(0, r);
        for (int64_t c0 = x; c0 < x1; c0++)
            row[c0] = c;
    }
    gui_dirty_add(x, y, w, h);
}

static void pattern_fill(int64_t x, int64_t y, int64_t w, int64_t h, int32_t tile)
{
    const picture& sheet = gui_pattern_sheet;
    // The width must match exactly because the fill steps through the sheet with that constant as
    // its stride. The limit on tile is the room in the sheet, 32, not the 18 tiles named in the
    // header.
    if (!sheet.pixels || sheet.kind != PIC_32BIT || sheet.width != GUI_PATTERN_SHEET_W || sheet.height < 16 ||
        tile < 0 || tile >= GUI_PATTERN_SHEET_W / 16)
        return;
    int64_t cols = gui_surface_cols(), rows = gui_surface_rows();
    int64_t c0 = x < 0 ? 0 : x, r0 = y < 0 ? 0 : y;
    int64_t c1 = x + w < cols ? x + w : cols, r1 = y + h < rows ? y + h : rows;
    const uint32_t* tiles = pic_px32(&sheet) + tile * 16;
    for (int64_t r = r0; r < r1; r++) {
        const uint32_t* src = tiles + (r & 15) * GUI_PATTERN_SHEET_W;
        uint32_t* row = gui_surface_at(0, r);
        // The tile position comes from the surface coordinates, not from the rectangle, so
        // neighbouring fills join without a seam: pixel (35, 18) reads tile column 3, row 2.
        for (int64_t c = c0; c < c1; c++)
            if (uint32_t p = src[c & 15])
                row[c] = p;
    }
    gui_dirty_add(x, y, w, h);
}

void gui_fill_pattern(int32_t x, int32_t y, int32_t w, int32_t h, int32_t tile)
{
    pattern_fill(x, y, w, h, tile);
}

void gui_rect_pattern(int32_t x, int32_t y, int32_t w, int32_t h, int32_t tile)
{
    // The bands overlap in the corners. Since the tile is fixed to the surface grid, the second
    // pass writes the same pixels there.
    pattern_fill(x, y, w, 4, tile);
    pattern_fill(x, (int64_t)y + h - 4, w, 4, tile);
    pattern_fill(x, y, 4, h, tile);
    pattern_fill((int64_t)x + w - 4, y, 4, h, tile);
}

// ---- pictures ----

void gui_pic_cross(picture* pic, int32_t n)
{
    if (!pic || !pic->pixels || pic->kind != PIC_8BIT || n < 1 || n > pic->width || n > pic->height)
        return;
    uint8_t* px = pic_px8(pic);
    // Rows are the picture's width apart, so an n below it draws the cross in the top left n x n
    // part. For n = 5 the centre is 2; for n = 4 it is also 2, just past the middle.
    size_t stride = (size_t)pic->width;
    for (int32_t r = 0; r < n; r++)
        px[r * stride + n / 2] = 128;
    for (int32_t c = 0; c < n; c++)
        px[(size_t)(n / 2) * stride + c] = 128;
}

void gui_pic_release(picture* pic)
{
    if (!pic)
        return;
    free(pic->pixels);
    // Clearing the pointer makes a second release harmless, and code that tests pixels sees an
    // empty picture.
    pic->pixels = nullptr;
}

void gui_pic_load(const char* name, picture* pic)
{
    // The old picture goes first, so a failed load does not leave it on show.
    dpack_picture_release(pic);
    dpack_load_picture(name, pic, -1, -1);
}
