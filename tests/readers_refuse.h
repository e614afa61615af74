// What no reader of outside files may take: a folder, a FIFO with no writer
// (a plain open of it would wait for ever) and a sparse file one byte past
// the reader's limit (which nothing may allocate). Made in a folder of the
// current directory, as "<folder>/dir<ext>", "<folder>/fifo<ext>" and
// "<folder>/big<ext>".
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "config/dpack.h"
#include "platform/plat_file.h"
#include "tests/temp_dir.h"

struct refused_input {
    const char* stem;  // "dir", "fifo" or "big"
    const char* why;   // the end of the refusal line
};

inline const refused_input refused_inputs[] = {
    {"dir", "is not a regular file"}, {"fifo", "is not a regular file"}, {"big", "is too large"}};

inline void make_refused_inputs(const std::string& folder, const std::string& ext, int64_t big_length)
{
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(std::filesystem::create_directory(folder + "/dir" + ext));
    ASSERT_EQ(mkfifo((folder + "/fifo" + ext).c_str(), 0600), 0);
    int fd = open((folder + "/big" + ext).c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, (off_t)big_length), 0);
    close(fd);
}

// The line a reader logs for a refused input at `path`.
inline std::string refused_line(const std::string& path, const refused_input& c)
{
    return "File \"" + path + "\" refused: it " + c.why + ".";
}

// check(input) for each input, made in a fresh current folder with no data
// pack loaded; without a bound (big_length 0) the sparse file is left out.
template <class F>
void with_refused_inputs(const std::string& folder, const std::string& ext, int64_t big_length, F check)
{
    temp_cwd cwd;
    ASSERT_TRUE(cwd.enter());
    memset(&dpack_directory, 0, sizeof dpack_directory);
    make_refused_inputs(folder, ext, big_length);
    for (const refused_input& c : refused_inputs) {
        if (big_length == 0 && std::string(c.stem) == "big")
            continue;
        SCOPED_TRACE(c.stem);
        check(c);
    }
    cwd.leave();
}

// A file that grows after a reader measured it: made with GROWING_FILE_TEXT
// at `path` (below the current folder), then grown (sparse, nothing written)
// to `to` bytes as the `at`-th measure of a file taken ends (1: the one of
// the reader's open, 2: the next), through plat_file_taken_hook. The hook is
// set for the guard's life.
#define GROWING_FILE_TEXT "sixteen bytes..."

struct growing_file {
    std::string path;
    int64_t to = 0;
    int at = 0;
    int seen = 0;
};

inline growing_file growing_now;

inline void growing_hook(int)
{
    growing_file& g = growing_now;
    if (++g.seen != g.at)
        return;
    int fd = open(g.path.c_str(), O_WRONLY);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(ftruncate(fd, (off_t)g.to), 0);
    close(fd);
}

struct growing_guard {
    growing_guard(const std::string& path, int64_t to, int at)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(write(fd, GROWING_FILE_TEXT, 16), 16);
        close(fd);
        growing_now = growing_file{path, to, at, 0};
        plat_file_taken_hook = growing_hook;
    }
    ~growing_guard() { plat_file_taken_hook = nullptr; }
    growing_guard(const growing_guard&) = delete;
    growing_guard& operator=(const growing_guard&) = delete;
};
