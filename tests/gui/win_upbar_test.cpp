// The top bar on the GUI harness with the show's icons: the frame-rate meter,
// the quit button and its prompt, the lights, the counter, the overlay
// buttons, the picture buttons' copies and animations, and its golden picture.
#include <cstring>

#include "app/app_input.h"
#include "app/app_keyboard_hook.h"
#include "app/app_keys.h"
#include "app/engine_state.h"
#include "config/confman.h"
#include "gui/gui_preview.h"
#include "gui/gui_tools.h"
#include "gui/kit/core/gui_state.h"
#include "gui/kit/elements/gui_entry.h"
#include "gui/win_main.h"
#include "gui/win_upbar.h"
#include "gui/windows/win_overlays.h"
#include "mixer/gen.h"
#include "platform/plat_keys.h"
#include "platform/plat_time.h"
#include "records/rec_settings.h"
#include "tests/gui/win_main_fixture.h"

namespace {

constexpr int32_t kX = UPBAR_COL * 8;   // the bar's left edge in pixels

// Stands in for the local clock so that the bar's time reads 21:07:05 on every run. The golden
// picture contains those digits and would differ each second otherwise.
void fixed_clock(plat_local_time* out)
{
    *out = plat_local_time{2026, 12, 13, 21, 7, 5};
}

// Puts the globals the bar reads into a known idle state, builds the bar and paints it before each
// test. Tests then set a global or click, run paint passes, and read back cells, pixels or state.
// The clocks are plain variables that tests set by hand, so timed behaviour is checked at exact
// milliseconds.
struct WinUpbar : MainScreenFixture {
    void SetUp() override
    {
        MainScreenFixture::SetUp();
        confman_clear();
        run_state.store(RUN_STATE_RUNNING);
        engine_time_ms = wall_time_ms = 0;
        fps_now = 0;
        fps25 = 0;
        frame_record = 0;
        frame_record_count = 0;
        gui_shown = 1;
        monoscope = 0;
        bpm = 120;
        bpm_sync = 0;
        beat_phase = 0;
        gui_snap_notice[0] = gui_snap_notice[1] = 0;
        upbar_state.fps25_shown = upbar_state.rec_shown = 0;
        upbar_state.snap_step = upbar_state.state_snap_step = 0;
        // -1 means no prompt is running. Zero would not do as the idle value, because 0 is a valid
        // engine time for a prompt to start at.
        upbar_state.quit_prompt_start = -1;
        upbar_state.quit_fade = upbar_state.quit_fade_step = upbar_state.quit_pulse = 0;
        // The clock is swapped before the build and the first passes, so no real time is ever
        // painted. TearDown puts plat_local_now back for the tests that follow.
        win_upbar_clock = fixed_clock;
        // The overlay windows start empty here. A test that needs them calls their build functions
        // itself, and TearDown frees all three whether they were built or not.
        for (gui_window* w : {&win_menu_window, &win_structure_window, &win_about_window})
            *w = gui_window{};
        win_upbar_build();
        keep(&upbar_window);
        passes();
    }
    void TearDown() override
    {
        win_upbar_clock = plat_local_now;
        win_menu_open = win_structure_open = win_about_open = 0;
        topbar_cover[0] = 0;
        run_state.store(RUN_STATE_RUNNING);
        frame_record = 0;
        fps25 = 0;
        gui_shown = 0;
        screen_snap_request = state_snap_request = 0;
        confman_clear();
        for (gui_window* w : {&win_menu_window, &win_structure_window, &win_about_window})
            free_window(w);
        MainScreenFixture::TearDown();
    }
    // A left click on the bar at (x, y) pixels from its corner.
    void press(int32_t x, int32_t y)
    {
        click(upbar_window.x * 8 + x, y);
        pass();
    }
    std::string prompt() { return cell_text(UPBAR_PROMPT_ROW, upbar_window.x + UPBAR_PROMPT_DX, 3); }
    static const picture& ico(int32_t i) { return upbar_state.icons[i]; }
    // Reads the newest column of the meter: the picture is 80 pixels wide and new samples enter at
    // column 79. The mask drops the top byte so that colours alone are compared.
    static uint32_t meter_px(int32_t row) { return pic_px32(&upbar_state.meter)[row * 80 + 79] & 0xFFFFFF; }
};

TEST_F(WinUpbar, TheIconsAreTheShowsAtTheirSizes)
{
    const int32_t sizes[UPBAR_ICONS][2] = {{32, 24}, {16, 16}, {16, 16}, {17, 16}, {24, 17}, {17, 17},
                                           {17, 16}, {17, 16}, {21, 16}, {16, 16}, {16, 16}};
    for (int32_t i = 0; i < UPBAR_ICONS; i++) {
        EXPECT_EQ(ico(i).kind, PIC_32BIT) << i;
        EXPECT_EQ(ico(i).width, sizes[i][0]) << i;
        EXPECT_EQ(ico(i).height, sizes[i][1]) << i;
    }
    // With no prompt running, the quit button holds an unscaled copy of its icon. The pulse and
    // the fade later rescale the green of this copy, while the icon stays as their source.
    EXPECT_EQ(memcmp(upbar_state.quit_button.pixels, ico(UPBAR_ICO_OFF).pixels, 24 * 17 * 4), 0);
    EXPECT_STREQ(upbar_window.name, "UPBAR");
    EXPECT_EQ(upbar_window.visible, 1);
}

TEST_F(WinUpbar, MeterColumnsForTheirFrameRates)
{
    const uint32_t grey = 0x404040;
    // The whole part of the rate gives full rows and the fraction tints the pixel above them. At
    // 0.5 that pixel is halfway between grey and red: red (64 + 255) / 2 rounds to 0xA0, green and
    // blue 64 / 2 give 0x20. At 25.9 there are 25 + 1 = 26 full rows, and from 30 up the bar fills
    // all 31.
    struct {
        float fps;
        uint32_t bar, top;      // the bar's colour and the pixel above it (grey: none)
        int32_t height;         // rows of the bar
    } rows[] = {
        {0.0f, 0xFF0000, grey, 1},           {0.5f, 0xFF0000, 0xA02020, 1},
        {25.9f, 0x03FF00, 0x09EC07, 26},     {30.0f, 0xAAFFAA, 0, 31},
        {31.99f, 0xFEFFFE, 0, 31},           {32.0f, 0xFFFFFF, 0, 31},
        {-3.0f, 0xFF0000, grey, 2},
    };
    for (auto& r : rows) {
        fps_now = r.fps;
        pass();
        // Row 0 is the top and row 30 the bottom, so a bar of height h covers rows 31 - h to 30
        // and the tinted pixel is row 30 - h. With h = 31 that row is -1, which no y matches, so
        // the table's top colour goes unused there.
        for (int32_t y = 0; y < 31; y++) {
            uint32_t want = grey;
            if (y >= 31 - r.height)
                want = r.bar;
            else if (y == 30 - r.height)
                want = r.top;
            EXPECT_EQ(meter_px(y), want) << r.fps << " row " << y;
        }
        EXPECT_EQ(gui_fg_colours[13] & 0xFFFFFF, r.bar) << "the digits take the bar's colour";
    }
    // The older columns moved one place left.
    EXPECT_EQ(pic_px32(&upbar_state.meter)[30 * 80 + 78] & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(WinUpbar, FastquitEndsAtOnceElseThePromptWaitsForY)
{
    // With this line in the configuration the button sets RUN_STATE_QUIT directly. Once it is
    // cleared, the same click merely asks.
    confman_add_line("fastquit");
    press(44 * 8 + 10, 8);
    EXPECT_EQ(run_state.load(), RUN_STATE_QUIT);
    run_state.store(RUN_STATE_RUNNING);
    confman_clear();
    press(44 * 8 + 10, 8);
    EXPECT_EQ(run_state.load(), RUN_STATE_ASK_QUIT);
    // The answer goes by position, not by the letter on show. Offset 20 is the third cell of the
    // prompt and offset 3 the first. Engine time stays at 0 here, when the prompt's text is still
    // "  Y", yet the third cell already answers no.
    press(44 * 8 + 20, 26);   // "N"
    EXPECT_EQ(run_state.load(), RUN_STATE_RUNNING);
    press(44 * 8 + 10, 8);
    press(44 * 8 + 3, 26);    // "Y"
    EXPECT_EQ(run_state.load(), RUN_STATE_QUIT);
}

TEST_F(WinUpbar, ThePromptsTextsOverTime)
{
    engine_time_ms = 1000;
    run_state.store(RUN_STATE_ASK_QUIT);
    // Times are milliseconds since the prompt began. The text slides in from the right and blanks,
    // its parts appearing in a different order from one round to the next.
    struct {
        int32_t t;
        const char* text;
    } rows[] = {{0, "  Y"}, {400, "Y/N"}, {1100, "   "}, {1500, " / "}, {2600, "   "}, {2800, "  Y"}, {5000, "   "}, {5200, "Y/N"},
                {5600, "Y  "}, {5800, "Y/ "}, {6000, "Y/N"},  {8200, "   "},  {8400, "Y  "},  {9000, "Y/N"}};
    for (auto& r : rows) {
        engine_time_ms = 1000 + r.t;
        pass();
        EXPECT_EQ(prompt(), r.text) << r.t;
        // The start time is latched by the first pass that sees the asking state. If later passes
        // moved it, the elapsed time would stay at 0 and the text would never advance.
        EXPECT_EQ(upbar_state.quit_prompt_start, 1000);
    }
    // The icon's green follows the pulse: 159 at the start of a cycle.
    engine_time_ms = 1000 + 2800;
    pass();
    EXPECT_EQ(upbar_state.quit_pulse, 159);
    const uint8_t* q = (const uint8_t*)upbar_state.quit_button.pixels;
    const uint8_t* o = (const uint8_t*)ico(UPBAR_ICO_OFF).pixels;
    // Byte 1 of each 4-byte pixel is green. The product is taken before the division, so the
    // integer result rounds down just once, and it is always scaled from the untouched icon, so
    // rounding losses don't build up from frame to frame.
    for (int32_t i = 0; i < 24 * 17; i++)
        ASSERT_EQ(q[i * 4 + 1], o[i * 4 + 1] * 159 / 160) << i;
}

TEST_F(WinUpbar, AnsweringNoFadesTheIconBackOverSevenRefreshes)
{
    engine_time_ms = 0;
    run_state.store(RUN_STATE_ASK_QUIT);
    // This pass latches the prompt's start at 0, which makes the next one 700 ms into the pulse.
    pass();
    engine_time_ms = 700;   // e = 350: pulse 80 - ...
    pass();
    const int32_t b = upbar_state.quit_pulse;
    // (111840 - 56000) / 700 is 79 in whole numbers. At e = 0 the same formula gives the 159
    // checked in the test before.
    EXPECT_EQ(b, (111840 - 160 * 350) / 700);
    run_state.store(RUN_STATE_RUNNING);
    pass();
    EXPECT_EQ(prompt(), "   ");
    EXPECT_EQ(upbar_state.quit_prompt_start, -1);
    // The pass that notices the answer clears the text and arms the fade; the seven rescaling
    // steps come with the passes after it.
    EXPECT_EQ(upbar_state.quit_fade, 1);
    const uint8_t* q = (const uint8_t*)upbar_state.quit_button.pixels;
    const uint8_t* o = (const uint8_t*)ico(UPBAR_ICO_OFF).pixels;
    for (int32_t d = 1; d <= 7; d++) {
        pass();
        // The scale climbs from the pulse value at the moment of the answer to 160, which is the
        // full icon. With b = 79, step 1 gives 79 + 81 / 7 = 90 and step 7 gives 79 + 81 = 160, so
        // the fade ends without a jump.
        const int32_t scale = b + (160 - b) * d / 7;
        for (int32_t i = 0; i < 24 * 17; i++)
            ASSERT_EQ(q[i * 4 + 1], o[i * 4 + 1] * scale / 160) << "step " << d << " pixel " << i;
    }
    EXPECT_EQ(upbar_state.quit_fade, 0);
    // Blanking the button shows whether anything still writes to it: one more fade step would
    // bring the green back.
    memset(upbar_state.quit_button.pixels, 0, 24 * 17 * 4);
    pass();
    EXPECT_EQ(q[1], 0) << "the fade is over";
}

TEST_F(WinUpbar, TapAndBeatLights)
{
    wall_time_ms = 10000;
    gen_bpm_tap();
    // The tap light stays on through 80 ms after the tap and is off from 81 ms, so the limit
    // itself still counts as lit.
    for (auto [t, want] : {std::pair{10000, 0x01}, {10080, 0x01}, {10081, 0x0C}}) {
        wall_time_ms = t;
        pass();
        EXPECT_EQ(colour(UPBAR_COL + 31, 3), want) << t;
    }
    // Under external sync a click taps nothing.
    bpm_sync = 1;
    wall_time_ms = 20000;
    press(31 * 8 + 2, 3 * 8 + 2);
    EXPECT_EQ(gen_bpm_last_tap(), 10000);
    bpm_sync = 0;
    press(31 * 8 + 2, 3 * 8 + 2);
    EXPECT_EQ(gen_bpm_last_tap(), 20000);
    // The beat light is full for phases 0 to 2, dims for phase 3 alone and is off from 4 on.
    for (auto [step, want] : {std::pair{0, 0x01}, {2, 0x01}, {3, 0x04}, {4, 0x0C}, {23, 0x0C}}) {
        beat_phase = step;
        pass();
        EXPECT_EQ(colour(UPBAR_COL + 33, 3), want) << step;
    }
    beat_phase = 0;
}

TEST_F(WinUpbar, RecordingButtonCounterAndIconCopies)
{
    EXPECT_EQ(cell_text(2, UPBAR_COL + 20, 4), "    ");
    const uint32_t* rec = pic_px32(&upbar_state.rec_button);
    EXPECT_EQ(rec[0], 0u) << "empty until the state first differs from 0";
    press(21 * 8 + 4, 4);
    // The recording state has three values: 0 is idle, 1 records and 2 asks for a stop. A click
    // moves 0 to 1 and 1 to 2; the return to 0 is set by the test, since the bar itself leaves the
    // state at 2.
    EXPECT_EQ(frame_record, 1);
    EXPECT_EQ(frame_record_count, 0);
    pass();
    EXPECT_EQ(cell_text(2, UPBAR_COL + 20, 4), "0000");
    EXPECT_EQ(memcmp(rec, ico(UPBAR_ICO_REC_OFF).pixels, 16 * 16 * 4), 0);
    // Copied once per change: a pixel changed behind its back stays.
    pic_px32(&upbar_state.rec_button)[0] = 0x12345678u;
    pass();
    EXPECT_EQ(rec[0], 0x12345678u);
    press(21 * 8 + 4, 4);
    EXPECT_EQ(frame_record, 2) << "a second click asks to stop";
    pass();
    // The change from 1 to 2 copies the icon again although the picture is the same for both
    // states, which also overwrites the pixel altered above.
    EXPECT_EQ(memcmp(rec, ico(UPBAR_ICO_REC_OFF).pixels, 16 * 16 * 4), 0);
    frame_record = 0;
    pass();
    EXPECT_EQ(memcmp(rec, ico(UPBAR_ICO_REC_ON).pixels, 16 * 16 * 4), 0);
    EXPECT_EQ(cell_text(2, UPBAR_COL + 20, 4), "    ");
}

TEST_F(WinUpbar, Fps25AndTestCardSwitches)
{
    press(11 * 8 + 4, 4);
    EXPECT_EQ(fps25, 1);
    pass();
    EXPECT_EQ(memcmp(upbar_state.fps25_button.pixels, ico(UPBAR_ICO_FPS25_ON).pixels, 16 * 16 * 4), 0);
    press(11 * 8 + 4, 4);
    EXPECT_EQ(fps25, 0);
    pass();
    EXPECT_EQ(memcmp(upbar_state.fps25_button.pixels, ico(UPBAR_ICO_FPS25_OFF).pixels, 16 * 16 * 4), 0);
    press(14 * 8 + 30, 20);
    EXPECT_EQ(monoscope, 1);
    // Offsets 30 and 33 lie on either side of the 32-pixel width of the icon. A click that counted
    // would have switched the card off again.
    press(14 * 8 + 33, 20);
    EXPECT_EQ(monoscope, 1) << "outside the icon";
    monoscope = 0;
}

TEST_F(WinUpbar, OverlaysAreExclusiveAndASecondClickCloses)
{
    win_menu_build();
    win_structure_build();
    win_about_build();
    press(34 * 8 + 4, 4);
    EXPECT_EQ(win_menu_open, 1);
    EXPECT_EQ(win_menu_window.visible, 1);
    // The cover flag is set while an overlay is open and falls back to 0 when the last one closes.
    // Switching straight from one overlay to another closes the first, so at most one is open.
    EXPECT_EQ(topbar_cover[0], 1);
    press(37 * 8 + 4, 4);
    EXPECT_EQ(win_menu_open, 0);
    EXPECT_EQ(win_menu_window.visible, 0);
    EXPECT_EQ(win_structure_open, 1);
    press(41 * 8 + 4, 4);
    EXPECT_EQ(win_structure_open, 0);
    EXPECT_EQ(win_about_open, 1);
    EXPECT_EQ(win_about_window.visible, 1);
    press(41 * 8 + 4, 4);
    EXPECT_EQ(win_about_open, 0);
    EXPECT_EQ(win_about_window.visible, 0);
    EXPECT_EQ(topbar_cover[0], 0);
}

// The animation's rows after refresh k: icon rows 0..count-1 at rows from
// start, over the three fixed bottom rows.
void expect_animation(const picture& p, const picture& icon, int32_t start, int32_t count, int32_t k)
{
    const uint32_t* a = pic_px32(&p);
    const uint32_t* b = pic_px32(&icon);
    for (int32_t y = 0; y < 16; y++)
        for (int32_t x = 0; x < 17; x++) {
            uint32_t want = 0;
            if (y >= 13)
                want = b[y * 17 + x];
            if (x >= 1 && x <= 15 && y >= start && y < start + count)
                want = b[(y - start) * 17 + x];
            ASSERT_EQ(a[y * 17 + x], want) << "refresh " << k << " at " << x << "," << y;
        }
}

TEST_F(WinUpbar, SnapshotAnimationsOneRowPerRefresh)
{
    EXPECT_EQ(pic_px32(&upbar_state.snap_button)[13 * 17 + 5], 0u) << "empty before the first click";
    // Uses click() and not press(), because the extra pass would already play the first step and
    // the loop's k would be off by one.
    click(kX + 25 * 8 + 4, 4);
    EXPECT_EQ(screen_snap_request, 1);
    EXPECT_EQ(upbar_state.snap_step, 1);
    for (int32_t k = 1; k <= 15; k++) {
        pass();
        // The picture slides down a row per refresh and is cut off before row 15. At k = 1 rows 2
        // to 12 show 11 icon rows; at k = 3 rows 4 to 14 still hold 11; at k = 13 a single row is
        // left at row 14. Refresh 14 shows just the fixed rows, and refresh 15 puts the icon back
        // at rest and ends the animation.
        int32_t start = k + 1, count = k + 1 < 4 ? 11 : 15 - (k + 1);
        if (k == 14)
            count = 0;
        if (k == 15)
            start = 0, count = 11;
        expect_animation(upbar_state.snap_button, ico(UPBAR_ICO_SNAP), start, count, k);
    }
    EXPECT_EQ(upbar_state.snap_step, 0);
    // The engine's notice of a Print Screen snapshot starts it too.
    gui_snap_notice[1] = 1;
    pass();
    EXPECT_EQ(gui_snap_notice[1], 0);
    // The step is 2 because the same pass takes the notice, starts the animation at 1 and plays
    // its first row.
    EXPECT_EQ(upbar_state.state_snap_step, 2);
}

TEST_F(WinUpbar, NoScreenSnapAnimationWithoutTheGuiOnADisplay)
{
    gui_shown = 0;
    // A pending request is planted first to show that the click withdraws it while it sets its own
    // snapshot request.
    screenshot_request.store(1);
    click(kX + 25 * 8 + 4, 4);
    EXPECT_EQ(screen_snap_request, 1);
    EXPECT_EQ(screenshot_request.load(), 0);
    EXPECT_EQ(upbar_state.snap_step, 0);
    click(kX + 29 * 8 + 4, 4);
    EXPECT_EQ(state_snap_request, 1);
    EXPECT_EQ(upbar_state.state_snap_step, 1) << "the state snapshot animates in every case";
}

TEST_F(WinUpbar, TheBarAsDrawn)
{
    fps_now = 25.9f;
    wall_time_ms = 100000;   // long after any tap: the tap light is off
    frame_record = 1;
    frame_record_count = 42;
    bpm = 128;
    passes(4);
    EXPECT_EQ(cell_text(4, UPBAR_COL + 12, 8), "21:07:05");
    expect_golden("upbar", kX, 0, UPBAR_W * 8, UPBAR_H * 8);
}

// With the GUI shifted right the bar moves 20 cells per step, and the quit
// prompt stays under its button.
struct WinUpbarShifted : WinUpbar {
    void SetUp() override
    {
        // The shift must be set before the base SetUp, which builds the bar and fixes its x. It is
        // cleared after the base TearDown for the same reason in reverse.
        gui_x_shift = 1;
        WinUpbar::SetUp();
    }
    void TearDown() override
    {
        WinUpbar::TearDown();
        gui_x_shift = 0;
    }
};

TEST_F(WinUpbarShifted, TheBarAndItsPromptMoveWithTheShift)
{
    EXPECT_EQ(upbar_window.x, UPBAR_COL + 20);
    press(44 * 8 + 10, 8);
    EXPECT_EQ(run_state.load(), RUN_STATE_ASK_QUIT);
    pass();
    EXPECT_EQ(cell_text(UPBAR_PROMPT_ROW, UPBAR_COL + 20 + 44, 3), "  Y");
    EXPECT_EQ(cell_text(UPBAR_PROMPT_ROW, UPBAR_COL + 44, 3).find('Y'), std::string::npos);
    press(44 * 8 + 20, 26);   // "N"
    EXPECT_EQ(run_state.load(), RUN_STATE_RUNNING);
}


// The windowed show's keys (not interactive, the main screen built) on the
// MENU's "snap dir" entry, as the shell hands them over: typing and Return
// keep the text, Esc restores it, a click off the entry ends the edit with the
// text as typed, and Esc that no edit takes quits, also in the frame that
// ended an edit.
struct MenuEntryKeys : WinUpbar {
    rec_saveavi_rec saved_dirs{};
    uint8_t saved_interactive = 0, saved_built = 0;
    static constexpr int32_t kEntryX = 7 * 8 + 13 * 8 + 16, kEntryY = 25 * 8 + 3;   // in the field

    void SetUp() override
    {
        WinUpbar::SetUp();
        saved_dirs = rec_saveavi;
        saved_interactive = interactive;
        saved_built = win_main_built;
        interactive = 0;
        // The windowed show: its start-up sets the GUI flag and builds the
        // main screen.
        gui_shown = 1;
        win_main_built = 1;
        app_caps_mode = 0;
        // Makes an Esc that reaches the quit handling end in RUN_STATE_QUIT at once, so the tests
        // can tell it from an Esc swallowed by the edit, which leaves RUN_STATE_RUNNING.
        confman_add_line("fastquit");
        snprintf(rec_saveavi.snap_dir, REC_DIR_SIZE, "%s", "snaps");
        key_event drop[KEY_BUFFER_SIZE];
        // Empties the key buffer, so that keys left by an earlier test are not typed into the
        // entry.
        app_take_keys(drop);
        win_menu_build();
        press(34 * 8 + 4, 4);
        ASSERT_EQ(win_menu_window.visible, 1);
    }
    void TearDown() override
    {
        rec_saveavi = saved_dirs;
        interactive = saved_interactive;
        win_main_built = saved_built;
        gui_edit_done = 0;
        WinUpbar::TearDown();
    }
    // Presses and releases of the keys, handled in one frame, then a paint
    // pass.
    void keys(std::initializer_list<std::pair<uint8_t, uint8_t>> vk_scan)
    {
        for (auto [vk, scan] : vk_scan) {
            // The pairs hold the virtual key first and the scan code second, while key_event takes
            // the scan code before the key. All events are queued before app_key_actions runs, so
            // they count as one frame.
            key_event down{1, scan, 0, vk}, up{0, scan, 0, vk};
            ASSERT_TRUE(app_record_key(&down));
            ASSERT_TRUE(app_record_key(&up));
        }
        app_key_actions();
        pass();
    }
    void edit()
    {
        click(kEntryX, kEntryY);
        pass();
        ASSERT_EQ(gui_keyboard_taken, 1);
    }
};

constexpr std::pair<uint8_t, uint8_t> kA{'A', 0x1E}, kB{'B', 0x30}, kC{'C', 0x2E}, kReturn{PLAT_VK_RETURN, 0x1C},
    kEsc{PLAT_VK_ESCAPE, 0x01};

TEST_F(MenuEntryKeys, TypingAndReturnKeepTheText)
{
    edit();
    keys({kA, kB});
    EXPECT_STREQ(rec_saveavi.snap_dir, "snapsab");
    EXPECT_EQ(gui_keyboard_taken, 1);
    keys({kReturn});
    EXPECT_STREQ(rec_saveavi.snap_dir, "snapsab");
    EXPECT_EQ(gui_keyboard_taken, 0) << "the refresh after Return gives the keyboard back";
    EXPECT_EQ(gui_capture.captured, 0);
    EXPECT_EQ(run_state.load(), RUN_STATE_RUNNING);
    EXPECT_NE(cell_text(25).find("snapsab"), std::string::npos) << cell_text(25);
}

TEST_F(MenuEntryKeys, EscRestoresThenEscQuits)
{
    edit();
    // The typed c and the Esc share a frame, so the restore has to undo a change made moments
    // before in the same batch.
    keys({kC, kEsc});
    EXPECT_STREQ(rec_saveavi.snap_dir, "snaps");
    EXPECT_EQ(run_state.load(), RUN_STATE_RUNNING) << "the first Esc ends the edit";
    EXPECT_EQ(gui_keyboard_taken, 0);
    keys({kEsc});
    EXPECT_EQ(run_state.load(), RUN_STATE_QUIT);
}

TEST_F(MenuEntryKeys, EscAfterAnEndedEditQuitsInTheSameFrame)
{
    edit();
    keys({});
    // Return ends the edit, but gui_keyboard_taken is given back only by a later refresh. The Esc
    // behind it therefore arrives with the flag still set and must quit all the same. No pass runs
    // before the checks, since it would clear the flag and hide the case.
    key_event keys_in_one_frame[] = {{1, 0x2E, 0, 'C'}, {1, 0x1C, 0, PLAT_VK_RETURN}, {1, 0x01, 0, PLAT_VK_ESCAPE}};
    for (const key_event& k : keys_in_one_frame)
        ASSERT_TRUE(app_record_key(&k));
    app_key_actions();
    EXPECT_STREQ(rec_saveavi.snap_dir, "snapsc");
    EXPECT_EQ(run_state.load(), RUN_STATE_QUIT);
}

TEST_F(MenuEntryKeys, AClickOffTheEntryEndsTheEdit)
{
    edit();
    keys({kA});
    click(kEntryX, 48 * 8 + 3);   // the menu's back, below its rows
    pass();
    EXPECT_EQ(gui_capture.captured, 0);
    EXPECT_EQ(gui_keyboard_taken, 0);
    EXPECT_STREQ(rec_saveavi.snap_dir, "snapsa");
    keys({kB});
    EXPECT_STREQ(rec_saveavi.snap_dir, "snapsa") << "typing after the edit types nothing";
    click(kEntryX, kEntryY + 3);
    pass();
    EXPECT_EQ(gui_keyboard_taken, 1) << "a click on the entry itself edits again";
    click(kEntryX + 8, kEntryY);
    EXPECT_EQ(gui_capture.captured, 1) << "a click on the editing entry keeps the edit";
}

// The GUI not heard (the GUI flag clear: no display and no window shows it)
// while the keyboard is still marked taken: Esc quits.
TEST_F(MenuEntryKeys, EscQuitsWhenNoGuiHearsIt)
{
    edit();
    // Cleared after the edit began, so the keyboard is still marked taken with no GUI to use the
    // key. Were the flag alone to decide, Esc would be lost and the show could not be ended by it.
    gui_shown = 0;
    keys({kEsc});
    EXPECT_EQ(run_state.load(), RUN_STATE_QUIT);
}

}  // namespace
