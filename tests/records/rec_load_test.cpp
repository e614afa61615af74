/*
 * Loads event logs and checks the events, times and named values that come out. Most tests pass
 * text straight to rec_load_text() on the clean state of RecFixture; the last goes through
 * rec_load() and a pack built in a temporary folder. A running time links the lines: a clock time
 * sets it, a "+" amount adds to it, and the next event takes it. The list keeps file order, not
 * time order.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "config/dpack.h"
#include "tests/config/pack_test_util.h"
#include "tests/records/rec_fixture.h"
#include "tests/temp_dir.h"

namespace {

using RecLoad = RecFixture;

TEST_F(RecLoad, DefinesNameValuesForLaterLines)
{
    // The $define line itself becomes an event, already done; each "+$beat" then adds 500 to the
    // running time, giving 500 and 1000.
    EXPECT_EQ(rec_load_text("$define,beat,500\r\n+$beat,mixer,xfade,1\r\n+$beat,mixer,xfade,2\r\nEOF"), 1);
    EXPECT_EQ(rec_events(), (std::vector<ev>{{0, "$define", "beat,500", 1},
                                             {500, "mixer", "xfade,1", 0},
                                             {1000, "mixer", "xfade,2", 0}}));
    ASSERT_EQ(parse_define_count, 1);
    EXPECT_STREQ(parse_defines[0].name, "$beat");
    EXPECT_EQ(parse_defines[0].value, 500);

    // A second definition of the name is kept but the first stays in force.
    rec_load_text("$define, BEAT ,250\n+$beat,x");
    EXPECT_EQ(parse_define_count, 2);
    EXPECT_EQ(rec_events().back(), (ev{500, "x", "<none>", 0}));
}

TEST_F(RecLoad, LinesAndAmounts)
{
    // Negative amounts, a blank after the plus and unknown names add 0, and "12abc" counts as 12.
    // "Eof" in any case ends the log. Text is put in lower case and the line's outer blanks go,
    // but blanks next to a comma stay, as in "a ". "d," has empty arguments, not none.
    struct {
        const char* text;
        std::vector<ev> events;
    } cases[] = {
        {"+500,x\n+-200,y\n+ 100,z", {{500, "x", "<none>", 0}, {500, "y", "<none>", 0}, {500, "z", "<none>", 0}}},
        {"00:00:05.000,a\r\n00:00:01.000,b,1", {{5000, "a", "<none>", 0}, {1000, "b", "1", 0}}},
        {"a\r\nEof\r\nb", {{0, "a", "<none>", 0}}},
        {"# c\n;c\n\n  A ,B,C  \nd,", {{0, "a ", "b,c", 0}, {0, "d", "", 0}}},
        {"+500\nx", {{500, "x", "<none>", 0}}},
        {"+$nothing,a\n+12abc,b", {{0, "a", "<none>", 0}, {12, "b", "<none>", 0}}},
        {"00:01:00.000, mixer ,xfade", {{60000, " mixer ", "xfade", 0}}},
        {"", {}},
    };
    for (auto& c : cases) {
        reset();
        rec_load_text(c.text);
        EXPECT_EQ(rec_events(), c.events) << c.text;
    }
}

TEST_F(RecLoad, NoOffsetAndNoRecordingChecks)
{
    script_time_offset = 10000;
    norecord = 1;
    rec_event_list.recording = 0;
    // The offset of 10000 is not added, and neither norecord nor the cleared recording flag keeps
    // the loader from adding events.
    rec_load_text("00:00:01.000,a\n+5,b");
    EXPECT_EQ(rec_events(), (std::vector<ev>{{1000, "a", "<none>", 0}, {1005, "b", "<none>", 0}}));
}

TEST_F(RecLoad, FullDefineTable)
{
    std::string text;
    for (int i = 0; i < PARSE_DEFINE_MAX; i++)
        text += "$define,d" + std::to_string(i) + "," + std::to_string(i) + "\n";
    // One definition too many: its line is kept as an event but the name is not, so "+$x" adds 0
    // and "after" lands at time 0.
    text += "$define,x,1\n+$x,after\n";
    rec_load_text(text);
    auto got = rec_events();
    ASSERT_EQ(got.size(), (size_t)PARSE_DEFINE_MAX + 2);
    EXPECT_EQ(got[PARSE_DEFINE_MAX], (ev{0, "$define", "x,1", 1}));
    EXPECT_EQ(got.back(), (ev{0, "after", "<none>", 0}));
    EXPECT_EQ(parse_define_count, PARSE_DEFINE_MAX);
    EXPECT_EQ(parse_define_exists("$x"), 0);
}

TEST_F(RecLoad, LongNamesAreCut)
{
    std::string name(70, 'n');
    // The stored name holds 63 characters, the "$" and 62 of the 70 letters, so a use with exactly
    // 62 letters finds it.
    rec_load_text("$define," + name + ",9\n+$" + name.substr(0, 62) + ",a");
    EXPECT_EQ(strlen(parse_defines[0].name), 63u);
    EXPECT_EQ(rec_events().back(), (ev{9, "a", "<none>", 0}));
}

TEST_F(RecLoad, IntOrDefine)
{
    EXPECT_EQ(parse_int_or_define("$beat"), 0);
    parse_define_add("beat", 500);
    // A sign before the name applies to its value. The name must match whole and in case, so
    // "$beatx" and "$BEAT" give 0.
    struct {
        const char* text;
        int32_t value;
    } cases[] = {{"$beat", 500}, {"-$beat", -500}, {"+$beat", 500}, {"12abc", 12},
                 {"-7", -7},     {"$nothing", 0},  {"$beatx", 0},  {"$BEAT", 0}};
    for (auto c : cases)
        EXPECT_EQ(parse_int_or_define(c.text), c.value) << c.text;
}

TEST_F(RecLoad, CapAndFailedAllocationStopTheLoader)
{
    rec_event_max = 2;
    LogCapture log;
    // The third line hits the cap and ends the load, so the fourth logs nothing more; the return
    // value is still 1.
    EXPECT_EQ(rec_load_text("a\nb\nc\nd"), 1);
    EXPECT_EQ(rec_events().size(), 2u);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(rec_event_list.recording, 0);

    reset();
    // The add of "a" succeeds and that of "b" fails; "c" and "d" are not tried after it.
    rec_event_fail_countdown = 2;
    log.start();
    rec_load_text("a\nb\nc\nd");
    EXPECT_EQ(rec_events(), (std::vector<ev>{{0, "a", "<none>", 0}}));
    EXPECT_EQ(log.lines().size(), 1u);
}

struct RecLoadFile : TempDirTest {
    void SetUp() override
    {
        TempDirTest::SetUp();
        RecFixture::reset();
        // The pack directory is global; zeroing it before and after keeps one test's entries from
        // the next.
        memset(&dpack_directory, 0, sizeof dpack_directory);
    }
    void TearDown() override
    {
        memset(&dpack_directory, 0, sizeof dpack_directory);
        RecFixture::reset();
        TempDirTest::TearDown();
    }
};

TEST_F(RecLoadFile, FromThePack)
{
    put_text("pk/rec/show.ztl", "$define,beat,500\r\n+$beat,mixer,xfade,1\r\nEOF");
    put_text("pk/empty.ztl", "");
    put_text("dat/loose.ztl", "a\r\n");
    load_test_pack(dir, "pk");

    rec_event_add(1, "earlier", nullptr, 0);
    // The pack holds "rec/show.ztl": letter case and the kind of slash make no difference to the
    // lookup.
    EXPECT_EQ(rec_load("REC\\Show.ztl"), 1);
    EXPECT_EQ(rec_events(), (std::vector<ev>{{0, "$define", "beat,500", 1}, {500, "mixer", "xfade,1", 0}}));

    EXPECT_EQ(rec_load("empty.ztl"), 1);
    EXPECT_TRUE(rec_events().empty());

    rec_event_add(1, "earlier", nullptr, 0);
    // A failed load returns 0 but still empties the list, whereas the empty log above counts as
    // loaded.
    EXPECT_EQ(rec_load("missing.ztl"), 0);
    EXPECT_TRUE(rec_events().empty());
    // Event logs come from the pack only.
    EXPECT_EQ(rec_load("loose.ztl"), 0);
}

} // namespace
