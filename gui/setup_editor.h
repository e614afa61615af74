// The setup editor's report page and MIDI device labels, as the launcher
// reaches them.
#pragma once
#include <cstdint>

// Builds the configuration error report into the setup console.
void setup_config_report();
// A 25-character label of MIDI input (output) choice index: a device's name,
// then the extra names, padded with blanks; owned by each function.
const char* setup_midi_in_name(int32_t index);
const char* setup_midi_out_name(int32_t index);
