// The square box average of the output frame.
#include <cstdint>

#include "app/mem.h"
#include "posteffects/kernels/pfx_k_block_div.h"
#include "posteffects/kernels/pfx_k_box_average.h"
#include "tests/posteffects/pfx_kernel_fixture.h"

namespace {

// Checks the box average against plain sums over each block, both with division tables and without
// them. A run takes its source from out_frame, writes into scratch frame 1 and exchanges the two,
// so the result is read from out_frame afterwards. The frame pointer and the tables are globals:
// SetUp saves the tables, the tests replace both, and TearDown puts them back before the fixture's
// own storage goes away. Within a test, size() comes before a new frame is made, and run() last.
struct BoxAverageTest : KernelTest {
    uint32_t* out0 = out_frame;
    uint8_t* tables0[PFX_BLOCK_DIV_TABLES + 1];
    // Owns the bytes that pfx_block_div_table points to during a test, so it must not be resized
    // between use_tables() and run().
    std::vector<std::vector<uint8_t>> tables;
    kframe frame;
    void SetUp() override
    {
        KernelTest::SetUp();
        memcpy(tables0, pfx_block_div_table, sizeof tables0);
    }
    void TearDown() override
    {
        out_frame = out0;
        memcpy(pfx_block_div_table, tables0, sizeof tables0);
        KernelTest::TearDown();
    }
    // Tables of our own (or none) for the run.
    void use_tables(bool on)
    {
        tables.assign(PFX_BLOCK_DIV_TABLES + 1, {});
        for (int s = 1; s <= PFX_BLOCK_DIV_TABLES; s++) {
            pfx_block_div_table[s] = nullptr;
            if (!on)
                continue;
            // A block of side 2s has 4s² pixels and a sum of at most 1020s², which stays inside
            // 1024s² entries. For s = 1 the last entry is 1023 / 4 = 255, so the quotient still
            // fits a byte.
            tables[s].resize(1024 * s * s);
            for (size_t j = 0; j < tables[s].size(); j++)
                tables[s][j] = (uint8_t)(j / (4 * s * s));
            pfx_block_div_table[s] = tables[s].data();
        }
    }
    void run(int c)
    {
        out_frame = frame.data();
        pfx_k_box_average(nullptr, 1, c);
    }
    // Every written pixel against the block mean by plain sums; the rest of
    // the scratch frame as it was.
    void check(const kframe& src, int c)
    {
        const int w = frame_width, h = frame_height, n = 2 * c;
        ASSERT_EQ(out_frame, scratch[1].data());
        ASSERT_EQ(fx_frames[1], frame.data());
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                uint32_t want = 0xA5A5A5A5u;
                int bx = x - c, by = y - c;
                // Pixel (x, y) takes the block from (x - c, y - c) to (x + c - 1, y + c - 1).
                // Written columns are c to w - c - 1 and rows c to h - c - 2, one row fewer than
                // the width rule would give. At 7 x 8 with c = 3 only (3, 3) is written. Alpha of
                // a written pixel is 0.
                if (bx >= 0 && by >= 0 && bx <= w - n - 1 && by <= h - n - 2) {
                    want = 0;
                    for (int b = 0; b < 3; b++) {
                        unsigned s = 0;
                        for (int v = 0; v < n; v++)
                            for (int u = 0; u < n; u++)
                                s += byte(src[(size_t)(by + v) * w + bx + u], b);
                        want |= (s / (n * n)) << (8 * b);
                    }
                }
                ASSERT_EQ(at(out_frame, x, y), want) << c << ": " << x << "," << y;
            }
    }
};

TEST_F(BoxAverageTest, MeansOfEveryBlockWithAndWithoutTables)
{
    const int sizes[][3] = {{1, 12, 9}, {2, 17, 11}, {3, 7, 8}, {5, 40, 30}, {16, 40, 34}, {17, 40, 36}};
    for (bool on : {true, false})
        for (auto& k : sizes) {
            use_tables(on);
            size(k[1], k[2]);
            frame = random();
            kframe src = frame;
            run(k[0]);
            check(src, k[0]);
        }
}

TEST_F(BoxAverageTest, TwoByTwoMeanAndUniformColour)
{
    use_tables(true);
    size(6, 5);
    frame = uniform(0);
    at(frame, 2, 1) = 0xFF0A0B0Cu;
    at(frame, 3, 1) = 0xFF0A0B0Du;
    at(frame, 2, 2) = 0xFF0A0B10u;
    at(frame, 3, 2) = 0xFF0E0B10u;
    run(1);
    // Blue is (12 + 13 + 16 + 16) / 4 = 14 and red (10 + 10 + 10 + 14) / 4 = 11, both truncated.
    EXPECT_EQ(at(out_frame, 3, 2), 0x000B0B0Eu);
    size(20, 14);
    frame = uniform(0xC8326496u);
    run(3);
    int written = 0;
    for (int y = 3; y <= 14 - 3 - 2; y++)
        for (int x = 3; x <= 20 - 3 - 1; x++, written++)
            ASSERT_EQ(at(out_frame, x, y), 0x00326496u) << x << "," << y;
    EXPECT_EQ(written, 7 * 14);
}

TEST_F(BoxAverageTest, EdgeSizes)
{
    use_tables(true);
    // H - 2c = 1: nothing written, the frames still exchanged.
    size(10, 5);
    frame = random();
    run(2);
    EXPECT_EQ(out_frame, scratch[1].data());
    for (size_t i = 0; i < pixels(); i++)
        ASSERT_EQ(out_frame[i], 0xA5A5A5A5u);
    // W - 2c = 1: one pixel per written row.
    size(5, 9);
    frame = random();
    kframe src = frame;
    run(2);
    check(src, 2);
    // Refused: c below 1, frames under 2c + 1, a missing scratch frame.
    const int refused[][3] = {{0, 10, 10}, {-1, 10, 10}, {3, 6, 10}, {3, 10, 6}};
    // A refusal leaves both pointers where they were, unlike the case above that writes nothing
    // but still exchanges. Width 6 at c = 3 is one short of 2c + 1 = 7.
    for (auto& k : refused) {
        size(k[1], k[2]);
        frame = random();
        run(k[0]);
        EXPECT_EQ(out_frame, frame.data()) << k[0];
        EXPECT_EQ(fx_frames[1], scratch[1].data());
    }
    size(10, 10);
    frame = random();
    fx_frames[1] = nullptr;
    run(1);
    EXPECT_EQ(out_frame, frame.data());
}

}  // namespace
