// One running copy of the program, and starting it anew.
//
// The single-instance mark is an exclusive lock (flock) on a lock file named
// after the given name, in $XDG_RUNTIME_DIR (else a per-user name in /tmp).
// The lock ends with the process, however it ends.
#pragma once
#include <cstddef>

// 1 when this process now holds the mark, 0 when another process holds it.
// A lock file that cannot be opened leaves the program running (1).
int plat_instance_lock(const char* name);
void plat_instance_unlock();
int plat_instance_locked();
// The lock file's path for a name (for tests and messages).
void plat_instance_path(const char* name, char* out, size_t out_size);

// The running program's full path; 0 on success.
int plat_program_path(char* out, size_t out_size);

// Starts the program file at path with the words as its arguments (argv[0]
// is the path), in the current working directory, without a shell. The words
// end at a null pointer. 0 when the new process started.
int plat_spawn(const char* path, const char* const* words);

// The relaunch: gives up the single-instance mark, then starts this program
// again with the words: its own file, argv[0] its file name, so the new
// process is listed under the program's name. 0 when the new process
// started.
int plat_relaunch(const char* const* words);
