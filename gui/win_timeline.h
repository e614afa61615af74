// The timeline window as other parts reach it.
#pragma once

// While timeline mode is on, appends a row at the timeline cursor for the
// preset whose path this is; nothing when no preset has it.
void win_timeline_add_row(const char* path);
