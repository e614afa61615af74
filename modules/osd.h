// The on-screen status text and its switches.
#pragma once
#include <cstdint>

// The info display (and the mixer's typing mode): the status text is drawn
// over the output.
extern uint8_t osd_info_on;
// A mark at the mouse position on the output.
extern uint8_t osd_pointer_on;

// Empties the on-screen message list.
void osd_lines_clear();
