// Stand-in until the timeline window is built: no timeline mode, no rows.
#include "gui/win_timeline.h"

void win_timeline_add_row(const char*)
{
}
