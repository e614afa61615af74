// b20 effects 13 (cross-hairs), 10 (branches), 12 (tumbling points) and 2
// (star rings), and the golden frames of every built effect.
#include <cmath>
#include <set>
#include <tuple>

#include "app/engine_state.h"
#include "gfx/gfx_circle.h"
#include "gfx/gfx_line.h"
#include "platform/plat_rand.h"
#include "tests/sources/b20/b20_fixture.h"

namespace {

// Calls each effect function directly with a trigger flag and a step count, then checks the
// records it keeps, its counters and the pixels it drew. A trigger starts or adds something, and
// the steps age what is already there, so a call with 0 steps draws without advancing. Slot
// indices, waits and levels outlive a call, so the loops here depend on what earlier calls left
// behind. Counting the random draws shows whether an effect used chance at all. The last test runs
// whole effects through golden_run instead and compares stored frames.
TEST_F(B20Test, CrossHairsSitInTheCornerBoxesAndNeverTwiceInOneCorner)
{
    // The boxes are 240 by 135 pixels, an eighth of the frame each way, and the right and bottom
    // ones mirror the others: 1919 - 269 = 1650 and 1079 - 156 = 923.
    at(1920, 1080);
    // Corner code 0 is top-left, so starting from it makes the first pass also check that the
    // first corner is another one.
    int32_t last = 0;
    for (int i = 0; i < 300; i++) {
        // The index is read before the call because the trigger fills this slot and then moves the
        // index on.
        const int32_t slot = src_b20_e13_next;
        EXPECT_EQ(src_b20_fx_crosshairs(st(), frame(0), 1, 1), 1);
        const src_b20_crosshair& c = st()->crosshairs[slot];
        const bool right = c.x >= 960, bottom = c.y >= 540;
        if (right)
            EXPECT_TRUE(c.x >= 1650 && c.x <= 1889) << c.x;
        else
            EXPECT_TRUE(c.x >= 30 && c.x <= 269) << c.x;
        if (bottom)
            EXPECT_TRUE(c.y >= 923 && c.y <= 1057) << c.y;
        else
            EXPECT_TRUE(c.y >= 22 && c.y <= 156) << c.y;
        // Right adds 1 and bottom adds 2, so a cross-hair at (1700, 1000) has code 3.
        const int32_t code = (right ? 1 : 0) + (bottom ? 2 : 0);
        EXPECT_EQ(code, src_b20_e13_corner);
        EXPECT_NE(code, last) << "at " << i << (i == 0 ? ": the first is never top-left" : "");
        EXPECT_EQ(c.spread, 1) << "the trigger frame advances it";
        last = code;
    }
    // The slots are reused in a circle of 16: 300 cross-hairs are 18 full rounds and 12 more.
    EXPECT_EQ(src_b20_e13_next, 300 % 16);
}

TEST_F(B20Test, ACrossHairLivesSeventyTwoStepsAtFullHd)
{
    at(1920, 1080);
    // Triggered with 0 steps, so the spread starts at exactly 0 and the sums below hold.
    src_b20_fx_crosshairs(st(), frame(0), 1, 0);
    // A copy, because the position is still needed after the record's spread has been overwritten.
    const src_b20_crosshair c = st()->crosshairs[0];
    EXPECT_EQ(c.spread, 0);
    std::vector<uint32_t> f = canvas();
    // The steps add up from call to call: 35, 36, 71, 72. The last row shows that the spread stays
    // at 72 once the cross-hair is finished, even with 5 more steps.
    for (auto [steps, spread, drawn] : {std::tuple<int, int, bool>{35, 35, true}, {1, 36, true}, {35, 71, true},
                                        {1, 72, false}, {5, 72, false}}) {
        std::fill(f.begin(), f.end(), 0);
        src_b20_fx_crosshairs(st(), f.data(), 0, steps);
        EXPECT_EQ(st()->crosshairs[0].spread, spread);
        EXPECT_EQ(!blank(f.data()), drawn) << spread;
    }
    // Spread 35 (half - 1): the lines at 35; spread 36: at L = 72.
    for (auto [spread, d] : {std::pair<int, int>{35, 35}, {36, 72}, {71, 37}}) {
        // Setting the spread by hand and drawing with 0 steps tests one distance at a time. Up to
        // 35 the distance equals the spread; from 36 it runs back from 72 as 108 - spread, so 71
        // gives 37.
        st()->crosshairs[0].spread = spread;
        std::fill(f.begin(), f.end(), 0);
        src_b20_fx_crosshairs(st(), f.data(), 0, 0);
        // The line on the frame's side of the circle.
        const int32_t column = c.x < 960 ? c.x + d : c.x - d;
        // The row is taken in the half of the frame away from the cross-hair's box, so the pixel
        // read belongs to the long vertical line and not to the circle.
        const uint32_t yellow = f[(size_t)(c.y < 540 ? 800 : 300) * 1920 + column];
        EXPECT_NE(yellow & 0xFFFF00, 0u) << spread;
        EXPECT_EQ(yellow & 0xFF, 0u) << spread;
    }
}

TEST_F(B20Test, CrossHairsNeedBoxesOfAPixel)
{
    // An eighth of a width of 7 is 0 in whole numbers, which leaves no box to place a cross-hair
    // in. The height of 48 alone would do.
    at(7, 48);
    const uint64_t draws = crt_rand_draws();
    EXPECT_EQ(src_b20_fx_crosshairs(st(), frame(0), 1, 1), 1);
    // An unchanged count shows that no position was drawn at random, yet the call still returns 1.
    EXPECT_EQ(crt_rand_draws(), draws);
    EXPECT_TRUE(blank(frame(0)));
}

TEST_F(B20Test, BranchTreesStayWithinTheirTable)
{
    at(640, 480);
    for (int seed = 1; seed <= 150; seed++) {
        // Seeding on each pass gives 150 different trees that can be repeated, so a failing one
        // can be rebuilt from its seed.
        crt_srand(seed);
        src_b20_fx_branches(st(), frame(0), 1, 0);
        const int32_t total = st()->branch_total;
        // The smallest tree is the trunk and its two children. These two checks are ASSERTs
        // because total bounds the loop that reads the table.
        ASSERT_GE(total, 3);
        ASSERT_LE(total, B20_SEGMENTS);
        int32_t trunk_children = 0;
        for (int32_t i = 0; i < total; i++) {
            EXPECT_GE(src_b20_segments[i].depth, 0);
            EXPECT_LE(src_b20_segments[i].depth, 11);
            // The comparison adds 1 for each segment at depth 1, the direct children of the trunk.
            trunk_children += src_b20_segments[i].depth == 1;
        }
        EXPECT_EQ(src_b20_segments[0].depth, 0);
        EXPECT_EQ(src_b20_segments[0].x0, 320);
        EXPECT_EQ(src_b20_segments[0].y0, 240);
        EXPECT_EQ(trunk_children, 2);
    }
}

TEST_F(B20Test, TheTriggerFrameOfTheBranchesShowsTheTrunkAlone)
{
    at(640, 480);
    EXPECT_EQ(src_b20_fx_branches(st(), frame(0), 1, 1), 1);
    const src_b20_segment& g = src_b20_segments[0];
    // The expected frame is drawn from the trunk's own record with the same line and circle
    // routines, so any further branch in the effect's frame makes the comparison fail.
    std::vector<uint32_t> want = canvas();
    const uint8_t yellow[3] = {255, 255, 0};
    gfx_line_aa(want.data(), g.x0, g.y0, g.x1, g.y1, yellow, 255, 0);
    gfx_circle_aa(want.data(), g.tip_x, g.tip_y, 4, yellow, 255);
    EXPECT_TRUE(same(frame(0), want.data()));
    // The trunk is 20 pixels, its tip 4 further.
    const double len = std::hypot(g.x1 - g.x0, g.y1 - g.y0);
    EXPECT_NEAR(len, 20.0, 1.5);

    // 28 steps and more: nothing is drawn and the channel stops.
    fill(frame(0), 0);
    EXPECT_EQ(src_b20_fx_branches(st(), frame(0), 1, 28), 0);
    EXPECT_TRUE(blank(frame(0)));
    // A trigger starts the count over, so this call succeeds after the stopped one. 27 is the last
    // step count that keeps the channel running.
    EXPECT_EQ(src_b20_fx_branches(st(), frame(0), 1, 27), 1);
}

TEST_F(B20Test, TumblingPointsScatterInTheirCubeAndShrinkIn32Steps)
{
    at(1920, 1080);
    EXPECT_EQ(src_b20_fx_tumble(st(), frame(0), 1, 1, 0), 1);
    // A trigger sets the level to 64 and each step takes 2 off, so one step leaves 62 and 31 steps
    // leave 2.
    EXPECT_EQ(src_b20_e12_level, 62);
    std::set<double> seen;
    for (const src_b20_tumble_point& p : st()->tumble_points)
        for (double v : {p.a, p.b, p.c}) {
            EXPECT_TRUE(v == 0.0 || v == 1.0) << v;
            seen.insert(v);
        }
    EXPECT_EQ(seen.size(), 2u) << "R is 2 at size 0";
    // Triggered again with 0 steps, the level is a full 64 and not what the earlier call left.
    EXPECT_EQ(src_b20_fx_tumble(st(), frame(0), 1, 0, 0), 1);
    EXPECT_EQ(src_b20_e12_level, 64);
    EXPECT_EQ(src_b20_fx_tumble(st(), frame(0), 1, 31, 0), 1);
    EXPECT_EQ(src_b20_e12_level, 2);
    EXPECT_EQ(src_b20_fx_tumble(st(), frame(0), 1, 32, 0), 0);
    EXPECT_EQ(src_b20_e12_level, 0);
    // At level 0 without a trigger: drawn once (the corner and centre
    // lines), stopped.
    fill(frame(0), 0);
    EXPECT_EQ(src_b20_fx_tumble(st(), frame(0), 0, 1, 0), 0);
    EXPECT_FALSE(blank(frame(0)));
}

TEST_F(B20Test, TumblingPointsTakeAnySize)
{
    at(320, 240);
    EXPECT_EQ(src_b20_fx_tumble(st(), frame(0), 1, 1, 0), 1) << "R 0 counts as 1";
    // With a range of 1 the only coordinate left is 0, so all points fall together.
    for (const src_b20_tumble_point& p : st()->tumble_points)
        EXPECT_TRUE(p.a == 0.0 && p.b == 0.0 && p.c == 0.0);
    // The extreme sizes check that the range derived from them neither overflows nor turns
    // negative; the coordinates stay within 0 to 32767.
    for (int32_t size : {INT32_MAX, INT32_MIN, -1, 112}) {
        EXPECT_EQ(src_b20_fx_tumble(st(), frame(0), 1, 1, size), 1) << size;
        for (const src_b20_tumble_point& p : st()->tumble_points)
            EXPECT_TRUE(p.a >= 0.0 && p.a <= 32767.0) << size;
    }
}

// Star rings added with the wait past 8 and no steps.
void add_rings(src_b20_state* s, uint32_t* f, int32_t count)
{
    for (int32_t i = 0; i < count; i++) {
        // An added ring starts the wait over, so the wait has to be forced past 8 again before
        // each trigger.
        src_b20_e2_wait = 9;
        src_b20_fx_stars(s, f, 1, 0);
    }
}

TEST_F(B20Test, TheFirstStarNoteAddsNoRing)
{
    at(640, 480);
    EXPECT_EQ(src_b20_fx_stars(st(), frame(0), 1, 1), 1);
    for (const src_b20_star& s : st()->stars)
        EXPECT_EQ(s.alive, 0);
    // The note came too early for a ring, but its step still counts towards the wait.
    EXPECT_EQ(src_b20_e2_wait, 1);
    EXPECT_TRUE(blank(frame(0)));
}

TEST_F(B20Test, ARingNeedsNineStepsSinceTheLast)
{
    for (auto [frames, added] : {std::pair<int, bool>{8, false}, {9, true}}) {
        // Both cases need a fresh effect, or the second would start with the rings and the slot
        // index of the first.
        src_b20_forget();
        at(640, 480);
        src_b20_e2_wait = 9;
        src_b20_fx_stars(st(), frame(0), 1, 1);
        ASSERT_EQ(src_b20_e2_next, 1);
        // For 9 there are eight calls without a trigger and then the second trigger, nine one-step
        // calls after the first ring.
        for (int i = 1; i < frames; i++)
            src_b20_fx_stars(st(), frame(0), 0, 1);
        src_b20_fx_stars(st(), frame(0), 1, 1);
        EXPECT_EQ(st()->stars[1].alive != 0, added) << frames;
        EXPECT_EQ(src_b20_e2_next, added ? 2 : 1);
    }
}

TEST_F(B20Test, SevenRingsLeaveOutEdgesAtRandom)
{
    // From seven rings on, drawing costs 8 random numbers a ring and 16 for each gap between
    // neighbours: 7 x 8 + 6 x 16 = 152. Up to six rings it costs none.
    for (auto [rings, draws] : {std::pair<int, uint64_t>{1, 0}, {6, 0}, {7, 7 * 8 + 6 * 16}, {16, 16 * 8 + 15 * 16}}) {
        src_b20_forget();
        at(640, 480);
        add_rings(st(), frame(0), rings);
        // Counted only after the rings are in place, so that numbers drawn while adding them stay
        // out of the result.
        const uint64_t before = crt_rand_draws();
        fill(frame(0), 0);
        src_b20_fx_stars(st(), frame(0), 0, 0);
        EXPECT_EQ(crt_rand_draws() - before, draws) << rings;
        EXPECT_FALSE(blank(frame(0)));
    }
}

TEST_F(B20Test, ARingDiesInTheFrameAVertexLeavesTheWindow)
{
    at(64, 48);   // margin 25: x must stay below 89
    src_b20_star& s = st()->stars[0];
    // Only vertex 3 gets a direction, so it alone can move away from the centre and end the ring.
    s = {};
    s.alive = 1;
    s.dx[3] = 1.0f;
    s.speed = 10.0f;   // 1.0 a step at H 48
    // One step makes the scale 56.5 and puts the vertex at 32 + 56.5 = 88.5, just inside 89; the
    // next step makes it 89.5.
    s.scale = 55.5f;
    src_b20_e2_next = 1;
    EXPECT_EQ(src_b20_fx_stars(st(), frame(0), 0, 1), 1);
    EXPECT_EQ(s.alive, 1) << "x 88.5";
    fill(frame(0), 0);
    src_b20_fx_stars(st(), frame(0), 0, 1);
    EXPECT_EQ(s.alive, 0) << "x 89.5";
    EXPECT_TRUE(blank(frame(0)));
}

// Golden frames: an effect started by its letter key (effect 2 with its
// wait past 8), its trigger frame and the frame 10 steps on.
TEST_F(B20Test, GoldenFramesOfEachEffect)
{
    // In each pair the channel is the letter's place counted from A as 0, so K goes with 10.
    const std::pair<char, int> effects[] = {{'B', 1}, {'C', 2}, {'K', 10}, {'M', 12}, {'N', 13}};
    for (auto [w, h] : {std::pair<int, int>{640, 480}, {1920, 1080}})
        for (auto [letter, channel] : effects) {
            SCOPED_TRACE(channel);
            golden_run(w, h, std::string(1, letter), "fx" + std::to_string(channel));
        }
}

}  // namespace
