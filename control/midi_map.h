// The MIDI map's lookups by key name: whether the controller bound to a key
// has a message being applied now, its value, and the apply-when-changed
// helpers the mixer uses. A key is live only while a message of its
// controller is applied; outside that every key answers "unchanged".
#pragma once
#include <cstdint>

// The controller bound to the key, enabled or not; -1 when no key has that name.
int32_t midi_map_controller(const char* key);
// 1 when the key's controller has a message being applied, else 0.
int32_t midi_map_changed(const char* key);
// That message's value, else -1.
int32_t midi_map_value(const char* key);
// When the key is live: *out = the value.
void midi_map_read(const char* key, int32_t* out);
// When the key is live: *out = value x 2, 255 for 127.
void midi_map_read_byte(const char* key, int32_t* out);
// When the key is live: *out = min + (max - min) x value / 127.
void midi_map_read_range(const char* key, int32_t* out, int32_t min, int32_t max);
// When the key is live: the flag's bit 0 flips.
void midi_map_toggle(const char* key, int32_t* flag);
void midi_map_toggle_byte(const char* key, uint8_t* flag);

// Test seam of the stand-in until the MIDI map is built: the value of the
// message being applied for a key, or -1 (the default answers -1 for all).
extern int32_t (*midi_map_live_value)(const char* key);
