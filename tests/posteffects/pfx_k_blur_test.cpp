// The blur kernels, their band refill and the two-buffer blur.
#include "pfx_kernel_fixture.h"
#include "posteffects/kernels/pfx_k_blur.h"

namespace {

// Runs the six blur kernels over small made-up frames and checks their weights, the mirrored edge
// band and the handling of buffers. A kernel reads the frame its first argument points to, writes
// into the scratch frame of the given channel and then exchanges the two pointers, so results are
// read through p and not through the starting vector. After a run fx_frames holds the old source,
// which is why reset_scratch() comes before a further independent run.
typedef void (*blur_fn)(uint32_t**, int32_t);
const blur_fn blurs[6] = {pfx_k_blur1, pfx_k_blur2, pfx_k_blur3, pfx_k_blur4, pfx_k_blur5, pfx_k_blur6};

struct BlurTest : KernelTest {};

TEST_F(BlurTest, UniformFrameStaysExactThroughEverySizeAndRefill)
{
    // A flat byte survives the truncating division only if the weights add up to the divisor: 0xC3
    // at size 1 is (195 + 195 + 2 x 195) / 4 = 195.
    for (uint32_t v : {0xFFFFFFFFu, 0x80FF0107u, 0x01020304u, 0xC3000000u})
        for (int s = 1; s <= 6; s++) {
            // The previous round left its own f in channel 2, and that storage ended with the loop
            // body, so the channel needs a live buffer again.
            reset_scratch();
            kframe f = uniform(v);
            uint32_t* p = f.data();
            blurs[s - 1](&p, 2);
            pfx_k_blur_border(p, pfx_k_blur_band(s));
            for (size_t i = 0; i < pixels(); i++)
                ASSERT_EQ(p[i], v) << "size " << s << " pixel " << i;
        }
}

TEST_F(BlurTest, ImpulseThroughSizeOne)
{
    kframe f = uniform(0);
    at(f, 20, 15) = 0xFFFFFFFFu;
    kframe out = uniform(0);
    fx_frames[1] = out.data();
    uint32_t* p = f.data();
    pfx_k_blur1(&p, 1);
    ASSERT_EQ(p, out.data());
    for (int y = 1; y < frame_height - 1; y++)
        for (int x = 1; x < frame_width - 1; x++) {
            // The pixel above the impulse has it below at weight 2, 2 x 255 / 4 = 127; those
            // beside it have weight 1, 255 / 4 = 63. The centre has no weight, so (20, 15) itself
            // becomes 0.
            uint32_t want = x == 20 && y == 14 ? 0x7F7F7F7Fu : (x == 19 || x == 21) && y == 15 ? 0x3F3F3F3Fu : 0;
            ASSERT_EQ(at(p, x, y), want) << x << ", " << y;
        }
}

TEST_F(BlurTest, DivisionTruncates)
{
    kframe f = uniform(0);
    at(f, 9, 9) = 1;   // left of (10, 9)
    at(f, 11, 9) = 0;  // right
    at(f, 10, 10) = 1; // below: 1 + 0 + 2 x 1 = 3, / 4 = 0
    uint32_t* p = f.data();
    pfx_k_blur1(&p, 0);
    EXPECT_EQ(at(p, 10, 9), 0u);
    at(f, 11, 9) = 1;  // 4 / 4 = 1
    // Channel 0 now holds f itself; without the reset, source and target would be one buffer.
    reset_scratch();
    p = f.data();
    pfx_k_blur1(&p, 0);
    EXPECT_EQ(at(p, 10, 9), 1u);
}

TEST_F(BlurTest, SizeFourRefillMirrorsTheBand)
{
    kframe f = random();
    uint32_t* p = f.data();
    pfx_k_blur4(&p, 3);
    pfx_k_blur_border(p, 2);
    int w = frame_width, h = frame_height;
    // In a band of n, pixel i takes pixel 2n - 1 - i: for n = 2, 0 takes 3 and 1 takes 2. Corners
    // are mirrored along both axes.
    for (int x = 2; x <= w - 3; x++) {
        EXPECT_EQ(at(p, x, 0), at(p, x, 3)) << x;
        EXPECT_EQ(at(p, x, 1), at(p, x, 2)) << x;
        EXPECT_EQ(at(p, x, h - 1), at(p, x, h - 4)) << x;
        EXPECT_EQ(at(p, x, h - 2), at(p, x, h - 3)) << x;
    }
    EXPECT_EQ(at(p, 0, 0), at(p, 3, 3));
    EXPECT_EQ(at(p, w - 1, h - 1), at(p, w - 4, h - 4));
    for (int y = 0; y < h; y++) {
        EXPECT_EQ(at(p, 0, y), at(p, 3, y));
        EXPECT_EQ(at(p, w - 2, y), at(p, w - 3, y));
    }
}

TEST_F(BlurTest, BorderOfNothingOrTooWideChangesNothing)
{
    kframe f = random(), keep = f;
    for (int n : {0, -3, 16, 1000}) {
        pfx_k_blur_border(f.data(), n);
        EXPECT_EQ(f, keep) << n;
    }
    pfx_k_blur_border(nullptr, 1);
}

TEST_F(BlurTest, TwoCallsAlternateTheSameTwoBuffers)
{
    kframe f = random();
    // Both addresses are noted first, because each call changes p and fx_frames[2].
    uint32_t *a = f.data(), *b = fx_frames[2], *p = a;
    pfx_k_blur5(&p, 2);
    EXPECT_EQ(p, b);
    EXPECT_EQ(fx_frames[2], a);
    pfx_k_blur6(&p, 2);
    EXPECT_EQ(p, a);
    EXPECT_EQ(fx_frames[2], b);
}

TEST_F(BlurTest, BlurDownKeepsTheRingAndTheSource)
{
    kframe src = random(), keep = src, dst = random(), ring = dst;
    img_blur_down(src.data(), dst.data());
    EXPECT_EQ(src, keep);
    // The interior is the size-2 blur of the same source.
    kframe g = src;
    uint32_t* p = g.data();
    reset_scratch();
    pfx_k_blur2(&p, 0);
    int w = frame_width, h = frame_height;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // dst starts with random pixels, so a write into the one-pixel ring would show against
            // the copy.
            bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            ASSERT_EQ(at(dst, x, y), edge ? at(ring, x, y) : at(p, x, y)) << x << ", " << y;
        }
    // Size 2 by hand at one pixel: (l + r + 2 (bl + b + br)) / 8 per byte.
    for (int k = 0; k < 4; k++) {
        int sum = byte(at(src, 4, 5), k) + byte(at(src, 6, 5), k) +
                  2 * (byte(at(src, 4, 6), k) + byte(at(src, 5, 6), k) + byte(at(src, 6, 6), k));
        EXPECT_EQ(byte(at(dst, 5, 5), k), sum / 8);
    }
}

TEST_F(BlurTest, GridsByHand)
{
    // One tap at a time: a pixel of 64 at (dx, dy) from the tested pixel
    // gives 64 x weight / divisor there.
    struct tap {
        // dx and dy run from the tested pixel to the lit one; a w of 0 asserts that the kernel
        // does not read that position.
        int size, dx, dy, w, div;
    } taps[] = {{3, -2, 0, 1, 8}, {3, 0, 2, 1, 8}, {3, 1, 1, 2, 8}, {4, 0, 1, 3, 16}, {4, 2, 2, 1, 16},
                {4, 1, 2, 0, 16}, {5, 3, 1, 2, 16}, {5, 2, 2, 1, 16}, {5, -2, 2, 0, 16}, {5, -2, 3, 1, 16},
                {5, 2, 3, 0, 16}, {6, 0, 1, 4, 32}, {6, -3, 1, 3, 32}, {6, 0, 4, 1, 32}, {6, -4, 0, 1, 32},
                {6, -3, 0, 0, 32}, {6, 0, 0, 0, 32}, {2, 0, 0, 0, 8}, {2, 0, -1, 0, 8}};
    for (auto& t : taps) {
        reset_scratch();
        kframe f = uniform(0);
        at(f, 20 + t.dx, 12 + t.dy) = 0x40404040u;
        uint32_t* p = f.data();
        blurs[t.size - 1](&p, 0);
        // 64 is a multiple of each divisor, so nothing is rounded: weight 3 of 16 gives 12, and
        // the product repeats it in all four bytes as 0x0C0C0C0C.
        EXPECT_EQ(at(p, 20, 12), 0x01010101u * (uint32_t)(64 * t.w / t.div))
            << "size " << t.size << " at " << t.dx << ", " << t.dy;
    }
}

TEST_F(BlurTest, TinyFramesAndBadChannelsAreLeftAlone)
{
    size(8, 30);
    kframe f = random(), keep = f;
    uint32_t* p = f.data();
    pfx_k_blur6(&p, 0);   // needs 9 columns
    EXPECT_EQ(p, f.data());
    EXPECT_EQ(f, keep);
    size(40, 30);
    f = random();
    keep = f;
    p = f.data();
    // The nearest invalid channels on either side of the range; neither may move p.
    for (int c : {-1, FX_FRAME_COUNT}) {
        pfx_k_blur1(&p, c);
        EXPECT_EQ(p, f.data());
    }
    uint32_t* none = nullptr;
    pfx_k_blur1(&none, 0);
    pfx_k_blur1(nullptr, 0);
    img_blur_down(f.data(), f.data());
    EXPECT_EQ(f, keep);
}

}  // namespace
