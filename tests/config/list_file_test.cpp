/*
 * Checks the reader and writer of list files, text files whose lines are split into typed fields
 * by a table of list_field entries. The fixture holds one list_file, one row of storage and a
 * table pointing into that row, so a successful file_list_next overwrites the same row and the
 * tests look at it right away. Some tests feed a line to the reader straight from memory; others
 * put files under dat/ and pack/ and go through file_list_open, file_list_next and
 * file_list_close. The pack directory and the configuration are global, so SetUp clears both
 * before a test starts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/engine_state.h"
#include "app/log.h"
#include "config/confman.h"
#include "config/dpack.h"
#include "config/list_file.h"
#include "platform/plat_path.h"
#include "tests/config/pack_test_util.h"
#include "tests/temp_dir.h"

namespace {

// The shader list's table: a letter, a quoted file name, four numbers.
struct ShaderRow {
    char key = 0;
    char file[32] = "";
    // Distinct values, so that a number the line did not supply can be told from one that was
    // stored.
    int32_t p[4] = {111, 222, 333, 444};
};

struct ListFileTest : TempDirTest {
    ShaderRow row;
    // Letter, quoted text, four numbers and the end mark. The entries hold addresses inside row,
    // so assigning a fresh ShaderRow to row keeps the table valid.
    list_field shader_fields[7];
    list_file list{};

    void SetUp() override
    {
        TempDirTest::SetUp();
        // The directory is a global that outlives a test; without this, entries of an earlier
        // test's pack could answer a look-up here.
        memset(&dpack_directory, 0, sizeof dpack_directory);
        confman_clear();
        shader_fields[0] = {LIST_FIELD_LETTER, "key", &row.key, 0, 0, 0};
        shader_fields[1] = {LIST_FIELD_QTEXT, "file1", row.file, 0, 0, (int32_t)sizeof row.file};
        // The four numbers share the range -512 to 512, and a value outside it is expected to be
        // stored as the nearer limit.
        for (int i = 0; i < 4; i++)
            shader_fields[2 + i] = {LIST_FIELD_INT, "param", &row.p[i], -512, 512, 0};
        shader_fields[6] = {LIST_FIELD_END, nullptr, nullptr, 0, 0, 0};
        list = file_list_desc("SHADERS", "zelvane\\shaders\\", "list.txt", 64);
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test with its list still open, so the list is closed here as
        // well.
        file_list_close(&list);
        confman_clear();
        TempDirTest::TearDown();
    }
    // Reads one line of text as a record with the given table.
    uint8_t read_line(const std::string& text, const list_field* fields)
    {
        file_list_close(&list);
        // The list holds this copy from here on; the close in the next read_line or in TearDown
        // ends its use.
        list.text = (uint8_t*)strdup(text.c_str());
        list.text_size = (int32_t)text.size();
        // The reader is given the address of list.text rather than its value, and a size that
        // leaves out the terminating zero.
        list_reader_init(&list.reader, &list.text, list.text_size);
        // Starting from zero for each line keeps many calls in one test from using up the list's
        // limit of 64 rows.
        list.rows_read = 0;
        return file_list_next(&list, fields);
    }
};

// A loose file is read through the descriptor that found it: the same
// bytes, length, count of loaded bytes and messages as the plain loose read
// of the path it resolves to, and no descriptor left open.
TEST_F(ListFileTest, LooseTextsReadAsThePlainLooseRead)
{
    // Nine bytes: seven visible characters, a carriage return and a line feed. The path has
    // capitals on disk, and the cases ask for it in two other mixtures of case.
    put_text("dat/Zelvane/Shaders/List.txt", "a,\"b\",1\r\n");
    put_text("dat/empty.txt", "");
    std::filesystem::create_directories("dat/folder");
    const struct {
        const char* name;
        int32_t length;
    } cases[] = {
        {"Zelvane\\Shaders\\List.txt", 9},
        {"zelvane\\shaders\\LIST.TXT", 9},
        {"empty.txt", 0},
        {"folder", -1},
        {"missing.txt", -1},
        {"zelvane\\missing.txt", -1},
    };
    // The iteration holds a descriptor of its own and counts it. That happens in both counts, so
    // comparing them still shows a descriptor left open.
    auto open_fds = [] {
        int n = 0;
        for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
            n++;
        return n;
    };
    for (const auto& c : cases) {
        char path[PLAT_PATH_MAX];
        // Resolving has to succeed for the folder and the missing names too; their failure is
        // expected from the read.
        ASSERT_EQ(plat_path_resolve_dat(c.name, path, sizeof path), 0) << c.name;
        const int fds = open_fds();
        uint8_t* text = nullptr;
        uint8_t* plain = nullptr;
        const int64_t before = loaded_bytes.load();
        int32_t n = 0, m = 0;
        std::vector<std::string> said;
        {
            LogCapture log;
            n = file_list_read_text(c.name, &text);
            said = log.lines();
        }
        const int64_t counted = loaded_bytes.load() - before;
        {
            LogCapture log;
            m = dpack_read_file(path, &plain, 1);
        }
        EXPECT_EQ(n, c.length) << c.name;
        EXPECT_EQ(m, c.length) << c.name;
        // The right side is the plain read's share: the total growth since before, less what the
        // first read counted. The global is compared by differences, as neither text has been
        // freed yet.
        EXPECT_EQ(counted, loaded_bytes.load() - before - counted) << c.name;
        EXPECT_EQ(open_fds(), fds) << c.name;
        if (c.length >= 0) {
            ASSERT_TRUE(text && plain) << c.name;
            // The extra byte is the terminating zero. For the empty file it is the single byte
            // compared.
            EXPECT_EQ(memcmp(text, plain, (size_t)c.length + 1), 0) << c.name;
            EXPECT_EQ(text[c.length], 0) << c.name;
            EXPECT_TRUE(said.empty()) << c.name;
        } else {
            EXPECT_EQ(text, nullptr) << c.name;
        }
        free(text);
        free(plain);
    }
}

TEST_F(ListFileTest, ShaderLinesAndQuotes)
{
    // Four of the six fields are given: the letter is stored in upper case, 10 is in range and
    // -600 is raised to -512.
    ASSERT_EQ(read_line("a shader1.frag 10 -600", shader_fields), 1);
    EXPECT_EQ(row.key, 'A');
    EXPECT_STREQ(row.file, "shader1.frag");
    EXPECT_EQ(row.p[0], 10);
    EXPECT_EQ(row.p[1], -512);
    EXPECT_EQ(row.p[2], 333) << "fields the line does not supply keep their values";
    EXPECT_EQ(row.p[3], 444);

    row = ShaderRow{};
    // Split at blanks, the words are a, "My, Shader.frag" and 10. The text field follows the
    // quotes and takes the whole name in lower case, while the number field looks at the third
    // word, finds no number there and leaves 111.
    ASSERT_EQ(read_line("a \"My Shader.frag\" 10", shader_fields), 1);
    EXPECT_EQ(row.key, 'A');
    EXPECT_STREQ(row.file, "my shader.frag");
    EXPECT_EQ(row.p[0], 111) << "counted by blanks, the number field is the name's second half";
}

// A byte field keeps the low eight bits, so 300 is stored as 300 - 256 = 44; 256 would give 0 yet
// leaves the old value, while a written "0" is stored. Limits of 0 and 0 mean no range, as -77
// shows, and 10 to 20 lifts 5 to 10. A text field of 16 bytes takes 15 characters and the zero; 16
// characters are dropped whole, not cut. A letter field takes a single letter, so "bc" and "1"
// store nothing.
TEST_F(ListFileTest, FieldKinds)
{
    uint8_t u8 = 99;
    int32_t i32 = 99;
    char letter = '?';
    char text[16] = "old";
    // Each case lists the expected state of all four variables, so a store that lands in the wrong
    // one shows up. 99, '?' and "old" mean untouched.
    struct {
        list_field field;
        const char* line;
        uint8_t u8;
        int32_t i32;
        char letter;
        const char* text;
    } cases[] = {
        {{LIST_FIELD_U8, "n", &u8, 0, 0, 0}, "300", 44, 99, '?', "old"},
        {{LIST_FIELD_U8, "n", &u8, 0, 0, 0}, "256", 99, 99, '?', "old"},
        {{LIST_FIELD_U8, "n", &u8, 0, 0, 0}, "0", 0, 99, '?', "old"},
        {{LIST_FIELD_U8, "n", &u8, 0, 0, 0}, "abc", 99, 99, '?', "old"},
        {{LIST_FIELD_U8, "n", &u8, 10, 20, 0}, "5", 10, 99, '?', "old"},
        {{LIST_FIELD_INT, "n", &i32, 0, 0, 0}, "-77", 99, -77, '?', "old"},
        {{LIST_FIELD_INT, "n", &i32, -512, 512, 0}, "9999", 99, 512, '?', "old"},
        {{LIST_FIELD_INT, "n", &i32, -512, 512, 0}, "x1", 99, 99, '?', "old"},
        {{LIST_FIELD_LETTER, "k", &letter, 0, 0, 0}, "b", 99, 99, 'B', "old"},
        {{LIST_FIELD_LETTER, "k", &letter, 0, 0, 0}, "bc", 99, 99, '?', "old"},
        {{LIST_FIELD_LETTER, "k", &letter, 0, 0, 0}, "1", 99, 99, '?', "old"},
        {{LIST_FIELD_TEXT, "t", text, 0, 0, 16}, "AbcdefghijklmnO", 99, 99, '?', "abcdefghijklmno"},
        {{LIST_FIELD_TEXT, "t", text, 0, 0, 16}, "abcdefghijklmnop", 99, 99, '?', "old"},
        {{12, "skipped", text, 0, 0, 16}, "anything", 99, 99, '?', "old"},
    };
    for (auto& c : cases) {
        u8 = 99;
        i32 = 99;
        letter = '?';
        strcpy(text, "old");
        list_field fields[2] = {c.field, {LIST_FIELD_END, nullptr, nullptr, 0, 0, 0}};
        EXPECT_EQ(read_line(c.line, fields), 1) << c.line << ": a failed store still counts";
        EXPECT_EQ(u8, c.u8) << c.line;
        EXPECT_EQ(i32, c.i32) << c.line;
        EXPECT_EQ(letter, c.letter) << c.line;
        EXPECT_STREQ(text, c.text) << c.line;
    }
}

TEST_F(ListFileTest, CommentEndsTheListAndRowsAreLimited)
{
    // The folder is there but holds no list, so the text has to come from the pack.
    mkdir("dat", 0777);
    // The third line begins with a semicolon and ends the list, although a well-formed record
    // follows it.
    put_text("pack/zelvane/shaders/list.txt", "a one.frag 1\r\n b two.frag 2\n;end\nc three.frag 3\n");
    // An ASSERT that fails inside this helper returns from the helper alone; the test itself goes
    // on.
    load_test_pack(dir, "pack");
    ASSERT_EQ(file_list_open(&list), 1);
    ASSERT_EQ(file_list_next(&list, shader_fields), 1);
    EXPECT_STREQ(row.file, "one.frag");
    ASSERT_EQ(file_list_next(&list, shader_fields), 1) << "a line beginning with a blank is a record";
    EXPECT_STREQ(row.file, "one.frag") << "that stores nothing";
    EXPECT_EQ(file_list_next(&list, shader_fields), 0);
    EXPECT_EQ(list.rows_read, 2);
    file_list_close(&list);

    std::string many;
    // Seventy lines against a limit of 64: the last one read is number 63, counted from 0.
    for (int i = 0; i < 70; i++)
        many += "a f" + std::to_string(i) + " " + std::to_string(i) + "\n";
    put_text("pack/zelvane/shaders/list.txt", many);
    // The changed file takes effect only once it has been packed and loaded again.
    load_test_pack(dir, "pack");
    ASSERT_EQ(file_list_open(&list), 1);
    int n = 0;
    while (file_list_next(&list, shader_fields))
        n++;
    EXPECT_EQ(n, 64);
    EXPECT_EQ(row.p[0], 63);
}

TEST_F(ListFileTest, ConfiguredFileThenDefault)
{
    put_text("pack/swfplay/list.txt", "a default.frag 1\n");
    put_text("pack/swfplay/mine.txt", "a mine.frag 2\n");
    load_test_pack(dir, "pack");
    list.folder = "swfplay\\";
    // With a key set, its configured value names the file to try first, and file_name is the
    // fallback.
    list.config_key = "swfplay_list";

    confman_add_line("swfplay_list=mine.txt");
    ASSERT_EQ(file_list_open(&list), 1);
    ASSERT_EQ(file_list_next(&list, shader_fields), 1);
    EXPECT_STREQ(row.file, "mine.frag");
    file_list_close(&list);

    // Cleared first, so that the key has one value and not two.
    confman_clear();
    confman_add_line("swfplay_list=missing.txt");
    LogCapture log;
    ASSERT_EQ(file_list_open(&list), 1);
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u) << "the pack's miss and the configured file's message";
    EXPECT_EQ(lines_with(lines, "Datapack file not found: "), 1);
    EXPECT_EQ(lines_with(lines, "can't open config: "), 1);
    ASSERT_EQ(file_list_next(&list, shader_fields), 1);
    EXPECT_STREQ(row.file, "default.frag");
    file_list_close(&list);

    // A configured name from data never reaches outside the data folder.
    put_text("secret.txt", "a secret.frag 3\n");
    confman_clear();
    // Two levels up from dat/swfplay is the test folder, where secret.txt does exist. Following
    // the dots would therefore find it and store secret.frag.
    confman_add_line("swfplay_list=..\\..\\secret.txt");
    ASSERT_EQ(file_list_open(&list), 1);
    ASSERT_EQ(file_list_next(&list, shader_fields), 1);
    EXPECT_STREQ(row.file, "default.frag");
    file_list_close(&list);

    // Neither file: 0, nothing held; closing after that releases nothing.
    list.file_name = "none.txt";
    confman_clear();
    // Begins a new capture, as the two lines expected below must come from this open alone.
    log.start();
    EXPECT_EQ(file_list_open(&list), 0);
    lines = log.lines();
    ASSERT_EQ(lines.size(), 2u) << "the pack's miss and the default file's message";
    EXPECT_EQ(lines_with(lines, "Datapack file not found: "), 1);
    EXPECT_EQ(lines_with(lines, "can't open default config: "), 1);
    EXPECT_EQ(list.text, nullptr);
    file_list_close(&list);
    list.config_key = nullptr;
    EXPECT_EQ(file_list_open(&list), 0);
}

TEST_F(ListFileTest, CloseAfterAFailedOpenOfAZeroedDescriptorClosesNoDescriptor)
{
    int spare = -1;
    // open returns the lowest free number, so if standard input is closed the spare lands on 0 and
    // the test has a live descriptor there to watch.
    if (fcntl(0, F_GETFD) == -1)
        spare = open("/dev/null", O_RDONLY);   // takes descriptor 0
    ASSERT_NE(fcntl(0, F_GETFD), -1);
    // All zeros puts 0 in the reader's handle, which is a real descriptor number and not a mark
    // for "none". Closing after the failed open must not pass it to close.
    list_file zeroed{};
    zeroed.tag = "NONE";
    zeroed.file_name = "none.txt";
    zeroed.max_rows = 4;
    EXPECT_EQ(file_list_open(&zeroed), 0);
    file_list_close(&zeroed);
    EXPECT_NE(fcntl(0, F_GETFD), -1) << "descriptor 0 still open";
    if (spare >= 0)
        close(spare);
}

// file_list_save takes a plain function, which cannot reach the fixture, so the row it fills lives
// in globals that the field table points to.
int32_t saved_text_row;
char saved_text[8];
int32_t saved_int;
uint8_t saved_u8;

// Called for a row before it is written, with the row's number from 0; after a save of two rows
// saved_text_row is therefore 1.
void fill_row(int32_t r)
{
    saved_text_row = r;
    strcpy(saved_text, "x");
    saved_int = -5;
    saved_u8 = 7;
}

TEST_F(ListFileTest, SaveWritesUnderDatAndIsReadBack)
{
    list_field fields[] = {
        {LIST_FIELD_TEXT, "name", saved_text, 0, 0, (int32_t)sizeof saved_text},
        {LIST_FIELD_INT, "time", &saved_int, 0, 0, 0},
        {LIST_FIELD_U8, "mode", &saved_u8, 0, 0, 0},
        {LIST_FIELD_END, nullptr, nullptr, 0, 0, 0},
    };
    // No backslash at the end here, yet the file must land inside the folder.
    list.folder = "timeline";
    list.file_name = "timeline.ztd";
    mkdir("dat", 0777);
    mkdir("dat/timeline", 0777);
    file_list_save(&list, fields, 2, fill_row);
    std::vector<uint8_t> file = get_file("dat/timeline/timeline.ztd");
    EXPECT_EQ(std::string(file.begin(), file.end()), "x -5 7\r\nx -5 7\r\n");
    EXPECT_EQ(saved_text_row, 1);

    // The saved list is read, not the pack's older copy.
    put_text("pack/timeline/timeline.ztd", "old 1 1\n");
    load_test_pack(dir, "pack");
    list.folder = "timeline\\";
    // Cleared so that the -5 checked below can only come from the saved file and not from
    // fill_row.
    saved_int = 0;
    ASSERT_EQ(file_list_open(&list), 1);
    ASSERT_EQ(file_list_next(&list, fields), 1);
    EXPECT_STREQ(saved_text, "x");
    EXPECT_EQ(saved_int, -5);

    // A missing folder is made.
    list.folder = "new\\folder\\";
    EXPECT_EQ(file_list_save(&list, fields, 1, fill_row), 0);
    std::vector<uint8_t> made = get_file("dat/new/folder/timeline.ztd");
    EXPECT_EQ(std::string(made.begin(), made.end()), "x -5 7\r\n");

    // A folder that cannot be made (a file holds its name): reported once,
    // nothing written.
    put_text("dat/blocked", "a file");
    list.folder = "blocked\\";
    LogCapture log;
    EXPECT_EQ(file_list_save(&list, fields, 1, fill_row), -1);
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines_with(lines, "confman: error saving config "), 1);
}

TEST_F(ListFileTest, QuotedTextsAreSavedWithQuotes)
{
    strcpy(row.file, "my shader.frag");
    row.key = 'B';
    row.p[0] = 1;
    list.folder = "";
    mkdir("dat", 0777);
    // Without a fill function the row is written as it stands, which is why the last three numbers
    // are the defaults 222, 333 and 444. The name's blank makes the quotes necessary for reading
    // it back.
    file_list_save(&list, shader_fields, 1, nullptr);
    std::vector<uint8_t> file = get_file("dat/list.txt");
    EXPECT_EQ(std::string(file.begin(), file.end()), "B \"my shader.frag\" 1 222 333 444\r\n");
}

TEST_F(ListFileTest, LineReader)
{
    std::string text = "ab\r\ncdefgh\n\nz";
    uint8_t* p = (uint8_t*)text.data();
    list_reader r;
    list_reader_init(&r, &p, (int32_t)text.size());
    // Room for four characters and the zero, so "cdefgh" comes out as "cdef" and "gh". The empty
    // line counts as a line, and the last one needs no line feed.
    char line[5];
    std::vector<std::string> got;
    while (list_read_line(&r, line, sizeof line))
        got.push_back(line);
    EXPECT_EQ(got, (std::vector<std::string>{"ab", "cdef", "gh", "", "z"}));

    // File mode: the text comes from a handle a chunk at a time.
    put_text("lines.txt", text);
    uint8_t chunk[3];
    // With three bytes a chunk the first holds "ab" and the carriage return, and its line feed
    // opens the second, so a line end split between two chunks is covered.
    list_reader f = {chunk, open("lines.txt", O_RDONLY), 3, 0, 0, (int32_t)text.size(), 0};
    got.clear();
    while (list_read_line(&f, line, sizeof line))
        got.push_back(line);
    close(f.handle);
    EXPECT_EQ(got, (std::vector<std::string>{"ab", "cdef", "gh", "", "z"}));

    list_reader none = {chunk, -1, 3, 0, 0, 10, 0};
    EXPECT_EQ(list_read_line(&none, line, sizeof line), 0) << "no handle and not in memory: nothing";
    EXPECT_EQ(list_read_line(&r, line, 1), 0) << "a one-byte buffer takes no line";
}

}   // namespace
