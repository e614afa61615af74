// The grid connection source: the type-0 line's breathing ends, the
// background alone without points or model, its lines, a model of more
// points than the tables hold, the budget of line points, the golden frame
// of the show's grid, the show's grid at the default distance, and two slots
// at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/test_paths.h"
#include "app/engine_state.h"
#include "config/dpack.h"
#include "r3d/model3d_build.h"
#include "r3d/model3d_file.h"
#include "sources/view3d/src_gridconnect.h"
#include "tests/model3d_writer.h"
#include "tests/sources/r3d_channels_keep.h"
#include "tests/sources/source_panel_check.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_extremes.h"

namespace {

struct GridconnectTest : SourceTest {
    r3d_channels_keep channels;

    void SetUp() override
    {
        SourceTest::SetUp();
        memset(&dpack_directory, 0, sizeof dpack_directory);
    }
    void TearDown() override
    {
        model3d_free(&gridconnect_model);
        memset(&dpack_directory, 0, sizeof dpack_directory);
        SourceTest::TearDown();
    }
    gridconnect_state* st(int32_t slot = 0) { return state<gridconnect_state>(slot); }
    // A grid of w x h points 4 apart around the origin in the model's x-z
    // plane, with two faces a cell.
    static void use_grid(int32_t w, int32_t h)
    {
        model3d_writer_object o;
        for (int32_t j = 0; j < h; j++)
            for (int32_t i = 0; i < w; i++)
                o.points.push_back({(i - w / 2) * 4.0f, 0.0f, (j - h / 2) * 4.0f, 0.0f, 0.0f});
        for (int32_t j = 0; j + 1 < h; j++)
            for (int32_t i = 0; i + 1 < w; i++) {
                const uint16_t a = (uint16_t)(j * w + i);
                o.faces.push_back({a, (uint16_t)(a + 1), (uint16_t)(a + w)});
                o.faces.push_back({(uint16_t)(a + 1), (uint16_t)(a + w + 1), (uint16_t)(a + w)});
            }
        const std::vector<uint8_t> bytes = model3d_write({o});
        model3d_free(&gridconnect_model);
        ASSERT_EQ(model3d_parse(bytes.data(), bytes.size(), &gridconnect_model), 1);
    }
    // Pixels other than the colour.
    int64_t other_than(uint32_t colour, int32_t slot = 0)
    {
        return std::count_if(frame(slot), frame(slot) + (size_t)width() * height(),
                             [&](uint32_t p) { return (p & 0xFFFFFFu) != colour; });
    }
};

TEST_F(GridconnectTest, PairLineEndsFollowTheFactors)
{
    const vec2 a{100, 40}, b{60, 20};
    struct {
        double fx, fy;
        int32_t want[4];
    } cases[] = {
        {0, 0, {100, 40, 60, 20}},         // time 0, vertex 0: a to b
        {1, 1, {60, 20, 100, 40}},         // the ends swap
        {-1, -1, {140, 60, 20, 0}},        // three times as long, same middle
        {0.5, -1, {80, 60, 80, 0}},
    };
    for (const auto& c : cases) {
        int32_t got[4];
        gridconnect_pair_line(a, b, c.fx, c.fy, got);
        EXPECT_EQ(std::vector<int32_t>(got, got + 4), std::vector<int32_t>(c.want, c.want + 4)) << c.fx << " " << c.fy;
    }
    // Ends are truncated toward zero.
    int32_t got[4];
    gridconnect_pair_line({-1.5f, 2.5f}, {0.5f, 0.5f}, 0, 0, got);
    EXPECT_EQ(std::vector<int32_t>(got, got + 4), (std::vector<int32_t>{-1, 2, 0, 0}));
}

TEST_F(GridconnectTest, WithoutPointsOrModelOnlyTheBackground)
{
    place(src_gridconnect_proc, 0);
    for (const char* l : {"col_bg_r,10", "col_bg_g,20", "col_bg_b,30", "type,1"})
        load(src_gridconnect_proc, 0, l);
    engine_time_ms = 2000;
    fill(frame(0), 0x123456);
    render(src_gridconnect_proc, 0);   // no model loaded
    EXPECT_EQ(other_than(0x0A141E), 0);
    // A model whose object has no points.
    const std::vector<uint8_t> bytes = model3d_write({model3d_writer_object{}});
    ASSERT_EQ(model3d_parse(bytes.data(), bytes.size(), &gridconnect_model), 1);
    fill(frame(0), 0x123456);
    render(src_gridconnect_proc, 0);
    EXPECT_EQ(other_than(0x0A141E), 0);
    load(src_gridconnect_proc, 0, "type,0");
    render(src_gridconnect_proc, 0);
    EXPECT_EQ(other_than(0x0A141E), 0);
}

TEST_F(GridconnectTest, LinesClampAndRoundTrip)
{
    place(src_gridconnect_proc, 0);
    EXPECT_EQ(save(src_gridconnect_proc, 0),
              (std::vector<std::string>{"type,0", "col_bg_r,0", "col_bg_g,0", "col_bg_b,0", "col_pen_r,192",
                                        "col_pen_g,192", "col_pen_b,192", "distance,-150"}));
    struct {
        const char* line;
        int32_t gridconnect_state::*field;
        int32_t want;
    } cases[] = {
        {"type,7", &gridconnect_state::type, 1},
        {"TYPE , -3", &gridconnect_state::type, 0},
        {"distance,-5000", &gridconnect_state::distance, -1000},
        {"distance,4000", &gridconnect_state::distance, 1000},
        {"col_pen_r,300", &gridconnect_state::col_pen_r, 255},
        {"col_bg_b,-1", &gridconnect_state::col_bg_b, 0},
    };
    for (const auto& c : cases) {
        load(src_gridconnect_proc, 0, c.line);
        EXPECT_EQ(st()->*c.field, c.want) << c.line;
    }
    const gridconnect_state before = *st();
    load(src_gridconnect_proc, 0, "col_pen,1");
    load(src_gridconnect_proc, 0, "dist,5");
    EXPECT_EQ(memcmp(st(), &before, sizeof before), 0) << "other keys change nothing";

    const std::vector<std::string> set = {"type,1",      "col_bg_r,1",  "col_bg_g,2",  "col_bg_b,3",
                                          "col_pen_r,4", "col_pen_g,5", "col_pen_b,6", "distance,-321"};
    for (const std::string& l : set)
        load(src_gridconnect_proc, 0, l);
    EXPECT_EQ(save(src_gridconnect_proc, 0), set);
}

TEST_F(GridconnectTest, TablesHoldAtMost1024Points)
{
    use_grid(44, 25);   // 1100 points
    ASSERT_EQ(gridconnect_model.objects[0].vertex_count - gridconnect_model.objects[0].face_count, 1100);
    EXPECT_EQ(gridconnect_project(0, -150, 1234), GRIDCONNECT_POINTS);
    size(320, 240);
    place(src_gridconnect_proc, 0);
    load(src_gridconnect_proc, 0, "distance,-400");
    engine_time_ms = 1234;
    for (const char* type : {"type,0", "type,1"}) {
        load(src_gridconnect_proc, 0, type);
        render(src_gridconnect_proc, 0);
        EXPECT_GT(other_than(0), 0) << type;
    }
}

// The show's grid seen from 1000 units: type 0 a burst of breathing lines
// between opposite faces, type 1 a ring of bands round the cube.
TEST_F(GridconnectTest, LinesStopAtOneFrameOfPoints)
{
    use_grid(44, 25);
    size(160, 120);
    place(src_gridconnect_proc, 0);
    gridconnect_state s = *st();
    s.type = 1;
    s.distance = -1000;
    // Long lines over a small frame: the budget ends the frame.
    EXPECT_EQ(gridconnect_render(&s, frame(0), 0, 4321), (int64_t)160 * 120);
    // Short ones (a small grid seen from far off) are all drawn.
    use_grid(3, 3);
    const int64_t drawn = gridconnect_render(&s, frame(0), 0, 4321);
    EXPECT_GT(drawn, 0);
    EXPECT_LT(drawn, (int64_t)160 * 120);
}

TEST_F(GridconnectTest, GoldenGridAt2000Ms)
{
    size(1920, 1080);
    ASSERT_EQ(dpack_init_file((std::string(test_binary_dir()) + "/zelvane").c_str()), 0);
    start(src_gridconnect_proc, "gridconnect");
    ASSERT_GT(gridconnect_model.object_count, 0);
    for (const char* type : {"type,0", "type,1"}) {
        place(src_gridconnect_proc, 0);
        load(src_gridconnect_proc, 0, type);
        load(src_gridconnect_proc, 0, "distance,-1000");
        engine_time_ms = 2000;
        render(src_gridconnect_proc, 0);
        // Full-size pictures are too large to keep: their hashes (the
        // pictures were looked at when the hashes were written).
        expect_hash("gridconnect", std::string("grid_2000ms_type") + (type + 5), frame(0));
    }
}

// The show's grid seen from the default distance, inside the turning cube:
// a good part of every second's frame of a minute is lines.
using GridconnectDefault = GridconnectTest;

TEST_F(GridconnectDefault, ThePacksGridLightsEverySecondOfAMinute)
{
    size(1920, 1080);
    ASSERT_EQ(dpack_init_file((std::string(test_binary_dir()) + "/zelvane").c_str()), 0);
    start(src_gridconnect_proc, "gridconnect");
    ASSERT_GT(gridconnect_model.object_count, 0);
    place(src_gridconnect_proc, 0);
    ASSERT_EQ(st()->distance, -150);
    ASSERT_EQ(st()->type, 0);
    const int64_t pixels = (int64_t)width() * height();
    for (int32_t t = 0; t <= 60000; t += 1000) {
        engine_time_ms = t;
        render(src_gridconnect_proc, 0);
        EXPECT_GE(other_than(0) * 100, pixels) << "under 1 % lit at " << t << " ms";
    }
}

TEST_F(GridconnectTest, PanelOneWindow)
{
    module_ctx ctx{};
    call(src_gridconnect_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    gridconnect_state& b = gridconnect_block;
    expect_panel(ctx, "BLACK",
                 {panel_background(), panel_palette(1, 0, &b.col_bg_r, &b.col_bg_g, &b.col_bg_b),
                  panel_palette(7, 0, &b.col_pen_r, &b.col_pen_g, &b.col_pen_b),
                  panel_slider_sized(1, 12, "dist", 4, 8, -1000, 1000, &b.distance),
                  panel_number_labelled(1, 10, "#0e#~169~~170~TYPE", 0, 1, &b.type)},
                 1);
}

TEST_F(GridconnectTest, TwoSlotsOnTwoWorkersDrawAsInTurn)
{
    use_grid(12, 12);
    const std::vector<std::string> lines[2] = {{"type,0"}, {"type,1", "distance,-300", "col_pen_g,40"}};
    two_slot_hashes h = render_two_slots(src_gridconnect_proc, lines, 20);
    for (int k = 0; k < 2; k++)
        EXPECT_EQ(h.together[k], h.alone[k]) << "slot " << k;
    EXPECT_NE(h.alone[0], h.alone[1]);
}

}   // namespace

// Every saved line far past its range over a grid, at both ends of the
// clock: the distance and the colours load as their bounds.
TEST_F(GridconnectTest, SavedLinesAtFarValuesLoadAsTheirBounds)
{
    use_grid(8, 8);
    const src_extremes_seen seen = src_play_extremes(*this, src_gridconnect_proc, 0);
    src_expect_held(seen, {{0, "distance", 1000}, {1, "distance", -1000}, {0, "col_pen_r", 255}, {1, "type", 0}});
}
