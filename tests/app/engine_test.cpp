#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/app_gui_window.h"
#include "app/app_input.h"
#include "app/app_keyboard_hook.h"
#include "app/app_present.h"
#include "app/app_shell.h"
#include "app/app_windows.h"
#include "app/disp.h"
#include "app/engine_clock.h"
#include "app/engine_init.h"
#include "app/engine_split.h"
#include "app/engine_state.h"
#include "app/engine_thread.h"
#include "app/engine_workers.h"
#include "app/gl_window.h"
#include "app/mem.h"
#include "config/confman.h"
#include "config/dpack.h"
#include "gfx/imgcache.h"
#include "gfx/pix_ops.h"
#include "gfx/scalers.h"
#include "gui/gui_tools.h"
#include "gui/kit/core/gui_window.h"
#include "gui/win_main.h"
#include "gui/windows/win_sources_windows.h"
#include "mixer/colour_tables.h"
#include "mixer/fader_maps.h"
#include "mixer/mixer.h"
#include "mixer/mixer_param.h"
#include "mixer/preset.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "modules/mod_startup.h"
#include "modules/mod_table.h"
#include "platform/plat_clock.h"
#include "platform/plat_main.h"
#include "platform/plat_rand.h"
#include "platform/plat_msg.h"
#include "platform/plat_thread.h"
#include "platform/plat_window.h"
#include "platform/plat_window_sdl.h"
#include "records/rec_settings.h"
#include "records/replay.h"
#include "records/state_snap.h"
#include "tests/engine_frames.h"
#include "tests/log_capture.h"
#include "tests/test_paths.h"
#include "tests/x_screen.h"

namespace {

// The engine's values a test may change, put back to the start values.
void engine_values_reset()
{
    frame_width = 32;
    frame_height = 16;
    run_state.store(RUN_STATE_RUNNING);
    show_running.store(0);
    fps25 = fps_nolimit = 0;
    fps_video = 25;
    fps_max = 50;
    frame_record = 0;
    frame_recorder_on = 0;
    engine_time_ms = wall_time_ms = time_offset_ms = prev_time_ms = 0;
    clock_base_ms = -1;
    engine_time_f = wall_time_f = 0.0;
    bpm = 90;
    bpm_sync = 0;
    beat_phase = beat_ticks = 0;
    beat_last_tick = 0.0;
    gui_shown = 0;
    screen_snap_request = state_snap_request = 0;
    screenshot_request.store(0);
    gui_snap_notice[0] = gui_snap_notice[1] = 0;
    memset(&replay_loop, 0, sizeof replay_loop);
    memset(&mixer_state.layer_rendered, 0, sizeof mixer_state.layer_rendered);
    memset(&mixer_state.layer_reads, 0, sizeof mixer_state.layer_reads);
    mixer_state.cross_fade = mixer_state.cross_fade2 = mixer_state.cross_fade3 = 0;
    mixer_state.cross_fade_eff = mixer_state.cross_fade2_eff = mixer_state.cross_fade3_eff = 0;
    memset(&mod_input, 0, sizeof mod_input);
    render_cores = 0;
    fps_sum = 0;
    fps_frames = 0;
}

struct EngineTest : ::testing::Test {
    void SetUp() override
    {
        saved_table = mod_table;
        saved_pfx = mod_pfx_proc;
        confman_clear();
        app_shell_clear();
        engine_values_reset();
    }
    void TearDown() override
    {
        engine_workers_stop();
        engine_memory_free();
        mod_table = saved_table;
        mod_pfx_proc = saved_pfx;
        confman_clear();
        app_shell_clear();
        engine_values_reset();
        frame_width = 640;
        frame_height = 480;
    }
    void init_with(const std::vector<const char*>& lines)
    {
        engine_memory_free();
        confman_clear();
        for (const char* l : lines)
            confman_add_line(l);
        engine_init();
    }
    module_desc* saved_table;
    mod_proc saved_pfx;
};

// A fresh working folder for a test's time (snapshots go below its "dat/").
struct in_temp_folder {
    std::string dir, old;
    in_temp_folder()
    {
        char tmpl[] = "/tmp/zelvane-test-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "";
        old = std::filesystem::current_path().string();
        if (!dir.empty())
            std::filesystem::current_path(dir);
    }
    ~in_temp_folder()
    {
        std::filesystem::current_path(old);
        std::error_code ec;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
    }
};

// ---- engine initialisation

TEST_F(EngineTest, DisplayRoles)
{
    struct {
        std::vector<const char*> lines;
        int32_t primary, secondary;
        uint8_t shown, only, windowed;
    } cases[] = {
        {{}, DISPLAY_ROLE_GUI, DISPLAY_ROLE_OUTPUT, 1, 0, 0},
        {{"display_primary=gui"}, DISPLAY_ROLE_GUI, DISPLAY_ROLE_NONE, 1, 1, 0},
        {{"display_primary=gui", "gui_windowed"}, DISPLAY_ROLE_GUI, DISPLAY_ROLE_NONE, 1, 1, 1},
        {{"display_primary=output", "gui_windowed"}, DISPLAY_ROLE_GUI, DISPLAY_ROLE_NONE, 1, 0, 1},
        {{"display_primary=output", "display_secondary=gui"}, DISPLAY_ROLE_OUTPUT, DISPLAY_ROLE_GUI, 1, 0, 0},
        {{"display_primary=output"}, DISPLAY_ROLE_OUTPUT, DISPLAY_ROLE_NONE, 0, 0, 0},
        {{"display_primary=<none>", "display_secondary=output"}, DISPLAY_ROLE_NONE, DISPLAY_ROLE_OUTPUT, 0, 0, 0},
        {{"display_primary=screen", "display_secondary=nothing"}, DISPLAY_ROLE_GUI, DISPLAY_ROLE_OUTPUT, 1, 0, 0},
        {{"display_secondary=gui"}, DISPLAY_ROLE_NONE, DISPLAY_ROLE_GUI, 1, 0, 0},
    };
    for (auto& c : cases) {
        init_with(c.lines);
        std::string name = c.lines.empty() ? "(none)" : c.lines[0];
        EXPECT_EQ(display_primary_role, c.primary) << name;
        EXPECT_EQ(display_secondary_role, c.secondary) << name;
        EXPECT_EQ(gui_shown, c.shown) << name;
        EXPECT_EQ(gui_only, c.only) << name;
        EXPECT_EQ(gui_windowed.load(), c.windowed) << name;
    }
}

// The command-line words through their built-in lines: the window shows the
// GUI, so the GUI's own work runs; the full-screen words put the output
// alone on a display and it is skipped.
TEST_F(EngineTest, TheShowsWordsSetTheGuiFlag)
{
    struct {
        const char* word;
        int32_t primary, secondary;
        uint8_t shown, windowed;
    } cases[] = {
        {"win", DISPLAY_ROLE_GUI, DISPLAY_ROLE_NONE, 1, 1},
        {"0", DISPLAY_ROLE_GUI, DISPLAY_ROLE_NONE, 1, 1},
        {"fs", DISPLAY_ROLE_OUTPUT, DISPLAY_ROLE_NONE, 0, 0},
        {"2", DISPLAY_ROLE_NONE, DISPLAY_ROLE_OUTPUT, 0, 0},
    };
    for (auto& c : cases) {
        const char* words[] = {"zelvane", c.word};
        app_shell_clear();
        app_apply_args(2, (char**)words);
        engine_memory_free();
        confman_clear();
        ASSERT_EQ(confman_load_builtin("zelvane.ini"), 0);
        engine_init();
        EXPECT_EQ(display_primary_role, c.primary) << c.word;
        EXPECT_EQ(display_secondary_role, c.secondary) << c.word;
        EXPECT_EQ(gui_shown, c.shown) << c.word;
        EXPECT_EQ(gui_windowed.load(), c.windowed) << c.word;
    }
}

TEST_F(EngineTest, MixerStartsWithNothingToRecord)
{
    init_with({"output_scanline_blank_top_hei=2"});
    EXPECT_EQ(mixer_state.brightness, 64);
    EXPECT_EQ(mixer_state.output_scanline_blank_top_hei, 2);
    for (const mixer_param* row = mixer_params; row->name; row++)
        EXPECT_EQ(row->last_recorded, *row->value) << row->name;
    for (uint32_t* f : layer_frames)
        EXPECT_NE(f, nullptr);
    EXPECT_EQ(fader_map_count, 1);
}

// The output settings at a tenth of 1920 x 1080 (the same aspect): every
// start allocates the engine's frames at the render size, and the settings
// come out alike at any size.
TEST_F(EngineTest, OutputModeByNameIndexOrSize)
{
    frame_width = 192;
    frame_height = 108;
    struct {
        std::vector<const char*> lines;
        int32_t w, h;
    } cases[] = {
        {{"output_mode=1440x900"}, 1440, 900},
        {{"output_mode=16"}, 1440, 900},
        {{"output_mode=0"}, 640, 480},
        {{"output_mode=28"}, 3840, 2160},
        {{"output_mode=29"}, 192, 108},   // no such position: the size keys, here absent (the frame's size)
        {{"output_mode=1440x901", "output_mode_width=1000", "output_mode_height=700"}, 1000, 700},
        {{"output_mode_width=100", "output_mode_height=5000"}, 320, 1920},
        {{}, 192, 108},
    };
    for (auto& c : cases) {
        init_with(c.lines);
        std::string name = c.lines.empty() ? "(none)" : c.lines[0];
        EXPECT_EQ(output_mode_width, c.w) << name;
        EXPECT_EQ(output_mode_height, c.h) << name;
    }
}

TEST_F(EngineTest, KeepAspectAndScanlines)
{
    frame_width = 192;
    frame_height = 108;
    // The shown width is 108 * mode width / mode height, centred.
    init_with({"output_mode=1280x1024", "output_mode_keep_aspect"});
    EXPECT_EQ(output_mode_keep_aspect, 1);
    EXPECT_EQ(keep_aspect_left, 28);   // 135 shown: (192 - 135) / 2, rounded down
    EXPECT_EQ(keep_aspect_right, 164);
    init_with({"output_mode=640x480", "output_mode_keep_aspect"});
    EXPECT_EQ(keep_aspect_left, 24);
    EXPECT_EQ(keep_aspect_right, 168);
    init_with({"output_mode=1920x1080"});
    EXPECT_EQ(output_mode_keep_aspect, 0);
    init_with({"output_mode=2560x1200", "output_mode_keep_aspect"});
    EXPECT_EQ(keep_aspect_left, -19) << "negative when the frame is narrower than the mode's aspect";
    EXPECT_EQ(keep_aspect_right, 211);

    struct {
        std::vector<const char*> lines;
        int32_t start, end;
    } cases[] = {
        {{}, 0, 107},
        {{"output_scanline_start=500", "output_scanline_end=100"}, 0, 100},
        {{"output_scanline_start=-5", "output_scanline_end=5000"}, 0, 107},
        {{"output_scanline_start=10", "output_scanline_end=20"}, 10, 20},
    };
    for (auto& c : cases) {
        init_with(c.lines);
        EXPECT_EQ(scanline_start, c.start);
        EXPECT_EQ(scanline_end, c.end);
    }
    init_with({"output_shift_x=5000", "output_shift_y=-3"});
    EXPECT_EQ(output_shift_x, 191);
    EXPECT_EQ(output_shift_y, 0);
}

TEST_F(EngineTest, RatesCoresAndBeat)
{
    struct {
        std::vector<const char*> lines;
        uint8_t cores;
        int32_t fps_max, bpm, fps_video;
    } cases[] = {
        {{}, 4, 50, 90, 25},
        {{"render_cores=3"}, 2, 50, 90, 25},
        {{"render_cores=9"}, 4, 50, 90, 25},
        {{"render_cores=1"}, 0, 50, 90, 25},
        {{"render_cores=0"}, 0, 50, 90, 25},
        {{"render_cores=2"}, 2, 50, 90, 25},
        {{"render_cores=auto"}, 255, 50, 90, 25},
        {{"render_mth=4"}, 4, 50, 90, 25},
        {{"render_mth=3"}, 2, 50, 90, 25},
        {{"render_cores=1", "render_mth=4"}, 0, 50, 90, 25},
        {{"fps_max=0"}, 4, 1, 90, 25},
        {{"fps_max=150"}, 4, 99, 90, 25},
        {{"fps_max=60"}, 4, 60, 90, 25},
        {{"bpm=0"}, 4, 50, 1, 25},
        {{"bpm=5000"}, 4, 50, 999, 25},
        {{"bpm=120"}, 4, 50, 120, 25},
        {{"fps_video=30"}, 4, 50, 90, 30},
        {{"saveavi_fps=2000"}, 4, 50, 90, 1000},
        {{"fps_video=0", "saveavi_fps=60"}, 4, 50, 90, 1},
    };
    for (auto& c : cases) {
        init_with(c.lines);
        std::string name = c.lines.empty() ? "(none)" : c.lines[0];
        EXPECT_EQ(render_cores, c.cores) << name;
        EXPECT_EQ(fps_max, c.fps_max) << name;
        EXPECT_EQ(bpm, c.bpm) << name;
        EXPECT_EQ(fps_video, c.fps_video) << name;
    }
    init_with({"bpm_sync=ext", "fps25", "fps_nolimit", "interactive", "master_with_fx", "gen_old"});
    EXPECT_EQ(bpm_sync, 1);
    EXPECT_EQ(fps25, 1);
    EXPECT_EQ(fps_nolimit, 1);
    EXPECT_EQ(interactive, 1);
    EXPECT_EQ(master_with_fx_now, 1);
    EXPECT_EQ(gen_old, 1);
    EXPECT_EQ(mmx, 1);
    EXPECT_EQ(replay_loop.enabled, 1);
    init_with({"bpm_sync=int"});
    EXPECT_EQ(bpm_sync, 0);
    EXPECT_EQ(interactive, 0) << "the settings start cleared";
    EXPECT_EQ(mod_input.x, 16);
    EXPECT_EQ(mod_input.view_y[7], 8) << "every view's mouse at the frame centre";
    EXPECT_NE(cur_frame, nullptr) << "the frame buffers are allocated";
}

TEST_F(EngineTest, FramePeriodFollowsTheRateLimit)
{
    fps_max = 60;
    EXPECT_EQ(engine_frame_period(), 16u);
    fps_max = 99;
    EXPECT_EQ(engine_frame_period(), 10u);
    fps_nolimit = 1;
    EXPECT_EQ(engine_frame_period(), 0u);
    fps_nolimit = 0;
    fps25 = 1;
    EXPECT_EQ(engine_frame_period(), 0u);
}

// ---- clock and tick

TEST_F(EngineTest, FixedStepsFromTheFrameRate)
{
    fps25 = 1;
    fps_video = 30;
    std::vector<int32_t> times;
    for (int i = 0; i < 3; i++) {
        engine_frame_clock();
        times.push_back(engine_time_ms);
    }
    EXPECT_EQ(times, (std::vector<int32_t>{33, 66, 100}));
    fps_video = 25;
    engine_frame_clock();
    EXPECT_EQ(engine_time_ms, 140);
    EXPECT_EQ(mixer_state.frame_ms, 140) << "against the previous tick's time";
}

TEST_F(EngineTest, BeatClockAtOneHundredTwentyBpm)
{
    bpm = 120;
    beat_last_tick = 1000.0;
    beat_phase = 22;
    wall_time_f = 1000.0 + 5 + 65;   // the last tick was 5 ms before a 65 ms frame
    engine_beat_step();
    EXPECT_EQ(beat_tick_ms, 20.0);
    EXPECT_EQ(beat_phase, 1) << "three ticks on, past the end of the beat";
    EXPECT_EQ(beat_ticks, 3);
    EXPECT_EQ(beat_last_tick, 1060.0);
    bpm = 0;   // a tempo set to nothing elsewhere must not stop the clock
    wall_time_f = 1100.0;
    engine_beat_step();
    EXPECT_GE(beat_tick_ms, 1.0);
}

TEST_F(EngineTest, FrameRateOfEqualTimesIsOneThousand)
{
    engine_time_ms = prev_time_ms = 500;
    engine_tick();
    EXPECT_EQ(fps_now, 1000.0f);
    engine_time_ms = 540;
    engine_tick();
    EXPECT_EQ(fps_now, 25.0f);
}

TEST_F(EngineTest, PrintScreenMatrix)
{
    in_temp_folder folder;   // the state snapshot is written there
    struct {
        uint8_t ctrl, alt, lctrl, lalt, rctrl, record;
        uint8_t pending, screen, state, record_after, fps25_after;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},   // alone: a screen snapshot
        {0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0},   // alone while recording: still a snapshot
        {1, 1, 1, 1, 0, 0, 0, 0, 1, 0, 0},   // left Ctrl + left Alt: a state snapshot
        {1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0},   // left Ctrl: frame recording starts
        {1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0},   // left Ctrl while recording: pending
        {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1},   // right Ctrl: fixed steps toggled
        {1, 0, 0, 0, 1, 1, 1, 0, 0, 1, 0},   // right Ctrl while recording: pending
        {0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0},   // Alt alone: pending
        {1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 1},   // right Ctrl + left Alt
    };
    for (auto& c : cases) {
        engine_values_reset();
        gui_shown = 1;
        mod_input.ctrl = c.ctrl;
        mod_input.alt = c.alt;
        mod_input.ctrl_left = c.lctrl;
        mod_input.alt_left = c.lalt;
        mod_input.ctrl_right = c.rctrl;
        frame_record = c.record;
        screenshot_request.store(1);
        // Snapshot requests are cleared at the end of the tick: look at the
        // GUI's notices for them.
        engine_tick();
        int row = (int)(&c - cases);
        EXPECT_EQ(screenshot_request.load(), c.pending) << row;
        EXPECT_EQ(gui_snap_notice[0], c.screen) << row;
        EXPECT_EQ(gui_snap_notice[1], c.state) << row;
        EXPECT_EQ(frame_record, c.record_after) << row;
        EXPECT_EQ(fps25, c.fps25_after) << row;
    }
}

// The stamps of new snapshots, one a call: "000000-000001", "000000-000002", ...
int snapshot_stamps;
void counted_stamp(char* dst, unsigned size)
{
    snprintf(dst, size, "000000-%06d", ++snapshot_stamps);
}

TEST_F(EngineTest, AStateSnapshotRequestIsServedOnceInItsFrame)
{
    in_temp_folder folder;
    ASSERT_FALSE(folder.dir.empty());
    void (*stamp)(char*, unsigned) = state_snap_timestamp;
    state_snap_timestamp = counted_stamp;
    snapshot_stamps = 0;
    char state_dir[REC_DIR_SIZE];
    memcpy(state_dir, rec_saveavi.state_dir, sizeof state_dir);
    strcpy(rec_saveavi.state_dir, "state");
    LogCapture log;

    engine_request_state_snap();
    engine_tick();
    EXPECT_EQ(snapshot_stamps, 1);
    EXPECT_TRUE(std::filesystem::exists("dat/state/zelv-000000-000001.zrs"));
    EXPECT_EQ(state_snap_request, 0) << "lowered at the end of the tick";
    engine_tick();
    EXPECT_EQ(snapshot_stamps, 1) << "served once";

    // The presets window's update, then a key: an update, then a new file.
    state_snap_update_path = "state\\zelv-000000-000001.zrs";
    state_snap_request = 1;
    engine_tick();
    EXPECT_TRUE(state_snap_update_path.empty()) << "the path is consumed";
    engine_request_state_snap();
    engine_tick();
    EXPECT_EQ(snapshot_stamps, 2);
    EXPECT_TRUE(std::filesystem::exists("dat/state/zelv-000000-000002.zrs"));
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(lines_with(lines, "> STATE SAVE < state\\zelv-000000-000001.zrs"), 1);
    EXPECT_EQ(lines_with(lines, "> STATE UPDATE < state\\zelv-000000-000001.zrs"), 1);
    EXPECT_EQ(lines_with(lines, "> STATE SAVE < state\\zelv-000000-000002.zrs"), 1);

    memcpy(rec_saveavi.state_dir, state_dir, sizeof state_dir);
    state_snap_timestamp = stamp;
    preset_clear_all();
}

TEST_F(EngineTest, SwitchingFixedStepsOffContinuesWithoutAJump)
{
    fps25 = 1;
    fps_video = 25;
    for (int i = 0; i < 250; i++)
        engine_frame_clock();
    ASSERT_EQ(engine_time_ms, 10000);
    mod_input.ctrl = mod_input.ctrl_right = 1;
    screenshot_request.store(1);
    engine_tick();
    ASSERT_EQ(fps25, 0);
    engine_frame_clock();
    EXPECT_GE(engine_time_ms, 10000);
    EXPECT_LT(engine_time_ms, 10000 + 5000) << "continues from 10 s, not from the real clock";
}

TEST_F(EngineTest, FrameRecordingHoldsFixedStepsOnlyWhileSomethingRecords)
{
    engine_frame_clock();
    mod_input.ctrl = mod_input.ctrl_left = 1;
    screenshot_request.store(1);
    engine_tick();
    ASSERT_EQ(frame_record, 1);
    fps_video = 25;
    engine_time_ms = 7000;
    time_offset_ms = 7000;
    clock_base_ms = -1;
    engine_frame_clock();
    int32_t t = engine_time_ms;
    EXPECT_GE(t, 7000);
    EXPECT_LT(t, 7000 + 5000) << "nothing records: the clock stays real";

    frame_recorder_on = 1;   // a recorder writes the frames: fixed steps
    engine_frame_clock();
    EXPECT_EQ(engine_time_ms, t + 40);
    engine_frame_clock();
    EXPECT_EQ(engine_time_ms, t + 80);

    frame_recorder_on = 0;   // the recording stopped: real time from here on
    frame_record = 0;
    engine_frame_clock();
    EXPECT_GE(engine_time_ms, t + 80);
    EXPECT_LT(engine_time_ms, t + 80 + 5000);
}

TEST_F(EngineTest, ReplayLoopJumpsBackToItsStart)
{
    fps25 = 1;
    fps_video = 100;   // 10 ms steps
    engine_time_ms = 8980;
    engine_time_f = 8980.0;
    prev_time_ms = 8980;
    replay_loop.on = 1;
    replay_loop.start_ms = 5000;
    replay_loop.end_ms = 9000;
    engine_frame_clock();
    engine_tick();
    EXPECT_EQ(engine_time_ms, 8990);
    engine_frame_clock();
    EXPECT_EQ(engine_time_ms, 9000);
    engine_tick();   // the end is reached
    EXPECT_EQ(time_offset_ms, 5000);
    engine_frame_clock();
    EXPECT_EQ(engine_time_ms, 5010) << "continues at the start";
    EXPECT_EQ(mixer_state.frame_ms, 10) << "the previous time moved with it";
}

TEST_F(EngineTest, QueuedSlotActionIsCarriedOutOnce)
{
    slot_action[0] = 2;
    slot_action[1] = 1;
    slot_action_index = 0;
    slot_action_args[0] = {0, 0, 0, 1};
    engine_tick();
    EXPECT_EQ(slot_action[0], 0);
    EXPECT_EQ(slot_action[1], 1) << "the other entry waits";
    slot_action_index = 1;
    engine_tick();
    EXPECT_EQ(slot_action[1], 0);
}

// ---- render workers and the frame loop

std::atomic<int> renders[MIXER_LAYERS];
std::atomic<size_t> render_thread[MIXER_LAYERS];
std::atomic<int> off_engine[MIXER_LAYERS];   // renders on another thread than the engine's
std::atomic<size_t> engine_thread_key;
std::atomic<int> out_of_order;
uint8_t counting_state[8];

size_t this_thread()
{
    return std::hash<std::thread::id>{}(std::this_thread::get_id());
}

// A source that counts its renders per layer.
void counting_proc(uint8_t cmd, module_ctx* ctx)
{
    if (cmd == MOD_CMD_RENDER && ctx->slot < MIXER_LAYERS) {
        if (ctx->slot == 3 && renders[1].load() != renders[3].load() + 1)
            out_of_order++;
        renders[ctx->slot]++;
        render_thread[ctx->slot] = this_thread();
        if (this_thread() != engine_thread_key.load())
            off_engine[ctx->slot]++;

    }
    ctx->state_block = counting_state;
    ctx->state_size = sizeof counting_state;
}

void no_effects_proc(uint8_t, module_ctx* ctx)
{
    static uint8_t work[16];
    ctx->state_block = work;
    ctx->state_size = sizeof work;
}

module_desc counting_table[] = {
    {counting_proc, "count", "count", MOD_KIND_SOURCE, MOD_NOT_LOADED, nullptr, nullptr, nullptr, 0},
    {},
};

struct EngineWorkers : EngineTest {
    void start_engine(uint8_t cores)
    {
        mod_table = counting_table;
        mod_pfx_proc = no_effects_proc;
        counting_table[0].load_state = MOD_NOT_LOADED;
        confman_add_line("source_count");
        replay_setup();
        fader_init();
        ASSERT_EQ(mod_init_all(), 1);
        ASSERT_EQ(mod_init_posteffects(), 1);
        for (int s = 0; s < MIXER_LAYERS; s++) {
            mod_slot_release(s);
            mod_slots[s].module = 0;
            mod_slot_reset(s);
        }
        for (int j = 0; j < MIXER_LAYERS; j++)
            renders[j] = off_engine[j] = 0;
        engine_thread_key = this_thread();
        out_of_order = 0;
        fps_nolimit = 1;
        render_cores = cores;
        show_running.store(1);
        engine_workers_start(cores);
    }
    // Runs the frames; the number of frames where a layer was not rendered
    // exactly once.
    int run_frames(int frames)
    {
        int bad = 0;
        for (int f = 1; f <= frames; f++) {
            engine_frame();
            for (int j = 0; j < MIXER_LAYERS; j++)
                bad += renders[j].load() != f;
        }
        return bad;
    }
};

// Without workers the compositor renders the layers its faders ask for: all
// four while every fader mixes.
TEST_F(EngineWorkers, NoWorkerWithNoCores)
{
    start_engine(0);
    for (char* name : {mixer_state.fader_type_name, mixer_state.fader2_type_name, mixer_state.fader3_type_name})
        snprintf(name, MIXER_NAME, "cross");
    mixer_state.cross_fade = mixer_state.cross_fade2 = mixer_state.cross_fade3 = 128;
    EXPECT_EQ(engine_workers_count(), 0);
    EXPECT_EQ(run_frames(1000), 0);
    for (int j = 0; j < MIXER_LAYERS; j++)
        EXPECT_EQ(render_thread[j].load(), this_thread()) << "the compositor renders on the engine thread";
}

TEST_F(EngineWorkers, OneWorkerRendersLayersOneThenThree)
{
    start_engine(2);
    mixer_state.cross_fade2 = mixer_state.cross_fade2_eff = 128;   // layer 2 shown: the engine thread renders it
    EXPECT_EQ(engine_workers_count(), 1);
    EXPECT_EQ(run_frames(1000), 0);
    EXPECT_EQ(out_of_order.load(), 0);
    EXPECT_EQ(render_thread[0].load(), this_thread());
    EXPECT_EQ(render_thread[2].load(), this_thread());
    EXPECT_NE(render_thread[1].load(), this_thread());
    EXPECT_EQ(render_thread[1].load(), render_thread[3].load());
    EXPECT_EQ(off_engine[1].load(), 1000) << "the worker renders layer 1 in every frame";
    EXPECT_EQ(off_engine[3].load(), 1000);
    EXPECT_EQ(off_engine[0].load() + off_engine[2].load(), 0);
    engine_workers_stop();
    EXPECT_EQ(engine_workers_count(), 0);
}

TEST_F(EngineWorkers, ThreeWorkersRenderLayersOneToThree)
{
    start_engine(4);
    EXPECT_EQ(engine_workers_count(), 3);
    EXPECT_EQ(run_frames(1000), 0);
    EXPECT_EQ(render_thread[0].load(), this_thread());
    EXPECT_NE(render_thread[1].load(), this_thread());
    EXPECT_NE(render_thread[2].load(), this_thread());
    EXPECT_NE(render_thread[3].load(), this_thread());
    EXPECT_NE(render_thread[1].load(), render_thread[2].load());
    EXPECT_NE(render_thread[2].load(), render_thread[3].load());
    for (int j = 1; j < MIXER_LAYERS; j++)
        EXPECT_EQ(off_engine[j].load(), 1000) << "worker of layer " << j << " renders in every frame";
    run_state.store(RUN_STATE_QUIT);
    engine_workers_stop();
    EXPECT_EQ(engine_workers_count(), 0);
    int after[MIXER_LAYERS];
    for (int j = 0; j < MIXER_LAYERS; j++)
        after[j] = renders[j].load();
    for (int j = 1; j < MIXER_LAYERS; j++)
        EXPECT_EQ(after[j], 1000) << "no worker renders after the last frame";
}

TEST_F(EngineWorkers, QuitBeforeTheFirstFrameEndsTheWorkers)
{
    start_engine(4);
    run_state.store(RUN_STATE_QUIT);
    engine_workers_stop();
    EXPECT_EQ(engine_workers_count(), 0);
    for (int j = 1; j < MIXER_LAYERS; j++)
        EXPECT_EQ(renders[j].load(), 0);
}

// ---- work split among the engine thread and the workers

// What the parts of a split saw: every index's visits, parts that did not
// start on a grain, and the threads that ran them.
struct split_record {
    std::vector<std::atomic<uint8_t>> hits;
    size_t grain = 1;
    std::atomic<int> off_grain{0}, parts{0};
    std::mutex lock;
    std::vector<size_t> threads;
    explicit split_record(size_t n, size_t g) : hits(n), grain(g) {}
    int visited_once() const
    {
        return (int)std::count_if(hits.begin(), hits.end(), [](const std::atomic<uint8_t>& h) { return h.load() == 1; });
    }
};

void split_part(void* ctx, size_t b, size_t e)
{
    split_record* r = (split_record*)ctx;
    if (b % r->grain != 0 || b > e || e > r->hits.size())
        r->off_grain++;
    for (size_t i = b; i < e && i < r->hits.size(); i++)
        r->hits[i]++;
    r->parts++;
    std::lock_guard<std::mutex> hold(r->lock);
    r->threads.push_back(this_thread());
}

// Every index of the range exactly once, parts on grain bounds, whatever the
// count (below, at and above the size worth splitting, and not a multiple of
// the grain) and the number of workers.
TEST_F(EngineWorkers, SplitCoversTheRangeOnceOnGrainBounds)
{
    const struct {
        size_t count, grain;
    } cases[] = {{0, 64}, {1, 64}, {127, 1}, {8191, 64}, {8192, 64}, {100003, 64}, {3072, 16}, {1 << 18, 0}};
    for (uint8_t cores : {0, 2, 4}) {
        engine_workers_start(cores);
        for (const auto& c : cases) {
            for (int rep = 0; rep < 8; rep++) {
                split_record r(c.count, c.grain ? c.grain : 1);
                engine_split(c.count, c.grain, split_part, &r);
                ASSERT_EQ(r.visited_once(), (int)c.count) << "cores " << (int)cores << " count " << c.count;
                EXPECT_EQ(r.off_grain.load(), 0) << "count " << c.count;
                EXPECT_GE(r.parts.load(), c.count ? 1 : 0);
            }
        }
        engine_workers_stop();
    }
}

// Off the thread that started the workers, without workers and inside a
// part, the range runs whole, once, on the calling thread.
TEST_F(EngineWorkers, SplitRunsWholeOffTheEngineThreadAndInsideAPart)
{
    const size_t n = 1 << 16;
    {
        split_record r(n, 64);
        engine_split(n, 64, split_part, &r);
        EXPECT_EQ(r.parts.load(), 1) << "no workers";
    }
    start_engine(4);
    {
        split_record r(n, 64);
        std::thread other([&] { engine_split(n, 64, split_part, &r); });
        size_t other_key = std::hash<std::thread::id>{}(other.get_id());
        other.join();
        EXPECT_EQ(r.parts.load(), 1);
        EXPECT_EQ(r.visited_once(), (int)n);
        ASSERT_EQ(r.threads.size(), 1u);
        EXPECT_EQ(r.threads[0], other_key);
    }
    {
        // A part of an outer split splits again: the inner one runs whole.
        struct nested {
            std::atomic<int> inner_parts{0}, outer_parts{0};
        } st;
        engine_split_each(n, 64, [&](size_t, size_t) {
            st.outer_parts++;
            engine_split_each(n, 64, [&](size_t b, size_t e) {
                if (b == 0 && e == n)
                    st.inner_parts++;
            });
        });
        EXPECT_GT(st.outer_parts.load(), 1);
        EXPECT_EQ(st.inner_parts.load(), st.outer_parts.load()) << "every inner split ran whole";
    }
}

// Splits on the engine thread while the workers render their layers (its
// own layer's work) and between frames (the compositor's): every layer
// still renders exactly once a frame, every split covers its range once.
TEST_F(EngineWorkers, SplitsDuringAndBetweenLayerPhases)
{
    start_engine(4);
    const size_t n = 20000;
    int bad_splits = 0;
    for (int f = 1; f <= 120; f++) {
        engine_workers_release();
        for (int k = 0; k < 3; k++) {
            split_record r(n, 16);
            engine_split(n, 16, split_part, &r);
            bad_splits += r.visited_once() != (int)n || r.off_grain.load() != 0;
        }
        engine_workers_wait();
        for (int j = 1; j < MIXER_LAYERS; j++)
            ASSERT_EQ(renders[j].load(), f) << "layer " << j;
        split_record r(n, 16);
        engine_split(n, 16, split_part, &r);
        bad_splits += r.visited_once() != (int)n || r.off_grain.load() != 0;
    }
    EXPECT_EQ(bad_splits, 0);
    engine_workers_stop();
}

// A source that tells its slots apart and moves with the engine time: the
// slot's number in the high byte, x + y + time / 8 in the low two bytes.
void pattern_proc(uint8_t cmd, module_ctx* ctx)
{
    static uint8_t state[16];
    if (cmd == MOD_CMD_RENDER && ctx->target && *ctx->target) {
        uint32_t* f = *ctx->target;
        const uint32_t t = (uint32_t)engine_time_ms / 8, slot = (uint32_t)ctx->slot & 0xFF;
        for (int32_t y = 0; y < frame_height; y++)
            for (int32_t x = 0; x < frame_width; x++)
                f[(size_t)y * frame_width + x] = 0xFF000000u | slot << 16 | (((uint32_t)(x + y) + t) & 0xFFFF);
    }
    ctx->state_block = state;
    ctx->state_size = (int32_t)sizeof state;
}

module_desc pattern_table[] = {
    {pattern_proc, "pattern", "pattern", MOD_KIND_SOURCE, MOD_NOT_LOADED, nullptr, nullptr, nullptr, 0},
    {},
};

// The engine at 64 x 48 on the fixed clock with the pattern source in the
// first `layers` slots: false when the modules did not start.
bool pattern_engine_start(int layers)
{
    engine_values_reset();
    frame_width = 64;
    frame_height = 48;
    fps25 = 1;
    mod_table = pattern_table;
    mod_pfx_proc = no_effects_proc;
    pattern_table[0].load_state = MOD_NOT_LOADED;
    confman_clear();
    confman_add_line("source_pattern");
    replay_setup();
    fader_init();
    mixer_init();
    mixer_reset();
    if (mod_init_all() != 1 || mod_init_posteffects() != 1)
        return false;
    for (int s = 0; s < layers; s++) {
        mod_slot_release(s);
        mod_slots[s].module = 0;
        mod_slot_reset(s);
    }
    return true;
}

// 200 frames of four pattern layers through the three faders, on the fixed
// clock: a hash of the output frame after each.
std::vector<uint64_t> output_hashes(uint8_t cores)
{
    std::vector<uint64_t> hashes;
    if (!pattern_engine_start(MIXER_LAYERS))
        return hashes;
    mixer_state.cross_fade = 96;
    mixer_state.cross_fade2 = 64;
    mixer_state.cross_fade3 = 32;
    fps_nolimit = 1;
    render_cores = cores;
    show_running.store(1);
    engine_workers_start(cores);
    for (int f = 0; f < 200; f++) {
        engine_frame();
        uint64_t h = 1469598103934665603ull;
        for (size_t i = 0; i < engine_frame_pixels(); i++)
            h = (h ^ out_frame[i]) * 1099511628211ull;
        hashes.push_back(h);
    }
    engine_workers_stop();
    engine_memory_free();
    return hashes;
}

TEST_F(EngineTest, OutputIsTheSameWithNoneOneOrThreeWorkers)
{
    const std::vector<uint64_t> none = output_hashes(0);
    ASSERT_EQ(none.size(), 200u);
    EXPECT_NE(none[0], none[1]) << "the patterns move";
    EXPECT_EQ(output_hashes(2), none) << "one worker";
    EXPECT_EQ(output_hashes(4), none) << "three workers";
}

// The blur history changes places with the mix frame and channel 0's
// scratch frame from frame to frame; starting the engine again (frames and
// mixer buffers made anew) gives every block back once, wherever it ended
// up: AddressSanitizer sees a double free, LeakSanitizer a lost block.
TEST_F(EngineTest, BlurHistoryChangesPlacesAcrossStarts)
{
    for (const char* type : {"horizontal", "nope", "motion", "horizontal"}) {
        ASSERT_TRUE(pattern_engine_start(1));
        uint32_t* history = mixer_blur_frame;
        snprintf(mixer_state.blur_type, MIXER_NAME, "%s", type);
        mixer_state.blur = 5;
        show_running.store(1);
        for (int f = 0; f < 5; f++)   // the box blur's three places, the exchange's two
            engine_frame();
        if (strcmp(type, "motion") != 0) {
            EXPECT_NE(mixer_blur_frame, history) << type << ": the history has moved to another frame";
        }
        if (strcmp(type, "nope") != 0)
            engine_memory_free();
    }
    mixer_init();
}

// A copy queued by area 1's source window runs on the next tick and its
// request is cleared; area 0's roll waits until the area index names it.
TEST_F(EngineTest, TheNextTickRunsTheSourceWindowsQueuedCopy)
{
    ASSERT_TRUE(pattern_engine_start(1));
    show_running.store(1);
    ASSERT_EQ(mod_slots[2].module, MOD_NONE);
    slot_action[0] = 3;
    slot_action_args[1] = {0, 0, 0, 2};
    win_sources_slot_op(1, 0);
    EXPECT_EQ(slot_action[1], 1);
    EXPECT_EQ(mod_slots[2].module, MOD_NONE) << "the window only queues";
    engine_frame();
    EXPECT_EQ(mod_slots[2].module, 0) << "slot 0 copied into slot 2";
    EXPECT_EQ(slot_action[1], 0);
    EXPECT_EQ(slot_action[0], 3) << "the other area's request waits";
    slot_action[0] = 0;
    slot_action_index = 0;
    slot_action_args[1] = {};
}

// The show as "zelvane win" starts it, on the show's own assets and the X
// display, this thread doing the main thread's window work and the engine
// thread's frames: the windowed GUI shows the output frame exactly, the
// timeline's first state puts alfapic, picplasma and noise into the three
// layers, the mixed layers under the show's output mask after 12 frames of
// the fixed clock add up to their golden sum, and the 13th frame at
// brightness 127 to its own: the mix through the brightening curve, under
// the mask. Start-up seeds the engine thread's random numbers from the time;
// a fixed seed follows before the first frame places the sources, so that
// they start where they always do.
TEST_F(EngineTest, ShowInAWindowPresentsTheMixedLayers)
{
    if (!XScreen::available())
        GTEST_SKIP() << "needs " X_SCREEN_SERVER " and ImageMagick's " X_SCREEN_GRAB " (scripts/bootstrap installs them)";
    XScreen screen;
    if (!screen.up)
        GTEST_SKIP() << "no X video";
    char tmpl[] = "/tmp/zelvane-show-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl, old_cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(dir);
    std::filesystem::create_directory_symlink(std::string(test_source_dir()) + "/assets", "dat");
    // No pack: the assets are loose files under dat/.
    memset(&dpack_directory, 0, sizeof dpack_directory);

    mod_table = mod_table_rows;
    plat_main_bind();
    const char* words[] = {"zelvane", "win"};
    app_apply_args(2, (char**)words);
    ASSERT_EQ(confman_load_builtin("zelvane.ini"), 0);
    for (const char* l : {"nosound", "noloader", "fps25"})
        confman_add_line(l);
    app_settle_resolution();
    gui_windowed.store(1);
    plat_window* show = plat_window_create(credit_title, 0, 0, -1, -1, PLAT_WIN_VISIBLE | PLAT_WIN_POPUP,
                                           app_show_wndproc);
    app_main_window.store(show);
    engine_go.store(1);
    engine_start();
    crt_srand(1);
    for (int32_t s = 0; s < 3; s++)
        mod_slot_reset(s);
    // The main thread places the windowed GUI once the engine is up.
    app_window_centre(app_main_window.load(), frame_width, frame_height);
    plat_window_raise(app_main_window.load());
    auto colour_sum = [] {
        uint64_t sum = 0;
        for (size_t i = 0; i < engine_frame_pixels(); i++)
            sum += (out_frame[i] & 0xFF) + (out_frame[i] >> 8 & 0xFF) + (out_frame[i] >> 16 & 0xFF);
        return sum;
    };
    for (int f = 0; f < 12; f++)
        engine_frame();
    EXPECT_EQ(colour_sum(), 380698405u) << "the mixed layers under the mask";
    const char* first_state[] = {"alfapic", "picplasma", "noise"};
    for (int32_t s = 0; s < 3; s++) {
        const module_desc* row = mod_row(mod_slots[s].module);
        EXPECT_STREQ(row ? row->name : "<none>", first_state[s]) << "slot " << s;
    }
    // The master grading brightens the next frame all over.
    mixer_state.brightness = 127;
    engine_frame();
    // The window shows what was presented once X has mapped it.
    for (int i = 0; i < 20; i++) {
        {
            std::lock_guard<plat_mutex> hold(msg_lock);
            plat_pump(app_input_has_room);
        }
        app_present();
        plat_sleep_ms(10);
    }

    EXPECT_EQ(frame_width, 1920);
    EXPECT_EQ(frame_height, 1080);
    EXPECT_EQ(app_gui_window_up, 1) << "the windowed GUI shows the main screen";
    EXPECT_EQ(output_shader.width, 1920) << "the output mask is loaded";
    const uint64_t sum = colour_sum();
    EXPECT_EQ(sum, 606624087u) << "brightness 127 under the mask";
    // The mix through the brightening curve, under the mask.
    std::vector<uint32_t> curved(engine_frame_pixels() + (size_t)frame_width);
    for (size_t i = 0; i < engine_frame_pixels(); i++)
        for (int s = 0; s < 24; s += 8)
            curved[i] |= (uint32_t)tone_curve_up[cur_frame[i] >> s & 0xFF] << s;
    pix_mul(curved.data(), pic_px32(&output_shader));
    uint64_t want = 0;
    for (size_t i = 0; i < engine_frame_pixels(); i++)
        want += (curved[i] & 0xFF) + (curved[i] >> 8 & 0xFF) + (curved[i] >> 16 & 0xFF);
    EXPECT_EQ(sum, want);

    int x = 0, y = 0;
    SDL_GetWindowPosition(plat_window_sdl(app_main_window.load()), &x, &y);
    const int top = std::max(0, -y), left = std::max(0, -x);
    const int w = std::min(frame_width - left, screen.width - std::max(x, 0));
    const int h = std::min(frame_height - top, screen.height - std::max(y, 0));
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    const std::string grab = dir + "/screen.rgb";
    ASSERT_TRUE(XScreen::grab("-crop " + std::to_string(w) + "x" + std::to_string(h) + "+" +
                                  std::to_string(std::max(x, 0)) + "+" + std::to_string(std::max(y, 0)) + " +repage",
                              grab));
    const std::vector<uint8_t> rgb = XScreen::read(grab);
    ASSERT_EQ(rgb.size(), (size_t)w * h * 3);
    // The window shows the main screen: the GUI surface, with the presented
    // frame scaled into its 640 x 480 preview (640 x 360 under a 60-row band).
    ASSERT_EQ(win_main_built, 1);
    for (const char* title : {"PREVIEW", "MIXER ALL", "INFO LINE", "UPBAR", "INFOVIEW", "MENU", "STRUCTURE", "ABOUT",
                              "PRESETS", "TIMELINE"}) {
        bool found = false;
        for (gui_window_node* n = gui_window_list; n; n = n->next)
            found |= n->window && n->window->name && strcmp(n->window->name, title) == 0;
        EXPECT_TRUE(found) << title;
    }
    std::vector<uint32_t> preview((size_t)640 * 360);
    gfx_scale_bilinear32(preview.data(), 640, 360, out_frame, frame_width, frame_height, frame_width, 640);
    size_t preview_wrong = 0;
    for (int r = 0; r < 480; r++)
        for (int c = 0; c < 640; c++) {
            const uint32_t want = r < 60 || r >= 420 ? 0 : preview[(size_t)(r - 60) * 640 + c] & 0xFFFFFF;
            preview_wrong += (app_gui_surface[(size_t)r * frame_width + c] & 0xFFFFFF) != want;
        }
    EXPECT_EQ(preview_wrong, 0u) << "the preview holds the presented frame";
    size_t wrong = 0;
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++) {
            const uint32_t p = app_gui_surface[(size_t)(r + top) * frame_width + c + left];
            const uint8_t* s = &rgb[((size_t)r * w + c) * 3];
            wrong += s[0] != (p >> 16 & 0xFF) || s[1] != (p >> 8 & 0xFF) || s[2] != (p & 0xFF);
        }
    EXPECT_EQ(wrong, 0u) << "the screen shows the GUI surface, window at " << x << "," << y;
    win_main_built = 0;
    run_state.store(RUN_STATE_QUIT);
    engine_shutdown();
    app_gui_window_close();
    plat_window_destroy(app_main_window.exchange(nullptr));
    plat_window_destroy(app_output_window.exchange(nullptr));
    plat_main_unbind();
    std::filesystem::current_path(old_cwd);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// The whole engine thread: start, frames, shutdown.
int run_engine(void*)
{
    return engine_thread(nullptr);
}

// With SDL's dummy video: this thread is the main thread and carries out the
// window work the engine thread hands over while it waits.
// Each test finds the display devices anew.
void empty_display_list()
{
    if (display_list.first)
        disp_destroy(display_list.first, 1);
    display_list.first = nullptr;
    display_list.count = 0;
}

struct EngineVideo : EngineTest {
    void SetUp() override
    {
        EngineTest::SetUp();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(plat_video_init(), 0);
        empty_display_list();
    }
    void TearDown() override
    {
        empty_display_list();
        plat_video_quit();
        EngineTest::TearDown();
    }
    // Starts the engine thread and carries out its window work until it has
    // run `frames` frames.
    void start_engine(uint32_t frames)
    {
        engine_go.store(1);
        ASSERT_EQ(plat_thread_start(&engine, run_engine, nullptr), 0);
        uint32_t first = engine_frames.load();
        for (int i = 0; i < 60000 && (engine_up.load() == 0 || engine_frames.load() - first < frames); i++) {
            plat_main_service();
            plat_sleep_ms(1);
        }
    }
    // Asks the run to end and waits for the engine thread: its result.
    int quit_engine()
    {
        run_state.store(RUN_STATE_QUIT);
        while (plat_thread_running(&engine) && !plat_thread_finished(&engine)) {
            plat_main_service();
            plat_sleep_ms(1);
        }
        return plat_thread_join(&engine);
    }
    plat_thread engine{};
};

TEST_F(EngineVideo, EngineThreadRunsFramesAndShutsDown)
{
    for (const char* l : {"noloader", "nosound", "fps_nolimit", "render_cores=4", "display_primary=output"})
        confman_add_line(l);
    start_engine(50);
    EXPECT_EQ(engine_up.load(), 1);
    EXPECT_EQ(show_ready.load(), 1);
    EXPECT_EQ(displays_ready.load(), 1);
    EXPECT_EQ(display_secondary_role, DISPLAY_ROLE_NONE);
    EXPECT_EQ(render_cores, 4);
    EXPECT_EQ(display_primary_role, DISPLAY_ROLE_OUTPUT) << "the output display came up";
    EXPECT_EQ(quit_engine(), 0);
    EXPECT_GE(fps_frames, 50);
    EXPECT_EQ(engine_up.load(), 0);
    EXPECT_EQ(show_ready.load(), 0);
    EXPECT_EQ(engine_workers_count(), 0) << "every worker joined";
}

// SDL's dummy video has no OpenGL: "glgpu" is dropped and the show runs on.
TEST_F(EngineVideo, GlgpuWithoutGlIsDroppedAndTheShowGoesOn)
{
    for (const char* l : {"noloader", "nosound", "fps_nolimit", "render_cores=0", "display_primary=output", "glgpu"})
        confman_add_line(l);
    start_engine(10);
    EXPECT_EQ(engine_up.load(), 1) << "the show started";
    EXPECT_EQ(quit_engine(), 0);
    EXPECT_GE(fps_frames, 10);
    EXPECT_EQ(confman_has("glgpu"), 0) << "the key was removed";
    EXPECT_EQ(glgpu, 0);
    EXPECT_EQ(gl_window_handle, nullptr) << "no GL window is left";
}

TEST_F(EngineTest, EngineThreadQuitBeforeTheLoopStillShutsDown)
{
    confman_add_line("noloader");
    confman_add_line("nosound");
    run_state.store(RUN_STATE_QUIT);
    engine_go.store(1);
    EXPECT_EQ(engine_thread(nullptr), 0);
    EXPECT_EQ(engine_up.load(), 0);
    EXPECT_EQ(show_ready.load(), 0);
    EXPECT_EQ(fps_frames, 0);
}

TEST_F(EngineVideo, SecondDisplayNeedsASecondDevice)
{
    init_with({"display_primary=output", "display_secondary=output"});
    app_output_window.store(plat_window_create("out", 0, 0, -1, -1, PLAT_WIN_VISIBLE | PLAT_WIN_POPUP, app_show_wndproc));
    LogCapture log;
    engine_displays_setup();
    const std::string mode = std::to_string(output_mode_width) + " " + std::to_string(output_mode_height);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"DISPLAY_SECONDARY: no dual-head graphics card",
                                                     "> primary < output: " + mode}));
    EXPECT_EQ(display_primary_role, DISPLAY_ROLE_OUTPUT);
    EXPECT_EQ(display_secondary_role, DISPLAY_ROLE_NONE) << "a single display device";
    EXPECT_EQ(displays_ready.load(), 1);
    disp_release_all(&display_list);

    // The second display alone (the word "2"): the show goes on the first.
    init_with({"display_secondary=output"});
    log.start();
    engine_displays_setup();
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"DISPLAY_SECONDARY: no dual-head graphics card",
                                        "no second display: the show goes on the first", "> primary < output: " + mode}));
    EXPECT_EQ(display_primary_role, DISPLAY_ROLE_OUTPUT);
    EXPECT_EQ(display_secondary_role, DISPLAY_ROLE_NONE);
    ASSERT_NE(disp_find(&display_list, 0), nullptr);
    EXPECT_NE(disp_find(&display_list, 0)->back, nullptr) << "the first display is up";
    int w = 0, h = 0;
    SDL_GetWindowSize(plat_window_sdl(app_output_window.load()), &w, &h);
    SDL_Rect screen{};
    SDL_GetDisplayBounds(0, &screen);
    EXPECT_EQ(w, screen.w) << "the output window covers the first display";
    EXPECT_EQ(h, screen.h);
    disp_release_all(&display_list);
    plat_window_destroy(app_output_window.exchange(nullptr));
}

// Without an output window every device creation fails: two retries, at
// output height 800 and then at 1440 x 900, and the display's role is gone.
// The one monitor stays one device however often it is enumerated.
TEST_F(EngineVideo, DisplayRetriesThenGivesUp)
{
    init_with({"display_primary=output", "output_mode=1024x768"});
    app_output_window.store(nullptr);
    LogCapture log;
    engine_displays_setup();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"> primary < output: 1024 768", "> primary < output: 1024 800",
                                                     "> primary < output: 1440 900", "> primary < can't init"}));
    EXPECT_EQ(display_primary_role, DISPLAY_ROLE_NONE);
    EXPECT_EQ(output_mode_width, 1440);
    EXPECT_EQ(output_mode_height, 900);
    EXPECT_EQ(display_list.count, SDL_GetNumVideoDisplays()) << "no device counted twice";
    EXPECT_EQ(displays_ready.load(), 1);

    // Enumerating a filled list again gives the same devices, not more.
    ASSERT_EQ(disp_enumerate(&display_list), 0);
    EXPECT_EQ(display_list.count, SDL_GetNumVideoDisplays());
}

}  // namespace
