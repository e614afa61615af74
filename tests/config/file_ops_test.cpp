/*
 * Runs the file calls on real files in a temporary folder: creating, deleting, searching and
 * scanning, the name helpers and the line readers. A flag in many of the calls chooses between
 * names below dat/, whose case is fitted to what is on disk, and names taken as they are, and the
 * tests use both. Ways of doing the same thing are held against each other: one search by index
 * and one by callback, and several line readers against file_read_line_mem on the same text. No
 * pack is loaded, so the dpack calls made here work on loose files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "config/dpack.h"
#include "config/file_ops.h"
#include "platform/plat_file.h"
#include "platform/plat_path.h"
#include "tests/temp_dir.h"

namespace {

struct FileOpsTest : TempDirTest {
    void SetUp() override
    {
        TempDirTest::SetUp();
        memset(&dpack_directory, 0, sizeof dpack_directory);
        // file_open_write does not create folders, as the "nofolder" case below shows, so dat/ has
        // to be there first.
        mkdir("dat", 0777);
    }
    static bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
    static void write_and_close(int fd)
    {
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "z", 1), 1);
        close(fd);
    }
};

TEST_F(FileOpsTest, NumberedNames)
{
    // The 0 asks for a free name instead of overwriting, and the 1 puts the file below dat/. The
    // plain name is used first, then 001, 002 and so on.
    write_and_close(file_open_write("izosave.dat", 0, 1));
    EXPECT_TRUE(exists("dat/izosave.dat"));
    write_and_close(file_open_write("izosave.dat", 0, 1));
    EXPECT_TRUE(exists("dat/izosave001.dat"));
    write_and_close(file_open_write("izosave.dat", 0, 1));
    EXPECT_TRUE(exists("dat/izosave002.dat"));
    // Takes up the numbers 003 to 999, so the next free one has four digits: three places are the
    // least a number gets, not the most.
    for (int n = 3; n <= 999; n++) {
        char name[32];
        snprintf(name, sizeof name, "dat/izosave%03d.dat", n);
        put_text(name, "");
    }
    write_and_close(file_open_write("izosave.dat", 0, 1));
    EXPECT_TRUE(exists("dat/izosave1000.dat"));

    // No dot: the whole name is base and extension.
    write_and_close(file_open_write("log", 0, 1));
    write_and_close(file_open_write("log", 0, 1));
    EXPECT_TRUE(exists("dat/log001.log"));

    // Outside "dat/", numbering looks at the folder the file goes to.
    put_text("shot.tga", "old");
    // dat/ holds no shot.tga. Numbering that looked there would find the name free and write over
    // the old file in the working folder.
    write_and_close(file_open_write("shot.tga", 0, 0));
    EXPECT_TRUE(exists("shot001.tga"));
    EXPECT_EQ(get_file("shot.tga"), bytes("old"));

    EXPECT_EQ(file_open_write("nofolder\\x.dat", 0, 1), -1);
}

TEST_F(FileOpsTest, OverwriteReplacesEvenReadOnlyFiles)
{
    put_text("dat/ro.dat", "old content");
    chmod("dat/ro.dat", 0444);
    // An ordinary user cannot open a 0444 file for writing, so the call has to get round the mode.
    // A single "z" afterwards shows that nothing of the 11 old bytes is left behind it.
    int fd = file_open_write("ro.dat", 1, 1);
    write_and_close(fd);
    EXPECT_EQ(get_file("dat/ro.dat"), bytes("z"));
}

TEST_F(FileOpsTest, DeleteChmodAndExistence)
{
    put_text("dat/a.txt", "a");
    chmod("dat/a.txt", 0444);
    EXPECT_EQ(file_exists_on_disk("a.txt", 1), 1);
    EXPECT_EQ(file_exists_on_disk("*.TXT", 1), 1) << "wildcards, any case";
    EXPECT_EQ(file_delete("a.txt", 1), 0);
    EXPECT_FALSE(exists("dat/a.txt"));
    EXPECT_EQ(file_delete("a.txt", 1), -1);
    EXPECT_EQ(file_exists_on_disk("a.txt", 1), 0);

    put_text("dat/b.txt", "b");
    EXPECT_EQ(file_chmod_dat("b.txt", FILE_MODE_READ), 0);
    struct stat st;
    ASSERT_EQ(stat("dat/b.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(file_chmod_dat("missing.txt", FILE_MODE_READ | FILE_MODE_WRITE), -1);
    mkdir("dat/sub", 0777);
    EXPECT_EQ(file_exists_on_disk("sub", 1), 1) << "a folder counts";
}

TEST_F(FileOpsTest, NamesFromDataStayBelowTheDataFolder)
{
    // The file is really there, one level above dat/, so a call that followed such a name would
    // change or remove it. Its content is compared again after the loop.
    put_text("keep.txt", "keep");
    for (const char* name : {"..\\keep.txt", "../keep.txt", "x/../../keep.txt", "/etc/passwd", "c:\\keep.txt"}) {
        EXPECT_EQ(file_open_write(name, 1, 1), -1) << name;
        EXPECT_EQ(file_delete(name, 1), -1) << name;
        EXPECT_EQ(file_chmod_dat(name, 0), -1) << name;
        EXPECT_EQ(file_exists_on_disk(name, 1), 0) << name;
        // A refused name gives 0 matches, and a null from the search, just as a pattern without a
        // match does, so a caller cannot tell the two apart.
        EXPECT_EQ(file_count(name, 0), 0) << name;
        EXPECT_EQ(file_find_nth(name, 0, 0, nullptr), nullptr) << name;
    }
    EXPECT_EQ(get_file("keep.txt"), bytes("keep"));
    EXPECT_EQ(file_count("..\\*", 0), 0);
}

TEST_F(FileOpsTest, WildcardCountAndNthEntry)
{
    put_text("dat/pics/b.tga", "");
    put_text("dat/pics/A.tga", "");
    put_text("dat/pics/c.png", "");
    put_text("dat/pics/readme", "");
    mkdir("dat/pics/sub.d", 0777);

    EXPECT_EQ(file_count("pics\\*.tga", 0), 2);
    EXPECT_EQ(file_count("pics\\*.TGA", 0), 2);
    EXPECT_EQ(file_count("pics\\*.jpg", 0), 0);
    EXPECT_EQ(file_count("nothing\\*.*", 0), 0);
    // The 7 are b.tga, A.tga, c.png, readme, sub.d, "." and "..". The pattern takes readme too,
    // although it has no dot.
    EXPECT_EQ(file_count("pics\\*.*", 0), 7) << "every name, '.' and '..' included";
    EXPECT_EQ(file_count("pics\\?.tga", 0), 2);

    // 9 is neither of the two answers, so the first 0 read from it below was written by the call.
    uint8_t folder = 9;
    EXPECT_STREQ(file_find_nth("pics\\*.tga", 0, 0, &folder), "A.tga");
    EXPECT_EQ(folder, 0);
    EXPECT_STREQ(file_find_nth("pics\\*.tga", 1, 0, nullptr), "b.tga");
    EXPECT_EQ(file_find_nth("pics\\*.tga", 2, 0, nullptr), nullptr);
    EXPECT_EQ(file_find_nth("pics\\*.tga", -1, 0, nullptr), nullptr);
    EXPECT_STREQ(file_find_nth("pics\\*", 0, 0, &folder), ".");
    EXPECT_EQ(folder, 1);
    EXPECT_STREQ(file_find_nth("pics\\*.d", 0, 0, &folder), "sub.d");
    EXPECT_EQ(folder, 1);

    // A full path is taken as it is.
    EXPECT_EQ(file_count("dat/pics/*.png", 1), 1);

    // One reading of the folder gives the same entries in the same order.
    struct listed {
        std::vector<std::string> names;
        std::vector<uint8_t> folders;
    };
    const struct {
        const char* pattern;
        uint8_t full_path;
    } searches[] = {{"pics\\*.tga", 0}, {"pics\\*", 0}, {"pics\\*.jpg", 0}, {"nothing\\*.*", 0},
                    {"..\\*", 0}, {"dat/pics/*.*", 1}};
    for (const auto& s : searches) {
        listed each, nth;
        // The lambda captures nothing, so it converts to a plain function pointer. The list to
        // fill travels as the context argument instead.
        int32_t n = file_find_each(s.pattern, s.full_path, &each, [](void* c, const char* name, uint8_t is_folder) {
            ((listed*)c)->names.push_back(name);
            ((listed*)c)->folders.push_back(is_folder);
        });
        // Builds the same list by index. The count bounds the loop, so the null that file_find_nth
        // gives past the last match is not turned into a string.
        for (int32_t i = 0; i < file_count(s.pattern, s.full_path); i++) {
            uint8_t f = 9;
            nth.names.push_back(file_find_nth(s.pattern, i, s.full_path, &f));
            nth.folders.push_back(f);
        }
        EXPECT_EQ(n, (int32_t)nth.names.size()) << s.pattern;
        EXPECT_EQ(each.names, nth.names) << s.pattern;
        EXPECT_EQ(each.folders, nth.folders) << s.pattern;
    }
}

struct scan_log {
    std::vector<std::string> names;
};

void scan_collect(void* context, const char* name)
{
    ((scan_log*)context)->names.push_back(name);
}

// Full paths keep their case; names under dat/ match whatever their case.
TEST_F(FileOpsTest, MixedCaseTrees)
{
    put_text("Shows/MixedCase/A.png", "a");
    put_text("Shows/MixedCase/b.PNG", "b");
    put_text("Shows/MixedCase/Deep/c.txt", "c");
    // This folder differs from the first in case alone. A full path matched without regard to case
    // could end up in the wrong one of the two.
    put_text("Shows/mixedcase/other.png", "x");
    const std::string full = dir + "/Shows/MixedCase";
    EXPECT_EQ(file_count((full + "/*.png").c_str(), 1), 2);
    EXPECT_STREQ(file_find_nth((full + "/*.png").c_str(), 1, 1, nullptr), "b.PNG");
    EXPECT_EQ(file_exists_on_disk((full + "/Deep/c.txt").c_str(), 0), 1);
    EXPECT_EQ(file_count((dir + "/Shows/mixedcase/*.png").c_str(), 1), 1) << "a different folder";
    uint8_t* buf = nullptr;
    ASSERT_EQ(dpack_read_file((full + "/A.png").c_str(), &buf, 1), 1);
    EXPECT_EQ(buf[0], 'a');
    free(buf);
    scan_log log;
    EXPECT_EQ(file_scan_dir(full.c_str(), &log, scan_collect, 1), 3);
    // Entries are taken in byte order, where capitals come before small letters: 'A', 'D', 'b'.
    // Deep/ is therefore walked between the two pictures. The names arrive in lower case, while
    // file_find_nth gave "b.PNG" as it is on disk.
    EXPECT_EQ(log.names, (std::vector<std::string>{"a.png", "c.txt", "b.png"})) << "A.png, Deep/, b.PNG";

    // The working folder as file_get_cwd gives it.
    std::filesystem::current_path(full);
    char cwd[1024];
    ASSERT_GT(file_get_cwd(cwd, sizeof cwd), 0);
    EXPECT_EQ(file_count((std::string(cwd) + "\\*.png").c_str(), 1), 2);
    // The relative names that follow need the temporary folder as the working folder again.
    std::filesystem::current_path(dir);

    put_text("dat/Pics/Logo.TGA", "t");
    put_text("dat/Pics/Sub/Ab.txt", "s");
    EXPECT_EQ(dpack_file_exists("pics\\logo.tga"), 1);
    EXPECT_EQ(dpack_file_exists("PICS\\LOGO.tga"), 1);
    EXPECT_EQ(dpack_file_size("pics\\sub\\ab.TXT"), 1);
    EXPECT_EQ(file_count("pics\\*.tga", 0), 1);
    EXPECT_EQ(file_count("PiCs\\sUb\\*", 0), 3);
    ASSERT_EQ(dpack_read_file("dat\\pics\\LOGO.tga", &buf, 1), 1);
    free(buf);
    // A new file goes into the folder that is there, under a lower-case name.
    write_and_close(file_open_write("PICS\\New.TGA", 1, 1));
    EXPECT_TRUE(exists("dat/Pics/new.tga"));
    EXPECT_EQ(file_delete("pics\\NEW.tga", 1), 0);
    EXPECT_FALSE(exists("dat/Pics/new.tga"));
}

// Names under dat/ take the case of what is on disk, part by part: a path
// that is there as written stays as it is, wildcards and every part from the
// first missing one on are lower-cased.
TEST_F(FileOpsTest, DataNamesTakeTheCaseOnDisk)
{
    put_text("dat/Pics/Sub/Ab.Txt", "s");
    put_text("dat/Pics/A*.tga", "w");
    put_text("dat/low/Mixed/ab.txt", "l");
    // Link leads to Sub beside it, and Dangling leads nowhere. Both are entries of the folder, so
    // both are found and keep their own case, whether or not the target exists.
    ASSERT_EQ(symlink("Sub", "dat/Pics/Link"), 0);
    ASSERT_EQ(symlink("Gone", "dat/Pics/Dangling"), 0);
    // In "PICS\\sub\\*.TXT" the first part is found as Pics and the second as Sub, and the
    // wildcard becomes *.txt. What comes after a wildcard is lower-cased too, so "A?\\B.TXT" gives
    // a?/b.txt, and the same goes for Ab.Txt below the folder Missing. Doubled and closing
    // separators are kept.
    const struct {
        const char* name;
        const char* want;
    } cases[] = {
        {"Pics\\Sub\\Ab.Txt", "dat/Pics/Sub/Ab.Txt"},   // there as written
        {"pics\\sub\\ab.txt", "dat/Pics/Sub/Ab.Txt"},
        {"PICS\\SUB\\AB.TXT", "dat/Pics/Sub/Ab.Txt"},
        {"Pics\\Sub", "dat/Pics/Sub"},
        {"Pics\\Sub\\", "dat/Pics/Sub/"},
        {"Pics\\Link\\Ab.Txt", "dat/Pics/Link/Ab.Txt"},
        {"pics\\LINK\\AB.txt", "dat/Pics/Link/Ab.Txt"},
        {"Pics\\Dangling", "dat/Pics/Dangling"},
        {"Pics\\Dangling\\X.Txt", "dat/Pics/Dangling/x.txt"},
        {"Pics\\Sub\\Ab.Txt\\More", "dat/Pics/Sub/Ab.Txt/more"},
        {"Pics\\A*.tga", "dat/Pics/a*.tga"},   // a wildcard, though the file is there
        {"Pics\\*.TGA", "dat/Pics/*.tga"},
        {"PICS\\sub\\*.TXT", "dat/Pics/Sub/*.txt"},
        {"Pics\\Sub\\A?\\B.TXT", "dat/Pics/Sub/a?/b.txt"},
        {"Missing\\*.TXT", "dat/missing/*.txt"},
        {"*\\Sub", "dat/*/sub"},
        {"Pics\\Missing\\Ab.Txt", "dat/Pics/missing/ab.txt"},
        {"Pics\\\\Sub\\Ab.Txt", "dat/Pics//Sub/Ab.Txt"},
        // Parts whose lower case is on disk, parts already in lower case
        // that are there in another case, and lower-case parts missing.
        {"LOW\\MIXED\\AB.TXT", "dat/low/Mixed/ab.txt"},
        {"low\\mixed\\ab.txt", "dat/low/Mixed/ab.txt"},
        {"Low\\mixed\\AB.txt", "dat/low/Mixed/ab.txt"},
        {"low\\missing\\ab.txt", "dat/low/missing/ab.txt"},
        {"low\\Mixed\\gone.txt", "dat/low/Mixed/gone.txt"},
    };
    for (const auto& c : cases) {
        char out[PLAT_PATH_MAX] = "junk";
        ASSERT_EQ(plat_path_resolve_dat(c.name, out, sizeof out), 0) << c.name;
        EXPECT_STREQ(out, c.want) << c.name;
    }
}

// A FIFO (or any other file that is not a regular one) is never opened, and
// never blocks the opener.
TEST_F(FileOpsTest, OnlyRegularFilesAreOpened)
{
    ASSERT_EQ(mkfifo("dat/pipe.txt", 0666), 0);
    // Opening a FIFO for reading normally waits until someone opens it for writing. Nobody does
    // here, so a plain open would hang the test.
    EXPECT_EQ(plat_file_open_read("dat/pipe.txt"), -1);
    EXPECT_EQ(dpack_file_exists("pipe.txt"), 0);
    uint8_t* buf = nullptr;
    EXPECT_EQ(dpack_read_file("dat\\pipe.txt", &buf, 1), -1);
    EXPECT_EQ(buf, nullptr);
    EXPECT_EQ(dpack_open_file("pipe.txt"), -1);
    EXPECT_EQ(plat_file_open_read("/dev/null"), -1);
}

TEST_F(FileOpsTest, FolderScanWalksTheTree)
{
    put_text("dat/tree/One.txt", "");
    put_text("dat/tree/sub/two.txt", "");
    put_text("dat/tree/sub/deeper/three.txt", "");
    // The link's target is taken from dat/tree/sub, so it leads to dat/tree. Following it would
    // walk the same folders again and again.
    symlink("..", "dat/tree/sub/loop");   // a link back up is not followed
    scan_log log;
    EXPECT_EQ(file_scan_dir("tree", &log, scan_collect, 0), 3 + 1) << "the link counts as an entry, not a folder";
    // In sub the order is deeper, loop, two.txt, and a folder is walked when its turn comes. That
    // puts three.txt ahead of the other two.
    EXPECT_EQ(log.names, (std::vector<std::string>{"one.txt", "three.txt", "loop", "two.txt"}));
    EXPECT_EQ(file_scan_dir("missing", &log, scan_collect, 0), 0);
}

TEST_F(FileOpsTest, DrivesAndCurrentFolder)
{
    EXPECT_EQ(file_get_drives(), 1u << 2);
    char buf[1024];
    int32_t n = file_get_cwd(buf, sizeof buf);
    EXPECT_EQ(std::string(buf), std::filesystem::current_path().string());
    EXPECT_EQ(n, (int32_t)strlen(buf));
    char small[4] = "xyz";
    // A buffer that is too small stays untouched. The result is then the size needed with the
    // terminator, one more than the length returned on success.
    EXPECT_EQ(file_get_cwd(small, sizeof small), n + 1);
    EXPECT_STREQ(small, "xyz");
}

TEST_F(FileOpsTest, NamesAndExtensions)
{
    // The text from the last dot on gives way to the new end exactly as passed, so "a.b.tga" with
    // "png" becomes "a.bpng". A name without a dot, or with its dot at the front, stays as it is.
    struct {
        const char* name;
        const char* end;
        const char* result;
    } changes[] = {
        {"pics\\a.b.tga", ".png", "pics\\a.b.png"},
        {"pics\\a.b.tga", "png", "pics\\a.bpng"},
        {".tga", ".png", ".tga"},
        {"readme", ".txt", "readme"},
        {"", ".txt", ""},
    };
    for (auto& c : changes) {
        char buf[64];
        strcpy(buf, c.name);
        file_change_ext(buf, sizeof buf, c.end);
        EXPECT_STREQ(buf, c.result) << c.name << " " << c.end;
    }
    char small[8] = "a.b";
    file_change_ext(small, sizeof small, ".longer");
    EXPECT_STREQ(small, "a.longe") << "cut to the buffer";

    char dst[32];
    // The new end need not start with a dot, so it can add to the name as well: pic.jpg becomes
    // pic_t.tga.
    file_copy_change_ext(dst, sizeof dst, "slider\\pic.jpg", "_t.tga");
    EXPECT_STREQ(dst, "slider\\pic_t.tga");

    EXPECT_EQ(file_has_ext("STATE.ZRS", "zrs"), 1);
    EXPECT_EQ(file_has_ext("zrs", "zrs"), 0);
    EXPECT_EQ(file_has_ext("a.zrs", "ZRS"), 1);
    EXPECT_EQ(file_has_ext("a.tga", "zrs"), 0);

    // Without a separator file_name_part leaves the destination alone, so the caller must have set
    // it before, while file_dir_part writes an empty string. Slash and backslash both count, and
    // the last of them decides.
    strcpy(dst, "unchanged");
    file_name_part(dst, sizeof dst, "noseparator");
    EXPECT_STREQ(dst, "unchanged");
    file_name_part(dst, sizeof dst, "a\\b/c.txt");
    EXPECT_STREQ(dst, "c.txt");
    file_dir_part(dst, sizeof dst, "a\\b/c.txt");
    EXPECT_STREQ(dst, "a\\b");
    file_dir_part(dst, sizeof dst, "plain");
    EXPECT_STREQ(dst, "");
}

// Reads the text line by line until the reader returns 0, and stores the return values, that last
// 0 included. The guard ends the loop after 100 rounds if a reader makes no progress.
std::vector<std::string> lines_of(const std::string& text, int32_t size, uint8_t trim, std::vector<int>* results)
{
    std::vector<std::string> out;
    int32_t len = (int32_t)text.size(), off = 0;
    std::vector<char> line((size_t)size + 1);
    for (int guard = 0; guard < 100; guard++) {
        uint8_t r = file_read_line_mem(text.data(), &len, &off, line.data(), size, trim);
        results->push_back(r);
        if (!r)
            break;
        out.push_back(line.data());
    }
    return out;
}

TEST_F(FileOpsTest, LineReadersOverMemoryAndFiles)
{
    // A size of 4 leaves room for 3 characters, so "abcdef" comes as "abc" and "def". The byte
    // 0x0F ends a line as a line feed does, but with no character before it the reader returns 0.
    // These loops take that as the end, so "\x0fz" gives no line. Trimming removes the outer
    // blanks and lower-cases the rest. An empty line counts, and the last line needs no line feed.
    struct {
        std::string text;
        int32_t size;
        uint8_t trim;
        std::vector<std::string> lines;
    } cases[] = {
        {"ab\r\n\nc", 64, 0, {"ab", "", "c"}},
        {"abcdef", 4, 0, {"abc", "def"}},
        {"xy\x0fz", 64, 0, {"xy", "z"}},
        {"\x0fz", 64, 0, {}},
        {"  Mixed Case  \n", 64, 1, {"mixed case"}},
        {"", 64, 0, {}},
    };
    for (auto& c : cases) {
        std::vector<int> results;
        EXPECT_EQ(lines_of(c.text, c.size, c.trim, &results), c.lines) << c.text;
        EXPECT_EQ(results.back(), 0);

        // The same through a file handle.
        put_text("lines.bin", c.text);
        int fd = open("lines.bin", O_RDONLY);
        ASSERT_GE(fd, 0);
        std::vector<std::string> from_file;
        std::vector<char> line((size_t)c.size + 1);
        while (file_read_line(fd, line.data(), c.size, c.trim))
            from_file.push_back(line.data());
        close(fd);
        EXPECT_EQ(from_file, c.lines) << c.text;

        // And through a pipe, which cannot seek back.
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        ASSERT_EQ(write(ends[1], c.text.data(), c.text.size()), (ssize_t)c.text.size());
        // With the writing end closed the reader meets the end of the data instead of waiting for
        // more. The texts are short enough for the pipe to hold them before anyone reads.
        close(ends[1]);
        std::vector<std::string> from_pipe;
        while (file_read_line(ends[0], line.data(), c.size, c.trim))
            from_pipe.push_back(line.data());
        close(ends[0]);
        EXPECT_EQ(from_pipe, c.lines) << c.text;

        // And through the block reader.
        fd = open("lines.bin", O_RDONLY);
        ASSERT_GE(fd, 0);
        file_lines reader;
        file_lines_begin(&reader, fd);
        std::vector<std::string> from_block;
        while (file_lines_read(&reader, line.data(), c.size, c.trim))
            from_block.push_back(line.data());
        close(fd);
        EXPECT_EQ(from_block, c.lines) << c.text;
    }

    // The offset stops after the byte that ended the line.
    int32_t len = 5, off = 0;
    char line[8];
    ASSERT_EQ(file_read_line_mem("ab\ncd", &len, &off, line, sizeof line, 0), 1);
    EXPECT_EQ(off, 3);
    EXPECT_EQ(file_read_line_mem("ab\ncd", &len, &off, line, 1, 0), 0) << "a one-byte buffer takes no line";
    EXPECT_EQ(off, 3);
    EXPECT_EQ(file_read_line(-1, line, sizeof line, 0), 0);
    file_lines none;
    file_lines_begin(&none, -1);
    EXPECT_EQ(file_lines_read(&none, line, sizeof line, 0), 0);
}

// The block reader takes runs of plain bytes at once: texts dense with line
// feeds, carriage returns and 0x0F bytes, across block ends, read into
// buffers of several sizes, give the lines of the text reader one by one.
TEST_F(FileOpsTest, FileLinesRunsGiveTheTextReadersLines)
{
    const char alphabet[] = {'a', 'B', ' ', '\n', '\r', 0x0F, 'z', '\n'};
    // The state runs on through the rounds, so their texts differ from each other but are the same
    // in every run.
    uint32_t seed = 12345;
    for (int round = 0; round < 6; round++) {
        std::string text;
        const size_t length = round < 3 ? 300 : FILE_LINES_BLOCK * 2 + 77;
        for (size_t i = 0; i < length; i++) {
            seed = seed * 1103515245u + 12345u;
            // Long plain stretches now and then, so cut lines are met too.
            const uint32_t pick = (seed >> 16) % (round % 2 ? 8 : 40);
            // In odd rounds pick is 0 to 7 and the byte comes from the alphabet. In even rounds 32
            // of the 40 values give a letter from 'c' to 'v': 39, for example, gives 'c' + 19.
            text += pick < 8 ? alphabet[pick] : (char)('c' + pick % 20);
        }
        put_text("runs.txt", text);
        for (int32_t size : {2, 3, 5, 16, 128, 5000}) {
            for (uint8_t trim : {0, 1}) {
                const int fd = plat_file_open_read("runs.txt");
                ASSERT_GE(fd, 0);
                file_lines reader;
                file_lines_begin(&reader, fd);
                const int32_t len = (int32_t)text.size();
                int32_t offset = 0;
                std::vector<char> a((size_t)size), b((size_t)size);
                // A 0x0F before any character gives 0 too; both go on after it.
                int lines = 0;
                for (; lines < 100000; lines++) {
                    const uint8_t ra = file_read_line_mem(text.data(), &len, &offset, a.data(), size, trim);
                    ASSERT_EQ(file_lines_read(&reader, b.data(), size, trim), ra) << round << " " << size << " " << lines;
                    ASSERT_STREQ(a.data(), b.data()) << round << " " << size << " " << lines;
                    // A 0 alone is not the end here; the offset has to be at the end of the text
                    // as well. The limit of 100000 stops two readers that both stand still.
                    if (!ra && offset >= len)
                        break;
                }
                close(fd);
                EXPECT_EQ(offset, len);
                EXPECT_GT(lines, 10);
            }
        }
    }
}

// A file's lines are read a block at a time, yet every line leaves the
// descriptor just after the bytes it took, as the text reader's offset: long
// lines, cut lines and carriage returns across block ends included.
TEST_F(FileOpsTest, FileLinesLeaveTheDescriptorAfterTheLine)
{
    std::string text;
    // The lengths go from 0 to 1455: i = 15 gives 1455, and i = 16 wraps round to 1552 - 1500 =
    // 52. After the lines with i = 0, 7, 14 and so on, three carriage returns open the next line.
    for (int i = 0; i < 40; i++) {
        text += std::string((size_t)(i * 97 % 1500), (char)('a' + i % 26));
        text += i % 3 ? "\r\n" : "\n";
        if (i % 7 == 0)
            text += "\r\r\r";
    }
    text += "tail";
    for (int32_t size : {2, 64, 1024, 3000}) {
        put_text("long.txt", text);
        const int fd = plat_file_open_read("long.txt");
        ASSERT_GE(fd, 0);
        const int32_t length = (int32_t)text.size();
        int32_t offset = 0;
        std::vector<char> a((size_t)size), b((size_t)size);
        for (int guard = 0; guard < 100000; guard++) {
            const uint8_t ra = file_read_line_mem(text.data(), &length, &offset, a.data(), size, 0);
            ASSERT_EQ(file_read_line(fd, b.data(), size, 0), ra) << size;
            ASSERT_STREQ(a.data(), b.data()) << size;
            // The descriptor has to stand where the text reader does, bytes left out of the line
            // included. Without that, a plain read after a line would skip or repeat data.
            ASSERT_EQ(lseek(fd, 0, SEEK_CUR), offset) << size;
            // The text contains no 0x0F, so in this test a 0 does mean the end.
            if (!ra)
                break;
        }
        EXPECT_EQ(offset, length) << size;
        // The block reader gives the same lines, several blocks long.
        ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
        file_lines reader;
        file_lines_begin(&reader, fd);
        offset = 0;
        for (int guard = 0; guard < 100000; guard++) {
            const uint8_t ra = file_read_line_mem(text.data(), &length, &offset, a.data(), size, 0);
            // Just the lines are compared in this loop, not the position of the descriptor.
            ASSERT_EQ(file_lines_read(&reader, b.data(), size, 0), ra) << size;
            ASSERT_STREQ(a.data(), b.data()) << size;
            if (!ra)
                break;
        }
        // What follows a line is the file's own next bytes.
        ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
        ASSERT_EQ(file_read_line(fd, b.data(), size, 0), 1);
        char after[4] = {};
        ASSERT_EQ(read(fd, after, 3), 3);
        // The first line is a lone line feed, so first is 1 for all four sizes; with size 2 both
        // terms of the minimum are 1. The three bytes after it are carriage returns, which must
        // still be there for the plain read.
        const int32_t first = (int32_t)std::min<size_t>(text.find('\n') + 1, (size_t)size - 1);
        EXPECT_EQ(std::string(after, 3), text.substr((size_t)first, 3)) << size;
        close(fd);
    }
}

}   // namespace
