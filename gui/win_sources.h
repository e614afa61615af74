// What the source selection windows share with the module panels: the slot
// each of the two source areas shows, and the area being drawn or handled.
#pragma once
#include <cstdint>

struct gui_area_state_rec {
    int32_t selected_slot[2];   // per area: the slot whose window is shown
    int32_t current_area;       // the area whose window or panel is being run
    int32_t shown_module[2];    // per area: the module whose panel is embedded, -1 none
};

extern gui_area_state_rec gui_area_state;

// The layer slot whose panel the GUI is running now.
inline int32_t gui_panel_slot()
{
    const int32_t a = gui_area_state.current_area == 1 ? 1 : 0;
    return gui_area_state.selected_slot[a];
}

// "lock": area 0's slot and the posteffects channel shown follow each other.
extern uint8_t win_sources_lock;

// Builds area a's (0 or 1) five slot windows ("SOURCE 1", "SOURCE 2",
// "SOURCE 3", "SOURCE M", "TOOL", registered in this order), its two
// placeholders and its tab bar window ("SOURCE TABS", registered after them;
// area 0's holds the slot keys and the lock switch), over the loaded modules
// of the module table; then shows the selected slot's window and the tab
// bar. Once per area, after the modules are initialised.
void win_sources_build(int32_t area);
// Asks every loaded module for its two panels (command 11), hooks them to
// the area they are shown in and stores them in the module's table row.
// Before the first refresh of a source window.
void win_module_panels_build();

// Slot tabs: area 0's (the posteffects channel selector calls it with the
// channel + 5, the linked form, which does not call back) and area 1's,
// whose fifth tab is the second tool slot.
void win_sources_tab(int32_t tab);
void win_sources_tab2(int32_t tab);
// Alt+F1 to alt+F4: slots 0 to 3 in area 0 (with ctrl, while the presets
// window is on, in area 1). Reads the GUI input state.
void win_sources_keys();
