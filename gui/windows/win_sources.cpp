// The source selection windows: building both areas over the module table,
// showing the selected slot's window, the slot tabs and keys with the lock
// to the posteffects channel, and the module panels collected from every
// loaded module.
#include <cstring>

#include "app/log.h"
#include "gui/gui_kit.h"
#include "gui/gui_tools.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"
#include "gui/win_main.h"
#include "gui/win_pfx.h"
#include "gui/win_sources.h"
#include "gui/windows/win_sources_windows.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"

// Each of the two areas keeps its selected slot in gui_area_state; a tab pick or a key changes
// that slot, and win_sources_apply then shows the matching window and hides the area's others.
// win_sources_build resets an area's records, creates its windows, fills them from the module
// table and raises the built flag shortly before the first win_sources_apply, which leaves the
// windows alone until then. win_module_panels_build asks the loaded modules for their own panels
// and attaches the area's state hooks to them. With the lock on, picking a source in area 0 also
// selects a posteffects channel.
gui_area_state_rec gui_area_state = {{0, 0}, 0, {-1, -1}};
uint8_t win_sources_lock;
slot_action_arg slot_action_args[2];
win_sources_state_rec win_sources_state;
win_sources_area win_sources_areas[SRC_AREAS];
picture win_sources_tab_sheet;

gui_toggle win_sources_lock_switch = {&win_sources_lock, -1, {"lock~166~#05#~160~~161~", "^HELP^"},
                                      {"lock~166~#01#~162~~163~", "^HELP^"}};
gui_keys win_sources_keys_item = {win_sources_keys, 0};

static const char* const window_titles[SRC_AREA_WINDOWS] = {"SOURCE 1", "SOURCE 2", "SOURCE 3", "SOURCE M", "TOOL"};

// Background colour 7 of each selected slot.
static const uint32_t slot_colours[MOD_SLOTS] = {0xC00000, 0x008000, 0x0000C0, 0x808080, 0xFFA800, 0xFFA800};

// Corners are inclusive, so 0 to 7 covers the eight pixel rows of one look in the tab sheet. Both
// areas copy this table.
static const gui_tab tab_rows[SRC_TABS] = {
    {0, 0, 60, 7, "source 1"}, {65, 0, 125, 7, "source 2"}, {130, 0, 190, 7, "source 3"},
    {195, 0, 244, 7, "master"}, {255, 0, 283, 7, "tool"},
};

// ---- showing ----

void win_sources_apply()
{
    const int32_t area = gui_area_state.current_area & 1;
    const int32_t slot = gui_area_state.selected_slot[area];
    // The colour is set before the built check, so it follows the slot even while the area has no
    // windows to show.
    if (slot >= 0 && slot < MOD_SLOTS)
        gui_set_bg_colour(7, slot_colours[slot]);
    win_sources_area& a = win_sources_areas[area];
    if (!a.built)
        return;
    for (int32_t i = 0; i < SRC_AREA_WINDOWS; i++) {
        // Window and slot numbers agree except for the tool of area 1, which lives in slot 5 but
        // uses window 4. In area 1 slot 5 therefore shows "TOOL", while in area 0 slot 4 does.
        const bool shown = area == 1 && i == SRC_WINDOW_TOOL ? slot == 5 : i == slot;
        if (shown)
            gui_window_show(&a.windows[i]);
        else
            gui_window_hide(&a.windows[i]);
    }
}

// The area's tab bar shows tab t, painted on the next refreshes.
static void tab_bar_set(int32_t area, int32_t t)
{
    gui_tabs& bar = win_sources_areas[area & 1].tabs.head;
    bar.selected = t;
    bar.stamp = gui_repaint_count;
}

// Steps 1-3 of both tab bars: the linked form (5 and up) logged and reduced;
// the area's selected slot; the area's window. True when the call was linked.
static bool tab_select(int32_t area, int32_t* t)
{
    bool linked = false;
    // A linked call carries the tab number plus 5: 7 means tab 2. The bar is moved here because
    // such a call did not come from a click on it.
    if (*t >= 5) {
        log_msg("dont get it");
        *t -= 5;
        tab_bar_set(area, *t);
        linked = true;
    }
    gui_area_state.current_area = area;
    // Tab 4 is the tool tab: it selects slot 4 in area 0 and slot 5 in area 1. A negative tab
    // keeps the old slot, but the area still becomes current and its windows are applied again.
    if (*t >= 0 && *t <= 5)
        gui_area_state.selected_slot[area] = area == 1 && *t == 4 ? 5 : *t;
    win_sources_apply();
    return linked;
}

// Sources 1 to 3 and the master lead to channels 4 to 7, so tab 2 selects channel 6; the tool tab
// has no channel. A linked call leaves the channel as it is, which keeps the two selections from
// driving each other in turn.
void win_sources_tab(int32_t tab)
{
    const bool linked = tab_select(0, &tab);
    if (win_sources_lock && !linked && tab >= 0 && tab <= 3)
        win_pfx_select_channel(tab + 4);
}

// Area 1 ignores the lock, so the linked result is dropped.
void win_sources_tab2(int32_t tab)
{
    tab_select(1, &tab);
}

// Handles the keys of both areas, although the item sits only in area 0's tab window. Alt picks a
// slot in area 0; Ctrl with Alt picks one in area 1, but only while win_main_presets_on is set,
// otherwise it acts on area 0 too.
void win_sources_keys()
{
    if (gui_input_state.kind != GUI_EVENT_KEY || !gui_input_state.alt)
        return;
    // Scan codes 0x3B to 0x3E are F1 to F4, giving slots 0 to 3. The tool tab has no key.
    const uint8_t scan = gui_input_state.scan;
    if (scan < 0x3B || scan > 0x3E)
        return;
    const int32_t slot = scan - 0x3B;
    const int32_t area = gui_input_state.ctrl && win_main_presets_on ? 1 : 0;
    // Pressing the key of the tab already selected changes nothing, not even the current area.
    if (slot == win_sources_areas[area].tabs.head.selected)
        return;
    gui_area_state.current_area = area;
    // Slots 0 to 3 have the same numbers as their tabs in both areas, so no mapping as in
    // tab_select is needed.
    gui_area_state.selected_slot[area] = slot;
    win_sources_apply();
    if (area == 0 && win_sources_lock)
        win_pfx_select_channel(slot + 4);
    tab_bar_set(area, slot);
}

// ---- building ----

template <int32_t A>
static void hook_in()
{
    // A hook is called without an area, so each area gets its own instance with the number
    // compiled in.
    win_sources_state_in(A);
}

template <int32_t A>
static void hook_out()
{
    win_sources_state_out(A);
}

static const gui_hook_fn hooks_in[SRC_AREAS] = {hook_in<0>, hook_in<1>};
static const gui_hook_fn hooks_out[SRC_AREAS] = {hook_out<0>, hook_out<1>};

// Lists the loaded sources and tools in module-table order, 20 of each.
static void lists_build(win_sources_area& a)
{
    int32_t ns = 0, nt = 0;
    // The table ends at the first row without a proc. Rows not loaded are skipped, so an entry's
    // number differs from its module index, and the modules arrays keep the way back.
    for (int32_t i = 0; mod_table && mod_table[i].proc; i++) {
        const module_desc& row = mod_table[i];
        if (row.load_state == MOD_NOT_LOADED)
            continue;
        gui_radio_of<SRC_LIST_MAX>* list;
        int32_t* modules;
        int32_t* n;
        // The source bit is tested first: a module with both bits is listed as a source only.
        if (row.kind & MOD_KIND_SOURCE) {
            list = &a.sources;
            modules = win_sources_state.source_modules;
            n = &ns;
        } else if (row.kind & MOD_KIND_TOOL) {
            list = &a.tools;
            modules = win_sources_state.tool_modules;
            n = &nt;
        } else {
            continue;
        }
        // Further modules of a full list are passed over, but the scan goes on, since the other
        // list may still have room.
        if (*n >= SRC_LIST_MAX)
            continue;
        modules[*n] = i;
        // Five entries to a row, nine cells apart: entry 7 lands at column 18, row 1, and twenty
        // entries fill four rows.
        list->options[*n] = {9 * (*n % 5), *n / 5, row.short_name, ""};
        (*n)++;
    }
    a.sources.head.count = ns;
    a.tools.head.count = nt;
    // The arrays have one element more than SRC_LIST_MAX, so the end mark fits even after twenty
    // entries.
    win_sources_state.source_modules[ns] = -1;
    win_sources_state.tool_modules[nt] = -1;
}

// Rows 0 to 16 of a source window; "TOOL" takes rows 0 to 5 (its own list)
// and 15, 16.
static void window_fill(win_sources_area& a, gui_window* w, bool tool)
{
    // These labels are static because the windows keep using them after the call, and they hold
    // nothing that depends on the area or slot.
    static gui_label row3 = {"~155~"};
    static gui_label row8 = {"      ~148~      ~148~"};
    static gui_label row9 = {"~129~    ~26~ ~29~    ~130~"};
    gui_window_add(w, 0, 0, &a.back, GUI_KIND_CUSTOM);
    gui_window_add(w, 2, 1, tool ? &a.tools : &a.sources, GUI_KIND_RADIO);
    gui_window_add(w, 1, 6, &a.slot_title, GUI_KIND_TEXT_FN);
    gui_window_add(w, 1, 7, &row3, GUI_KIND_LABEL);
    gui_window_add(w, 1, 8, &a.module_name, GUI_KIND_TEXT_FN);
    gui_window_add(w, 12, 6, &a.none_init, GUI_KIND_LINKS);
    if (!tool) {
        gui_window_add(w, 19, 6, &a.speed, GUI_KIND_NUMBER_FN);
        gui_window_add(w, 19, 8, &a.drs, GUI_KIND_CHOICE);
        gui_window_add(w, 26, 6, &row8, GUI_KIND_LABEL);
        gui_window_add(w, 26, 7, &row9, GUI_KIND_LABEL);
        gui_window_add(w, 26, 6, &a.slot_ops, GUI_KIND_LINKS);
        gui_window_add(w, 26, 8, &a.from, GUI_KIND_CYCLE);
        gui_window_add(w, 33, 8, &a.to, GUI_KIND_CYCLE);
        gui_window_add(w, 40, 7, &a.with_master, GUI_KIND_TOGGLE);
        gui_window_add(w, 40, 8, &a.with_fx, GUI_KIND_TOGGLE);
    }
    gui_window_add(w, 0, 10, &a.panel, GUI_KIND_WINDOW);
    gui_window_add(w, 0, 0, &a.frame, GUI_KIND_CUSTOM);
}

// The tab bar window over the slot windows; area 0's has the keys and the
// lock switch.
static void tabs_window_build(int32_t area, win_sources_area& a, int32_t col)
{
    // The areas need different handlers because a pick in area 1 must not touch the posteffects
    // channel.
    static void (*const picked[SRC_AREAS])(int32_t) = {win_sources_tab, win_sources_tab2};
    a.tabs.head = {SRC_TABS, 0, 0, &win_sources_tab_sheet, 8, 0, picked[area], 0};
    memcpy(a.tabs.tabs, tab_rows, sizeof tab_rows);
    gui_window* w = &a.tabs_window;
    gui_window_init(w, "SOURCE TABS", col, SRC_TABS_ROW, SRC_WINDOW_W, 1);
    gui_window_register(w);
    if (area == 0)
        gui_window_add(w, 0, 0, &win_sources_keys_item, GUI_KIND_KEYS);
    gui_window_add(w, 0, 0, &a.tabs, GUI_KIND_PICTURE_TABS);
    if (area == 0)
        gui_window_add(w, 38, 0, &win_sources_lock_switch, GUI_KIND_TOGGLE);
    gui_window_layout(w);
}

void win_sources_build(int32_t area)
{
    area &= 1;
    // Made current first, because the win_sources_apply at the end works on the current area.
    gui_area_state.current_area = area;
    win_sources_area& a = win_sources_areas[area];
    a.built = 0;
    // Must come before lists_build: it sets both list counts back to 0 and the list callbacks to
    // this area's.
    win_sources_items_init(area);
    // For area 1 with gui_x_shift at 1 this gives 81 + 48 + 20 = column 149.
    const int32_t col = SRC_WINDOW_COL + SRC_WINDOW_AREA_STEP * area + 20 * gui_x_shift;
    for (int32_t i = 0; i < SRC_AREA_WINDOWS; i++) {
        gui_window_init(&a.windows[i], window_titles[i], col, SRC_WINDOW_ROW, SRC_WINDOW_W, SRC_WINDOW_H);
        gui_window_register(&a.windows[i]);
    }
    gui_window_init(&a.none_window, "NONE", 0, 0, 0, 0);
    gui_window_init(&a.nogui_window, "EFFECT NO GUI", 0, 0, 0, 0);
    a.panel.window = &a.none_window;
    lists_build(a);
    for (int32_t i = 0; i < SRC_AREA_WINDOWS; i++)
        window_fill(a, &a.windows[i], i == SRC_WINDOW_TOOL);
    gui_window_add(&a.none_window, 0, 0, &a.none_box, GUI_KIND_CUSTOM);
    gui_window_add(&a.nogui_window, 0, 0, &a.nogui_box, GUI_KIND_CUSTOM);
    for (gui_window& w : a.windows) {
        gui_window_layout(&w);
        // Slot windows get only the in hook; the module panels get both.
        gui_window_set_hooks(&w, hooks_in[area], nullptr);
    }
    gui_window_layout(&a.none_window);
    gui_window_layout(&a.nogui_window);
    // "none" and "init" make no sense for an empty slot, so they start hidden;
    // win_sources_module_text shows them once a module is in place.
    for (gui_window& w : a.windows)
        gui_element_hide(&w, &a.none_init);
    // Both areas draw from this one sheet, so only the first build loads it.
    if (!win_sources_tab_sheet.pixels)
        gui_pic_load("zelvane\\gui\\wsrc_tabs.tga", &win_sources_tab_sheet);
    tabs_window_build(area, a, col);
    const int32_t slot = gui_area_state.selected_slot[area];
    // The reverse of the mapping in tab_select: slot 5 of area 1 is tab 4.
    a.tabs.head.selected = area == 1 && slot == 5 ? 4 : slot;
    a.built = 1;
    win_sources_apply();
    gui_window_show(&a.tabs_window);
}

// ---- module panels ----

void win_module_panels_build()
{
    for (int32_t i = 0; mod_table && mod_table[i].proc; i++) {
        module_desc& row = mod_table[i];
        if (row.load_state == MOD_NOT_LOADED)
            continue;
        // Zeroed for each module, so a panel that the module does not fill in stays null and no
        // hooks are set on it.
        module_ctx ctx{};
        row.proc(MOD_CMD_BUILD_GUI, &ctx);
        for (int32_t area = 0; area < SRC_AREAS; area++)
            if (gui_window* p = area == 0 ? ctx.panel1 : ctx.panel2)
                gui_window_set_hooks(p, hooks_in[area], hooks_out[area]);
        // Kept in the module's row, where win_sources_module_text finds the panel to embed: panel1
        // for area 0 and panel2 for area 1.
        row.panel1 = ctx.panel1;
        row.panel2 = ctx.panel2;
    }
}
