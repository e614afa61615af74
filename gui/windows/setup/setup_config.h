// The configuration file as the setup editor writes it: the four pages in
// table order, a comment header before each group, ";" before inactive keys,
// CR LF line ends.
#pragma once
#include <cstdint>

#include "gui/windows/setup/setup_rows.h"

struct file_save;

// One page, up to its first row without a key, into an open save.
void setup_config_write_page(file_save* out, const setup_row* page);
// Saves the configuration under the configuration store's file name
// ("zelvane.ini" when none is set): the new file is written beside it and
// takes its name only once complete, the earlier file kept as name + ".bak".
// 0, or -1 after "error saving %s" (file and backup as they were).
int32_t setup_config_save();
