// Mixer presets.
#pragma once
#include <cstdint>

// A file dropped on a show window.
int32_t preset_drop_file(const char* path);
// Clears the eight preset banks.
void preset_clear_all();
