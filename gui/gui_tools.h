// What the GUI's windows and tools leave for the engine tick.
#pragma once
#include <cstdint>

// The arguments of the two queued slot actions.
struct slot_action_arg {
    uint8_t option;
    uint8_t roll;
    uint8_t source;
    uint8_t target;
};

extern slot_action_arg slot_action_args[2];
// Set to 1 after a screen snapshot (0) or state snapshot (1) request.
extern int32_t gui_snap_notice[2];

void tool_clipboard_paste();
