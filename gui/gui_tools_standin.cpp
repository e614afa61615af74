// Stand-in for the source windows until they are built: the queued slot
// actions' arguments.
#include "gui/gui_tools.h"

slot_action_arg slot_action_args[2];
