// The RGB split: each colour lane moved by its point, scaled and rotated by
// the level, with wrap-around, into the scratch frame that becomes the frame.
#include "pfx_fx_fixture.h"
#include "posteffects/effects/pfx_fx.h"
#include "posteffects/effects/pfx_fx_rgb_split.h"

namespace {

// f and s are the two buffers the effect exchanges, and start is the untouched original that
// results are compared with.
struct RgbSplit : PfxFxTest {
    pframe f, s, start;
    void SetUp() override
    {
        PfxFxTest::SetUp();
        start = random();
        rec().rgb_split = 1;
    }
    void points(int rx, int ry, int gx, int gy, int bx, int by)
    {
        pfx_record& r = rec();
        r.rgb_split_rx = rx, r.rgb_split_ry = ry, r.rgb_split_gx = gx, r.rgb_split_gy = gy;
        r.rgb_split_bx = bx, r.rgb_split_by = by;
    }
    // Runs the effect from a fresh copy of the start frame and with new noise in the scratch, so a
    // colour byte that is never written shows up as a mismatch. The pointers are taken after the
    // assignments, which may reallocate. The effect must exchange frame and scratch, so afterwards
    // frame points into s.
    void split(uint8_t type, int level)
    {
        rec().rgb_split_level_type = type;
        rec().rgb_split_level = level;
        f = start;
        s = random();
        frame = f.data();
        fx_frames[channel] = s.data();
        run(pfx_fx_rgb_split);
        ASSERT_EQ(frame, s.data());
        ASSERT_EQ(fx_frames[channel], f.data());
    }
    // Lane k (0 blue, 1 green, 2 red) of the frame moved by (dx, dy): pixel
    // (x, y) from ((x - dx) mod W, (y + dy) mod H).
    ::testing::AssertionResult lane_moved(int k, int dx, int dy)
    {
        const int w = frame_width, h = frame_height;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // The remainder of a negative number is negative in C++, hence the added size and
                // second remainder: x = 2 moved by 5 at width 32 gives -3, then 29. A positive dx
                // moves the lane right, a positive dy moves it up.
                int sx = ((x - dx) % w + w) % w, sy = ((y + dy) % h + h) % h;
                int got = byte(frame[(size_t)y * w + x], k), want = byte(start[(size_t)sy * w + sx], k);
                if (got != want)
                    return ::testing::AssertionFailure() << "lane " << k << " at " << x << "," << y << ": " << got
                                                         << " not " << want;
            }
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult moved(int rx, int ry, int gx, int gy, int bx, int by)
    {
        // Lanes are checked red, green, blue, and the first one that fails returns its own
        // message.
        auto a = lane_moved(2, rx, ry);
        if (!a)
            return a;
        a = lane_moved(1, gx, gy);
        return a ? lane_moved(0, bx, by) : a;
    }
};

TEST_F(RgbSplit, PointsScaledByTheLevel)
{
    EXPECT_TRUE(active("rgb_split"));
    points(0, 0, 0, 0, 0, 0);
    split(PFX_RGBS_INT, 127);
    EXPECT_TRUE(moved(0, 0, 0, 0, 0, 0)) << "zero points";
    const pframe scratch = s;
    for (size_t i = 0; i < pixels(); i++)
        ASSERT_EQ(byte(frame[i], 3), byte(scratch[i], 3)) << "alpha is not written";

    points(5, 7, -3, 9, 11, -4);
    split(PFX_RGBS_INT, 0);
    EXPECT_TRUE(moved(0, 0, 0, 0, 0, 0)) << "int at level 0";

    points(5, 0, 0, 0, 0, 0);
    split(PFX_RGBS_INT, 127);
    EXPECT_TRUE(moved(5, 0, 0, 0, 0, 0)) << "red 5 right";
    // The five columns pushed out at the right edge come back at the left: column 0 takes column w
    // - 5.
    const int w = frame_width;
    for (int x = 0; x < 5; x++)
        EXPECT_EQ(byte(frame[x], 2), byte(start[w - 5 + x], 2));

    points(-1, 0, 0, 0, 0, 0);
    split(PFX_RGBS_INT, 127);
    EXPECT_TRUE(moved(w - 1, 0, 0, 0, 0, 0));
    EXPECT_EQ(byte(frame[w - 1], 2), byte(start[0], 2)) << "the last column takes column 0";

    points(0, 2, 0, 0, 0, 0);
    split(PFX_RGBS_INT, 127);
    EXPECT_TRUE(moved(0, 2, 0, 0, 0, 0)) << "rows y + 2";

    // Scaled: (30, -20) at 64 gives 30 x 64 / 127 = 15, -20 x 64 / 127 = -10.
    points(30, -20, 0, 0, -7, 13);
    // Products are cut toward zero, not rounded down: blue (-7, 13) gives -448 / 127 = -3 and 832
    // / 127 = 6. Negative shifts are written as w - 3 or frame_height - 10, the same place after
    // wrapping.
    split(PFX_RGBS_INT, 64);
    EXPECT_TRUE(moved(15, frame_height - 10, 0, 0, w - 3, 6));
}

TEST_F(RgbSplit, Rotation)
{
    // Blue x lies exactly 127 from green x, so a single step of t moves red by one whole pixel,
    // from 10 to 11, while the smaller differences cut to 0.
    points(3, 1, 10, -2, 137, 5);
    split(PFX_RGBS_ROT, 0);
    EXPECT_TRUE(moved(3, 1, 10, frame_height - 2, 137, 5)) << "each lane its own point at full scale";
    // 43: segment 1, t = 1: red from green toward blue, green from blue
    // toward red, blue from red toward green.
    split(PFX_RGBS_ROT, 43);
    const int rx = 10 + 127 / 127, ry = -2 + 7 / 127;
    const int gx = 137 + (3 - 137) / 127, gy = 5 + (1 - 5) / 127;
    const int bx = 3 + 7 / 127, by = 1 + -3 / 127;
    EXPECT_EQ(rx, 11);
    EXPECT_EQ(gx, 136);
    EXPECT_TRUE(moved(rx, ry, gx, gy, bx, by));
    // "int+rot" at 64: t3 = 192, segment 1, t = 64, then scaled by 64 / 127.
    split(PFX_RGBS_INT_ROT, 64);
    // The blend and the scaling are cut separately, so they cannot be merged into one division:
    // at(10, 137) is 10 + 64 = 74, then 74 x 64 / 127 = 37.
    auto at = [](int a, int b) { return (a + (b - a) * 64 / 127) * 64 / 127; };
    EXPECT_TRUE(moved(at(10, 137), at(-2, 5), at(137, 3), at(5, 1), at(3, 10), at(1, -2)));
}

TEST_F(RgbSplit, WrapFlagsLargeOffsetsAndLinks)
{
    // At 32 x 24, 9999 leaves 15 for x and also 15 for y, so -9999 becomes 24 - 15 = 9.
    points(9999, -9999, 40, 0, 0, 25);
    split(PFX_RGBS_INT, 127);
    // Alpha is masked out because split() puts new noise in the scratch on each call and the
    // effect keeps those alpha bytes, so two equal runs would still differ there.
    auto colours = [this] {
        pframe c = shown();
        for (auto& v : c)
            v &= 0x00FFFFFFu;
        return c;
    };
    const pframe flags_off = colours();
    const int w = frame_width, h = frame_height;
    EXPECT_TRUE(moved(9999 % w, h - 9999 % h, 40 % w, 0, 0, 25 % h)) << "reduced modulo the frame";
    rec().rgb_split_r_wrap = rec().rgb_split_g_wrap = rec().rgb_split_b_wrap = 1;
    split(PFX_RGBS_INT, 127);
    EXPECT_EQ(colours(), flags_off) << "the wrap flags change nothing";

    // A generator pair moves the point and wraps it into -96..96; the level
    // takes its generator, clamped.
    points(90, 0, 0, 0, 0, 0);
    // The two digits name generators 1 and 2, stored at gens[0] for x and gens[1] for y. The range
    // -96..96 has 193 values, so 90 + 10 = 100 becomes 100 - 193 = -93.
    rec().rgb_split_r_gen = 12;
    rec().gens[0].out_a = 10;
    rec().gens[1].out_a = -3;
    split(PFX_RGBS_INT, 127);
    EXPECT_TRUE(moved(-93 + w * 3, h - 3, 0, 0, 0, 0)) << "90 + 10 wraps to -93";
    // The pair is unlinked first, otherwise it would still move the red point in the level check.
    // Generator 3 is gens[2]: 127 - 64 = 63, and 1890 / 127 is cut to 14.
    rec().rgb_split_r_gen = 0;
    rec().rgb_split_level_gen = 3;
    rec().gens[2].out_a = -64;
    points(0, 0, 30, 0, 0, 0);
    split(PFX_RGBS_INT, 127);
    EXPECT_TRUE(moved(0, 0, 14, 0, 0, 0)) << "level 63: 30 x 63 / 127";
    // The generator acts on the value used for the run; the level stored in the record stays as it
    // was set.
    EXPECT_EQ(rec().rgb_split_level, 127);
}

TEST_F(RgbSplit, LaneShiftTouchesOneLane)
{
    pframe dst = uniform(0x11223344u);
    // Adding 1 to both pointers selects the green byte of each pixel, so in 0x11223344 only 0x33
    // may change.
    pfx_lane_shift_wrap((uint8_t*)dst.data() + 1, (const uint8_t*)start.data() + 1, -33, 49);
    const int w = frame_width, h = frame_height;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint32_t got = dst[(size_t)y * w + x];
            int sx = (x + 1) % w, sy = (y + 1) % h;   // -33 is W - 1, 49 is 1 at 32 x 24
            ASSERT_EQ(got & 0xFFFF00FFu, 0x11220044u);
            ASSERT_EQ(byte(got, 1), byte(start[(size_t)sy * w + sx], 1)) << x << "," << y;
        }
    // The buffer is longer than the visible frame; its first pixel past the end must survive the
    // wrapped copy.
    EXPECT_EQ(dst[pixels()], 0x11223344u) << "the spare row";
    const pframe before = dst;
    // Source and destination start on different bytes of the pixel here, and the call has to
    // return without writing.
    pfx_lane_shift_wrap((uint8_t*)dst.data() + 2, (const uint8_t*)start.data() + 1, 3, 3);
    EXPECT_EQ(dst, before) << "two different lanes";
}

TEST_F(RgbSplit, WithoutScratchNothingMoves)
{
    points(5, 0, 0, 0, 0, 0);
    f = start;
    frame = f.data();
    // Without a scratch buffer there is nothing to exchange with, so both the frame pointer and
    // the pixels must stay.
    fx_frames[channel] = nullptr;
    run(pfx_fx_rgb_split);
    EXPECT_EQ(frame, f.data());
    EXPECT_EQ(f, start);
}

}  // namespace
