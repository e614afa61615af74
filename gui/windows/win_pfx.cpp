// The posteffects channel windows: four windows of one element table, each
// with its own tab strip over its own embedded panel, the channel selection
// and its keys, the panels' common strip and their shared background.
#include "gui/windows/win_pfx_windows.h"

#include "config/picture_load.h"
#include "gui/gui_kit.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"
#include "gui/win_pfx_sets.h"
#include "gui/win_sources.h"
#include "modules/mod_slot.h"
#include "posteffects/pfx_proc.h"

// The channel whose window is shown and whose record is being edited. channel_switch changes it,
// after storing the old channel's record. Code that indexes by it here checks the range 0 to 3
// first.
int32_t pfx_gui_channel;
uint8_t pfx_windows_redraw;
// The chosen tab per channel. It repeats the strip's head.selected, and win_pfx_tab_pick keeps the
// two equal, so change tabs through that function.
int32_t pfx_tab[PFX_CHANNELS];

const pfx_channel_style pfx_channel_styles[PFX_CHANNELS] = {
    {"POSTEFFECTS 1", 0xFFD8D8, {192, 0, 0}, 3},
    {"POSTEFFECTS 2", 0xD8FFD8, {0, 128, 0}, 4},
    {"POSTEFFECTS 3", 0xD8D8FF, {0, 0, 192}, 5},
    {"MASTER POSTEFFECTS", 0xC8C8C8, {192, 192, 192}, 9},
};

static const char* const panel_titles[PFX_TABS] = {"POSTEFFECTS SET 1", "POSTEFFECTS SET 2", "POSTEFFECTS SET 3",
                                                   "POSTEFFECTS PIPELINE", "POSTEFFECTS COMBO"};

gui_window pfx_channel_windows[PFX_CHANNELS];
// The five panels are shared by the four channels. A channel window reaches a panel through its
// pfx_subwindow item, whose window pointer is swapped when a tab is picked.
gui_window pfx_panel_windows[PFX_TABS];
gui_window_item pfx_subwindow[PFX_CHANNELS];

// wpesel_sub.tga: a strip of 16 rows per channel, the selected look in its
// first 8 rows and the unselected look in the next 8.
static picture tab_sheet;

#define TAB_ROW(c) (16 * (c))
// Left, top, right and bottom are inclusive: 0 to 39 is 40 pixels wide, and the next tab starts at
// 44 after a gap of 4. The order must match pfx_panel_windows, since the tab's index picks the
// panel.
#define TABS_OF(c)                                                                                                 \
    {{0, TAB_ROW(c), 39, TAB_ROW(c) + 7, "SET 1"},                                                                 \
     {44, TAB_ROW(c), 83, TAB_ROW(c) + 7, "SET 2"},                                                                \
     {88, TAB_ROW(c), 127, TAB_ROW(c) + 7, "SET 3"},                                                               \
     {132, TAB_ROW(c), 191, TAB_ROW(c) + 7, "PIPELINE"},                                                           \
     {196, TAB_ROW(c), 239, TAB_ROW(c) + 7, "COMBO"}}

// The strip's callback receives just the tab number, so the channel is fixed as a template
// argument, giving one function per strip.
template <int32_t C>
static void tab_picked(int32_t tab)
{
    win_pfx_tab_pick(C, tab);
}

// Each strip is drawn 4 pixels right and its channel's rows up, so every
// channel's tabs show at the element's cell.
gui_tabs_of<PFX_TABS> pfx_tab_strips[PFX_CHANNELS] = {
    {{PFX_TABS, 4, -TAB_ROW(0), &tab_sheet, 8, 0, tab_picked<0>, 0}, TABS_OF(0)},
    {{PFX_TABS, 4, -TAB_ROW(1), &tab_sheet, 8, 0, tab_picked<1>, 0}, TABS_OF(1)},
    {{PFX_TABS, 4, -TAB_ROW(2), &tab_sheet, 8, 0, tab_picked<2>, 0}, TABS_OF(2)},
    {{PFX_TABS, 4, -TAB_ROW(3), &tab_sheet, 8, 0, tab_picked<3>, 0}, TABS_OF(3)},
};

// The selector has no picture of its own: nothing places it.
gui_tabs_of<PFX_CHANNELS> pfx_channel_selector = {
    {PFX_CHANNELS, 0, 0, nullptr, 8, 0, win_pfx_select_channel, 0},
    {{0, 0, 91, 7, "posteffects 1"}, {96, 0, 187, 7, "posteffects 2"}, {192, 0, 283, 7, "posteffects 3"},
     {288, 0, 317, 7, "master posteffects"}},
};
gui_keys pfx_channel_selector_keys = {win_pfx_channel_keys, 0};

// An out-of-range channel gets the first channel's style, so callers can use the pointer without a
// null test.
const pfx_channel_style* win_pfx_style()
{
    const int32_t c = pfx_gui_channel >= 0 && pfx_gui_channel < PFX_CHANNELS ? pfx_gui_channel : 0;
    return &pfx_channel_styles[c];
}

// ---- the channel window's own elements ----

static const uint8_t black[3] = {0, 0, 0};

static void frame_draw(int32_t x, int32_t y, gui_custom*)
{
    // Drawing starts 8 pixels down to leave the tab strip in the window's top row alone. The fill
    // covers the text already on these cells, so the glyphs are invalidated afterwards to be drawn
    // again.
    gui_fill_rect(x, y + 8, 376, 424, black);
    gui_rect(x, y + 8, 376, 424, win_pfx_style()->frame);
    gui_cells_invalidate_glyphs(x / 8, y / 8, PFX_WINDOW_W, PFX_WINDOW_H);
}

static void frame_cells_clear(int32_t col, int32_t row, gui_custom*)
{
    // The frame spans 47 x 53 cells from row 1. Clearing 45 x 51 from column 1 and row 2 leaves a
    // margin of one cell on each side for the frame line.
    gui_cells_clear(col + 1, row + 2, 45, 51);
}

static gui_custom window_frame = {0, frame_draw, frame_cells_clear, nullptr, 0};
static gui_keys set_keys = {win_pfx_set_keys, 0};

// ---- the common strip ----

gui_toggle pfx_strip_plusfx = {&pfx_work.plusfx_on, -1, {"+#0e#~159~~166~#05#~160~~161~", "plus fx off"},
                               {"+#0e#~159~~166~#01#~162~~163~", "plus fx on"}};

static int32_t plusfx_pos_get()
{
    return pfx_work.plusfx_pos;
}

static void plusfx_pos_set(int32_t index)
{
    // The mask keeps the position within the four choices; an index of 5 would be stored as 1.
    pfx_work.plusfx_pos = (uint8_t)(index & 3);
}

gui_choice_of<4> pfx_strip_plusfx_pos = {
    {4, -1, plusfx_pos_get, plusfx_pos_set},
    {{"#09#~175~p~159~1~134~", "plus fx: channel 1"},
     {"#09#~175~p~159~2~134~", "plus fx: channel 2"},
     {"#09#~175~p~159~3~134~", "plus fx: channel 3"},
     {"#09#~175~mpe~134~", "plus fx: master"}},
};

gui_toggle pfx_strip_allfx = {&pfx_work.allfx_on, -1, {"p#0e#~159~~166~#05#~160~~161~", "channel off"},
                              {"p#0e#~159~~166~#01#~162~~163~", "channel on"}};

gui_button pfx_strip_reset = {"#09#~175~RST~134~", win_pfx_reset, "reset the channel"};

// Positions are cells within a panel. The reset button at row 52 falls into the corner that
// win_pfx_panel_back cuts out of the patterned border.
void win_pfx_strip_place(gui_window* w)
{
    gui_window_add(w, 41, 47, &pfx_strip_plusfx, GUI_KIND_TOGGLE);
    gui_window_add(w, 41, 48, &pfx_strip_plusfx_pos, GUI_KIND_CHOICE);
    gui_window_add(w, 41, 50, &pfx_strip_allfx, GUI_KIND_TOGGLE);
    gui_window_add(w, 41, 52, &pfx_strip_reset, GUI_KIND_BUTTON);
}

void win_pfx_reset()
{
    // The context is zeroed first, so the reset command carries no leftover values.
    module_ctx ctx{};
    mod_pfx_call(pfx_gui_channel, MOD_CMD_RESET, &ctx);
}

// ---- the panels' background ----

void win_pfx_panel_back(int32_t x, int32_t y)
{
    const pfx_channel_style* s = win_pfx_style();
    gui_fill_rect(x + 1, y + 1, 374, 422, black);
    gui_fill_pattern(x + 1, y + 1, 374, 4, s->tile);
    gui_fill_pattern(x + 1, y + 1, 4, 422, s->tile);
    // The right band ends at y + 410 and the bottom band at x + 319, both short of the corner. The
    // two pieces below run from there, at y + 411 and x + 320, and leave a black notch at the
    // lower right, outside the border.
    gui_fill_pattern(x + 371, y + 1, 4, 410, s->tile);
    gui_fill_pattern(x + 1, y + 419, 319, 4, s->tile);
    // The closing corner joins the bottom band to the right band.
    gui_fill_pattern(x + 320, y + 411, 55, 4, s->tile);
    gui_fill_pattern(x + 320, y + 411, 4, 12, s->tile);
    // One row less than the window, because the panel sits one row below the window's top, under
    // the tab strip.
    gui_cells_invalidate_glyphs(x / 8, y / 8, PFX_WINDOW_W, PFX_WINDOW_H - 1);
}

// ---- building ----

// Shows the GUI channel's window in its tint and hides the three others.
static void channel_style_apply()
{
    const int32_t c = pfx_gui_channel;
    if (c < 0 || c >= PFX_CHANNELS)
        return;
    // Colour 14 is one slot shared by the four windows, so it must be set again at each switch.
    gui_set_fg_colour(14, pfx_channel_styles[c].tint);
    for (int32_t i = 0; i < PFX_CHANNELS; i++)
        if (i != c)
            gui_window_hide(&pfx_channel_windows[i]);
    gui_window_show(&pfx_channel_windows[c]);
}

// The order matters: the panels are filled and the subwindows pointed at a panel before the layout
// loops run over both sets. Panel windows are initialised with no size and are not registered,
// since they are shown inside the channel windows. gui_x_shift must be set beforehand, as it moves
// the windows by 20 columns per unit.
void win_pfx_build()
{
    gui_pic_load("zelvane\\gui\\wpesel_sub.tga", &tab_sheet);
    for (int32_t c = 0; c < PFX_CHANNELS; c++) {
        gui_window* w = &pfx_channel_windows[c];
        gui_window_init(w, pfx_channel_styles[c].title, PFX_WINDOW_COL + 20 * gui_x_shift, PFX_WINDOW_ROW,
                        PFX_WINDOW_W, PFX_WINDOW_H);
        gui_window_register(w);
        gui_window_add(w, 0, 0, &set_keys, GUI_KIND_KEYS);
        gui_window_add(w, 16, 0, &pfx_tab_strips[c], GUI_KIND_PICTURE_TABS);
        gui_window_add(w, 0, 0, &window_frame, GUI_KIND_CUSTOM);
        gui_window_add(w, 0, 1, &pfx_subwindow[c], GUI_KIND_WINDOW);
    }
    for (int32_t t = 0; t < PFX_TABS; t++)
        gui_window_init(&pfx_panel_windows[t], panel_titles[t], 0, 0, 0, 0);
    for (int32_t set = 0; set < 3; set++)
        win_pfx_sets_place(set, &pfx_panel_windows[set]);
    win_pfx_pipeline_place(&pfx_panel_windows[PFX_TAB_PIPELINE]);
    win_combo_place(&pfx_panel_windows[PFX_TAB_COMBO]);
    for (int32_t c = 0; c < PFX_CHANNELS; c++) {
        // The first tab is set by hand in the three places that win_pfx_tab_pick otherwise keeps
        // in step.
        pfx_subwindow[c].window = &pfx_panel_windows[0];
        pfx_tab[c] = 0;
        pfx_tab_strips[c].head.selected = 0;
    }
    for (gui_window& w : pfx_channel_windows)
        gui_window_layout(&w);
    for (gui_window& w : pfx_panel_windows)
        gui_window_layout(&w);
    channel_style_apply();
    win_pfx_labels_build();
    win_pfx_update_ranges();
}

// ---- channel selection ----

// Stores the shown channel's record, makes n (0-3) the GUI channel, loads
// its record and shows its window.
static void channel_switch(int32_t n)
{
    // The store has to use the old channel number. Done after the change, it would write the old
    // channel's edits into the new channel's record. With n out of range the same channel is
    // stored and loaded again.
    mod_pfx_channel_store(pfx_gui_channel);
    if (n >= 0 && n < PFX_CHANNELS)
        pfx_gui_channel = n;
    mod_pfx_channel_load(pfx_gui_channel);
    channel_style_apply();
}

// Values from PFX_CHANNELS up mark a linked call: 6 means channel 2. Such a call also moves the
// selector's own selection and stamps it for redrawing, and it does not go on to win_sources_tab.
// An unlinked call with win_sources_lock set selects tab n + 5 of the sources, so channel 2 gives
// tab 7.
void win_pfx_select_channel(int32_t n)
{
    const bool linked = n >= PFX_CHANNELS;
    if (linked) {
        n -= PFX_CHANNELS;
        if (n < PFX_CHANNELS) {
            pfx_channel_selector.head.selected = n;
            pfx_channel_selector.head.stamp = gui_repaint_count;
        }
    }
    channel_switch(n);
    if (win_sources_lock && n >= 0 && n < PFX_CHANNELS && !linked)
        win_sources_tab(n + 5);
}

static bool alt_key_press()
{
    return gui_input_state.kind == GUI_EVENT_KEY && gui_input_state.alt;
}

void win_pfx_channel_keys()
{
    if (!alt_key_press())
        return;
    const uint8_t scan = gui_input_state.scan;
    // These scan codes are F5 to F8 on a PC keyboard, so Alt+F7, code 0x41, gives channel 2.
    // Pressing the key of the channel already selected returns before anything is stored or
    // loaded.
    if (scan < 0x3F || scan > 0x42)
        return;
    const int32_t n = scan - 0x3F;
    if (n == pfx_channel_selector.head.selected)
        return;
    channel_switch(n);
    if (win_sources_lock)
        win_sources_tab(n + 5);
    pfx_channel_selector.head.selected = n;
    pfx_channel_selector.head.stamp = gui_repaint_count;
}

// ---- tabs ----

void win_pfx_tab_pick(int32_t c, int32_t tab)
{
    if (c < 0 || c >= PFX_CHANNELS || tab < 0 || tab >= PFX_TABS)
        return;
    pfx_tab[c] = tab;
    // A call from win_pfx_set_keys finds the strip still on the old tab, so the selection is moved
    // and stamped here.
    if (pfx_tab_strips[c].head.selected != tab) {
        pfx_tab_strips[c].head.selected = tab;
        pfx_tab_strips[c].head.stamp = gui_repaint_count;
    }
    // The old panel must be hidden while the item still points at it, and the new one shown after
    // the pointer has changed. Swapping the pointer first would hide the wrong panel.
    gui_element_hide(&pfx_channel_windows[c], &pfx_subwindow[c]);
    pfx_subwindow[c].window = &pfx_panel_windows[tab];
    gui_element_show(&pfx_channel_windows[c], &pfx_subwindow[c]);
}

void win_pfx_set_keys()
{
    if (!alt_key_press())
        return;
    int32_t tab;
    // Alt with F9 to F12. The codes of F11 and F12 do not follow on from F10, hence a table rather
    // than a subtraction. The pipeline tab has no key here.
    switch (gui_input_state.scan) {
    case 0x43: tab = 0; break;
    case 0x44: tab = 1; break;
    case 0x57: tab = 2; break;
    case 0x58: tab = PFX_TAB_COMBO; break;
    default: return;
    }
    const int32_t c = pfx_gui_channel;
    if (c < 0 || c >= PFX_CHANNELS || tab == pfx_tab_strips[c].head.selected)
        return;
    win_pfx_tab_pick(c, tab);
}
