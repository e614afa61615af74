#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "config/dpack.h"
#include "config/file_save.h"
#include "tests/save_status.h"
#include "tests/temp_dir.h"

namespace {

struct FileSave : TempDirTest {
    void SetUp() override
    {
        TempDirTest::SetUp();
        mkdir("dat", 0777);
    }
    void TearDown() override
    {
        file_save_fail_countdown = 0;
        TempDirTest::TearDown();
    }
    static size_t entries(const char* folder)
    {
        return (size_t)std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
    }
    // A content of n bytes that shows a misplaced chunk.
    static std::vector<uint8_t> content(size_t n)
    {
        std::vector<uint8_t> v(n);
        for (size_t i = 0; i < n; i++)
            v[i] = (uint8_t)(i * 7 + i / 251);
        return v;
    }
};

TEST_F(FileSave, WritesWholeAndReplaces)
{
    put_text("dat/state.txt", "earlier");
    std::vector<uint8_t> big = content(300000);
    file_save s;
    ASSERT_EQ(file_save_begin(&s, "State.TXT", 1, 0644), 0);
    // Before the end the earlier file is still in place.
    file_save_write(&s, big.data(), 10);
    file_save_write(&s, big.data() + 10, 70000);
    file_save_write(&s, big.data() + 70010, 1);
    file_save_write(&s, big.data() + 70011, big.size() - 70011);
    EXPECT_EQ(get_file("dat/state.txt"), bytes("earlier"));
    EXPECT_EQ(file_save_end(&s), 0);
    EXPECT_EQ(get_file("dat/state.txt"), big);
    EXPECT_EQ(entries("dat"), 1u);
    struct stat st;
    ASSERT_EQ(stat("dat/state.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 0777 & ~0644u, 0u);

    // A path the program chose, and an empty file.
    ASSERT_EQ(file_save_begin(&s, "out.bin", 0, 0600), 0);
    EXPECT_EQ(file_save_end(&s), 0);
    EXPECT_EQ(get_file("out.bin"), std::vector<uint8_t>());
    ASSERT_EQ(stat("out.bin", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FileSave, FailuresKeepTheEarlierFile)
{
    std::vector<uint8_t> big = content(200000);
    for (int fail_at : {1, 2, 4}) {
        put_text("dat/keep.dat", "earlier");
        file_save_fail_countdown = fail_at;
        file_save s;
        ASSERT_EQ(file_save_begin(&s, "keep.dat", 1, 0644), 0);
        for (size_t i = 0; i < big.size(); i += 1000)
            file_save_write(&s, big.data() + i, 1000);
        EXPECT_EQ(file_save_end(&s), -1) << fail_at;
        EXPECT_EQ(get_file("dat/keep.dat"), bytes("earlier")) << fail_at;
        EXPECT_EQ(entries("dat"), 1u) << fail_at;
    }

    // The target is a folder: the rename fails, the temporary goes.
    mkdir("dat/folder", 0777);
    file_save s;
    ASSERT_EQ(file_save_begin(&s, "folder", 1, 0644), 0);
    file_save_write(&s, "x", 1);
    EXPECT_EQ(file_save_end(&s), -1);
    EXPECT_EQ(entries("dat"), 2u);

    // Refused names, and a missing folder of a path the program chose,
    // change nothing.
    for (const char* name : {"../x", "/tmp/x", "", "../nofolder/x"})
        EXPECT_EQ(file_save_begin(&s, name, 1, 0644), -1) << name;
    EXPECT_EQ(file_save_begin(&s, "nofolder/x", 0, 0644), -1);
    EXPECT_EQ(file_save_begin(&s, nullptr, 1, 0644), -1);
    EXPECT_EQ(file_save_end(&s), -1);
    EXPECT_EQ(entries("dat"), 2u);
    EXPECT_FALSE(std::filesystem::exists("nofolder"));
    EXPECT_FALSE(std::filesystem::exists("../nofolder"));
}

// Below "dat/" the missing folders are made, "dat/" itself included; a
// folder refusing new files fails the save at its start, keeps the earlier
// file and leaves no temporary.
TEST_F(FileSave, MakesTheFoldersBelowDatAndKeepsTheFileInARefusingFolder)
{
    std::filesystem::remove_all("dat");
    file_save s;
    ASSERT_EQ(file_save_begin(&s, "Zelvane\\Combos\\a.cmb", 1, 0644), 0);
    file_save_text(&s, "new");
    EXPECT_EQ(file_save_end(&s), 0);
    EXPECT_EQ(folder_entries("dat"),
              (std::vector<std::string>{"dat/zelvane", "dat/zelvane/combos", "dat/zelvane/combos/a.cmb"}));
    EXPECT_EQ(get_file("dat/zelvane/combos/a.cmb"), bytes("new"));

    if (!refuse_new_files("dat/zelvane/combos", true))
        GTEST_SKIP() << "a folder refusing new files cannot be had here";
    const int32_t began = file_save_begin(&s, "zelvane\\combos\\a.cmb", 1, 0644);
    if (began == 0) {
        file_save_text(&s, "newer");
        file_save_end(&s);
    }
    const int32_t deeper = file_save_begin(&s, "zelvane\\combos\\more\\b.cmb", 1, 0644);
    EXPECT_TRUE(refuse_new_files("dat/zelvane/combos", false));
    EXPECT_EQ(began, -1);
    EXPECT_EQ(deeper, -1);
    EXPECT_EQ(get_file("dat/zelvane/combos/a.cmb"), bytes("new"));
    EXPECT_EQ(folder_entries("dat"),
              (std::vector<std::string>{"dat/zelvane", "dat/zelvane/combos", "dat/zelvane/combos/a.cmb"}));
}

TEST_F(FileSave, StreamWritesGoThroughTheSave)
{
    std::vector<uint8_t> big = content(200000);
    put_text("dat/s.bin", "earlier");
    file_save s;
    ASSERT_EQ(file_save_begin(&s, "s.bin", 1, 0644), 0);
    file_save_set_sync(&s);
    FILE* f = file_save_stream(&s);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(file_save_stream(&s), f);
    // Bytes of the stream and of file_save_write keep their order.
    fwrite(big.data(), 1, 100000, f);
    fflush(f);
    file_save_write(&s, big.data() + 100000, 5);
    fputc(big[100005], f);
    fwrite(big.data() + 100006, 1, big.size() - 100006, f);
    EXPECT_EQ(get_file("dat/s.bin"), bytes("earlier"));
    EXPECT_EQ(file_save_end(&s), 0);
    EXPECT_EQ(get_file("dat/s.bin"), big);
    EXPECT_EQ(entries("dat"), 1u);

    // A disk write failing under the stream fails the save.
    file_save_fail_countdown = 2;
    ASSERT_EQ(file_save_begin(&s, "s.bin", 1, 0644), 0);
    f = file_save_stream(&s);
    for (size_t i = 0; i < 150000; i += 100)
        fwrite(big.data() + i, 1, 100, f);
    EXPECT_EQ(file_save_end(&s), -1);
    EXPECT_EQ(get_file("dat/s.bin"), big);
    EXPECT_EQ(entries("dat"), 1u);

    // So does a writer that finds its content wrong.
    ASSERT_EQ(file_save_begin(&s, "s.bin", 1, 0644), 0);
    fputs("half", file_save_stream(&s));
    file_save_fail(&s);
    EXPECT_EQ(file_save_end(&s), -1);
    EXPECT_EQ(get_file("dat/s.bin"), big);
    EXPECT_EQ(entries("dat"), 1u);

    // No stream without a save.
    file_save none;
    EXPECT_EQ(file_save_begin(&none, "nofolder/x", 0, 0644), -1);
    EXPECT_EQ(file_save_stream(&none), nullptr);
}

// A save that must not replace anything: the first of the name and its
// numbered names that neither a file nor the data pack holds; a failed
// save claims none and leaves no temporary.
TEST_F(FileSave, ANewFileTakesTheFirstFreeNameAndReplacesNothing)
{
    std::ofstream("dat/izosave.dat", std::ios::binary) << "old";
    std::ofstream("pack.bin", std::ios::binary) << "pack";
    memset(&dpack_directory, 0, sizeof dpack_directory);
    snprintf(dpack_directory.names[0], DPACK_NAME_LEN, "izosave001.dat");
    dpack_directory.sizes[0] = dpack_directory.distances[0] = 4;
    dpack_directory.count = 1;
    snprintf(dpack_directory.path, sizeof dpack_directory.path, "pack.bin");
    file_save s;
    char name[64];
    ASSERT_EQ(file_save_begin(&s, "izosave.dat", 1, 0644), 0);
    file_save_write(&s, "new", 3);
    EXPECT_EQ(file_save_end_new(&s, "izosave.dat", 1, name, sizeof name), 0);
    EXPECT_STREQ(name, "izosave002.dat");
    std::ifstream old("dat/izosave.dat", std::ios::binary), fresh("dat/izosave002.dat", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(fresh), {}), "new");
    EXPECT_EQ(entries("dat"), 2u);

    ASSERT_EQ(file_save_begin(&s, "izosave.dat", 1, 0644), 0);
    std::vector<uint8_t> big = content(200000);
    file_save_fail_countdown = 1;
    file_save_write(&s, big.data(), big.size());
    EXPECT_EQ(file_save_end_new(&s, "izosave.dat", 1, name, sizeof name), -1);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(entries("dat"), 2u);
    memset(&dpack_directory, 0, sizeof dpack_directory);
}

} // namespace
