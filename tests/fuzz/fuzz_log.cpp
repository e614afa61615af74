// Linked into every fuzz target. The log keeps a node for each of its first
// LOG_MAX_ENTRIES messages for the whole run; an input that logs would add
// to the heap, and libFuzzer then looks for leaks after every such run (a
// scan of the whole heap that costs more than most inputs). The list is
// filled once here, before any input, with stderr sent to /dev/null: inputs
// still format and write their log lines, but keep nothing.
#include <fcntl.h>
#include <unistd.h>

#include "app/log.h"

namespace {

struct fuzz_log_fill {
    fuzz_log_fill()
    {
        const int err = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
        for (int32_t i = 0; i < LOG_MAX_ENTRIES; i++)
            log_msg("fuzz");
        if (err >= 0) {
            dup2(err, STDERR_FILENO);
            close(err);
        }
    }
};

const fuzz_log_fill fill;

}   // namespace
