// Joystick 1: the stick's two axes and its buttons, read on demand.
#pragma once
#include <cstdint>

#define PLAT_JOY_CENTRE 32767

struct plat_joy_state {
    uint32_t x;         // 0 (left) .. 65535 (right)
    uint32_t y;         // 0 (up) .. 65535 (down)
    uint32_t buttons;   // bit j set while button j + 1 is held
};

// Reads the first joystick into *out: 0, or -1 (and *out untouched) when
// there is none. Opens it on the first call that finds one; a joystick
// unplugged is let go and looked for again at the next call.
int32_t plat_joy_read(plat_joy_state* out);
