// The picmaze source: the walkers' turns and runs, strips and lines, the
// overlays, the fading trails, keys and lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "gfx/gfx_circle.h"
#include "platform/plat_rand.h"
#include "sources/pictures1/src_picmaze.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"

namespace {

const uint32_t kBlue = 0xFF0000FF;

uint32_t coded(int32_t x, int32_t y)
{
    return 0xFF000000u | (uint32_t)(x & 255) << 16 | (uint32_t)(y & 255) << 8 | 0x80;
}
uint32_t coded_b(int32_t x, int32_t y)
{
    return 0xFF000000u | (uint32_t)(y & 255) << 16 | (uint32_t)(x & 255) << 8 | 0x11;
}

// Two colours within one step in each of B, G and R (a line's colour goes
// through the colour table at full weight, which may take one off).
bool near(uint32_t a, uint32_t b)
{
    for (int s = 0; s < 24; s += 8)
        if (std::abs((int32_t)((a >> s) & 255) - (int32_t)((b >> s) & 255)) > 1)
            return false;
    return true;
}

struct PicmazeTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        track(&picmaze_pics);
    }
    // Pictures A ("pics\a.tga", list entry 0) and B (entry 1), start-up and
    // slot 0 placed.
    void begin(int32_t w = 64, int32_t h = 48, bool pictures = true)
    {
        if (pictures) {
            cache_pic32("pics\\a.tga", w, h, coded);
            cache_pic32("pics\\b.tga", w, h, coded_b);
        }
        start(src_picmaze_proc, "picmaze");
        place(src_picmaze_proc, 0);
    }
    picmaze_state* st() { return state<picmaze_state>(0); }
    picmaze_walker& walker(int32_t i) { return st()->walkers[i]; }
    // Walker i standing at (x, y), running in dir.
    void stand(int32_t i, int32_t x, int32_t y, int32_t dir)
    {
        picmaze_walker& w = walker(i);
        w.x = w.run_x = x;
        w.y = w.run_y = y;
        w.dir = dir;
    }
    int32_t changed(const uint32_t* f, uint32_t was)
    {
        int32_t n = 0;
        for (int32_t i = 0; i < width() * height(); i++)
            n += f[i] != was;
        return n;
    }
};

TEST_F(PicmazeTest, DefaultsSetUpEveryWalkerFromFourRandomNumbers)
{
    begin();
    crt_srand(1);
    const picmaze_state& s = picmaze_block;
    place(src_picmaze_proc, 0);
    crt_srand(1);
    for (int32_t i = 0; i < PICMAZE_WALKERS; i++) {
        const picmaze_walker& w = s.walkers[i];
        EXPECT_EQ(w.run_x, crt_rand() % 64) << i;
        EXPECT_EQ(w.run_y, crt_rand() % 48) << i;
        EXPECT_EQ(w.dir, crt_rand() % 4) << i;
        EXPECT_EQ(w.run_steps, 7 + crt_rand() % 66) << i;
        EXPECT_EQ(w.run_start, -1);
        EXPECT_EQ(w.step_ms, 20);
        EXPECT_EQ(w.strip, 10);
        EXPECT_EQ(w.x, 0);
    }
    EXPECT_EQ(s.slides, 80);
    EXPECT_EQ(s.levels, 255);
    EXPECT_EQ(s.keep_bg, 1);
}

TEST_F(PicmazeTest, TurningKeepsWalkersOffTheEdgesTheyWouldLeave)
{
    struct {
        int32_t w, h, x, y, drawn, want;
    } cases[] = {
        {64, 48, 63, 10, 0, 1},   // right edge: right becomes left
        {1, 48, 0, 10, 0, 0},     // one column wide: stays 0
        {64, 48, 0, 10, 1, 0},    // left edge: left becomes right
        {64, 48, 10, 0, 3, 2},    // top: up becomes down
        {64, 1, 10, 0, 3, 3},     // one row high: stays up
        {64, 48, 10, 47, 2, 3},   // bottom: down becomes up
        {64, 48, 63, 0, 0, 1},    // a corner: the first rule counts
        {64, 48, 0, 0, 3, 2},
        {64, 48, 63, 10, 2, 2},   // a direction that stays in the frame
        {64, 48, 10, 10, 1, 1},
    };
    begin();
    picmaze_state* s = st();
    s->v3 = 5;
    s->v4 = 9;
    s->v5 = 33;
    for (auto c : cases) {
        frame_width = c.w;
        frame_height = c.h;
        // A start direction that, with the next random number, draws the
        // wanted direction before the edge rules.
        crt_srand(7);
        int32_t r = crt_rand() % 3, dir = (c.drawn - r + 4) % 4;
        int32_t steps = 5 + crt_rand() % 9;
        crt_srand(7);
        picmaze_walker w{};
        w.x = c.x;
        w.y = c.y;
        w.dir = dir;
        picmaze_turn(s, &w, 1234);
        EXPECT_EQ(w.dir, c.want) << c.w << "x" << c.h << " at " << c.x << "," << c.y << " drawn " << c.drawn;
        EXPECT_EQ(w.run_x, c.x);
        EXPECT_EQ(w.run_y, c.y);
        EXPECT_EQ(w.run_steps, steps);
        EXPECT_EQ(w.step_ms, 33);
        EXPECT_EQ(w.run_start, 1234);
    }
}

TEST_F(PicmazeTest, WalkersNeverRunAlongTheLeftOrTopEdge)
{
    begin();
    std::vector<picmaze_walker> before(PICMAZE_WALKERS);
    int32_t along_right = 0, along_bottom = 0;
    for (int32_t tick = 0; tick < 1500; tick++) {
        engine_time_ms = 20 * tick;
        memcpy(before.data(), st()->walkers, sizeof st()->walkers);
        call(src_picmaze_proc, MOD_CMD_TICK, 0);
        for (int32_t i = 0; i < PICMAZE_WALKERS; i++) {
            const picmaze_walker &a = before[i], &b = walker(i);
            ASSERT_GE(b.x, 0);
            ASSERT_LT(b.x, 64);
            ASSERT_GE(b.y, 0);
            ASSERT_LT(b.y, 48);
            // On the left or the top edge a walker turns on every tick: no
            // run goes on along them. Along the right and bottom edges runs
            // go on.
            if (b.x == 0 || b.y == 0) {
                EXPECT_EQ(b.run_start, engine_time_ms) << "walker " << i << " tick " << tick;
            }
            bool running = b.run_start != engine_time_ms;
            along_right += b.x == 63 && running && (b.dir == 2 || b.dir == 3);
            along_bottom += b.y == 47 && running && (b.dir == 0 || b.dir == 1);
            // One step a tick at most (20 ms a step, 20 ms a tick).
            if (tick > 0) {
                EXPECT_LE(std::abs(a.x - b.x) + std::abs(a.y - b.y), 1) << "walker " << i << " tick " << tick;
            }
        }
    }
    EXPECT_GT(along_right, 0);
    EXPECT_GT(along_bottom, 0);
}

TEST_F(PicmazeTest, DefaultsLayPictureAAlongHorizontalRunsAndBAlongVerticalOnes)
{
    begin();
    load(src_picmaze_proc, 0, "pic2,pics\\b.tga");
    load(src_picmaze_proc, 0, "slides,2");
    load(src_picmaze_proc, 0, "keep_bg,0");
    stand(0, 10, 10, 1);
    stand(1, 30, 30, 2);
    fill(frame(0), kBlue);
    render(src_picmaze_proc, 0);
    EXPECT_EQ(walker(0).strip, 10);
    EXPECT_EQ(walker(1).strip, 10);
    // A strip of A 10 rows down from walker 0, of B 10 columns right of
    // walker 1, both sampled a row below the walker.
    for (int32_t y = 0; y < height(); y++)
        for (int32_t x = 0; x < width(); x++) {
            uint32_t want = kBlue;
            if (x == 10 && y >= 10 && y < 20)
                want = coded(x, y + 1);
            else if (y == 30 && x >= 30 && x < 40)
                want = coded_b(x, 31);
            ASSERT_EQ(pixel(0, x, y), want) << x << "," << y;
        }
}

TEST_F(PicmazeTest, MiddleAndSkewMoveTheStrips)
{
    begin(128, 48);
    load(src_picmaze_proc, 0, "slides,1");
    load(src_picmaze_proc, 0, "keep_bg,0");
    load(src_picmaze_proc, 0, "mid,1");
    load(src_picmaze_proc, 0, "skew,1");
    load(src_picmaze_proc, 0, "v14,4000");
    stand(0, 20, 24, 0);
    // A quarter of the pan's period: off = 64, the skew (64 - 64) / 2 = 0.
    engine_time_ms = 1000;
    fill(frame(0), 0);
    render(src_picmaze_proc, 0);
    for (int32_t y = 19; y < 29; y++)
        EXPECT_EQ(pixel(0, 20, y) & 0xFFFFFF, coded(84, 25 + y - 19) & 0xFFFFFF) << y;
    EXPECT_EQ(changed(frame(0), 0), 10);
    // At the start of the period: off = 32, skew 16.
    engine_time_ms = 0;
    fill(frame(0), 0);
    render(src_picmaze_proc, 0);
    for (int32_t y = 35; y < 45; y++)
        EXPECT_EQ(pixel(0, 20, y) & 0xFFFFFF, coded(52, 25 + y - 35) & 0xFFFFFF) << y;
}

TEST_F(PicmazeTest, LinesJoinPairsAndAnOddCountReachesOneWalkerFurther)
{
    begin();
    load(src_picmaze_proc, 0, "pic2,pics\\b.tga");
    load(src_picmaze_proc, 0, "type,1");
    load(src_picmaze_proc, 0, "keep_bg,0");
    stand(0, 5, 5, 0);
    stand(1, 20, 5, 0);
    stand(2, 5, 20, 0);
    stand(3, 20, 20, 0);
    auto drawn_on_row = [&](int32_t y) {
        int32_t n = 0;
        for (int32_t x = 0; x < width(); x++)
            n += pixel(0, x, y) != 0;
        return n;
    };
    for (int32_t slides : {3, 2}) {
        load(src_picmaze_proc, 0, "slides," + std::to_string(slides));
        fill(frame(0), 0);
        render(src_picmaze_proc, 0);
        EXPECT_GT(drawn_on_row(5), 10) << slides;
        EXPECT_EQ(drawn_on_row(20) > 10, slides == 3) << slides;
        for (int32_t y = 7; y < 19; y++)
            EXPECT_EQ(drawn_on_row(y), 0) << y;
    }
    // The points take the pictures' colours: weight 0 shows B.
    EXPECT_TRUE(near(pixel(0, 10, 5), coded_b(10, 5))) << std::hex << pixel(0, 10, 5);
    expect_hash("picmaze", "lines_pairs", frame(0));
    // A type of 2 draws nothing.
    load(src_picmaze_proc, 0, "type,2");
    fill(frame(0), kBlue);
    render(src_picmaze_proc, 0);
    EXPECT_EQ(changed(frame(0), kBlue), 0);
}

TEST_F(PicmazeTest, LinesPanOverAWiderPicture)
{
    begin(192, 112);
    load(src_picmaze_proc, 0, "pic2,pics\\b.tga");
    load(src_picmaze_proc, 0, "type,1");
    load(src_picmaze_proc, 0, "keep_bg,0");
    load(src_picmaze_proc, 0, "slides,2");
    load(src_picmaze_proc, 0, "v1,256");
    load(src_picmaze_proc, 0, "v2,128");
    load(src_picmaze_proc, 0, "v14,1000");
    load(src_picmaze_proc, 0, "v15,1000");
    stand(0, 2, 10, 0);
    stand(1, 60, 10, 0);
    // A quarter period: the pans at the far end of their windows.
    engine_time_ms = 250;
    fill(frame(0), 0);
    render(src_picmaze_proc, 0);
    // Surplus 128 x 64; windows 128 and 32 centred: x 0 .. 128, y 16 .. 48.
    EXPECT_EQ(st()->pan_x, 128);
    EXPECT_EQ(st()->pan_y, 48);
    EXPECT_EQ(st()->line_pic, nullptr);
    EXPECT_TRUE(near(pixel(0, 30, 10), coded_b(158, 58))) << std::hex << pixel(0, 30, 10);
}

// Lines coloured from the per-frame tables against lines that ask the
// colour function point by point: slot 0 draws one way, slot 1 the other,
// frame by frame over moving walkers, pans and weights.
struct direct_case {
    const char* name;
    int32_t w, h;                    // render size
    int32_t a_w, a_h, b_w, b_h;      // pictures A and B
    std::vector<std::string> lines;  // after type 1 and pic2 B
};

// Colours with every kind of alpha, so the lines' opacity varies point by
// point.
uint32_t mottled(int32_t x, int32_t y)
{
    uint32_t v = (uint32_t)x * 2654435761u ^ (uint32_t)y * 40503u;
    return v ^ v >> 13;
}

struct PicmazeDirect : PicmazeTest, ::testing::WithParamInterface<direct_case> {};

const direct_case direct_cases[] = {
    {"the bench's settings", 64, 48, 64, 48, 64, 48, {"v1,128", "v2,128", "v12,128"}},
    {"wider and taller pictures, fast pans", 64, 48, 192, 112, 150, 70,
     {"v1,256", "v2,256", "v14,300", "v15,170", "v12,90"}},
    {"pictures narrower than the frame", 64, 48, 20, 15, 9, 31, {"v1,256", "v2,100", "v14,400", "v15,500"}},
    {"one-pixel pictures", 40, 30, 1, 1, 1, 3, {"v12,200"}},
    {"a swinging weight", 67, 45, 80, 50, 67, 45, {"v10,90", "v11,256", "v12,0"}},
    {"all walkers, overlay, fading trails", 64, 48, 70, 60, 64, 48,
     {"slides,255", "overlay,1", "v13,40", "levels,200", "v12,255"}},
    {"an odd count, no kept frame", 61, 47, 64, 48, 64, 48, {"slides,7", "keep_bg,0", "v12,60"}},
    {"layers drawn opaque", 64, 48, 64, 48, 64, 48, {"pic1,-3", "pic2,-4", "v12,128", "v1,50"}},
};

TEST_P(PicmazeDirect, TabledColoursDrawWhatTheColourFunctionDraws)
{
    const direct_case& c = GetParam();
    size(c.w, c.h);
    cache_pic32("pics\\a.tga", c.a_w, c.a_h, mottled);
    cache_pic32("pics\\b.tga", c.b_w, c.b_h, [](int32_t x, int32_t y) { return mottled(y + 7, x * 3); });
    layer_output(2, [](int32_t x, int32_t y) { return mottled(x * 5, y) & 0x00FFFFFFu; });
    layer_output(3, [](int32_t x, int32_t y) { return mottled(x, y * 11); });
    start(src_picmaze_proc, "picmaze");
    for (int32_t slot : {0, 1}) {
        place(src_picmaze_proc, slot);
        load(src_picmaze_proc, slot, "type,1");
        load(src_picmaze_proc, slot, "pic2,pics\\b.tga");
        for (const std::string& l : c.lines)
            load(src_picmaze_proc, slot, l);
        fill(keep_frames[slot], 0x80402010u);
    }
    // Both slots' walkers start from the same random numbers.
    *state<picmaze_state>(1) = *state<picmaze_state>(0);
    const size_t n = (size_t)c.w * c.h;
    for (int32_t i = 0; i < 16; i++) {
        engine_time_ms = 1000 + 20 * i + (i > 8 ? 2500 : 0);
        for (int32_t slot : {0, 1}) {
            picmaze_lines_direct = slot == 0;
            crt_srand(100 + i);
            tick(src_picmaze_proc, slot, 20);
            fill(frame(slot), 0x01020304u * (uint32_t)i);
            render(src_picmaze_proc, slot);
        }
        picmaze_lines_direct = 1;
        ASSERT_EQ(std::vector<uint32_t>(frame(0), frame(0) + n), std::vector<uint32_t>(frame(1), frame(1) + n))
            << c.name << " frame " << i;
        ASSERT_EQ(std::vector<uint32_t>(keep_frames[0], keep_frames[0] + n),
                  std::vector<uint32_t>(keep_frames[1], keep_frames[1] + n))
            << c.name << " frame " << i;
    }
    // The lines drew something: pixels that are neither the kept frame's
    // first fill nor the last frame's.
    int32_t drawn = 0;
    for (size_t k = 0; k < n; k++)
        drawn += frame(0)[k] != 0x80402010u && frame(0)[k] != 0x01020304u * 15u;
    EXPECT_GT(drawn, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PicmazeDirect, ::testing::ValuesIn(direct_cases),
                         [](const ::testing::TestParamInfo<direct_case>& i) { return "case" + std::to_string(i.index); });

TEST_F(PicmazeTest, CloseWalkersGetCirclesThatAreNotKept)
{
    begin(64, 48, false);
    load(src_picmaze_proc, 0, "overlay,1");
    load(src_picmaze_proc, 0, "slides,2");
    load(src_picmaze_proc, 0, "col_r,200");
    load(src_picmaze_proc, 0, "col_g,100");
    load(src_picmaze_proc, 0, "col_b,50");
    const uint8_t rgb[3] = {200, 100, 50};
    std::vector<uint32_t> want((size_t)width() * (height() + 1));
    struct {
        int32_t x0, y0, x1, y1, radius, opacity;
    } cases[] = {
        {32, 24, 32, 24, 71, 0},                      // one place: radius 71, opacity 0
        {15, 24, 55, 24, 31, (2 * 40 * 128) >> 8},    // 40 apart
        {10, 20, 40, 60, 21, (2 * 50 * 128) >> 8},    // 50 apart
    };
    for (auto c : cases) {
        stand(0, c.x0, c.y0, 0);
        stand(1, c.x1, c.y1, 0);
        fill(frame(0), 0);
        fill(keep_frames[0], 0);
        render(src_picmaze_proc, 0);
        // Drawn once for each ordered pair.
        std::fill(want.begin(), want.end(), 0);
        for (int k = 0; k < 2; k++)
            gfx_circle_aa(want.data(), (c.x0 + c.x1) >> 1, (c.y0 + c.y1) >> 1, c.radius, rgb, c.opacity);
        EXPECT_EQ(memcmp(frame(0), want.data(), (size_t)width() * height() * 4), 0) << c.radius;
        EXPECT_EQ(changed(keep_frames[0], 0), 0);
    }
    EXPECT_GT(changed(frame(0), 0), 100);
    // At or past v13 apart: none.
    stand(0, 0, 0, 0);
    stand(1, 70, 0, 0);
    fill(frame(0), 0);
    render(src_picmaze_proc, 0);
    EXPECT_EQ(changed(frame(0), 0), 0);
}

// Walkers bunched on one place ask for a circle of radius 71 for every
// ordered pair; the frame draws them until their radii reach the work bound,
// in pair order, and the first circles are the same as without it.
TEST_F(PicmazeTest, BunchedWalkersDrawCirclesUpToTheWorkBound)
{
    begin(64, 48, false);
    load(src_picmaze_proc, 0, "overlay,1");
    load(src_picmaze_proc, 0, "v13,100000");
    const int32_t pairs_in_bound = PICMAZE_CIRCLE_WORK_MAX / 71;
    struct {
        int32_t slides;
        int64_t radii;
    } cases[] = {
        {2, 2 * 71},                           // one pair, both ways
        {20, 20 * 19 * 71},                    // well inside the bound
        {255, (int64_t)pairs_in_bound * 71},   // 65,280 asked, the bound's worth drawn
    };
    for (auto c : cases) {
        st()->slides = c.slides;
        for (int32_t i = 0; i < PICMAZE_WALKERS; i++)
            stand(i, 32, 24, 0);
        fill(frame(0), 0);
        EXPECT_EQ(picmaze_circles(st(), frame(0)), c.radii) << c.slides;
    }
    // Far apart walkers draw nothing and take none of the work.
    st()->slides = 255;
    for (int32_t i = 0; i < PICMAZE_WALKERS; i++)
        stand(i, (i % 16) * 100, (i / 16) * 100, 0);
    EXPECT_EQ(picmaze_circles(st(), frame(0)), 0);
}

// The bound is read at every frame: a smaller one stops the same pairs
// sooner (whole circles only), one at or past the frame's radii changes
// nothing.
TEST_F(PicmazeTest, TheCircleWorkBoundCanBeLowered)
{
    begin(64, 48, false);
    load(src_picmaze_proc, 0, "overlay,1");
    load(src_picmaze_proc, 0, "v13,100000");
    st()->slides = 255;
    for (int32_t i = 0; i < PICMAZE_WALKERS; i++)
        stand(i, 32, 24, 0);
    struct {
        int64_t bound, radii;
    } cases[] = {
        {0, 0}, {70, 0}, {71, 71}, {141, 71}, {142, 142}, {4096, 57 * 71},
        {(int64_t)255 * 254 * 71, (int64_t)255 * 254 * 71},   // every pair
    };
    for (auto c : cases) {
        picmaze_circle_work_max = c.bound;
        EXPECT_EQ(picmaze_circles(st(), frame(0)), c.radii) << c.bound;
    }
    // Twenty walkers apart: the frame under a bound equal to its radii is
    // the frame under the default bound, byte for byte.
    st()->slides = 20;
    for (int32_t i = 0; i < PICMAZE_WALKERS; i++)
        stand(i, 8 + i * 7 % 48, 6 + i * 5 % 36, 0);
    picmaze_circle_work_max = PICMAZE_CIRCLE_WORK_MAX;
    fill(frame(0), 0);
    const int64_t full = picmaze_circles(st(), frame(0));
    const std::vector<uint32_t> whole(frame(0), frame(0) + 64 * 48);
    ASSERT_GT(full, 0);
    ASSERT_LT(full, PICMAZE_CIRCLE_WORK_MAX);
    picmaze_circle_work_max = full;
    fill(frame(0), 0);
    EXPECT_EQ(picmaze_circles(st(), frame(0)), full);
    EXPECT_EQ(std::vector<uint32_t>(frame(0), frame(0) + 64 * 48), whole);
    picmaze_circle_work_max = PICMAZE_CIRCLE_WORK_MAX;
}

TEST_F(PicmazeTest, LevelsFadeTheKeptTrails)
{
    begin(64, 48, false);
    load(src_picmaze_proc, 0, "levels,254");
    fill(keep_frames[0], 0xFFC8C8C8);
    render(src_picmaze_proc, 0);
    EXPECT_EQ(pixel(0, 5, 5), 0x00C6C6C6u);
    EXPECT_EQ(keep_frames[0][5], 0x00C6C6C6u);
    render(src_picmaze_proc, 0);
    EXPECT_EQ(pixel(0, 5, 5), 0x00C4C4C4u);
    load(src_picmaze_proc, 0, "levels,0");
    render(src_picmaze_proc, 0);
    EXPECT_EQ(changed(frame(0), 0), 0);
}

TEST_F(PicmazeTest, TrailsPileUpOverTicksAndFrames)
{
    begin();
    load(src_picmaze_proc, 0, "pic2,pics\\b.tga");
    for (int32_t t = 0; t < 40; t++) {
        engine_time_ms = 20 * t;
        call(src_picmaze_proc, MOD_CMD_TICK, 0);
        render(src_picmaze_proc, 0);
    }
    expect_golden("picmaze_trails", frame(0));
}

TEST_F(PicmazeTest, KeysStepBothPicturesAndZXMoveThemTogether)
{
    begin();
    key(src_picmaze_proc, 0, 'W');
    EXPECT_EQ(st()->pic1, 1);
    key(src_picmaze_proc, 0, 'W');
    EXPECT_EQ(st()->pic1, -4);
    key(src_picmaze_proc, 0, 'A');
    EXPECT_EQ(st()->pic2, -1);
    key(src_picmaze_proc, 0, 'S');
    key(src_picmaze_proc, 0, 'S');
    EXPECT_EQ(st()->pic2, 1);
    key(src_picmaze_proc, 0, 'Z');
    EXPECT_EQ(st()->pic1, 1);
    EXPECT_EQ(st()->pic2, 1);
    key(src_picmaze_proc, 0, 'X');
    EXPECT_EQ(st()->pic1, -4);
    EXPECT_EQ(st()->pic2, -4);
    key(src_picmaze_proc, 0, 'Q');
    EXPECT_EQ(st()->pic1, 1);
}

TEST_F(PicmazeTest, SavedLinesLoadBackWhileJitterAndWalkersStay)
{
    begin();
    const std::vector<std::string> lines = {
        "pic1,pics\\b.tga", "pic2,-3", "slides,12", "v1,1", "v2,2", "v3,3", "v4,4", "v5,5", "v6,6",
        "v7,7", "v8,8", "v9,9", "v10,10", "v11,11", "v12,12", "v13,13", "v14,14", "v15,15", "v16,16",
        "mid,1", "skew,1", "type,1", "keep_bg,0", "levels,100", "overlay,1", "col_r,7", "col_g,8", "col_b,9"};
    st()->jitter = 33;
    stand(5, 9, 9, 3);
    std::vector<uint8_t> walkers((uint8_t*)st()->walkers, (uint8_t*)st()->walkers + sizeof st()->walkers);
    for (const std::string& l : lines)
        load(src_picmaze_proc, 0, l);
    EXPECT_EQ(save(src_picmaze_proc, 0), lines);
    EXPECT_EQ(st()->jitter, 33);
    EXPECT_EQ(memcmp(walkers.data(), st()->walkers, walkers.size()), 0);

    struct {
        const char* line;
        int32_t picmaze_state::*field;
        int32_t want;
    } cases[] = {
        {"v3,0", &picmaze_state::v3, 1},     {"v4,0", &picmaze_state::v4, 1},
        {"v5,-2", &picmaze_state::v5, 1},    {"v7,0", &picmaze_state::v7, 1},
        {"v10,0", &picmaze_state::v10, 1},   {"v14,0", &picmaze_state::v14, 1},
        {"v15,0", &picmaze_state::v15, 1},   {"v9,0", &picmaze_state::v9, 0},
        {"slides,300", &picmaze_state::slides, 255}, {"levels,-1", &picmaze_state::levels, 0},
        {"type,7", &picmaze_state::type, 7}, {"jitter,5", &picmaze_state::jitter, 33},
    };
    for (auto c : cases) {
        load(src_picmaze_proc, 0, c.line);
        EXPECT_EQ(st()->*c.field, c.want) << c.line;
    }
}

TEST_F(PicmazeTest, PanelsBindEveryControlAndTheirActions)
{
    begin();
    module_ctx ctx{};
    call(src_picmaze_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    picmaze_state& b = picmaze_block;
    expect_panel(ctx, "PICMAZE",
                 {panel_background(),
                  panel_slider(1, 0, "sl##", 3, 1, 255, &b.slides),
                  panel_slider(5, 0, "wid", 3, 0, 256, &b.v1),
                  panel_slider(9, 0, "hei", 3, 0, 256, &b.v2),
                  panel_slider(13, 0, "siz", 3, 1, 128, &b.v3),
                  panel_slider(17, 0, "rnd", 3, 1, 256, &b.v4),
                  panel_slider(21, 0, "spd", 3, 1, 100, &b.v5),
                  panel_slider(25, 0, "LIN", 3, 1, 800, &b.v6),
                  panel_slider(29, 0, "rnd", 3, 0, 800, &b.jitter),
                  panel_slider(33, 0, "frq", 3, 1, 30000, &b.v7),
                  panel_slider(37, 0, "fr*", 3, 0, 1000, &b.v8),
                  panel_slider(41, 0, "lw+", 3, 1, 128, &b.v9),
                  panel_slider(1, 13, "asin", 4, 1, 10000, &b.v10),
                  panel_slider(6, 13, "salf", 4, 0, 256, &b.v11),
                  panel_slider(11, 13, "alfa", 4, 0, 255, &b.v12),
                  panel_slider(16, 13, "odis", 4, 1, 512, &b.v13),
                  panel_slider(21, 13, "wtim", 4, 1, 50000, &b.v14),
                  panel_slider(26, 13, "htim", 4, 1, 50000, &b.v15),
                  panel_slider(31, 13, "oalf", 4, 0, 255, &b.v16),
                  panel_slider(36, 13, "lvl", 4, 0, 255, &b.levels),
                  panel_toggle(1, 10, "keep bg", &b.keep_bg),
                  panel_toggle(1, 11, "overlay", &b.overlay),
                  panel_toggle(12, 10, "mid", &b.mid),
                  panel_toggle(12, 11, "skew", &b.skew),
                  panel_links(20, 10, "prev,next", picmaze_pic1_step),
                  panel_number(30, 10, 1, &b.pic1),
                  panel_links(20, 11, "prev,next", picmaze_pic2_step),
                  panel_number(30, 11, 1, &b.pic2),
                  panel_links(20, 12, "fx++,fx--", picmaze_type_step),
                  panel_button(43, 21, "col", picmaze_take_colour)});

    // Picture links through the list of two.
    b.pic1 = 1;
    picmaze_pic1_step(1);
    EXPECT_EQ(b.pic1, 0);
    b.pic2 = 0;
    picmaze_pic2_step(0);
    EXPECT_EQ(b.pic2, 1);
    // "fx++" lowers the type (below 0: 1), "fx--" steps it modulo 2.
    struct {
        int32_t from, index, want;
    } types[] = {{0, 0, 1}, {1, 0, 0}, {2, 0, 1}, {5, 0, 4}, {0, 1, 1}, {1, 1, 0}, {2, 1, 1}, {4, 1, 1}};
    for (auto c : types) {
        b.type = c.from;
        picmaze_type_step(c.index);
        EXPECT_EQ(b.type, c.want) << c.from << " " << c.index;
    }
    expect_colour_button(picmaze_take_colour, &b.col_r, &b.col_g, &b.col_b);
}

// Every saved line at far-off values, all at once and one at a time, with
// the strips and with the lines, each with their overlay: held to the ranges
// the walkers and the tables take, ticked and rendered at both ends of the
// clock.
TEST_F(PicmazeTest, LinesFarOffAreHeldWhereRead)
{
    begin();
    // The overlay's circles at a smaller work bound: a 64 x 48 frame holds
    // some hundred of the largest, and the bound's branch is the same.
    picmaze_circle_work_max = 1 << 13;
    src_extremes_seen seen;
    for (const char* type : {"type,0", "type,1"})
        seen = src_play_extremes(*this, src_picmaze_proc, 0, {type, "overlay,1", "keep_bg,1", "pic2,pics\\b.tga"});
    picmaze_circle_work_max = PICMAZE_CIRCLE_WORK_MAX;
    src_expect_held(seen, {{0, "slides", 255}, {0, "v7", 100000}, {1, "v5", 1}});
}

}  // namespace
