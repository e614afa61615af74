#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/plat_file.h"
#include "platform/plat_path.h"

namespace {

TEST(PlatFile, MemoryHandleReadsLikeAFile)
{
    const char text[] = "hello, handle";
    int fd = plat_file_from_memory(text, sizeof text - 1);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(plat_file_length(fd), (int64_t)(sizeof text - 1));
    char buf[32] = {};
    EXPECT_EQ(read(fd, buf, sizeof buf), (ssize_t)(sizeof text - 1));
    EXPECT_STREQ(buf, text);
    EXPECT_EQ(plat_file_read_at(fd, 7, buf, 6), 0);
    EXPECT_EQ(std::string(buf, 6), "handle");
    EXPECT_EQ(plat_file_read_at(fd, 8, buf, 6), -1) << "a read past the end is short";
    EXPECT_EQ(write(fd, "x", 1), -1) << "the handle is read-only";
    plat_file_close(fd);

    fd = plat_file_from_memory("", 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(read(fd, buf, 1), 0);
    plat_file_close(fd);
}

TEST(PlatFile, DatPathsStayBelowTheDataFolder)
{
    char out[64];
    ASSERT_EQ(plat_path_resolve_dat("Zelvane\\Shaders\\List.TXT", out, sizeof out), 0);
    EXPECT_STREQ(out, "dat/zelvane/shaders/list.txt");
    for (const char* bad : {"..\\x", "a/../../x", "/etc/passwd", "c:\\x", "\\x"}) {
        EXPECT_EQ(plat_path_resolve_dat(bad, out, sizeof out), -1) << bad;
        EXPECT_STREQ(out, "") << bad;
    }
    EXPECT_EQ(plat_path_resolve_dat("abc", out, 6), -1) << "does not fit";
    EXPECT_EQ(plat_path_resolve_dat("abc", out, 8), 0);
    EXPECT_EQ(plat_path_resolve_dat("a", out, 4), -1);
}

}   // namespace
