// What the posteffects windows share with the GUI kit.
#pragma once
#include <cstdint>

// The posteffects channel (0-3) the GUI shows; the kit loads its record into
// the working record around every input pass and stores it back.
extern int32_t pfx_gui_channel;
