// The curves source: the random paths of a reset, the sliding and wrapping
// piece, what a render draws of it, and the settings it has not.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/plat_rand.h"
#include "sources/generative/src_curves.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"

namespace {

struct CurvesTest : SourceTest {
    curves_state* st(int32_t slot) { return state<curves_state>(slot); }
    // Only path 0 is drawn: a straight run along row 10 with x = 10 + 20u at
    // position u (the middle control point of each segment halfway).
    void straight_path(int32_t slot)
    {
        memset(st(slot), 0, sizeof(curves_state));
        curve_path& p = st(slot)->path[0];
        p.segments = 29.0f;
        p.piece_length = 0.3f;
        for (int32_t j = 0; j < CURVES_POINTS; j++) {
            p.ctrl_points[j][0] = 10.0f + 10.0f * (float)j;
            p.ctrl_points[j][1] = 10.5f;
        }
    }
    // The columns lit in the frame; every lit pixel must lie in row 10.
    std::vector<int32_t> lit_columns(int32_t slot)
    {
        std::vector<int32_t> cols;
        for (int32_t y = 0; y < height(); y++)
            for (int32_t x = 0; x < width(); x++)
                if (pixel(slot, x, y)) {
                    EXPECT_EQ(y, 10) << "at " << x;
                    cols.push_back(x);
                }
        return cols;
    }
    size_t nonzero(int32_t slot)
    {
        size_t n = 0;
        for (size_t i = 0; i < (size_t)width() * height(); i++)
            n += frame(slot)[i] != 0;
        return n;
    }
};

TEST_F(CurvesTest, BeforeItsDefaultsARenderOnlyClears)
{
    fill(frame(0), 0x80808080);
    render(src_curves_proc, 0);
    EXPECT_EQ(nonzero(0), 0u);
    // An all-zero block ticks (nothing to wrap) and returns.
    tick(src_curves_proc, 0, 255);
    render(src_curves_proc, 0);
    EXPECT_EQ(nonzero(0), 0u);
    EXPECT_EQ(st(0)->path[5].piece_start, (float)(0.002 * 255));
}

TEST_F(CurvesTest, ResetDrawsPathsThroughTheMidpointsOfRandomPoints)
{
    size(80, 60);
    crt_srand(7);
    place(src_curves_proc, 0);
    // The same draws: x before y, each of 2W (2H) values shifted back by
    // half a frame; 32 points a path, the last unused.
    crt_srand(7);
    for (int32_t i = 0; i < CURVES_PATHS; i++) {
        const curve_path& p = st(0)->path[i];
        EXPECT_EQ(p.piece_start, 0.0f);
        EXPECT_EQ(p.piece_length, 0.3f);
        EXPECT_EQ(p.segments, 29.0f);
        float r[CURVES_RANDOM_POINTS][2];
        for (auto& pt : r) {
            pt[0] = (float)(crt_rand() % 160 - 40);
            pt[1] = (float)(crt_rand() % 120 - 30);
        }
        EXPECT_EQ(p.ctrl_points[0][0], r[0][0]);
        EXPECT_EQ(p.ctrl_points[0][1], r[0][1]);
        for (int32_t k = 0; k < CURVES_SEGMENTS; k++)
            for (int32_t c = 0; c < 2; c++) {
                ASSERT_EQ(p.ctrl_points[2 * k + 1][c], r[k + 1][c]) << i << " " << k;
                ASSERT_EQ(p.ctrl_points[2 * k + 2][c], (r[k + 1][c] + r[k + 2][c]) * 0.5f) << i << " " << k;
            }
    }
}

TEST_F(CurvesTest, ThePieceStartsAtTheFirstPointAndIsCutAtThePathsEnd)
{
    size(600, 24);
    straight_path(0);
    render(src_curves_proc, 0);
    // u = 0 .. 0.25: x 10 .. 15, the first point drawn.
    std::vector<int32_t> cols = lit_columns(0);
    EXPECT_EQ(cols, (std::vector<int32_t>{10, 11, 12, 13, 14, 15}));

    // In the middle of the path the piece is as long.
    st(0)->path[0].piece_start = 10.0f;
    render(src_curves_proc, 0);
    cols = lit_columns(0);
    ASSERT_FALSE(cols.empty());
    EXPECT_EQ(cols.front(), 210);
    EXPECT_EQ(cols.size(), 6u);

    // Past 28.7 the piece ends with segment 28 (x 590) and is shorter.
    st(0)->path[0].piece_start = 28.8f;
    render(src_curves_proc, 0);
    cols = lit_columns(0);
    ASSERT_FALSE(cols.empty());
    EXPECT_GE(cols.front(), 585);
    EXPECT_LE(cols.back(), 589);
    EXPECT_LT(cols.size(), 6u);

    // At 29 nothing of it is drawn.
    st(0)->path[0].piece_start = 29.0f;
    render(src_curves_proc, 0);
    EXPECT_EQ(nonzero(0), 0u);
}

TEST_F(CurvesTest, TicksSlideThePiecesAndWrapAtTheEnd)
{
    place(src_curves_proc, 0);
    tick(src_curves_proc, 0, 20);
    for (const curve_path& p : st(0)->path)
        EXPECT_EQ(p.piece_start, (float)(0.0f + 0.002 * 20));

    // 725 ticks of 20 ms carry the piece through all 29 segments.
    place(src_curves_proc, 0);
    float before = 0.0f;
    int32_t wrapped_at = -1;
    for (int32_t i = 1; i <= 726; i++) {
        tick(src_curves_proc, 0, 20);
        float now = st(0)->path[0].piece_start;
        ASSERT_LE(now, 29.0f) << i;
        if (now < before && wrapped_at < 0)
            wrapped_at = i;
        before = now;
    }
    // 724 steps of 0.04 reach 28.96, the 725th passes 29 and drops back.
    EXPECT_EQ(wrapped_at, 725);
    EXPECT_NEAR(st(0)->path[0].piece_start, 0.0403f, 0.0001f);
    for (const curve_path& p : st(0)->path)
        EXPECT_EQ(p.piece_start, st(0)->path[0].piece_start);
}

TEST_F(CurvesTest, OnlyRecordsThatCanWrapAreWrapped)
{
    place(src_curves_proc, 0);
    curve_path* p = st(0)->path;
    const float inf = std::numeric_limits<float>::infinity();
    p[0].segments = 0.0f;
    p[0].piece_start = 40.0f;
    p[1].segments = -3.0f;
    p[1].piece_start = 40.0f;
    p[2].piece_start = std::numeric_limits<float>::quiet_NaN();
    p[3].piece_start = inf;
    p[4].segments = std::numeric_limits<float>::quiet_NaN();
    p[4].piece_start = 40.0f;
    // Wrapped by whole path lengths, to at most the length.
    p[5].piece_start = 58.0f;
    p[6].piece_start = 1e30f;
    p[7].piece_start = 30.5f;
    p[8].piece_start = -5.0f;
    tick(src_curves_proc, 0, 0);
    EXPECT_EQ(p[0].piece_start, 40.0f);
    EXPECT_EQ(p[1].piece_start, 40.0f);
    EXPECT_TRUE(std::isnan(p[2].piece_start));
    EXPECT_EQ(p[3].piece_start, inf);
    EXPECT_EQ(p[4].piece_start, 40.0f);
    EXPECT_EQ(p[5].piece_start, 29.0f);
    EXPECT_GT(p[6].piece_start, 0.0f);
    EXPECT_LE(p[6].piece_start, 29.0f);
    EXPECT_EQ(p[7].piece_start, 1.5f);
    EXPECT_EQ(p[8].piece_start, -5.0f);
    // Such records draw nothing odd either.
    p[9].segments = 1e30f;
    p[10].segments = inf;
    render(src_curves_proc, 0);
}

TEST_F(CurvesTest, GoldenFramesAfterResetAndTicks)
{
    size(160, 120);
    crt_srand(1);
    place(src_curves_proc, 0);
    render(src_curves_proc, 0);
    expect_golden("curves_reset", frame(0));
    for (int32_t i = 0; i < 50; i++)
        tick(src_curves_proc, 0, 40);
    render(src_curves_proc, 0);
    expect_golden("curves_ticks", frame(0));
}

TEST_F(CurvesTest, SavesNothingAndLoadsNothing)
{
    place(src_curves_proc, 0);
    std::vector<uint8_t> before(state<uint8_t>(0), state<uint8_t>(0) + sizeof(curves_state));
    EXPECT_TRUE(save(src_curves_proc, 0).empty());
    for (const char* line : {"piece_start,3", "segments,0", "", ",", "x,1,2,3"})
        load(src_curves_proc, 0, line);
    load(src_curves_proc, 0, std::string(5000, 'a') + "," + std::string(5000, '9'));
    EXPECT_EQ(memcmp(before.data(), state<uint8_t>(0), before.size()), 0);
}

TEST_F(CurvesTest, ASlotCopyKeepsThePathsAndEachResetMakesNewOnes)
{
    place(src_curves_proc, 0);
    place(src_curves_proc, 1);
    EXPECT_NE(memcmp(st(0)->path, st(1)->path, sizeof(curves_state)), 0);

    memcpy(st(2), st(0), sizeof(curves_state));
    call(src_curves_proc, MOD_CMD_PLACED, 2);
    for (int32_t i = 0; i < 30; i++)
        for (int32_t s : {0, 2})
            tick(src_curves_proc, s, 33);
    render(src_curves_proc, 0);
    render(src_curves_proc, 2);
    EXPECT_EQ(hash(frame(0)), hash(frame(2)));
    EXPECT_NE(nonzero(0), 0u);
}

TEST_F(CurvesTest, EveryCommandReportsTheBlock)
{
    for (uint8_t cmd = 0; cmd <= 16; cmd++) {
        if (cmd == MOD_CMD_BUILD_GUI)
            continue;
        module_ctx ctx{};
        call(src_curves_proc, cmd, 0, &ctx);
        EXPECT_EQ(ctx.state_block, &curves_block);
        EXPECT_EQ(ctx.state_size, (int32_t)sizeof(curves_state));
    }
    // Without an instance nothing is touched.
    module_ctx ctx{};
    src_curves_proc(MOD_CMD_TICK, &ctx);
    src_curves_proc(MOD_CMD_RENDER, &ctx);
    EXPECT_EQ(ctx.state_block, &curves_block);
}

// It saves no lines and takes none: lines far off change nothing, and the
// crawl renders at both ends of the clock.
TEST_F(CurvesTest, LinesFarOffAreHeldWhereRead)
{
    const src_extremes_seen seen =
        src_play_extremes(*this, src_curves_proc, 0, {"x,512666666666", "segments,-99999999999"});
    for (const std::vector<std::string>& saved : seen.saved)
        EXPECT_TRUE(saved.empty());
}

}  // namespace
