// Every fast set of the posteffect kernel loops gives the reference's bytes,
// on random and on gently sloped frames of odd and even sizes.
#include <algorithm>
#include <functional>

#include "pfx_kernel_fixture.h"
#include "posteffects/kernels/pfx_kernels.h"

namespace {

struct KernelSetsTest : KernelTest {
    const pfx_kernels* sets[3];
    int count = pfx_kernel_sets(sets);

    // Runs one loop of the reference and of every other set from the same
    // destination bytes over each test size and source kind.
    void same_bytes(const char* what, const std::function<void(const pfx_kernels*, uint32_t*, const uint32_t*)>& run)
    {
        static const int sizes[][2] = {{3, 3}, {4, 3}, {9, 9}, {17, 5}, {33, 21}, {40, 30}, {67, 13}, {260, 7}};
        for (auto& sz : sizes)
            for (int kind = 0; kind < 2; kind++) {
                size(sz[0], sz[1]);
                kframe src = kind ? smooth() : random(), start = random(), want = start;
                run(&pfx_kernels_ref, want.data(), src.data());
                for (int k = 1; k < count; k++) {
                    kframe got = start;
                    run(sets[k], got.data(), src.data());
                    ASSERT_EQ(got, want) << sets[k]->name << " " << what << " at " << sz[0] << " x " << sz[1]
                                         << (kind ? " smooth" : " random");
                }
            }
    }
};

TEST_F(KernelSetsTest, ReferenceFirstAndTheActiveSetLast)
{
    ASSERT_GE(count, 1);
    EXPECT_EQ(sets[0], &pfx_kernels_ref);
    EXPECT_EQ(sets[count - 1], pfx_kernels_active());
}

TEST_F(KernelSetsTest, Blurs)
{
    for (int b = 0; b < PFX_BLUR_SIZES; b++)
        same_bytes("blur", [b](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
            k->blur[b](d, s, frame_width, frame_height);
        });
}

TEST_F(KernelSetsTest, Emboss)
{
    std::vector<uint8_t> lut(512 * 512);
    for (auto& v : lut)
        v = (uint8_t)crt_rand();
    same_bytes("emboss", [&](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
        k->emboss(d, s, lut.data(), frame_width, frame_height);
    });
}

TEST_F(KernelSetsTest, EmbossBlur)
{
    for (int level : {0, 1, 77, 200, 255}) {
        uint8_t table[512];
        for (int d = -256; d < 256; d++)
            table[d + 256] = (uint8_t)(d >= 0 ? level * d / 255 : level * (-d - 1) / 255);
        same_bytes("emboss blur", [&](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
            k->emboss_blur(d, s, table + 256, frame_width, frame_height);
        });
    }
}

TEST_F(KernelSetsTest, LumaPixelAndBlur)
{
    for (int flag = 0; flag < 2; flag++)
        for (int level : {1, 9, 128, 255}) {
            uint16_t cells[PFX_LUMA_RAMP], cells8[256];
            uint8_t dist[PFX_LUMA_RAMP], dist8[256];
            for (int i = 0; i < PFX_LUMA_RAMP; i++) {
                cells[i] = (uint16_t)(1 + level * (flag ? i : 767 - i) / 767);
                dist[i] = (uint8_t)(level * (flag ? i : 767 - i) / 767);
            }
            for (int i = 0; i < 256; i++) {
                cells8[i] = (uint16_t)(1 + level * (flag ? i : 255 - i) / 255);
                dist8[i] = (uint8_t)(level * (flag ? i : 255 - i) / 255);
            }
            int w = 0, h = 0;
            auto wh = [&] {
                w = frame_width;
                h = frame_height;
            };
            same_bytes("luma pixel luma", [&](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
                wh();
                k->luma_pixel_luma(d, s, cells, w, h);
            });
            same_bytes("luma pixel rgb", [&](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
                wh();
                k->luma_pixel_rgb(d, s, cells8, w, h);
            });
            same_bytes("luma blur luma", [&](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
                wh();
                k->luma_blur_luma(d, s, dist, w, h);
            });
            same_bytes("luma blur rgb", [&](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
                wh();
                k->luma_blur_rgb(d, s, dist8, w, h);
            });
        }
}

TEST_F(KernelSetsTest, Contours)
{
    for (int step : {1, 5, 16, 17, 37, 64, 100, 255})
        same_bytes("contour", [step](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
            size_t n = (size_t)frame_width * frame_height;
            std::fill(d, d + n, 0u);
            k->contour_luma(d, s, step, frame_width, frame_height);
            std::vector<uint32_t> rgb(n, 0);
            k->contour_rgb(rgb.data(), s, step, frame_width, frame_height);
            for (size_t i = 0; i < n; i++)
                d[i] ^= rgb[i] * 3;
        });
}

// Sloped frames with large smooth areas reach the contour thresholds at
// many places; these are random ones from a few levels.
TEST_F(KernelSetsTest, ContoursOnFewLevels)
{
    for (int step : {16, 48, 200})
        same_bytes("contour", [step](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
            size_t n = (size_t)frame_width * frame_height;
            std::vector<uint32_t> q(s, s + n);
            for (auto& p : q)
                p &= 0xE0E0E0E0u;
            std::fill(d, d + n, 0u);
            k->contour_luma(d, q.data(), step, frame_width, frame_height);
            std::vector<uint32_t> rgb(n, 0);
            k->contour_rgb(rgb.data(), q.data(), step, frame_width, frame_height);
            for (size_t i = 0; i < n; i++)
                d[i] ^= rgb[i] * 3;
        });
}

}  // namespace
