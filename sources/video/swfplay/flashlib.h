// The Flash movie host. Its player is a control of another platform that has
// no counterpart on Linux, so the host answers as it does where the control
// is missing: nothing is created.
#pragma once
#include <cstdint>

// The player instances the host would keep, one per layer slot.
#define FLASHLIB_INSTANCES 4

// Creates the player instances of width x height pixels when a player of at
// least the required version (major in the high 16 bits, minor in the low
// 16) is installed, storing the installed version through version when it is
// given. Always 0 here: no player is installed, and no prompt, library or
// network is tried for one.
int flashlib_create(int32_t required, int32_t width, int32_t height, int32_t* version);
