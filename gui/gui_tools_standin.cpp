// Stand-in for the GUI's tools until they are built: nothing to paste.
#include "gui/gui_tools.h"

slot_action_arg slot_action_args[2];

void tool_clipboard_paste()
{
}
