// The source selection windows: per source area five slot windows ("SOURCE
// 1" to "SOURCE M" and "TOOL") of which only the selected slot's is shown,
// two placeholder panels ("NONE", "EFFECT NO GUI") and a tab bar window.
// A slot window lists the loaded sources (or tools), names the slot and its
// module, edits the slot's speed and direct-render flag, empties or restarts
// it, queues copy, swap and roll for the engine tick, and embeds the panel
// of the module in the slot. Every callback of an area's items works on that
// area's selected slot.
#pragma once
#include <cstdint>

#include "gui/kit/core/gui_window.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/kit/elements/gui_number.h"
#include "gui/kit/elements/gui_option.h"

#define SRC_AREAS 2
#define SRC_AREA_WINDOWS 5    // "SOURCE 1", "SOURCE 2", "SOURCE 3", "SOURCE M", "TOOL"
#define SRC_WINDOW_TOOL 4
#define SRC_LIST_MAX 20
#define SRC_WINDOW_COL 81     // plus 48 x area and 20 x gui_x_shift
#define SRC_WINDOW_AREA_STEP 48
#define SRC_WINDOW_ROW 62
#define SRC_WINDOW_W 47
#define SRC_WINDOW_H 33
#define SRC_TABS_ROW 61       // the tab bar window's row, just above
#define SRC_TABS 5
#define SRC_MODULE_TEXT 32

// The lists both areas show and the last module-name texts.
struct win_sources_state_rec {
    char module_text[SRC_AREAS][SRC_MODULE_TEXT];
    int32_t source_modules[SRC_LIST_MAX + 1];   // module index per entry, -1 after the last
    int32_t tool_modules[SRC_LIST_MAX + 1];
};
extern win_sources_state_rec win_sources_state;

// One area's windows and item records (the four source windows share the
// records; "TOOL" shares all but the list).
struct win_sources_area {
    gui_window windows[SRC_AREA_WINDOWS];
    gui_window none_window;
    gui_window nogui_window;
    gui_window tabs_window;
    gui_custom back;
    gui_radio_of<SRC_LIST_MAX> sources;
    gui_radio_of<SRC_LIST_MAX> tools;
    gui_text_fn slot_title;
    gui_text_fn module_name;
    gui_links_rows<2> none_init;
    gui_number_fn speed;
    gui_choice_of<2> drs;
    gui_links_rows<3> slot_ops;
    gui_cycle_of<4> from;
    gui_cycle_of<4> to;
    gui_toggle with_master;
    gui_toggle with_fx;
    gui_window_item panel;     // its window is the panel embedded
    gui_custom frame;
    gui_custom none_box;
    gui_custom nogui_box;
    gui_tabs_of<SRC_TABS> tabs;
    uint8_t built;
};
extern win_sources_area win_sources_areas[SRC_AREAS];

// The "lock" switch and the keys, in area 0's tab bar window.
extern gui_toggle win_sources_lock_switch;
extern gui_keys win_sources_keys_item;

// The tab bars' picture: five tabs, the selected look in rows 0-7 and the
// other look in rows 8-15.
extern picture win_sources_tab_sheet;

// Shows the window of the selected slot of gui_area_state.current_area
// (hiding the area's others) and paints background colour 7 in the slot's
// colour.
void win_sources_apply();

// Fills area a's item records with their texts and the area's callbacks.
void win_sources_items_init(int32_t area);

// The callbacks, by area.
void win_sources_list_pick(int32_t area, int32_t k);
void win_tools_list_pick(int32_t area, int32_t k);
int32_t win_sources_list_get(int32_t area);
int32_t win_tools_list_get(int32_t area);
const char* win_sources_slot_text(int32_t area);
const char* win_sources_module_text(int32_t area);
void win_sources_none_init(int32_t area, int32_t k);
void win_sources_slot_op(int32_t area, int32_t k);
void win_sources_state_in(int32_t area);
void win_sources_state_out(int32_t area);
