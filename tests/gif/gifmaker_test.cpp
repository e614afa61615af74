// The gifmaker tool driven as the module host drives it: commands through the
// host's slot operations, pointer events through the input routing, panel
// buttons through the state copies, the engine time set by the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/mem.h"
#include "config/confman.h"
#include "gfx/gfx_fill.h"
#include "gif/gif_file.h"
#include "gif/gif_rec.h"
#include "gif/gifmaker.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/elements/gui_number.h"
#include "gui/kit/elements/gui_option.h"
#include "gui/kit/core/gui_window.h"
#include "modules/mod_panel.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "modules/mod_startup.h"
#include "modules/mod_table.h"
#include "platform/plat_rand.h"
#include "tests/gif/gif_streams.h"
#include "tests/log_capture.h"
#include "tests/mod_host_state.h"
#include "tests/temp_dir.h"

namespace {

// Index of the tool slot's view in the per-view arrays of mod_input.
#define VIEW_TOOL (MOD_SLOT_TOOL + MOD_VIEW_OF_SLOT)

// Runs the tool inside a host whose module table is replaced by a single row. Tests change the
// state through st(), the pointer or the buttons, then call tick or render to have the tool act on
// it.
struct Gifmaker : TempDirTest {
    // The empty second row ends the table, as lookups stop at a row without a proc.
    module_desc rows[2] = {
        {tool_gifmaker_proc, "gifmaker", "gifmake", MOD_KIND_TOOL, MOD_NOT_LOADED, nullptr, nullptr, nullptr, 0}, {}};
    // The host's frame pointers point into these vectors, so they belong to the fixture and
    // outlive each render.
    std::vector<uint32_t> out, layer, scratch[FX_FRAME_COUNT];

    void SetUp() override
    {
        TempDirTest::SetUp();
        // Saved before anything is replaced, so that restore can bring back the table and the
        // other host globals.
        saved.save();
        mod_host_free();
        mod_table = rows;
        // A fixed time makes the snap timer depend only on what a test adds to it.
        engine_time_ms = 1000;
    }
    void TearDown() override
    {
        gif_rec_free();
        // The host is freed while the test's own table is still installed; only then do the saved
        // globals return.
        mod_host_free();
        saved.restore();
        TempDirTest::TearDown();
    }

    // Frames of w x h, the output filled by colour(x, y); the tool loaded
    // and placed in the tool slot.
    template <class Fn>
    void start(int32_t w, int32_t h, Fn colour)
    {
        // The size has to be set before the reset at the end, which derives the default selection
        // from it.
        frame_width = w;
        frame_height = h;
        // One row more than the frame shows; ViewDrawsTheSelection trims it off before comparing.
        out.assign((size_t)w * (h + 1), 0);
        layer.assign((size_t)w * (h + 1), 0);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++)
                out[(size_t)y * w + x] = colour(x, y);
        cur_frame = out.data();
        for (int i = 0; i < FX_FRAME_COUNT; i++) {
            // A conspicuous filler, so scratch contents used before being written would stand out
            // in the result.
            scratch[i].assign((size_t)w * (h + 1), 0xDEADBEEF);
            fx_frames[i] = scratch[i].data();
        }
        confman_add_line("tool_gifmaker");
        LogCapture quiet;
        ASSERT_EQ(mod_init_all(), 1);
        // Row 0 of the fixture's table is the gifmaker; the reset then gives the slot its default
        // state.
        mod_slots[MOD_SLOT_TOOL].module = 0;
        mod_slot_reset(MOD_SLOT_TOOL);
    }
    void start(int32_t w = 64, int32_t h = 48)
    {
        // Four reds times four greens make 16 colours spaced 64 apart, few enough for the
        // quantizer to keep exactly.
        start(w, h, [](int32_t x, int32_t y) { return (uint32_t)((x % 4) * 64) << 16 | (uint32_t)((y % 4) * 64) << 8; });
    }
    // The slot's own instance, not the gifmaker_block that the panels are bound to; button()
    // copies between the two.
    gifmaker_state& st() { return *(gifmaker_state*)mod_slots[MOD_SLOT_TOOL].instance; }
    void reset() { mod_slot_reset(MOD_SLOT_TOOL); }
    // A tick brings size and corners into line: with a fixed size it moves the end corner,
    // otherwise it shows the size of the free selection.
    void tick()
    {
        module_ctx ctx{};
        ctx.env = &mod_input;
        mod_slot_call(MOD_SLOT_TOOL, MOD_CMD_TICK, &ctx);
    }
    // The render command; quiet keeps the quantizer's progress lines out of
    // the test's output (a test capturing the log itself renders loud).
    void render(bool quiet = true)
    {
        // On the heap because the capture is optional; deleting it after the render ends the
        // capture.
        LogCapture* capture = quiet ? new LogCapture : nullptr;
        uint32_t* target = layer.data();
        // Buttons merely leave requests in the state; it is this render that grabs, saves or
        // erases.
        mod_layer_render(MOD_SLOT_TOOL, &target);
        delete capture;
    }
    // Routes one pointer event in the view's own coordinates; a drag is a run of calls with left
    // at 1, ended by one with 0.
    void mouse(int32_t x, int32_t y, int32_t left)
    {
        mod_input.kind = MOD_EVENT_POINTER;
        mod_input.view_x[VIEW_TOOL] = x;
        mod_input.view_y[VIEW_TOOL] = y;
        mod_input.view_left[VIEW_TOOL] = left;
        mod_input_to_mouse_target(VIEW_TOOL);
    }
    // A panel button: the windows code brackets the panel's input with the
    // state copies.
    void button(int32_t index)
    {
        // Copying in first matters: otherwise the copy back would overwrite what a test had set
        // through st() with an old block.
        mod_slot_state_to_module(MOD_SLOT_TOOL);
        gifmaker_button(index);
        mod_slot_state_from_module(MOD_SLOT_TOOL);
    }
    // The recording's blocks: (label or introducer, sub-block bytes).
    const gif_extension* ext(int32_t block) { return gif_rec.file->blocks[block]->extension; }
    bytes_t sub(int32_t block, int32_t k)
    {
        const gif_subblock* s = ext(block)->subblocks[k];
        return bytes_t(s->bytes, s->bytes + s->length);
    }

private:
    mod_host_saved saved;
};

TEST_F(Gifmaker, TableRow)
{
    const module_desc* row = nullptr;
    // This walks the real table of the program, not the one-row table the fixture installs.
    for (int32_t i = 0; mod_table_rows[i].proc; i++)
        if (strcmp(mod_table_rows[i].name, "gifmaker") == 0)
            row = &mod_table_rows[i];
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->proc, tool_gifmaker_proc);
    EXPECT_STREQ(row->short_name, "gifmake");
    EXPECT_EQ(row->kind, MOD_KIND_TOOL);
    // Every command answers with the state block.
    for (uint8_t cmd : {MOD_CMD_SAVE, MOD_CMD_LOAD_LINE, MOD_CMD_RELEASE, MOD_CMD_12, MOD_CMD_STATE_PASTED}) {
        // A fresh context for each command, so the block pointer must come from that very call.
        module_ctx ctx{};
        tool_gifmaker_proc(cmd, &ctx);
        EXPECT_EQ(ctx.state_block, &gifmaker_block);
        EXPECT_EQ(ctx.state_size, (int32_t)sizeof(gifmaker_state));
    }
}

TEST_F(Gifmaker, ResetDefaults)
{
    // Set before start, whose reset takes the present time as the time of the last snap.
    engine_time_ms = 4321;
    start(640, 480);
    gifmaker_state& s = st();
    EXPECT_EQ(s.sx, 0);
    EXPECT_EQ(s.sy, 0);
    // The end corner is inclusive, so a width of 640 ends at column 639.
    EXPECT_EQ(s.ex, 639);
    EXPECT_EQ(s.ey, 479);
    EXPECT_EQ(s.snap_fps, 25);
    EXPECT_EQ(s.frame_delay, 25);
    EXPECT_EQ(s.snap_delay, 1);
    EXPECT_EQ(s.repeat, 1);
    EXPECT_EQ(s.endless, 1);
    EXPECT_EQ(s.auto_snap, 0);
    EXPECT_EQ(s.frames, 0);
    EXPECT_EQ(s.last_snap_ms, 4321);
    EXPECT_EQ(s.fix_dim, 0);
    EXPECT_EQ(s.fix_wid, 512);
    EXPECT_EQ(s.fix_hei, 479);
    // A free selection shows its size.
    s.sx = 10, s.ex = 5, s.sy = 7, s.ey = 7;
    tick();
    // The size is end - start + 1 with its sign kept: 5 - 10 + 1 = -4 across, and 7 - 7 + 1 = 1
    // down.
    EXPECT_EQ(s.fix_wid, -4);
    EXPECT_EQ(s.fix_hei, 1);

    // A fixed size comes centred and moves its end corner on the next tick.
    confman_add_line("gifmaker_fixdim");
    reset();
    EXPECT_EQ(s.fix_dim, 1);
    EXPECT_EQ(s.fix_wid, 512);
    EXPECT_EQ(s.fix_hei, 479);
    // Centred with integer division: (640 - 512) / 2 = 64 and (480 - 479) / 2 = 0.
    EXPECT_EQ(s.sx, 64);
    EXPECT_EQ(s.sy, 0);
    tick();
    // Start + size - 1: 64 + 512 - 1 = 575, and 0 + 479 - 1 = 478.
    EXPECT_EQ(s.ex, 575);
    EXPECT_EQ(s.ey, 478);

    confman_add_line("gifmaker_wid=100");
    confman_add_line("gifmaker_hei=-5");
    reset();
    EXPECT_EQ(s.fix_wid, 100);
    // A negative height is raised to 0, which centres at 480 / 2 = 240; the width of 100 gives
    // (640 - 100) / 2 = 270.
    EXPECT_EQ(s.fix_hei, 0);
    EXPECT_EQ(s.sx, 270);
    EXPECT_EQ(s.sy, 240);
}

TEST_F(Gifmaker, DragSelectsEitherWay)
{
    start(640, 480);
    // The press sets the start corner, and the moves with the button held set the end corner.
    mouse(100, 80, 1);
    mouse(70, 50, 1);
    mouse(40, 20, 1);
    EXPECT_EQ(st().dragging, 1);
    // The release ends the drag without taking its position, so the end stays at 40, 20.
    mouse(300, 300, 0);
    EXPECT_EQ(st().dragging, 0);
    gifmaker_state& s = st();
    EXPECT_EQ(s.sx, 100);
    EXPECT_EQ(s.sy, 80);
    EXPECT_EQ(s.ex, 40);
    EXPECT_EQ(s.ey, 20);
    // Other events change nothing.
    mod_input.kind = MOD_EVENT_KEY_DOWN;
    // A key event must not begin a drag even when the button reads as held.
    mod_input.view_left[VIEW_TOOL] = 1;
    mod_input_to_mouse_target(VIEW_TOOL);
    EXPECT_EQ(s.dragging, 0);

    // Button 1 adds a frame and, with no recording open, also starts one of the selection's size.
    button(1);
    render();
    EXPECT_EQ(s.frames, 1);
    ASSERT_TRUE(gif_rec.recording);
    // Both corners count: 100 - 40 + 1 = 61 across and 80 - 20 + 1 = 61 down.
    EXPECT_EQ(gif_rec.width, 61);
    EXPECT_EQ(gif_rec.height, 61);
    // The selection was dragged up and to the left, so the grab starts at the lower of the two
    // corners on each axis.
    EXPECT_EQ(s.grab_left, 40);
    EXPECT_EQ(s.grab_top, 20);
    // The frame is the rectangle of the output (16 colours: kept exactly).
    const gif_image* im = gif_rec.file->blocks[2]->image;
    int bad = 0;
    for (int32_t y = 0; y < 61; y++)
        for (int32_t x = 0; x < 61; x++) {
            const gif_color& e = im->palette->entries[im->rows[y][x]];
            // Rows of the output are 640 pixels apart, and the grab starts at column 40 of row 20.
            uint32_t want = out[(size_t)(20 + y) * 640 + 40 + x];
            bad += ((uint32_t)e.red << 16 | (uint32_t)e.green << 8 | e.blue) != want;
        }
    EXPECT_EQ(bad, 0);

    // Changing the selection while recording moves only the drawn rectangle.
    mouse(0, 0, 1);
    mouse(5, 5, 1);
    button(1);
    render();
    EXPECT_EQ(s.frames, 2);
    // All frames of a recording share one size, so the second grab still reads the first rectangle
    // although the selection is now 6 by 6.
    EXPECT_EQ(gif_rec.width, 61);
    EXPECT_EQ(s.grab_left, 40);
}

TEST_F(Gifmaker, SelectionCutToTheFrame)
{
    start(64, 48);
    gifmaker_state& s = st();
    // Across, -20 to 10 is cut to 0 to 10, which is 11 columns; down, 40 to 900 is cut to 40 to
    // 47, which is 8 rows.
    s.sx = -20, s.sy = 40, s.ex = 10, s.ey = 900;
    button(1);
    render();
    EXPECT_EQ(s.frames, 1);
    EXPECT_EQ(s.grab_left, 0);
    EXPECT_EQ(s.grab_top, 40);
    EXPECT_EQ(s.grab_width, 11);
    EXPECT_EQ(s.grab_height, 8);
    EXPECT_EQ(gif_rec.width, 11);
    EXPECT_EQ(gif_rec.height, 8);

    // Wholly off the frame: nothing recorded, nothing read outside it.
    button(0);
    render();
    // The frame ends at column 63, so no column of this selection is left after cutting.
    s.sx = 70, s.ex = 80;
    button(1);
    render();
    EXPECT_EQ(s.frames, 0);
    // The request is used up even though there was nothing to record, so it does not linger into
    // later renders.
    EXPECT_EQ(s.grab_request, 0);
    EXPECT_FALSE(gif_rec.recording);
}

TEST_F(Gifmaker, FixedSizePressMovesTheBox)
{
    confman_add_line("gifmaker_fixdim");
    confman_add_line("gifmaker_wid=200");
    start(640, 480);
    tick();
    mouse(500, 100, 1);
    tick();
    gifmaker_state& s = st();
    // A 200 wide box from column 500 would end at 699, past the last column 639, and is expected
    // at column 0 instead.
    EXPECT_EQ(s.sx, 0);
    EXPECT_EQ(s.ex, 199);
    // While the button stays held, a move does not pick the box up again.
    mouse(300, 100, 1);
    tick();
    EXPECT_EQ(s.sx, 0) << "the drag keeps its start corner";
    // Only a release followed by a new press sets a new corner; from 300 the box ends at 300 + 200
    // - 1 = 499.
    mouse(300, 100, 0);
    mouse(300, 100, 1);
    tick();
    EXPECT_EQ(s.sx, 300);
    EXPECT_EQ(s.ex, 499);
}

TEST_F(Gifmaker, AutoSnapRates)
{
    // Both values are whole divisions: the gap is 1000 / fps milliseconds and the delay 100 / fps
    // hundredths. For 7 per second that is 142 ms and 14, for 30 it is 33 ms and 3.
    struct {
        int32_t fps, gap, delay;
    } cases[] = {{25, 40, 4}, {30, 33, 3}, {7, 142, 14}, {100, 10, 1}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.fps);
        engine_time_ms = 1000;
        start(16, 12);
        gifmaker_state& s = st();
        s.auto_snap = 1;
        s.snap_fps = c.fps;
        std::vector<int32_t> times;
        // One render per millisecond until 3 ms after the fourth gap, too short for a fifth snap
        // at any of these rates.
        for (engine_time_ms = 1000; engine_time_ms <= 1000 + 4 * c.gap + 3; engine_time_ms++) {
            int32_t before = s.frames;
            render();
            if (s.frames != before)
                times.push_back(engine_time_ms);
        }
        std::vector<int32_t> want;
        // The first snap comes one gap after the reset and not at once.
        for (int32_t k = 1; k <= 4; k++)
            want.push_back(1000 + k * c.gap);
        EXPECT_EQ(times, want);
        ASSERT_EQ(gif_rec.file->num_blocks, 9);
        // The control blocks of the four frames are blocks 1, 3, 5 and 7.
        for (int32_t k = 0; k < 4; k++)
            EXPECT_EQ(sub(1 + 2 * k, 0), (bytes_t{0, (uint8_t)c.delay, 0, 0}));
        // A set delay instead of the rate's.
        s.snap_delay = 0;
        s.frame_delay = 300;
        // Another full gap makes a fifth snap due, whose control block is block 9.
        engine_time_ms += c.gap;
        render();
        EXPECT_EQ(sub(9, 0), (bytes_t{0, 0x2C, 0x01, 0}));
        // The next case must open its own recording and not add to this one.
        gif_rec_free();
    }
    // Renders 20 ms apart at 100 per second: one grab per render.
    engine_time_ms = 1000;
    start(16, 12);
    st().auto_snap = 1;
    st().snap_fps = 100;
    for (int32_t k = 1; k <= 5; k++) {
        engine_time_ms = 1000 + 20 * k;
        // Two gaps of 10 ms have gone by at each render, yet only one frame is taken and nothing
        // is caught up.
        render();
        EXPECT_EQ(st().frames, k);
    }
    // The delay comes from the rate, 100 / 100 = 1, and not from the 20 ms that really lie between
    // the frames.
    EXPECT_EQ(sub(9, 0), (bytes_t{0, 1, 0, 0}));
}

TEST_F(Gifmaker, LoopCounts)
{
    // Without repeat the stored count is 0, endless stores 0xFFFF, and otherwise the low 16 bits
    // of the count are stored, so 65536 becomes 0.
    struct {
        uint8_t repeat, endless;
        int32_t count;
        bytes_t bytes;
    } cases[] = {{0, 1, 3, {1, 0, 0}}, {1, 1, 3, {1, 0xFF, 0xFF}}, {1, 0, 3, {1, 3, 0}}, {1, 0, 65536, {1, 0, 0}}};
    start();
    for (auto& c : cases) {
        gifmaker_state& s = st();
        s.repeat = c.repeat;
        s.endless = c.endless;
        s.repeat_count = c.count;
        // With the frame count at 0 the next add starts a new recording, which is when the loop
        // settings are taken.
        s.frames = 0;
        button(1);
        render();
        EXPECT_EQ(s.frames, 1);
        EXPECT_EQ(sub(0, 1), c.bytes) << (int)c.repeat << (int)c.endless << c.count;
    }
}

TEST_F(Gifmaker, EraseAndAddInOneRender)
{
    start();
    gifmaker_state& s = st();
    button(1);
    render();
    button(1);
    render();
    EXPECT_EQ(s.frames, 2);
    // Erase and add are pending in the same render: the erase wins and the add is dropped with it,
    // leaving no recording.
    button(3);
    button(1);
    render();
    EXPECT_EQ(s.frames, 0);
    EXPECT_EQ(s.grab_request, 0);
    EXPECT_FALSE(gif_rec.recording);

    // With the timer due, the timer starts a new recording in that render.
    button(1);
    render();
    s.auto_snap = 1;
    button(0);
    button(1);
    // A second is far more than the 40 ms gap of the default 25 per second, so the timer is
    // certainly due.
    engine_time_ms += 1000;
    render();
    EXPECT_EQ(s.frames, 1);
    ASSERT_TRUE(gif_rec.recording);
    // One loop block and one frame: the grab by button was dropped and only the timer's was taken.
    EXPECT_EQ(gif_rec.file->num_blocks, 3);

    // Buttons out of range do nothing; a frame count set back to 0 starts anew.
    button(4);
    button(-1);
    // The sum is 0 only if none of the three requests was set.
    EXPECT_EQ(s.grab_request + s.save_request + s.erase_request, 0);
    s.auto_snap = 0;
    s.frames = 0;
    button(1);
    render();
    EXPECT_EQ(s.frames, 1);
    // Three blocks and not five, so the frame did not join the recording that was still open.
    EXPECT_EQ(gif_rec.file->num_blocks, 3);
}

// A missing folder gives an empty list. The order of the names is not defined, so callers only
// look at the count or at a sole name.
std::vector<std::string> files_in(const char* folder)
{
    std::vector<std::string> names;
    if (std::filesystem::is_directory(folder))
        for (auto& e : std::filesystem::directory_iterator(folder))
            names.push_back(e.path().filename().string());
    return names;
}

// The timestamp of engine_timestamp_text as it is now.
std::string stamp_now()
{
    // The stamp is six digits, a dash and six digits; with the terminator that takes 14 of the 16
    // bytes.
    char s[16];
    engine_timestamp_text(s, sizeof s);
    return s;
}

// File names are stamped to the second, so a second save within the same second replaces the first
// file.
TEST_F(Gifmaker, TwoSavesInOneSecond)
{
    start();
    gifmaker_state& s = st();
    // Retried when the second turns between the two saves.
    for (int attempt = 0; attempt < 3; attempt++) {
        // Files of an abandoned attempt would upset the count of names below.
        std::filesystem::remove_all("snap");
        s.frames = 0;
        button(1);
        render();
        std::string before = stamp_now();
        button(2);
        render();
        // Add and save are asked for together, and the frame is grabbed first, so it is already in
        // the file.
        button(1);
        button(2);
        render();
        // If the stamp changed, the saves may have gone to two names, so this attempt proves
        // nothing.
        if (stamp_now() != before)
            continue;
        std::vector<std::string> names = files_in("snap");
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0], "zelv-" + before + ".gif");
        EXPECT_TRUE(std::regex_match(names[0], std::regex("zelv-[0-9]{6}-[0-9]{6}\\.gif")));
        EXPECT_EQ(get_file("snap/" + names[0]), written([](FILE* f) { gif_file_write_stream(f, gif_rec.file); }));
        EXPECT_EQ(gif_rec.file->num_blocks, 5) << "the second save has both frames";
        EXPECT_EQ(s.frames, 2) << "saving leaves the recording open";
        return;
    }
    FAIL() << "the clock turned a second at every attempt";
}

TEST_F(Gifmaker, SaveFolders)
{
    start();
    gifmaker_state& s = st();
    button(1);
    render();

    // "snap_dir" names the folder; missing folders are made.
    confman_add_line("snap_dir=shots\\gif");
    button(2);
    render();
    // The backslash in the setting acts as a folder separator, giving a gif folder inside shots.
    EXPECT_EQ(files_in("shots/gif").size(), 1u);
    EXPECT_FALSE(std::filesystem::exists("snap"));

    // A folder that cannot be made, an absolute one, and nothing recorded:
    // no file, a log line, and the recording goes on.
    confman_clear();
    // A plain file with the name of the parent folder makes creating the subfolder impossible.
    put_text("blocked", "a file, not a folder");
    confman_add_line("snap_dir=blocked\\sub");
    LogCapture log;
    button(2);
    // Rendered loud, as an inner capture would keep the error line from the log checked here.
    render(false);
    confman_remove("snap_dir");
    confman_add_line("snap_dir=/tmp");
    button(2);
    render(false);
    std::vector<std::string> lines = log.lines();
    // Matched up to the stamp, which depends on the clock.
    EXPECT_EQ(lines_with(lines, "gifmaker: error saving blocked/sub/zelv-"), 1);
    EXPECT_EQ(lines_with(lines, "gifmaker: cannot save to /tmp\\zelv-"), 1);
    EXPECT_EQ(s.frames, 1);
    EXPECT_TRUE(gif_rec.recording);
    // The file standing in the way must come through the failed save unchanged.
    EXPECT_EQ(get_file("blocked"), bytes("a file, not a folder"));

    // Without the setting, saving goes back to the default folder snap.
    confman_clear();
    button(2);
    render();
    EXPECT_EQ(files_in("snap").size(), 1u);

    button(3);
    render();
    // Removed so that its absence at the end shows that a save with nothing recorded does not even
    // create the folder.
    std::filesystem::remove_all("snap");
    log.start();
    button(2);
    render(false);
    EXPECT_EQ(lines_with(log.lines(), "gifmaker: nothing recorded"), 1);
    EXPECT_FALSE(std::filesystem::exists("snap"));
}

TEST_F(Gifmaker, ViewDrawsTheSelection)
{
    // A fixed seed keeps the random output picture the same from run to run.
    crt_srand(109);
    start(160, 120, [](int32_t, int32_t) { return (uint32_t)crt_rand() << 12 ^ (uint32_t)crt_rand(); });
    // In order: corners in normal order, the same swapped, the whole frame, corners off the frame,
    // and a single point.
    struct {
        int32_t sx, sy, ex, ey;
    } cases[] = {{30, 20, 100, 90}, {100, 90, 30, 20}, {0, 0, 159, 119}, {-5, 118, 200, 3}, {50, 50, 50, 50}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.sx);
        gifmaker_state& s = st();
        s.sx = c.sx, s.sy = c.sy, s.ex = c.ex, s.ey = c.ey;
        // Any pixel the render fails to write keeps this filler and spoils the comparison.
        std::fill(layer.begin(), layer.end(), 0x12345678);
        render();
        // The output with the shadow, the selection and the two squares.
        std::vector<uint32_t> want = out;
        static const uint8_t black[3] = {0, 0, 0}, amber[3] = {255, 192, 0};
        // The order counts, since each step draws over the one before: the half-transparent
        // shadow, the amber line, then the squares on the corners.
        gfx_rect_aa(want.data(), c.sx - 1, c.sy - 1, c.ex + 1, c.ey + 1, black, 128);
        gfx_rect_aa(want.data(), c.sx, c.sy, c.ex, c.ey, amber, 200);
        gfx_rect(want.data(), c.sx - 1, c.sy - 1, c.sx + 1, c.sy + 1, amber);
        gfx_rect(want.data(), c.ex - 1, c.ey - 1, c.ex + 1, c.ey + 1, amber);
        // Only the 120 visible rows are compared; the spare row returns after the check because
        // the next render draws into the same vector.
        layer.resize(160 * 120);
        want.resize(160 * 120);
        EXPECT_EQ(layer, want);
        layer.resize(160 * 121);
    }
    // The squares are opaque amber; away from the lines the output shows.
    const uint32_t amber_px = 0x00FFC000;
    gifmaker_state& s = st();
    s.sx = 30, s.sy = 20, s.ex = 100, s.ey = 90;
    render();
    for (int32_t dy = -1; dy <= 1; dy++)
        for (int32_t dx = -1; dx <= 1; dx++) {
            if (!dx && !dy)
                continue;
            // Each square reaches one pixel to every side of its corner, at 30, 20 and at 100, 90.
            EXPECT_EQ(layer[(size_t)(20 + dy) * 160 + 30 + dx], amber_px) << dx << dy;
            EXPECT_EQ(layer[(size_t)(90 + dy) * 160 + 100 + dx], amber_px) << dx << dy;
        }
    // Column 60 of row 50 is inside the selection and column 5 of row 5 outside it; column 60 of
    // row 20 lies on its top edge and must differ from the output.
    EXPECT_EQ(layer[(size_t)50 * 160 + 60], out[(size_t)50 * 160 + 60]);
    EXPECT_EQ(layer[(size_t)5 * 160 + 5], out[(size_t)5 * 160 + 5]);
    EXPECT_NE(layer[(size_t)20 * 160 + 60], out[(size_t)20 * 160 + 60]);
}

TEST_F(Gifmaker, Panels)
{
    start(640, 480);
    module_ctx ctx{};
    tool_gifmaker_proc(MOD_CMD_BUILD_GUI, &ctx);
    ASSERT_NE(ctx.panel1, nullptr);
    ASSERT_NE(ctx.panel2, nullptr);
    ASSERT_NE(ctx.panel1, ctx.panel2);
    EXPECT_EQ(ctx.state_block, &gifmaker_block);

    // Listed in the order in which the elements are chained. The upper limits of the corners and
    // of the fixed size are the frame's size less one, 639 and 479.
    struct {
        int32_t col, row, kind;
        const char* text;
        int32_t min, max;
        void* field;
    } want[] = {
        {0, 0, GUI_KIND_CUSTOM, nullptr, 0, 0, nullptr},
        {1, 1, GUI_KIND_NUMBER_FMT, "%04d--sx", 0, 639, &gifmaker_block.sx},
        {1, 2, GUI_KIND_NUMBER_FMT, "%04d--sy", 0, 479, &gifmaker_block.sy},
        {1, 3, GUI_KIND_NUMBER_FMT, "%04d--ex", 0, 639, &gifmaker_block.ex},
        {1, 4, GUI_KIND_NUMBER_FMT, "%04d--ey", 0, 479, &gifmaker_block.ey},
        {20, 1, GUI_KIND_NUMBER, "--frames", 0, 999, &gifmaker_block.frames},
        {20, 3, GUI_KIND_LINKS, nullptr, 0, 0, nullptr},
        {20, 7, GUI_KIND_TOGGLE, "auto snap", 0, 0, &gifmaker_block.auto_snap},
        {20, 8, GUI_KIND_NUMBER, "--snap fps", 1, 100, &gifmaker_block.snap_fps},
        {1, 10, GUI_KIND_TOGGLE, "fix dim", 0, 0, &gifmaker_block.fix_dim},
        {1, 11, GUI_KIND_NUMBER_FMT, "%04d--fix wid", 0, 639, &gifmaker_block.fix_wid},
        {1, 12, GUI_KIND_NUMBER_FMT, "%04d--fix hei", 0, 479, &gifmaker_block.fix_hei},
        {1, 7, GUI_KIND_NUMBER, "--frame delay", 0, 999, &gifmaker_block.frame_delay},
        {1, 8, GUI_KIND_TOGGLE, "snap delay", 0, 0, &gifmaker_block.snap_delay},
        {20, 10, GUI_KIND_TOGGLE, "repeat", 0, 0, &gifmaker_block.repeat},
        {20, 11, GUI_KIND_NUMBER, "--repeat", 0, 65536, &gifmaker_block.repeat_count},
        {20, 12, GUI_KIND_TOGGLE, "endless", 0, 0, &gifmaker_block.endless},
    };
    for (gui_window* w : {ctx.panel1, ctx.panel2}) {
        EXPECT_STREQ(w->name, "GIFMAKER");
        EXPECT_EQ(w->x + w->y + w->w + w->h, 0);
        EXPECT_EQ(w->private_items, 1);
        // The chain and the table are walked in step, so a missing, extra or reordered element
        // fails.
        const gui_element* e = w->elements;
        for (auto& c : want) {
            // Names the element in a failure message: 2010 is column 20, row 10.
            SCOPED_TRACE(c.col * 100 + c.row);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->col, c.col);
            EXPECT_EQ(e->row, c.row);
            EXPECT_EQ(e->kind, c.kind);
            EXPECT_EQ(e->enabled, 1);
            // Each panel has its own copy, bound to the same field.
            ASSERT_NE(e->private_copy, nullptr);
            ASSERT_NE(e->private_copy, e->item);
            const void* copy = e->private_copy;
            if (c.kind == GUI_KIND_NUMBER_FMT) {
                const gui_number_fmt* n = (const gui_number_fmt*)copy;
                EXPECT_STREQ(n->format, c.text);
                EXPECT_EQ(n->min, c.min);
                EXPECT_EQ(n->max, c.max);
                EXPECT_EQ(n->width, 4);
                EXPECT_EQ((void*)n->value, c.field);
                // Below every minimum in the table, so it cannot be mistaken for a value in range
                // that is already shown.
                EXPECT_EQ(n->shown, -1);
                EXPECT_STREQ(n->help, "^DESC^");
            } else if (c.kind == GUI_KIND_NUMBER) {
                const gui_number* n = (const gui_number*)copy;
                EXPECT_STREQ(n->label, c.text);
                EXPECT_EQ(n->min, c.min);
                EXPECT_EQ(n->max, c.max);
                EXPECT_EQ((void*)n->value, c.field);
                EXPECT_EQ(n->shown, -1);
                EXPECT_STREQ(n->help, "^DESC^");
            } else if (c.kind == GUI_KIND_TOGGLE) {
                const gui_toggle* t = (const gui_toggle*)copy;
                EXPECT_EQ((void*)t->value, c.field);
                EXPECT_EQ(t->shown, -1);
                EXPECT_EQ(std::string(t->off.text), std::string(c.text) + "~166~#05#~160~~161~");
                EXPECT_EQ(std::string(t->on.text), std::string(c.text) + "~166~#01#~162~~163~");
                EXPECT_STREQ(t->off.help, "^HELP^");
                EXPECT_STREQ(t->on.help, "^HELP^");
            } else if (c.kind == GUI_KIND_CUSTOM) {
                const gui_custom* g = (const gui_custom*)copy;
                EXPECT_EQ(g->draw_cells, mod_panel_background_clear);
                EXPECT_EQ(g->draw_pixels, mod_panel_background_draw);
                EXPECT_EQ(g->input, nullptr);
            } else {
                const gui_links* l = (const gui_links*)copy;
                EXPECT_EQ(l->count, 4);
                EXPECT_EQ(l->on_click, gifmaker_button);
                // The four rows are read from the shared item, not from the panel's private copy.
                const gui_link* rows = ((const gui_links_rows<4>*)e->item)->links;
                // The position in this list is the index given to gifmaker_button, and the number
                // the tests pass to button(): 0 create, 1 add frame, 2 save, 3 erase.
                const gui_link want_rows[4] = {{0, 0, "create", ""}, {10, 0, "add frame", ""}, {0, 2, "save", ""},
                                               {10, 2, "erase", ""}};
                for (int32_t i = 0; i < 4; i++) {
                    EXPECT_EQ(rows[i].col, want_rows[i].col);
                    EXPECT_EQ(rows[i].row, want_rows[i].row);
                    EXPECT_STREQ(rows[i].label, want_rows[i].label);
                    EXPECT_STREQ(rows[i].help, "");
                }
            }
            e = e->next;
        }
        // Nothing may follow the last listed element.
        EXPECT_EQ(e, nullptr);
    }
    // The two panels' copies are apart.
    EXPECT_NE(ctx.panel1->elements->next->private_copy, ctx.panel2->elements->next->private_copy);

    // A later build hands out the same windows.
    module_ctx again{};
    // Building twice must not create a second pair of windows, so the pointers have to match the
    // first build's.
    tool_gifmaker_proc(MOD_CMD_BUILD_GUI, &again);
    EXPECT_EQ(again.panel1, ctx.panel1);
    EXPECT_EQ(again.panel2, ctx.panel2);
}

}  // namespace
