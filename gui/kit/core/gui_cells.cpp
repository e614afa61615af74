/*
 * Keeps a screen of 8 x 8-pixel cells in byte planes and paints the cells that changed. A fill
 * writes the wanted glyph and colour and makes the shown planes differ from them.
 * gui_cells_repaint finds the difference, commits it to the shown planes, sets a count of due
 * passes in the cell's state byte, then paints the due cells inside the target and counts them
 * down. gui_cells_paint_now uses the same painting step at once, without counting. The planes
 * exist only after gui_cells_init has run and its allocation succeeded.
 */
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_cells_now.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/gfx_ramp.h"
#include "gui/kit/core/gui_state.h"

// A size without planes: the clipping and both paint functions test the glyph pointer, not the
// size, to learn whether there is a screen.
gui_cell_screen_rec gui_cell_screen = {128, 96, {}, 0, nullptr, nullptr, nullptr, nullptr, nullptr};

// Packs red into bits 16..23, green into 8..15 and blue into 0..7, so (255, 160, 0) gives
// 0xFFA000.
static uint32_t rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return r << 16 | g << 8 | b;
}

uint32_t gui_fg_colours[16] = {
    rgb(255, 255, 255), rgb(255, 160, 0),   rgb(160, 224, 255), rgb(160, 255, 205),
    rgb(207, 228, 119), rgb(208, 208, 208), rgb(255, 236, 171), rgb(0, 0, 0),
    rgb(209, 253, 251), rgb(255, 11, 200),  rgb(241, 196, 75),  rgb(186, 255, 0),
    rgb(114, 147, 112), rgb(255, 255, 255), rgb(255, 224, 224), rgb(128, 128, 128),
};
uint32_t gui_bg_colours[16] = {
    rgb(0, 0, 0),     rgb(192, 128, 0), rgb(128, 128, 128), rgb(255, 160, 0),
    rgb(255, 0, 0),   rgb(0, 255, 0),   rgb(0, 0, 255),     rgb(255, 255, 255),
    rgb(192, 0, 0),   rgb(0, 128, 0),   rgb(0, 0, 192),     rgb(0, 160, 255),
    rgb(198, 0, 255), rgb(0, 0, 0),     rgb(192, 192, 192), rgb(232, 232, 232),
};

void gui_cells_init(int32_t width, int32_t height)
{
    gui_font_load();
    gui_cell_screen_rec& s = gui_cell_screen;
    // The other four pointers point into this block, so only glyph may be freed. All five are
    // cleared before the allocation, which can fail.
    free(s.glyph);  // one block holds the five planes
    s.glyph = s.colour = s.shown_glyph = s.shown_colour = s.state = nullptr;
    // Rounds down to whole cells: a width of 1366 gives 170 columns, and the last 6 pixels belong
    // to no cell.
    s.cols = width > 0 ? width >> 3 : 0;
    s.rows = height > 0 ? height >> 3 : 0;
    s.cursor = {};
    size_t n = (size_t)s.cols * (size_t)s.rows;
    uint8_t* planes = nullptr;
    if (n == 0 || !mem_alloc(&planes, n * 5, 1)) {
        // An empty or failed screen has zero size as well as null planes, so loops over its cells
        // do nothing.
        s.cols = s.rows = s.cell_count = 0;
    } else {
        s.cell_count = (int32_t)n;
        s.glyph = planes;
        s.colour = planes + n;
        s.shown_glyph = planes + 2 * n;
        s.shown_colour = planes + 3 * n;
        s.state = planes + 4 * n;
        // Both glyph planes start with the same value, so a new screen has no glyph difference for
        // the repaint to find.
        memset(s.glyph, GUI_GLYPH_EMPTY, n);
        memset(s.shown_glyph, GUI_GLYPH_EMPTY, n);
    }
    // Must follow gui_font_load, as the pictures are made from the font bytes. It does not depend
    // on the planes and runs even when they could not be allocated.
    gui_glyph_pics_build();
}

// Cells hold colour indices and the repaint compares only those, so a new palette value shows in a
// cell when something else makes it due, such as gui_cells_invalidate.
void gui_set_fg_colour(int32_t index, uint32_t colour)
{
    if (index >= 0 && index < 16)
        gui_fg_colours[index] = colour;
}

void gui_set_bg_colour(int32_t index, uint32_t colour)
{
    if (index >= 0 && index < 16)
        gui_bg_colours[index] = colour;
}

// The part of a cell rectangle on the screen; false when none is.
struct cell_span {
    int32_t c0, r0, c1, r1;  // c1, r1 exclusive
};

static bool cells_clip(int32_t col, int32_t row, int32_t w, int32_t h, cell_span* out)
{
    const gui_cell_screen_rec& s = gui_cell_screen;
    if (!s.glyph)
        return false;
    // The far edges are summed in 64 bits so that a large position plus size cannot wrap. Column
    // -3 with width 5 ends at 2 and leaves cells 0 and 1; a zero or negative size leaves nothing.
    int64_t c0 = col < 0 ? 0 : col, r0 = row < 0 ? 0 : row;
    int64_t c1 = (int64_t)col + w, r1 = (int64_t)row + h;
    if (c1 > s.cols)
        c1 = s.cols;
    if (r1 > s.rows)
        r1 = s.rows;
    if (c0 >= c1 || r0 >= r1)
        return false;
    *out = {(int32_t)c0, (int32_t)r0, (int32_t)c1, (int32_t)r1};
    return true;
}

static void cells_report(int32_t col, int32_t row, int32_t w, int32_t h)
{
    // Turns cells into pixels in 64 bits, so the factor 8 cannot overflow. The rectangle is passed
    // on unclipped.
    gui_dirty_add((int64_t)col * 8, (int64_t)row * 8, (int64_t)w * 8, (int64_t)h * 8);
}

// Runs f(index) over the screen part of a rectangle.
template <class F>
static void cells_each(int32_t col, int32_t row, int32_t w, int32_t h, F f)
{
    cell_span c;
    if (!cells_clip(col, row, w, h, &c))
        return;
    for (int32_t r = c.r0; r < c.r1; r++) {
        int32_t at = r * gui_cell_screen.cols;
        for (int32_t x = c.c0; x < c.c1; x++)
            f(at + x);
    }
}

void gui_cells_fill(int32_t col, int32_t row, int32_t width, int32_t height, uint8_t glyph, uint8_t colour)
{
    gui_cell_screen_rec& s = gui_cell_screen;
    cells_each(col, row, width, height, [&](int32_t i) {
        s.glyph[i] = glyph;
        s.colour[i] = colour;
        // The shown glyph and the complemented shown colour are picked to differ from the new
        // values, so the next repaint takes the cell as changed even when the same text is written
        // again. The zero state also drops the shading flags, which makes the cell opaque.
        s.shown_glyph[i] = glyph == 0 ? GUI_GLYPH_EMPTY : 0;
        s.shown_colour[i] = (uint8_t)~colour;
        s.state[i] = 0;
    });
    cells_report(col, row, width, height);
}

void gui_cells_invalidate(int32_t col, int32_t row, int32_t width, int32_t height)
{
    gui_cell_screen_rec& s = gui_cell_screen;
    // Only the shown colour is spoiled. The glyph, the wanted colour and the shading flags stay,
    // so the cell comes back as it was.
    cells_each(col, row, width, height, [&](int32_t i) { s.shown_colour[i] = 255; });
    cells_report(col, row, width, height);
}

void gui_cells_clear(int32_t col, int32_t row, int32_t width, int32_t height)
{
    gui_cell_screen_rec& s = gui_cell_screen;
    cells_each(col, row, width, height, [&](int32_t i) {
        // Wanted and shown values are set equal, so the comparison in gui_cells_repaint finds no
        // change here.
        s.glyph[i] = s.shown_glyph[i] = GUI_GLYPH_EMPTY;
        s.colour[i] = s.shown_colour[i] = 0;
    });
    cells_report(col, row, width, height);
}

void gui_cells_shade(int32_t col, int32_t row, int32_t width, int32_t height)
{
    gui_cell_screen_rec& s = gui_cell_screen;
    cells_each(col, row, width, height, [&](int32_t i) {
        // Sets flags and due passes directly, without needing a glyph or colour change. Shade
        // after filling, because gui_cells_fill zeroes the state; later repaints keep the two
        // flags.
        s.state[i] = s.glyph[i] == GUI_GLYPH_EMPTY
                         ? 0
                         : (uint8_t)(GUI_CELL_NO_BG | GUI_CELL_SHADED | (gui_repaint_count & GUI_CELL_COUNT_MASK));
    });
}

void gui_cursor_set(int32_t col, int32_t row)
{
    gui_cell_screen.cursor.col = col;
    gui_cell_screen.cursor.row = row;
}

void gui_cursor_on()
{
    gui_cell_screen.cursor.enabled = 1;
    // Counts as not drawn, so the next repaint in the lit half of the blink draws the underline.
    gui_cell_screen.cursor.shown = 0;
}

void gui_cursor_off()
{
    gui_cell_screen.cursor.enabled = 0;
    // The underline is still in the pixels. The value 2 makes gui_cells_repaint mark its cell as
    // due, and painting that cell covers the line.
    if (gui_cell_screen.cursor.shown)
        gui_cell_screen.cursor.shown = 2;
}

// ---- repaint ----

static void mark_cell(int32_t col, int32_t row)
{
    gui_cell_screen_rec& s = gui_cell_screen;
    // The cursor may stand outside the screen, so its position is checked here. The planes are
    // not: the caller has already found them present.
    if (col < 0 || row < 0 || col >= s.cols || row >= s.rows)
        return;
    uint8_t& st = s.state[row * s.cols + col];
    st = (uint8_t)((st & 0xC0) | (gui_repaint_count & GUI_CELL_COUNT_MASK));
}

// The background of a shaded cell: darkened output frame where the cell lies
// inside the frame that is rendered, else the shade colour alone.
static void paint_shaded(const uint8_t* glyph_font, int32_t glyph, uint8_t* pixels, int32_t pitch, int32_t offset,
                         int32_t col, int32_t row, uint32_t fg, uint32_t bg)
{
    uint32_t shade = 0;
    // Takes each channel to three quarters: 128 becomes 96, so 0x808080 turns into 0x606060.
    for (int sh = 0; sh < 24; sh += 8)
        shade |= (((bg >> sh) & 255) * 192 / 256) << sh;
    int64_t x = (int64_t)col * 8, y = (int64_t)row * 8;
    // The whole cell must lie inside the frame, since the shaded draw reads frame pixels behind
    // all of it. The frame offset is in bytes: column 2, row 1 in a frame 1920 wide gives (8 *
    // 1920 + 16) * 4 = 61504.
    if (out_frame && x + 8 <= frame_width && y + 8 <= frame_height) {
        int32_t frame_offset = (int32_t)((y * frame_width + x) * 4);
        gfx_glyph8_shaded(glyph_font, glyph, pixels, pitch, offset, frame_offset, fg, shade);
    } else {
        gfx_glyph8_opaque(glyph_font, glyph, pixels, pitch, offset, fg, shade);
    }
}

static void paint_cell(uint8_t* pixels, int32_t pitch, int32_t col, int32_t row, int32_t i)
{
    const gui_cell_screen_rec& s = gui_cell_screen;
    // Paints from the shown planes, so the caller must have committed a change before it can
    // appear. Colour byte 0x24 means background 2 and foreground 4.
    uint8_t c = s.shown_colour[i];
    uint32_t fg = gui_fg_colours[c & 15], bg = gui_bg_colours[c >> 4];
    // A byte offset: 8 pixel rows per cell row, and 8 pixels of 4 bytes per column. The glyph
    // offset counts 8 font bytes per glyph, so glyph 65 starts at 520.
    int32_t offset = (int32_t)((int64_t)row * 8 * pitch + (int64_t)col * 32);
    int32_t glyph = s.shown_glyph[i] * 8;
    uint8_t st = s.state[i];
    if (!(st & GUI_CELL_NO_BG))
        gfx_glyph8_opaque(gui_font, glyph, pixels, pitch, offset, fg, bg);
    else if (st & GUI_CELL_SHADED)
        paint_shaded(gui_font, glyph, pixels, pitch, offset, col, row, fg, bg);
    else
        gfx_glyph8(gui_font, glyph, pixels, pitch, offset, fg);
}

// Inverts the six-pixel underline of the cursor's cell.
static void cursor_underline(uint8_t* pixels, int32_t pitch, int32_t col, int32_t row)
{
    // Row 7 is the cell's lowest pixel row. The exclusive or keeps the line visible on light and
    // dark cells and leaves the top byte of the pixel alone.
    uint32_t* line = (uint32_t*)(pixels + ((int64_t)row * 8 + 7) * pitch) + (int64_t)col * 8;
    for (int x = 1; x <= 6; x++)
        line[x] ^= 0x00FFFFFFu;
    gui_dirty_add((int64_t)col * 8, (int64_t)row * 8 + 7, 8, 1);
}

void gui_cells_repaint(uint32_t* pixels, int32_t pitch)
{
    gui_cell_screen_rec& s = gui_cell_screen;
    // A pitch under 32 bytes cannot hold one cell of 8 four-byte pixels.
    if (!s.glyph || !pixels || pitch < 32)
        return;
    uint8_t* target = (uint8_t*)pixels;
    // Only whole cells inside the target are painted.
    int32_t target_cols = gui_width < pitch / 4 ? gui_width : pitch / 4;
    int32_t paint_cols = target_cols >> 3 < s.cols ? target_cols >> 3 : s.cols;
    int32_t paint_rows = gui_height >> 3 < s.rows ? gui_height >> 3 : s.rows;

    // Commits each change once and sets how many passes must paint it: with gui_repaint_count 2,
    // this pass and the next. Only its low six bits fit beside the two flags, so they must not all
    // be zero.
    for (int32_t i = 0; i < s.cell_count; i++)
        if (s.glyph[i] != s.shown_glyph[i] || s.colour[i] != s.shown_colour[i]) {
            s.state[i] = (uint8_t)((s.state[i] & 0xC0) | (gui_repaint_count & GUI_CELL_COUNT_MASK));
            s.shown_glyph[i] = s.glyph[i];
            s.shown_colour[i] = s.colour[i];
        }

    gui_text_cursor_rec& cur = s.cursor;
    // Done before the cell loop, so the underline at the old position is painted over in this same
    // pass.
    if (cur.shown == 2 || (cur.enabled && (cur.col != cur.last_col || cur.row != cur.last_row)))
        mark_cell(cur.last_col, cur.last_row);

    for (int32_t row = 0; row < s.rows; row++) {
        int32_t at = row * s.cols;
        for (int32_t col = 0; col < s.cols; col++) {
            uint8_t& st = s.state[at + col];
            if (!(st & GUI_CELL_COUNT_MASK))
                continue;
            // The count is above zero here, so the decrement never borrows from the flags: 0xC3
            // becomes 0xC2. It comes before the range test, so cells outside the target run out of
            // passes too.
            st--;
            if (row >= paint_rows || col >= paint_cols)
                continue;
            gui_dirty_merge((int64_t)col * 8, (int64_t)row * 8, 8, 8);
            paint_cell(target, pitch, col, row, at + col);
        }
    }

    if (cur.enabled) {
        int32_t t = engine_time_ms % 500;
        // The remainder of a negative time is negative: -100 becomes 400, keeping the phase in
        // 0..499.
        if (t < 0)
            t += 500;
        // In the dark half the cell is only marked, and the next pass paints the line away. The
        // lit half draws after the cell loop, so the line lies on top of the fresh cell.
        if (t > 250 && cur.shown != 0) {
            mark_cell(cur.last_col, cur.last_row);
            cur.shown = 0;
        }
        if (t < 250 && cur.shown == 0) {
            if (cur.col >= 0 && cur.row >= 0 && cur.col < paint_cols && cur.row < paint_rows)
                cursor_underline(target, pitch, cur.col, cur.row);
            cur.shown = 1;
        }
    }
    // Updated last, because both erasing steps above need the position of the previous pass.
    cur.last_col = cur.col;
    cur.last_row = cur.row;
}

void gui_cells_paint_now(int32_t col, int32_t row, int32_t width, int32_t height)
{
    const gui_cell_screen_rec& s = gui_cell_screen;
    const gui_surface_rec& g = gui_surface;
    if (!s.glyph || !g.pixels || g.pitch < 32)
        return;
    const int32_t target_cols = gui_width < g.pitch / 4 ? gui_width : g.pitch / 4;
    // Limited by the screen as well as the surface, since a cell beyond either has no plane bytes
    // or no pixels.
    const int64_t cols = std::min<int64_t>(target_cols >> 3, s.cols), rows = std::min<int64_t>(gui_height >> 3, s.rows);
    const int64_t r1 = std::min<int64_t>((int64_t)row + height, rows);
    const int64_t c1 = std::min<int64_t>((int64_t)col + width, cols);
    for (int64_t r = std::max<int64_t>(row, 0); r < r1; r++)
        for (int64_t c = std::max<int64_t>(col, 0); c < c1; c++) {
            gui_dirty_merge(c * 8, r * 8, 8, 8);
            paint_cell((uint8_t*)g.pixels, g.pitch, (int32_t)c, (int32_t)r, (int32_t)(r * s.cols + c));
        }
}

void gui_cells_invalidate_glyphs(int32_t col, int32_t row, int32_t width, int32_t height)
{
    const gui_cell_screen_rec& s = gui_cell_screen;
    const int64_t r1 = std::min<int64_t>((int64_t)row + height, s.rows);
    const int64_t end = std::min<int64_t>((int64_t)col + width, s.cols);
    for (int64_t r = std::max<int64_t>(row, 0); r < r1; r++) {
        int64_t run = -1;
        // Runs one step past the last column, so a run that reaches the edge is closed there. The
        // test c < end comes first and keeps that step from reading the plane. Glyphs in columns 3
        // and 4 alone give one call with column 3 and width 2.
        for (int64_t c = std::max<int64_t>(col, 0); c <= end; c++) {
            const bool text = c < end && s.glyph[r * s.cols + c] != GUI_GLYPH_EMPTY;
            if (text && run < 0)
                run = c;
            if (!text && run >= 0) {
                gui_cells_invalidate((int32_t)run, (int32_t)r, (int32_t)(c - run), 1);
                run = -1;
            }
        }
    }
}
