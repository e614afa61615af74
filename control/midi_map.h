// The MIDI map: a fixed table of named keys, each bound at start-up to a
// controller number from the configuration, and the lookups by key name that
// the mixer, the posteffects and the sources use. A key is live only while a
// message of its controller is being applied (its `cc_changed` flag in
// `mod_input` is up); outside that every key answers "unchanged".
#pragma once
#include <cstdint>

// A row of the MIDI map; a row with a null name ends the table.
struct midi_map_entry {
    const char* name;   // begins with "midi_"
    uint8_t controller;
    uint8_t enabled;    // the key is configured
};

#define MIDI_MAP_ROWS 107

// The program's table, rows in a fixed order, then the null row. Start-up
// writes only `controller` and `enabled`.
extern midi_map_entry midi_map_table[MIDI_MAP_ROWS + 1];
// The table the lookups scan: midi_map_table (tests may put their own).
extern const midi_map_entry* midi_map;

// The controller bound to the key, enabled or not; -1 when no row has the name.
int32_t midi_map_controller(const char* key);
// 1 when the key's row is enabled and its controller is being applied, else 0.
int32_t midi_map_changed(const char* key);
// That controller's value (0..255) when the key is live, else -1.
int32_t midi_map_value(const char* key);
// The key (after "midi_") of the first enabled row bound to the controller, or null.
const char* midi_map_name_for_controller(int controller);
// The key (after "midi_") of the first row bound to the controller, enabled
// or not, or null: the name controller changes are recorded under.
const char* midi_map_event_name(int controller);

// When the key is live: *out = the value.
void midi_map_read(const char* key, int32_t* out);
// When the key is live: *out = value x 2, 255 for 127.
void midi_map_read_byte(const char* key, int32_t* out);
// When the key is live: *out = min + (max - min) x value / 127.
void midi_map_read_range(const char* key, int32_t* out, int32_t min, int32_t max);
// When the key is live: the flag's bit 0 flips.
void midi_map_toggle(const char* key, int32_t* flag);
void midi_map_toggle_byte(const char* key, uint8_t* flag);
