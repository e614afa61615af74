// Linked into every fuzz target. The log keeps a node for each of its first
// LOG_MAX_ENTRIES messages for the whole run; an input that logs would add
// to the heap, and libFuzzer then looks for leaks after every such run (a
// scan of the whole heap that costs more than most inputs). The list is
// filled once here, before any input, in one block: inputs still format and
// write their log lines, but keep nothing.
#include "app/log.h"

namespace {

struct fuzz_log_fill {
    fuzz_log_fill() { log_fill(); }
};

const fuzz_log_fill fill;

}   // namespace
