// What the GUI windows tell the input handling about the preview area.
#pragma once
#include <cstdint>

// Left edge of the 640 x 480 preview area, in steps of 160 pixels.
extern int32_t gui_preview_pos;
// The top bar's two cover views; while either is open the big preview takes
// no mouse input.
extern uint8_t topbar_cover[2];
