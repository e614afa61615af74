// Mixer presets: eight banks of saved states.
#pragma once
#include <cstdint>

#define PRESET_BANKS 8
#define PRESET_ENTRIES 64

// A file dropped on a show window.
int32_t preset_drop_file(const char* path);
// Clears the eight preset banks.
void preset_clear_all();
// Entries that are used and marked.
int32_t preset_count_marked();
// The n-th (from 0) used and marked entry, bank by bank: 0 found, 1 not.
int32_t preset_find_marked(int32_t n, int32_t* bank, int32_t* entry);
void preset_mark_set(int32_t bank, int32_t entry, uint8_t value);
