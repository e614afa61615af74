// A scratch folder for targets that read and write files, made once and
// made the working folder; removed at exit. It lies in /dev/shm where that
// exists: on a disk folder an input's own file writes (truncation, the safe
// writer's fsync) cost more than parsing the input. /tmp otherwise.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

inline void fuzz_folder_enter(const char* name)
{
    static std::string made;
    if (!made.empty())
        return;
    for (const char* base : {"/dev/shm", "/tmp"}) {
        std::string tmpl = std::string(base) + "/zelvane-fuzz-" + name + "-XXXXXX";
        if (mkdtemp(tmpl.data()) && chdir(tmpl.c_str()) == 0) {
            made = tmpl;
            atexit([] {
                std::error_code ec;
                std::filesystem::remove_all(made, ec);
            });
            return;
        }
    }
    abort();
}

// The input as a file of its own, written straight through (no stream buffer
// to allocate and free); a failed write ends the run.
inline void fuzz_file_put(const char* path, const uint8_t* data, size_t size)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    size_t done = 0;
    while (fd >= 0 && done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n <= 0)
            break;
        done += (size_t)n;
    }
    if (fd < 0 || done != size || close(fd) != 0)
        abort();
}
