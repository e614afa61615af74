// Presenting the finished frame: the frame writers of the display devices
// and the per-frame present step.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

// Drawn over the last frames while the program quits (nothing loads them, so
// they are empty unless someone fills them).
extern picture disp_shutdown_pics[3];

// Writers of a display with the output role and with the GUI role: out_frame
// into a locked buffer of width x height pixels, pitch bytes a row. The
// output writer shows the output mode (output_mode_width x
// output_mode_height): a straight copy when it is the frame size and every
// row is shown; else the shown rows (scanline_start .. scanline_end) scaled
// to the display width, centred between bars with output_mode_nostretch;
// else the shown rows, or the frame less keep_aspect_left columns on each
// side with output_mode_keep_aspect, scaled to the whole display.
void disp_output_writer(uint8_t* bits, int32_t pitch, int32_t width, int32_t height);
void disp_gui_writer(uint8_t* bits, int32_t pitch, int32_t width, int32_t height);

// Engine time of the last re-creation of the output displays (-1: none yet).
extern int32_t app_last_recreate_ms;

// Once a frame on the engine thread, after the engine tick: the secondary and
// then the primary display by their roles (output: its device; GUI: the
// windowed GUI when it is up, else its device unless minimised). When an
// output display failed and more than 250 ms have passed since the last
// re-creation, the output displays are re-created (only while the GUI is not
// set up).
void app_present();
