// The alfapic source's panels: every control bound to its field, the path
// links, the pads' cross, the row the show's module table holds, and the
// first window as drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "gui/kit/core/gui_cells.h"
#include "modules/mod_table.h"
#include "sources/pictures1/src_alfapic.h"
#include "tests/gui/gui_fixture.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"

namespace {

// Builds the alfapic source's two windows through its proc and compares them control by control
// with a list written here, then calls the pad and link callbacks directly and draws the first
// window against a golden picture. The fixture starts the source and places it in slot 0 before
// each test. The controls point into the global alfapic_block, not into the slot's own state, so
// the tests read and write that block and TearDown puts it back.
struct PanelGui : GuiFixture {
    // Test's body is pure virtual; the empty one lets a test hold a PanelGui as a plain local
    // object.
    void TestBody() override {}
};

struct AlfapicPanel : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        track(&alfapic_pics);
        start(src_alfapic_proc, "alfapic");
        place(src_alfapic_proc, 0);
    }
    void TearDown() override
    {
        // The block is a global that outlives the test, so values written here would otherwise
        // reach the next one.
        alfapic_block = alfapic_state{};
        SourceTest::TearDown();
    }
};

TEST_F(AlfapicPanel, PanelsBindEveryControl)
{
    module_ctx ctx{};
    call(src_alfapic_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    alfapic_state& b = alfapic_block;
    // The two pads differ only in the pair of fields they are bound to. The 65 by 65 size is also
    // the size of the picture handed to the cross callback at the end of this test.
    auto pad = [](int32_t* x, int32_t* y) {
        return gui_xy_pad{65, 65, 0, 1024, 0, 1024, 512, 512, x, y, -1, -1, "^HELP^", alfapic_pad_cross, 0, {}};
    };
    const gui_xy_pad pads[] = {pad(&b.x1, &b.y1), pad(&b.x2, &b.y2)};
    std::vector<panel_row> rows = {panel_background()};
    // One picture's fields in the order of its sliders, so that one list of expectations serves
    // both pictures. The tables below fill it by position: two pointers exchanged there would bind
    // the wrong slider without a compile error.
    struct picture_fields {
        int32_t row;
        int32_t *alfa, *angle, *angle_add, *time, *time_angle, *scale;
        int32_t *xx, *yy, *xxs, *yys, *dur, *still, *fade, *xxe, *yye, *xaddt, *xadd, *yaddt, *yadd;
        int32_t y_range;
    };
    // Picture 2's sliders sit 11 rows below picture 1's. The y sliders differ in range as well: to
    // 8192 either way for picture 1, to 4096 for picture 2.
    const picture_fields pictures[] = {
        {0, &b.alfa1, &b.roto1_angle, &b.roto1_angle_add, &b.roto1_time, &b.roto1_time_angle, &b.roto1_scale, &b.xx1,
         &b.yy1, &b.xx1s, &b.yy1s, &b.time1_dur, &b.time1_still, &b.time1_fade, &b.xx1e, &b.yy1e, &b.x1addt, &b.x1add,
         &b.y1addt, &b.y1add, 8192},
        {11, &b.alfa2, &b.roto2_angle, &b.roto2_angle_add, &b.roto2_time, &b.roto2_time_angle, &b.roto2_scale, &b.xx2,
         &b.yy2, &b.xx2s, &b.yy2s, &b.time2_dur, &b.time2_still, &b.time2_fade, &b.xx2e, &b.yy2e, &b.x2addt, &b.x2add,
         &b.y2addt, &b.y2add, 4096},
    };
    for (const picture_fields& p : pictures) {
        const int32_t r = p.row, y = p.y_range;
        for (const panel_row& row : std::vector<panel_row>{
                 panel_slider(10, r, "a", 1, 0, 255, p.alfa), panel_slider(12, r, "ra", 2, 0, 1024, p.angle),
                 panel_slider(15, r, "a+", 2, 0, 50000, p.angle_add), panel_slider(18, r, "rt", 2, 0, 50000, p.time),
                 panel_slider(21, r, "an", 2, 0, 1024, p.time_angle), panel_slider(24, r, "sc", 2, 0, 1024, p.scale),
                 panel_slider(27, r, "x", 1, -4096, 4096, p.xx), panel_slider(28, r, "y", 1, -y, y, p.yy),
                 panel_slider(30, r, "X", 1, -4096, 4096, p.xxs), panel_slider(31, r, "Y", 1, -y, y, p.yys),
                 panel_slider(33, r, "I", 1, 0, 120000, p.dur), panel_slider(35, r, "S", 1, 0, 20000, p.still),
                 panel_slider(37, r, "E", 1, 0, 20000, p.fade), panel_slider(38, r, "X", 1, -4096, 4096, p.xxe),
                 panel_slider(39, r, "Y", 1, -y, y, p.yye), panel_slider(41, r, "x+", 1, 0, 50000, p.xaddt),
                 panel_slider(42, r, "", 1, 0, 512, p.xadd), panel_slider(44, r, "y+", 1, 0, 50000, p.yaddt),
                 panel_slider(45, r, "", 1, 0, 512, p.yadd)})
            rows.push_back(row);
    }
    // The controls that do not repeat with a fixed row offset. Anything added to a window before
    // its links must be added to rows too, since the walk below skips rows.size() elements.
    for (const panel_row& row : std::vector<panel_row>{
             panel_toggle(40, 21, "cb", &b.clear_bg), panel_pad(1, 0, pads[0]), panel_pad(1, 11, pads[1]),
             panel_toggle(37, 9, "lin", &b.int1_lin), panel_toggle(37, 20, "lin", &b.int2_lin),
             panel_toggle(1, 10, "on1", &b.on1), panel_toggle(8, 10, "rot", &b.roto1), panel_toggle(1, 21, "on2", &b.on2),
             panel_toggle(8, 21, "rot", &b.roto2), panel_toggle(16, 21, "blend", &b.blend_mode),
             panel_bar(27, 21, "xf", 8, 0, 255, &b.level)})
        rows.push_back(row);
    expect_panel(ctx, "BLACK", rows, 2, false);
    // Last in each window: the path links, reset and restart of each picture.
    for (gui_window* w : {ctx.panel1, ctx.panel2}) {
        // Steps over one element for each expected row, background included, which should land on
        // the links; the null next then shows that nothing follows them.
        const gui_element* e = w->elements;
        for (size_t i = 0; i < rows.size(); i++)
            e = e->next;
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->next, nullptr);
        EXPECT_EQ(e->kind, GUI_KIND_LINKS);
        EXPECT_EQ(e->col, 27);
        EXPECT_EQ(e->row, 9);
        // The item's type follows from the element's kind, and the cast assumes four links, which
        // is why the count is compared too.
        const gui_links_rows<4>* l = (const gui_links_rows<4>*)e->item;
        EXPECT_EQ(l->head.count, 4);
        EXPECT_EQ(l->head.on_click, alfapic_path_link);
        // The order gives each link its index: 0 and 1 reset and restart picture 1, 2 and 3 do the
        // same for picture 2, as the next test calls them. Rows 0 and 11 line up with the two
        // pictures' sliders.
        const gui_link want[4] = {{0, 0, "#09#>r<", ""}, {5, 0, "#09#>t<", ""}, {0, 11, "#09#>r<", ""}, {5, 11, "#09#>t<", ""}};
        for (int32_t i = 0; i < 4; i++) {
            EXPECT_EQ(l->links[i].col, want[i].col) << i;
            EXPECT_EQ(l->links[i].row, want[i].row) << i;
            EXPECT_STREQ(l->links[i].label, want[i].label) << i;
            EXPECT_STREQ(l->links[i].help, "") << i;
        }
    }
    // Built once: a second call hands out the same windows.
    module_ctx again{};
    call(src_alfapic_proc, MOD_CMD_BUILD_GUI, -1, &again);
    EXPECT_EQ(again.panel1, ctx.panel1);
    EXPECT_EQ(again.panel2, ctx.panel2);

    // The pads' cross: row and column 32 in colour 128 over the fill.
    gui_xy_pad p = pads[0];
    // Filled with 64, so that pixels the cross leaves alone can be told from its 128.
    std::vector<uint8_t> px(65 * 65, 64);
    p.pic.width = p.pic.height = 65;
    p.pic.kind = PIC_8BIT;
    p.pic.pixels = px.data();
    alfapic_pad_cross(&p);
    int32_t lit = 0;
    for (int32_t i = 0; i < 65 * 65; i++)
        lit += px[i] == 128;
    // A row of 65 and a column of 65 share the centre pixel: 65 + 65 - 1 = 129.
    EXPECT_EQ(lit, 129);
    // Column 5 of row 32 lies on the horizontal arm; column 5 of row 5 is on neither arm.
    EXPECT_EQ(px[32 * 65 + 5], 128);
    EXPECT_EQ(px[5 * 65 + 5], 64);
}

// ">r<" puts a picture's rest position and offsets back to 0 and leaves the
// other picture and the times alone; ">t<" restarts its path at the engine
// time; other indexes do nothing.
TEST_F(AlfapicPanel, PathLinksResetAndRestartOnePictureEach)
{
    alfapic_state& b = alfapic_block;
    int32_t* one[] = {&b.xx1, &b.yy1, &b.xx1s, &b.yy1s, &b.xx1e, &b.yy1e};
    int32_t* two[] = {&b.xx2, &b.yy2, &b.xx2s, &b.yy2s, &b.xx2e, &b.yy2e};
    // Numbers the fields 1 to 6 for picture 1 and 7 to 12 for picture 2, none of them 0, so a
    // field that was reset or mixed up shows by its value. The starts get -5, which no engine time
    // used here equals.
    auto set_all = [&] {
        int32_t v = 1;
        for (int32_t* f : one)
            *f = v++;
        for (int32_t* f : two)
            *f = v++;
        b.start1 = b.start2 = -5;
        b.time1_dur = 700;
    };
    set_all();
    alfapic_path_link(0);
    for (int32_t* f : one)
        EXPECT_EQ(*f, 0);
    EXPECT_EQ(*two[0], 7);
    EXPECT_EQ(b.time1_dur, 700);
    EXPECT_EQ(b.start1, -5);
    // Numbered afresh because the first link left picture 1 at 0, where an unwanted second reset
    // could not be seen.
    set_all();
    alfapic_path_link(2);
    for (int32_t* f : two)
        EXPECT_EQ(*f, 0);
    EXPECT_EQ(*one[5], 6);
    engine_time_ms = 4321;
    alfapic_path_link(1);
    EXPECT_EQ(b.start1, 4321);
    EXPECT_EQ(b.start2, -5);
    // A second, different time shows that the link reads the clock when clicked, and that start1
    // keeps the 4321 from before.
    engine_time_ms = 99;
    alfapic_path_link(3);
    EXPECT_EQ(b.start2, 99);
    EXPECT_EQ(b.start1, 4321);
    set_all();
    // The indexes just past either end of the four links; the first field, the last field and a
    // start time stand for the rest.
    alfapic_path_link(4);
    alfapic_path_link(-1);
    EXPECT_EQ(*one[0], 1);
    EXPECT_EQ(*two[5], 12);
    EXPECT_EQ(b.start1, -5);
}

// The show's module table: its alfapic row answers command 11 with both
// panels, so the source areas show them instead of the placeholder.
TEST_F(AlfapicPanel, TheShowsRowHasBothPanels)
{
    const module_desc* row = nullptr;
    // A row's name may be null and a std::string cannot be made from null, so the pointer is
    // tested first.
    for (int32_t i = 0; i < MOD_TABLE_ROWS; i++)
        if (mod_table_rows[i].name && std::string(mod_table_rows[i].name) == "alfapic")
            row = &mod_table_rows[i];
    ASSERT_NE(row, nullptr);
    module_ctx ctx{};
    // Called through the row's own proc, so the table's entry is what gets tested and not the
    // function named in this file.
    call(row->proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    EXPECT_NE(ctx.panel1, nullptr);
    EXPECT_NE(ctx.panel2, nullptr);
}

// The first window on the GUI kit's surface with picture 1 turned, picture 2
// flat and placed off the middle, blend on at level 200.
TEST_F(AlfapicPanel, ThePanelAsDrawn)
{
    // The test framework runs SetUp and TearDown only for the running test's own fixture, so this
    // second one is driven by hand.
    PanelGui gui;
    gui.SetUp();
    gui.start(400, 200);
    module_ctx ctx{};
    call(src_alfapic_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    ASSERT_NE(ctx.panel1, nullptr);
    gui_window* w = ctx.panel1;
    w->x = 0;
    w->y = 1;
    w->w = 48;
    w->h = 24;
    // The controls read the block, so it starts as a copy of the placed slot's state and the
    // fields not set below keep their values from there.
    alfapic_block = *state<alfapic_state>(0);
    alfapic_state& b = alfapic_block;
    b.x2 = 768;
    b.y2 = 256;
    b.alfa1 = 128;
    b.roto1 = 1;
    b.roto1_angle = 256;
    b.roto1_scale = 512;
    b.xx1 = 2048;
    b.yy1s = -4096;
    b.time1_dur = 60000;
    b.x2add = 512;
    b.x2addt = 25000;
    b.int2_lin = 0;
    b.blend_mode = 1;
    b.clear_bg = 1;
    b.level = 200;
    gui_window_register(w);
    gui_window_bracket(w, [](gui_window* win, void*) { gui_window_show(win); }, nullptr);
    // The background and bars drawn, then the cells that hold a glyph over
    // them.
    gui.pass();
    gui.pass();
    // Rows 0 to 24 and columns 0 to 47 take in the whole window, which was put at row 1 with 24
    // rows. Cells that read '.' are left out of the repaint.
    for (int32_t row = 0; row < 25; row++) {
        std::string text = gui.cell_text(row, 0, 48);
        for (int32_t col = 0; col < 48; col++)
            if (text[col] != '.')
                gui_cells_invalidate(col, row, 1, 1);
    }
    gui.paint();
    gui.expect_golden("alfapic_panel", 0, 0, 400, 200);
    // The window is built once and handed out again, so it outlives this local gui and is hidden
    // before the gui goes down.
    w->visible = 0;
    gui.TearDown();
}

}  // namespace
