#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "config/picture_load.h"
#include "gfx/bilinear_weights.h"
#include "gfx/pic_pool.h"
#include "gfx/picture.h"

namespace {

struct PictureTest : ::testing::Test {
    picture pic{};
    void SetUp() override
    {
        frame_width = 640;
        frame_height = 480;
        loaded_bytes = 0;
        error_flag = 0;
        mem_fail_countdown = 0;
        gfx_bilinear_weights_init();
    }
    void TearDown() override
    {
        dpack_picture_free(&pic);
        frame_width = 640;
        frame_height = 480;
        mem_fail_countdown = 0;
    }
};

TEST_F(PictureTest, CreateReplacesBufferAndCounts)
{
    ASSERT_EQ(gfx_pic_create8(&pic, 10, 7), 1);
    EXPECT_EQ(pic.kind, PIC_8BIT);
    EXPECT_EQ(loaded_bytes.load(), 70);
    memset(pic.pixels, 0xAB, 70);
    uint8_t palette[768];
    pic.palette_rgb = palette;
    pic.format = 2;

    ASSERT_EQ(gfx_pic_create32(&pic, 5, 3), 1);
    EXPECT_EQ(loaded_bytes.load(), 60) << "the 8-bit bytes were taken off, the new 32-bit ones added";
    EXPECT_EQ(pic.kind, PIC_32BIT);
    EXPECT_EQ(pic.width, 5);
    EXPECT_EQ(pic.height, 3);
    for (int i = 0; i < 15; i++)
        ASSERT_EQ(pic_px32(&pic)[i], 0u);
    EXPECT_EQ(pic.palette_rgb, palette) << "palette and format are not touched";
    EXPECT_EQ(pic.format, 2);
    pic.palette_rgb = nullptr;
}

TEST_F(PictureTest, CreateOutOfMemoryKeepsNewSizeWithoutPixels)
{
    ASSERT_EQ(gfx_pic_create32(&pic, 4, 4), 1);
    mem_fail_countdown = 1;
    EXPECT_EQ(gfx_pic_create8(&pic, 9, 9), 0);
    EXPECT_EQ(pic.pixels, nullptr);
    EXPECT_EQ(pic.kind, PIC_8BIT);
    EXPECT_EQ(pic.width, 9);
    EXPECT_EQ(loaded_bytes.load(), 0);
    EXPECT_EQ(error_flag.load(), 1);
    // A negative size is no size: nothing is allocated.
    EXPECT_EQ(gfx_pic_create32(&pic, -1, -1), 0);
    EXPECT_EQ(pic.pixels, nullptr);
}

TEST_F(PictureTest, GreyToRgb)
{
    ASSERT_EQ(gfx_pic_create32(&pic, 2, 1), 1);
    pic_px32(&pic)[0] = 0x11223344;
    void* before = pic.pixels;
    gfx_pic_grey_to_rgb(&pic);
    EXPECT_EQ(pic.pixels, before) << "a 32-bit picture is left alone";
    EXPECT_EQ(pic_px32(&pic)[0], 0x11223344u);

    ASSERT_EQ(gfx_pic_create8(&pic, 3, 1), 1);
    const uint8_t v[3] = {0, 0x7F, 0xFF};
    memcpy(pic.pixels, v, 3);
    int64_t counted = loaded_bytes.load();
    gfx_pic_grey_to_rgb(&pic);
    EXPECT_EQ(pic.kind, PIC_32BIT);
    EXPECT_EQ(pic_px32(&pic)[0], 0x00000000u);
    EXPECT_EQ(pic_px32(&pic)[1], 0x007F7F7Fu);
    EXPECT_EQ(pic_px32(&pic)[2], 0x00FFFFFFu);
    EXPECT_EQ(loaded_bytes.load(), counted - 3) << "the new buffer is not counted";
    // The release takes the 32-bit size off.
    dpack_picture_free(&pic);
    EXPECT_EQ(loaded_bytes.load(), counted - 3 - 12);
}

// The scaler as described: 16.16 steps, four neighbours, table weights.
uint8_t fit_expect(const std::vector<uint8_t>& src, int w, int h, int step, int plane, int64_t x, int64_t y)
{
    int x0 = (int)(x >> 16), y0 = (int)(y >> 16);
    int fx = (int)((x >> 12) & 15), fy = (int)((y >> 12) & 15);
    int w00 = 255 * (16 - fy) * (16 - fx) / 256, w01 = 255 * (16 - fy) * fx / 256;
    int w10 = 255 * fy * (16 - fx) / 256, w11 = 255 * fy * fx / 256;
    auto at = [&](int xx, int yy) { return (int)src[((size_t)yy * w + xx) * step + plane]; };
    return (uint8_t)((at(x0, y0) * w00 + at(x0 + 1, y0) * w01 + at(x0, y0 + 1) * w10 + at(x0 + 1, y0 + 1) * w11) >> 8);
}

std::vector<uint8_t> pattern(size_t n)
{
    std::vector<uint8_t> v(n);
    uint32_t s = 12345;
    for (auto& b : v) {
        s = s * 1103515245u + 12345u;
        b = (uint8_t)(s >> 16);
    }
    return v;
}

TEST_F(PictureTest, FitScreenScalesEveryPixelByTheTable)
{
    const int w = 320, h = 240;
    ASSERT_EQ(gfx_pic_create32(&pic, w, h), 1);
    std::vector<uint8_t> src = pattern((size_t)w * h * 4);
    memcpy(pic.pixels, src.data(), src.size());
    gfx_pic_fit_screen(&pic);
    ASSERT_EQ(pic.kind, PIC_32BIT);
    ASSERT_EQ(pic.width, 640);
    ASSERT_EQ(pic.height, 480);
    const int64_t sx = ((int64_t)w * 65536 - 131072) / 640, sy = ((int64_t)h * 65536 - 131072) / 480;
    const uint8_t* out = (const uint8_t*)pic.pixels;
    for (int r = 0; r < 480; r++) {
        for (int c = 0; c < 640; c++) {
            const uint8_t* p = out + ((size_t)r * 640 + c) * 4;
            for (int b = 0; b < 3; b++)
                ASSERT_EQ(p[b], fit_expect(src, w, h, 4, b, c * sx, r * sy)) << r << "," << c << "," << b;
            ASSERT_EQ(p[3], 0) << "alpha is 0 after the fit";
        }
    }
    // Spot values by hand: (0,0) takes the first pixel weighted 255.
    EXPECT_EQ(out[0], src[0] * 255 >> 8);
    EXPECT_EQ(loaded_bytes.load(), 640 * 480 * 4) << "old buffer taken off, new one counted";
}

TEST_F(PictureTest, FitScreenBandsAndTallPictures)
{
    // 400 x 100: 160 scaled rows in rows 160..319, black bands around.
    ASSERT_EQ(gfx_pic_create8(&pic, 400, 100), 1);
    memset(pic.pixels, 200, 400 * 100);
    uint8_t palette[768];
    pic.palette_planes = palette;
    pic.format = 2;
    gfx_pic_fit_screen(&pic);
    ASSERT_EQ(pic.kind, PIC_8BIT);
    ASSERT_EQ(pic.width, 640);
    ASSERT_EQ(pic.height, 480);
    EXPECT_EQ(pic.palette_planes, nullptr);
    EXPECT_EQ(pic.format, 0);
    const uint8_t* p = pic_px8(&pic);
    for (int r = 0; r < 480; r++) {
        bool inside = r >= 160 && r < 320;
        // A flat source gives 200 x (sum of the weights) >> 8 with weights
        // that depend only on the fractions; at least 196 inside.
        for (int c = 0; c < 640; c++)
            ASSERT_EQ(inside ? p[r * 640 + c] >= 196 && p[r * 640 + c] <= 199 : p[r * 640 + c] == 0, true)
                << r << "," << c << " = " << (int)p[r * 640 + c];
    }
    EXPECT_EQ(p[160 * 640], 199);

    // 100 x 400: 640 x 2560, nothing cut.
    ASSERT_EQ(gfx_pic_create32(&pic, 100, 400), 1);
    gfx_pic_fit_screen(&pic);
    EXPECT_EQ(pic.width, 640);
    EXPECT_EQ(pic.height, 2560);
}

TEST_F(PictureTest, FitScreenOddBandLeavesTheExtraRowBelow)
{
    frame_width = 16;
    frame_height = 11;
    ASSERT_EQ(gfx_pic_create8(&pic, 32, 8), 1);   // scales to 16 x 4: 7 rows of band
    memset(pic.pixels, 100, 32 * 8);
    gfx_pic_fit_screen(&pic);
    ASSERT_EQ(pic.height, 11);
    const uint8_t* p = pic_px8(&pic);
    for (int r = 0; r < 11; r++)
        EXPECT_EQ(p[r * 16] != 0, r >= 3 && r < 7) << r;
}

TEST_F(PictureTest, FitScreenAtRenderSizeChangesNothing)
{
    ASSERT_EQ(gfx_pic_create32(&pic, 640, 480), 1);
    uint8_t palette[768];
    pic.palette_rgb = palette;
    pic.format = 2;
    void* before = pic.pixels;
    gfx_pic_fit_screen(&pic);
    EXPECT_EQ(pic.pixels, before);
    EXPECT_EQ(pic.palette_rgb, palette);
    EXPECT_EQ(pic.format, 2);
    pic.palette_rgb = nullptr;
}

TEST_F(PictureTest, FitScreenOfTinyPicturesStaysInside)
{
    // One pixel wide or high: the neighbours stay inside the picture.
    ASSERT_EQ(gfx_pic_create32(&pic, 1, 1), 1);
    pic_px32(&pic)[0] = 0xFF808080;
    gfx_pic_fit_screen(&pic);
    ASSERT_EQ(pic.width, 640);
    ASSERT_EQ(pic.height, 640);
    EXPECT_EQ(pic_px32(&pic)[0], 0x007F7F7Fu);
    EXPECT_EQ(pic_px32(&pic)[640 * 640 - 1], 0x007F7F7Fu);

    ASSERT_EQ(gfx_pic_create8(&pic, 3000, 1), 1);   // scaled height 0: all band
    gfx_pic_fit_screen(&pic);
    EXPECT_EQ(pic.height, 480);

    // No size to keep: left alone.
    dpack_picture_free(&pic);
    pic.width = 0;
    pic.height = 10;
    gfx_pic_fit_screen(&pic);
    EXPECT_EQ(pic.width, 0);
}

TEST_F(PictureTest, FitScreenOutOfMemoryDropsPixels)
{
    ASSERT_EQ(gfx_pic_create32(&pic, 320, 240), 1);
    mem_fail_countdown = 1;
    gfx_pic_fit_screen(&pic);
    EXPECT_EQ(pic.pixels, nullptr);
    EXPECT_EQ(pic.width, 640);
    EXPECT_EQ(pic.height, 480);
    EXPECT_EQ(loaded_bytes.load(), 0);
}

TEST_F(PictureTest, Fit640480KeepsTheCentre)
{
    ASSERT_EQ(gfx_pic_create32(&pic, 800, 600), 1);
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++)
            pic_px32(&pic)[y * 800 + x] = (uint32_t)(y << 16 | x);
    gfx_pic_fit640480(&pic);
    ASSERT_EQ(pic.width, 640);
    ASSERT_EQ(pic.height, 480);
    EXPECT_EQ(pic_px32(&pic)[0], (uint32_t)(60 << 16 | 80));
    EXPECT_EQ(pic_px32(&pic)[640 * 480 - 1], (uint32_t)(539 << 16 | 719));
}

TEST_F(PictureTest, Fit640480CentresSmallGreyPictures)
{
    frame_width = 8;
    frame_height = 6;
    ASSERT_EQ(gfx_pic_create8(&pic, 3, 3), 1);
    for (int i = 0; i < 9; i++)
        pic_px8(&pic)[i] = (uint8_t)(i + 1);
    gfx_pic_fit640480(&pic);
    ASSERT_EQ(pic.kind, PIC_32BIT);
    // dx = (3 - 8) >> 1 = -3, dy = (3 - 6) >> 1 = -2.
    const uint32_t* p = pic_px32(&pic);
    for (int y = 0; y < 6; y++) {
        for (int x = 0; x < 8; x++) {
            uint32_t v = 0;
            if (x >= 3 && x < 6 && y >= 2 && y < 5) {
                uint32_t g = (uint32_t)((y - 2) * 3 + (x - 3) + 1);
                v = g << 16 | g << 8 | g;
            }
            EXPECT_EQ(p[y * 8 + x], v) << x << "," << y;
        }
    }
}

TEST_F(PictureTest, Fit640480OutOfMemoryLeavesThePicture)
{
    ASSERT_EQ(gfx_pic_create8(&pic, 3, 3), 1);
    void* before = pic.pixels;
    mem_fail_countdown = 1;
    gfx_pic_fit640480(&pic);
    EXPECT_EQ(pic.pixels, before);
    EXPECT_EQ(pic.kind, PIC_8BIT);
    EXPECT_EQ(pic.width, 3);
}

}   // namespace

namespace {

// The pool hands back the smallest idle block that fits, keeps what it is
// given while it has room, and allocates anew only past what it holds.
TEST_F(PictureTest, PoolReusesTheSmallestIdleBlockThatFits)
{
    pic_pool pool{};
    void* big = pic_pool_take(&pool, 4000);
    void* small = pic_pool_take(&pool, 1000);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(pic_pool_take(&pool, SIZE_MAX), nullptr);
    pic_pool_give(&pool, big, 4000);
    pic_pool_give(&pool, small, 1000);
    struct {
        size_t bytes;
        void* want;   // null: a block the pool did not hold
    } const cases[] = {{1000, small}, {999, small}, {1, small}, {1001, big}, {4000, big}};
    for (const auto& c : cases) {
        void* p = pic_pool_take(&pool, c.bytes);
        EXPECT_EQ(p, c.want) << c.bytes;
        pic_pool_give(&pool, p, c.bytes);
    }
    // Both handed out: a third block is new, and known from then on.
    void* a = pic_pool_take(&pool, 10);
    void* b = pic_pool_take(&pool, 10);
    void* fresh = pic_pool_take(&pool, 10);
    EXPECT_TRUE(a == small && b == big);
    EXPECT_TRUE(fresh != small && fresh != big && fresh);
    pic_pool_give(&pool, fresh, 10);
    EXPECT_EQ(pic_pool_take(&pool, 10), fresh);
    // A full pool lets its smallest idle block go for a larger new one.
    pic_pool_give(&pool, a, 10);
    pic_pool_give(&pool, b, 10);
    pic_pool_give(&pool, fresh, 10);
    for (int i = 0; i < PIC_POOL_BLOCKS; i++)
        pic_pool_give(&pool, pic_pool_take(&pool, 100000 + i), 100000 + i);
    bool small_kept = false;
    for (int i = 0; i < PIC_POOL_BLOCKS; i++)
        small_kept = small_kept || pool.block[i] == small;
    EXPECT_FALSE(small_kept);
    for (int i = 0; i < PIC_POOL_BLOCKS; i++)
        EXPECT_GE(pool.bytes[i], 100000u) << i;
    // A block from elsewhere is kept while there is room, freed past it.
    for (int i = 0; i < PIC_POOL_BLOCKS + 2; i++)
        pic_pool_give(&pool, malloc(64), 64);
    int known = 0;
    for (int i = 0; i < PIC_POOL_BLOCKS; i++)
        known += pool.block[i] != nullptr;
    EXPECT_EQ(known, PIC_POOL_BLOCKS);
    // A block past the largest kept is the plain heap's, both ways.
    pic_pool_free(&pool);
    void* huge = pic_pool_take(&pool, PIC_POOL_KEEP_MAX + 1);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(pool.block[0], nullptr);
    pic_pool_give(&pool, huge, PIC_POOL_KEEP_MAX + 1);
    EXPECT_EQ(pool.block[0], nullptr);
    pic_pool_give(&pool, malloc(16), 16);
    EXPECT_NE(pool.block[0], nullptr);
    pic_pool_take(&pool, 8);
    pic_pool_free(&pool);   // frees handed-out blocks too
    EXPECT_EQ(pool.block[0], nullptr);
    pic_pool_give(nullptr, malloc(8), 8);   // no pool: freed
}

// A w x h picture of the kind with every byte from its place.
void make_pattern(picture* p, uint8_t kind, int32_t w, int32_t h, uint32_t seed)
{
    ASSERT_EQ(kind == PIC_32BIT ? gfx_pic_create32(p, w, h) : gfx_pic_create8(p, w, h), 1);
    const size_t n = pic_buffer_bytes(kind, w, h);
    uint8_t* b = (uint8_t*)p->pixels;
    for (size_t i = 0; i < n; i++)
        b[i] = (uint8_t)(i * 7 + seed * 13 + (i >> 9));
}

// Grey to colour and the fit to the screen from the pool's blocks give the
// bytes the plain calls give, for pictures one after another growing,
// shrinking and changing kind, with the blocks left dirty by the last one.
TEST_F(PictureTest, PooledGreyAndFitMatchThePlainCalls)
{
    struct {
        uint8_t kind;
        int32_t w, h;
    } const cases[] = {
        {PIC_32BIT, 640, 480}, {PIC_32BIT, 1280, 960}, {PIC_32BIT, 400, 100}, {PIC_8BIT, 320, 240},
        {PIC_32BIT, 100, 400}, {PIC_8BIT, 800, 200},   {PIC_32BIT, 3, 2},     {PIC_32BIT, 1280, 960},
    };
    pic_pool pool{};
    picture held{};
    uint32_t seed = 1;
    for (const auto& c : cases) {
        picture plain{}, pooled{};
        make_pattern(&plain, c.kind, c.w, c.h, seed);
        make_pattern(&pooled, c.kind, c.w, c.h, seed);
        seed++;
        // Both count the same bytes in and out of loaded_bytes.
        const int64_t at_plain = loaded_bytes.load();
        gfx_pic_grey_to_rgb(&plain);
        gfx_pic_fit_screen(&plain);
        const int64_t plain_change = loaded_bytes.load() - at_plain;
        const int64_t before = loaded_bytes.load();
        gfx_pic_grey_to_rgb_pooled(&pooled, &pool);
        gfx_pic_fit_screen_pooled(&pooled, &pool);
        EXPECT_EQ(loaded_bytes.load() - before, plain_change) << c.w << "x" << c.h;
        ASSERT_EQ(pooled.kind, plain.kind);
        ASSERT_EQ(pooled.width, plain.width);
        ASSERT_EQ(pooled.height, plain.height);
        EXPECT_EQ(memcmp(pooled.pixels, plain.pixels, pic_buffer_bytes(plain.kind, plain.width, plain.height)), 0)
            << c.w << "x" << c.h;
        // The last picture's block goes back dirty for the next one.
        if (held.pixels) {
            memset(held.pixels, 0xAB, pic_buffer_bytes(held.kind, held.width, held.height));
            pic_pool_give_pixels(&pool, &held);
        }
        held = pooled;
        dpack_picture_free(&plain);
    }
    pic_pool_give_pixels(&pool, &held);
    pic_pool_free(&pool);
}

}  // namespace
