// The MIDI side of the setup editor: the monitor of the last controller
// messages on the MIDI pages, named after the rows that use their
// controllers; the labels of the MIDI device fields with their extra names;
// the reconnect steps started by the key M; and controller learning: a click on a MIDI row's
// indicator arms it, the seventh message of one controller since then gives
// the row that controller. MIDI counts as present while an input device is
// listed.
#pragma once
#include <cstdint>

#include "app/midi_devices.h"
#include "gui/kit/elements/gui_callback.h"

struct setup_row;

#define SETUP_MIDI_LABEL 25
#define SETUP_MIDI_EXTRA_MAX 4

// Names a device field offers after the devices.
struct setup_midi_extra_rec {
    char names[SETUP_MIDI_EXTRA_MAX][MIDI_DEVICE_ENTRY];
    int32_t count;
};
extern setup_midi_extra_rec setup_midi_extra_in;
extern setup_midi_extra_rec setup_midi_extra_out;

// The 25-character label of device field entry index: a device's name below
// the device count, then the extra names, padded with blanks (all blanks
// past the last entry). The buffer belongs to each function.
const char* setup_midi_in_name(int32_t index);
const char* setup_midi_out_name(int32_t index);
// Both extra-name lists emptied; a list whose devices are none becomes the
// single name "midi not found".
void setup_midi_names_reset();

// 1 while an input device is listed.
bool setup_midi_present();

// A left press at pixels x 16..40, y 0..7 of a row's indicator arms the row
// when MIDI is present and nothing is learnt.
void setup_learn_click(setup_row* row);
// The row's indicator now: dim without MIDI, blinking while armed, flashing
// the captured controller, highlighted after its controller arrived; ends a
// learning that ran out (4 s armed, 7 s captured). *repaint is set while it
// changes by itself.
const char* setup_learn_text(setup_row* row, uint8_t* repaint);
// While armed: the entry seventh from the end of the monitor list and six
// newer ones since the arming all of one controller capture it for the row.
void setup_learn_capture();

// The monitor element (its pixel painter draws only at pixel (728, 72)),
// the hook that names new monitor entries (on draw, refresh and input) and
// the reconnect hook (on refresh), ready for a page builder to place.
extern gui_custom setup_monitor;
extern gui_hook setup_monitor_hook;
extern gui_hook setup_reconnect_hook;

void setup_midi_monitor_draw(int32_t x, int32_t y, gui_custom* item);
// Empties the monitor's 20 x 74 cells from (col, row).
void setup_midi_monitor_clear(int32_t col, int32_t row, gui_custom* item);
// While MIDI is present and messages arrived: every entry the setup has not
// named yet gets the name of the last MIDI row (page 3, then page 4) on its
// controller; every such row flashes.
void setup_midi_monitor_refresh();
// Step 5 of the reconnect: the inputs closed (nothing opens them again in
// this build), the extra names rebuilt, the page redrawn, 1 s waited; step
// 15 waits 2 s; step 20 ends the sequence.
void setup_midi_reconnect();
// How the reconnect waits: plat_sleep_ms, or a test's recorder.
extern void (*setup_sleep)(uint32_t ms);
