// MIDI inputs. This build has no MIDI back end, so no input is ever listed
// or opened; the device tables still hold handles of this kind and stop,
// reset and close them.
#pragma once
#include <atomic>
#include <cstdint>

struct plat_midi_in {
    std::atomic<uint8_t> started;   // delivering messages to its callback
    uint8_t open;
};

// Stops delivering messages.
void plat_midi_in_stop(plat_midi_in* in);
// Stops and drops whatever the input still held.
void plat_midi_in_reset(plat_midi_in* in);
void plat_midi_in_close(plat_midi_in* in);
