/*
 * Checks the commands that turn text into new timeline events: insert, insert+ and insert_rand
 * read script files, cmd splits its own argument, and $define fills the table of named values.
 * Scripts come from a small test pack or from loose files under "dat/" in a temporary folder, and
 * the results are read back from the event list with rec_events. One test swaps script_text_source
 * to watch the reads and releases. The event list, the pack directory and the text source are
 * global, so they are cleared or put back around the tests that use them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/dpack.h"
#include "records/script_words.h"
#include "tests/config/pack_test_util.h"
#include "tests/records/script_fixture.h"

namespace {

// State scripts in a data pack and loose under "dat/" of a fresh folder.
struct ScriptInsert : TempDirTest {
    // Held here because this fixture builds on TempDirTest and so does not get the saving and
    // restoring that ScriptFixture does.
    ScriptState kept;
    void SetUp() override
    {
        TempDirTest::SetUp();
        RecFixture::reset();
        kept.save();
        // The directory is zeroed before and after each test, so no lookup can find entries of a
        // pack whose folder is already gone.
        memset(&dpack_directory, 0, sizeof dpack_directory);
    }
    void TearDown() override
    {
        memset(&dpack_directory, 0, sizeof dpack_directory);
        kept.restore();
        RecFixture::reset();
        TempDirTest::TearDown();
    }
    // The script a.zrs has one line of each time form: none, relative and absolute. The script
    // self.zrs inserts itself, for the chain test.
    void pack()
    {
        put_text("pk/states/a.zrs", "state,down,speed,50\r\n+1000,mixer,cross_fade,0\r\n00:00:05.000,nop\r\n");
        put_text("pk/states/empty.zrs", "");
        put_text("pk/self.zrs", "insert,self.zrs\r\n");
        load_test_pack(dir, "pk");
    }
};

TEST_F(ScriptInsert, InsertPostsTheLinesFromTheEventsTime)
{
    pack();
    // A line without a time takes the event's 60000, "+1000" makes 61000, and the absolute 5000
    // stays as written, so it sorts to the front.
    exec("insert", "states\\a.zrs", 60000);
    EXPECT_EQ(rec_events(), (std::vector<ev>{{5000, "nop", "<none>", 0},
                                             {60000, "state", "down,speed,50", 0},
                                             {61000, "mixer", "cross_fade,0", 0}}));
    rec_event_clear();
    // insert+: the absolute line counts from the event's time as well.
    exec("insert+", "States\\A.zrs", 60000);
    EXPECT_EQ(rec_events(), (std::vector<ev>{{60000, "state", "down,speed,50", 0},
                                             {61000, "mixer", "cross_fade,0", 0},
                                             {65000, "nop", "<none>", 0}}));
    // The offset that shifts absolute lines, 60000 + 5000 = 65000, is in force for the one insert+
    // only; -1 means none.
    EXPECT_EQ(script_time_offset, -1);
    rec_event_clear();
    exec("insert", "states\\empty.zrs", 1);
    EXPECT_TRUE(rec_events().empty());
}

TEST_F(ScriptInsert, AnUnreadableScriptIsLoggedAndPostsNothing)
{
    pack();
    put_text("dat/loose.zrs", "nop\r\n");
    state_shader_named = 1;
    LogCapture log;
    exec("insert", "missing.zrs", 100);
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(lines_with(lines, "script > can't insert missing.zrs"), 1);
    EXPECT_TRUE(rec_events().empty());
    EXPECT_EQ(state_shader_named, 0) << "insert clears it before reading";

    // insert+ keeps the flag and the offset; a name that leaves "dat/" is
    // not read.
    state_shader_named = 1;
    log.start();
    // The file really exists one level above "dat/", so the failure comes from the path and not
    // from a missing file.
    put_text("loose.zrs", "nop\r\n");
    exec("insert+", "../loose.zrs", 100);
    EXPECT_EQ(lines_with(log.lines(), "script > can't insert ../loose.zrs"), 1);
    EXPECT_EQ(state_shader_named, 1);
    EXPECT_EQ(script_time_offset, -1);
    EXPECT_TRUE(rec_events().empty());

    // A word that needs a text does nothing without one.
    log.start();
    exec("insert", nullptr, 100);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(state_shader_named, 1);
}

TEST_F(ScriptInsert, ASavedStateBelowDatComesBeforeThePacksEntry)
{
    pack();
    put_text("dat/loose.zrs", "nop,loose\r\n");
    put_text("dat/states/a.zrs", "nop,saved\r\n");
    LogCapture log;
    exec("insert", "loose.zrs", 100);
    // Both the pack and "dat/" hold this script. The text "saved" shows that the loose file won,
    // and also that case and backslashes in the name do not matter.
    exec("insert", "STATES\\A.zrs", 200);
    EXPECT_EQ(rec_events(), (std::vector<ev>{{100, "nop", "loose", 0}, {200, "nop", "saved", 0}}));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ScriptInsert, InsertRandPicksByTheGeneratorFromDatOnly)
{
    put_text("dat/rand/a.zrs", "nop,a\r\n");
    put_text("dat/rand/B.ZRS", "nop,b\r\n");
    put_text("dat/rand/c.zrs", "+10,nop,c\r\n");
    put_text("dat/rand/d.txt", "nop,d\r\n");
    put_text("x/a.zrs", "nop,outside\r\n");
    // The files in name order, bytes compared: "B.ZRS", "a.zrs", "c.zrs".
    const char* picks[] = {"b", "a", "c"};
    // The expected pick is worked out first with the same seed, which is then set again. This
    // holds only while insert_rand takes its first random number for the choice, modulo the three
    // .zrs files; d.txt must not count.
    for (int seed = 1; seed <= 6; seed++) {
        crt_srand(seed);
        int k = crt_rand() % 3;
        crt_srand(seed);
        rec_event_clear();
        state_shader_named = 1;
        exec("insert_rand", "rand", 1000);
        std::vector<ev> got = rec_events();
        ASSERT_EQ(got.size(), 1u) << seed;
        EXPECT_EQ(got[0].args, picks[k]) << seed;
        EXPECT_EQ(got[0].time, k == 2 ? 1010 : 1000);
        EXPECT_EQ(state_shader_named, 0);
    }

    rec_event_clear();
    LogCapture log;
    // The first four names try to leave "dat/", and x/a.zrs does exist out there; the last two
    // folders were never made. All six must give the same warning and post nothing.
    for (const char* folder : {"../x", "/x", "dat/../../x", "c:\\x", "empty", "nowhere"})
        exec("insert_rand", folder, 1000);
    std::vector<std::string> lines = log.lines();
    for (const char* folder : {"../x", "/x", "dat/../../x", "c:\\x", "empty", "nowhere"})
        EXPECT_EQ(lines_with(lines, std::string("WARNING (insert_rand) >> no *.zrs files here ") + folder), 1)
            << folder;
    EXPECT_TRUE(rec_events().empty());
}

TEST_F(ScriptInsert, AScriptInsertingItselfStopsAtTheChainBound)
{
    pack();
    rec_event_add(1000, "insert", "self.zrs", 0);
    LogCapture log;
    // Each run of self.zrs posts another insert at the same time, 1000, so the walk would never
    // leave this frame without a bound. The first event plus REC_EVENT_CHAIN_DEPTH inserted ones
    // run, the next is dropped, and none is left waiting.
    std::vector<std::string> ran = script_frame(1000);
    EXPECT_EQ(lines_with(log.lines(), "Records: chain of events too long - dropping insert"), 1);
    EXPECT_EQ(ran.size(), (size_t)REC_EVENT_CHAIN_DEPTH + 1);
    std::vector<ev> events = rec_events();
    EXPECT_EQ(events.size(), (size_t)REC_EVENT_CHAIN_DEPTH + 1);
    for (const ev& e : events)
        EXPECT_EQ(e.done, 1);
    EXPECT_EQ(rec_event_list.recording, 1) << "recording stays on";
}

// A text source of the test's own: what it was asked for, what it gave back.
std::vector<std::string> source_reads;
std::vector<const uint8_t*> source_released;
uint8_t source_text[] = "nop,from source\r\n+5,mixer,cross_fade,1\r\n";

// Returns the length in bytes, or -1 with a null text, and notes a loose request by a suffix on
// the path.
int32_t source_read(const char* path, uint8_t loose, uint8_t** text)
{
    source_reads.push_back(std::string(path) + (loose ? " loose" : ""));
    *text = nullptr;
    if (strcmp(path, "missing.zrs") == 0)
        return -1;
    *text = source_text;
    return (int32_t)strlen((const char*)source_text);
}

// Only notes the pointer: the text is a static array and must not be freed.
void source_release(uint8_t* text)
{
    source_released.push_back(text);
}

TEST_F(ScriptInsert, TheWordsReadThroughTheTextSourceAndGiveEveryTextBack)
{
    pack();
    source_reads.clear();
    source_released.clear();
    script_text_source = {source_read, source_release};
    LogCapture log;
    exec("insert", "States\\A.zrs", 100);
    exec("insert+", "missing.zrs", 200);
    // The normal source is put back before the checks, so a failing one cannot leave the test's
    // source in place.
    script_text_source = script_text_files;
    // The name arrives exactly as the command gave it, with case and backslash untouched, and
    // without the loose mark.
    EXPECT_EQ(source_reads, (std::vector<std::string>{"States\\A.zrs", "missing.zrs"}));
    EXPECT_EQ(source_released, (std::vector<const uint8_t*>{source_text})) << "a failed read gives nothing back";
    EXPECT_EQ(rec_events(), (std::vector<ev>{{100, "nop", "from source", 0}, {105, "mixer", "cross_fade,1", 0}}));
    EXPECT_EQ(lines_with(log.lines(), "script > can't insert missing.zrs"), 1);

    // The files' own source again: the pack's script.
    rec_event_clear();
    exec("insert", "states\\a.zrs", 60000);
    EXPECT_EQ(rec_events().size(), 3u);
}

using ScriptLines = ScriptFixture;

TEST_F(ScriptLines, CmdPostsItsPartsFromTheEngineTime)
{
    // Set apart from the events' own 3000 to show which clock the parts count from: they land at
    // 10000 and so do not run in this frame. Part c has no time and takes over the 10500 of b
    // before it, and "eof" drops y.
    engine_time_ms = 10000;
    rec_event_add(3000, "cmd", "a;+500,b;c", 0);
    rec_event_add(3000, "cmd", " MIXER,Gray,1 ", 0);
    rec_event_add(3000, "cmd", "x;eof;y", 0);
    script_frame(3000);
    std::vector<ev> got = rec_events();
    EXPECT_EQ(got, (std::vector<ev>{{3000, "cmd", "a;+500,b;c", 1},
                                    {3000, "cmd", "mixer,gray,1", 1},
                                    {3000, "cmd", "x;eof;y", 1},
                                    {10000, "a", "<none>", 0},
                                    {10000, "mixer", "gray,1", 0},
                                    {10000, "x", "<none>", 0},
                                    {10500, "b", "<none>", 0},
                                    {10500, "c", "<none>", 0}}));
}

TEST_F(ScriptLines, DefineKeepsTheFirstValueOfAName)
{
    exec("$define", "FadeTime,1500");
    EXPECT_EQ(parse_int_or_define("$fadetime"), 1500);
    exec("$define", "fadetime,2000");
    EXPECT_EQ(parse_int_or_define("$fadetime"), 1500);
    EXPECT_EQ(parse_define_count, 1);
    exec("$define", nullptr);
    EXPECT_EQ(parse_define_count, 1);
    // A name longer than the table holds is cut, and still defined once.
    std::string long_name(80, 'n');
    // The names have 80 and 81 letters and are equal once cut, so the second counts as a repeat
    // and the value stays 1.
    exec("$define", (long_name + ",1").c_str());
    exec("$define", (long_name + "x,2").c_str());
    EXPECT_EQ(parse_define_count, 2);
    EXPECT_EQ(parse_defines[1].value, 1);
}

} // namespace
