// Low-level files: descriptors opened without text translation, read and
// written whole. Paths here are already resolved (see plat_path.h).
#pragma once
#include <cstddef>
#include <cstdint>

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
// Reads exactly len bytes at the file position pos. 0 when all were read,
// -1 on a failed or short read.
int plat_file_read_at(int fd, int64_t pos, void* buf, size_t len);
// Writes all len bytes at the current position; 0, or -1 when not all went out.
int plat_file_write_all(int fd, const void* buf, size_t len);
// A read-only handle on a copy of the bytes, positioned at their start, read
// with the same calls as a file; -1 on failure.
int plat_file_from_memory(const void* data, size_t len);
void plat_file_close(int fd);
