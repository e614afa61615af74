// The clip player panel on the GUI kit's in-memory surface: its elements,
// the bank's grid laid out as a keyboard, the bank selectors, the stop
// button with group play, the loop start marker, the play time, a corrupt
// clip's cell, the preview the render makes, and both windows as pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/picture_load.h"
#include "gfx/font.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_grid.h"
#include "gui/kit/elements/gui_entry.h"
#include "gui/kit/elements/gui_knob.h"
#include "gui/kit/elements/gui_slider.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/win_sources.h"
#include "gui/kit/elements/gui_option.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "sources/video/aviplay/aviplay_panel.h"
#include "tests/gui/gui_fixture.h"
#include "tests/sources/aviplay_fixture.h"
#include "tests/sources/panel_pair.h"
#include "tests/test_paths.h"

namespace {

struct PanelGui : GuiFixture {
    void TestBody() override {}
};

// Window 1 at cell (0, 1): the grid starts at pixel (8, 104).
const int32_t kGridX = 8, kGridY = 104;
const uint32_t kLayer0Letter = 0xFFAA80;

struct AviplayPanel : AviplayTest, panel_pair<aviplay_state, &aviplay_block> {
    PanelGui gui;

    void SetUp() override
    {
        AviplayTest::SetUp();
        gui.SetUp();
        size(160, 120);
        panel_setup();
        std::filesystem::create_directories("dat/zelvane/gui");
        std::filesystem::copy(std::string(test_source_dir()) + "/assets/zelvane/gui/aviplay",
                              "dat/zelvane/gui/aviplay");
    }
    // Clips (bank key file options) from the list, then the panels.
    void with(const std::string& lines, int32_t clips)
    {
        for (int32_t i = 0; i < clips; i++)
            clip("c" + std::to_string(i) + ".avi", 40, 64, 48);
        list(lines);
        begin(0);
        put(1);
        show_panels("aviplay", st(0), st(1),
                    [this](module_ctx* ctx) { call(src_aviplay_proc, MOD_CMD_BUILD_GUI, -1, ctx); });
    }
    void TearDown() override
    {
        hide_panels();
        gui.TearDown();
        AviplayTest::TearDown();
    }
    void* item(int32_t kind, int32_t col, int32_t row)
    {
        for (const gui_element* e = panels.panel1->elements; e; e = e->next)
            if (e->kind == kind && e->col == col && e->row == row)
                return e->item;
        return nullptr;
    }
    int32_t count(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour)
    {
        int32_t n = 0;
        for (int32_t j = y; j < y + h; j++)
            for (int32_t i = x; i < x + w; i++)
                n += (gui.at(i, j) & 0xFFFFFF) == colour;
        return n;
    }
    static int32_t cell_x(int32_t cell)
    {
        const int32_t shift[3] = {0, 7, 28};
        return kGridX + 36 * (cell % 10) + shift[cell / 10];
    }
    static int32_t cell_y(int32_t cell) { return kGridY + 27 * (cell / 10); }
    // A callback of the panel run as the GUI runs it for window 1.
    template <class F>
    void in_panel(F f)
    {
        enter(0);
        f();
        leave(0);
    }
};

TEST_F(AviplayPanel, TheElementsStandWhereThePanelHasThem)
{
    with("3 q c0.avi\r\n", 1);
    const int32_t want[][3] = {
        {GUI_KIND_CUSTOM, 0, 0},      {GUI_KIND_SLIDER, 33, 1},     {GUI_KIND_SLIDER, 37, 1},
        {GUI_KIND_HOOK, 0, 0},        {GUI_KIND_PICTURE, 1, 0},     {GUI_KIND_TEXT_FN, 11, 6},
        {GUI_KIND_LABEL, 33, 0},      {GUI_KIND_ICON_GROUP, 14, 3}, {GUI_KIND_CUSTOM, 12, 0},
        {GUI_KIND_MARKER, 12, 0},     {GUI_KIND_MARKER, 12, 0},     {GUI_KIND_MARKER, 12, 0},
        {GUI_KIND_TOGGLE, 25, 8},     {GUI_KIND_LABEL, 37, 0},      {GUI_KIND_TOGGLE, 32, 8},
        {GUI_KIND_TOGGLE, 39, 8},     {GUI_KIND_LABEL, 39, 0},      {GUI_KIND_XY_PAD_FN, 39, 1},
        {GUI_KIND_PICTURE, 1, 8},     {GUI_KIND_CHOICE, 12, 8},     {GUI_KIND_CHOICE, 21, 8},
        {GUI_KIND_HOOK, 0, 0},        {GUI_KIND_CUSTOM, 1, 12},     {GUI_KIND_GRID, 1, 12},
        {GUI_KIND_ICON_GROUP, 9, 10}, {GUI_KIND_CYCLE_FN, 1, 10},   {GUI_KIND_CYCLE_FN, 24, 10},
    };
    for (gui_window* w : {panels.panel1, panels.panel2}) {
        EXPECT_STREQ(w->name, "AVIPLAY");
        EXPECT_EQ(w->private_items, 1);
        size_t i = 0;
        for (const gui_element* e = w->elements; e; e = e->next, i++) {
            ASSERT_LT(i, sizeof want / sizeof want[0]);
            EXPECT_EQ(e->kind, want[i][0]) << i;
            EXPECT_EQ(e->col, want[i][1]) << i;
            EXPECT_EQ(e->row, want[i][2]) << i;
        }
        EXPECT_EQ(i, sizeof want / sizeof want[0]);
    }
    const auto* fps = (const gui_slider*)item(GUI_KIND_SLIDER, 33, 1);
    EXPECT_EQ(fps->min, -128);
    EXPECT_EQ(fps->max, 128);
    EXPECT_EQ((void*)fps->value, (void*)&aviplay_block.fps_scale);
    const auto* xfd = (const gui_slider*)item(GUI_KIND_SLIDER, 37, 1);
    EXPECT_EQ(xfd->max, 5000);
    const auto* tens = (gui_cycle_fn*)item(GUI_KIND_CYCLE_FN, 1, 10);
    EXPECT_EQ(tens->count, 10);
    EXPECT_STREQ(gui_cycle_fn_labels((gui_cycle_fn*)tens)[9].label, "#01#90+");
    const auto* pad = (const gui_xy_pad_fn*)item(GUI_KIND_XY_PAD_FN, 39, 1);
    EXPECT_EQ(pad->w, 53);
    EXPECT_EQ(pad->x_default, 64);
}

// Bank 3 with clips on Q and M fills cells 0 and 26; a later clip on the
// same key owns the cell; another bank rebuilds the grid.
TEST_F(AviplayPanel, TheBankGridFollowsTheBank)
{
    with("3 q c0.avi\r\n3 m c1.avi\r\n3 m c2.avi\r\n4 a c3.avi\r\n", 4);
    st(0)->bank = 3;
    gui.pass();
    const aviplay_panel& p = aviplay_panels[0];
    EXPECT_EQ(p.grid_bank, 3);
    EXPECT_EQ(p.grid[0], 0);
    EXPECT_EQ(p.grid[26], 2) << "the later clip with the key";
    int32_t filled = 0;
    for (int32_t g : p.grid)
        filled += g != -1;
    EXPECT_EQ(filled, 2);
    // A click on cell 0 plays its clip; the live cell follows.
    gui.mouse(cell_x(0) + 5, cell_y(0) + 5, 1, 1);
    EXPECT_EQ(st(0)->clip, 0);
    engine_time_ms = 1000;
    gui.pass();
    EXPECT_EQ(aviplay_panels[0].selected, 0);
    st(0)->bank = 4;
    gui.pass();
    EXPECT_EQ(aviplay_panels[0].grid[10], 3);
    EXPECT_EQ(aviplay_panels[0].grid[0], -1);
    EXPECT_EQ(aviplay_panels[0].selected, -1);
}

TEST_F(AviplayPanel, BankSelectors)
{
    with("3 q c0.avi\r\n", 1);
    auto* step = (gui_cycle_fn*)item(GUI_KIND_CYCLE_FN, 24, 10);
    auto* tens = (gui_cycle_fn*)item(GUI_KIND_CYCLE_FN, 1, 10);
    auto* units = (gui_icon_group*)item(GUI_KIND_ICON_GROUP, 9, 10);
    ASSERT_TRUE(step && tens && units);
    const struct {
        int32_t from;
        int32_t which;   // 0 step, 1 tens, 2 units
        int32_t value, to;
    } cases[] = {{99, 0, 2, 0}, {0, 0, 0, 99}, {50, 0, 2, 51}, {50, 0, 0, 49}, {4, 1, 7, 74},
                 {74, 1, 0, 4}, {74, 2, 9, 79}, {5, 2, 0, 0}};
    for (auto c : cases) {
        st(0)->bank = c.from;
        in_panel([&] {
            if (c.which == 0) {
                EXPECT_EQ(step->get(), 1);
                step->set(c.value);
            } else if (c.which == 1) {
                tens->set(c.value);
            } else {
                units->select(c.value);
            }
        });
        EXPECT_EQ(st(0)->bank, c.to) << c.from << " " << c.which << " " << c.value;
    }
    st(0)->bank = 74;
    in_panel([&] {
        EXPECT_EQ(tens->get(), 7);
        EXPECT_EQ(units->is_selected(4), 1);
        EXPECT_EQ(units->is_selected(3), 0);
    });
}

// Stop: nothing without a clip; with group play a clip of the same group.
TEST_F(AviplayPanel, StopButton)
{
    with("0 q c0.avi group=g\r\n0 w c1.avi group=g\r\n0 e c2.avi\r\n", 3);
    auto* transport = (gui_icon_group*)item(GUI_KIND_ICON_GROUP, 14, 3);
    ASSERT_NE(transport, nullptr);
    in_panel([&] {
        EXPECT_EQ(transport->is_selected(7), 1) << "lit without a clip";
        transport->select(7);
    });
    EXPECT_EQ(st(0)->clip, -1);
    line("file,c2", 0);
    st(0)->rewind_forward = 250;
    in_panel([&] { transport->select(7); });
    EXPECT_EQ(st(0)->clip, -1);
    EXPECT_EQ(st(0)->rewind_forward, 0);
    line("file,c0", 0);
    st(0)->group_timer = 3000;
    memcpy(st(0)->group, "g", 2);
    in_panel([&] {
        EXPECT_EQ(transport->is_selected(7), 0);
        transport->select(7);
    });
    EXPECT_TRUE(st(0)->clip == 0 || st(0)->clip == 1) << st(0)->clip;
    EXPECT_EQ(st(0)->group_timer, st(0)->group_period);
}

// The loop start dragged past the current frame stops at it; one that would
// not lie below the loop end is not taken. Frame 1500 at 25 fps shows one
// minute.
TEST_F(AviplayPanel, LoopStartMarkerAndPlayTime)
{
    with("0 q c0.avi\r\n", 1);
    line("file,c0", 0);
    ASSERT_EQ(st(0)->frame_count, 40);
    std::vector<gui_marker*> markers;
    for (const gui_element* e = panels.panel1->elements; e; e = e->next)
        if (e->kind == GUI_KIND_MARKER)
            markers.push_back((gui_marker*)e->item);
    ASSERT_EQ(markers.size(), 3u);
    gui_marker* start = markers[1];
    st(0)->frame = 10;
    st(0)->loop_start = 0;
    st(0)->loop_end = 39;
    in_panel([&] { start->set_pos(159, 160); });
    EXPECT_EQ(st(0)->loop_start, 10);
    in_panel([&] { start->set_pos(40, 160); });   // frame 9
    EXPECT_EQ(st(0)->loop_start, 9);
    st(0)->loop_end = 5;
    in_panel([&] { start->set_pos(159, 160); });
    EXPECT_EQ(st(0)->loop_start, 9) << "not below the loop end";

    st(0)->frame = 1500;
    clip_at(0).fps = 25.0;
    gui.pass();
    picture want{};
    gfx_pic_create8(&want, 80, 8);
    font_printf(&want, 255, 3, 1, 0, "%s", "00 : 01 : 00 . 000");
    ASSERT_NE(aviplay_panels[0].time_pic.pixels, nullptr);
    EXPECT_EQ(memcmp(want.pixels, aviplay_panels[0].time_pic.pixels, 80 * 8), 0);
    dpack_picture_free(&want);
}

// A corrupt clip's cell shows the corrupt picture and no letter.
TEST_F(AviplayPanel, ACorruptClipShowsItsPicture)
{
    clip("good.avi", 40, 64, 48);
    put_text("dat/aviplay/bad.avi", "not a clip");
    with("0 q good.avi\r\n0 w bad.avi\r\n", 0);
    ASSERT_EQ(aviplay_clip_count, 2);
    line("file,bad", 0);
    ASSERT_EQ(clip_at(1).corrupt, 1);
    ASSERT_EQ(st(0)->clip, -1);
    // Built again now that the clip is known corrupt.
    call(src_aviplay_proc, MOD_CMD_BUILD_GUI, -1, &panels);
    const picture& bad = aviplay_panels[0].corrupt_pic;
    ASSERT_NE(bad.pixels, nullptr);
    ASSERT_NE(clip_at(1).thumb.pixels, nullptr);
    EXPECT_NE(clip_at(1).thumb.pixels, bad.pixels);
    EXPECT_EQ(memcmp(clip_at(1).thumb.pixels, bad.pixels, 36 * 27 * 4), 0);
    st(0)->bank = 0;
    gui.pass();
    gui.pass();
    ASSERT_EQ(aviplay_panels[0].grid[1], 1);
    const uint32_t* px = (const uint32_t*)bad.pixels;
    for (int32_t y = 0; y < 27; y++)
        for (int32_t x = 0; x < 36; x++)
            ASSERT_EQ(gui.at(cell_x(1) + x, cell_y(1) + y) & 0xFFFFFF, px[y * 36 + x] & 0xFFFFFF) << x << "," << y;
    EXPECT_GT(count(cell_x(0), cell_y(0), 36, 27, kLayer0Letter), 0) << "the good clip's letter";
}

// The render makes the preview while a panel shows the slot; the hook only
// shows it, rendering nothing.
TEST_F(AviplayPanel, ThePreviewComesFromTheRender)
{
    with("0 q c0.avi\r\n", 1);
    line("file,c0", 0);
    gui_area_state = {{2, 3}, 0, {-1, -1}};
    draw(0);
    EXPECT_EQ(aviplay_preview_fresh[0].load(), 0) << "no panel shows slot 0";
    gui_area_state = {{0, 1}, 0, {-1, -1}};
    draw(0);
    EXPECT_EQ(aviplay_preview_fresh[0].load(), 1);
    std::vector<uint32_t> thumb(80 * 60);
    gfx_thumb80x60(thumb.data(), frame(0));
    EXPECT_EQ(memcmp(thumb.data(), aviplay_previews[0].pixels, 80 * 60 * 4), 0);
    const std::vector<uint32_t> kept(keep_frames[0], keep_frames[0] + 160 * 120);
    gui.pass();
    EXPECT_EQ(aviplay_preview_fresh[0].load(), 0);
    EXPECT_EQ(std::vector<uint32_t>(keep_frames[0], keep_frames[0] + 160 * 120), kept) << "no render of the hook's own";
    for (uint32_t p : output)
        ASSERT_EQ(p, 0x77777777u);
}

// The preview shows the clip frame as placed, not the painted strokes or a
// running cross-fade's blend over it.
TEST_F(AviplayPanel, ThePreviewIsThePlacedFrameBeforePaintAndFade)
{
    with("0 q c0.avi\r\n", 1);
    line("file,c0", 0);
    gui_area_state = {{0, 1}, 0, {-1, -1}};
    st(0)->frame = 7;
    st(0)->xfade_start = -1;
    draw(0);
    std::vector<uint32_t> placed(80 * 60);
    gfx_thumb80x60(placed.data(), frame(0));
    const struct {
        int32_t paint, fade;
    } cases[] = {{1, 0}, {0, 1}, {1, 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "paint " << k.paint << " fade " << k.fade);
        std::fill(keep_frames[0], keep_frames[0] + 160 * 120, 0xFF00FFu);   // the last output, far from the clip
        st(0)->paint = k.paint;
        st(0)->xfade = k.fade;
        st(0)->xfade_time = 1000;
        st(0)->xfade_start = k.fade ? (int32_t)engine_time_ms : -1;
        draw(0);
        std::vector<uint32_t> out(80 * 60);
        gfx_thumb80x60(out.data(), frame(0));
        ASSERT_NE(out, placed) << "the output differs from the placed frame";
        EXPECT_EQ(memcmp(placed.data(), aviplay_previews[0].pixels, 80 * 60 * 4), 0);
    }
}

// Both windows: layer 0 playing a clip of bank 3 with two more in the grid,
// and layer 1 without a clip.
TEST_F(AviplayPanel, BothPanelsAsPictures)
{
    with("3 q c0.avi name=first group=g\r\n3 m c1.avi name=second\r\n3 p c2.avi\r\n", 3);
    line("file,first", 0);
    st(0)->bank = 3;
    st(0)->frame = 12;
    st(0)->loop_start = 5;
    st(0)->loop_end = 30;
    st(0)->xfade = 1;
    engine_time_ms = 10000;
    draw(0);
    gui.pass();
    gui.pass();
    // The texts painted again over the background's box.
    gui_cells_invalidate(33, 1, 15, 1);    // labels
    gui_cells_invalidate(12, 9, 36, 1);    // choices and switches
    gui_cells_invalidate(11, 7, 25, 1);    // clip name
    gui_cells_invalidate(60 + 11, 7, 25, 1);
    gui_cells_invalidate(60 + 33, 1, 15, 1);
    gui_cells_invalidate(60 + 12, 9, 36, 1);
    gui.paint();
    gui.expect_golden("aviplay_panel_playing", 0, 0, 400, 200);
    gui.expect_golden("aviplay_panel_empty", 480, 0, 400, 200);
}

}   // namespace
