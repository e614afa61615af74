/*
 * Checks the status text, icons and meters drawn over the picture. Most tests set a few globals,
 * call osd_status, osd_info or osd_volume_meter on a blank 640 by 480 frame, and compare areas of
 * it with a second frame, want, into which the same font and blit functions draw the expected
 * items at fixed positions. Since the drawing code reads its input from globals, the fixture saves
 * them, sets a quiet state and puts them back. Two stored images cover the full display, and the
 * last test goes through the compositor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_keyboard_hook.h"
#include "app/app_keys.h"
#include "app/engine_state.h"
#include "app/log.h"
#include "app/midi_devices.h"
#include "compositor_fixture.h"
#include "config/tga.h"
#include "control/midi_input.h"
#include "gfx/font.h"
#include "gfx/gfx_blit.h"
#include "mixer/mixer.h"
#include "mixer/mixer_keys.h"
#include "modules/compositor.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "modules/osd.h"
#include "modules/osd_icon_art.h"
#include "records/rec_event.h"
#include "records/rec_text.h"
#include "records/replay.h"
#include "tests/golden_tga.h"
#include "tests/mod_host_state.h"
#include "tests/test_paths.h"

namespace {

// Gives the table rows below a non-null entry that ignores its commands; the display needs just
// their names.
void no_module(uint8_t, module_ctx*)
{
}

// Row 0 is alfapic and row 1 is plasma. The empty last row closes the table.
module_desc osd_table[] = {
    {no_module, "alfapic", "alfa", MOD_KIND_SOURCE, MOD_LOADED, nullptr, nullptr, nullptr, 0},
    {no_module, "plasma", "plas", MOD_KIND_SOURCE, MOD_LOADED, nullptr, nullptr, nullptr, 0},
    {},
};

// Loads the icons from their drawing code.
void icons_from_art()
{
    // An ASSERT leaves only the function it stands in, which must return void. If an icon fails
    // here, SetUp still carries on and the test is reported as failed.
    for (int32_t i = 0; i < OSD_ICON_COUNT; i++)
        ASSERT_EQ(osd_icon_art(i, &osd_icons[i]), 1);
}

void icons_free()
{
    // The pixels were allocated when the icon was drawn and belong to this file's tests. Resetting
    // the record leaves no pointer to freed memory in the global array.
    for (picture& p : osd_icons) {
        free(p.pixels);
        p = picture{};
    }
}

}  // namespace

// Holds the drawn frame, the expected frame and a copy of the globals the tests change. A new test
// that changes another global has to save it in SetUp and restore it in TearDown, or restore it by
// itself as WholeStatusGolden does.
struct OsdTest : ::testing::Test {
    static const int W = 640, H = 480;
    std::vector<uint32_t> frame, want;
    // What the tests change, put back afterwards.
    mod_host_saved host;
    int32_t focus0 = 0, volume0 = 0, vk0 = 0, scan0 = 0;
    mixer_state_rec mixer0;
    replay_loop_rec loop0;
    float fps0 = 0;
    uint8_t midi0 = 0, caps0 = 0, cmdline0 = 0, info0 = 0, pointer0 = 0, show0 = 0;

    void SetUp() override
    {
        // Saving comes before the first assignment; any later and the test's own values would be
        // restored at the end.
        host.save();
        focus0 = mod_key_focus;
        volume0 = mixer_master_volume_pct;
        vk0 = last_key_vk.load();
        scan0 = last_key_scan.load();
        mixer0 = mixer_state;
        loop0 = replay_loop;
        fps0 = fps_now;
        midi0 = midi_in_open;
        caps0 = app_caps_mode;
        cmdline0 = mixer_cmdline_on;
        info0 = osd_info_on;
        pointer0 = osd_pointer_on;
        show0 = info_show;

        frame_width = W;
        frame_height = H;
        // Both frames have one row more than the 480 that are shown. Comparing the whole vectors
        // therefore covers that extra row too.
        frame.assign((size_t)W * (H + 1), 0);
        want = frame;
        icons_from_art();
        osd_lines_clear();
        mixer_state = mixer_state_rec{};
        mod_table = osd_table;
        for (mod_slot& s : mod_slots)
            s.module = MOD_NONE;
        // Focus 3 has no icon, as the focus test shows, so the icon's place stays blank unless a
        // test asks for one.
        mod_key_focus = 3;
        mod_input = mod_env{};
        replay_loop = replay_loop_rec{};
        engine_time_ms = 0;
        fps_now = 0;
        midi_in_open = app_caps_mode = mixer_cmdline_on = 0;
        osd_info_on = osd_pointer_on = info_show = 0;
        mixer_master_volume_pct = 0;
        last_key_vk.store(0);
        last_key_scan.store(0);
        rec_event_clear();
    }
    void TearDown() override
    {
        // Events, icons and log lines are emptied here as well as prepared in SetUp, so nothing a
        // test added is drawn in the next one.
        rec_event_clear();
        icons_free();
        host.restore();
        mod_key_focus = focus0;
        mixer_master_volume_pct = volume0;
        last_key_vk.store(vk0);
        last_key_scan.store(scan0);
        mixer_state = mixer0;
        replay_loop = loop0;
        fps_now = fps0;
        midi_in_open = midi0;
        app_caps_mode = caps0;
        mixer_cmdline_on = cmdline0;
        osd_info_on = info0;
        osd_pointer_on = pointer0;
        info_show = show0;
        osd_lines_clear();
    }
    uint32_t at(int32_t x, int32_t y) const { return frame[(size_t)y * W + x]; }
    // The rectangle [x0, x1) x [y0, y1) of the drawn frame equals the same
    // rectangle of want.
    void expect_area(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const char* what)
    {
        int32_t diff = 0, fx = -1, fy = -1;
        // diff++ runs only when the pixels differ, so it counts the mismatches while the position
        // is noted for the first one. Upper bounds are exclusive.
        for (int32_t y = y0; y < y1; y++)
            for (int32_t x = x0; x < x1; x++)
                if (frame[(size_t)y * W + x] != want[(size_t)y * W + x] && diff++ == 0) {
                    fx = x;
                    fy = y;
                }
        EXPECT_EQ(diff, 0) << what << ": first difference at (" << fx << ", " << fy << ")";
    }
    void text(int32_t x, int32_t y, uint8_t font, const char* s)
    {
        // The string is passed as an argument to "%s" and not as the format, so percent signs in
        // expected text are drawn as they are.
        font_printf_screen(want.data(), x, y, font, "%s", s);
    }
    void icon(int32_t id, int32_t x, int32_t y, uint8_t key = 0)
    {
        gfx_blit8_key(want.data(), x, y, -1, -1, &osd_icons[id], 0, 0, key);
    }
};

TEST_F(OsdTest, TimeHasWholeHours)
{
    const struct {
        // 3723004 ms is 3600000 + 120000 + 3000 + 4, so 01:02:03.004. 90000000 ms is 25 hours,
        // which shows that the hours do not wrap at 24.
        int32_t ms;
        const char* text;
    } cases[] = {{3723004, "01:02:03.004"}, {90000000, "25:00:00.000"}, {59999, "00:00:59.999"}};
    for (auto c : cases) {
        frame.assign(frame.size(), 0);
        want.assign(want.size(), 0);
        engine_time_ms = c.ms;
        osd_status(frame.data());
        text(588, 473, FONT_6X6_PROP, c.text);
        expect_area(588, 473, 640, 480, c.text);
    }
}

TEST_F(OsdTest, CrossfaderMeter)
{
    const struct {
        // c is the position divided by 16 without remainder: 15 gives 0, 16 gives 1, 128 gives 8
        // and 255 gives 15.
        int32_t position, c;
    } cases[] = {{255, 15}, {15, 0}, {16, 1}, {128, 8}};
    const uint32_t white = 0x00FFFFFF;
    for (auto k : cases) {
        frame.assign(frame.size(), 0);
        mixer_state.cross_fade = k.position;
        osd_status(frame.data());
        for (int32_t y = 465; y < 479; y++) {
            // The bar fills columns 1 and 2 upwards from row 478. With c = 8 rows 471 to 478 are
            // white; with c = 15 all 14 inner rows are. Columns 0 and 3 and rows 464 and 479 form
            // the frame.
            EXPECT_EQ(at(1, y) == white, y >= 479 - k.c) << k.position << " y " << y;
            EXPECT_EQ(at(2, y) == white, y >= 479 - k.c) << k.position << " y " << y;
            EXPECT_EQ(at(0, y), white);
            EXPECT_EQ(at(3, y), white);
        }
        EXPECT_EQ(at(1, 479), white);
        EXPECT_EQ(at(1, 464), white);
    }
}

TEST_F(OsdTest, LoopIconsAndBar)
{
    const uint32_t white = 0x00FFFFFF;
    replay_loop = {1, 1, 10000, 20000};
    // 5000 ms into a loop of 10000 ms is half of a 16-pixel bar, so 8 pixels, x 152 to 159, must
    // be white.
    engine_time_ms = 15000;
    osd_status(frame.data());
    for (int32_t x = 152; x < 168; x++)
        for (int32_t y = 466; y <= 469; y++)
            ASSERT_EQ(at(x, y) == white, x >= 152 && x < 160) << x << " " << y;
    icon(OSD_ICON_LOOP, 128, 464);
    icon(OSD_ICON_LOOP_START, 144, 464);
    icon(OSD_ICON_LOOP_END, 168, 464);
    expect_area(128, 464, 136, 472, "loop icon");
    expect_area(168, 464, 176, 472, "loop end icon");
    for (int32_t x = 128; x <= 135; x++)
        EXPECT_EQ(at(x, 473), white) << "the sources line";

    // Past the end the bar stops at 16; a loop without length has none.
    frame.assign(frame.size(), 0);
    // The time is chosen far past the loop's end. Multiplied by the 16 pixels of the bar, the
    // elapsed time no longer fits in 32 bits, so a limit applied too late would show here.
    engine_time_ms = 2000000000;
    osd_status(frame.data());
    EXPECT_EQ(at(167, 467), white);
    EXPECT_NE(at(168, 467), white);
    frame.assign(frame.size(), 0);
    // Start and end are equal, so the length is 0 and must not be used as a divisor. The first
    // field is 0 this time, which also removes the sources line.
    replay_loop = {0, 1, 5000, 5000};
    osd_status(frame.data());
    for (int32_t x = 152; x < 168; x++)
        EXPECT_EQ(at(x, 467), 0u) << x;
    EXPECT_NE(at(129, 473), white) << "no sources line";
}

TEST_F(OsdTest, PlayedEventsNewestFirst)
{
    // 40 past events: the newest 32 are listed, the 32nd at y 152.
    for (int32_t i = 1; i <= 40; i++)
        ASSERT_EQ(rec_event_append(i * 1000, i == 40 ? "%n%s%s" : "mixer", i % 2 ? "cross_fade,%d" : nullptr, 0),
                  1);
    // Due at 41000 while the time is set to 40500, so this one must not take up a line.
    ASSERT_EQ(rec_event_append(41000, "later", "x", 0), 1);
    engine_time_ms = 40500;
    osd_status(frame.data());
    text(0, 416, FONT_6X6_PROP, "^^^ record");
    // k = 0 is event 40 at y 400, and k = 31 is event 9 at y 400 - 248 = 152. A 33rd line would
    // fall at y 144, inside the compared area, and be noticed.
    for (int32_t k = 0; k < 32; k++) {
        const int32_t i = 40 - k;
        char when[32];
        rec_time_format(when, i * 1000);
        std::string line = std::string(when) + "," + (i == 40 ? "%n%s%s" : "mixer");
        if (i % 2)
            line += ",cross_fade,%d";
        text(0, 400 - 8 * k, FONT_6X6, (line + "\r\n").c_str());
    }
    expect_area(0, 140, 320, 424, "event column");

    // Only a later event: the heading alone; once due, one line at y 400.
    rec_event_clear();
    ASSERT_EQ(rec_event_append(5000, "fx_overlay", "end,fade", 0), 1);
    frame.assign(frame.size(), 0);
    want.assign(want.size(), 0);
    // One millisecond early the event is hidden; at exactly 5000 it counts as played.
    engine_time_ms = 4999;
    osd_status(frame.data());
    text(0, 416, FONT_6X6_PROP, "^^^ record");
    expect_area(0, 140, 320, 424, "one later event");
    frame.assign(frame.size(), 0);
    engine_time_ms = 5000;
    osd_status(frame.data());
    text(0, 400, FONT_6X6, "00:00:05.000,fx_overlay,end,fade\r\n");
    expect_area(0, 140, 320, 424, "one played event");
}

TEST_F(OsdTest, LogNewestFirst)
{
    for (int32_t i = 0; i < 3; i++)
        log_msg("> osd < line %d", i);
    osd_status(frame.data());
    text(320, 416, FONT_6X6_PROP, "^^^ log");
    // The column also holds whatever was logged earlier in the process, so the expected lines are
    // read from the log's own list. The walk starts one node before the tail and ends after
    // log_head has been drawn.
    const log_node* n = log_tail.load()->prev;
    for (int32_t k = 0; n && k < 32; k++) {
        text(320, 400 - 8 * k, FONT_6X6, n->text);
        n = n == &log_head ? nullptr : n->prev;
    }
    expect_area(320, 140, 640, 424, "log column");
}

TEST_F(OsdTest, FocusIcons)
{
    const struct {
        int32_t focus, icon;
    } cases[] = {{0, OSD_ICON_FOCUS0}, {1, OSD_ICON_FOCUS1}, {2, OSD_ICON_FOCUS2}, {3, -1},
                 {4, OSD_ICON_FOCUS4}, {5, OSD_ICON_FOCUS5}, {6, OSD_ICON_FOCUS6}, {7, -1},
                 {8, -1},              {-1, -1},             {99, -1}};
    for (auto c : cases) {
        frame.assign(frame.size(), 0);
        want.assign(want.size(), 0);
        mod_key_focus = c.focus;
        osd_status(frame.data());
        // For focus numbers without an icon nothing is drawn into want, so the comparison requires
        // a blank square.
        if (c.icon >= 0)
            icon(c.icon, 632, 464);
        expect_area(632, 464, 640, 472, std::to_string(c.focus).c_str());
    }
}

TEST_F(OsdTest, SlotNames)
{
    mod_slots[1].module = 0;
    mod_slots[2].module = 1;
    mod_slots[3].module = 7;   // no such row
    osd_status(frame.data());
    text(7, 473, FONT_6X6_PROP, "<none>");
    // Rows on screen do not follow slot order: slot 1 is at y 466 and slot 2 above it at y 449.
    text(7, 466, FONT_6X6_PROP, "alfapic");
    text(7, 449, FONT_6X6_PROP, "plasma");
    text(7, 457, FONT_6X6_PROP, "<none>");
    expect_area(7, 449, 120, 472, "names");
}

TEST_F(OsdTest, FrameRateHistory)
{
    const struct {
        float fps;
        // The rate is cut to a whole number and kept in one byte: 60.9 gives 60, and 300 gives 300
        // - 256 = 44. NaN and 1e20 must be caught before the conversion, which C++ leaves
        // undefined for them, and are stored as 0.
        uint8_t entry;
    } cases[] = {{300.0f, 44}, {60.9f, 60}, {0.5f, 0}, {NAN, 0}, {1e20f, 0}};
    for (auto c : cases) {
        fps_now = c.fps;
        osd_status(frame.data());
        EXPECT_EQ(osd_fps_history[OSD_FPS_HISTORY - 1], c.entry) << c.fps;
    }
    // Each drawing moves the history one place to the front and adds the new entry last. After
    // five drawings the first value is fifth from the end.
    EXPECT_EQ(osd_fps_history[OSD_FPS_HISTORY - 5], 44);
    EXPECT_EQ(osd_fps_history[OSD_FPS_HISTORY - 4], 60);
}

TEST_F(OsdTest, InfoSwitchedOffDrawsThePointerOnlyAndKeepsTheHistory)
{
    fps_now = 50;
    osd_status(frame.data());
    uint8_t history[OSD_FPS_HISTORY];
    memcpy(history, osd_fps_history, sizeof history);

    frame.assign(frame.size(), 0);
    osd_info(frame.data());
    // want is still blank, so this compares against an untouched frame, the extra row included.
    EXPECT_EQ(frame, want) << "nothing switched on";
    osd_pointer_on = 1;
    mod_input.x = 100;
    mod_input.y = 60;
    osd_info(frame.data());
    // The icon is placed 5 pixels left of and above the pointer at (100, 60), so that its middle
    // marks the spot.
    icon(OSD_ICON_POINTER, 95, 55);
    EXPECT_EQ(frame, want);
    EXPECT_EQ(memcmp(history, osd_fps_history, sizeof history), 0);

    // "info_show" or the info display draws the status text.
    info_show = 1;
    osd_info(frame.data());
    // The drawing adds another entry, which pushes the first 50 to second from the end. After the
    // next one, caused by osd_info_on, it is third.
    EXPECT_EQ(osd_fps_history[OSD_FPS_HISTORY - 2], 50);
    info_show = 0;
    osd_info_on = 1;
    osd_info(frame.data());
    EXPECT_EQ(osd_fps_history[OSD_FPS_HISTORY - 3], 50);
}

TEST_F(OsdTest, VolumeLeds)
{
    const struct {
        // Lit lamps are the volume divided by 10 and rounded up: 10 gives 1, 11 gives 2 and 91
        // already gives 10. A negative volume lights none.
        int32_t volume, lit;
    } cases[] = {{100, 10}, {10, 1}, {0, 0}, {11, 2}, {91, 10}, {-5, 0}};
    for (auto c : cases) {
        frame.assign(frame.size(), 0);
        want.assign(want.size(), 0);
        mixer_master_volume_pct = c.volume;
        osd_volume_meter(frame.data());
        // All ten lamps are drawn, lit or not, 9 pixels apart from x 546 to x 627.
        for (int32_t k = 0; k < 10; k++)
            icon(k < c.lit ? OSD_ICON_LED_ON : OSD_ICON_LED_OFF, 546 + 9 * k, 4, 1);
        expect_area(540, 0, 640, 16, std::to_string(c.volume).c_str());
    }
}

TEST_F(OsdTest, WholeStatusGolden)
{
    mod_slots[0].module = 1;
    mod_slots[1].module = 0;
    mod_key_focus = 5;
    mod_input.alt_left = mod_input.shift = mod_input.ctrl = 1;
    last_key_vk.store(0x09);
    last_key_scan.store(0x0f);
    replay_loop = {1, 1, 1000, 9000};
    engine_time_ms = 4321000;
    mixer_state.cross_fade = 200;
    strcpy(mixer_state.fader_type_name, "cross");
    strcpy(mixer_state.fader_param, "map3");
    strcpy(mixer_state.fader2_type_name, "alfa");
    mixer_state.fader.seq_next = 2;
    for (int32_t r = 0; r < MIXER_SEQ; r++) {
        snprintf(mixer_state.fader.seq_type[r], MIXER_NAME, "type%d", r);
        snprintf(mixer_state.fader2.seq_param[r], MIXER_NAME, "p%d", r * 7);
    }
    run_state.store(RUN_STATE_ASK_QUIT);
    midi_in_open = 1;
    snprintf(midi_monitor_lines.names[5], sizeof midi_monitor_lines.names[5], "midi_mixer_xfade");
    snprintf(midi_monitor_lines.values[5], sizeof midi_monitor_lines.values[5], "127");
    app_caps_mode = 1;
    mixer_cmdline_on = 1;
    snprintf(mixer_cmdline, sizeof mixer_cmdline, "fx_overlay 0-100-0");
    // Repeated drawing fills the newest 128 history entries with a ramp from 40 to 69, so the
    // graph does not depend there on what earlier tests left behind.
    for (int32_t i = 0; i < 128; i++) {
        fps_now = 40.0f + (float)(i % 30);
        osd_status(frame.data());
    }
    // These globals are put back by hand before the images are compared, so a mismatch cannot
    // leave the process in the quit question or with the command line open.
    run_state.store(RUN_STATE_RUNNING);
    midi_in_open = 0;
    midi_monitor_lines = {};
    mixer_cmdline_on = 0;
    mixer_cmdline[0] = 0;
    // The top band (keys, frame-rate graph, MIDI) and the bottom band (loop,
    // names, faders, command line); the log column between them varies with
    // what the process logged.
    expect_golden_tga(std::string(test_source_dir()) + "/tests/data/modules/osd/status_top.tga", frame.data(), W,
                      136);
    // The band starts at row 424 and is 56 rows high, which ends it at row 480.
    expect_golden_tga(std::string(test_source_dir()) + "/tests/data/modules/osd/status_bottom.tga",
                      frame.data() + (size_t)424 * W, W, 56);
}

TEST_F(OsdTest, ShippedIconsAreTheArt)
{
    const std::string dir = std::string(test_source_dir()) + "/assets/zelvane/osd/";
    for (int32_t i = 0; i < OSD_ICON_COUNT; i++) {
        picture file{};
        // tga_load reports success with 0, unlike osd_icon_art, which returns 1.
        ASSERT_EQ(tga_load((dir + osd_icon_names[i] + ".tga").c_str(), 0, &file), 0) << osd_icon_names[i];
        EXPECT_EQ(file.kind, PIC_8BIT);
        // Width and height are asserted before memcmp because the byte count is taken from the
        // file; with a larger file the comparison would read past the drawn icon.
        ASSERT_EQ(file.width, osd_icons[i].width);
        ASSERT_EQ(file.height, osd_icons[i].height);
        EXPECT_EQ(memcmp(file.pixels, osd_icons[i].pixels, (size_t)file.width * file.height), 0) << osd_icon_names[i];
        free(file.pixels);
    }
}

// The compositor shows the status text on the output after the output stage.
TEST_F(CompositorTest, PointerMarkOnTheOutput)
{
    // This fixture is not OsdTest, so the icon has to be created here and, with the pointer
    // switch, cleaned up at the end of the test.
    picture& p = osd_icons[OSD_ICON_POINTER];
    ASSERT_EQ(osd_icon_art(OSD_ICON_POINTER, &p), 1);
    const uint8_t on0 = osd_pointer_on;
    levels(0, 0, 0);
    frame();
    const std::vector<uint32_t> plain = copy(out_frame);
    osd_pointer_on = 1;
    mod_input.x = 5;
    mod_input.y = 5;
    frame();
    std::vector<uint32_t> want = plain;
    // With the pointer at (5, 5) the 5-pixel offset puts the icon exactly in the top left corner.
    gfx_blit8_key(want.data(), 0, 0, -1, -1, &p, 0, 0, 0);
    EXPECT_EQ(copy(out_frame), want);
    // Makes sure the mark changes some pixels; otherwise the comparison above would also pass with
    // nothing drawn.
    EXPECT_NE(want, plain);
    osd_pointer_on = on0;
    free(p.pixels);
    p = picture{};
}
