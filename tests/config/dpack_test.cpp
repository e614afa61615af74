/*
 * Packs a small asset folder with the tool, into a file of its own or onto the end of a program,
 * then loads the pack and compares what the dpack calls give back. The fixture writes four assets
 * to disk and keeps the same bytes in a map, the measure for later reads. A load through
 * dpack_init_file has to come before lookups and reads, since it fills the global dpack_directory
 * they work from. Other tests change bytes at offsets counted from the file's end, or swap the
 * file after loading, and check the result, the log and the directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/engine_state.h"
#include "app/log.h"
#include "config/dpack.h"
#include "config/dpack_mark.h"
#include "config/picture_load.h"
#include "tests/config/pack_test_util.h"
#include "tests/temp_dir.h"

namespace {

struct DpackTest : TempDirTest {
    // name in the pack -> content
    std::map<std::string, std::vector<uint8_t>> assets;

    // The directory, the error flag and the byte count are globals. Without this reset a pack
    // loaded by an earlier test in the same process would still answer lookups, and the byte total
    // would not start at 0.
    void SetUp() override
    {
        TempDirTest::SetUp();
        memset(&dpack_directory, 0, sizeof dpack_directory);
        error_flag = 0;
        loaded_bytes = 0;

        // The fixed seed gives the same bytes in every run. The byte is taken from bits 20 to 27
        // of the state, because the low bits of such a generator repeat after a short period.
        std::vector<uint8_t> table(65536);
        uint32_t s = 7;
        for (auto& b : table) {
            s = s * 1103515245u + 12345u;
            b = (uint8_t)(s >> 20);
        }
        // The first argument is the path on disk, the second the name expected in the pack, in
        // lower case and with backslashes. The assets are added out of name order, so the sorted
        // directory checked later is not just the order of creation.
        add("zelvane/coltab.dat", "zelvane\\coltab.dat", table);
        add("Rotozoom/List.TXT", "rotozoom\\list.txt", bytes("a shader1.frag 10 -600\r\n; end\r\n"));
        add("empty.bin", "empty.bin", {});
        // A 1 x 2 32-bit TGA.
        std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 32, 0, 1, 2, 3, 4, 5, 6, 7, 8};
        add("pics/logo.tga", "pics\\logo.tga", tga);
        put_text("assets/.hidden", "not packed");
        put_text("assets/.git/config", "not packed");
    }
    // Keeps disk and map in step. expect_all_entries compares the directory's count with the map's
    // size, so a further asset written with put_file alone would make it fail.
    void add(const std::string& file, const std::string& name, const std::vector<uint8_t>& content)
    {
        put_file("assets/" + file, content);
        assets[name] = content;
    }
    void make_pack(const std::string& file = "zelvane.dat") { ASSERT_EQ(run_dpack_tool("pack assets " + file), 0); }
    void make_program(const std::string& file = "prog")
    {
        put_file(file, std::vector<uint8_t>(5000, 0x90));
    }
    std::string at(const std::string& file) const { return dir + "/" + file; }

    // Every entry reads back byte for byte, with a 0 after it.
    void expect_all_entries()
    {
        ASSERT_EQ(dpack_directory.count, (int32_t)assets.size());
        for (auto& [name, content] : assets) {
            uint8_t* buf = nullptr;
            int32_t n = dpack_read_file(name.c_str(), &buf, 0);
            ASSERT_EQ(n, (int32_t)content.size()) << name;
            // An empty entry still gives a buffer, holding just the closing 0, so empty.bin passes
            // here with n = 0 and is freed like the others.
            ASSERT_NE(buf, nullptr);
            EXPECT_EQ(std::vector<uint8_t>(buf, buf + n), content) << name;
            EXPECT_EQ(buf[n], 0) << name;
            free(buf);
        }
    }
};

TEST_F(DpackTest, SeparatePackNextToTheProgram)
{
    make_pack();
    make_program();
    ASSERT_EQ(dpack_init_file(at("prog").c_str()), 0);
    EXPECT_EQ(std::string(dpack_directory.path), at("zelvane.dat"));
    // Name order, hidden files left out.
    EXPECT_STREQ(dpack_directory.names[0], "empty.bin");
    EXPECT_STREQ(dpack_directory.names[1], "pics\\logo.tga");
    EXPECT_STREQ(dpack_directory.names[2], "rotozoom\\list.txt");
    EXPECT_STREQ(dpack_directory.names[3], "zelvane\\coltab.dat");
    EXPECT_EQ(dpack_directory.file_length, (int32_t)get_file("zelvane.dat").size());
    // Distances: 81 + 261 x count + the sizes of the entry and those after it.
    int32_t r = 81 + 261 * 4;
    // 81 is the 77-byte trailer plus the 4 bytes in front of the directory, and 261 is a 256-byte
    // name, a 4-byte size and a flag byte. With four entries r starts at 1125. Going from the last
    // entry to the first adds up the stored sizes, so a distance runs from an entry's first byte
    // to the end of the file.
    for (int i = 3; i >= 0; i--) {
        r += dpack_directory.sizes[i];
        EXPECT_EQ(dpack_directory.distances[i], r) << i;
    }
    EXPECT_EQ(r + 64, dpack_directory.file_length) << "the entries start after the banner";
    expect_all_entries();
}

TEST_F(DpackTest, AppendedPackIsFoundInTheProgramFile)
{
    make_program();
    ASSERT_EQ(run_dpack_tool("append assets prog"), 0);
    std::vector<uint8_t> once = get_file("prog");
    EXPECT_EQ(std::vector<uint8_t>(once.begin(), once.begin() + 5000), std::vector<uint8_t>(5000, 0x90));
    // Appending again replaces the pack instead of stacking a second one.
    ASSERT_EQ(run_dpack_tool("append assets prog"), 0);
    EXPECT_EQ(get_file("prog"), once);

    ASSERT_EQ(dpack_init_file(at("prog").c_str()), 0);
    EXPECT_EQ(std::string(dpack_directory.path), at("prog"));
    // The length is that of the whole file, the 5000 program bytes included. Distances count from
    // the end, so they hold whatever stands in front of the pack.
    EXPECT_EQ(dpack_directory.file_length, (int32_t)once.size());
    expect_all_entries();
}

TEST_F(DpackTest, ReadCountsLoadedBytes)
{
    make_pack();
    make_program();
    ASSERT_EQ(dpack_init_file(at("prog").c_str()), 0);
    const int32_t stored = dpack_find_size("zelvane\\coltab.dat");
    uint8_t* buf = nullptr;
    ASSERT_EQ(dpack_read_file("zelvane\\coltab.dat", &buf, 0), 65536);
    // The stored size is a 4-byte length followed by compressed data. The total is therefore the
    // compressed bytes, then 65537 for the content with the 0 after it, then 65536 for the content
    // once more. It starts from the 0 set in SetUp.
    EXPECT_EQ(loaded_bytes.load(), (stored - 4) + 65537 + 65536);
    free(buf);
}

// Descriptors the process has open.
static int open_descriptors()
{
    // The iterator holds a descriptor of its own while it runs, and that one is counted too, so
    // only the difference between two calls means something.
    int n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
        n++;
    return n;
}

// Entries come from the file whose directory was loaded, whatever happens to
// its path afterwards; loading again takes the file now at the path.
TEST_F(DpackTest, EntriesComeFromThePackLoadedAtStartUp)
{
    struct Case {
        const char* what;
        const char* replacement;  // renamed over the pack; null: none
        bool moved;               // the pack renamed away rather than removed
        int reload;               // dpack_init_file's result afterwards
    };
    // The last field is the outcome of the second load, which depends on what is then at the path:
    // no file gives 0 with an empty directory, a good pack gives 0 with its own entries, and a
    // file that is no pack gives -1.
    const Case cases[] = {
        {"renamed away", nullptr, true, 0},
        {"removed", nullptr, false, 0},
        {"replaced by another pack", "other.dat", false, 0},
        {"replaced by a short file", "short.dat", false, -1},
    };
    const std::vector<uint8_t> other_list = bytes("b other.frag 1 2\r\n");
    put_file("other/rotozoom/list.txt", other_list);
    put_file("other/a.bin", std::vector<uint8_t>(300, 7));
    make_program();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_pack();
        ASSERT_EQ(run_dpack_tool("pack other other.dat"), 0);
        put_file("short.dat", std::vector<uint8_t>(100, 1));
        ASSERT_EQ(dpack_init_file(at("prog").c_str()), 0);

        // Renaming or removing changes what the path leads to and leaves the opened file as it
        // was. Writing over the pack in place would change the opened file as well and test
        // something else.
        if (c.replacement)
            ASSERT_EQ(rename(c.replacement, "zelvane.dat"), 0);
        else if (c.moved)
            ASSERT_EQ(rename("zelvane.dat", "moved.dat"), 0);
        else
            ASSERT_EQ(unlink("zelvane.dat"), 0);
        LogCapture log;
        expect_all_entries();
        const std::vector<uint8_t>& want = assets["rotozoom\\list.txt"];
        int fd = dpack_open_file("rotozoom\\list.txt");
        ASSERT_GE(fd, 0);
        std::vector<uint8_t> got(want.size() + 10);
        // The 10 spare bytes would reveal surplus data. A failed read gives -1, which is raised to
        // 0 so that it leaves an empty vector instead of asking for a huge one.
        got.resize((size_t)std::max<ssize_t>(read(fd, got.data(), got.size()), 0));
        close(fd);
        EXPECT_EQ(got, want);
        EXPECT_EQ(dpack_file_exists("rotozoom\\list.txt"), 1);
        EXPECT_EQ(error_flag.load(), 0);
        EXPECT_TRUE(log.lines().empty());

        // Loaded again: the file now at the path, or none.
        log.start();
        EXPECT_EQ(dpack_init_file(at("prog").c_str()), c.reload);
        uint8_t* buf = nullptr;
        if (c.replacement && c.reload == 0) {
            ASSERT_EQ(dpack_directory.count, 2);
            ASSERT_EQ(dpack_read_file("rotozoom\\list.txt", &buf, 0), (int32_t)other_list.size());
            EXPECT_EQ(std::vector<uint8_t>(buf, buf + other_list.size()), other_list);
            free(buf);
        } else {
            EXPECT_EQ(dpack_directory.count, 0);
            EXPECT_EQ(dpack_read_file("rotozoom\\list.txt", &buf, 0), -1);
            EXPECT_EQ(dpack_file_exists("rotozoom\\list.txt"), 0);
        }
        unlink("moved.dat");
    }
}

// One descriptor for the pack while it is loaded, none without it.
TEST_F(DpackTest, LoadingAgainClosesThePackFile)
{
    make_pack();
    make_program();
    const int before = open_descriptors();
    // If each load kept its descriptor, 20 more would be open afterwards. One more means that a
    // load closes the file of the load before it.
    for (int i = 0; i < 20; i++)
        ASSERT_EQ(dpack_init_file(at("prog").c_str()), 0);
    EXPECT_EQ(open_descriptors(), before + 1);
    uint8_t* buf = nullptr;
    for (int i = 0; i < 5; i++) {
        ASSERT_EQ(dpack_read_file("zelvane\\coltab.dat", &buf, 0), 65536);
        free(buf);
    }
    EXPECT_EQ(open_descriptors(), before + 1) << "reads open nothing";
    unlink("zelvane.dat");
    ASSERT_EQ(dpack_init_file(at("prog").c_str()), 0);
    EXPECT_EQ(open_descriptors(), before);
    // A damaged pack keeps nothing open either.
    put_file("zelvane.dat", std::vector<uint8_t>(200, 0));
    EXPECT_EQ(dpack_init_file(at("prog").c_str()), -1);
    EXPECT_EQ(open_descriptors(), before);
}

// Offsets in a separate pack file of `count` entries.
struct PackLayout {
    size_t length;
    int count;
    // The trailer is the last 77 bytes: the check at 0, the count at 4, the span at 8, the version
    // at 12 and the banner from 13 on. Numbers are stored low byte first, so the high byte of the
    // count is at 4 + 3 = 7.
    size_t trailer() const { return length - 77; }
    // Within a directory entry the name is at 0, the stored size at 256 and the flag at 260. With
    // four entries dir(0) is length - 1121 and dir(3) is length - 338.
    size_t dir(int i) const { return length - 77 - 261 * (size_t)count + 261 * (size_t)i; }
};

TEST_F(DpackTest, DamagedSeparatePackFailsItsChecks)
{
    make_pack();
    make_program();
    const std::vector<uint8_t> good = get_file("zelvane.dat");
    const PackLayout at_ = {good.size(), 4};
    // The exclusive-or changes the byte whatever it held, as no x is 0. The count 4 becomes 5 with
    // 0x01, and negative with 0x80 in its high byte. The version 3 becomes 2 with 3 ^ 2 and 255
    // with 3 ^ 255. Version 255 and the 4 bytes in front of the directory are let through; the
    // other changes make the load fail.
    struct {
        const char* what;
        size_t pos;
        uint8_t x;     // exclusive-or applied
        int32_t result;
    } cases[] = {
        {"stored size", at_.dir(1) + 256, 0x01, -1},
        {"stored size, high byte", at_.dir(3) + 259, 0x40, -1},
        {"flag", at_.dir(2) + 260, 0x10, -1},
        {"count", at_.trailer() + 4, 0x01, -1},
        {"count, high byte", at_.trailer() + 7, 0x80, -1},
        {"span", at_.trailer() + 8, 0x04, -1},
        {"span, high byte", at_.trailer() + 11, 0x80, -1},
        {"check", at_.trailer() + 0, 0x01, -1},
        {"trailer banner", at_.trailer() + 40, 0x20, -1},
        {"header banner", 10, 0x20, -1},
        {"version 2", at_.trailer() + 12, 3 ^ 2, -1},
        {"version 255", at_.trailer() + 12, 3 ^ 255, 0},
        {"reserved field", at_.dir(0) - 2, 0xFF, 0},
    };
    for (auto& c : cases) {
        std::vector<uint8_t> bad = good;
        bad[c.pos] ^= c.x;
        put_file("zelvane.dat", bad);
        LogCapture log;
        EXPECT_EQ(dpack_init_file(at("prog").c_str()), c.result) << c.what;
        auto lines = log.lines();
        if (c.result != 0) {
            ASSERT_EQ(lines.size(), 1u) << c.what;
            EXPECT_TRUE(lines[0] == "datapack crc" || lines[0] == "datapack version" || lines[0] == "datapack header")
                << c.what << ": " << lines[0];
            EXPECT_EQ(dpack_directory.count, 0) << c.what;
        } else {
            EXPECT_TRUE(lines.empty()) << c.what;
        }
    }
}

TEST_F(DpackTest, DamagedAppendedPack)
{
    make_program();
    ASSERT_EQ(run_dpack_tool("append assets prog"), 0);
    const std::vector<uint8_t> good = get_file("prog");
    const PackLayout at_ = {good.size(), 4};
    // Two kinds of damage are told apart. While banner, version and span still mark a pack at the
    // end of the program, a failed check ends the load with -1. When they do not, the search goes
    // on to "zelvane.dat" and gives 0. The 0x01 in the second byte of the span shifts it by 256,
    // which is the second kind.
    struct {
        const char* what;
        size_t pos;
        uint8_t x;
        int32_t result;
        const char* path;   // where the pack was then found, "" for none
    } cases[] = {
        // A damaged pack of the program does not lead on to "zelvane.dat".
        {"stored size", at_.dir(0) + 256, 0x08, -1, ""},
        {"flag", at_.dir(3) + 260, 0x01, -1, ""},
        {"count", at_.trailer() + 4, 0x02, -1, ""},
        {"check", at_.trailer() + 2, 0x01, -1, ""},
        // Without its banners the program carries no pack: the separate one is used.
        {"trailer banner", at_.trailer() + 13, 0x01, 0, "zelvane.dat"},
        {"version 2", at_.trailer() + 12, 3 ^ 2, 0, "zelvane.dat"},
        {"span", at_.trailer() + 9, 0x01, 0, "zelvane.dat"},
    };
    make_pack();
    for (auto& c : cases) {
        std::vector<uint8_t> bad = good;
        bad[c.pos] ^= c.x;
        put_file("prog", bad);
        EXPECT_EQ(dpack_init_file(at("prog").c_str()), c.result) << c.what;
        // After a failure the path still names the program file although no entry is loaded. An
        // empty path in the table therefore means at("prog") when the result is -1.
        EXPECT_EQ(std::string(dpack_directory.path), c.path[0] ? at(c.path) : std::string(c.result ? at("prog") : ""))
            << c.what;
    }
    // Without a separate pack, a program without banners runs on loose files.
    std::vector<uint8_t> bad = good;
    bad[at_.trailer() + 20] ^= 1;
    put_file("prog", bad);
    unlink("zelvane.dat");
    EXPECT_EQ(dpack_init_file(at("prog").c_str()), 0);
    EXPECT_STREQ(dpack_directory.path, "");
    EXPECT_EQ(dpack_directory.count, 0);
}

TEST_F(DpackTest, CutPacksNeverReadOutside)
{
    make_pack();
    make_program();
    const std::vector<uint8_t> good = get_file("zelvane.dat");
    // 77 bytes kept from the end are a whole trailer without its directory, and 76 not even that.
    // With one byte gone from the front, trailer and directory are whole and only the start of the
    // file is out of place. The file exists in each case, so the result is -1, where a missing one
    // would give 0.
    for (size_t cut : {(size_t)0, (size_t)1, (size_t)50, (size_t)76, (size_t)77, (size_t)200, good.size() - 1}) {
        // Cut at the end, and cut at the start.
        put_file("zelvane.dat", std::vector<uint8_t>(good.begin(), good.begin() + cut));
        EXPECT_EQ(dpack_init_file(at("prog").c_str()), -1) << "end cut at " << cut;
        put_file("zelvane.dat", std::vector<uint8_t>(good.end() - cut, good.end()));
        EXPECT_EQ(dpack_init_file(at("prog").c_str()), -1) << "start cut at " << cut;
    }
}

TEST_F(DpackTest, DamagedNamesAndBodies)
{
    make_pack();
    make_program();
    std::vector<uint8_t> pack = get_file("zelvane.dat");
    // Names are stored masked by position, so writing 'x' ^ dpack_name_mask(k) makes byte k read
    // back as 'x'.
    const PackLayout at_ = {pack.size(), 4};
    // Entry 2's name loses its terminator: 256 non-zero bytes.
    for (int k = 0; k < 256; k++)
        pack[at_.dir(2) + k] = (uint8_t)('x' ^ dpack_name_mask(k));
    put_file("zelvane.dat", pack);
    // The load succeeds, so a changed name is not something the check notices. Only lookups feel
    // it.
    ASSERT_EQ(dpack_init_file(at("prog").c_str()), 0);
    // The last of the 256 bytes gives way to the terminator. A lookup for 255 times 'x' then finds
    // the entry, and its old name no longer does.
    EXPECT_EQ(strlen(dpack_directory.names[2]), 255u);
    uint8_t* buf = nullptr;
    EXPECT_EQ(dpack_read_file("rotozoom\\list.txt", &buf, 0), -1);
    EXPECT_EQ(dpack_read_file(std::string(300, 'x').c_str(), &buf, 0), -1) << "a name longer than any entry";
    EXPECT_EQ(dpack_find_offset(std::string(255, 'x').c_str()), dpack_directory.distances[2]);

    // A damaged body fails its read alone, once, leaving the flag clear.
    const size_t body = pack.size() - dpack_directory.distances[3] + 40;
    // Position 40 of the entry is past its 4-byte length and so in the compressed data. The load
    // that follows still gives 0, because a damaged body shows up when the entry is read and not
    // before.
    pack[body] ^= 0x55;
    put_file("zelvane.dat", pack);
    ASSERT_EQ(dpack_init_file(at("prog").c_str()), 0);
    LogCapture log;
    EXPECT_EQ(dpack_read_file("zelvane\\coltab.dat", &buf, 0), -1);
    EXPECT_EQ(buf, nullptr);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"datapack entry zelvane\\coltab.dat: inflate error (data error)",
                                                     "FILEREAD ERROR: zelvane\\coltab.dat"}));
    EXPECT_EQ(error_flag.load(), 0);
    EXPECT_EQ(dpack_read_file("pics\\logo.tga", &buf, 0), 26);
    free(buf);

    // An entry whose announced length is wrong fails too.
    pack = get_file("zelvane.dat");
    // This is the low byte of the length entry 1 announces. The picture has 26 bytes, 0x1A, and
    // the 0x01 turns that into 0x1B, the 27 in the log line.
    pack[pack.size() - dpack_directory.distances[1]] ^= 0x01;
    // No new load follows. The directory in memory still fits, as no stored size has changed, and
    // the read meets the new bytes through the file that is already open.
    put_file("zelvane.dat", pack);
    log.start();
    EXPECT_EQ(dpack_read_file("pics\\logo.tga", &buf, 0), -1);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"datapack entry pics\\logo.tga: bad length 27",
                                                     "FILEREAD ERROR: pics\\logo.tga"}));
    // An entry announcing far more than its data can hold is refused unread.
    pack[pack.size() - dpack_directory.distances[1] + 3] ^= 0x40;
    put_file("zelvane.dat", pack);
    log.start();
    EXPECT_EQ(dpack_read_file("pics\\logo.tga", &buf, 0), -1);
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("datapack entry pics\\logo.tga: bad length ", 0), 0u) << lines[0];

    // The pack file shrinking after start-up: reads fail, nothing outside.
    put_file("zelvane.dat", std::vector<uint8_t>(pack.begin(), pack.begin() + 100));
    log.start();
    // The directory in memory still lists the entry, so the lookup succeeds and the failure comes
    // from the file. dpack_read_file logs the cause and then the name, dpack_open_file just the
    // cause, which makes three lines.
    EXPECT_EQ(dpack_read_file("empty.bin", &buf, 0), -1);
    EXPECT_EQ(dpack_open_file("empty.bin"), -1);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"datapack entry empty.bin: cut short", "FILEREAD ERROR: empty.bin",
                                                     "datapack entry empty.bin: cut short"}));
}

TEST_F(DpackTest, NamesAreFoundAfterLowerCasing)
{
    make_pack();
    make_program();
    ASSERT_EQ(dpack_init_file(at("prog").c_str()), 0);
    uint8_t* buf = nullptr;
    ASSERT_EQ(dpack_read_file("Rotozoom\\List.TXT", &buf, 0), (int32_t)assets["rotozoom\\list.txt"].size());
    free(buf);
    // A name that is not found gives 0 here but -1 from dpack_find_size. 0 cannot be a real
    // distance, as a distance includes at least the 81 bytes behind the entries.
    EXPECT_EQ(dpack_find_offset("Rotozoom\\List.TXT"), 0) << "the lookups compare the name unchanged";
    EXPECT_GT(dpack_find_offset("rotozoom\\list.txt"), 0);
    EXPECT_EQ(dpack_find_size("Rotozoom\\List.TXT"), -1);
    EXPECT_EQ(dpack_find_size("rotozoom\\list.txt"), dpack_directory.sizes[2]);
    EXPECT_EQ(dpack_read_file("rotozoom/list.txt", &buf, 0), -1) << "folders are separated by a backslash";
}

TEST_F(DpackTest, WithoutAPackLooseFilesServe)
{
    make_program();
    put_text("dat/zelvane/shaders/list.txt", "x");
    LogCapture log;
    ASSERT_EQ(dpack_init_file(at("prog").c_str()), 0);
    EXPECT_STREQ(dpack_directory.path, "");
    EXPECT_EQ(dpack_directory.count, 0);
    uint8_t* buf = nullptr;
    // Reading with 0 looks in the pack alone, while dpack_file_exists and dpack_file_size go on to
    // dat/ for a name the pack does not have.
    EXPECT_EQ(dpack_read_file("zelvane\\shaders\\list.txt", &buf, 0), -1) << "no fall-back to loose files";
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Datapack file not found: zelvane\\shaders\\list.txt"})
        << "with dat/ there the loose files are the data: nothing more to say";
    EXPECT_EQ(dpack_file_exists("zelvane\\shaders\\list.txt"), 1);
    EXPECT_EQ(dpack_file_exists("Zelvane\\Shaders\\LIST.txt"), 1);
    EXPECT_EQ(dpack_file_exists("zelvane\\shaders"), 0) << "a folder is not a file";
    EXPECT_EQ(dpack_file_exists("nothing.txt"), 0);
    EXPECT_EQ(dpack_file_exists("zelvane\\nothing.txt"), 0);
    EXPECT_EQ(dpack_file_exists("zelvane\\shaders\\list.txt\\x"), 0) << "below a file";
    EXPECT_EQ(dpack_file_exists("ZELVANE\\SHADERS\\nothing.txt"), 0);
    EXPECT_EQ(dpack_file_size("zelvane\\shaders\\list.txt"), 1);
    EXPECT_EQ(dpack_file_size("nothing.txt"), -1);

    // Loose reads take the name itself, without "dat/": its case is kept,
    // except below dat/, where names match whatever their case.
    put_text("Loose.txt", "loose text");
    ASSERT_EQ(dpack_read_file("Loose.txt", &buf, 1), 10);
    EXPECT_STREQ((const char*)buf, "loose text");
    free(buf);
    EXPECT_EQ(dpack_read_file("LOOSE.TXT", &buf, 1), -1);
    ASSERT_EQ(dpack_read_file("DAT\\Zelvane\\Shaders\\List.txt", &buf, 1), -1) << "only dat/ itself";
    ASSERT_EQ(dpack_read_file("dat\\Zelvane\\Shaders\\List.txt", &buf, 1), 1);
    free(buf);
    EXPECT_EQ(dpack_read_file("missing.txt", &buf, 1), -1);
    EXPECT_EQ(error_flag.load(), 0);
}

TEST_F(DpackTest, HandlesServeThePlainContent)
{
    make_pack();
    make_program();
    ASSERT_EQ(dpack_init_file(at("prog").c_str()), 0);
    put_text("dat/other.txt", "from dat");

    // Opening lower-cases the name as reading does. The handle gives the inflated text from its
    // start and can seek, which a pipe could not: byte 2 of "a shader1.frag" is 's'.
    int fd = dpack_open_file("Rotozoom\\List.txt");
    ASSERT_GE(fd, 0);
    const std::vector<uint8_t>& want = assets["rotozoom\\list.txt"];
    std::vector<uint8_t> got(want.size() + 10);
    ssize_t n = read(fd, got.data(), got.size());
    ASSERT_EQ(n, (ssize_t)want.size());
    got.resize((size_t)n);
    EXPECT_EQ(got, want);
    EXPECT_EQ(lseek(fd, 2, SEEK_SET), 2);
    char c = 0;
    ASSERT_EQ(read(fd, &c, 1), 1);
    EXPECT_EQ(c, 's');
    close(fd);

    fd = dpack_open_file("other.txt");
    ASSERT_GE(fd, 0);
    char text[16] = {};
    EXPECT_EQ(read(fd, text, sizeof text), 8);
    close(fd);

    EXPECT_EQ(dpack_file_exists("empty.bin"), 1);
    // The entry has no content, but its stored size still includes the 4-byte length. For a packed
    // entry this result is not the number of bytes a read gives.
    EXPECT_EQ(dpack_file_size("empty.bin"), dpack_directory.sizes[0]) << "the stored size of an entry";
    EXPECT_EQ(dpack_file_size("other.txt"), 8);
}

TEST_F(DpackTest, NamesFromDataStayBelowTheDataFolder)
{
    make_program();
    ASSERT_EQ(dpack_init_file(at("prog").c_str()), 0);
    // secret.txt really is there, one level above dat/, so a refusal below comes from the form of
    // the name and not from a missing file. inside.txt shows at the end that ordinary names still
    // work.
    put_text("secret.txt", "outside");
    put_text("dat/inside.txt", "inside");
    for (const char* name : {"..\\secret.txt", "../secret.txt", "/etc/passwd", "\\etc\\passwd", "x\\..\\..\\secret.txt",
                             "c:\\..\\secret.txt", "c:/x/../../secret.txt"}) {
        EXPECT_EQ(dpack_open_file(name), -1) << name;
        EXPECT_EQ(dpack_file_exists(name), 0) << name;
        EXPECT_EQ(dpack_file_size(name), -1) << name;
    }
    EXPECT_EQ(dpack_file_exists("inside.txt"), 1);
}

TEST_F(DpackTest, TgaEntriesLoadWithFormatZero)
{
    make_pack();
    make_program();
    ASSERT_EQ(dpack_init_file(at("prog").c_str()), 0);
    picture pic{};
    // The call takes a file, a distance and a stored size instead of a name, so both lookups come
    // first, and they need the name exactly as it is stored.
    ASSERT_EQ(pack_entry_read_tga(dpack_directory.path, dpack_find_offset("pics\\logo.tga"),
                                  dpack_find_size("pics\\logo.tga"), &pic),
              0);
    EXPECT_EQ(pic.kind, PIC_32BIT);
    EXPECT_EQ(pic.format, 0);
    EXPECT_EQ(pic.width, 1);
    EXPECT_EQ(pic.height, 2);
    // A descriptor byte of 0 in the TGA header means that the bottom row is stored first. The
    // second pixel in the file, 5 6 7 8, is therefore the top row and comes out first; low byte
    // first it reads 0x08070605.
    EXPECT_EQ(pic_px32(&pic)[0], 0x08070605u);
    EXPECT_EQ(pic_px32(&pic)[1], 0x04030201u);
    free(pic.pixels);

    // A non-picture entry fails.
    picture other{};
    EXPECT_EQ(pack_entry_read_tga(dpack_directory.path, dpack_find_offset("rotozoom\\list.txt"),
                                  dpack_find_size("rotozoom\\list.txt"), &other),
              -1);
    EXPECT_EQ(other.pixels, nullptr);

    // -5 is no possible length, so the 0 found after the read of an empty entry was written by the
    // call.
    int32_t size = -5;
    uint8_t* raw = pack_entry_read(dpack_directory.path, dpack_find_offset("empty.bin"), dpack_find_size("empty.bin"),
                                   &size);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(size, 0);
    free(raw);
    EXPECT_EQ(pack_entry_read("missing.dat", 100, 20, &size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST(Dpack, DescrambleRepeatsTheKey)
{
    const char key[] = DPACK_KEY;
    // 163 is the key's 161 bytes and 2 more, enough to see it start again at index 161. Applied to
    // zeros, the call leaves the key bytes themselves in the buffer.
    std::vector<uint8_t> buf(163, 0);
    dpack_descramble(buf.data(), 3);
    EXPECT_EQ(buf[0], (uint8_t)key[0]);
    EXPECT_EQ(buf[2], (uint8_t)key[2]);
    EXPECT_EQ(buf[3], 0);
    dpack_descramble(buf.data(), 3);
    std::fill(buf.begin(), buf.end(), 0);
    dpack_descramble(buf.data(), 163);
    EXPECT_EQ(buf[160], (uint8_t)key[160]);
    EXPECT_EQ(buf[161], (uint8_t)key[0]);
    EXPECT_EQ(buf[162], (uint8_t)key[1]);
    dpack_descramble(buf.data(), 163);
    EXPECT_EQ(buf, std::vector<uint8_t>(163, 0)) << "scrambling twice gives the bytes back";
    dpack_descramble(buf.data(), -4);
    EXPECT_EQ(buf, std::vector<uint8_t>(163, 0));
}

TEST_F(DpackTest, CleanPackSaysNothingAndNoDataAtAllIsReported)
{
    make_pack();
    make_program();
    LogCapture log;
    ASSERT_EQ(dpack_init_file(at("prog").c_str()), 0);
    expect_all_entries();
    EXPECT_TRUE(log.lines().empty());

    // Neither a pack in the program, nor "zelvane.dat", nor "dat/".
    unlink("zelvane.dat");
    log.start();
    ASSERT_EQ(dpack_init_file(at("prog").c_str()), 0);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"no data pack found"});
    EXPECT_STREQ(dpack_directory.path, "");

    // A program whose appended pack lost its trailer is no pack at all.
    ASSERT_EQ(run_dpack_tool("append assets prog"), 0);
    std::vector<uint8_t> cut = get_file("prog");
    // 30 of the trailer's 77 bytes go, so the file no longer ends in a whole one. "zelvane.dat"
    // was removed above and cannot step in.
    cut.resize(cut.size() - 30);
    put_file("prog", cut);
    log.start();
    ASSERT_EQ(dpack_init_file(at("prog").c_str()), 0);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"no data pack found"});
}

TEST_F(DpackTest, ToolFollowsLinksAndRefusesAnEmptyPack)
{
    // Assets reached through links: a linked folder and a linked file.
    std::filesystem::create_directory("linked");
    // Entries take their names from the path through the links, so the picture becomes "logo.tga",
    // without the "pics" folder of its target.
    std::filesystem::create_directory_symlink(at("assets/zelvane"), "linked/zelvane");
    std::filesystem::create_symlink(at("assets/pics/logo.tga"), "linked/logo.tga");
    ASSERT_EQ(run_dpack_tool("pack linked zelvane.dat"), 0);
    make_program();
    ASSERT_EQ(dpack_init_file(at("prog").c_str()), 0);
    ASSERT_EQ(dpack_directory.count, 2);
    EXPECT_STREQ(dpack_directory.names[0], "logo.tga");
    EXPECT_STREQ(dpack_directory.names[1], "zelvane\\coltab.dat");

    // A loop of links is refused, not followed for ever.
    std::filesystem::create_directory_symlink(at("linked"), "linked/zelvane/again");
    // linked/zelvane leads to assets/zelvane, so the new link was made in there and closes the
    // circle from linked through zelvane and again back to linked.
    EXPECT_NE(run_dpack_tool("pack linked loop.dat"), 0);
    EXPECT_NE(access("loop.dat", F_OK), 0);
    // The link has to go before assets is packed further down. It sits in assets/zelvane, and the
    // loop would make that run fail as well.
    unlink("linked/zelvane/again");

    // No files: no pack written, and a program keeps what it had.
    std::filesystem::create_directories("nothing/empty.d");
    EXPECT_NE(run_dpack_tool("pack nothing none.dat"), 0);
    EXPECT_NE(access("none.dat", F_OK), 0);
    EXPECT_NE(run_dpack_tool("pack missing none.dat"), 0);
    ASSERT_EQ(run_dpack_tool("append assets prog"), 0);
    const std::vector<uint8_t> with_pack = get_file("prog");
    EXPECT_NE(run_dpack_tool("append nothing prog"), 0);
    EXPECT_EQ(get_file("prog"), with_pack);
}

TEST_F(DpackTest, ToolRefusesMoreEntriesThanTheDirectoryHolds)
{
    // The fixture's 4 assets and these 1021 files make 1025 entries, one too many; the hidden
    // files do not count. Without many/0 there are exactly 1024, which fit.
    for (int i = 0; i < 1021; i++)
        put_text("assets/many/" + std::to_string(i), "");
    EXPECT_NE(run_dpack_tool("pack assets too_many.dat"), 0);
    EXPECT_NE(access("too_many.dat", F_OK), 0);
    unlink("assets/many/0");
    ASSERT_EQ(run_dpack_tool("pack assets zelvane.dat"), 0);
    make_program();
    ASSERT_EQ(dpack_init_file(at("prog").c_str()), 0);
    EXPECT_EQ(dpack_directory.count, 1024);
}

// The program file is found through the system, whatever the command line
// says: a copy of this test program with a pack appended runs the child test
// below, which reads its own pack.
TEST_F(DpackTest, ProgramFindsThePackAppendedToItself)
{
    std::filesystem::copy_file("/proc/self/exe", "selfcopy");
    ASSERT_EQ(run_dpack_tool("append assets selfcopy"), 0);
    put_file("expected.txt", assets["rotozoom\\list.txt"]);
    std::string cmd = "ZELVANE_DPACK_CHILD=" + at("expected.txt") + " " + at("selfcopy") +
                      " --gtest_filter=DpackChild.ReadsItsOwnPack >child.log 2>&1";
    int status = system(cmd.c_str());
    std::vector<uint8_t> log = get_file("child.log");
    EXPECT_EQ(status, 0) << std::string(log.begin(), log.end());
    // A skipped child exits with 0 as well, so the status alone would not show that the test
    // inside the copy really ran.
    EXPECT_NE(std::string(log.begin(), log.end()).find("[  PASSED  ] 1 test"), std::string::npos);
}

TEST(DpackChild, ReadsItsOwnPack)
{
    const char* expected = getenv("ZELVANE_DPACK_CHILD");
    if (!expected)
        GTEST_SKIP() << "runs only inside a copy of the test program";
    // This is an array and not a literal because dpack_init writes to it: the program path is left
    // without its quotes and the option is cut off.
    char arg[] = "\"/nowhere/other program\" --flag";
    ASSERT_EQ(dpack_init(arg), 0);
    EXPECT_STREQ(arg, "/nowhere/other program");
    char self[PLAT_PATH_MAX] = {};
    // readlink adds no terminator. The zeroed array together with the size less 1 provides it.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    EXPECT_STREQ(dpack_directory.path, self);
    uint8_t* buf = nullptr;
    int32_t n = dpack_read_file("rotozoom\\list.txt", &buf, 0);
    std::vector<uint8_t> want = TempDirTest::get_file(expected);
    ASSERT_EQ(n, (int32_t)want.size());
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + n), want);
    free(buf);
}

// A program file whose length differs from its mark's says by how much, in
// the singular for one byte.
TEST_F(DpackTest, AProgramFileOfTheWrongLengthSaysByHowMuch)
{
    const struct {
        size_t length;
        const char* what;
    } cases[] = {
        {90, "cut short: the last 10 bytes of its data pack are missing"},
        {99, "cut short: the last byte of its data pack is missing"},
        {101, "1 byte added after its data pack"},
        {102, "2 bytes added after its data pack"},
    };
    // What counts here is the recorded length of 100: a file of 90 bytes is 10 short, one of 102
    // is 2 over. The files hold nothing but 7s, so the message is about the length although the
    // content is no pack either.
    dpack_mark_rec mark{};
    mark.carries = 1;
    mark.span = 50;
    mark.file_length = 100;
    for (const auto& c : cases) {
        put_file("program", std::vector<uint8_t>(c.length, 7));
        char what[128] = {};
        EXPECT_EQ(dpack_mark_check("program", mark, what, sizeof what), -1) << c.length;
        EXPECT_STREQ(what, c.what) << c.length;
    }
}

}   // namespace
