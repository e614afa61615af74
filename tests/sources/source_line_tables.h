// Every source whose parameter lines load through line tables, with its
// tables: the rows name each key's bounds, which the loader applies. The
// keys that take any value on purpose (switch bytes, choices tested for 0)
// are listed here as well, so a row that loses its bounds stands out.
#pragma once
#include <vector>

#include "modules/module.h"
#include "sources/frame/src_lines.h"

struct src_bounded_source {
    const char* name;
    mod_proc proc;
    // Tables whose fields are in the source's instance.
    std::vector<const src_line_table*> tables;
    // Tables loaded into a record of their own (read through the loader).
    std::vector<const src_line_table*> apart;
    // The keys whose range is the whole of their type, space-separated.
    const char* open;
};

const std::vector<src_bounded_source>& src_bounded_sources();

// A numeric row (integer, byte or float) whose range is the whole of its
// type (a float's: to its largest value, or unbounded): no bound.
bool src_line_open(const src_line& row);
