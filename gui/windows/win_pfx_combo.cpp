// The combo panel: the combos as a grid of icons in nine pages of 50, a
// click applying one to the GUI channel, marks for the automatic change and
// for deletion, the channel's automatic-change and cross-fade options, and
// the name box with SAVE.
#include "gui/windows/win_pfx_combo.h"

#include <cstring>

#include "config/picture_load.h"
#include "gui/gui_kit.h"
#include "gui/kit/core/gui_blit.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"
#include "gui/kit/elements/gui_number.h"
#include "gui/kit/elements/gui_slider.h"
#include "gui/windows/win_pfx_windows.h"
#include "posteffects/combo.h"
#include "posteffects/pfx_proc.h"

// Both buffers hold one character more than their length limit, for the terminating zero.
char win_combo_name[WIN_COMBO_NAME_LEN + 1];
char win_combo_desc[WIN_COMBO_DESC_LEN + 1];

static struct {
    picture sel;    // wpe_combo_sel.tga: over a selected combo's icon, 0x808080 transparent
    picture seln;   // wpe_combo_seln.tga: the marks beside a name, 3 columns each
} combo_pics;

// The pointer lies on a combo's name rather than its icon.
static uint8_t name_hover;
// The grid area is cleared while set.
static uint8_t grid_clear_request;

static const uint8_t black[3] = {0, 0, 0}, white[3] = {255, 255, 255};

// An out-of-range channel falls back to the first state, so the result is never null. Every option
// on this panel reads and writes through here and so follows a channel switch without further
// work.
static combo_state* state()
{
    const int32_t c = pfx_gui_channel >= 0 && pfx_gui_channel < PFX_CHANNELS ? pfx_gui_channel : 0;
    return &combo_states[c];
}

int32_t win_combo_page()
{
    const uint8_t p = state()->page;
    // A stored page beyond the last one reads as the first page; the stored value itself is left
    // as it is.
    return p < WIN_COMBO_PAGES ? p : 0;
}

// The combo of grid cell k on the page shown; -1 outside the table.
static int32_t combo_of(int32_t k)
{
    if (k < 0 || k >= COMBO_FIRST_PAGE)
        return -1;
    // With 50 cells to a page, cell 7 on page index 2 is combo 107. The test against COMBO_SLOTS
    // covers cells of a page that reach past the end of the table.
    const int32_t c = COMBO_FIRST_PAGE * win_combo_page() + k;
    return c < COMBO_SLOTS ? c : -1;
}

// ---- the grid ----

int32_t win_combo_cell_used(int32_t k)
{
    const int32_t c = combo_of(k);
    return c >= 0 && combo_table[c].used;
}

static int32_t name_width(int32_t c)
{
    return combo_table[c].name_bitmap.pixels ? combo_table[c].name_bitmap.width : 0;
}

// Returns 1 over the icon, 2 over the name and 0 elsewhere; win_combo_cell_click acts on the same
// codes. The name's area is centred on x + 32, so a name 40 pixels wide is hit from x + 12 to x +
// 52. As a side effect it sets name_hover, which win_combo_cell_draw reads to leave out the icon's
// hover frame. A miss leaves name_hover unchanged.
int32_t win_combo_cell_hit(int32_t k, int32_t x, int32_t y)
{
    const int32_t c = combo_of(k);
    if (c < 0)
        return 0;
    if (gui_mouse_in(x, y, x + 63, y + 23)) {
        name_hover = 0;
        return 1;
    }
    const int32_t n = name_width(c);
    if (gui_mouse_in(x + 32 - n / 2, y + 24, x + 32 + n / 2, y + 31)) {
        name_hover = 1;
        return 2;
    }
    return 0;
}

void win_combo_cell_click(int32_t k, int32_t hit, int32_t button)
{
    const int32_t c = combo_of(k);
    if (c < 0)
        return;
    // Selection and deletion marks belong to the GUI channel's state, so the same combo can be
    // marked in one channel and not in another. A click that matches no case returns without
    // asking for a redraw.
    combo_state* s = state();
    if (hit == 1 && button == 0)
        combo_apply(pfx_gui_channel, c);
    else if (hit == 1 && button == 1)
        s->selected[c] ^= 1;
    else if (hit == 2 && button == 1)
        s->marked[c] ^= 1;
    else
        return;
    win_combo_grid.stamp = gui_repaint_count;
}

static void icon_draw(int32_t x, int32_t y, const picture* icon)
{
    if (!icon->pixels)
        return;
    // An 8-bit icon goes through the grey blit and other kinds through the plain one. Both are
    // limited to the icon's 24 rows, which keeps the name below free.
    if (icon->kind == PIC_8BIT)
        gui_blit8_grey(x, y, -1, 24, icon, 0, 0);
    else
        gui_blit(x, y, -1, 24, icon, 0, 0);
}

void win_combo_cell_draw(int32_t k, int32_t used, int32_t x, int32_t y, int32_t hover)
{
    const int32_t c = combo_of(k);
    if (c < 0 || !used || !combo_table[c].used) {
        // An empty cell is painted black over the icon and the name row, so a combo that has gone
        // leaves no picture behind.
        gui_fill_rect(x, y, 64, 32, black);
        return;
    }
    const combo_entry& e = combo_table[c];
    const int32_t n = name_width(c);
    if (n > 0)
        gui_blit8_grey(x + 32 - n / 2, y + 25, -1, -1, &e.name_bitmap, 0, 0);
    if (combo_pics.seln.pixels) {
        const bool marked = state()->marked[c];
        // Source column 0 holds the left mark, 3 the right one and 6 the unmarked look, which is
        // drawn as well so that it covers an old mark. For a name 41 pixels wide the name covers x
        // + 12 to x + 52, the left mark x + 8 to x + 10, and the right mark starts at x + 53.
        // Using n - n / 2 keeps the right mark clear of names with an odd width.
        gui_blit(x + 28 - n / 2, y + 25, 3, -1, &combo_pics.seln, marked ? 0 : 6, 0);
        gui_blit(x + 32 + n - n / 2, y + 25, 3, -1, &combo_pics.seln, marked ? 3 : 6, 0);
    }
    icon_draw(x, y, &e.icon);
    // Drawn after the icon so that it lies on top of it.
    if (state()->selected[c] && combo_pics.sel.pixels)
        gui_blit_key(x, y, -1, -1, &combo_pics.sel, 0, 0, 0x808080u);
    if (hover && !name_hover) {
        gui_rect(x, y, 64, 24, white);
        gui_rect(x + 1, y + 1, 62, 22, black);
    }
}

// Five columns of ten cells make the 50 combos of a page, the number combo_of counts with.
gui_grid win_combo_grid = {5,  10, 0, 0, win_combo_cell_used, 72, 36, win_combo_cell_draw, win_combo_cell_click,
                           win_combo_cell_hit, "combos: left click applies, right click selects; right click on the name marks for deletion",
                           -1, -1, 0};

void win_combo_grid_redraw()
{
    // Setting both hover and prev to GUI_GRID_ALL asks for the whole grid, not just the cells the
    // pointer left and entered. The stamp then requests the repaint.
    win_combo_grid.hover = win_combo_grid.prev = GUI_GRID_ALL;
    win_combo_grid.stamp = gui_repaint_count;
}

// ---- the panel's background and the grid's clearing ----

static void back_draw(int32_t x, int32_t y, gui_custom*)
{
    win_pfx_panel_back(x, y);
    // The dotted line separates the grid from the controls, which begin at row 47, or y + 376.
    gui_line_dotted(x + 5, y + 371, x + 370, y + 371, 2, win_pfx_style()->frame);
}

static void back_cells(int32_t col, int32_t row, gui_custom*)
{
    gui_cells_clear(col + 1, row + 1, 45, 52);
}

static gui_custom background = {0, back_draw, back_cells, nullptr, 0};

static void grid_clear_draw(int32_t x, int32_t y, gui_custom* item)
{
    // Ordinary repaints return here and leave the icons alone. Once page_set has made a request,
    // the area is cleared on each pass until the one where repaint reads 1, and that pass drops
    // the request.
    if (!grid_clear_request)
        return;
    gui_fill_rect(x, y, 360, 320, black);
    if (item->repaint == 1)
        grid_clear_request = 0;
}

static void grid_clear_cells(int32_t col, int32_t row, gui_custom*)
{
    gui_cells_clear(col, row, 45, 40);
}

static gui_custom grid_clear = {0, grid_clear_draw, grid_clear_cells, nullptr, 0};

// ---- the options of the GUI channel ----

static int32_t autochange_get()
{
    return state()->autochange;
}

static void autochange_set(int32_t on)
{
    combo_state* s = state();
    s->autochange = (uint8_t)(on != 0);
    // Switching on starts a fresh interval with no previous step remembered. Switching off leaves
    // the clock and the last step untouched.
    if (on) {
        s->autochange_clock = 0;
        s->last_step = -1;
    }
}

static gui_choice_of<2> autochange_switch = {
    {2, -1, autochange_get, autochange_set},
    {{"#0e#autochange~166~#05#~160~~161~", "automatic change off"},
     {"#0e#autochange~166~#01#~162~~163~", "automatic change on"}},
};

static int32_t autochange_time_get()
{
    return state()->autochange_time;
}

static void autochange_time_set(int32_t v)
{
    // Clamped to the range the number element offers: 0 becomes 1 and 300 becomes 255.
    state()->autochange_time = v < 1 ? 1 : v > 255 ? 255 : v;
}

static gui_number_fn autochange_time = {"#02#~169~time", 1, 255, autochange_time_get, autochange_time_set, -1,
                                        "seconds between changes"};

static int32_t mode_get()
{
    return state()->autochange_mode;
}

static void mode_set(int32_t m)
{
    // Values outside the known modes are ignored. The mode number doubles as the index into
    // mode_cycle, so the entries there must keep the order of the constants.
    if (m >= COMBO_UPWARD && m <= COMBO_RAND)
        state()->autochange_mode = m;
}

static gui_cycle_fn_of<4> mode_cycle = {
    {4, mode_get, mode_set, -1},
    {{"#0a#~183~#00#~24~#0a#~182~", "upward"},
     {"#0a#~183~#00#~25~#0a#~182~", "downward"},
     {"~24~+~25~", "ping-pong"},
     {"rnd", "random"}},
};

static int32_t xfade_get()
{
    return state()->autochange_fade;
}

static void xfade_set(int32_t on)
{
    state()->autochange_fade = (uint8_t)(on != 0);
}

static gui_choice_of<2> xfade_switch = {
    {2, -1, xfade_get, xfade_set},
    {{"#0e#xfade~166~#05#~160~~161~", "combos apply at once"}, {"#0e#xfade~166~#01#~162~~163~", "combos cross-fade"}},
};

static int32_t fade_time_get()
{
    return state()->fade_length;
}

static void fade_time_set(int32_t v)
{
    state()->fade_length = v < 1 ? 1 : v > 255 ? 255 : v;
}

static gui_number_fn fade_time = {"#02#~169~time", 1, 255, fade_time_get, fade_time_set, -1, "cross-fade time"};

// The value pointer and the flags are starting values; combo_hook replaces both to suit the GUI
// channel.
static gui_slider fade_slider = {GUI_SLIDER_HORIZONTAL | GUI_SLIDER_READ_ONLY,
                                 "",
                                 8,
                                 1,
                                 0,
                                 255,
                                 &combo_states[0].fade_pos,
                                 -1,
                                 "cross-fade position",
                                 0,
                                 nullptr,
                                 {},
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0};

static int32_t manual_get()
{
    return state()->fade_manual;
}

// Off ends a running cross-fade where it stands, at position 0.
static void manual_set(int32_t on)
{
    combo_state* s = state();
    s->fade_manual = (uint8_t)(on != 0);
    // Switching on just sets the flag. Switching off also clears the cross-fade level and modes in
    // pfx_work, the record the panel's controls edit, so that no half-finished fade stays there.
    if (!on) {
        combo_fade_stop(pfx_gui_channel);
        pfx_work.xfade_level = 0;
        memset(pfx_work.xfade_mode, 0, sizeof pfx_work.xfade_mode);
    }
}

static gui_choice_of<2> manual_switch = {
    {2, -1, manual_get, manual_set},
    {{"#03#man~166~#05#~160~~161~", "the cross-fade runs by itself"},
     {"#03#man~166~#01#~162~~163~", "the cross-fade follows the slider"}},
};

static int32_t delux_get()
{
    return state()->autochange_fade_delux;
}

static void delux_set(int32_t on)
{
    state()->autochange_fade_delux = (uint8_t)(on != 0);
}

static gui_choice_of<2> delux_switch = {
    {2, -1, delux_get, delux_set},
    {{"#03#delux~166~#05#~160~~161~", "switches cut"}, {"#03#delux~166~#01#~162~~163~", "switches fade"}},
};

// The index is ignored because the list holds a single link.
static void delete_link(int32_t)
{
    win_combo_delete();
}

static gui_links_rows<1> delete_links = {{1, delete_link}, {{0, 0, "#09#~175~delete~134~", "delete the marked combos of page 1"}}};

static int32_t page_get()
{
    return win_combo_page();
}

static void page_set(int32_t p)
{
    if (p < 0 || p >= WIN_COMBO_PAGES)
        return;
    state()->page = (uint8_t)p;
    // The cells repaint themselves, but a name wider than 64 pixels reaches outside its cell's
    // black fill. The whole area is therefore cleared as well, which needs both the request flag
    // and a repaint count on grid_clear.
    win_combo_grid_redraw();
    grid_clear_request = 1;
    grid_clear.repaint = gui_repaint_count;
}

// Pages count from 0 inside and from 1 in the text, so the entry at index 0 reads page 1.
static gui_cycle_fn_of<WIN_COMBO_PAGES> page_cycle = {
    {WIN_COMBO_PAGES, page_get, page_set, -1},
    {{"PAGE ~1~", "page 1"},
     {"PAGE ~2~", "page 2"},
     {"PAGE ~3~", "page 3"},
     {"PAGE ~4~", "page 4"},
     {"PAGE ~5~", "page 5"},
     {"PAGE ~6~", "page 6"},
     {"PAGE ~7~", "page 7"},
     {"PAGE ~8~", "page 8"},
     {"PAGE ~9~", "page 9"}},
};

gui_text_edit win_combo_name_edit = {"#0b#name", win_combo_name, WIN_COMBO_NAME_LEN, WIN_COMBO_NAME_LEN, 0, nullptr,
                                     "the new combo's name", nullptr, 0, 0};

static gui_button save_button = {"#09#~175~SAVE~134~", win_combo_save, "save the channel as a new combo"};

// The slider shows the GUI channel's fade position; it moves by hand only
// with man on while a cross-fade runs.
static void combo_hook(int32_t)
{
    combo_state* s = state();
    // The pointer is set again whenever the hook runs, because a channel switch changes which
    // state the slider has to show.
    fade_slider.value = &s->fade_pos;
    fade_slider.flags = GUI_SLIDER_HORIZONTAL | (s->fade_manual && s->fading ? 0 : GUI_SLIDER_READ_ONLY);
}

static gui_hook hook = {3, combo_hook};

// The background and the clearing item stand before the grid because both paint over its area.
// From the common strip the panel takes the reset button alone, placed at the same cell as
// win_pfx_strip_place uses.
static const gui_placement places[] = {
    {GUI_KIND_HOOK, 0, 0, &hook},
    {GUI_KIND_CUSTOM, 0, 0, &background},
    {GUI_KIND_CUSTOM, 1, 1, &grid_clear},
    {GUI_KIND_GRID, 1, 1, &win_combo_grid},
    {GUI_KIND_TEXT_EDIT, 1, 47, &win_combo_name_edit},
    {GUI_KIND_BUTTON, 21, 47, &save_button},
    {GUI_KIND_CHOICE, 1, 51, &autochange_switch},
    {GUI_KIND_NUMBER_FN, 15, 51, &autochange_time},
    {GUI_KIND_CYCLE_FN, 24, 51, &mode_cycle},
    {GUI_KIND_CHOICE, 1, 50, &xfade_switch},
    {GUI_KIND_NUMBER_FN, 10, 50, &fade_time},
    {GUI_KIND_SLIDER, 19, 50, &fade_slider},
    {GUI_KIND_CHOICE, 28, 50, &manual_switch},
    {GUI_KIND_CHOICE, 35, 50, &delux_switch},
    {GUI_KIND_LINKS, 38, 48, &delete_links},
    {GUI_KIND_CYCLE_FN, 36, 47, &page_cycle},
    {GUI_KIND_BUTTON, 41, 52, &pfx_strip_reset},
    {-1, 0, 0, nullptr},
};

void win_combo_place(gui_window* w)
{
    // The drawing code tests both pictures for pixels, so a picture without them costs the marks
    // or the selection overlay and nothing else.
    gui_pic_load("zelvane\\gui\\wpe_combo_sel.tga", &combo_pics.sel);
    gui_pic_load("zelvane\\gui\\wpe_combo_seln.tga", &combo_pics.seln);
    gui_window_add_placements(w, places);
}
