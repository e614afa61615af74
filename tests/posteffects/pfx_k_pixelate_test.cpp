// The pixelate interpolation kernel: the quarter split per lane, against the
// one-lane cell step and by hand.
#include "pfx_kernel_fixture.h"
#include "posteffects/kernels/cells/pfx_k_pixelate.h"

namespace {

// Expected frames come from running the one-lane cell step over a copy of the source, so the
// kernel under test is checked byte for byte against independent passes over lanes 0 to 2.
struct PixelateTest : KernelTest {
    // The kernel by the one-lane step: the 4 x 4 grid, each cell in lanes
    // 0, 1, 2.
    static void by_lanes(kframe& f, uint8_t t)
    {
        // The division truncates: a 43 x 18 frame gets 10 x 4 cells, and its last 3 columns and 2
        // rows belong to no cell and keep their source pixels.
        const int cw = frame_width / 4, ch = frame_height / 4;
        if (cw < 1 || ch < 1)
            return;
        // Adding the lane to the byte pointer selects one colour byte, which matches the shifts in
        // set_lane on a little-endian machine. Lane 3 is not visited, so alpha stays as it was.
        for (int j = 0; j < 4; j++)
            for (int i = 0; i < 4; i++)
                for (int lane = 0; lane < 3; lane++)
                    pfx_pixelate_cell((uint8_t*)&at(f, i * cw, j * ch) + lane, cw, ch, t);
    }
    static void set_lane(kframe& f, int x, int y, int lane, int v)
    {
        uint32_t& p = at(f, x, y);
        // The lane's byte is cleared before the new value is merged. v has to lie in 0..255, since
        // a larger one would spill into the next lane.
        p = (p & ~(0xFFu << 8 * lane)) | (uint32_t)v << 8 * lane;
    }
};

TEST_F(PixelateTest, TheThreeLanesAtOnceGiveTheStepsBytes)
{
    // The sizes cover cells one pixel wide (7 x 9) or one pixel high (260 x 7), odd cells,
    // leftover bands, and a width of 3 that gives no grid.
    for (auto sz : {std::pair{40, 30}, {64, 64}, {43, 18}, {7, 9}, {3, 20}, {260, 7}, {1920 / 4, 1080 / 4}})
        for (int kind = 0; kind < 2; kind++)
            for (int t : {0, 1, 20, 64, 65, 100, 200, 255}) {
                size(sz.first, sz.second);
                // Both routines work in place, so each gets its own copy of the same source.
                kframe src = kind ? smooth() : random(), want = src, got = src;
                by_lanes(want, (uint8_t)t);
                pfx_k_pixelate_interpol(got.data(), (uint8_t)t);
                ASSERT_EQ(got, want) << sz.first << " x " << sz.second << " T " << t << (kind ? " smooth" : "");
            }
}

TEST_F(PixelateTest, FlatFramesAndAlphaStay)
{
    size(40, 32);
    kframe flat = uniform(0x80402010u);
    for (int t : {0, 64, 255}) {
        kframe f = flat;
        pfx_k_pixelate_interpol(f.data(), (uint8_t)t);
        EXPECT_EQ(f, flat);
    }
    kframe src = random(), f = src;
    pfx_k_pixelate_interpol(f.data(), 0);
    for (size_t i = 0; i < f.size(); i++)
        ASSERT_EQ(f[i] >> 24, src[i] >> 24);
}

TEST_F(PixelateTest, ThresholdTopGivesTheGridOfTruncatedMeans)
{
    size(42, 34);   // cells of 10 x 8, a band of 2 columns and 2 rows
    kframe src = random(), f = src;
    // No byte range exceeds 255, so every top-level cell becomes its mean instead of splitting.
    pfx_k_pixelate_interpol(f.data(), 255);
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 4; i++)
            for (int k = 0; k < 3; k++) {
                int sum = 0;
                for (int y = 0; y < 8; y++)
                    for (int x = 0; x < 10; x++)
                        sum += byte(at(src, 10 * i + x, 8 * j + y), k);
                for (int y = 0; y < 8; y++)
                    for (int x = 0; x < 10; x++)
                        ASSERT_EQ(byte(at(f, 10 * i + x, 8 * j + y), k), sum / 80);
            }
    // Whole pixels are compared here, alpha included.
    for (int y = 0; y < 34; y++)
        for (int x = 0; x < 42; x++)
            if (x >= 40 || y >= 32)
                ASSERT_EQ(at(f, x, y), at(src, x, y)) << "band at " << x << ", " << y;
}

TEST_F(PixelateTest, TwoWideCellsAndTruncation)
{
    size(8, 4);   // top-level cells of 2 x 1
    kframe f = uniform(0);
    set_lane(f, 0, 0, 0, 100), set_lane(f, 1, 0, 0, 165);   // range 65: kept
    set_lane(f, 2, 0, 0, 100), set_lane(f, 3, 0, 0, 164);   // range 64: flat
    set_lane(f, 4, 0, 1, 10), set_lane(f, 5, 0, 1, 11);     // 10 and 11: 10, 10
    // T is 200, yet the pair with range 65 must survive: in cells this narrow the limit is 64, not
    // T. The second pair gives (100 + 164) / 2 = 132, the third 21 / 2 = 10.
    pfx_k_pixelate_interpol(f.data(), 200);
    EXPECT_EQ(byte(at(f, 0, 0), 0), 100);
    EXPECT_EQ(byte(at(f, 1, 0), 0), 165);
    EXPECT_EQ(byte(at(f, 2, 0), 0), 132);
    EXPECT_EQ(byte(at(f, 3, 0), 0), 132);
    EXPECT_EQ(byte(at(f, 4, 0), 1), 10);
    EXPECT_EQ(byte(at(f, 5, 0), 1), 10);
}

TEST_F(PixelateTest, TheWorkedExample)
{
    size(16, 8);   // top-level cells of 4 x 2
    // The values 10 to 80 have range 70. T 100 accepts that, giving 360 / 8 = 45 throughout; T 50
    // splits the cell into 2 x 1 quarters, whose means are 15, 35, 55 and 75.
    for (auto [t, want] : {std::pair{100, std::array{45, 45, 45, 45, 45, 45, 45, 45}},
                           {50, std::array{15, 15, 35, 35, 55, 55, 75, 75}}}) {
        kframe f = uniform(0);
        for (int i = 0; i < 8; i++)
            set_lane(f, i % 4, i / 4, 2, 10 * (i + 1));
        pfx_k_pixelate_interpol(f.data(), (uint8_t)t);
        for (int i = 0; i < 8; i++)
            EXPECT_EQ(byte(at(f, i % 4, i / 4), 2), want[i]) << "T " << t << " pixel " << i;
        // The blue lane, flat at 0, and the neighbour cells stay 0.
        EXPECT_EQ(byte(at(f, 0, 0), 0), 0);
        EXPECT_EQ(at(f, 4, 0), 0u);
    }
}

TEST_F(PixelateTest, SplitOddCellsKeepTheirLastRowAndColumn)
{
    size(20, 20);   // cells of 5 x 5 split into 2 x 2 quarters
    kframe src = random(), f = src;
    pfx_k_pixelate_interpol(f.data(), 0);
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 4; i++)
            for (int d = 0; d < 5; d++) {
                // Two quarters of 2 cover offsets 0 to 3, so offset 4 is in none of them.
                ASSERT_EQ(at(f, 5 * i + 4, 5 * j + d) & 0xFFFFFF, at(src, 5 * i + 4, 5 * j + d) & 0xFFFFFF);
                ASSERT_EQ(at(f, 5 * i + d, 5 * j + 4) & 0xFFFFFF, at(src, 5 * i + d, 5 * j + 4) & 0xFFFFFF);
            }
    // At 1920 x 1080 a split 240 x 135 cell leaves its row 134 alone.
    size(1920, 1080);
    src = random();
    f = src;
    // The 480 x 270 top cell splits into 240 x 135, and that into quarters 67 rows high, which end
    // at row 133.
    pfx_k_pixelate_interpol(f.data(), 0);
    for (int x = 0; x < 240; x++)
        ASSERT_EQ(at(f, x, 134), at(src, x, 134));
}

TEST_F(PixelateTest, LanesAreJudgedApart)
{
    size(16, 16);   // cells of 4 x 4
    kframe f = uniform(0x00500000u);
    // The slope runs from 0 to 255 and spans 3 * 16 + 3 = 51 within a cell, above the threshold of
    // 10, while lane 2 is flat and must not follow its split.
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            set_lane(f, x, y, 0, 16 * x + y);
    kframe src = f;
    pfx_k_pixelate_interpol(f.data(), 10);
    bool cut = false;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            ASSERT_EQ(byte(at(f, x, y), 2), 0x50);
            // The masks give the cell's top-left pixel; one difference from it proves the cell was
            // not flattened whole.
            cut |= byte(at(f, x, y), 0) != byte(at(f, x & ~3, y & ~3), 0);
        }
    EXPECT_TRUE(cut) << "the blue slope is cut below the top cells";
    // Too small for a grid: unchanged.
    size(3, 40);
    src = random(), f = src;
    pfx_k_pixelate_interpol(f.data(), 0);
    EXPECT_EQ(f, src);
}

}  // namespace
