// The contour kernels.
#include <algorithm>

#include "pfx_kernel_fixture.h"
#include "posteffects/kernels/pfx_k_contour.h"

namespace {

typedef void (*contour_fn)(uint32_t**, int32_t, uint8_t, uint8_t);

struct ContourTest : KernelTest {
    // A pixel whose blue + green + red is `sum`, alpha 0x40.
    static uint32_t of_sum(int sum)
    {
        int b = std::min(sum, 255), g = std::min(sum - b, 255), r = sum - b - g;
        return 0x40000000u | (uint32_t)r << 16 | (uint32_t)g << 8 | (uint32_t)b;
    }
};

TEST_F(ContourTest, Step255SelectsNothing)
{
    for (contour_fn fn : {pfx_k_countour_luma, pfx_k_countour_rgb}) {
        reset_scratch();
        kframe f = random(), keep = f;
        uint32_t* p = f.data();
        fn(&p, 1, 255, 1);
        fn(&p, 1, 255, 2);
        EXPECT_EQ(p, f.data());
        EXPECT_EQ(f, keep);
        fn(&p, 1, 255, 0);
        ASSERT_EQ(p, scratch[1].data());
        EXPECT_EQ(std::count(p, p + pixels(), 0u), (long)pixels());
    }
}

TEST_F(ContourTest, LaddersOfStep16)
{
    // The tested pixel (10, 10) has up and down at a, right at b (luma), or
    // all four neighbours at a but the right one at b in blue (rgb).
    struct {
        int a, b;
        bool cut;
    } luma[] = {{48, 49, true},   {47, 48, false}, {0, 47, false},  {720, 721, true},
                {721, 765, false}, {95, 96, false}, {96, 97, true}, {500, 100, true}},
      rgb[] = {{16, 17, true}, {15, 16, false}, {240, 241, true}, {241, 255, false}, {0, 15, false}, {200, 33, true}};
    for (auto& c : luma) {
        reset_scratch();
        kframe f = uniform(of_sum(c.a));
        at(f, 11, 10) = of_sum(c.b);
        at(f, 10, 10) = 0x9ABCDEF0u;
        uint32_t* p = f.data();
        pfx_k_countour_luma(&p, 0, 16, 0);
        EXPECT_EQ(at(p, 10, 10), c.cut ? 0x9ABCDEF0u : 0u) << c.a << " / " << c.b;
    }
    for (auto& c : rgb) {
        reset_scratch();
        kframe f = uniform(0x40300000u | (uint32_t)c.a);
        at(f, 11, 10) = 0x40300000u | (uint32_t)c.b;
        at(f, 10, 10) = 0x9ABCDEF0u;
        uint32_t* p = f.data();
        pfx_k_countour_rgb(&p, 0, 16, 0);
        EXPECT_EQ(at(p, 10, 10), c.cut ? 0xF0u : 0u) << c.a << " / " << c.b;
    }
}

TEST_F(ContourTest, StepsBelowSixteenCountAsSixteen)
{
    kframe f = smooth();
    for (uint8_t mode = 0; mode < 3; mode++)
        for (contour_fn fn : {pfx_k_countour_luma, pfx_k_countour_rgb}) {
            reset_scratch();
            kframe a = f, b = f;
            uint32_t *pa = a.data(), *pb = b.data();
            fn(&pa, 0, 16, mode);
            kframe want(pa, pa + pixels());
            reset_scratch();
            fn(&pb, 0, 0, mode);
            EXPECT_EQ(kframe(pb, pb + pixels()), want);
            reset_scratch();
            b = f;
            pb = b.data();
            fn(&pb, 0, 7, mode);
            EXPECT_EQ(kframe(pb, pb + pixels()), want);
        }
}

TEST_F(ContourTest, EdgeSelectsTheLeftPixelAndRowsZeroAndLastNever)
{
    // Sums 0 | 765 at column 20: the pixel left of the edge sees 765 on its
    // right; the pixel on the right sees 765 all round. The last pixel of a
    // row has the next row's first (0) on its right.
    kframe f = random();
    for (int y = 0; y < frame_height; y++)
        for (int x = 0; x < frame_width; x++)
            at(f, x, y) = x < 20 ? 0x11000000u * (uint32_t)(x % 3) : 0x01FFFFFFu + 0x10000000u * (uint32_t)(x % 5);
    kframe in = f;
    uint32_t* p = f.data();
    pfx_k_countour_luma(&p, 4, 64, 0);
    int w = frame_width, h = frame_height;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            bool tested = y >= 1 && y <= h - 2 && !(y == 1 && x == 0) && !(y == h - 2 && x == w - 1);
            bool cut = tested && (x == 19 || (x == w - 1 && y < h - 2));
            ASSERT_EQ(at(p, x, y), cut ? at(in, x, y) : 0u) << x << ", " << y;
        }
    // Added (mode 1) and subtracted (mode 2): only the selected pixels move.
    for (uint8_t mode = 1; mode <= 2; mode++) {
        reset_scratch();
        f = in;
        p = f.data();
        pfx_k_countour_luma(&p, 4, 64, mode);
        ASSERT_EQ(p, f.data());
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                uint32_t v = at(in, x, y), want = v;
                if (y >= 1 && y <= h - 2 && (x == 19 || (x == w - 1 && y < h - 2)))
                    for (int k = 0; k < 4; k++) {
                        int b = byte(v, k), nb = mode == 1 ? std::min(2 * b, 255) : 0;
                        want = (want & ~(0xFFu << (8 * k))) | (uint32_t)nb << (8 * k);
                    }
                ASSERT_EQ(at(f, x, y), want) << "mode " << (int)mode << " at " << x << ", " << y;
            }
    }
}

TEST_F(ContourTest, RgbCopiesSingleBytesWithoutAlpha)
{
    // Blue steps at column 20, red steps at row 12, green flat.
    kframe f = uniform(0);
    for (int y = 0; y < frame_height; y++)
        for (int x = 0; x < frame_width; x++)
            at(f, x, y) = 0xEE000000u | (y < 12 ? 0x100000u : 0xF00000u) | 0x7700u | (x < 20 ? 0x10u : 0xF0u);
    kframe in = f;
    uint32_t* p = f.data();
    pfx_k_countour_rgb(&p, 0, 100, 0);
    int w = frame_width;
    for (int y = 1; y < frame_height - 1; y++)
        for (int x = 0; x < w; x++) {
            if ((y == 1 && x == 0) || (y == frame_height - 2 && x == w - 1))
                continue;
            uint32_t want = 0;
            // Blue: left or right neighbour across the step (and the wrap
            // from a row's last pixel to the next row's first).
            if (x == 19 || x == 20 || x == 0 || x == w - 1)
                want |= at(in, x, y) & 0xFF;
            if (y == 11 || y == 12)
                want |= at(in, x, y) & 0xFF0000;
            ASSERT_EQ(at(p, x, y), want) << x << ", " << y;
        }
}

TEST_F(ContourTest, OtherModesAndTinyFramesChangeNothing)
{
    kframe f = random(), keep = f;
    uint32_t* p = f.data();
    pfx_k_countour_luma(&p, 0, 16, 3);
    pfx_k_countour_rgb(&p, 0, 16, 200);
    pfx_k_countour_rgb(&p, 7, 16, 0);
    EXPECT_EQ(p, f.data());
    EXPECT_EQ(f, keep);
    size(2, 2);
    f = random();
    keep = f;
    p = f.data();
    pfx_k_countour_luma(&p, 0, 16, 0);
    EXPECT_EQ(p, f.data());
    EXPECT_EQ(f, keep);
}

}  // namespace
