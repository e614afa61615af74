// The browser's panel "BROWSER" (two private windows from the sources'
// panel builder): the background, the refresh hook that reads the listing
// again when it was discarded, the list (two columns of 19
// entries under the current folder, drawn as cells; names written as plain
// text) with its mouse, and the six links.
#include <algorithm>
#include <cstdio>

#include "gui/gui_kit.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_window.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/elements/gui_option.h"
#include "gui/tools/tool_browser.h"
#include "sources/frame/src_panel.h"

// Draws the shared listing and turns clicks on it into cursor moves, marks and opens. The refresh
// hook reads the folder when the listing is gone and schedules a repaint when something changed;
// drawing itself only reads. Mouse and links go through the same cursor functions as the keys, so
// clamping and scrolling are done in one place. Drawing and mouse handling both rely on two
// columns of BROWSER_PAGE_ROWS entries starting one row below the folder line.
#define LIST_COLS 45
#define LIST_ROWS 20
#define COLUMN_STEP 23
#define DIR_SHOWN 45
#define MOUSE_X0 8
#define MOUSE_Y0 24
#define MOUSE_X1 360
#define MOUSE_Y1 176
#define MOUSE_COLUMN_CELLS 22

static void list_draw(int32_t col, int32_t row, gui_custom* item);
static void list_mouse(int32_t x, int32_t y, gui_custom* item);

// The mask selects the refresh message alone.
static gui_hook refresh_hook = {1 << GUI_MSG_REFRESH, tool_browser_refresh};
static gui_custom list = {0, nullptr, list_draw, list_mouse, 0};
// A row's position is the index tool_browser_link switches on, so reordering rows changes what
// they do.
static gui_links_rows<6> links = {
    {6, tool_browser_link},
    {{0, 0, "#0a#~17~", ""},
     {4, 0, "#0a#~16~", ""},
     {8, 0, "#0a#~17~~17~", ""},
     {12, 0, "#0a#~16~~16~", ""},
     {16, 0, "#0a#R", ""},
     {20, 0, "#0a#add", ""}},
};

static const src_panel_element elements[] = {
    {0, 0, &refresh_hook, GUI_KIND_HOOK},
    {0, 0, &list, GUI_KIND_CUSTOM},
    {1, 0, &links, GUI_KIND_LINKS},
};

static src_panels panels;

void tool_browser_refresh(int32_t)
{
    // Must come before the changed test: reading the folder sets that flag, so the new list is
    // repainted in the same pass.
    if (!browser_list.entries)
        tool_browser_list_dir(browser_block.dir);
    if (browser_list.changed) {
        list.repaint_cells = gui_repaint_count;
        // Cleared once the repaint is scheduled, so an unchanged list is not drawn again at each
        // refresh.
        browser_list.changed = 0;
    }
}

static void list_draw(int32_t col, int32_t row, gui_custom*)
{
    // Blanks the whole area first, since a shorter list or name would leave old characters behind.
    gui_cells_fill(col + 1, row + 2, LIST_COLS, LIST_ROWS, ' ', 0);
    char text[BROWSER_PATH_MAX * 2 + 8], plain[BROWSER_PATH_MAX * 2];
    // Cut to the visible length before escaping, so the cut cannot split an escape sequence.
    snprintf(text, sizeof text, "%.*s", DIR_SHOWN, browser_block.dir);
    gui_text_escape(plain, sizeof plain, text);
    // The colour code is added after escaping, or it would be shown as plain text.
    snprintf(text, sizeof text, "#04#%s", plain);
    gui_text_put(col + 1, row + 2, text);
    const int32_t first = browser_list.top;
    for (int32_t k = 0; browser_list.entries && k < BROWSER_PAGE && first + k < browser_list.count; k++) {
        const browser_entry& e = browser_list.entries[first + k];
        char shown[64];
        tool_browser_shown_name(&e, shown, sizeof shown);
        // Escaping at most doubles the shown name: the line holds it whole.
        char name[2 * sizeof shown];
        gui_text_escape(name, sizeof name, shown);
        // The first digit shows the cursor and the second the mark: "#10#" is the cursor, "#01#" a
        // marked entry and "#11#" both.
        char colour[5] = "#00#";
        if (e.flags & BROWSER_ENTRY_CURSOR)
            colour[1] = '1';
        if (e.flags & BROWSER_ENTRY_MARKED)
            colour[2] = '1';
        const char* icon = (e.flags & BROWSER_ENTRY_DIR) ? "#0a#~16~" : (e.flags & BROWSER_ENTRY_DRIVE) ? "#0a#~143~" : "";
        // Sized for the longest icon plus the colour and the escaped name.
        char line[sizeof "#0a#~143~" + sizeof colour + sizeof name];
        snprintf(line, sizeof line, "%s%s%s", icon, colour, name);
        // Fills the left column first: k = 20 lands in the second column, on its second row.
        gui_text_put(col + 1 + COLUMN_STEP * (k / BROWSER_PAGE_ROWS), row + 3 + k % BROWSER_PAGE_ROWS, line);
    }
}

static void list_mouse(int32_t, int32_t, gui_custom*)
{
    const gui_input_state_rec& in = gui_input_state;
    if (in.kind != GUI_EVENT_MOUSE || !gui_mouse_in(MOUSE_X0, MOUSE_Y0, MOUSE_X1, MOUSE_Y1) ||
        !(in.left_click || in.right_click || in.middle))
        return;
    int32_t at = -1;
    for (int32_t i = 0; browser_list.entries && i < browser_list.count; i++)
        if (browser_list.entries[i].flags & BROWSER_ENTRY_CURSOR)
            at = i;
    if (at >= 0) {
        // Cells are 8 pixels wide. A click at x 200, y 40 is 24 cells in, so column 1, and 2 rows
        // down: the target is top + 19 + 2.
        const int32_t column = (in.mouse_x - MOUSE_X0) / 8 / MOUSE_COLUMN_CELLS;
        const int32_t target = browser_list.top + BROWSER_PAGE_ROWS * column + (in.mouse_y - MOUSE_Y0) / 8;
        // Passed as a relative step, so a click below the last entry is clamped to that entry.
        tool_browser_cursor_move(target - at);
    }
    // Runs after the cursor move, so it opens the entry under the mouse.
    if (in.middle)
        tool_browser_open(&browser_block);
    // If the open above discarded the listing, there is no cursor left and no entry is marked.
    if (in.right_click)
        tool_browser_toggle_mark();
}

void tool_browser_build_panels(module_ctx* ctx)
{
    // The element count comes from the array, so a new row needs no other change.
    src_panel_build(&panels, "BROWSER", nullptr, 0, elements, (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
