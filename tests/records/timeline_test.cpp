/*
 * Takes the timeline from its text table to posted replay events: loading fills timeline_rows and
 * opens the music, starting turns active rows into events and places the clock and music, and
 * stopping, looping and saving work on that result. The cases write a table to a temporary folder,
 * call the timeline functions and compare the event list, engine clock, log, saved file or pulled
 * audio with literal values. Rows, play state and transition state are globals, so the fixture
 * resets them before and after each case. The music name has to be configured before the load,
 * while the start time and loop range are set after it and before the start.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/sound.h"
#include "config/confman.h"
#include "config/dpack.h"
#include "config/file_save.h"
#include "config/tga.h"
#include "mixer/xfade.h"
#include "records/replay.h"
#include "records/timeline.h"
#include "tests/app/sound_fixture.h"
#include "tests/records/rec_fixture.h"
#include "tests/save_status.h"
#include "tests/temp_dir.h"

namespace {

// A fresh working folder with the table under "dat/" and a music clip whose
// every sample differs, a clean event list and configuration.
struct TimelineTest : SoundThread {
    // Keeps the samples written to the clip, so that expected audio can be cut from them by time.
    std::vector<int16_t> music;

    // The base class prepares its part first. What follows is global and would otherwise carry
    // over from an earlier case, rows and a half-run transition included.
    void SetUp() override
    {
        SoundThread::SetUp();
        RecFixture::reset();
        memset(&dpack_directory, 0, sizeof dpack_directory);
        confman_clear();
        timeline_state = timeline_state_rec{};
        timeline_clear();
        xfade_run = xfade_run_rec{};
    }
    // Undoes the set-up before the base class goes down, so that no rows, events or settings reach
    // the next case.
    void TearDown() override
    {
        timeline_clear();
        timeline_state = timeline_state_rec{};
        xfade_run = xfade_run_rec{};
        // An owner left here would be carried over to events that a later case adds, and stopping
        // the timeline removes events by whose they are.
        rec_event_adding_owner = REC_OWNER_NONE;
        confman_clear();
        RecFixture::reset();
        SoundThread::TearDown();
    }
    // Replaces the whole table file. The timeline does not see the new text until timeline_load
    // runs.
    static void table(const std::string& text) { TempDirTest::put_text("dat/timeline.ztd", text); }
    // Loads the table with the music (five seconds) on slot 7.
    void load(const std::string& text)
    {
        table(text);
        music = write_clip("music.wav", 5 * PLAT_AUDIO_RATE, 7);
        // The name must be in the configuration before timeline_load, which opens the music during
        // the load.
        confman_add_line("timeline_music=music.wav");
        timeline_load();
    }
    // The music as it plays from here.
    std::vector<int16_t> heard(uint32_t frames) { return pull(frames, {SOUND_SLOT_TIMELINE}); }
    // Gives the samples expected when playback starts at a given millisecond. The product is taken
    // in 64 bits because milliseconds times the sample rate can pass 32 bits; 1500 ms starts one
    // and a half times PLAT_AUDIO_RATE frames into the clip.
    std::vector<int16_t> music_at(uint32_t ms, uint32_t frames)
    {
        return slice(music, (uint32_t)((uint64_t)ms * PLAT_AUDIO_RATE / 1000), frames);
    }
};

// What a replay step runs, in order: "time command args".
std::vector<std::string> ran;
// Stands in for the command runner: it notes the event and changes nothing else, so inserts and
// fades load no state and start no transition.
int32_t note_run(rec_event* e)
{
    ran.push_back(std::to_string(e->time) + " " + e->command + " " + e->args);
    return 0;
}
// Returns 0 for every event. Passed as the first handler, it leaves the due events to the second
// one, which notes them.
int32_t decline(rec_event*)
{
    return 0;
}
// Clears the notes first, so the result covers this call alone. Events already done do not show up
// again, which lets a case tell replayed rows from skipped ones.
std::vector<std::string> step(int32_t now)
{
    ran.clear();
    replay_step(now, decline, note_run);
    return ran;
}

// The fields are preset, time in ms, fade flag, fade length in ms, fade kind and active flag.
// Started, these rows give six events: one for a, two each for b and c, none for the inactive d,
// and one for e, whose fade flag is 0. Other cases rely on that count.
const char* const ROWS =
    "states\\a.zrs 0 0 0 cross 1\r\n"
    "states\\b.zrs 10000 1 3000 motion 1\r\n"
    "states\\c.zrs 10000 1 2000 cross 1\r\n"
    "states\\d.zrs 20000 1 2000 blow 0\r\n"
    "states\\e.zrs 70000 0 0 cross 1\r\n";

TEST_F(TimelineTest, LoadReadsTheTableAndOpensTheMusic)
{
    load(ROWS);
    ASSERT_EQ(timeline_row_count, 5);
    const timeline_row& b = timeline_rows[1];
    EXPECT_EQ(b.preset, "states\\b.zrs");
    EXPECT_EQ(b.time, 10000);
    EXPECT_EQ(b.xfade, 1);
    EXPECT_EQ(b.xfade_time, 3000);
    EXPECT_EQ(b.xfade_type, TIMELINE_FADE_MOTION);
    EXPECT_EQ(b.active, 1);
    // The table has no columns for bank and entry, so a loaded row has 0 in both.
    EXPECT_EQ(b.bank, 0);
    EXPECT_EQ(b.entry, 0);
    EXPECT_EQ(timeline_rows[3].xfade_type, 2) << "blow";
    EXPECT_EQ(timeline_rows[3].active, 0);
    EXPECT_EQ(timeline_state.music_loaded, 1);
    EXPECT_EQ(timeline_state.music_on, 1);
    EXPECT_EQ(timeline_state.selected, 0) << "the window sets it to -1";
    EXPECT_EQ(timeline_state.loop_end, 0);
}

// The kind column takes a list index or a word in either case: 5 and MOTION both give 5. The list
// ends at 6, so 7 falls back to 0, the same value an unknown word gets.
TEST_F(TimelineTest, FadeKindsByWordOrNumberAndUnknownOnesGiveCross)
{
    table("A.ZRS 1 1 1 5 1\r\n"
          "b.zrs 2 1 1 MOTION 1\r\n"
          "c.zrs 3 1 1 nosuch 1\r\n"
          "d.zrs 4 1 1 7 1\r\n"
          "e.zrs 5 1 1 adds_blur 1\r\n");
    LogCapture log;
    timeline_load();
    ASSERT_EQ(timeline_row_count, 5);
    EXPECT_EQ(timeline_rows[0].xfade_type, 5);
    EXPECT_EQ(timeline_rows[0].preset, "a.zrs") << "lower-cased";
    EXPECT_EQ(timeline_rows[1].xfade_type, 5);
    EXPECT_EQ(timeline_rows[2].xfade_type, 0) << "an unknown word";
    EXPECT_EQ(timeline_rows[3].xfade_type, 0) << "a number past the list";
    EXPECT_EQ(timeline_rows[4].xfade_type, 6);
    EXPECT_EQ(timeline_state.music_loaded, 0) << "no music configured";
}

// The two failures are independent and each is logged once. Neither stops the load: it ends with
// no rows and the music off, not with rows from an earlier table.
TEST_F(TimelineTest, MissingTableOrMusicLeaveAnEmptyTimeline)
{
    confman_add_line("timeline_music=none.mp3");
    confman_add_line("timeline=none.ztd");
    LogCapture log;
    timeline_load();
    EXPECT_EQ(timeline_row_count, 0);
    EXPECT_EQ(timeline_state.music_loaded, 0);
    EXPECT_EQ(timeline_state.music_on, 0);
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(lines_with(lines, "> timeline < error init sound file: none.mp3"), 1);
    EXPECT_EQ(lines_with(lines, "TIMELINE: can't open default config: none.ztd"), 1);
}

// Fields missing at the end of a line read as 0. The short line follows a full one on purpose,
// since values kept from that row would show up as a fade flag and an active flag of 1.
TEST_F(TimelineTest, ShortLinesAndLinesWithoutAPresetMakeNoStrayRows)
{
    table("a.zrs 1000 1 500 blow 1\r\n"
          "\r\n"
          "b.zrs 2000\r\n");
    timeline_load();
    ASSERT_EQ(timeline_row_count, 2) << "an empty line repeats nothing";
    EXPECT_EQ(timeline_rows[1].preset, "b.zrs");
    EXPECT_EQ(timeline_rows[1].time, 2000);
    EXPECT_EQ(timeline_rows[1].xfade, 0) << "nothing left over from the row before";
    EXPECT_EQ(timeline_rows[1].active, 0);
}

TEST_F(TimelineTest, TheTableHoldsAtMostTheRowLimit)
{
    std::string text;
    // The inclusive bound writes one row more than fits. With a limit of 1024 the names run from
    // s0 to s1024, so s1023 is the last one kept and s1024 is dropped.
    for (int i = 0; i <= TIMELINE_MAX_ROWS; i++)
        text += "s" + std::to_string(i) + ".zrs " + std::to_string(i) + " 0 0 cross 1\r\n";
    table(text);
    timeline_load();
    EXPECT_EQ(timeline_row_count, TIMELINE_MAX_ROWS);
    EXPECT_EQ(timeline_rows[TIMELINE_MAX_ROWS - 1].preset, "s1023.zrs");
}

// Moving the clock, ending the transition and seeking the music do not depend on there being rows.
// The clock and transition are given stale values first, so that a start which skipped them would
// be noticed.
TEST_F(TimelineTest, AnEmptyTableStillMovesTheClockAndStartsTheMusic)
{
    load("");
    // Read when the timeline begins, so it can be added after the load.
    confman_add_line("timeline_time=2000");
    engine_time_ms = 9999;
    xfade_run.state = XFADE_RUN;
    timeline_begin();
    EXPECT_TRUE(rec_events().empty());
    EXPECT_EQ(timeline_state.playing, 1);
    EXPECT_EQ(engine_time_ms, 2000);
    EXPECT_EQ(xfade_run.state, XFADE_IDLE) << "a running transition ends";
    EXPECT_EQ(heard(1000), music_at(2000, 1000));
}

TEST_F(TimelineTest, BeginPostsTheActiveRowsWithTheirFades)
{
    load(ROWS);
    timeline_begin();
    // A motion fade starts half its length before its row: 10000 - 3000 / 2 = 8500. A cross fade
    // starts at the row's own time, so c gives both its events at 10000, and their order in the
    // list is what makes the insert run first.
    EXPECT_EQ(rec_events(), (std::vector<ev>{{0, "insert", "states\\a.zrs", 0},
                                             {8500, "fx_scene_fade", "3000,motion,10", 0},
                                             {10000, "insert", "states\\b.zrs", 0},
                                             {10000, "insert", "states\\c.zrs", 0},
                                             {10000, "fx_scene_fade", "2000,cross,10", 0},
                                             {70000, "insert", "states\\e.zrs", 0}}))
        << "motion is centred on its row; an insert runs before its own fade; inactive rows add nothing";
    EXPECT_EQ(engine_time_ms, 0);
}

// Rows at the clock's ends whose motion fades would start past them (a
// negative fade time, a fade longer than the time before the row) post the
// fade at the end itself.
TEST_F(TimelineTest, MotionFadesAtTheClocksEndsStayWithinIt)
{
    // Both times lie outside 32 bits and end up at the limits of the clock. Half of -408
    // subtracted from the highest time would land 204 ms past it, and half of 4000 would land 2000
    // ms before the lowest, so unclamped arithmetic would overflow.
    load("states\\a.zrs 99999999999 1 -408 motion 1\r\nstates\\b.zrs -99999999999 1 4000 motion 1\r\n");
    ASSERT_EQ(timeline_row_count, 2);
    timeline_begin();
    const std::vector<ev> got = rec_events();
    ASSERT_EQ(got.size(), 4u);
    std::vector<int32_t> fades;
    for (const ev& e : got)
        if (e.command == "fx_scene_fade")
            fades.push_back(e.time);
    // Sorted because the check is about the two times, not about where the events stand in the
    // list.
    std::sort(fades.begin(), fades.end());
    EXPECT_EQ(fades, (std::vector<int32_t>{INT32_MIN, INT32_MAX}));
}

// Without a loop, earlier rows stay pending although the clock starts past them. The first step at
// 30000 therefore runs the five events up to 10000 in order, which brings the picture to the state
// it would have had, and leaves the one at 70000 waiting.
TEST_F(TimelineTest, AStartTimeRunsEverythingBeforeItInTheFirstStep)
{
    load(ROWS);
    confman_add_line("timeline_time=30000");
    timeline_begin();
    for (const ev& e : rec_events())
        EXPECT_EQ(e.done, 0) << e;
    EXPECT_EQ(engine_time_ms, 30000);
    EXPECT_EQ(step(engine_time_ms), (std::vector<std::string>{"0 insert states\\a.zrs", "8500 fx_scene_fade 3000,motion,10",
                                                              "10000 insert states\\b.zrs", "10000 insert states\\c.zrs",
                                                              "10000 fx_scene_fade 2000,cross,10"}));
    EXPECT_TRUE(silent(heard(500))) << "the clip ends before 30 s";
}

// With a loop, events before the start are posted but already marked done. The insert at 0 lies
// before 4000 and is marked; b's fade at 8500 and everything later stay pending.
TEST_F(TimelineTest, LoopModeSkipsRowsBeforeTheLoopStart)
{
    load(ROWS);
    timeline_state.loop = 1;
    timeline_state.loop_start = 4000;
    timeline_state.loop_end = 60000;
    timeline_begin();
    std::vector<ev> got = rec_events();
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0], (ev{0, "insert", "states\\a.zrs", 1}));
    for (size_t i = 1; i < got.size(); i++)
        EXPECT_EQ(got[i].done, 0) << got[i];
    EXPECT_EQ(engine_time_ms, 4000);
    EXPECT_EQ(heard(800), music_at(4000, 800));
}

// The start point has a half second in it, so rounding to whole seconds would give samples from
// 1000 or 2000 ms instead. Every sample of the clip differs, which makes such a shift visible.
TEST_F(TimelineTest, TheMusicStartsAtTheClocksMillisecond)
{
    load("");
    timeline_state.loop = 1;
    timeline_state.loop_start = 1500;
    timeline_begin();
    EXPECT_EQ(engine_time_ms, 1500);
    EXPECT_EQ(heard(600), music_at(1500, 600)) << "not at the whole second";
}

// The music is loaded here, so the silence comes from the switch and not from a missing clip.
TEST_F(TimelineTest, MusicSwitchedOffStaysSilent)
{
    load("");
    timeline_state.music_on = 0;
    timeline_begin();
    EXPECT_TRUE(silent(heard(500)));
}

// Starting while already playing must not post the rows twice. The list is compared whole, done
// flags included, and the clock is moved to 1234 in between to prove that it returns to 0.
TEST_F(TimelineTest, ASecondStartAddsNothingAndMovesClockAndMusicBack)
{
    load(ROWS);
    timeline_start();
    std::vector<ev> once = rec_events();
    EXPECT_EQ(heard(1000), music_at(0, 1000));
    engine_time_ms = 1234;
    timeline_start();
    EXPECT_EQ(rec_events(), once);
    EXPECT_EQ(engine_time_ms, 0);
    EXPECT_EQ(heard(1000), music_at(0, 1000));
}

TEST_F(TimelineTest, StopRemovesOnlyTheTimelinesOwnEvents)
{
    load(ROWS);
    rec_event_add(500, "mixer", "cross_fade,3", 1);   // recorded live
    rec_event_append(600, "log", "from the event log", 0);
    timeline_start();
    // The first row's insert runs and posts lines of its own.
    replay_step(0, decline, [](rec_event* e) {
        // Added while a timeline event is being run, this line counts as the timeline's own and
        // goes with it when it stops.
        if (e->command == "insert")
            rec_event_add(e->time + 100, "mixer", "blur,1", 0);
        return 0;
    });
    // Two events from outside, six from the rows and the one just posted by the insert.
    ASSERT_EQ(rec_events().size(), 9u);
    xfade_run.state = XFADE_START;
    engine_time_ms = 7000;
    timeline_stop();
    EXPECT_EQ(rec_events(), (std::vector<ev>{{500, "mixer", "cross_fade,3", 1}, {600, "log", "from the event log", 0}}))
        << "the live recording and the log's event stay";
    EXPECT_EQ(timeline_state.playing, 0);
    EXPECT_EQ(engine_time_ms, 0);
    EXPECT_EQ(xfade_run.state, XFADE_IDLE);
    EXPECT_TRUE(silent(heard(500)));
    // Started again: each row once more, and the list still walks right.
    timeline_start();
    EXPECT_EQ(rec_events().size(), 8u);
    // The event at 500 was added as done, so it is passed over; the log's event at 600 was still
    // pending after the stop and runs now.
    EXPECT_EQ(step(700), (std::vector<std::string>{"0 insert states\\a.zrs", "600 log from the event log"}));
}

// The stop event frees the timeline's events while replay_step is still walking the list that held
// them. The walk has to end there and not go on to a removed node, so the events at 8500 and 10000
// do not run although the step reaches 20000.
TEST_F(TimelineTest, AHaltFromAReplayedEventIsSafe)
{
    load(ROWS);
    timeline_begin();
    rec_event_add(0, "stop", nullptr, 0);
    ran.clear();
    replay_step(20000, decline, [](rec_event* e) {
        ran.push_back(e->command);
        if (e->command == "stop")
            timeline_halt();
        return 0;
    });
    EXPECT_EQ(ran, (std::vector<std::string>{"insert", "stop"})) << "the walk ends with the removed events";
    EXPECT_EQ(rec_events(), (std::vector<ev>{{0, "stop", "<none>", 1}}));
    timeline_toggle();
    EXPECT_EQ(timeline_state.playing, 1);
    // The six events of the rows plus the stop event that stayed; toggling again takes the six
    // away.
    EXPECT_EQ(rec_events().size(), 7u);
    timeline_toggle();
    EXPECT_EQ(rec_events().size(), 1u);
}

// Looping starts the timeline over, so the events done in the first pass are replaced by pending
// ones and the second pass runs the same four. The end is reached at 12000 exactly, not at 11999.
TEST_F(TimelineTest, LoopCheckPlaysTheRangeAgain)
{
    load(ROWS);
    timeline_state.loop = 1;
    timeline_state.loop_start = 5000;
    timeline_state.loop_end = 12000;
    timeline_begin();
    EXPECT_EQ(step(11999), (std::vector<std::string>{"8500 fx_scene_fade 3000,motion,10", "10000 insert states\\b.zrs",
                                                     "10000 insert states\\c.zrs", "10000 fx_scene_fade 2000,cross,10"}));
    engine_time_ms = 11999;
    timeline_loop_check();
    EXPECT_EQ(engine_time_ms, 11999) << "not yet";
    engine_time_ms = 12000;
    timeline_loop_check();
    EXPECT_EQ(engine_time_ms, 5000);
    EXPECT_EQ(rec_events().size(), 6u) << "the rows once, not twice";
    EXPECT_EQ(step(10000), (std::vector<std::string>{"8500 fx_scene_fade 3000,motion,10", "10000 insert states\\b.zrs",
                                                     "10000 insert states\\c.zrs", "10000 fx_scene_fade 2000,cross,10"}));
    // With start and end both at 5000 a jump would be due on every check and the clock could never
    // move on.
    timeline_state.loop_end = 5000;   // an empty range never loops
    engine_time_ms = 20000;
    timeline_loop_check();
    EXPECT_EQ(engine_time_ms, 20000);
}

// The file keeps six of the row's fields. Bank and entry are lost and read back as 0, and the
// preset is written with its own letter case but lower-cased when read.
TEST_F(TimelineTest, SaveAndReloadKeepTheRows)
{
    load(ROWS);
    timeline_rows[1].preset = "States\\Made.zrs";   // a row made from a preset
    timeline_rows[1].bank = 2;
    timeline_rows[1].entry = 5;
    LogCapture log;
    timeline_save();
    EXPECT_EQ(lines_with(log.lines(), "timeline saved"), 1);
    std::vector<uint8_t> saved = TempDirTest::get_file("dat/timeline.ztd");
    EXPECT_EQ(std::string(saved.begin(), saved.end()),
              "states\\a.zrs 0 0 0 cross 1\r\n"
              "States\\Made.zrs 10000 1 3000 motion 1\r\n"
              "states\\c.zrs 10000 1 2000 cross 1\r\n"
              "states\\d.zrs 20000 1 2000 blow 0\r\n"
              "states\\e.zrs 70000 0 0 cross 1\r\n");
    // Copied first, because the reload overwrites timeline_rows in place.
    std::vector<timeline_row> before(timeline_rows, timeline_rows + timeline_row_count);
    timeline_load();
    ASSERT_EQ(timeline_row_count, 5);
    for (int i = 0; i < 5; i++) {
        const timeline_row &a = before[(size_t)i], &b = timeline_rows[i];
        EXPECT_EQ(b.time, a.time) << i;
        EXPECT_EQ(b.xfade, a.xfade) << i;
        EXPECT_EQ(b.active, a.active) << i;
        EXPECT_EQ(b.xfade_time, a.xfade_time) << i;
        EXPECT_EQ(b.xfade_type, a.xfade_type) << i;
        EXPECT_EQ(b.bank, 0) << i;
        EXPECT_EQ(b.entry, 0) << i;
    }
    EXPECT_EQ(timeline_rows[1].preset, "states\\made.zrs") << "lower-cased";
}

TEST_F(TimelineTest, AFailedSaveKeepsTheEarlierTable)
{
    load(ROWS);
    // One row instead of five makes the new table differ from the old one, so a save that got
    // through would show in the file.
    timeline_row_count = 1;
    file_save_fail_countdown = 1;
    LogCapture log;
    timeline_save();
    // Switched off at once, so that it cannot hit a later save.
    file_save_fail_countdown = 0;
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(lines_with(lines, "confman: error saving config TIMELINE to file timeline.ztd"), 1);
    EXPECT_EQ(lines_with(lines, "timeline saved"), 0) << "no success after a failure";
    std::vector<uint8_t> kept = TempDirTest::get_file("dat/timeline.ztd");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), ROWS);
    EXPECT_EQ(newest_log_text(), "confman: error saving config TIMELINE to file timeline.ztd")
        << "the info view's log page shows the failure";
}

// A fresh working folder has no "dat/": the save makes it, and the status
// line says so; then with "dat/" refusing new files the save fails, says
// it once, leaves the earlier table and no temporary.
TEST_F(TimelineTest, SavesInAFreshFolderAndSaysWhenItCannot)
{
    // Loaded before the folder is deleted: from here on the rows exist in memory alone, and the
    // save cannot lean on files already there.
    load(ROWS);
    std::filesystem::remove_all("dat");
    confman_add_line("timeline=timeline-morunda.ztd");
    // Lowering the count hides the last three rows without erasing them, so setting it back to 5
    // below makes them count again.
    timeline_row_count = 2;
    {
        LogCapture log;
        timeline_save();
        std::vector<std::string> lines = log.lines();
        EXPECT_EQ(lines, std::vector<std::string>{"timeline saved"});
    }
    EXPECT_EQ(newest_log_text(), "timeline saved");
    std::vector<uint8_t> saved = TempDirTest::get_file("dat/timeline-morunda.ztd");
    const std::string two = "states\\a.zrs 0 0 0 cross 1\r\nstates\\b.zrs 10000 1 3000 motion 1\r\n";
    EXPECT_EQ(std::string(saved.begin(), saved.end()), two);
    EXPECT_EQ(folder_entries("dat"), std::vector<std::string>{"dat/timeline-morunda.ztd"});

    // Whether a folder can be made to refuse files depends on the system and the user's rights, so
    // the second half is skipped where it does not work.
    if (!refuse_new_files("dat", true))
        GTEST_SKIP() << "a folder refusing new files cannot be had here";
    timeline_row_count = 5;
    std::vector<std::string> lines;
    {
        LogCapture log;
        timeline_save();
        lines = log.lines();
    }
    // Lifted before the checks, so the folder takes files again whatever they find.
    EXPECT_TRUE(refuse_new_files("dat", false));
    EXPECT_EQ(lines, std::vector<std::string>{"confman: error saving config TIMELINE to file timeline-morunda.ztd"});
    EXPECT_EQ(newest_log_text(), "confman: error saving config TIMELINE to file timeline-morunda.ztd");
    saved = TempDirTest::get_file("dat/timeline-morunda.ztd");
    EXPECT_EQ(std::string(saved.begin(), saved.end()), two);
    EXPECT_EQ(folder_entries("dat"), std::vector<std::string>{"dat/timeline-morunda.ztd"}) << "no temporary left";
}

TEST_F(TimelineTest, RowsShowTheThumbnailBesideTheirStateFile)
{
    // One byte per pixel, all 90, which is 0x5A.
    std::vector<uint8_t> grey(40 * 40, 90);
    TempDirTest::put_text("dat/states/a.zrs", "nop\r\n");
    ASSERT_EQ(tga_save("states/a.tga", grey.data(), 40, 40, 1, 1), 0);
    {
        LogCapture log;
        load(ROWS);
        // The four rows without a thumbnail must be quiet as well, since any "not found" line
        // fails the case.
        for (const std::string& l : log.lines())
            EXPECT_EQ(l.find("not found"), std::string::npos) << "a saved thumbnail is found: " << l;
    }
    ASSERT_NE(timeline_rows[0].icon, nullptr);
    EXPECT_EQ(timeline_rows[0].icon->kind, PIC_32BIT);
    EXPECT_EQ(timeline_rows[0].icon->width, 40);
    // The grey value is spread over the three colour bytes, giving 0x5A5A5A. The mask drops the
    // top byte, which is not part of the check.
    EXPECT_EQ(pic_px32(timeline_rows[0].icon)[0] & 0xFFFFFF, 0x5A5A5Au);
    EXPECT_EQ(timeline_rows[1].icon, nullptr) << "no thumbnail";
}

}  // namespace
