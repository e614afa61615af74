// Reading a folder's entries without a directory stream: the kernel's
// records go through a buffer on the caller's stack, so a folder read
// allocates nothing (a directory stream allocates a 32 KB buffer each time).
#pragma once
#include <cstdint>

// The entry's name and its type as the file system reports it (DT_DIR,
// DT_REG, DT_LNK, ... or DT_UNKNOWN), "." and ".." included.
typedef void (*plat_dir_fn)(void* context, const char* name, uint8_t type);

// Calls fn for every entry of the folder in the order the file system keeps
// them. 0 when the folder was read, -1 when it could not be opened.
int32_t plat_dir_each(const char* folder, void* context, plat_dir_fn fn);
