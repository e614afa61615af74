// MIDI inputs and outputs. This build has no MIDI back end, so no device is
// ever listed or opened; the device tables still hold handles of these kinds
// and stop, reset and close them.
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

// An output. Without a back end nothing opens one; a handle made elsewhere
// (tests) may hand its messages to a sink of its own.
struct plat_midi_out {
    uint8_t open;
    void (*sink)(plat_midi_out* out, uint32_t message);
};

// Sends a short message packed as status | data1 << 8 | data2 << 16:
// 0 when it left, -1 when there is no open output to take it.
int plat_midi_out_short(plat_midi_out* out, uint32_t message);
