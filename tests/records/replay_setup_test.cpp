/*
 * Runs replay_setup, rec_settings_read and rec_shutdown against configuration lines and a packed
 * event log, then checks the globals they leave behind: the engine time, the time offset, the
 * recording settings and the done flag of each event. The configuration and the pack have to be in
 * place before the call, which with_log takes care of. Some tests then step one replay frame to
 * prove that exactly the events left waiting run. Because all this state is global, the fixture
 * saves what it overwrites and puts it back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/engine_state.h"
#include "app/mem.h"
#include "config/confman.h"
#include "config/dpack.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "records/rec_settings.h"
#include "tests/config/pack_test_util.h"
#include "tests/engine_frames.h"
#include "tests/records/replay_fixture.h"
#include "tests/temp_dir.h"

namespace {

// Counts shutdown commands from both places that counting_proc is installed, the table entry and
// mod_pfx_proc, so one full shutdown gives 2.
int shutdowns;

void counting_proc(uint8_t cmd, module_ctx*)
{
    if (cmd == MOD_CMD_SHUTDOWN)
        shutdowns++;
}

// The table is handed over as a bare pointer without a length; the empty entry marks its end.
module_desc shutdown_table[] = {
    {counting_proc, "count", "count", MOD_KIND_SOURCE, MOD_LOADED, nullptr, nullptr, nullptr, 0},
    {},
};

struct ReplaySetup : TempDirTest {
    module_desc* saved_table = nullptr;
    mod_proc saved_pfx = nullptr;
    int32_t saved_width = 0, saved_height = 0;
    std::string saved_cwd;

    void SetUp() override
    {
        TempDirTest::SetUp();
        saved_width = frame_width;
        saved_height = frame_height;
        saved_cwd = engine_cwd;
        ReplayFixture::reset();
        memset(&dpack_directory, 0, sizeof dpack_directory);
        memset(&rec_saveavi, 0, sizeof rec_saveavi);
        confman_clear();
        frame_width = 32;
        frame_height = 16;
        frame_record = 0;
        // Values no setup produces, so a test can tell a time left alone from one set to 0 or -1.
        engine_time_ms = 1234;
        time_offset_ms = 777;
        // The leading slash is the drive the tests expect when avi_dir names none.
        strcpy(engine_cwd, "/work");
        saved_table = mod_table;
        saved_pfx = mod_pfx_proc;
    }
    void TearDown() override
    {
        // replay_setup makes the frames, so they are released here, while the small frame size
        // they were made for is still set.
        engine_frames_release();
        mod_table = saved_table;
        mod_pfx_proc = saved_pfx;
        confman_clear();
        memset(&dpack_directory, 0, sizeof dpack_directory);
        frame_record = 0;
        engine_time_ms = time_offset_ms = 0;
        frame_width = saved_width;
        frame_height = saved_height;
        snprintf(engine_cwd, sizeof engine_cwd, "%s", saved_cwd.c_str());
        memset(&rec_saveavi, 0, sizeof rec_saveavi);
        ReplayFixture::reset();
        TempDirTest::TearDown();
    }
    // Packs the event log as "show.ztl" and names it under "replay" with the
    // further configuration lines.
    void with_log(const std::string& text, std::initializer_list<const char*> lines = {})
    {
        // The file has to be written before the folder is loaded as a pack, and both before
        // replay_setup looks the name up.
        put_text("pk/show.ztl", text);
        load_test_pack(dir, "pk");
        confman_add_line("replay=show.ztl");
        for (const char* l : lines)
            confman_add_line(l);
    }
    static std::vector<int> dones()
    {
        std::vector<int> out;
        for (const ev& e : rec_events())
            out.push_back(e.done);
        return out;
    }
};

// "start" and "c" share the time 60000, and "b" lies one millisecond before it, which shows on
// which side of the start the skipping ends.
const char* const show_log = "00:00:30.000,a\r\n00:00:59.999,b\r\n00:01:00.000,start\r\n00:01:00.000,c\r\n"
                             "00:01:30.000,d\r\n00:02:00.000,e\r\nEOF\r\n";

TEST_F(ReplaySetup, NoReplay)
{
    // Without a "replay" line both times keep their values, yet the settings get their defaults,
    // the crop covers the whole 32x16 frame and the frames are made.
    replay_setup();
    EXPECT_TRUE(rec_events().empty());
    EXPECT_EQ(engine_time_ms, 1234);
    EXPECT_EQ(time_offset_ms, 777);
    EXPECT_STREQ(rec_saveavi.snap_dir, "snap");
    EXPECT_STREQ(rec_saveavi.state_dir, "state");
    EXPECT_STREQ(rec_saveavi.avi_dir, "avi\\");
    EXPECT_EQ(rec_saveavi.drive, '/');
    EXPECT_EQ(rec_saveavi.crop_w, 32);
    EXPECT_EQ(rec_saveavi.crop_h, 16);
    EXPECT_EQ(frame_record, 0);
    ASSERT_NE(mix_frame, nullptr);
    EXPECT_EQ(cur_frame, mix_frame);
}

TEST_F(ReplaySetup, StartsAtTheStartEvent)
{
    with_log(show_log);
    LogCapture log;
    replay_setup();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"> REPLAY < show.ztl"}));
    EXPECT_EQ(engine_time_ms, 60000);
    EXPECT_EQ(engine_time_f, 60000.0);
    EXPECT_EQ(time_offset_ms, 60000);
    // Only the events before 60000 are marked done; "start" itself and "c" at the same time still
    // wait.
    EXPECT_EQ(dones(), (std::vector<int>{1, 1, 0, 0, 0, 0}));
    // The first frame runs from the start on.
    EXPECT_EQ(ReplayFixture::frame(60000),
              (std::vector<run>{{60000, "start", "<none>"}, {60000, "c", "<none>"}}));
}

TEST_F(ReplaySetup, Restart)
{
    with_log(show_log, {"restart", "restart_time=90000"});
    LogCapture log;
    replay_setup();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"> REPLAY < show.ztl", ">> RESTART = 90000"}));
    EXPECT_EQ(engine_time_ms, 60000);
    // Only the offset takes the restart time; the engine time stays at the start event.
    EXPECT_EQ(time_offset_ms, 90000);
    auto got = rec_events();
    ASSERT_EQ(got.size(), 7u);
    // The restart is noted in the list as an event already done, so it does not run. At equal
    // times it goes behind "d", which still waits because only events before 90000 are skipped.
    EXPECT_EQ(got[5], (ev{90000, "restart", "<none>", 1}));
    EXPECT_EQ(dones(), (std::vector<int>{1, 1, 1, 1, 0, 1, 0}));
    EXPECT_EQ(ReplayFixture::frame(120000),
              (std::vector<run>{{90000, "d", "<none>"}, {120000, "e", "<none>"}}));
}

TEST_F(ReplaySetup, RestartTimesAtOrBelowZeroSkipNothing)
{
    for (const char* line : {"restart_time=0", "restart_time=-500"}) {
        // Each pass sets up again, so the frames and the configuration lines of the pass before
        // have to go first.
        engine_frames_release();
        confman_clear();
        with_log("00:00:01.000,a\r\n00:00:02.000,start\r\n", {"restart", line});
        replay_setup();
        EXPECT_EQ(time_offset_ms, confman_get_int("restart_time")) << line;
        // Even "a" at 1000 waits, although it lies before the start event at 2000: with a restart
        // time given, the start event skips nothing.
        for (const ev& e : rec_events())
            EXPECT_EQ(e.done, e.command == "restart" ? 1 : 0) << line << " " << e.command;
    }
}

TEST_F(ReplaySetup, RestartWithoutATime)
{
    with_log(show_log, {"restart"});
    LogCapture log;
    replay_setup();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"> REPLAY < show.ztl", "!! NO_RESTART_TIME !!"}));
    // Falls back to the start event, and no restart event joins the six of the log.
    EXPECT_EQ(time_offset_ms, 60000);
    EXPECT_EQ(rec_events().size(), 6u);
}

TEST_F(ReplaySetup, MissingLogRunsWithoutEvents)
{
    // A pack is loaded but lacks the named log, so it is the lookup of the file that fails.
    put_text("pk/other.ztl", "a\r\n");
    load_test_pack(dir, "pk");
    confman_add_line("replay=show.ztl");
    replay_setup();
    EXPECT_TRUE(rec_events().empty());
    // Differs from the 1234 of a run without replay: a named log that is missing still resets both
    // times.
    EXPECT_EQ(engine_time_ms, -1);
    EXPECT_EQ(time_offset_ms, 0);
}

TEST_F(ReplaySetup, RecordingSettings)
{
    // The offset is y * 720 + x, so 10 and 2 give 1450. x is held to 0..79 and y to 0..95: 200 and
    // -3 become 79 and 0. When both are zero or unset, 34600 is used; with y alone set, x counts
    // as 0.
    struct {
        std::vector<const char*> lines;
        int32_t pal_offset;
    } pal[] = {
        {{}, 34600},
        {{"saveavi_pal_x=0", "saveavi_pal_y=0"}, 34600},
        {{"saveavi_pal_x=10", "saveavi_pal_y=2"}, 1450},
        {{"saveavi_pal_x=200", "saveavi_pal_y=-3"}, 79},
        {{"saveavi_pal_y=500"}, 95 * 720},
    };
    for (auto& c : pal) {
        confman_clear();
        for (const char* l : c.lines)
            confman_add_line(l);
        rec_settings_read();
        EXPECT_EQ(rec_saveavi.pal_offset, c.pal_offset) << (c.lines.empty() ? "" : c.lines[0]);
    }

    frame_width = 1920;
    frame_height = 1080;
    // The start is held inside the frame first, then the size to what is left, at least 1: x 1800
    // with width 400 leaves 1920 - 1800 = 120, and x 1920 becomes 1919 with width 1. The offset is
    // y * 1920 + x in pixels.
    struct {
        std::vector<const char*> lines;
        int32_t x, y, w, h, offset;
    } crops[] = {
        {{"saveavi_x=1800", "saveavi_wid=400"}, 1800, 0, 120, 1080, 1800},
        {{}, 0, 0, 1920, 1080, 0},
        {{"saveavi_y=10", "saveavi_hei=5000"}, 0, 10, 1920, 1070, 10 * 1920},
        {{"saveavi_wid=0", "saveavi_x=-5"}, 0, 0, 1, 1080, 0},
        {{"saveavi_x=1920"}, 1919, 0, 1, 1080, 1919},
    };
    for (auto& c : crops) {
        confman_clear();
        for (const char* l : c.lines)
            confman_add_line(l);
        rec_settings_read();
        EXPECT_EQ((std::vector<int32_t>{rec_saveavi.crop_x, rec_saveavi.crop_y, rec_saveavi.crop_w,
                                        rec_saveavi.crop_h, rec_saveavi.crop_offset}),
                  (std::vector<int32_t>{c.x, c.y, c.w, c.h, c.offset}));
    }

    confman_clear();
    // An empty state_dir stays empty instead of taking the default. For "saveavi_16:9" the
    // presence of the line decides, so "no" switches it on too. Only avi_dir gets a closing
    // backslash.
    for (const char* l : {"avi_dir=d:\\rec", "snap_dir=shots", "state_dir=", "saveavi", "saveavi_16:9=no"})
        confman_add_line(l);
    rec_settings_read();
    EXPECT_STREQ(rec_saveavi.avi_dir, "d:\\rec\\");
    EXPECT_EQ(rec_saveavi.drive, 'd');
    EXPECT_STREQ(rec_saveavi.snap_dir, "shots");
    EXPECT_STREQ(rec_saveavi.state_dir, "");
    EXPECT_EQ(frame_record, 1);
    EXPECT_EQ((std::vector<int>{rec_saveavi.nosplit, rec_saveavi.pal, rec_saveavi.wide}), (std::vector<int>{0, 0, 1}));

    confman_clear();
    confman_add_line("avi_dir=");
    rec_settings_read();
    EXPECT_STREQ(rec_saveavi.avi_dir, "\\");
    EXPECT_EQ(rec_saveavi.drive, '/');
    confman_clear();
    // A closing backslash already there is not doubled.
    confman_add_line("avi_dir=rec\\");
    rec_settings_read();
    EXPECT_STREQ(rec_saveavi.avi_dir, "rec\\");
}

TEST_F(ReplaySetup, ShutdownSavesUnlessNorecord)
{
    mod_table = shutdown_table;
    mod_pfx_proc = counting_proc;
    std::filesystem::create_directories("dat");
    // Added while norecord is still off, since events are refused once it is set. Its done flag
    // does not keep it out of the saved file.
    rec_event_add(1500, "mixer", "cross_fade,64", 1);

    confman_add_line("record=out.ztl");
    norecord = 1;
    shutdowns = 0;
    shutdown_table[0].load_state = MOD_LOADED;
    rec_shutdown();
    EXPECT_FALSE(std::filesystem::exists("dat/out.ztl"));
    // norecord holds back the file only; the modules are shut down all the same.
    EXPECT_EQ(shutdowns, 2);

    norecord = 0;
    shutdowns = 0;
    // Marks the module as loaded again, so that the second shutdown starts from the same state as
    // the first.
    shutdown_table[0].load_state = MOD_LOADED;
    rec_shutdown();
    auto saved = get_file("dat/out.ztl");
    EXPECT_EQ(std::string(saved.begin(), saved.end()), "00:00:01.500,mixer,cross_fade,64\r\nEOF");
    EXPECT_EQ(shutdowns, 2);
}

} // namespace
