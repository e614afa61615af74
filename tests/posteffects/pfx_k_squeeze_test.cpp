// Squeeze rows and frames, and the 4 x 4 shrinks.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "posteffects/kernels/pfx_k_squeeze.h"
#include "tests/posteffects/pfx_kernel_fixture.h"

namespace {

struct SqueezeTest : KernelTest {
    kframe a, b, dst;
    void make(int w, int h)
    {
        size(w, h);
        a = random();
        b = random();
        dst = uniform(0xDEADBEEFu);
    }
};

TEST_F(SqueezeTest, RowBands)
{
    make(64, 2);
    const int w = 64;
    // pos 0 copies A, pos W copies B, W / 2 is black.
    pfx_k_squeeze_row(dst.data(), a.data(), b.data(), 0);
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + w, dst.begin()));
    pfx_k_squeeze_row(dst.data(), a.data(), b.data(), w);
    EXPECT_TRUE(std::equal(b.begin(), b.begin() + w, dst.begin()));
    pfx_k_squeeze_row(dst.data(), a.data(), b.data(), w / 2);
    for (int x = 0; x < w; x++)
        EXPECT_EQ(dst[x], 0u) << x;
    // W / 4: A's first W / 4 pixels twice each in the middle half; 3W / 4
    // does the same with B.
    for (int q = 1; q <= 3; q += 2) {
        const kframe& row = q == 1 ? a : b;
        pfx_k_squeeze_row(dst.data(), a.data(), b.data(), q * w / 4);
        for (int x = 0; x < w; x++) {
            uint32_t want = x < w / 4 || x >= 3 * w / 4 ? 0u : row[(x - w / 4) / 2];
            EXPECT_EQ(dst[x], want) << q << " " << x;
        }
    }
    // Positions outside 0..W are held to it; the spare pixel after the row
    // is never written.
    pfx_k_squeeze_row(dst.data(), a.data(), b.data(), -5);
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + w, dst.begin()));
    pfx_k_squeeze_row(dst.data(), a.data(), b.data(), 1000);
    EXPECT_TRUE(std::equal(b.begin(), b.begin() + w, dst.begin()));
    EXPECT_EQ(dst[w], 0xDEADBEEFu);
}

TEST_F(SqueezeTest, FrameAmounts)
{
    make(40, 30);
    pfx_k_squeeze_frame(dst.data(), a.data(), b.data(), 0);
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + pixels(), dst.begin()));
    pfx_k_squeeze_frame(dst.data(), a.data(), b.data(), -7);
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + pixels(), dst.begin()));
    // Large enough for every row to reach W: a copy of B.
    pfx_k_squeeze_frame(dst.data(), a.data(), b.data(), 100000);
    EXPECT_TRUE(std::equal(b.begin(), b.begin() + pixels(), dst.begin()));
    // Amount 9: each row equals the row squeeze at its worked-out position.
    pfx_k_squeeze_frame(dst.data(), a.data(), b.data(), 9);
    kframe row(40);
    for (int i = 0; i < 30; i++) {
        double s = sin((30 - i) * 3.141592653 / 10.0);
        int pos = 9 * (30 - i) / 2 / 20 + (int)(4.0 - fabs(s * 4.0));
        pfx_k_squeeze_row(row.data(), a.data() + i * 40, b.data() + i * 40, pos);
        EXPECT_TRUE(std::equal(row.begin(), row.end(), dst.begin() + i * 40)) << i;
    }
    // The top row of amount 9: pos 6 + trunc(4 - |4 sin(3 pi)|) = 6 + 3.
    EXPECT_EQ(dst[8], 0u);
    EXPECT_EQ(dst[9], a[0]);
}

// The 16 samples of a destination pixel by the stated positions.
uint8_t model32(const std::vector<uint8_t>& s, int sw, int64_t xs, int64_t ys, int i, int j, int b)
{
    unsigned sum = 0;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) {
            int64_t y = (4 * j * ys + r * ys) >> 16, x = (4 * i * xs + c * xs) >> 16;
            sum += s[(size_t)(y * sw + x) * 4 + b];
        }
    return (uint8_t)(sum >> 4);
}

TEST(Shrink4x4, Rgb32Of640x480)
{
    std::vector<uint8_t> src(640 * 480 * 4), dst(160 * 120 * 4, 7);
    for (size_t i = 0; i < src.size(); i++)
        src[i] = (uint8_t)((i * 2654435761u) >> 13);
    img_shrink4x4_rgb32(dst.data(), 160, 120, src.data(), 640, 480, 0);
    const int64_t xs = 637 * 65536 / 640, ys = 477 * 65536 / 480;
    uint64_t sum = 0;
    for (int j = 0; j < 120; j++)
        for (int i = 0; i < 160; i++) {
            const uint8_t* d = &dst[(size_t)(j * 160 + i) * 4];
            EXPECT_EQ(d[3], 255);
            for (int b = 0; b < 3; b++)
                ASSERT_EQ(d[b], model32(src, 640, xs, ys, i, j, b)) << i << " " << j << " " << b;
            sum += d[0] + d[1] + d[2];
        }
    EXPECT_EQ(sum, 7316801u);
}

TEST(Shrink4x4, Gray8)
{
    // A source less than four times the destination's width: the four
    // columns coincide and only the rows are averaged.
    const int sw = 30, sh = 40, stride = 33;
    std::vector<uint8_t> src(stride * sh);
    for (int y = 0; y < sh; y++)
        for (int x = 0; x < stride; x++)
            src[y * stride + x] = (uint8_t)(x * 7 + y * y * 3);
    std::vector<uint8_t> dst(10 * 10);
    img_shrink4x4_gray8(dst.data(), 10, 10, src.data(), sw, sh, stride);
    const int64_t xs = 27 * 65536 / 40, ys = 37 * 65536 / 40;
    ASSERT_EQ(xs >> 16, 0);
    for (int j = 0; j < 10; j++)
        for (int i = 0; i < 10; i++) {
            int c = (int)((4 * i * xs) >> 16);
            unsigned s = 0;
            for (int r = 0; r < 4; r++)
                s += 4 * src[((4 * j * ys + r * ys) >> 16) * stride + c];
            EXPECT_EQ(dst[j * 10 + i], s >> 4) << i << " " << j;
        }
    // Four times narrower: columns spaced by the whole step.
    std::vector<uint8_t> wide(200 * 8), small(5 * 2);
    for (size_t i = 0; i < wide.size(); i++)
        wide[i] = (uint8_t)(i % 200);
    img_shrink4x4_gray8(small.data(), 5, 2, wide.data(), 200, 8, 0);
    const int64_t step = 197 * 65536 / 20;   // whole part 9
    for (int i = 0; i < 5; i++) {
        int c = (int)((4 * i * step) >> 16);
        EXPECT_EQ(small[i], (4 * (4 * c + 6 * 9)) >> 4) << i;
    }
}

TEST(Shrink4x4, RefusedSizesWriteNothing)
{
    std::vector<uint8_t> src(64 * 64 * 4, 200), dst(64 * 4, 9);
    const int cases[][5] = {{0, 4, 64, 64, 0}, {4, 0, 64, 64, 0}, {4, 4, 2, 64, 0},
                            {4, 4, 64, 2, 0},  {4, 4, 64, 64, 10}, {4, 4, 64, 64, -1}};
    for (auto& k : cases) {
        img_shrink4x4_rgb32(dst.data(), k[0], k[1], src.data(), k[2], k[3], k[4]);
        img_shrink4x4_gray8(dst.data(), k[0], k[1], src.data(), k[2], k[3], k[4]);
    }
    for (uint8_t v : dst)
        ASSERT_EQ(v, 9);
    // The smallest source: every sample is column and row 0.
    img_shrink4x4_gray8(dst.data(), 4, 4, src.data(), 3, 3, 0);
    EXPECT_EQ(dst[15], 200);
}

}  // namespace
