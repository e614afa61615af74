// The disc packing of the vexlogo mask and the points made from the discs.
#include <cmath>
#include <string>

#include "gfx/gfx_geom.h"
#include "tests/sources/client_logo/vexlogo_fixture.h"

namespace {

// The tests paint small mask and colour pictures, let the sampler pack discs into the opaque black
// of the mask, and check the discs, the points made from them and the curve tables. Discs come
// back from sample() as a vector, while vexlogo_build_points leaves its points, order and curves
// in globals that the next build replaces. A disc-by-disc reference, a second scan and replayed
// random draws serve as the yardsticks. The frame size, the crt_rand generator and the factorial
// table are shared state, so pictures are made after size() and seeds are set just before the
// draws that depend on them.
bool same(const vexlogo_sample& a, const vexlogo_sample& b)
{
    return a.x == b.x && a.y == b.y && a.size == b.size && a.r == b.r && a.g == b.g && a.b == b.b;
}

void expect_same(const std::vector<vexlogo_sample>& a, const std::vector<vexlogo_sample>& b)
{
    // The lengths must agree first, because the loop indexes b by a's length. A failed ASSERT
    // leaves this helper but not the calling test.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++)
        ASSERT_TRUE(same(a[i], b[i])) << i;
}

TEST_F(VexlogoTest, AMaskWithoutOpaqueBlackGivesNoDisc)
{
    // Black without alpha, and alpha over a colour, are not the logo.
    for (uint32_t v : {VEX_WHITE, 0x00000000u, 0xFF000001u, 0xFE000000u}) {
        // The last two values are near misses: full alpha with blue at 1, and pure black with
        // alpha 254 instead of 255. Neither may count as logo.
        SCOPED_TRACE(v);
        picture* m = mask([&](int32_t, int32_t) { return v; });
        testing::internal::CaptureStderr();
        EXPECT_TRUE(sample(m, m).empty());
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("num: 0\n"), std::string::npos) << log;
        vexlogo_build_points(m, m);
        EXPECT_EQ(vexlogo_point_count, 0);
        // An empty result leaves a null pointer along with the zero count, not an array of length
        // zero.
        EXPECT_EQ(vexlogo_points, nullptr);
    }
}

TEST_F(VexlogoTest, TheLimitStopsTheSamplingAtExactlyThatCount)
{
    picture* m = mask([](int32_t, int32_t) { return VEX_BLACK; });
    testing::internal::CaptureStderr();
    std::vector<vexlogo_sample> got = sample(m, m, 5);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(got.size(), 5u);
    EXPECT_NE(log.find("out of data"), std::string::npos);
    // The closing count line is absent when the limit ends the run, so the two log texts tell a
    // cut run from a complete one.
    EXPECT_EQ(log.find("num:"), std::string::npos);
    // The first five of the unlimited run.
    std::vector<vexlogo_sample> all = sample(m, m);
    // This must hold before the resize: a shorter vector would be padded with zero discs, and the
    // limit would not have cut anything off.
    ASSERT_GT(all.size(), 5u);
    all.resize(5);
    expect_same(got, all);
}

// Footprints are squares of half the summed sizes (cut): touching is clear.
TEST_F(VexlogoTest, DiscsHalfTheirSummedSizesApartAreBothKept)
{
    const vexlogo_sample k[1] = {{50, 40, 10, 0, 0, 0}};
    struct {
        int32_t x, y, size;
        bool overlaps;
    } cases[] = {
        {60, 40, 10, false}, {59, 40, 10, true}, {40, 40, 10, false}, {41, 40, 10, true},
        {50, 50, 10, false}, {50, 31, 10, true}, {59, 49, 9, false},  {58, 48, 9, true},
        {55, 52, 3, false},  {56, 46, 3, false}, {55, 45, 3, true},   {50, 40, 2, true},
    };
    // Discs overlap when both axis distances are below half the summed sizes. For size 9 against
    // 10 the half is 19 / 2 = 9: at (59,49) both distances are 9, so they are clear; at (58,48)
    // both are 8, so they overlap. One axis at the limit is enough, as with (60,40), which is 10
    // away in x and 0 in y.
    for (const auto& c : cases)
        EXPECT_EQ(vexlogo_sample_overlaps(c.x, c.y, c.size, k, 1), c.overlaps) << c.x << "," << c.y << " " << c.size;
    EXPECT_FALSE(vexlogo_sample_overlaps(50, 40, 10, k, 0));
    // In a whole run every pair of kept discs is clear of each other.
    picture* m = mask(ring_and_bar);
    std::vector<vexlogo_sample> got = sample(m, m);
    // With few or no discs the pair loop below would pass without proving much.
    ASSERT_GT(got.size(), 20u);
    bool touching = false;
    for (size_t i = 0; i < got.size(); i++)
        for (size_t j = 0; j < i; j++) {
            // With j below i each pair is tested once, handing over the earlier disc as a list of
            // one.
            ASSERT_FALSE(vexlogo_sample_overlaps(got[i].x, got[i].y, got[i].size, &got[j], 1)) << i << " " << j;
            const int32_t half = (got[i].size + got[j].size) / 2;
            touching |= std::abs(got[i].x - got[j].x) == half || std::abs(got[i].y - got[j].y) == half;
        }
    // Some pair must have an axis distance of exactly the half, so that the strict comparison is
    // exercised at its boundary and not just by discs lying far apart.
    EXPECT_TRUE(touching);
}

// The written-out reference (linear spacing test) and both scans agree disc
// for disc, colours and the generator's draws included; each level's sizes
// lie in its range.
TEST_F(VexlogoTest, GridAndLinearScansAgreeWithTheReference)
{
    for (int seed = 1; seed <= 4; seed++) {
        SCOPED_TRACE(seed);
        // Random black blobs.
        crt_srand((uint32_t)seed);
        std::vector<std::pair<int32_t, int32_t>> centres;
        for (int i = 0; i < 6; i++)
            centres.push_back({crt_rand() % 160, crt_rand() % 90});
        // The radii are 16, 22, 28 and 34 for seeds 1 to 4, so the black area changes in size as
        // well as in place.
        const int32_t radius = 10 + seed * 6;
        picture* m = mask([&](int32_t x, int32_t y) {
            // Squared distances keep the test in whole numbers; a pixel at exactly the radius
            // stays white.
            for (auto& c : centres)
                if ((x - c.first) * (x - c.first) + (y - c.second) * (y - c.second) < radius * radius)
                    return VEX_BLACK;
            return VEX_WHITE;
        });
        picture* c = mask(colour_of);
        // The last argument selects the linear scan. The limit has to be written out to reach it,
        // and is the same one the reference gets.
        std::vector<vexlogo_sample> grid = sample(m, c), linear = sample(m, c, VEXLOGO_POINT_LIMIT, true);
        expect_same(grid, linear);
        vexlogo_grid g;
        ASSERT_TRUE(vexlogo_grid_of(&g, m, c, width(), height()));
        std::vector<vex_ref_disc> ref = vex_reference(&g, VEXLOGO_POINT_LIMIT);
        ASSERT_EQ(ref.size(), grid.size());
        ASSERT_GT(ref.size(), 10u);
        for (size_t i = 0; i < ref.size(); i++) {
            ASSERT_TRUE(same(ref[i].s, grid[i])) << i;
            // A level n allows sizes from n / 2 (cut) to twice that less one: level 7 gives a step
            // of 3 and sizes 3 to 5. The level is taken from the reference disc, as the sample
            // itself does not carry it.
            const int32_t step = ref[i].level / 2;
            ASSERT_GE(grid[i].size, step);
            ASSERT_LE(grid[i].size, 2 * step - 1);
        }
    }
}

TEST_F(VexlogoTest, LevelFiveGivesSizesTwoAndThreeLevelSixteenEightToFifteen)
{
    // 12 columns visit level 5 alone: one column of candidates, all kept.
    size(12, 90);
    picture* m = mask([](int32_t, int32_t) { return VEX_BLACK; });
    // A candidate at x needs x + n < 12 and the first one is at x = n. Level 6 fails with 6 + 6 =
    // 12; level 5 fits at x = 5, and its next column, 7, fails with 7 + 5 = 12.
    std::vector<vexlogo_sample> got = sample(m, m);
    ASSERT_GT(got.size(), 10u);   // of the rows 5, 7, .. 83
    int seen[4] = {};
    for (const vexlogo_sample& s : got) {
        ASSERT_EQ(s.x, 5);
        ASSERT_TRUE(s.size == 2 || s.size == 3) << s.size;
        // The assertion above keeps the index within the four entries.
        seen[s.size]++;
    }
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[3], 0);
    // Level 16 on a larger field: all eight sizes show up.
    size(480, 270);
    // The mask is made anew because the frame has grown; the old one would no longer cover it.
    m = mask([](int32_t, int32_t) { return VEX_BLACK; });
    vexlogo_grid g;
    ASSERT_TRUE(vexlogo_grid_of(&g, m, m, width(), height()));
    int sizes16[16] = {};
    // The reference is used here because its discs record the level, and sizes alone do not tell:
    // 8 also falls in the range of level 15, which is 7 to 13.
    for (const vex_ref_disc& d : vex_reference(&g, VEXLOGO_POINT_LIMIT))
        if (d.level == 16) {
            ASSERT_GE(d.s.size, 8);
            ASSERT_LE(d.s.size, 15);
            sizes16[d.s.size]++;
        }
    for (int s = 8; s <= 15; s++)
        EXPECT_GT(sizes16[s], 0) << s;
}

TEST_F(VexlogoTest, TenPixelsOrLessEitherWayGiveNothing)
{
    struct {
        int32_t w, h;
        bool some;
    } cases[] = {{10, 90, false}, {160, 10, false}, {11, 90, true}, {160, 11, true}, {1, 1, false}};
    // The smallest level is 5 and needs 5 + 5 to be less than the side, so 10 gives no candidate
    // and 11 gives the first one.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        size(c.w, c.h);
        picture* m = mask([](int32_t, int32_t) { return VEX_BLACK; });
        EXPECT_EQ(!sample(m, m).empty(), c.some);
    }
}

// Pictures are read with their own row length; one narrower or shorter than
// the render size, or not 32-bit, gives no points (and says so).
TEST_F(VexlogoTest, PicturesAreReadWithTheirOwnStrideAndMustCoverTheFrame)
{
    picture* m = mask(ring_and_bar);
    picture* c = mask(colour_of);
    std::vector<vexlogo_sample> want = sample(m, c);
    ASSERT_FALSE(want.empty());
    // The surplus columns and rows are black, so reading with the frame's width would pull extra
    // logo into the mask. Row 1 starts at pixel 173 here, not at 160.
    picture* wide_m = mask([](int32_t x, int32_t y) { return x < 160 && y < 90 ? ring_and_bar(x, y) : VEX_BLACK; },
                           173, 97);
    picture* wide_c = mask(colour_of, 161, 90);
    expect_same(sample(wide_m, wide_c), want);

    picture* narrow = mask(ring_and_bar, 159, 90);
    picture* shorter = mask(colour_of, 160, 89);
    picture* grey = make_pic8(160, 90, [](int32_t, int32_t) { return 0u; });
    // A good build comes first, so the first bad pair has real points to clear.
    vexlogo_build_points(m, c);
    EXPECT_EQ(vexlogo_point_count, (int32_t)want.size());
    // Each pair breaks one rule: a mask one column short, colours one row short, an 8-bit mask,
    // and no colour picture.
    for (auto pair : {std::make_pair(narrow, c), std::make_pair(m, shorter), std::make_pair(grey, c),
                      std::make_pair(m, (picture*)nullptr)}) {
        testing::internal::CaptureStderr();
        vexlogo_build_points(pair.first, pair.second);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(vexlogo_point_count, 0);
        EXPECT_EQ(vexlogo_points, nullptr);
        EXPECT_NE(log.find("WARNING (vexlogo)"), std::string::npos) << log;
    }
}

TEST_F(VexlogoTest, TheSamePicturesGiveTheSamePoints)
{
    picture* m = mask(ring_and_bar);
    picture* c = mask(colour_of);
    vexlogo_build_points(m, c);
    ASSERT_GT(vexlogo_point_count, 0);
    // Copies are needed because the second build replaces the globals.
    std::vector<vexlogo_point> first(vexlogo_points, vexlogo_points + vexlogo_point_count);
    std::vector<int32_t> order(vexlogo_order, vexlogo_order + vexlogo_point_count);
    // The generator is moved to an unrelated state; equal results then show that the build does
    // not depend on where it stood.
    crt_srand(999);
    crt_rand();
    vexlogo_build_points(m, c);
    ASSERT_EQ((size_t)vexlogo_point_count, first.size());
    EXPECT_EQ(memcmp(vexlogo_points, first.data(), first.size() * sizeof(vexlogo_point)), 0);
    EXPECT_EQ(std::vector<int32_t>(vexlogo_order, vexlogo_order + vexlogo_point_count), order);
}

// Seen through the focal-4096 projection each point sits on its disc with
// the disc's size; bigger discs lie nearer.
TEST_F(VexlogoTest, PointsProjectOntoTheirDiscs)
{
    picture* m = mask(ring_and_bar);
    picture* c = mask(colour_of);
    std::vector<vexlogo_sample> s = sample(m, c);
    std::vector<vexlogo_point> p(s.size());
    vexlogo_samples_to_points(p.data(), s.data(), (int32_t)s.size(), width(), height());
    // Seeding again after the conversion replays its draws. This relies on one draw per point,
    // taken in the order of the discs.
    crt_srand(0x31337);
    for (size_t i = 0; i < s.size(); i++) {
        SCOPED_TRACE(i);
        // For the largest size, 15, the depth runs from 513 - 480 = 33 to 544, and for size 2 from
        // 449 to 960, so it stays positive.
        const float z = (float)(crt_rand() % 512 + 513 - 32 * s[i].size);
        EXPECT_EQ(p[i].z, z);
        EXPECT_GT(p[i].z, 0.0f);
        // The projection works in place, so it gets copies and the point's own depth remains for
        // the radius check.
        float x = p[i].x, y = p[i].y, zz = p[i].z;
        gfx_project(&x, &y, &zz, VEXLOGO_FOCAL);
        EXPECT_NEAR(x, (float)s[i].x, 1e-3);
        EXPECT_NEAR(y, (float)s[i].y, 1e-3);
        // The radius is the disc's size scaled back by depth over focal length: size 8 at depth
        // 512 gives 8 * 512 / 4096 = 1.
        EXPECT_NEAR(p[i].radius * VEXLOGO_FOCAL / p[i].z, (float)s[i].size, 1e-4);
        EXPECT_EQ(p[i].r, s[i].r);
        EXPECT_EQ(p[i].g, s[i].g);
        EXPECT_EQ(p[i].b, s[i].b);
        EXPECT_EQ(p[i].rx + p[i].ry + p[i].rz + p[i].sx + p[i].sy, 0.0f);
    }
}

// The room is the count of candidate positions, held to the limit, and an
// all-black mask (the most a grid can keep) fits in it.
TEST_F(VexlogoTest, TheRoomCountsEveryCandidatePosition)
{
    struct {
        int32_t w, h, limit;
    } cases[] = {
        {10, 10, VEXLOGO_POINT_LIMIT}, {11, 11, VEXLOGO_POINT_LIMIT}, {12, 90, VEXLOGO_POINT_LIMIT},
        {71, 8, VEXLOGO_POINT_LIMIT},  {71, 71, VEXLOGO_POINT_LIMIT}, {160, 90, VEXLOGO_POINT_LIMIT},
        {33, 34, VEXLOGO_POINT_LIMIT}, {160, 90, 100},                {1920, 1080, VEXLOGO_POINT_LIMIT},
    };
    for (const auto& c : cases) {
        int64_t positions = 0;
        // The count restates the grid: level n starts at n, steps by n / 2 and stops before the
        // far edge. An 11 x 11 frame has one position, (5,5) at level 5; a 71 x 8 frame has none,
        // since 5 + 5 exceeds 8.
        for (int32_t n = 16; n >= 5; n--)
            for (int32_t y = n; y + n < c.h && 2 * n < c.w; y += n / 2)
                for (int32_t x = n; x + n < c.w; x += n / 2)
                    positions++;
        const int32_t room = vexlogo_sample_room(c.w, c.h, c.limit);
        EXPECT_EQ(room, positions < c.limit ? positions : c.limit) << c.w << "x" << c.h;
        // These cases check the count alone. The run below is not given the case's limit, so a
        // room held to 100 would not bound its result.
        if (c.w > 200 || c.limit < VEXLOGO_POINT_LIMIT)
            continue;
        size(c.w, c.h);
        picture* m = mask([](int32_t, int32_t) { return VEX_BLACK; });
        testing::internal::CaptureStderr();
        EXPECT_LE(sample(m, m).size(), (size_t)room) << c.w << "x" << c.h;
        EXPECT_EQ(testing::internal::GetCapturedStderr().find("out of data"), std::string::npos);
    }
}

// The curves are the same whether worked out or copied, are written again
// over whatever a table holds, and follow the factorials they are made with.
TEST_F(VexlogoTest, TheCurvesAreWrittenAtEveryBuild)
{
    picture* m = mask(ring_and_bar);
    vexlogo_build_points(m, m);
    std::vector<vexlogo_curve_point> first(vexlogo_curve_depth, vexlogo_curve_depth + VEXLOGO_CURVE_STEPS);
    std::vector<vexlogo_curve_point> rise(vexlogo_curve_rise, vexlogo_curve_rise + 1024);
    std::vector<double> fresh(2 * VEXLOGO_CURVE_STEPS);
    // Six control points as x, y pairs; the curve comes back interleaved the same way, x at 2k and
    // y at 2k + 1.
    const double depth_pts[12] = {0, 512, 0, 512, 0.17, 512, 0.15, 1024, 1.0, 1024, 0.8, 1024};
    gfx_bezier_curve(6, depth_pts, VEXLOGO_CURVE_STEPS, fresh.data());
    for (int32_t k = 0; k < VEXLOGO_CURVE_STEPS; k++) {
        ASSERT_EQ(first[k].x, fresh[2 * k]) << k;
        ASSERT_EQ(first[k].y, fresh[2 * k + 1]) << k;
    }
    // Filling all four tables with 7 makes a skipped write visible, and also marks where each
    // curve ends.
    for (vexlogo_curve_point* t : {vexlogo_curve_rise, vexlogo_curve_depth, vexlogo_curve_turn, vexlogo_curve_slide})
        for (int32_t k = 0; k < VEXLOGO_CURVE_ROOM; k++)
            t[k] = {7.0, 7.0};
    vexlogo_build_points(m, m);
    for (int32_t k = 0; k < VEXLOGO_CURVE_STEPS; k++)
        ASSERT_TRUE(vexlogo_curve_depth[k].x == first[k].x && vexlogo_curve_depth[k].y == first[k].y) << k;
    for (int32_t k = 0; k < 1024; k++)
        ASSERT_TRUE(vexlogo_curve_rise[k].x == rise[k].x && vexlogo_curve_rise[k].y == rise[k].y) << k;
    EXPECT_EQ(vexlogo_curve_rise[1024].y, 7.0) << "the rise has 1024 steps: the next entry is not written";
    EXPECT_EQ(vexlogo_curve_depth[VEXLOGO_CURVE_STEPS].y, 7.0);

    // Without factorials every weight is left out: the curves lie at 0.
    double saved[GFX_FACTORIALS];
    // The table is global, so it is saved and put back. The checks made while it is zeroed are
    // EXPECTs: an ASSERT would return early and leave the zeros for later tests.
    memcpy(saved, gfx_factorials, sizeof saved);
    memset(gfx_factorials, 0, sizeof gfx_factorials);
    vexlogo_build_points(m, m);
    EXPECT_EQ(vexlogo_curve_depth[0].y, 0.0);
    EXPECT_EQ(vexlogo_curve_depth[1024].y, 0.0);
    EXPECT_EQ(vexlogo_curve_turn[512].y, 0.0);
    memcpy(gfx_factorials, saved, sizeof saved);
    // Restoring the factorials must bring the old values back, so the curves made from zeros may
    // not be reused.
    vexlogo_build_points(m, m);
    for (int32_t k = 0; k < VEXLOGO_CURVE_STEPS; k++)
        ASSERT_TRUE(vexlogo_curve_depth[k].x == first[k].x && vexlogo_curve_depth[k].y == first[k].y) << k;
}

TEST_F(VexlogoTest, TheCurvesStartAndEndExactly)
{
    picture* m = mask(ring_and_bar);
    vexlogo_build_points(m, m);
    // The rise ends at index 1023 because it has 1024 steps; the others run on to 1024.
    struct {
        const vexlogo_curve_point* t;
        int32_t last;
        double from, to;
    } cases[] = {
        {vexlogo_curve_rise, 1023, 770, 1650},
        {vexlogo_curve_depth, 1024, 512, 1024},
        {vexlogo_curve_turn, 1024, 1.5707963265, 0},
        {vexlogo_curve_slide, 1024, -512, 0},
    };
    // Start and end are compared without tolerance, so rounding in the curve sums may not shift
    // them.
    for (const auto& c : cases) {
        EXPECT_EQ(c.t[0].y, c.from);
        EXPECT_EQ(c.t[c.last].y, c.to);
        EXPECT_EQ(c.t[0].x, 0.0);
        EXPECT_EQ(c.t[c.last].x, 0.8);
        // The direction comes from the end values: the turn falls, the other three rise. Equal
        // neighbours are allowed, and x is not checked for order.
        for (int32_t k = 1; k <= c.last; k++)
            ASSERT_TRUE(c.from < c.to ? c.t[k].y >= c.t[k - 1].y : c.t[k].y <= c.t[k - 1].y) << k;
    }
}

}  // namespace
