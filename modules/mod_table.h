// The module table: every visual source and tool, in a fixed order. A row's
// position is its module index; a slot holding -1 is empty.
#pragma once
#include <cstdint>

#include "modules/module.h"

#define MOD_TABLE_ROWS 55
#define MOD_NONE -1

// The static rows followed by one all-zero row.
extern module_desc mod_table_rows[MOD_TABLE_ROWS + 1];
// The table the host works on: mod_table_rows, unless a test puts its own.
extern module_desc* mod_table;

// The row of a module index, or null when the index names no row of the table.
module_desc* mod_row(int32_t index);
