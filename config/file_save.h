// Saving a file safely: the content goes to a temporary beside the target and
// replaces the target by a rename only once every byte was written, so a
// failed save leaves the earlier file exactly as it was.
//
// file_save_begin, any number of file_save_write (or writes to the stream of
// file_save_stream), then file_save_end (which also cleans up after a
// failure). Names follow the rules of file_ops.h:
// with under_dat they are taken below "dat/" and confined there, and the
// missing folders on the way ("dat/" itself included) are made.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/plat_path.h"

struct file_save {
    int fd = -1;                 // the temporary; -1 when none
    uint8_t failed = 0;          // a write failed: the target is left alone
    uint8_t sync = 0;            // sync the temporary to disk before the rename
    FILE* stream = nullptr;      // the stdio stream over the save, once asked for
    std::string pending;         // bytes not yet written
    char path[PLAT_PATH_MAX];    // the target
    char temp[PLAT_PATH_MAX];    // the temporary beside it
    char backup[PLAT_PATH_MAX];  // where the earlier file goes; empty: nowhere
};

// Starts saving name; the file gets the permission bits mode (less the
// umask, as open() gives them). 0, or -1 when the name is refused or the
// temporary cannot be made (nothing was changed on disk).
int32_t file_save_begin(file_save* s, const char* name, uint8_t under_dat, uint32_t mode);
// Adds bytes to the file. A failure is remembered and ends the save at
// file_save_end; later writes are dropped.
void file_save_write(file_save* s, const void* data, size_t size);
void file_save_text(file_save* s, const std::string& text);
// A stdio stream whose writes go to file_save_write, for writers built on
// streams; null when the save did not begin or the stream cannot be made
// (the save is then failed). file_save_end closes it: never fclose it.
FILE* file_save_stream(file_save* s);
// Marks the save failed (the content came out wrong): file_save_end then
// removes the temporary and keeps the earlier file.
void file_save_fail(file_save* s);
// Has file_save_end sync the temporary to disk (fsync) before the rename; a
// failed sync fails the save.
void file_save_set_sync(file_save* s);
// Has file_save_end keep the earlier file as the target's name followed by
// the suffix (an earlier backup is replaced) just before the new file takes
// its place. -1 when the name does not fit (the save is then failed).
int32_t file_save_keep_backup(file_save* s, const char* suffix);
// Ends the save: when every write went out (the stream flushed, the file
// synced when asked and closed) the temporary takes the target's name (0),
// else it is removed and the target keeps its earlier content (-1).
int32_t file_save_end(file_save* s);

// Ends the save without replacing anything: the temporary takes the first
// of name, then the numbered names of file_open_write ("izosave.dat",
// "izosave001.dat", ...) that no file holds (with under_dat, none of the
// data pack's entries either). The name taken goes to claimed (when given).
// 0, or -1 when a write failed or no name could be taken (the temporary is
// removed and nothing else changed).
int32_t file_save_end_new(file_save* s, const char* name, uint8_t under_dat, char* claimed, size_t claimed_size);

// Test seam: when set to n > 0, the n-th following write to disk fails.
extern int file_save_fail_countdown;
