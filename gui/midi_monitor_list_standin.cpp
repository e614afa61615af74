// Stand-in until the GUI windows are built: the list's storage only.
#include "gui/midi_monitor_list.h"

midi_monitor_list_rec midi_monitor_list;
