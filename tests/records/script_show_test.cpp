/*
 * Checks the commands that move or cut the timeline, write to the log, ask for snapshots, end the
 * program, toggle the logo screen and stop the music. Jumps are run through script_frame, because
 * their effect lies in how the replay walk goes on and in the done flags of the events; the
 * simpler words are called directly with exec. The results are read from global state, which
 * ScriptFixture puts back after each test. The music test has its own fixture with real clips and
 * no audio device.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "app/sound.h"
#include "platform/plat_audio.h"
#include "tests/records/script_fixture.h"
#include "tests/temp_dir.h"

namespace {

using ScriptTime = ScriptFixture;

// The flags come in list order, so a test can compare them position by position: 1 is done or
// skipped, 0 still waiting.
std::vector<int> done_flags()
{
    std::vector<int> out;
    for (const ev& e : rec_events())
        out.push_back(e.done);
    return out;
}

TEST_F(ScriptTime, GotoBackRepeatsTheSectionGotoIncluded)
{
    rec_event_add(60000, "nop", "a", 0);
    rec_event_add(75000, "nop", "b", 0);
    rec_event_add(90000, "goto", "00:01:00.000", 0);
    rec_event_add(90000, "nop", "c", 0);
    EXPECT_EQ(script_frame(90000),
              (std::vector<std::string>{"60000 nop a", "75000 nop b", "90000 goto 00:01:00.000", "90000 nop c"}));
    EXPECT_EQ(engine_time_ms, 60000);
    EXPECT_EQ(time_offset_ms, 60000);
    // The goto re-arms everything from 60000 on, itself included, but does not end the walk. Event
    // c at 90000 still runs in this frame and so is the only one marked done.
    EXPECT_EQ(done_flags(), (std::vector<int>{0, 0, 0, 1}));
    // The minute runs again, up to the goto, which repeats it once more.
    EXPECT_EQ(script_frame(60000), (std::vector<std::string>{"60000 nop a"}));
    EXPECT_EQ(script_frame(90000),
              (std::vector<std::string>{"75000 nop b", "90000 goto 00:01:00.000", "90000 nop c"}));
    EXPECT_EQ(engine_time_ms, 60000);
}

TEST_F(ScriptTime, GotoAheadSkipsWhatWasWaiting)
{
    rec_event_add(10000, "goto", "+5000", 0);
    rec_event_add(10000, "nop", "behind", 0);
    rec_event_add(12000, "nop", "between", 0);
    rec_event_add(15000, "nop", "at", 0);
    EXPECT_EQ(script_frame(10000), (std::vector<std::string>{"10000 goto +5000"}));
    EXPECT_EQ(engine_time_ms, 15000);
    // The target is 10000 + 5000 = 15000. The events before it are marked done without having run,
    // and the one exactly at the target still waits.
    EXPECT_EQ(done_flags(), (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(script_frame(15000), (std::vector<std::string>{"15000 nop at"}));
}

TEST_F(ScriptTime, GotoTargets)
{
    parse_define_add("step", 250);
    // A fixed clock of 20 hours, 20 * 3600000 = 72000000 ms, makes the "<realtime>" case
    // repeatable.
    script_clock_ms = [] { return 20 * 3600000; };
    struct {
        const char* text;
        int32_t target;
    } cases[] = {
        {"-500", 9500}, {"0", 0}, {"+$step", 10250}, {"-$step", 9750}, {"+abc", 10000}, {"abc", 0},
        {"12345", 12345}, {"00:00:02.500", 2500}, {"<realtime>", 72000000}, {"", 0},
        {"+2147483647", INT32_MAX},
    };
    // Two events are already done, the goto runs at 10000 and one waits at 11000. Text that is no
    // number counts as 0, so "abc" goes to 0 and "+abc" stays at 10000. A sum past the int32_t
    // range stops at INT32_MAX.
    for (const auto& c : cases) {
        rec_event_clear();
        rec_event_add(9000, "nop", nullptr, 1);
        rec_event_add(9600, "nop", nullptr, 1);
        rec_event_add(10000, "goto", c.text, 0);
        rec_event_add(11000, "nop", nullptr, 0);
        engine_time_ms = 10000;
        script_frame(10000);
        EXPECT_EQ(engine_time_ms, c.target) << c.text;
        // Back: re-armed from the target on; ahead: skipped up to it.
        std::vector<int> want = {c.target <= 9000, c.target <= 9600, c.target < 10000, c.target > 11000};
        // For "-500" the target is 9500: the event at 9000 stays done, those at 9600 and 10000 are
        // re-armed and 11000 still waits, giving 1, 0, 0, 0.
        EXPECT_EQ(done_flags(), (std::vector<int>{!want[0], !want[1], !want[2], want[3]})) << c.text;
    }

    // Without a text the clock stays.
    rec_event_clear();
    engine_time_ms = 10000;
    exec("goto", nullptr, 3000);
    EXPECT_EQ(engine_time_ms, 10000);
}

TEST_F(ScriptTime, TimelineDeleteUpCutsAfterTheTarget)
{
    auto fill = [] {
        rec_event_clear();
        for (int32_t t : {29000, 30000, 30500, 31000, 40000})
            rec_event_add(t, "nop", nullptr, 0);
    };
    fill();
    // Without a text the cut is at the event's own time. An event exactly at the cut stays, so
    // 29000 and 30000 remain.
    exec("timeline_delete_up", nullptr, 30000);
    EXPECT_EQ(rec_events().size(), 2u);
    fill();
    exec("timeline_delete_up", "+1000", 30000);
    EXPECT_EQ(rec_events().size(), 4u);
    fill();
    // An absolute time ignores the event's own time, here 1, and keeps the three events up to
    // 30500.
    exec("timeline_delete_up", "00:00:30.500", 1);
    EXPECT_EQ(rec_events().size(), 3u);

    // A cut before the running event's own time ends the walk there.
    fill();
    // The cut falls at 30000 - 1000 = 29000, so the command removes its own event while it is
    // running.
    rec_event_add(30000, "timeline_delete_up", "-1000", 0);
    EXPECT_EQ(script_frame(30000),
              (std::vector<std::string>{"29000 nop", "30000 nop", "30000 timeline_delete_up -1000"}));
    EXPECT_EQ(rec_events(), (std::vector<ev>{{29000, "nop", "<none>", 1}}));
}

TEST_F(ScriptTime, LogTimeSnapshotsRecordingAndEnd)
{
    LogCapture log;
    // The percent signs must come out unchanged, which shows that the text is not used as a format
    // string.
    exec("log", "100%s %d %n done");
    exec("log", nullptr);
    exec("time", "ignored");
    exec("date", nullptr);
    std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "100%s %d %n done");
    // Both time and date write 13 characters: six digits, a dash at index 6 and six more digits.
    // The text given to time is ignored.
    for (int i : {1, 2}) {
        const std::string& t = lines[(size_t)i];
        ASSERT_EQ(t.size(), 13u) << t;
        for (size_t c = 0; c < t.size(); c++)
            EXPECT_TRUE(c == 6 ? t[c] == '-' : isdigit((unsigned char)t[c]) != 0) << t;
    }

    gui_shown = 1;
    gui_snap_notice[0] = gui_snap_notice[1] = 0;
    screenshot_request.store(1);
    screen_snap_request = state_snap_request = 0;
    exec("screenshot", nullptr);
    EXPECT_EQ(screen_snap_request, 1);
    EXPECT_EQ(screenshot_request.load(), 0) << "a pending PrintScreen is dropped";
    EXPECT_EQ(gui_snap_notice[0], 1);
    screen_snap_request = 0;
    exec("screen_snap", "x");
    EXPECT_EQ(screen_snap_request, 1);
    exec("state_snap", nullptr);
    EXPECT_EQ(state_snap_request, 1);
    EXPECT_EQ(gui_snap_notice[1], 0) << "no icon flash for a state snapshot";

    frame_record = 1;
    // Recording is already on with 57 frames counted, so the command has to start the count again
    // and not switch recording off.
    frame_record_count = 57;
    screenshot_request.store(1);
    exec("record", nullptr);
    EXPECT_EQ(frame_record, 1);
    EXPECT_EQ(frame_record_count, 0);
    EXPECT_EQ(screenshot_request.load(), 0);

    exec("nop", "x");
    exec("eof", nullptr);
    exec("music_play", "x");
    EXPECT_EQ(run_state.load(), RUN_STATE_RUNNING);
    // This leaves the global run state at quit; the fixture's restore sets it back to running for
    // the tests that follow.
    exec("end", nullptr);
    EXPECT_EQ(run_state.load(), RUN_STATE_QUIT);
}

// A module table whose "korvalt" row notes the commands it gets.
std::vector<int> logo_commands;
void logo_proc(uint8_t cmd, module_ctx* ctx)
{
    logo_commands.push_back(cmd);
}
void other_proc(uint8_t cmd, module_ctx*)
{
    // The added 100 makes a call to the wrong row stand out in the list.
    logo_commands.push_back(100 + cmd);
}

TEST_F(ScriptTime, KorvaltTogglesTheLogoScreenAndRestartsItsAnimation)
{
    module_desc table[] = {
        {other_proc, "plasma", "plasma", MOD_KIND_SOURCE, MOD_LOADED, nullptr, nullptr, nullptr, 0},
        {logo_proc, "korvalt", "korvalt", MOD_KIND_SOURCE, MOD_NOT_LOADED, nullptr, nullptr, nullptr, 0},
        {},
    };
    // The table lives on this test's stack, so the pointer must not be used after the test; the
    // fixture restores it. The korvalt row is marked not loaded and still gets its reset.
    mod_table = table;
    logo_commands.clear();
    exec("korvalt", nullptr);
    EXPECT_EQ(logo_screen, 1);
    EXPECT_EQ(logo_commands, (std::vector<int>{MOD_CMD_RESET}));
    exec("korvalt", nullptr);
    EXPECT_EQ(logo_screen, 0);
    EXPECT_EQ(logo_commands, (std::vector<int>{MOD_CMD_RESET})) << "switching off calls nothing";

    // Without the row the switch still works.
    module_desc empty[] = {{}};
    mod_table = empty;
    exec("korvalt", nullptr);
    EXPECT_EQ(logo_screen, 1);
}

// The music players with clips made in a fresh folder, mixed without a device.
struct ScriptMusic : TempDirTest {
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The device is switched off before sound_init, and teardown releases the sounds before
        // switching it on again and removing the folder with the clips.
        plat_audio_use_device(0);
        sound_init();
    }
    void TearDown() override
    {
        sound_release_all();
        plat_audio_use_device(1);
        TempDirTest::TearDown();
    }
};

TEST_F(ScriptMusic, MusicStopLeavesTheTimelineMusicPlaying)
{
    // Despite the name, the samples are a constant 100: 4410 frames of two channels each.
    std::vector<int16_t> silence(4410 * 2, 100);
    ASSERT_EQ(plat_audio_write_file("clip.wav", silence.data(), 4410, PLAT_AUDIO_RATE, 2), 0);
    ASSERT_EQ(sound_open(SOUND_SLOT_MUSIC, "clip.wav"), 0);
    ASSERT_EQ(sound_open(SOUND_SLOT_TIMELINE, "clip.wav"), 0);
    sound_play(SOUND_SLOT_MUSIC);
    sound_play(SOUND_SLOT_TIMELINE);
    // These three words must leave the playing music alone, so a stop seen afterwards can only
    // come from music_stop.
    for (const char* word : {"music", "music_play", "music_replay"})
        exec(word, "x");
    EXPECT_EQ(plat_audio_playing(sound_slots[SOUND_SLOT_MUSIC].stream), 1);
    exec("music_stop", nullptr);
    EXPECT_EQ(plat_audio_playing(sound_slots[SOUND_SLOT_MUSIC].stream), 0);
    EXPECT_EQ(plat_audio_playing(sound_slots[SOUND_SLOT_TIMELINE].stream), 1);
}

} // namespace
