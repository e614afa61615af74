// The b20intro source: its scale by width, the design growing from the
// centre, turned half a turn before the start, and black from 3.2 s.
#include <algorithm>
#include <array>

#include "app/engine_state.h"
#include "platform/plat_rand.h"
#include "sources/b20/src_b20intro.h"
#include "tests/sources/source_harness.h"

namespace {

// Places the intro source through its command procedure, moves the engine clock and measures the
// box of lit pixels to see where the design stands. The source takes its start time from the clock
// when it is placed, and the tests count from there in units of 16 ms. The clock therefore has to
// be set before placing and again before each render. Scale and segment table are checked
// directly, without a frame.
struct B20introTest : SourceTest {
    // The box of the lit pixels: x0, y0, x1, y1 (x0 > x1 when none).
    std::array<int32_t, 4> lit_box()
    {
        // The box starts inside out, so a black frame leaves the right edge at -1; the blackness
        // check below relies on that.
        std::array<int32_t, 4> b = {width(), height(), -1, -1};
        for (int32_t y = 0; y < height(); y++)
            for (int32_t x = 0; x < width(); x++)
                if (pixel(0, x, y) & 0xFFFFFF) {
                    b[0] = std::min(b[0], x), b[1] = std::min(b[1], y);
                    b[2] = std::max(b[2], x), b[3] = std::max(b[3], y);
                }
        return b;
    }
    void render_at(int32_t ms)
    {
        engine_time_ms = ms;
        render(src_b20intro_proc, 0);
    }
};

TEST_F(B20introTest, ScaleByWidth)
{
    struct scale_case {
        int32_t w, d, r, b;
    };
    for (const scale_case& c : {scale_case{1280, 10, 2, 16}, {1920, 4, 1, 24}, {640, 15, 3, 8}, {1024, 15, 3, 12}}) {
        const src_b20intro_scale s = src_b20intro_scale_at(c.w);
        EXPECT_EQ(s.d, c.d) << c.w;
        EXPECT_EQ(s.r, c.r) << c.w;
        EXPECT_EQ(s.b, c.b) << c.w;
    }
}

TEST_F(B20introTest, TheDesignHasFiftySegmentsOnItsGrid)
{
    int32_t n = 0;
    // A record with x1 of -1 ends the table and is not counted, so n is the number of real
    // segments.
    for (const src_b20intro_segment* g = src_b20intro_segments; g->x1 != -1; g++, n++)
        for (auto [x, y] : {std::pair<int32_t, int32_t>{g->x1, g->y1}, {g->x2, g->y2}}) {
            EXPECT_TRUE(x >= 0 && x <= 127) << n;
            EXPECT_TRUE(y >= 0 && y <= 18) << n;
        }
    EXPECT_EQ(n, B20INTRO_SEGMENTS);
}

TEST_F(B20introTest, GrowsFromTheCentreTurnedBeforeTheStartBlackFromT200)
{
    size(640, 480);
    engine_time_ms = 1000;
    place(src_b20intro_proc, 0);
    EXPECT_EQ(state<src_b20intro_state>(0)->start_time, 1000);
    render_at(1000);
    auto b = lit_box();
    EXPECT_TRUE(b[0] >= 319 && b[2] <= 321 && b[1] >= 239 && b[3] <= 241) << "t 0: on the centre";

    // 50 units of 16 ms are 800 ms, once after the start and once before it.
    render_at(1000 + 16 * 50);
    const auto ahead = lit_box();
    render_at(1000 - 16 * 50);
    const auto before = lit_box();
    // Half a turn about (320, 240): the box mirrored through the centre.
    EXPECT_NEAR(before[0], 640 - ahead[2], 2);
    EXPECT_NEAR(before[2], 640 - ahead[0], 2);
    EXPECT_NEAR(before[1], 480 - ahead[3], 2);
    EXPECT_NEAR(before[3], 480 - ahead[1], 2);
    // 128 x 50 / 15 is about 426 pixels, so 300 leaves room for margins in the design.
    EXPECT_GT(ahead[2] - ahead[0], 300) << "t 50: 128 x 50 / 15 wide";

    // 200 units are 3200 ms, the first black moment; the later times check that the design does
    // not come back.
    for (int32_t ms : {1000 + 16 * 200, 1000 + 16 * 1000, INT32_MAX}) {
        render_at(ms);
        EXPECT_EQ(lit_box()[2], -1) << ms;
    }
    // A seek far before the start: no wrap, the design drawn turned.
    state<src_b20intro_state>(0)->start_time = INT32_MAX;
    // The time since the start is -4294967295 ms, which does not fit in 32 bits. Nothing is
    // compared here; the render only has to get through.
    render_at(INT32_MIN);
}

TEST_F(B20introTest, EveryCommandReportsFourBytes)
{
    for (uint8_t cmd = 0; cmd <= 16; cmd++) {
        // A zeroed context for each command, so the size must have been written by that very call.
        module_ctx ctx{};
        call(src_b20intro_proc, cmd, 0, &ctx);
        EXPECT_EQ(ctx.state_size, 4);
    }
}

TEST_F(B20introTest, GoldenFrames)
{
    for (auto [w, h] : {std::pair<int, int>{640, 480}, {1920, 1080}}) {
        size(w, h);
        // Seed and clock are set again for each size, so that neither hash depends on what ran
        // before.
        crt_srand(1);
        engine_time_ms = 0;
        place(src_b20intro_proc, 0);
        // The last time, 170 x 16 = 2720 ms, still lies before the black at 3200 ms.
        for (int32_t t : {40, 99, 120, 170}) {
            render_at(16 * t);
            expect_hash("b20intro", "t" + std::to_string(t) + "_" + std::to_string(w), frame(0));
        }
    }
}

}  // namespace
