// The slider panel on the GUI kit's in-memory surface: its elements, the
// keyboard of banks, the live thumbnail and blinking letter of the bank
// shown, the time controls, the folder name, the preview the hook renders
// and two windows with views of their own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/picture_load.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_grid.h"
#include "gui/kit/elements/gui_entry.h"
#include "gui/kit/elements/gui_knob.h"
#include "gui/kit/elements/gui_number.h"
#include "gui/kit/elements/gui_option.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "tests/gui/gui_fixture.h"
#include "tests/sources/panel_pair.h"
#include "tests/sources/slider_fixture.h"

namespace {

struct PanelGui : GuiFixture {
    void TestBody() override {}
};

// Grid cells of some keys, row by row from the top left.
const int32_t kCellOne = 0, kCellP = 19, kCellL = 28, kCellZ = 30;
// Window 1 at cell (0, 1): the keys start at pixel (8, 72).
const int32_t kGridX = 8, kGridY = 72;
const uint32_t kSlot0Letter = 0xFFAA80, kSlot1Letter = 0xBEF080;

struct SliderPanel : SliderTest, panel_pair<slider_state, &slider_block> {
    PanelGui gui;

    void SetUp() override
    {
        SliderTest::SetUp();
        gui.SetUp();
        size(160, 120);
        panel_setup();
        for (const char* f : {"one", "pp", "zz", "ll"}) {
            pic(std::string(f) + "/a.tga", 160, 120, (uint8_t)f[0]);
            pic(std::string(f) + "/b.tga", 160, 120, (uint8_t)(f[0] + 1));
            list(f, "a.tga\r\nb.tga\r\n");
        }
        banks("1 one 100 100\r\np pp 100 100\r\nz zz 100 100\r\nl ll 100 100\r\n2 nolist 100 100\r\n" +
              std::string("q ") + std::string(40, 'f') + " 100 100\r\n");
        pic(std::string(40, 'f') + "/a.tga", 160, 120, 9);
        list(std::string(40, 'f'), "a.tga\r\n");
        begin(0);
        place(src_slider_proc, 1);
        show_panels("slider", st(0), st(1),
                    [this](module_ctx* ctx) { call(src_slider_proc, MOD_CMD_BUILD_GUI, -1, ctx); });
    }
    void TearDown() override
    {
        hide_panels();
        gui.TearDown();
        SliderTest::TearDown();
    }
    // A key pressed in slot s, as the module host sends it.
    void press_in(uint8_t k, int32_t s) { key(src_slider_proc, s, k); }
    // The first window's area against tests/data/gui/<name>.tga, its texts
    // painted again over the background's box.
    void expect_panel(const std::string& name)
    {
        gui_cells_invalidate(12, 1, 34, 2);   // bank name
        gui_cells_invalidate(12, 7, 24, 1);   // times
        gui_cells_invalidate(37, 4, 9, 4);    // switches and mode
        gui.paint();
        gui.expect_golden(name, 0, 0, 400, 200);
    }
    // Pixels of the colour in the surface rectangle.
    int32_t count(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour)
    {
        int32_t n = 0;
        for (int32_t j = y; j < y + h; j++)
            for (int32_t i = x; i < x + w; i++)
                n += (gui.at(i, j) & 0xFFFFFF) == colour;
        return n;
    }
    // The top left of a cell of window 1 on the surface.
    static int32_t cell_x(int32_t cell)
    {
        const int32_t shift[4] = {0, 0, 7, 28};
        return kGridX + 36 * (cell % 10) + shift[cell / 10];
    }
    static int32_t cell_y(int32_t cell) { return kGridY + 27 * (cell / 10); }
    // The first element of the kind at a cell of window 1.
    void* item(int32_t kind, int32_t col, int32_t row)
    {
        for (const gui_element* e = panels.panel1->elements; e; e = e->next)
            if (e->kind == kind && e->col == col && e->row == row)
                return e->item;
        return nullptr;
    }
};

TEST_F(SliderPanel, TheElementsStandWhereThePanelHasThem)
{
    const int32_t want[][3] = {
        {GUI_KIND_CUSTOM, 0, 0},    {GUI_KIND_HOOK, 0, 0},       {GUI_KIND_CUSTOM, 1, 0},
        {GUI_KIND_PICTURE, 1, 0},   {GUI_KIND_LABEL, 12, 0},     {GUI_KIND_TEXT_FN, 12, 1},
        {GUI_KIND_KNOB_FN, 23, 3},  {GUI_KIND_NUMBER_FN, 23, 6}, {GUI_KIND_KNOB_FN, 12, 3},
        {GUI_KIND_NUMBER_FN, 12, 6}, {GUI_KIND_CHOICE, 39, 3},   {GUI_KIND_CYCLE_FN, 39, 4},
        {GUI_KIND_TOGGLE, 37, 5},   {GUI_KIND_TOGGLE, 38, 6},    {GUI_KIND_CUSTOM, 1, 8},
        {GUI_KIND_GRID, 1, 8},
    };
    for (gui_window* w : {panels.panel1, panels.panel2}) {
        EXPECT_STREQ(w->name, "SLIDER");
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
    EXPECT_NE(panels.panel1, panels.panel2);
    const auto* knob = (const gui_knob_fn*)item(GUI_KIND_KNOB_FN, 12, 3);
    EXPECT_EQ(knob->min, 1);
    EXPECT_EQ(knob->max, 500);
    const auto* cross = (const gui_number_fn*)item(GUI_KIND_NUMBER_FN, 23, 6);
    EXPECT_STREQ(cross->label, "~169~~170~CROSS");
    EXPECT_EQ(cross->min, 0);
    const auto* mode = (const gui_cycle_fn*)item(GUI_KIND_CYCLE_FN, 39, 4);
    EXPECT_EQ(mode->count, 3);
    EXPECT_STREQ(gui_cycle_fn_labels((gui_cycle_fn*)mode)[1].label, "ads");
    EXPECT_STREQ(gui_cycle_fn_labels((gui_cycle_fn*)mode)[2].label, "lum");
}

TEST_F(SliderPanel, KeysSitAsOnAKeyboard)
{
    EXPECT_EQ(slider_key_grid[kCellOne], 1);
    EXPECT_EQ(slider_key_grid[kCellP], 25);
    EXPECT_EQ(slider_key_grid[kCellL], 21);
    EXPECT_EQ(slider_key_grid[kCellZ], 35);
    EXPECT_EQ(slider_key_grid[1], 2);   // named without pictures: a cell all the same
    int32_t with_bank = 0;
    for (int32_t b : slider_key_grid)
        with_bank += b != -1;
    EXPECT_EQ(with_bank, 6);
    // The '?' cells are never enabled, whatever the table says.
    auto* grid = (gui_grid*)item(GUI_KIND_GRID, 1, 8);
    ASSERT_NE(grid, nullptr);
    for (int32_t c : {29, 37, 38, 39})
        EXPECT_EQ(grid->enabled(c), 0) << c;
    // Clicks land on the shifted cells: Z 28 pixels right, L 7, P none.
    gui.mouse(cell_x(kCellZ) + 2, cell_y(kCellZ) + 5, 1, 1);
    EXPECT_EQ(st(0)->bank, 35);
    gui.mouse(cell_x(kCellL) + 34, cell_y(kCellL) + 5, 1, 1);
    EXPECT_EQ(st(0)->bank, 21);
    gui.mouse(cell_x(kCellP) + 1, cell_y(kCellP) + 26, 1, 1);
    EXPECT_EQ(st(0)->bank, 25);
    // Left of Z's shifted cell is nobody's.
    gui.mouse(kGridX + 20, cell_y(kCellZ) + 5, 1, 1);
    EXPECT_EQ(st(0)->bank, 25);
    gui.mouse(cell_x(1) + 5, cell_y(1) + 5, 1, 1);   // no pictures: nothing
    EXPECT_EQ(st(0)->bank, 25);
    st(0)->time = 150;
    gui.mouse(cell_x(kCellP) + 5, cell_y(kCellP) + 5, 1, 1);   // shown: from the start again
    EXPECT_EQ(st(0)->time, 0);
}

TEST_F(SliderPanel, ABankKeyMovesTheLiveThumbnailAndTheLetter)
{
    engine_time_ms = 1000;
    gui.pass();
    EXPECT_EQ(slider_views[0].cell, -1);
    press_in('1', 0);
    step(0, 0);
    engine_time_ms = 1200;
    gui.pass();
    gui.pass();   // the cells written by the first pass are painted by the next
    ASSERT_EQ(slider_views[0].cell, kCellOne);
    EXPECT_EQ(slider_views[0].blink_start, 1200);
    // The live thumbnail is the slot's render in small.
    picture thumb80{};
    ASSERT_TRUE(gfx_pic_create32(&thumb80, 80, 60));
    gfx_thumb80x60(pic_px32(&thumb80), pic_px32(&st(0)->pic_a));
    picture grid{};
    ASSERT_TRUE(gfx_pic_create32(&grid, 36, 27));
    gfx_grid_from_thumb80(&grid, &thumb80);
    EXPECT_EQ(memcmp(pic_px32(&grid), pic_px32(&slider_views[0].grid), 36 * 27 * 4), 0);
    EXPECT_EQ(gui.at(cell_x(kCellOne) + 2, cell_y(kCellOne) + 2) & 0xFFFFFF, pic_px32(&grid)[2 * 36 + 2] & 0xFFFFFF);
    EXPECT_GT(count(cell_x(kCellOne), cell_y(kCellOne), 36, 27, kSlot0Letter), 0);
    dpack_picture_free(&thumb80);
    dpack_picture_free(&grid);
    expect_panel("slider_panel_one");

    engine_time_ms = 1699;
    gui.pass();
    EXPECT_GT(count(cell_x(kCellOne), cell_y(kCellOne), 36, 27, kSlot0Letter), 0);
    engine_time_ms = 1700;
    gui.pass();
    EXPECT_EQ(count(cell_x(kCellOne), cell_y(kCellOne), 36, 27, kSlot0Letter), 0);
    engine_time_ms = 2200;
    gui.pass();
    EXPECT_GT(count(cell_x(kCellOne), cell_y(kCellOne), 36, 27, kSlot0Letter), 0);

    // Another key: the live cell moves, the old one shows its thumbnail.
    press_in('Z', 0);
    step(0, 0);
    engine_time_ms = 2300;
    gui.pass();
    EXPECT_EQ(slider_views[0].cell, kCellZ);
    EXPECT_EQ(slider_views[0].blink_start, 2300);
    gui.pass();
    const picture& one = slider_banks[1].thumb;
    ASSERT_NE(one.pixels, nullptr);
    EXPECT_EQ(gui.at(cell_x(kCellOne) + 2, cell_y(kCellOne) + 2) & 0xFFFFFF, pic_px32(&one)[2 * 36 + 2] & 0xFFFFFF);
    EXPECT_GT(count(cell_x(kCellZ), cell_y(kCellZ), 36, 27, kSlot0Letter), 0);
}

TEST_F(SliderPanel, TheTimesAreSetInFortiethsOfASecond)
{
    auto* still = (gui_number_fn*)item(GUI_KIND_NUMBER_FN, 12, 6);
    auto* cross = (gui_number_fn*)item(GUI_KIND_NUMBER_FN, 23, 6);
    ASSERT_TRUE(still && cross);
    // No bank: 0, and nothing changes.
    slider_block = *st(0);
    EXPECT_EQ(still->get(), 0);
    still->set(9);
    EXPECT_EQ(slider_banks[1].hold_ms, 100);
    press_in('1', 0);
    slider_block = *st(0);
    EXPECT_EQ(still->get(), 2);
    EXPECT_EQ(cross->get(), 2);
    slider_banks[1].fade_ms = 0;
    still->set(5);
    EXPECT_EQ(slider_banks[1].hold_ms, 40);
    slider_banks[1].fade_ms = 400;
    still->set(5);
    EXPECT_EQ(slider_banks[1].hold_ms, 200);
    cross->set(0);
    EXPECT_EQ(slider_banks[1].fade_ms, 0);
    slider_banks[1].hold_ms = 0;
    cross->set(7);
    EXPECT_EQ(slider_banks[1].fade_ms, 40);
    slider_block = slider_state{};
}

TEST_F(SliderPanel, TheFolderIsShownCutTo33Characters)
{
    gui.pass();
    EXPECT_EQ(gui.glyph_text(12, 2, 6), "<174>none<175>");
    press_in('Q', 0);
    gui.pass();
    gui.pass();
    EXPECT_EQ(gui.cell_text(2, 12, 34), std::string(33, 'F') + ".");
    expect_panel("slider_panel_folder");
}

TEST_F(SliderPanel, WithoutABankThePreviewShowsThePattern)
{
    gui.pass();
    gui.pass();
    expect_panel("slider_panel_none");
}

TEST_F(SliderPanel, TheHookRendersTheSlotIntoItsScratchFrame)
{
    press_in('P', 0);
    step(0, 0);
    fill(fx_frames[0], 0);
    slider_preview_fresh[0].store(0);
    gui.pass();
    EXPECT_EQ(memcmp(fx_frames[0], pic_px32(&st(0)->pic_a), 160 * 120 * 4), 0);
    for (uint32_t p : output)
        ASSERT_EQ(p, 0x77777777u);
    EXPECT_EQ(cur_frame, output.data());
    // A render of the slot since the last pass: no render of the hook's own.
    fill(fx_frames[0], 0);
    draw(0);
    EXPECT_EQ(slider_preview_fresh[0].load(), 1);
    gui.pass();
    EXPECT_EQ(fx_frames[0][500], 0u);
    EXPECT_EQ(slider_preview_fresh[0].load(), 0);
}

// The panel's window keeps its grid apart (private items): the key lit
// under the pointer looks as before once the pointer went straight out of
// the window, which then hears no event.
TEST_F(SliderPanel, ALitKeyLooksAsBeforeOnceThePointerLeftThePanel)
{
    auto cell_pixels = [this](int32_t cell) {
        std::vector<uint32_t> out;
        for (int32_t y = 0; y < 27; y++)
            for (int32_t x = 0; x < 36; x++)
                out.push_back(gui.at(cell_x(cell) + x, cell_y(cell) + y) & 0xFFFFFFu);
        return out;
    };
    gui.mouse(420, 100);
    gui.pass();
    gui.pass();
    const std::vector<uint32_t> plain = cell_pixels(kCellP);
    gui.mouse(cell_x(kCellP) + 5, cell_y(kCellP) + 5);
    gui.pass();
    gui.pass();
    ASSERT_EQ(gui.at(cell_x(kCellP), cell_y(kCellP)) & 0xFFFFFFu, 0xFFFFFFu) << "the key is lit";
    gui.mouse(420, 100);
    for (int32_t i = 0; i < 3; i++)
        gui.pass();
    EXPECT_EQ(cell_pixels(kCellP), plain);
}

TEST_F(SliderPanel, TwoPanelsKeepTheirOwnViews)
{
    press_in('1', 0);
    press_in('P', 1);
    step(0, 0);
    step(0, 1);
    engine_time_ms = 5000;
    gui.pass();
    EXPECT_EQ(slider_views[0].cell, kCellOne);
    EXPECT_EQ(slider_views[1].cell, kCellP);
    EXPECT_NE(memcmp(pic_px32(&slider_views[0].grid), pic_px32(&slider_views[1].grid), 36 * 27 * 4), 0);
    press_in('Z', 1);
    step(0, 1);
    engine_time_ms = 5300;
    gui.pass();
    EXPECT_EQ(slider_views[0].cell, kCellOne);
    EXPECT_EQ(slider_views[0].blink_start, 5000);
    EXPECT_EQ(slider_views[1].cell, kCellZ);
    EXPECT_EQ(slider_views[1].blink_start, 5300);
    // Window 2 (60 cells right) draws its letters in slot 1's colour.
    EXPECT_GT(count(480 + cell_x(kCellZ), cell_y(kCellZ), 36, 27, kSlot1Letter), 0);
    EXPECT_EQ(count(480 + cell_x(kCellZ), cell_y(kCellZ), 36, 27, kSlot0Letter), 0);
}

}  // namespace
