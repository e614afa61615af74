// The presets window on a GUI surface with fixture presets: the grid's
// thumbnails, marks and clicks, the automatic change, page, timeline mode
// and update controls, the MIDI note choice with its note names, the full
// redraw after a snapshot (also in the windowed show), a lit cell drawn
// plainly once the pointer has left it, and a golden picture of the window.
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "config/dpack.h"
#include "config/picture_load.h"
#include "config/tga.h"
#include "control/lpad.h"
#include "gfx/scalers.h"
#include "gui/win_main.h"
#include "gui/win_presets.h"
#include "gui/windows/win_presets.h"
#include "mixer/mixer.h"
#include "mixer/preset.h"
#include "records/rec_settings.h"
#include "records/state_snap.h"
#include "records/timeline.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/presets_state.h"
#include "tests/show_words.h"
#include "tests/records/rec_fixture.h"

namespace {

constexpr int32_t kCol = PRESETS_WINDOW_COL, kRow = PRESETS_WINDOW_ROW;
constexpr int32_t kX = kCol * 8, kY = kRow * 8;

struct WinPresets : GuiFixture {
    presets_gui_rec saved_gui{};

    void SetUp() override
    {
        enter_show_folder("zelvane");
        std::filesystem::create_directories("dat/state");
        start(1600, 904);
        RecFixture::reset();
        mixer_reset();
        saved_gui = presets_gui;
        presets_state_clear();
    }
    void TearDown() override
    {
        release_window(&presets_window);
        dpack_picture_release(&presets_gui.last_picture);
        presets_state_clear();
        presets_gui = saved_gui;
        mixer_reset();
        RecFixture::reset();
        GuiFixture::TearDown();
        leave_show_folder();
    }
    // A preset from a state file below "dat/state/", with a 40 x 40
    // thumbnail of rings in the colour when colour is not 0.
    static void preset(const std::string& name, uint32_t colour)
    {
        const std::string path = "state/" + name + ".zrs";
        std::FILE* f = std::fopen(("dat/" + path).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("mixer,gray,1\r\n", f);
        std::fclose(f);
        if (colour) {
            uint32_t px[40 * 40];
            for (int32_t y = 0; y < 40; y++)
                for (int32_t x = 0; x < 40; x++)
                    px[y * 40 + x] = ((x - 20) * (x - 20) + (y - 20) * (y - 20)) / 40 % 2 ? colour : 0xFF101010u;
            ASSERT_EQ(tga_save(("dat/state/" + name + ".tga").c_str(), px, 40, 40, 2, 0), 0);
        }
        ASSERT_EQ(preset_add_state(path.c_str(), 0), 0);
    }
    void build()
    {
        win_presets_build();
        for (int32_t i = 0; i < 3; i++)
            pass();   // the texts the backgrounds drew over paint on the third
    }
    // The top left pixel of grid cell i.
    static int32_t cell_x(int32_t i) { return kX + 6 + i % 8 * 46; }
    static int32_t cell_y(int32_t i) { return kY + 16 + i / 8 * 46; }
    // A pixel inside column col of the window, and inside its row.
    static int32_t px_col(int32_t col) { return kX + col * 8 + 2; }
    static int32_t px_row(int32_t row) { return kY + row * 8 + 2; }
    void click(int32_t x, int32_t y, bool right = false)
    {
        gui_input_state.right_click = right;
        gui_input_state.right = right;
        mouse(x, y, !right, !right);
        gui_input_state.right = 0;
        mouse(x, y, 0, 0);
    }
};

TEST_F(WinPresets, BuildSetsTheStartingValues)
{
    presets_gui.xfade = 1;
    presets_gui.autochange_time = 5;
    build();
    EXPECT_EQ(presets_gui.xfade, 0);
    EXPECT_EQ(presets_gui.autochange_time, 1000);
    EXPECT_EQ(presets_gui.xfade_time, 1000);
    EXPECT_EQ(presets_gui.fade_param, 10);
    EXPECT_EQ(presets_gui.shown_bank, 0);
    ASSERT_NE(presets_gui.last_picture.pixels, nullptr);
    EXPECT_EQ(presets_gui.last_picture.width, 246);
    EXPECT_EQ(presets_gui.last_picture.height, 8);
    EXPECT_EQ(cell_text(kRow + 51, kCol + 1, 5), "last?");
}

TEST_F(WinPresets, GridClicksPlayMarkAndJoinTheTimeline)
{
    preset("a", 0xFF3070C0u);
    preset("b", 0);
    build();
    presets_gui.timeline_mode = 1;
    timeline_cursor = 777;
    engine_time_ms = 100;
    click(cell_x(1) + 20, cell_y(1) + 20);
    EXPECT_STREQ(presets_gui.last_path, "state/b.zrs");
    ASSERT_EQ(timeline_row_count, 1);
    EXPECT_EQ(timeline_rows[0].time, 777);
    EXPECT_EQ(timeline_rows[0].entry, 1);
    click(cell_x(0) + 20, cell_y(0) + 20, true);
    EXPECT_EQ(preset_mark_get(0, 0), 1);
    EXPECT_STREQ(presets_gui.last_path, "state/b.zrs") << "a right click only marks";
    click(cell_x(5) + 20, cell_y(5) + 20);
    EXPECT_EQ(timeline_row_count, 1) << "a free cell does nothing";
    click(cell_x(0) + 39, cell_y(0) + 41);
    EXPECT_STREQ(presets_gui.last_path, "state/b.zrs") << "the gap between cells";
    pass();
    pass();
    EXPECT_EQ(cell_block(kCol, kRow + 49, PRESETS_WINDOW_W, 4),
              ".autochange???.01.000??time.???????.??PAGE ???.\n"
              ".xfade???.01.000??time.??cross ??..............\n"
              ".last?.................................midi....\n"
              ".TIMELINE mode???.?replace?.?update?.??none??..\n");
    EXPECT_EQ(glyph_text(kCol + 15, kRow + 52, 3), "<162><163>.") << "timeline mode shown on";
}

TEST_F(WinPresets, AutochangeOnRestartsItsClockAndThePageRedrawsTheGrid)
{
    build();
    mixer_ticks.autochange_clock = 500;
    mixer_ticks.autochange_last = 3;
    click(px_col(1), px_row(49));
    EXPECT_EQ(presets_gui.autochange, 1);
    EXPECT_EQ(mixer_ticks.autochange_clock, 0);
    EXPECT_EQ(mixer_ticks.autochange_last, -1);
    presets_grid.stamp = 0;
    mouse(px_col(36 + 3), px_row(49), 0, 0, 1);
    EXPECT_EQ(presets_gui.shown_bank, 1);
    EXPECT_EQ(presets_grid.prev, GUI_GRID_ALL);
    EXPECT_NE(presets_grid.stamp, 0);
}

TEST_F(WinPresets, MidiNoteChoiceShowsNamesAndStoresNoneAs255)
{
    EXPECT_STREQ(win_presets_note_text(60), "c  3");
    EXPECT_STREQ(win_presets_note_text(0), "c -2");
    EXPECT_STREQ(win_presets_note_text(61), "c## 3");
    EXPECT_STREQ(win_presets_note_text(127), "g  8");
    EXPECT_STREQ(win_presets_note_text(128), "none");
    mixer_state.midi_note = 255;
    build();
    EXPECT_EQ(cell_text(kRow + 52, kCol + 39, 4), "none");
    mixer_state.midi_note = 127;
    pass();
    mouse(px_col(37 + 3), px_row(52), 0, 0, 1);
    EXPECT_EQ(mixer_state.midi_note, 255) << "choice 128";
    pass();
    EXPECT_EQ(cell_text(kRow + 52, kCol + 39, 4), "none");
    mouse(px_col(37 + 3), px_row(52), 0, 0, 1);
    EXPECT_EQ(mixer_state.midi_note, 0) << "wraps to note 0";
    mixer_state.midi_note = 60;
    pass();
    EXPECT_EQ(cell_text(kRow + 52, kCol + 39, 4), "c  3");
}

TEST_F(WinPresets, UpdateButtonAsksForTheLastPresetsSnapshot)
{
    preset("a", 0);
    build();
    click(px_col(29), px_row(52));
    EXPECT_EQ(state_snap_request, 0) << "no preset played yet";
    win_presets_pick(0, 0);
    click(px_col(29), px_row(52));
    EXPECT_EQ(state_snap_request, 1);
    EXPECT_EQ(state_snap_update_path, "state/a.zrs");
}

TEST_F(WinPresets, ResetHoverRedrawsEveryCell)
{
    preset("a", 0xFF3070C0u);
    preset("b", 0);
    build();
    for (int32_t i : {0, 1})
        at(cell_x(i) + 10, cell_y(i) + 10) = 0x123456u;
    pass();
    EXPECT_EQ(at(cell_x(1) + 10, cell_y(1) + 10), 0x123456u) << "nothing asked for a redraw";
    win_presets_reset_hover();
    pass();
    for (int32_t i : {0, 1})
        EXPECT_NE(at(cell_x(i) + 10, cell_y(i) + 10), 0x123456u) << i;
}

// The 40 x 40 pixels of grid cell i (colour bytes only).
std::vector<uint32_t> cell_pixels(WinPresets* t, int32_t i)
{
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < 40; y++)
        for (int32_t x = 0; x < 40; x++)
            out.push_back(t->at(WinPresets::cell_x(i) + x, WinPresets::cell_y(i) + y) & 0x00FFFFFFu);
    return out;
}

// The windowed show: the GUI flag as its start-up sets it, the main screen
// built. A snapshot taken from the top bar while the pointer is elsewhere
// shows its preset in the first free cell on the next frames.
TEST_F(WinPresets, TheWindowedShowsSnapshotIsDrawnWithoutThePointer)
{
    const uint8_t built = win_main_built;
    const int32_t fw = frame_width, fh = frame_height;
    const rec_saveavi_rec settings = rec_saveavi;
    show_word_roles win("win");
    win_main_built = 1;
    snprintf(rec_saveavi.state_dir, sizeof rec_saveavi.state_dir, "%s", "state");
    preset("a", 0xFF3070C0u);
    build();
    mouse(100, 700);
    pass();
    const std::vector<uint32_t> empty = cell_pixels(this, 2);
    img_bilinear_weights_init();
    frame_width = frame_height = 8;
    std::vector<uint32_t> frame(64);
    for (size_t i = 0; i < frame.size(); i++)
        frame[i] = 0xFF000000u | (uint32_t)(i * 0x040810u + 0x102030u);
    std::vector<uint32_t> thumb(1600);
    state_snap_thumbnail(frame.data(), 8, 8, thumb.data());
    for (uint32_t& p : thumb)
        p &= 0x00FFFFFFu;
    state_snap(frame.data(), "");
    for (int32_t i = 0; i < 3; i++)
        pass();
    win_main_built = built;
    frame_width = fw;
    frame_height = fh;
    rec_saveavi = settings;
    {
        std::lock_guard<std::mutex> hold(lpad_lock);
        lpad_clear();
        lpad_records_count = 0;
    }
    ASSERT_TRUE(preset_is_used(0, 1));
    EXPECT_EQ(cell_pixels(this, 1), thumb) << "the snapshot's thumbnail";
    EXPECT_EQ(cell_pixels(this, 2), empty) << "the next cell stays free";
}

// A lit cell looks as before once the pointer has left it, whether the
// pointer went straight out of the window (the window's elements then get no
// event) or to the gap beside the cell, and also when a full redraw (a
// snapshot) came while the pointer rested on the cell.
TEST_F(WinPresets, ACellLooksAsBeforeOnceThePointerHasLeftIt)
{
    struct leave_case {
        const char* name;
        bool redraw_while_over;
        int32_t x, y;
    };
    const leave_case cases[] = {
        {"out of the window", false, 300, 700},
        {"to the gap", false, cell_x(0) + 42, cell_y(0) + 20},
        {"out of the window after a full redraw", true, 300, 700},
        {"to the gap after a full redraw", true, cell_x(0) + 42, cell_y(0) + 20},
    };
    preset("a", 0xFF3070C0u);
    build();
    for (const leave_case& c : cases) {
        SCOPED_TRACE(c.name);
        mouse(300, 700);
        win_presets_reset_hover();
        for (int32_t i = 0; i < 3; i++)
            pass();
        const std::vector<uint32_t> plain = cell_pixels(this, 0);
        mouse(cell_x(0) + 20, cell_y(0) + 20);
        if (c.redraw_while_over)
            win_presets_reset_hover();
        for (int32_t i = 0; i < 3; i++)
            pass();
        ASSERT_EQ(at(cell_x(0), cell_y(0)) & 0x00FFFFFFu, 0xFFFFFFu) << "the cell is lit";
        mouse(c.x, c.y);
        for (int32_t i = 0; i < 3; i++)
            pass();
        EXPECT_EQ(cell_pixels(this, 0), plain);
    }
}

TEST_F(WinPresets, Golden)
{
    preset("a", 0xFF3070C0u);
    preset("b", 0);
    preset("c", 0xFFC05020u);
    preset_mark_set(0, 2, 1);
    mixer_state.midi_note = 60;
    build();
    win_presets_pick(0, 2);
    mouse(cell_x(1) + 5, cell_y(1) + 5);
    pass();
    pass();
    expect_golden("presets_window", kX, kY, PRESETS_WINDOW_W * 8, PRESETS_WINDOW_H * 8);
    EXPECT_TRUE(guard_intact());
}

}  // namespace
