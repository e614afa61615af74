// Low-level files: descriptors opened without text translation, read and
// written whole. Paths here are already resolved (see plat_path.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Why a file given to a reader was not taken (plat_file_check,
// plat_file_open_limited).
#define PLAT_FILE_TAKEN 0
#define PLAT_FILE_MISSING 1      // it does not open (missing, unreadable)
#define PLAT_FILE_NOT_REGULAR 2  // a folder, a FIFO, a device
#define PLAT_FILE_TOO_LARGE 3    // longer than the reader takes
// The words of a reason for a refusal line: "taken", "cannot be opened",
// "is not a regular file", "is too large".
const char* plat_file_reason_text(int32_t reason);
// Whether an open descriptor is a regular file of at most max_bytes bytes:
// PLAT_FILE_TAKEN (its length in *length when given) or the reason it is not.
int32_t plat_file_check(int fd, int64_t max_bytes, int64_t* length);
// Test seam: when set, called with the descriptor each time plat_file_check
// takes a file, after it measured it (a test grows the file there).
extern void (*plat_file_taken_hook)(int fd);
// Every reader of outside files opens through this rather than sizing a
// stream by seeking to its end (which for a folder gives a nonsense length
// and for a FIFO blocks): an existing regular file of at most max_bytes,
// opened for reading without ever blocking, its length in *length. -1 when
// refused, with the reason in *reason (when given).
int plat_file_open_limited(const char* path, int64_t max_bytes, int64_t* length, int32_t* reason);
// The same as a stdio stream for text or word readers (mode "r" or "rb").
FILE* plat_file_open_stream(const char* path, const char* mode, int64_t max_bytes, int32_t* reason);

// Opens an existing regular file for reading; -1 when missing, unreadable or
// anything else (a folder, a FIFO, a device), without ever blocking.
int plat_file_open_read(const char* path);
// plat_file_open_read that also gives the file's length in bytes, as the
// open saw it (what plat_file_length would say next).
int plat_file_open_read_length(const char* path, int64_t* length);
// Creates or truncates a file for reading and writing (permission bits read
// + write); -1 on failure.
int plat_file_create(const char* path);
// Creates a file that must not exist yet, for reading and writing; -1 on
// failure (errno EEXIST when the name was taken).
int plat_file_create_new(const char* path);
// Length of an open file in bytes, or -1.
int64_t plat_file_length(int fd);
// Reads an open file from its start into buf up to its end, never more than
// cap bytes however the file grows or shrinks meanwhile: the count read, or
// -1 on a failed read. A whole-file reader sizes buf by the length
// plat_file_check gave and reads no further than that.
int64_t plat_file_read_upto(int fd, void* buf, size_t cap);
// Reads exactly len bytes at the file position pos. 0 when all were read,
// -1 on a failed or short read.
int plat_file_read_at(int fd, int64_t pos, void* buf, size_t len);
// Writes all len bytes at the current position; 0, or -1 when not all went out.
int plat_file_write_all(int fd, const void* buf, size_t len);
// A read-only handle on a copy of the bytes, positioned at their start, read
// with the same calls as a file; -1 on failure.
int plat_file_from_memory(const void* data, size_t len);
void plat_file_close(int fd);
