// Stand-in for the source selection windows until they are built: both
// areas show slot 0 and no module panel.
#include "gui/win_sources.h"

gui_area_state_rec gui_area_state = {{0, 0}, 0, {-1, -1}};
