#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/plat_file.h"
#include "platform/plat_path.h"
#include "tests/temp_dir.h"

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

// The open that tells the length: the same handle rule as the plain open
// (regular files only, never waiting on a FIFO), the length that an fstat
// of the handle gives, and reads of the whole file.
struct PlatFileOpen : TempDirTest {};

TEST_F(PlatFileOpen, TheLengthComesWithTheHandle)
{
    std::string big(70000, 'x');
    for (size_t i = 0; i < big.size(); i += 7)
        big[i] = (char)('a' + i % 26);
    put_text("empty.bin", "");
    put_text("one.bin", "z");
    put_text("big.bin", big);
    put_text("folder/inside", "y");
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    ASSERT_EQ(symlink("big.bin", "link"), 0);
    ASSERT_EQ(symlink("nowhere", "dangling"), 0);
    const struct {
        const char* path;
        int64_t length;   // -1: refused
    } cases[] = {
        {"empty.bin", 0},  {"one.bin", 1},   {"big.bin", (int64_t)big.size()},
        {"link", (int64_t)big.size()},       {"folder", -1},
        {"pipe", -1},      {"dangling", -1}, {"missing", -1},
        {"/dev/null", -1},
    };
    for (const auto& c : cases) {
        int64_t length = 12345;
        int fd = plat_file_open_read_length(c.path, &length);
        int plain = plat_file_open_read(c.path);
        EXPECT_EQ(plain >= 0, fd >= 0) << c.path;
        plat_file_close(plain);
        if (c.length < 0) {
            EXPECT_EQ(fd, -1) << c.path;
            EXPECT_EQ(length, 12345) << "left alone: " << c.path;
            continue;
        }
        ASSERT_GE(fd, 0) << c.path;
        EXPECT_EQ(length, c.length) << c.path;
        EXPECT_EQ(plat_file_length(fd), c.length) << c.path;
        std::string got((size_t)length, 0);
        EXPECT_EQ(plat_file_read_at(fd, 0, got.data(), got.size()), 0) << c.path;
        EXPECT_EQ(read(fd, got.data(), got.size()), (ssize_t)got.size()) << "plain reads too: " << c.path;
        EXPECT_EQ(got, c.length == 1 ? std::string("z") : c.length ? big : std::string()) << c.path;
        EXPECT_EQ(read(fd, got.data(), 1), 0) << c.path;
        plat_file_close(fd);
        fd = plat_file_open_read_length(c.path, nullptr);
        EXPECT_GE(fd, 0) << "no length asked for: " << c.path;
        plat_file_close(fd);
    }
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

// The look-up says when it saw that nothing is at the resolved path: then no
// open can succeed there. Wildcards and parts that are there say nothing.
struct PlatPathLookup : TempDirTest {
    struct Case {
        const char* name;
        const char* want;
        int missing;
    };
    static void check(const Case& c)
    {
        char out[PLAT_PATH_MAX] = "junk";
        char plain[PLAT_PATH_MAX] = "junk";
        int missing = -1;
        ASSERT_EQ(plat_path_lookup_dat(c.name, out, sizeof out, &missing), 0) << c.name;
        EXPECT_STREQ(out, c.want) << c.name;
        EXPECT_EQ(missing, c.missing) << c.name;
        ASSERT_EQ(plat_path_resolve_dat(c.name, plain, sizeof plain), 0) << c.name;
        EXPECT_STREQ(plain, out) << "the same path as the plain resolver: " << c.name;
        if (missing) {
            EXPECT_EQ(plat_file_open_read(out), -1) << c.name;
        }
    }
};

TEST_F(PlatPathLookup, MissingOnlyWhenALookUpFailed)
{
    put_text("dat/Pics/Sub/Ab.Txt", "s");
    put_text("dat/Pics/A[1].txt", "w");
    put_text("dat/Top.Txt", "t");
    ASSERT_EQ(symlink("Gone", "dat/Pics/Dangling"), 0);
    const Case with_data[] = {
        // One part, or parts found as written before the last: the last is
        // the path first looked up.
        {"TOP.TXT", "dat/Top.Txt", 0},
        {"top.txt", "dat/Top.Txt", 0},
        {"Gone.Txt", "dat/gone.txt", 1},
        {"gone.txt", "dat/gone.txt", 1},
        {"Top.Txt\\X", "dat/Top.Txt/x", 1},
        {"Pics\\Sub\\ab.txt", "dat/Pics/Sub/Ab.Txt", 0},
        {"Pics\\Sub\\gone.txt", "dat/Pics/Sub/gone.txt", 1},
        {"Pics\\Sub\\Ab.Txt", "dat/Pics/Sub/Ab.Txt", 0},
        {"pics\\sub\\AB.TXT", "dat/Pics/Sub/Ab.Txt", 0},
        {"Pics\\Sub", "dat/Pics/Sub", 0},
        {"Pics\\Missing\\Ab.Txt", "dat/Pics/missing/ab.txt", 1},
        {"Pics\\Sub\\Gone.txt", "dat/Pics/Sub/gone.txt", 1},
        {"Pics\\Sub\\Ab.Txt\\More", "dat/Pics/Sub/Ab.Txt/more", 1},  // a file is no folder
        {"Pics\\Dangling", "dat/Pics/Dangling", 0},                      // the link is there
        {"Pics\\Dangling\\X.Txt", "dat/Pics/Dangling/x.txt", 1},
        {"Pics\\A[1].txt", "dat/Pics/a[1].txt", 0},  // a wildcard: not looked up
        {"Missing\\*.TXT", "dat/missing/*.txt", 1},  // the folder is not there
        {"*\\Sub", "dat/*/sub", 0},
    };
    for (const Case& c : with_data)
        check(c);

    // Without the data folder nothing below it is there.
    std::filesystem::remove_all("dat");
    const Case without_data[] = {
        {"Pics\\Sub\\Ab.Txt", "dat/pics/sub/ab.txt", 1},
        {"X", "dat/x", 1},
        {"", "dat/", 1},
        {"*\\Sub", "dat/*/sub", 0},
    };
    for (const Case& c : without_data)
        check(c);
    // A file where the folder should be.
    put_text("dat", "not a folder");
    check({"Pics\\Sub\\Ab.Txt", "dat/pics/sub/ab.txt", 1});
}

}   // namespace
