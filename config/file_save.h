// Saving a file safely: the content goes to a temporary beside the target and
// replaces the target by a rename only once every byte was written, so a
// failed save leaves the earlier file exactly as it was.
//
// file_save_begin, any number of file_save_write, then file_save_end (which
// also cleans up after a failure). Names follow the rules of file_ops.h:
// with under_dat they are taken below "dat/" and confined there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/plat_path.h"

struct file_save {
    int fd = -1;                 // the temporary; -1 when none
    uint8_t failed = 0;          // a write failed: the target is left alone
    std::string pending;         // bytes not yet written
    char path[PLAT_PATH_MAX];    // the target
    char temp[PLAT_PATH_MAX];    // the temporary beside it
};

// Starts saving name; the file gets the permission bits mode (less the
// umask, as open() gives them). 0, or -1 when the name is refused or the
// temporary cannot be made (nothing was changed on disk).
int32_t file_save_begin(file_save* s, const char* name, uint8_t under_dat, uint32_t mode);
// Adds bytes to the file. A failure is remembered and ends the save at
// file_save_end; later writes are dropped.
void file_save_write(file_save* s, const void* data, size_t size);
void file_save_text(file_save* s, const std::string& text);
// Ends the save: when every write went out the temporary takes the target's
// name (0), else it is removed and the target keeps its earlier content (-1).
int32_t file_save_end(file_save* s);

// Test seam: when set to n > 0, the n-th following write to disk fails.
extern int file_save_fail_countdown;
