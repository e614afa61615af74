// The block swap, pixel sort and hologram effects on a channel's frame.
#include <algorithm>

#include "pfx_fixture.h"
#include "platform/plat_rand.h"
#include "posteffects/effects/pfx_fx.h"
#include "posteffects/kernels/pfx_k_block_swap.h"

namespace {

struct BlockSortFx : PfxTest {
    int32_t w = 640, h = 480;
    int32_t width() override { return w; }
    int32_t height() override { return h; }
    std::vector<uint32_t> frame;
    uint32_t* target = nullptr;
    module_ctx ctx{};

    void SetUp() override
    {
        PfxTest::SetUp();
        // The channel buffers at this frame size: the defaults clear them.
        start();
        crt_srand(5);
        records[2] = defaults(2);
        frame.resize(engine_frame_pixels() + (size_t)frame_width);
        for (auto& p : frame)
            p = (uint32_t)crt_rand() << 17 ^ (uint32_t)crt_rand() << 4 ^ (uint32_t)crt_rand();
        target = frame.data();
        ctx.slot = 2;
        ctx.instance = &records[2];
        ctx.target = &target;
    }
    uint32_t px(int x, int y) const { return target[(size_t)y * frame_width + x]; }
    std::vector<uint32_t> picture() const { return {target, target + engine_frame_pixels()}; }
};

TEST_F(BlockSortFx, BlockSwap)
{
    pfx_record& r = records[2];
    uint32_t* scratch = fx_frames[2];
    std::vector<uint32_t> in = picture();
    pfx_fx_block_swap(&ctx);   // the defaults: amount 0
    EXPECT_EQ(target, scratch);
    EXPECT_EQ(fx_frames[2], frame.data());
    EXPECT_EQ(picture(), in);

    // The same parameters twice give the same shuffle; another seed another.
    r.block_swap_rand = 256;
    auto run = [&](const std::vector<uint32_t>& from) {
        std::copy(from.begin(), from.end(), target);
        pfx_fx_block_swap(&ctx);
        return picture();
    };
    std::vector<uint32_t> a = run(in), b = run(in);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, in);
    r.block_swap_rand_seed = 24;
    EXPECT_NE(run(in), a);

    // The size from its generator: size 16 + 48 gives size 64's shuffle.
    r.block_swap_rand_seed = 23;
    r.block_swap_size = 64;
    std::vector<uint32_t> want = run(in);
    r.block_swap_size = 16;
    r.block_swap_size_gen = 3;
    r.gens[2].out_a = 48;
    EXPECT_EQ(run(in), want);
    EXPECT_EQ(r.block_swap_size, 16);

    // The block list lives in the channel's second scratch frame: the 80
    // grid places of size 64, shuffled.
    std::vector<uint32_t> list(tmp_frames[2], tmp_frames[2] + 80), places;
    for (uint32_t r = 0; r < 8; r++)
        for (uint32_t c = 0; c < 10; c++)
            places.push_back(r << 16 | c);
    EXPECT_NE(list, places);
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, places);
}

TEST_F(BlockSortFx, PixelSortInPlace)
{
    records[2].pixel_sort_type = 2;
    pfx_fx_pixel_sort(&ctx);
    EXPECT_EQ(target, frame.data());
    const uint8_t* b = (const uint8_t*)target;
    for (int y = 0; y < h; y++)
        for (int i = 1; i < 4 * w; i++)
            ASSERT_LE(b[(size_t)y * 4 * w + i - 1], b[(size_t)y * 4 * w + i]) << y << " " << i;
}

// The hologram's square at (m, 0) of side H: every ring's top edge turned
// onto the other three edges.
void check_hologram(BlockSortFx& t, const std::vector<uint32_t>& in)
{
    const int w = t.w, h = t.h, m = (w - h) / 2;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            bool margin = x < m || x >= w - m;
            if (margin) {
                ASSERT_EQ(t.px(x, y), 0u) << x << "," << y;
            }
        }
    // Four-fold symmetric: (u, v) and its quarter turn (H - 1 - v, u).
    for (int v = 0; v < h; v++)
        for (int u = 0; u < h; u++)
            ASSERT_EQ(t.px(m + u, v), t.px(m + h - 1 - v, u)) << u << "," << v;
    // Corners: the ring's top-left pixel as it came in; the top edge as it
    // came in, but for its last pixel.
    for (int j = 0; j < h / 2; j++) {
        uint32_t tl = in[(size_t)j * w + m + j];
        EXPECT_EQ(t.px(m + j, j), tl);
        EXPECT_EQ(t.px(m + h - 1 - j, j), tl);
        EXPECT_EQ(t.px(m + h - 1 - j, h - 1 - j), tl);
        EXPECT_EQ(t.px(m + j, h - 1 - j), tl);
        for (int i = 0; i < h - 2 * j - 1; i++)
            ASSERT_EQ(t.px(m + j + i, j), in[(size_t)j * w + m + j + i]) << j << " " << i;
    }
    if (h % 2) {
        EXPECT_EQ(t.px(m + h / 2, h / 2), in[(size_t)(h / 2) * w + m + h / 2]) << "centre";
    }
    if ((w - h) % 2) {
        for (int y = 0; y < h; y++)
            ASSERT_EQ(t.px(m + h, y), in[(size_t)y * w + m + h]) << "column between square and margin";
    }
}

TEST_F(BlockSortFx, Hologram)
{
    std::vector<uint32_t> in = picture();
    pfx_fx_hologram(&ctx);
    EXPECT_EQ(target, frame.data());
    check_hologram(*this, in);
    // Row 0's top edge (columns 80..558) runs down column 559, along row 479
    // from the right and up column 80.
    for (int i = 1; i < 479; i++) {
        ASSERT_EQ(px(559, i), in[80 + i]);
        ASSERT_EQ(px(559 - i, 479), in[80 + i]);
        ASSERT_EQ(px(80, 479 - i), in[80 + i]);
    }
}

TEST_F(BlockSortFx, HologramOtherSizes)
{
    struct {
        int w, h;
    } sizes[] = {{64, 64}, {33, 33}, {50, 31}, {51, 30}, {20, 2}, {7, 1}};
    for (auto& s : sizes) {
        TearDown();
        w = s.w;
        h = s.h;
        SetUp();
        std::vector<uint32_t> in = picture();
        pfx_fx_hologram(&ctx);
        check_hologram(*this, in);
        if (HasFatalFailure())
            return;
    }
    // Higher than wide: left alone.
    TearDown();
    w = 24;
    h = 32;
    SetUp();
    std::vector<uint32_t> in = picture();
    pfx_fx_hologram(&ctx);
    EXPECT_EQ(picture(), in);
}

}  // namespace
