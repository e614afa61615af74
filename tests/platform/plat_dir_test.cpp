// The folder reader against the directory stream: the same entries with the
// same types, folders bigger than one read of the kernel's records, and a
// folder that is not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/plat_dir.h"
#include "tests/temp_dir.h"

namespace {

struct PlatDir : TempDirTest {};

using entries = std::vector<std::pair<std::string, int>>;

entries read_with_reader(const char* folder, int32_t* result)
{
    entries out;
    *result = plat_dir_each(folder, &out, [](void* context, const char* name, uint8_t type) {
        ((entries*)context)->push_back({name, type});
    });
    std::sort(out.begin(), out.end());
    return out;
}

entries read_with_stream(const char* folder)
{
    entries out;
    DIR* d = opendir(folder);
    if (!d)
        return out;
    while (const dirent* e = readdir(d))
        out.push_back({e->d_name, e->d_type});
    closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(PlatDir, EntriesAndTypesEqualTheDirectoryStream)
{
    ASSERT_EQ(mkdir("small", 0700), 0);
    put_text("small/a.txt", "a");
    ASSERT_EQ(mkdir("small/sub", 0700), 0);
    ASSERT_EQ(symlink("a.txt", "small/link"), 0);
    ASSERT_EQ(mkdir("empty", 0700), 0);
    // Long names: far more records than one read takes.
    ASSERT_EQ(mkdir("big", 0700), 0);
    for (int i = 0; i < 300; i++)
        put_text("big/" + std::string(200, 'n') + std::to_string(i), "");
    const struct {
        const char* folder;
        size_t count;
    } cases[] = {{"small", 5}, {"empty", 2}, {"big", 302}, {".", 5}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.folder);
        int32_t r = -2;
        const entries got = read_with_reader(k.folder, &r);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(got.size(), k.count);
        EXPECT_EQ(got, read_with_stream(k.folder));
    }
    // The types themselves, where the file system keeps them in its records.
    int32_t r = 0;
    const entries small = read_with_reader("small", &r);
    if (small.size() == 5 && small[2].second == DT_UNKNOWN)
        GTEST_SKIP() << "the file system gives no entry types";
    const entries want = {{".", DT_DIR}, {"..", DT_DIR}, {"a.txt", DT_REG}, {"link", DT_LNK}, {"sub", DT_DIR}};
    EXPECT_EQ(small, want);
}

TEST_F(PlatDir, WhatIsNoFolderIsNotRead)
{
    put_text("file", "x");
    for (const char* folder : {"missing", "file", "", "missing/deeper"}) {
        SCOPED_TRACE(folder);
        int32_t r = 0;
        EXPECT_TRUE(read_with_reader(folder, &r).empty());
        EXPECT_EQ(r, -1);
    }
}

}  // namespace
