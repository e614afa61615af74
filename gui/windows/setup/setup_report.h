// The configuration error report of the editor's page 4: whether the
// configured output folders and the replay, shader and wallpaper files exist,
// written into the setup console for its painter to unroll.
#pragma once
#include <cstdint>

// Builds the report anew into the console text (console rows back to 1,
// start time now). Only the setup state's console changes.
void setup_config_report();
// One check each: the row of the key (skipped when missing or inactive), its
// current text tested as a path on disk (below "dat/" with under_dat; case
// kept, no wildcards) or as a file the data pack finds. A failure appends
// "* " and the message (format with the text, cut at 109 characters) as a
// line and counts an error. 1 when an error was added.
int32_t setup_report_check_dir(const char* key, const char* format, uint8_t under_dat);
int32_t setup_report_check_file(const char* key, const char* format);
