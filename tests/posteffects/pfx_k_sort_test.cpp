// The pixel sort kernel: pixels as signed 32-bit values, bytes with the
// luminance in alpha, and the kinds that change nothing.
#include <algorithm>

#include "gfx/pix_ops.h"
#include "pfx_kernel_fixture.h"
#include "posteffects/kernels/pfx_k_sort.h"

namespace {

typedef KernelTest SortTest;

TEST_F(SortTest, PixelsAsSignedValues)
{
    // One row mixing alpha 255 and alpha 0: the 255 group first, each group
    // by R, then G, then B.
    size(6, 1);
    kframe f = {0x00102030u, 0xFF000001u, 0x00101F40u, 0xFFFF0000u, 0x00000005u, 0xFF00FF00u, 0};
    pfx_k_pixel_sort(f.data(), PFX_PSORT_RGB_ASC);
    EXPECT_EQ(f, kframe({0xFF000001u, 0xFF00FF00u, 0xFFFF0000u, 0x00000005u, 0x00101F40u, 0x00102030u, 0}));
    pfx_k_pixel_sort(f.data(), PFX_PSORT_RGB_DSC);
    EXPECT_EQ(f, kframe({0x00102030u, 0x00101F40u, 0x00000005u, 0xFFFF0000u, 0xFF00FF00u, 0xFF000001u, 0}));

    // Random rows, and rows whose bytes repeat (passes the sort skips), of
    // odd and even widths: each row in the order of a plain sort.
    for (int w : {1, 2, 7, 640}) {
        size(w, 9);
        kframe in = random();
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < w; x++)
                at(in, x, y) = (at(in, x, y) & (0x00FF00FFu << (8 * (y & 1)))) | 0x80000000u * (y >> 1);
        for (int kind : {PFX_PSORT_RGB_ASC, PFX_PSORT_RGB_DSC}) {
            kframe f = in, want = in;
            for (int y = 0; y < 9; y++) {
                int32_t* row = (int32_t*)&want[(size_t)y * w];
                if (kind == PFX_PSORT_RGB_ASC)
                    std::sort(row, row + w);
                else
                    std::sort(row, row + w, [](int32_t a, int32_t b) { return a > b; });
            }
            pfx_k_pixel_sort(f.data(), (uint8_t)kind);
            ASSERT_EQ(f, want) << w << " kind " << kind;
        }
    }
}

TEST_F(SortTest, BytesWithLumaInAlpha)
{
    for (int w : {1, 3, 64}) {
        size(w, 5);
        kframe in = random(), luma = in;
        pix_luma_to_alpha(luma.data());
        for (int kind : {PFX_PSORT_GRAY_ASC, PFX_PSORT_GRAY_DSC}) {
            kframe f = in;
            pfx_k_pixel_sort(f.data(), (uint8_t)kind);
            for (int y = 0; y < 5; y++) {
                const uint8_t* row = (const uint8_t*)&f[(size_t)y * w];
                std::vector<uint8_t> want((const uint8_t*)&luma[(size_t)y * w], (const uint8_t*)&luma[(size_t)(y + 1) * w]);
                std::sort(want.begin(), want.end());
                if (kind == PFX_PSORT_GRAY_DSC)
                    std::reverse(want.begin(), want.end());
                ASSERT_TRUE(std::equal(want.begin(), want.end(), row)) << w << " row " << y << " kind " << kind;
            }
            EXPECT_EQ(f[pixels()], in[pixels()]) << "spare row";
        }
    }
}

TEST_F(SortTest, OtherKindsChangeNothing)
{
    size(20, 10);
    kframe in = random(), f = in;
    for (int kind : {4, 5, 128, 255})
        pfx_k_pixel_sort(f.data(), (uint8_t)kind);
    pfx_k_pixel_sort(nullptr, PFX_PSORT_RGB_ASC);
    EXPECT_EQ(f, in);
}

}  // namespace
