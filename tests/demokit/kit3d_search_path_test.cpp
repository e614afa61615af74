// The kit's file search path in a fresh working folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "demokit/files/kit3d_search_path.h"
#include "tests/temp_dir.h"

using namespace kit3d;

namespace {

void put(const std::string& name, const std::string& text)
{
    std::filesystem::path p(name);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    std::ofstream(name, std::ios::binary) << text;
}

std::string first_line(FILE* f)
{
    char buf[64] = {0};
    if (!f || !fgets(buf, sizeof buf, f))
        return "";
    return buf;
}

}  // namespace

struct Kit3dSearchPath : TempDirTest {
};

// data first, then an empty entry; x.obj only in the working folder.
TEST_F(Kit3dSearchPath, EmptyEntryReachesTheBareNameOnlyWhereItMay)
{
    put("x.obj", "here\n");
    kit3d_search_path s;
    s.dirs = {"data", ""};
    EXPECT_EQ(s.locate_path("x.obj"), "x.obj");
    EXPECT_EQ(s.path, "x.obj");
    FILE* f = s.open_file("x.obj", "r");
    EXPECT_EQ(first_line(f), "here\n");
    if (f)
        fclose(f);
    struct stat st {};
    EXPECT_FALSE(s.stat_file("x.obj", &st));

    // Without an empty entry open_file never tries the bare name.
    s.dirs = {"data"};
    EXPECT_EQ(s.open_file("x.obj", "r"), nullptr);
    s.dirs.clear();
    EXPECT_EQ(s.open_file("x.obj", "r"), nullptr);
    EXPECT_EQ(s.locate_path("x.obj"), "x.obj");

    // Found in data: every call takes it from there.
    put("data/x.obj", "data\n");
    s.dirs = {"data", ""};
    EXPECT_EQ(s.locate_path("x.obj"), "data/x.obj");
    f = s.open_file("x.obj", "r");
    EXPECT_EQ(first_line(f), "data\n");
    if (f)
        fclose(f);
    ASSERT_TRUE(s.stat_file("x.obj", &st));
    EXPECT_EQ(st.st_size, 5);
}

// An empty entry makes "/name": never opened, so the root is not searched;
// ".." keeps the candidate out too. path still shows what was tried.
TEST_F(Kit3dSearchPath, CandidatesStayBelowTheWorkingFolder)
{
    put("x.obj", "here\n");
    std::filesystem::create_directories("sub");
    kit3d_search_path s;
    s.dirs = {""};
    EXPECT_EQ(s.locate_path("etc/passwd"), "");
    EXPECT_EQ(s.locate_dir("etc/passwd"), "");
    EXPECT_EQ(s.path, "etc/passwd");
    EXPECT_EQ(s.open_file("etc/passwd", "r"), nullptr);
    struct stat st {};
    EXPECT_FALSE(s.stat_file("etc/passwd", &st));

    s.dirs = {"sub/.."};
    EXPECT_EQ(s.locate_path("x.obj"), "x.obj");
    EXPECT_EQ(s.open_file("x.obj", "r"), nullptr);
    EXPECT_FALSE(s.stat_file("x.obj", &st));
    s.dirs = {"sub"};
    EXPECT_EQ(s.locate_path("../x.obj"), "");
    EXPECT_EQ(s.path, "../x.obj");
}

TEST_F(Kit3dSearchPath, LocateDirCutsAtTheLastSeparator)
{
    put("dat/demos/x.obj", "x");
    put("a/b/c.txt", "c");
    put("bare.txt", "b");
    struct {
        std::vector<std::string> dirs;
        const char* name;
        const char* dir;
        const char* path;
    } cases[] = {
        {{"nothing", "dat//demos/"}, "x.obj", "dat//demos/", "dat//demos//x.obj"},
        {{}, "bare.txt", ".", "bare.txt"},
        {{"nothing"}, "a\\b/c.txt", "a", "a\\b/c.txt"},
        {{"a\\b"}, "c.txt", "a", "a\\b/c.txt"},
        {{"a"}, "b/c.txt", "a/b", "a/b/c.txt"},
    };
    for (const auto& k : cases) {
        kit3d_search_path s;
        s.dirs = k.dirs;
        EXPECT_EQ(s.locate_dir(k.name), k.dir) << k.name;
        EXPECT_EQ(s.dir, k.dir) << k.name;
        EXPECT_EQ(s.path, k.path) << k.name;
    }
}

TEST_F(Kit3dSearchPath, FailedSearchKeepsDir)
{
    put("data/y.obj", "y");
    kit3d_search_path s;
    s.dirs = {"data"};
    ASSERT_EQ(s.locate_dir("y.obj"), "data");
    EXPECT_EQ(s.locate_dir("missing.obj"), "");
    EXPECT_EQ(s.dir, "data");
    EXPECT_EQ(s.path, "missing.obj");
    EXPECT_EQ(s.locate_path("missing.obj"), "");
    EXPECT_EQ(s.path, "missing.obj");
}

// Folders are no files, and a FIFO never makes a search wait.
TEST_F(Kit3dSearchPath, OnlyRegularFilesAreFound)
{
    std::filesystem::create_directories("data/d");
    ASSERT_EQ(mkfifo("data/p", 0600), 0);
    kit3d_search_path s;
    s.dirs = {"data"};
    EXPECT_EQ(s.locate_path("d"), "");
    EXPECT_EQ(s.locate_dir("p"), "");
    struct stat st {};
    ASSERT_TRUE(s.stat_file("p", &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_TRUE(s.stat_file("d", &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}
