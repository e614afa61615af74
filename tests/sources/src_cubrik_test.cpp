// The voxel editor source: drawing the grid (rows out of view, the levels
// never drawn, shading at the grid's edges, a golden of the seeded grid with
// and without the row index), the cursor and brush, the edit links, the
// object and item numbers, the palette entry, saving and loading around the
// cursor, the slot leaving, its lines, input and panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "sources/data/cubrik/cubrik_file.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/panel_wiring.h"
#include "tests/gui/tools/tool_panel_area.h"
#include "tests/sources/cubrik_fixture.h"
#include "tests/sources/source_panel_check.h"
#include "tests/sources/source_extremes.h"

namespace {

struct PanelGui : GuiFixture {
    void TestBody() override {}
};

struct CubrikSource : CubrikTest {
    cubrik_state* st(int32_t slot = 0) { return state<cubrik_state>(slot); }
    // Only the given cells in the grid, then the source placed in slot 0.
    void only(const std::vector<std::pair<int32_t, izo_cell>>& list)
    {
        cubrik_grid_clear();
        for (const auto& [k, c] : list)
            cubrik_cell_put(k, c);
        place(src_cubrik_proc, 0);
        // The slot's stamp is taken away again: the cursor's cell empty.
        cubrik_put_back(st());
    }
    bool black(const uint32_t* f)
    {
        for (size_t i = 0; i < (size_t)width() * height(); i++)
            if (f[i] & 0xFFFFFF)
                return false;
        return true;
    }
};

TEST_F(CubrikSource, RowsUpToNinetyAreOutOfTheDefaultView)
{
    size(160, 120);
    for (int32_t y : {90, 91}) {
        SCOPED_TRACE(y);
        only({{cubrik_index(0, y, 0), cell(2, 2, 2, 0, 1)}});
        render(src_cubrik_proc, 0);
        EXPECT_EQ(black(frame(0)), y == 90);
    }
}

TEST_F(CubrikSource, LevelsFromOneHundredTwentyEightAreNeverDrawnNorHighlighted)
{
    size(160, 120);
    // Each view puts the cell's point at y 60, were it drawn.
    only({{cubrik_index(0, 100, 128), cell(4, 4, 4, 0, 1)}});
    st()->selected = cubrik_index(0, 100, 128);
    st()->view_y = 60 + 360 + 128 * 8 - 400;
    render(src_cubrik_proc, 0);
    EXPECT_TRUE(black(frame(0)));
    // One level lower: drawn, and highlighted in red (the faces have none).
    only({{cubrik_index(0, 100, 127), cell(4, 4, 4, 0, 1)}});
    const uint8_t blues[3][3] = {{0, 0, 200}, {0, 0, 120}, {0, 0, 255}};
    memcpy(st()->palette.right[0], blues[0], 3);
    memcpy(st()->palette.left[0], blues[1], 3);
    memcpy(st()->palette.top[0], blues[2], 3);
    st()->view_y = 60 + 360 + 127 * 8 - 400;
    auto reddish = [&] {
        int32_t n = 0;
        for (int32_t i = 0; i < width() * height(); i++)
            n += (frame(0)[i] >> 16 & 255) != 0;
        return n;
    };
    render(src_cubrik_proc, 0);
    EXPECT_FALSE(black(frame(0)));
    EXPECT_EQ(reddish(), 0);
    st()->selected = cubrik_index(0, 100, 127);
    render(src_cubrik_proc, 0);
    EXPECT_GT(reddish(), 100);
}

TEST_F(CubrikSource, ShadingStylesAtTheEdgesOfTheGrid)
{
    size(160, 120);
    struct shade_case {
        int32_t shade, x;
        uint32_t want;   // the right face's colour, 0xRRGGBB; 0: the whole frame black
    };
    // Entry 0's right face is (40, 80, 160).
    const shade_case cases[] = {
        {0, 0, 0x2850A0},   {1, 0, 0},          {1, 255, 0x2850A0}, {7, 0, 0xFFFFFF}, {7, 255, 0x2850A0},
        {2, 0, 0x2850A0},   {8, 255, 0xFFFFFF}, {13, 0, 0x2850A0},  {31, 255, 0x2850A0},
    };
    for (const shade_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shade) + " at " + std::to_string(c.x));
        only({{cubrik_index(c.x, 101, 0), cell(4, 4, 4, 0, 1, c.shade)}});
        const uint8_t rgb[3] = {40, 80, 160};
        memcpy(st()->palette.right[0], rgb, 3);
        // The cell's point about 70 pixels from the left edge.
        st()->view_x = c.x == 0 ? -70 : 3460;
        render(src_cubrik_proc, 0);
        if (c.want == 0) {
            EXPECT_TRUE(black(frame(0)));
            continue;
        }
        int32_t n = 0;
        for (int32_t i = 0; i < width() * height(); i++)
            n += (frame(0)[i] & 0xFFFFFF) == c.want;
        EXPECT_GT(n, 100);
    }
}

TEST_F(CubrikSource, GoldenSeededGridWithAndWithoutTheIndex)
{
    size(160, 120);
    place(src_cubrik_proc, 0);
    st()->scale = 2;
    st()->view_y = 300;
    render(src_cubrik_proc, 0);
    expect_golden("cubrik_seeded", frame(0));
    const uint64_t with_index = hash(frame(0));
    cubrik_full_scan = 1;
    render(src_cubrik_proc, 0);
    EXPECT_EQ(hash(frame(0)), with_index);
}

TEST_F(CubrikSource, SeededGridAtFullSize)
{
    size(1920, 1080);
    place(src_cubrik_proc, 0);
    render(src_cubrik_proc, 0);
    expect_hash("cubrik", "seeded_1920x1080", frame(0));
    const uint64_t with_index = hash(frame(0));
    cubrik_full_scan = 1;
    render(src_cubrik_proc, 0);
    EXPECT_EQ(hash(frame(0)), with_index);
}

// Boxes 1000 units a side at scale 320 each cover the whole 64 x 48 frame, so
// every box costs the same (the frame's pixels, 16 a row and
// CUBRIK_BOX_WORK) and the frame shows the last box drawn. The allowance
// lets exactly the first n boxes through; in a grid of a full level, each
// cell of its own colour, the frame is that of cell n - 1 alone.
TEST_F(CubrikSource, HugeBoxesStopAtTheFrameAllowance)
{
    size(64, 48);
    const double box = 64.0 * 48 + 16.0 * 48 + CUBRIK_BOX_WORK;
    const int32_t n = (int32_t)(CUBRIK_WORK_MAX / box);
    ASSERT_LT(n, 65536);
    auto grid_frame = [&](int32_t first, int32_t end) {
        only({});
        for (int32_t k = first; k < end; k++)
            cubrik_cell_put(k, cell(1000, 1000, 1000, k % 32, 1));
        for (int32_t e = 0; e < 32; e++)
            for (uint8_t* plane : {st()->palette.right[e], st()->palette.left[e], st()->palette.top[e]}) {
                plane[0] = (uint8_t)(e * 8);
                plane[1] = (uint8_t)(255 - e * 8);
                plane[2] = (uint8_t)(plane == st()->palette.top[e] ? 200 : 60 + e);
            }
        st()->selected = -1;
        st()->scale = 320;
        st()->view_y = 100000;
        st()->view_x = 200000;
        render(src_cubrik_proc, 0);
        return std::vector<uint32_t>(frame(0), frame(0) + 64 * 48);
    };
    const std::vector<uint32_t> last = grid_frame(n - 1, n);
    for (uint32_t p : last)
        ASSERT_NE(p & 0xFFFFFF, 0u) << "the box covers the frame";
    EXPECT_NE(grid_frame(n - 2, n - 1), last);
    EXPECT_NE(grid_frame(n, n + 1), last);
    EXPECT_EQ(grid_frame(0, 65536), last) << n << " boxes";
}

// ---- the cursor, the brush and the links ---------------------------------------

TEST_F(CubrikSource, PlacingEmptiesTheCursorCellAndAMoveBringsItBack)
{
    const int32_t k = cubrik_index(128, 128, 128);
    cubrik_cell_put(k, cell(5, 6, 7, 8, 9, 1, 2));
    place(src_cubrik_proc, 0);
    EXPECT_EQ(cubrik_grid[k], cell(1, 1, 1, 0, 0));
    EXPECT_EQ(cubrik_block.saved_cell, cell(5, 6, 7, 8, 9, 1, 2));
    src_cubrik_cursor_move(CUBRIK_AXIS_X, 129);
    EXPECT_EQ(cubrik_grid[k], cell(5, 6, 7, 8, 9, 1, 2));
    EXPECT_EQ(cubrik_grid[k + 1], cell(1, 1, 1, 0, 1));
    EXPECT_EQ(cubrik_block.selected, k + 1);
}

TEST_F(CubrikSource, AddEditAndDelete)
{
    place(src_cubrik_proc, 0);
    const int32_t a = cubrik_index(128, 128, 128);
    // Over an existing box and away: unchanged.
    cubrik_cell_put(cubrik_index(10, 10, 10), cell(3, 3, 3, 4, 2));
    src_cubrik_cursor_move(CUBRIK_AXIS_X, 10);
    src_cubrik_cursor_move(CUBRIK_AXIS_Y, 10);
    src_cubrik_cursor_move(CUBRIK_AXIS_Z, 10);
    src_cubrik_cursor_move(CUBRIK_AXIS_Z, 11);
    EXPECT_EQ(cubrik_grid[cubrik_index(10, 10, 10)], cell(3, 3, 3, 4, 2));
    EXPECT_EQ(cubrik_grid[a].object, 0);
    // "add": the brush's box stays.
    cubrik_set_colour(5);
    src_cubrik_link_edit(0);
    src_cubrik_cursor_move(CUBRIK_AXIS_Z, 12);
    EXPECT_EQ(cubrik_grid[cubrik_index(10, 10, 11)], cell(1, 1, 1, 5, 1));
    // Pick the box up, lift it ("edit"), move on: its old place is empty;
    // "add" puts it at the new place.
    src_cubrik_pick(cubrik_index(10, 10, 10));
    EXPECT_EQ(cubrik_block.brush_x, 3);
    EXPECT_EQ(cubrik_block.brush_colour, 4);
    src_cubrik_link_edit(2);
    src_cubrik_cursor_move(CUBRIK_AXIS_X, 20);
    EXPECT_EQ(cubrik_grid[cubrik_index(10, 10, 10)].object, 0);
    src_cubrik_link_edit(0);
    src_cubrik_cursor_move(CUBRIK_AXIS_X, 21);
    EXPECT_EQ(cubrik_grid[cubrik_index(20, 10, 10)], cell(3, 3, 3, 4, 1));
    // "del": the cursor's cell empty, the cursor on the object's first cell.
    src_cubrik_link_edit(1);
    EXPECT_EQ(cubrik_grid[cubrik_index(21, 10, 10)].object, 0);
    EXPECT_EQ(cubrik_block.selected, src_cubrik_find_nth(1, 0));
    EXPECT_EQ(cubrik_block.item, 0);
}

TEST_F(CubrikSource, ObjectWithoutCellsKeepsTheCursorAndItemPastTheEndIsZero)
{
    place(src_cubrik_proc, 0);
    const int32_t at = cubrik_block.selected;
    cubrik_set_object(20);
    EXPECT_EQ(cubrik_block.selected, at);
    EXPECT_EQ(cubrik_get_object(), 20);
    cubrik_set_object(1);
    EXPECT_EQ(cubrik_block.selected, src_cubrik_find_nth(1, 0));
    cubrik_set_item(5);
    EXPECT_EQ(cubrik_block.selected, src_cubrik_find_nth(1, 5));
    EXPECT_EQ(cubrik_get_item(), 5);
    cubrik_set_item(9999);
    EXPECT_EQ(cubrik_block.selected, src_cubrik_find_nth(1, 0));
    EXPECT_EQ(cubrik_get_item(), 0);
}

TEST_F(CubrikSource, PaletteEntryTakesThePickersOnReadAndLoadsThemOnSet)
{
    place(src_cubrik_proc, 0);
    cubrik_set_edit_index(3);
    int32_t* e = cubrik_block.edit_right;
    e[0] = 10;   // blue
    e[1] = 20;
    e[2] = 30;
    EXPECT_EQ(cubrik_get_edit_index(), 3);
    const uint8_t want3[3] = {30, 20, 10};
    EXPECT_EQ(memcmp(cubrik_block.palette.right[3], want3, 3), 0);
    cubrik_set_edit_index(4);
    EXPECT_EQ(std::vector<int32_t>(e, e + 3), (std::vector<int32_t>{255, 255, 255}));
    EXPECT_EQ(memcmp(cubrik_block.palette.right[3], want3, 3), 0);
    EXPECT_EQ(cubrik_block.palette.right[4][0], 255);
}

TEST_F(CubrikSource, SaveWritesTheRealCellAndLoadThenMoveKeepsTheLoadedCell)
{
    place(src_cubrik_proc, 0);
    // The cursor over a seeded slab, stamped with a brush never added.
    const int32_t slab = src_cubrik_find_nth(1, 0);
    src_cubrik_pick(slab);
    cubrik_set_colour(9);
    src_cubrik_link_edit(3);
    std::string text;
    {
        std::ifstream in("dat/izosave.dat", std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    char line[96];
    snprintf(line, sizeof line, "i,%d,%d,0,27,20,1,0,0\r\n", slab & 255, slab >> 8);
    EXPECT_NE(text.find(line), std::string::npos);
    // The stamp is back after the save.
    EXPECT_EQ(cubrik_grid[slab].colour, 9);
    // A file with another cell where the cursor stands.
    char file[96];
    snprintf(file, sizeof file, "o,5\r\ni,%d,%d,0,2,3,4,6,7\r\n", slab & 255, slab >> 8);
    put_text("dat/izoload.dat", file);
    src_cubrik_link_edit(4);
    ticks_to_end();
    src_cubrik_cursor_move(CUBRIK_AXIS_Z, 1);
    EXPECT_EQ(cubrik_grid[slab], cell(2, 3, 4, 6, 5, 0, 7));
    EXPECT_EQ(cells().size(), 2u);
}

TEST_F(CubrikSource, LeavingTheSlotPutsTheCellBack)
{
    const int32_t k = cubrik_index(128, 128, 128);
    cubrik_cell_put(k, cell(5, 6, 7, 8, 9));
    place(src_cubrik_proc, 0);
    EXPECT_EQ(cubrik_grid[k].object, 0);
    // A copy of the slot does nothing; the slot leaving puts the cell back.
    call(src_cubrik_proc, MOD_CMD_PLACED, 0);
    EXPECT_EQ(cubrik_grid[k].object, 0);
    call(src_cubrik_proc, MOD_CMD_RELEASE, 0);
    EXPECT_EQ(cubrik_grid[k], cell(5, 6, 7, 8, 9));
}

TEST_F(CubrikSource, ObjectAndMoveLinks)
{
    place(src_cubrik_proc, 0);
    cubrik_grid_clear();
    cubrik_cell_put(cubrik_index(5, 5, 5), cell(1, 1, 1, 0, 2));
    cubrik_block.os = 2;
    cubrik_block.oe = 3;
    cubrik_block.copy_dir = CUBRIK_Y_PLUS;
    cubrik_block.copy_distance = 4;
    src_cubrik_link_object(0);
    EXPECT_EQ(cubrik_grid[cubrik_index(5, 9, 5)].object, 3);
    cubrik_block.step8 = 1;
    src_cubrik_link_move(CUBRIK_Z_PLUS);
    EXPECT_EQ(cubrik_grid[cubrik_index(5, 5, 13)].object, 2);
    src_cubrik_link_object(1);
    EXPECT_EQ(cubrik_grid[cubrik_index(5, 5, 13)].object, 3);
    cubrik_block.os = 3;
    src_cubrik_link_object(2);
    EXPECT_EQ(src_cubrik_find_nth(3, 0), -1);
}

TEST_F(CubrikSource, LevelLinesKeysAndTheMousePansTheView)
{
    size(160, 120);
    place(src_cubrik_proc, 0);
    key(src_cubrik_proc, 0, 'T', 1);
    EXPECT_EQ(st()->levels.red_level, 0);
    key(src_cubrik_proc, 0, 'T');
    EXPECT_EQ(save(src_cubrik_proc, 0), (std::vector<std::string>{"red_level,255", "green_level,0", "blue_level,0"}));
    load(src_cubrik_proc, 0, "green,300");
    EXPECT_EQ(st()->levels.green_level, 255);
    env.kind = MOD_EVENT_POINTER;
    env.x = 100;
    env.y = 10;
    env.left = 1;
    module_ctx ctx{};
    ctx.env = &env;
    call(src_cubrik_proc, MOD_CMD_INPUT, 0, &ctx);
    EXPECT_EQ(st()->view_x, 80);
    EXPECT_EQ(st()->view_y, -200);
}

TEST_F(CubrikSource, TemplateCubeOfOneHundred)
{
    place(src_cubrik_proc, 0);
    const float want[3][4][2] = {{{0, 0}, {86, -50}, {86, -150}, {0, -100}},
                                 {{0, 0}, {-86, -50}, {-86, -150}, {0, -100}},
                                 {{0, -100}, {86, -150}, {0, -200}, {-86, -150}}};
    for (int f = 0; f < 3; f++)
        for (int p = 0; p < 4; p++) {
            EXPECT_EQ(cubrik_block.template_quads[f][p].x, want[f][p][0]);
            EXPECT_EQ(cubrik_block.template_quads[f][p].y, want[f][p][1]);
        }
}

TEST_F(CubrikSource, PanelOneWindow)
{
    module_ctx ctx{};
    call(src_cubrik_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    cubrik_state& b = cubrik_block;
    std::vector<panel_row> rows = {panel_background()};
    const char* xyz[3] = {"x", "y", "z"};
    for (int i = 0; i < 6; i++)
        rows.push_back(panel_slider_fn(1 + 2 * i, 0, xyz[i % 3], i < 3 ? 0 : 1, 255));
    rows.push_back(panel_number_fn(13, 5, "#02#~169~col", 0, 31, cubrik_get_colour, cubrik_set_colour));
    rows.push_back(panel_number_fn(13, 6, "#02#~169~shade", 0, 31, cubrik_get_shade, cubrik_set_shade));
    rows.push_back(panel_number_fn(13, 8, "#02#~169~id", 0, 255, cubrik_get_id, cubrik_set_id));
    expect_panel(ctx, "BLACK", rows, 1, false);
    // The rest, element by element.
    const gui_element* e = ctx.panel1->elements;
    for (size_t i = 0; i < rows.size(); i++)
        e = e->next;
    struct link_want {
        int32_t col, row;
        std::vector<std::string> labels;
        void (*fn)(int32_t);
    };
    auto links = [&](const link_want& w) {
        SCOPED_TRACE(w.labels[0]);
        ASSERT_EQ(e->kind, GUI_KIND_LINKS);
        EXPECT_EQ(e->col, w.col);
        EXPECT_EQ(e->row, w.row);
        const gui_links* l = (const gui_links*)e->item;
        ASSERT_EQ(l->count, (int32_t)w.labels.size());
        EXPECT_EQ(l->on_click, w.fn);
        for (int32_t i = 0; i < l->count; i++) {
            EXPECT_EQ(std::string(gui_links_of((gui_links*)l)[i].label), "~175~" + w.labels[i] + "~134~");
            EXPECT_STREQ(gui_links_of((gui_links*)l)[i].help, "^HELP^");
        }
        e = e->next;
    };
    auto number_fn = [&](int32_t col, int32_t row, const char* label, int32_t lo, int32_t hi) {
        SCOPED_TRACE(label);
        ASSERT_EQ(e->kind, GUI_KIND_NUMBER_FN);
        EXPECT_EQ(e->col, col);
        EXPECT_EQ(e->row, row);
        const gui_number_fn* n = (const gui_number_fn*)e->item;
        EXPECT_STREQ(n->label, label);
        EXPECT_EQ(n->min, lo);
        EXPECT_EQ(n->max, hi);
        EXPECT_STREQ(n->help, "^HELP^");
        e = e->next;
    };
    auto number = [&](int32_t col, int32_t row, const char* label, int32_t lo, int32_t hi, const int32_t* field,
                      const char* help) {
        SCOPED_TRACE(label);
        ASSERT_EQ(e->kind, GUI_KIND_NUMBER);
        EXPECT_EQ(e->col, col);
        EXPECT_EQ(e->row, row);
        const gui_number* n = (const gui_number*)e->item;
        EXPECT_STREQ(n->label, label);
        EXPECT_EQ(n->min, lo);
        EXPECT_EQ(n->max, hi);
        EXPECT_EQ(n->value, field);
        EXPECT_STREQ(n->help, help);
        e = e->next;
    };
    links({13, 1, {"add", "del", "edit", "save", "l", "set col", "all"}, src_cubrik_link_edit});
    number_fn(1, 10, "#02#~169~color", 0, 31);
    number_fn(13, 3, "#02#~169~obj", 1, 33);
    number_fn(21, 3, "#02#~169~item", 0, 9999);
    number(30, 7, "#02#~169~os", 1, 33, &b.os, "^HELP^");
    number(38, 7, "#02#~169~oe", 1, 33, &b.oe, "^HELP^");
    links({30, 9, {"copy", "merge", "obj-del"}, src_cubrik_link_object});
    ASSERT_EQ(e->kind, GUI_KIND_CYCLE);
    EXPECT_EQ(e->col * 100 + e->row, 3803);
    const gui_cycle_of<6>* cy = (const gui_cycle_of<6>*)e->item;
    EXPECT_EQ(cy->head.count, 6);
    EXPECT_EQ(cy->head.value, &b.copy_dir);
    EXPECT_STREQ(cy->labels[5].label, "z+");
    e = e->next;
    number(35, 5, "-size", 0, 128, &b.copy_distance, "^DESC^");
    links({34, 14, {"x-", "x+", "y-", "y+", "z-", "z+"}, src_cubrik_link_move});
    ASSERT_EQ(e->kind, GUI_KIND_TOGGLE);
    EXPECT_EQ(((const gui_toggle*)e->item)->value, &b.step8);
    EXPECT_STREQ(((const gui_toggle*)e->item)->on.text, "~8~X");
    e = e->next;
    ASSERT_EQ(e->kind, GUI_KIND_FLOAT);
    EXPECT_EQ(((const gui_float*)e->item)->value, &b.scale);
    EXPECT_STREQ(((const gui_float*)e->item)->help, "^DEC^");
    e = e->next;
    int32_t* edits[3] = {b.edit_right, b.edit_left, b.edit_top};
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(e->kind, GUI_KIND_PALETTE);
        EXPECT_EQ(e->col, 1 + 6 * i);
        EXPECT_EQ(((const gui_palette*)e->item)->r, &edits[i][2]);
        EXPECT_EQ(((const gui_palette*)e->item)->b, &edits[i][0]);
        e = e->next;
    }
    EXPECT_EQ(e, nullptr);
}

// The panel in a source area, driven through the kit as an operator would:
// the numbers and links reach the editor and the grid.
TEST_F(CubrikSource, PanelNumbersAndLinksWorkThroughTheKit)
{
    place(src_cubrik_proc, 0);
    cubrik_block = *st();
    PanelGui gui;
    gui.SetUp();
    gui.start(400, 200);
    module_ctx ctx{};
    call(src_cubrik_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    tool_panel_area(gui, ctx.panel1);
    const gui_element* e = ctx.panel1->elements;
    auto element = [&](int32_t kind, int32_t col, int32_t row) {
        for (const gui_element* at = e; at; at = at->next)
            if (at->kind == kind && at->col == col && at->row == row)
                return at;
        return (const gui_element*)nullptr;
    };
    // The "col" number: the wheel steps the brush colour and stamps it.
    const gui_element* col = element(GUI_KIND_NUMBER_FN, 13, 5);
    ASSERT_NE(col, nullptr);
    std::vector<wire_row> rows = {{13, 5, GUI_KIND_NUMBER_FN, &cubrik_block.brush_colour, 4, 0, 31}};
    int32_t x, y;
    wire_point(col, rows[0], &x, &y);
    gui.mouse(8 + 13 * 8 + x, 8 + 5 * 8 + y, 0, 0, 1);
    gui.pass();
    EXPECT_EQ(cubrik_block.brush_colour, 1);
    EXPECT_EQ(cubrik_grid[cubrik_block.selected].colour, 1);
    // A link of the edit links and of the move links, clicked at their labels.
    auto click = [&](int32_t col, int32_t row) {
        gui.mouse(8 + col * 8 + 4, 8 + row * 8 + 4, 1, 1);
        gui.mouse(8 + col * 8 + 4, 8 + row * 8 + 4, 0, 0);
        gui.pass();
    };
    click(13 + 19, 1);   // "save"
    EXPECT_TRUE(std::filesystem::exists("dat/izosave.dat"));
    const int32_t first = src_cubrik_find_nth(1, 0);
    click(34 + 6, 14 + 4);   // "z+": object 1 one level up
    EXPECT_EQ(src_cubrik_find_nth(1, 0), first + 65536);
    gui.TearDown();
}

}  // namespace

// Every saved line far past its range over the seeded grid, at both ends of
// the clock: the levels load as their bounds.
TEST_F(CubrikSource, SavedLinesAtFarValuesLoadAsTheirBounds)
{
    const src_extremes_seen seen = src_play_extremes(*this, src_cubrik_proc, 0);
    src_expect_held(seen, {{0, "red_level", 255}, {1, "blue_level", 0}});
}
