/*
 * Checks how a launcher list is turned into filled pad slots. Each test writes a list and its
 * target files into the temporary folder, runs lpad_launcher_load(), then compares the filled
 * slots, their texts, the record count, the log or the LED messages. Slots run eight to a row and
 * 64 to a page; sources start at slot 0 and records at 256. The configuration is global, so it is
 * emptied before and after each test, and options must be added before the load.
 */
#include <string>

#include "config/confman.h"
#include "control/lpad_list.h"
#include "records/rec_settings.h"
#include "tests/control/lpad_fixture.h"

namespace {

struct LpadList : LpadFixture {
    char state_dir[REC_DIR_SIZE];

    void SetUp() override
    {
        LpadFixture::SetUp();
        // The whole buffer is saved because the tests need a relative folder, "state", that
        // resolves inside the temporary one.
        memcpy(state_dir, rec_saveavi.state_dir, sizeof state_dir);
        snprintf(rec_saveavi.state_dir, sizeof rec_saveavi.state_dir, "state");
        confman_clear();
    }
    void TearDown() override
    {
        confman_clear();
        memcpy(rec_saveavi.state_dir, state_dir, sizeof state_dir);
        LpadFixture::TearDown();
    }
    // A list file, and a file for every entry "_ <name>" of it whose name
    // does not begin with "missing" (in the sources folder, or the records
    // folder for names beginning with "r").
    void list(const std::string& text)
    {
        put_text("dat/zelvane/launcher/list.txt", text);
        size_t pos = 0;
        // An entry is found by the newline before it, so one on the very first line gets no file.
        // The search resumes at the name, which keeps the newline ending it available for the next
        // match.
        while ((pos = text.find("\n_ ", pos)) != std::string::npos) {
            pos += 3;
            std::string name = text.substr(pos, text.find('\n', pos) - pos);
            if (name.rfind("missing", 0) == 0)
                continue;
            put_text(std::string("dat/zelvane/launcher/") + (name[0] == 'r' ? "records/" : "sources/") + name,
                     "text of " + name);
        }
    }
    static std::string entries(const char* prefix, int first, int n)
    {
        // Every entry brings its own leading newline, so the result can follow a directive
        // directly: entries("s", 0, 2) is "\n_ s0\n_ s1\n". The closing newline lets another
        // directive follow.
        std::string s;
        for (int i = first; i < first + n; i++)
            s += "\n_ " + std::string(prefix) + std::to_string(i);
        return s + "\n";
    }
    static std::vector<int> filled()
    {
        std::vector<int> v;
        for (int s = 0; s < LPAD_SLOTS; s++)
            if (lpad_pad_table[s].data)
                v.push_back(s);
        return v;
    }
    static std::vector<int> range(int from, int to)
    {
        std::vector<int> v;
        for (int s = from; s < to; s++)
            v.push_back(s);
        return v;
    }
    static std::string text(int slot) { return lpad_pad_table[slot].data ? (char*)lpad_pad_table[slot].data : ""; }
};

TEST_F(LpadList, NineAndTenSources)
{
    list("$scene,sources" + entries("s", 0, 10));
    lpad_launcher_load();
    EXPECT_EQ(filled(), range(0, 10));
    EXPECT_EQ(text(8), "text of s8");   // row 0, column 8: the first pad of row 1
    EXPECT_EQ(text(9), "text of s9");
}

TEST_F(LpadList, LinesMoveThePosition)
{
    // A line number is a row of eight slots: 3 gives 24 and 25, 8 gives 64, 2 gives 16. Row 16 is
    // out of range, so the three c entries take no slot.
    list("$scene,sources\n$line,3" + entries("a", 0, 2) + "$line,8" + entries("b", 0, 1) + "$line,16" +
         entries("c", 0, 3) + "$line,2" + entries("d", 0, 1));
    LogCapture log;
    lpad_launcher_load();
    log.lines();
    EXPECT_EQ(filled(), (std::vector<int>{16, 24, 25, 64}));
    EXPECT_EQ(text(24), "text of a0");
    EXPECT_EQ(text(64), "text of b0");
    EXPECT_EQ(text(16), "text of d0") << "row 16 skipped three entries without moving";
}

TEST_F(LpadList, SixtyFiveRecordsSpillToTheNextPage)
{
    list("# records\n$scene,records" + entries("r", 0, 65));
    lpad_launcher_load();
    // r0 to r63 take 256 to 319. The sixty-fifth record lands on 321, so 320 stays empty.
    std::vector<int> want = range(256, 320);
    want.push_back(321);
    EXPECT_EQ(filled(), want);
    EXPECT_EQ(text(321), "text of r64");
    EXPECT_EQ(lpad_records_count, 65);
    // The stored name uses backslashes and leaves out the "dat/" folder under which the file was
    // written.
    EXPECT_STREQ(lpad_pad_table[256].name, "zelvane\\launcher\\records\\r0");
}

TEST_F(LpadList, Records2StartsItsPageAfresh)
{
    list("$scene,records" + entries("r", 0, 3) + "$scene,records2" + entries("r", 3, 2) + "$scene,records3" +
         entries("r", 5, 1));
    lpad_launcher_load();
    // Each section starts its own page, at 256, 320 and 384, however few slots the one before
    // used; the record count runs on across all three.
    EXPECT_EQ(filled(), (std::vector<int>{256, 257, 258, 320, 321, 384}));
    EXPECT_EQ(lpad_records_count, 6);
}

TEST_F(LpadList, UnknownSceneKeepsTheSection)
{
    list("$scene,sources\n$line,2" + entries("a", 0, 1) + "$scene,nothing" + entries("b", 0, 1));
    lpad_launcher_load();
    // a0 sits at 2 * 8 = 16. The unknown scene still moves the position back to row 0, so b0 is
    // loaded as a source into slot 0.
    EXPECT_EQ(filled(), (std::vector<int>{0, 16}));
    EXPECT_EQ(text(0), "text of b0");
}

TEST_F(LpadList, MissingSourceLeavesTheSlotToTheNext)
{
    list("$scene,sources\n_ missing1\n_ a\n_ a\n$load,x\nsomething else\n");
    LogCapture log;
    lpad_launcher_load();
    std::vector<std::string> lines = log.lines();
    // The failed entry neither fills slot 0 nor moves on, so the two entries for the same file
    // take slots 0 and 1. The last two lines of the list add nothing.
    EXPECT_EQ(lines_with(lines, "launcher source: error loading target zelvane\\launcher\\sources\\missing1"), 1);
    EXPECT_EQ(lines_with(lines, "launcher source: assigning zelvane\\launcher\\sources\\a on already taken target"),
              0);
    EXPECT_EQ(filled(), (std::vector<int>{0, 1}));
    EXPECT_EQ(text(0), "text of a");
}

TEST_F(LpadList, TakenSlotAfterALineIsReported)
{
    // Going back to row 0 points b0 at the slot a0 already holds; the first entry keeps it and the
    // second is only logged.
    list("$scene,sources" + entries("a", 0, 2) + "$line,0" + entries("b", 0, 1));
    LogCapture log;
    lpad_launcher_load();
    EXPECT_EQ(lines_with(log.lines(), "launcher source: assigning zelvane\\launcher\\sources\\b0 on already taken target"),
              1);
    EXPECT_EQ(text(0), "text of a0");
}

TEST_F(LpadList, StateFilesFollowTheListsRecords)
{
    confman_add_line("launchpad_load_states");
    put_text("state/one.zrs", "one");
    put_text("state/two.zrs", "two");
    put_text("state/other.txt", "not a state");
    list("$scene,records" + entries("r", 0, 10));
    lpad_launcher_load();
    // Ten records fill 256 to 265 and the two .zrs files continue at 266 and 267, counted as
    // records too. The .txt file is passed over.
    EXPECT_EQ(filled(), range(256, 268));
    EXPECT_EQ(text(266), "one");
    EXPECT_EQ(text(267), "two");
    EXPECT_STREQ(lpad_pad_table[266].name, "state\\one.zrs");
    EXPECT_EQ(lpad_records_count, 12);
}

TEST_F(LpadList, CommentsOnlyLeavesThePadsDark)
{
    put_text("state/one.zrs", "one");
    list("# nothing\n; here\n\n   \n");
    // A state file exists but the option is not set, so it must not be loaded.
    lpad_launcher_load();
    EXPECT_TRUE(filled().empty());
    // 64 dark pads, 16 buttons, then the pad refresh: all dark on page 0.
    ASSERT_EQ(lpad_sent.size(), 64u + 16u + 64u);
    // The refresh is the third batch, from index 64 + 16 = 80. The shift drops status and note,
    // leaving the value byte to compare.
    for (int i = 80; i < 144; i++)
        EXPECT_EQ(lpad_sent[i] >> 16, 0x0Cu) << i;

    // With the option set, the same list lets the state file in; with no records before it, it
    // takes the first record slot, 256.
    reset_pad();
    confman_add_line("launchpad_load_states");
    lpad_launcher_load();
    EXPECT_EQ(filled(), std::vector<int>{256});
    EXPECT_EQ(lpad_records_count, 1);
}

TEST_F(LpadList, MissingListEndsTheLoad)
{
    confman_add_line("launchpad_load_states");
    put_text("state/one.zrs", "one");
    // Old contents and a selection are planted to show that the load clears the pad even when no
    // list can be opened. The state file stays out despite its option.
    fill(3, "left from before");
    lpad_selection[0][0] = {1, 1};
    LogCapture log;
    lpad_launcher_load();
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(lines_with(lines, "> midi < launch pad init"), 1);
    EXPECT_EQ(lines_with(lines, "launcher list access error"), 1);
    EXPECT_TRUE(filled().empty());
    EXPECT_EQ(lpad_selection[0][0].column, 255);
    EXPECT_EQ(lpad_sent.size(), 64u + 16u) << "no pad refresh";
}

TEST_F(LpadList, EntriesThatCannotTakeASlotAreSkipped)
{
    std::string long_name(130, 'x');
    // Row 15 starts at 120, so a0 to a7 fill it and a8 and a9 fall outside. Row 7 of the third
    // records page starts at 384 + 56 = 440, so r8 and r9 fall outside as well, which makes the
    // four messages expected below.
    list("_ early\n$scene,sources\n_ " + long_name + "\n$line,15\n" + entries("a", 0, 8) + "_ a8\n_ a9\n" +
         "$scene,records3\n$line,7" + entries("r", 0, 9) + "_ r9\n$scene,samples\n_ sample1\n$scene,mixer\n_ m\n");
    LogCapture log;
    lpad_launcher_load();
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(lines_with(lines, "early before the first $scene, skipped"), 1);
    EXPECT_EQ(lines_with(lines, "longer than 127 characters, skipped"), 1);
    EXPECT_EQ(lines_with(lines, "lies outside its page"), 4);
    EXPECT_EQ(lines_with(lines, "launcher samples: error initializing sample sample1"), 1);
    std::vector<int> want = range(120, 128);   // row 15: the second half's last row
    for (int s = 6 * 64 + 56; s < 6 * 64 + 64; s++)
        want.push_back(s);
    EXPECT_EQ(filled(), want);
    // Slots 128 and 448 are the first ones past the two limits, where an overrunning entry would
    // have landed.
    EXPECT_EQ(lpad_pad_table[128].data, nullptr);
    EXPECT_EQ(lpad_pad_table[448].data, nullptr);
}

}  // namespace
