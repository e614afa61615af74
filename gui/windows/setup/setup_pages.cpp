// Page switching, the page frame and the report console.
#include "gui/windows/setup/setup_pages.h"

#include <cstring>

#include "app/engine_state.h"
#include "gui/gui_kit.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_blit.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/windows/setup/setup_report.h"
#include "gui/windows/setup/setup_state.h"

// The frame's size in pixels and the console's bottom row.
#define FRAME_W 958
#define FRAME_H 630
#define CONSOLE_BOTTOM 71
#define CONSOLE_ROW_MS 40
#define CONSOLE_UNROLL_MS (SETUP_CONSOLE_ROWS_MAX * CONSOLE_ROW_MS)

static void tabs_show(int32_t page)
{
    setup_tabs.head.selected = page;
    setup_tabs.head.stamp = gui_repaint_count;
}

static void page_select(int32_t page, bool by_key)
{
    if (page < 0 || page >= SETUP_PAGE_COUNT)
        return;
    if (page != setup_state.page) {
        // Built before the page changes, on every entry to the report page, so the console starts
        // from one row with fresh results.
        if (page == SETUP_REPORT_PAGE)
            setup_config_report();
        setup_state.page = (uint8_t)page;
        // The other windows are hidden before the new one is shown. A page may have no window,
        // hence the null checks.
        for (int32_t i = 0; i < SETUP_PAGE_COUNT; i++)
            if (i != page && setup_pages[i])
                gui_window_hide(setup_pages[i]);
        if (setup_pages[page])
            gui_window_show(setup_pages[page]);
        setup_state.frame_clear = 1;
        setup_frame.repaint = gui_repaint_count;
    }
    // Outside the page test, so a key for the current page still brings the tab bar in line. A
    // call from the tab bar leaves its selection alone.
    if (by_key)
        tabs_show(page);
}

void setup_page_select(int32_t tab)
{
    page_select(tab, false);
}

void setup_page_key(int32_t page)
{
    page_select(page, true);
}

void setup_frame_draw(int32_t x, int32_t y, gui_custom*)
{
    static const uint8_t black[3] = {0, 0, 0};
    // The first draw after a page change only wipes the old page; borders and boxes come with the
    // next one, so whoever sets frame_clear must request enough repaints for both.
    if (setup_state.frame_clear) {
        gui_fill_rect(x + 4, y + 4, 952, 568, black);
        setup_state.frame_clear = 0;
        return;
    }
    const int32_t page = setup_state.page < SETUP_PAGE_COUNT ? setup_state.page : 0;
    const int32_t tile = setup_page_tiles[page];
    gui_fill_pattern(x, y, FRAME_W, 4, tile);
    gui_fill_pattern(x, y + FRAME_H - 4, FRAME_W, 4, tile);
    gui_fill_pattern(x, y, 4, FRAME_H, tile);
    gui_fill_pattern(x + FRAME_W - 4, y, 4, FRAME_H, tile);
    if (page == SETUP_REPORT_PAGE)
        return;
    // Pages 0 and 1 have two columns, the later ones three.
    if (page < 2) {
        gui_fill_pattern(x + 478, y, 4, FRAME_H, tile);
    } else {
        gui_fill_pattern(x + 358, y, 4, FRAME_H, tile);
        gui_fill_pattern(x + 718, y, 4, FRAME_H, tile);
    }
    const uint8_t* colour = setup_page_colours[page];
    const int32_t boxes = setup_box_count[page] < SETUP_BOXES_MAX ? setup_box_count[page] : SETUP_BOXES_MAX;
    for (int32_t b = 0; b < boxes; b++) {
        const setup_box& box = setup_boxes[page][b];
        if (box.title)
            gui_blit8_grey(x + box.x, y + box.y - 6, -1, -1, box.title, 0, 0);
        gui_rect_dotted(x + box.x, y + box.y, box.w, box.h, 2, colour);
        const int32_t dividers = box.divider_count < SETUP_BOX_DIVIDERS ? box.divider_count : SETUP_BOX_DIVIDERS;
        // The end point is the last pixel inside the box, hence the -1.
        for (int32_t d = 0; d < dividers; d++)
            gui_line_dotted(x + box.x, y + box.divider_y[d], x + box.x + box.w - 1, y + box.divider_y[d], 2, colour);
    }
}

// The console's lines, double-spaced while few errors were found; only
// lines ended by a line feed are shown.
static void console_lines(int32_t col, int32_t row, int32_t n)
{
    const char* p = setup_state.console_text;
    int32_t s = 0;
    for (int32_t j = 0; *p; j++) {
        const char* end = strchr(p, '\n');
        if (!end || j >= n - 3 || j >= SETUP_CONSOLE_ROWS_MAX)
            break;
        // The first line sits two rows below the console's top edge. With all 70 rows open that
        // edge is row 1, so single-spaced lines go to rows 3, 4, 5 and double-spaced ones to 3, 5,
        // 7; rows from 71 on are not drawn.
        const int32_t at = CONSOLE_BOTTOM + 2 - n + j + s;
        if (at < CONSOLE_BOTTOM) {
            char line[SETUP_CONSOLE_TEXT + 8];
            // The line is not zero-ended in the console text, so the precision cuts it before the
            // line feed. The 8 spare bytes take the colour prefix and the closing zero.
            snprintf(line, sizeof line, "#F7# %.*s", (int)(end - p), p);
            gui_text_put(col + 4, row + at, line);
        }
        if (setup_state.error_count < 25)
            s++;
        p = end + 1;
    }
}

void setup_console_draw(int32_t col, int32_t row, gui_custom* item)
{
    if (setup_state.page != SETUP_REPORT_PAGE) {
        // Makes the next visit to the report page clear the cells once before the console unrolls.
        setup_state.console_cleared = 0;
        gui_cells_fill(col, row, 120, 79, 32, 0);
        return;
    }
    if (!setup_state.console_cleared) {
        gui_cells_fill(col, row, 120, 79, 32, 0);
        setup_state.console_cleared = 1;
    }
    int32_t n = setup_state.console_rows;
    if (n < 1)
        n = 1;
    if (n > SETUP_CONSOLE_ROWS_MAX)
        n = SETUP_CONSOLE_ROWS_MAX;
    for (int32_t i = 0; i < n; i++) {
        // The console grows upward from a fixed bottom: one row covers row 70 only, 70 rows cover
        // 1 to 70.
        gui_text_put(col + 1, row + CONSOLE_BOTTOM - n + i, "#F7# ~147~| ");
        gui_text_put(col + 115, row + CONSOLE_BOTTOM - n + i, "#F7# |~147~ ");
    }
    // The report's "#fd#" summary is written in colour 13, which setup_learn_text also redefines,
    // so it is set again on every draw.
    gui_set_fg_colour(13, 0xB02010u);
    // Has to come before console_lines, as the fill blanks the cells the text goes into.
    gui_cells_fill(col + 5, row + CONSOLE_BOTTOM - n, 110, n, 32, 0xf7);
    console_lines(col, row, n);
    // Unrolls one row every 40 ms; the last pass shows all 70 rows.
    const int64_t elapsed = (int64_t)engine_time_ms - setup_state.console_start;
    if (elapsed < 0 || setup_state.console_rows >= SETUP_CONSOLE_ROWS_MAX)
        return;
    // After 100 ms this gives 100 / 40 + 1 = 3 rows, and all 70 from 2760 ms on. The new count is
    // shown by the next draw.
    const int64_t rows = elapsed / CONSOLE_ROW_MS + 1;
    // Limited before the cast, as a long pause would give a number too large for eight bits.
    setup_state.console_rows = (uint8_t)(rows < SETUP_CONSOLE_ROWS_MAX ? rows : SETUP_CONSOLE_ROWS_MAX);
    // Keeps the draws coming while the console unrolls; once it is full the return above ends
    // them.
    if (item)
        item->repaint_cells = gui_repaint_count;
}
