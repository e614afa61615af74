// The timeline's rows as the presets reach them.
#pragma once
#include <cstdint>

// While timeline mode is on, appends a row at the timeline cursor for the
// preset whose path this is; nothing when no preset has it.
void win_timeline_add_row(const char* path);
// Appends a row for preset (bank, entry) at the timeline cursor: active, no
// fade, the preset's thumbnail and path. Nothing once the table is full.
void timeline_row_add(int32_t bank, int32_t entry);
// timeline_row_add for the first preset of that path; nothing when the table
// is full or no preset has it.
void timeline_row_add_named(const char* path);
// The selected row takes preset (bank, entry): its bank, entry, thumbnail and
// path; its time and flags stay. Nothing while no row is selected.
void timeline_row_set_preset(int32_t bank, int32_t entry);
