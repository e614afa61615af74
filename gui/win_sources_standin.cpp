// Stand-in for the source selection windows until they are built: both
// areas show slot 0 and no module panel until area 0's tab bar is called,
// and nothing is locked.
#include "gui/win_sources.h"

gui_area_state_rec gui_area_state = {{0, 0}, 0, {-1, -1}};
uint8_t win_sources_lock;

// Area 0 shows the slot picked; the posteffects channel selector's linked
// form (slot + 5) the same.
void win_sources_tab(int32_t tab)
{
    if (tab >= 5)
        tab -= 5;
    if (tab >= 0 && tab <= 4)
        gui_area_state.selected_slot[0] = tab;
}
