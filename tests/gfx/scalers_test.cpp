#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

#include "gfx/bilinear_weights.h"
#include "gfx/scalers.h"

namespace {

// A 32-bit scaler over a one-row source and destination (as far as the rows
// matter, sources get two equal rows).
using scale32 = std::function<void(uint32_t* dst, int dst_w, const uint32_t* src, int src_w)>;

// For every destination column, the source columns its samples read, found
// by lighting one source column at a time: each sample of a shrinker counts
// a quarter, two equal rows make a lit column worth 127 per sample column.
std::vector<std::vector<int>> shrink_columns(const scale32& fn, int dst_w, int src_w)
{
    std::vector<std::vector<int>> cols(dst_w);
    std::vector<uint32_t> src(src_w * 2), dst(dst_w);
    for (int s = 0; s < src_w; s++) {
        std::fill(src.begin(), src.end(), 0);
        src[s] = src[src_w + s] = 0xFF;
        std::fill(dst.begin(), dst.end(), 0);
        fn(dst.data(), dst_w, src.data(), src_w);
        for (int d = 0; d < dst_w; d++) {
            int v = dst[d] & 0xFF;
            EXPECT_TRUE(v == 0 || v == 127 || v == 255) << v;
            for (int n = v == 255 ? 2 : v == 127 ? 1 : 0; n > 0; n--)
                cols[d].push_back(s);
        }
    }
    return cols;
}

const scale32 img_rgb32 = [](uint32_t* d, int dw, const uint32_t* s, int sw) {
    img_shrink_rgb32(d, dw, 1, s, sw, 2, 0);
};
const scale32 img_rgba32 = [](uint32_t* d, int dw, const uint32_t* s, int sw) {
    img_shrink_rgba32(d, dw, 1, s, sw, 2, sw);
};
const scale32 gfx32 = [](uint32_t* d, int dw, const uint32_t* s, int sw) {
    gfx_shrink32(d, dw, 1, s, sw, 2);
};
const scale32 gfx8grey = [](uint32_t* d, int dw, const uint32_t* s, int sw) {
    std::vector<uint8_t> g(sw * 2);
    for (int i = 0; i < sw * 2; i++)
        g[i] = (uint8_t)s[i];
    gfx_shrink8_grey(d, dw, 1, g.data(), sw, 2);
};

typedef std::vector<int> pair_t;

TEST(Shrink, SamplePositionsOfAllMembers)
{
    for (const scale32* fn : {&img_rgb32, &img_rgba32, &gfx32, &gfx8grey}) {
        // Equal sizes do not copy: column 639 is never read.
        auto same = shrink_columns(*fn, 640, 640);
        EXPECT_EQ(same[0], (pair_t{0, 0}));
        EXPECT_EQ(same[1], (pair_t{0, 1}));
        EXPECT_EQ(same[639], (pair_t{637, 638}));
        for (auto& c : same)
            EXPECT_EQ(std::count(c.begin(), c.end(), 639), 0);

        auto half = shrink_columns(*fn, 320, 640);
        EXPECT_EQ(half[1], (pair_t{1, 2}));
        EXPECT_EQ(half[318], (pair_t{635, 635}));
        EXPECT_EQ(half[319], (pair_t{636, 637}));

        auto twice = shrink_columns(*fn, 640, 320);
        EXPECT_EQ(twice[0], (pair_t{0, 0}));
        EXPECT_EQ(twice[1], (pair_t{0, 0}));
        EXPECT_EQ(twice[2], (pair_t{0, 1}));
        EXPECT_EQ(twice[3], (pair_t{1, 1}));
    }
}

TEST(Shrink, Gray8PairsRowsOnlyBelowTwoToOne)
{
    const int sw = 640, sh = 480;
    std::vector<uint8_t> src(sw * sh), dst(320 * 240);
    // Lit column 3: below 2 : 1 the columns are not paired, so only the one
    // destination column that starts at 3 sees it, at full value.
    for (int y = 0; y < sh; y++)
        src[y * sw + 3] = 200;
    img_shrink_gray8(dst.data(), 320, 240, src.data(), sw, sh, 0);
    for (int x = 0; x < 320; x++)
        EXPECT_EQ(dst[5 * 320 + x], x == 2 ? 200 : 0) << x;

    // Rows are paired: destination row 1 averages source rows 1 and 2.
    std::fill(src.begin(), src.end(), 0);
    for (int x = 0; x < sw; x++)
        src[1 * sw + x] = 200, src[2 * sw + x] = 100;
    img_shrink_gray8(dst.data(), 320, 240, src.data(), sw, sh, 0);
    EXPECT_EQ(dst[1 * 320 + 7], (200 * 2 + 100 * 2) >> 2);
    EXPECT_EQ(dst[0 * 320 + 7], 0);
    EXPECT_EQ(dst[2 * 320 + 7], 0);
}

TEST(Shrink, OnePixelDestinationAndWrittenBytes)
{
    // 7 x 5 source: a 1 x 1 result averages columns 0 and 3 of rows 0 and 2.
    std::vector<uint32_t> src(7 * 5, 0);
    src[0 * 7 + 0] = 0x40404040;
    src[0 * 7 + 3] = 0x80808080;
    src[2 * 7 + 0] = 0x10101010;
    src[2 * 7 + 3] = 0x04040404;
    const uint32_t avg = (0x40 + 0x80 + 0x10 + 0x04) >> 2;
    uint32_t d = 0xEE000000;
    img_shrink_rgb32(&d, 1, 1, src.data(), 7, 5, 0);
    EXPECT_EQ(d, 0xEE000000 | avg * 0x010101);
    img_shrink_rgba32(&d, 1, 1, src.data(), 7, 5, 0);
    EXPECT_EQ(d, avg * 0x01010101);
    d = 0xEE000000;
    gfx_shrink32(&d, 1, 1, src.data(), 7, 5);
    EXPECT_EQ(d, 0xEE000000 | avg * 0x010101);

    // The grey member writes B = G = R and leaves the fourth byte.
    std::vector<uint8_t> g(7 * 5, 0);
    g[0] = 10, g[3] = 20, g[14] = 30, g[17] = 41;
    d = 0x5A000000;
    gfx_shrink8_grey(&d, 1, 1, g.data(), 7, 5);
    EXPECT_EQ(d, 0x5A000000 | 25 * 0x010101u);
    uint8_t b = 0;
    img_shrink_gray8(&b, 1, 1, g.data(), 7, 5, 0);
    EXPECT_EQ(b, (10 + 20 + 30 + 41) >> 2);
}

TEST(Shrink, EveryChannelAveragedOnRandomPictures)
{
    const int sw = 29, sh = 31, stride = 33, dw = 11, dh = 9;
    std::vector<uint32_t> src(stride * sh);
    uint32_t seed = 777;
    for (auto& p : src)
        p = seed = seed * 1664525u + 1013904223u;
    std::vector<uint32_t> rgb(dw * dh, 0x3C000000), rgba(dw * dh);
    img_shrink_rgb32(rgb.data(), dw, dh, src.data(), sw, sh, stride);
    img_shrink_rgba32(rgba.data(), dw, dh, src.data(), sw, sh, stride);
    const int hx = (sw * 65536 - 65536) / (2 * dw), hy = (sh * 65536 - 65536) / (2 * dh);
    for (int j = 0; j < dh; j++) {
        for (int i = 0; i < dw; i++) {
            int r0 = (2 * j * hy) >> 16, r1 = (2 * j * hy + hy) >> 16;
            int c0 = (2 * i * hx) >> 16, c1 = (2 * i * hx + hx) >> 16;
            for (int c = 0; c < 4; c++) {
                auto b = [&](int r, int k) { return (src[r * stride + k] >> (8 * c)) & 255; };
                uint32_t want = (b(r0, c0) + b(r0, c1) + b(r1, c0) + b(r1, c1)) >> 2;
                ASSERT_EQ((rgba[j * dw + i] >> (8 * c)) & 255, want) << i << "," << j << "," << c;
                ASSERT_EQ((rgb[j * dw + i] >> (8 * c)) & 255, c == 3 ? 0x3Cu : want);
            }
        }
    }
}

std::vector<uint32_t> noise(size_t n, uint32_t seed)
{
    std::vector<uint32_t> v(n);
    for (auto& p : v)
        p = seed = seed * 1664525u + 1013904223u;
    return v;
}

// A source of sw x sh pixels with rows stride pixels apart, scaled to dw x dh.
struct scale_case {
    int sw, sh, stride, dw, dh;
};

// Each member run from the same start, once with the lanes switched off and
// once on, writes the same bytes.
void expect_lanes_match(uint8_t& lanes, const std::vector<uint32_t>& start, const scale_case& t,
                        std::initializer_list<std::function<void(uint32_t*)>> members)
{
    size_t m = 0;
    for (const auto& member : members) {
        std::vector<uint32_t> plain = start, vec = start;
        lanes = 0;
        member(plain.data());
        lanes = 1;
        member(vec.data());
        ASSERT_EQ(plain, vec) << t.sw << "x" << t.sh << " -> " << t.dw << "x" << t.dh << " member " << m++;
    }
}

// Sizes where the vector lanes take part of a row, all of it, or none:
// equal sizes, reductions up to just under and at 2 : 1, enlargements,
// sources narrower than and exactly 16 pixels, padded rows.
const scale_case shrink_cases[] = {
    {37, 23, 37, 31, 19},   {64, 48, 64, 64, 48},   {64, 48, 71, 33, 25},  {40, 7, 40, 20, 7},
    {65, 9, 65, 32, 5},     {17, 3, 17, 13, 3},     {16, 4, 16, 16, 4},    {15, 4, 19, 11, 4},
    {97, 61, 101, 80, 50},  {20, 10, 20, 57, 29},   {301, 203, 301, 257, 171}, {333, 5, 333, 300, 3},
    {255, 3, 260, 129, 2},  {1, 1, 1, 9, 3},        {200, 2, 200, 7, 1},
};

TEST(Shrink, VectorLanesWriteWhatThePlainLoopWrites)
{
    for (const scale_case& t : shrink_cases) {
        const auto src = noise((size_t)t.stride * t.sh, (uint32_t)(t.sw * 131 + t.dw));
        const auto start = noise((size_t)t.dw * t.dh, 99);
        std::vector<uint32_t> packed((size_t)t.sw * t.sh);
        for (int y = 0; y < t.sh; y++)
            std::copy_n(src.begin() + (ptrdiff_t)y * t.stride, t.sw, packed.begin() + (ptrdiff_t)y * t.sw);
        // Alpha bytes kept or not.
        expect_lanes_match(
            gfx_shrink_lanes, start, t,
            {[&](uint32_t* d) { img_shrink_rgb32(d, t.dw, t.dh, src.data(), t.sw, t.sh, t.stride); },
             [&](uint32_t* d) { img_shrink_rgba32(d, t.dw, t.dh, src.data(), t.sw, t.sh, t.stride); },
             [&](uint32_t* d) { gfx_shrink32(d, t.dw, t.dh, packed.data(), t.sw, t.sh); },
             [&](uint32_t* d) {
                 gfx_shrink32_part(d, t.dw, t.dh, packed.data(), t.sw, t.sh, 1, 1, t.dw - 2, t.dh);
             }});
        if (HasFatalFailure())
            return;
    }
}

TEST(Shrink, APartWritesItsWindowAsTheWholeShrinkDoes)
{
    const int sw = 97, sh = 61, dw = 80, dh = 50;
    const auto src = noise((size_t)sw * sh, 5);
    std::vector<uint8_t> grey(src.size());
    for (size_t i = 0; i < src.size(); i++)
        grey[i] = (uint8_t)(src[i] >> 13);
    const auto start = noise((size_t)dw * dh, 6);
    std::vector<uint32_t> whole32 = start, whole8 = start;
    gfx_shrink32(whole32.data(), dw, dh, src.data(), sw, sh);
    gfx_shrink8_grey(whole8.data(), dw, dh, grey.data(), sw, sh);
    // x0, y0, w, h: inside, cut at every edge, past the destination, empty.
    const int windows[][4] = {{3, 5, 41, 17}, {0, 0, dw, dh}, {-4, -2, 20, 10}, {70, 44, 40, 40},
                              {-5, -5, 200, 200}, {0, 0, 0, 5}, {10, 10, -3, 5}, {dw, 0, 5, 5},
                              {79, 49, 1, 1}};
    for (uint8_t l : {0, 1}) {
        gfx_shrink_lanes = l;
        for (const auto& w : windows) {
            std::vector<uint32_t> p32 = start, p8 = start;
            gfx_shrink32_part(p32.data(), dw, dh, src.data(), sw, sh, w[0], w[1], w[2], w[3]);
            gfx_shrink8_grey_part(p8.data(), dw, dh, grey.data(), sw, sh, w[0], w[1], w[2], w[3]);
            // The window on its own, rows a pixel wider than it.
            const int ow = std::max(w[2], 0) + 1, oh = std::max(w[3], 0);
            const auto around = noise((size_t)ow * oh, 7);
            std::vector<uint32_t> r32 = around, r8 = around;
            gfx_shrink32_rect(r32.data(), (size_t)ow, dw, dh, src.data(), sw, sh, w[0], w[1], w[2], w[3]);
            gfx_shrink8_grey_rect(r8.data(), (size_t)ow, dw, dh, grey.data(), sw, sh, w[0], w[1], w[2], w[3]);
            for (int y = 0; y < dh; y++)
                for (int x = 0; x < dw; x++) {
                    const bool in = x >= w[0] && x < w[0] + w[2] && y >= w[1] && y < w[1] + w[3];
                    const size_t k = (size_t)y * dw + x;
                    ASSERT_EQ(p32[k], in ? whole32[k] : start[k]) << x << "," << y << " lanes " << (int)l;
                    ASSERT_EQ(p8[k], in ? whole8[k] : start[k]) << x << "," << y << " lanes " << (int)l;
                }
            for (int j = 0; j < oh; j++)
                for (int i = 0; i < ow; i++) {
                    const int x = w[0] + i, y = w[1] + j;
                    const bool in = i < w[2] && x >= 0 && x < dw && y >= 0 && y < dh;
                    // The fourth byte is the window's own, as the shrinks keep it.
                    const size_t k = (size_t)j * ow + i, at = (size_t)y * dw + x;
                    const uint32_t a = around[k] & 0xFF000000u;
                    ASSERT_EQ(r32[k], in ? (whole32[at] & 0xFFFFFFu) | a : around[k]) << x << "," << y << " lanes " << (int)l;
                    ASSERT_EQ(r8[k], in ? (whole8[at] & 0xFFFFFFu) | a : around[k]) << x << "," << y << " lanes " << (int)l;
                }
        }
    }
    gfx_shrink_lanes = 1;
}

// Value at destination column d of a bilinear scale of a two-row source
// lit (255) at column s.
int bilinear_at(void (*fn)(uint32_t*, int, const uint32_t*, int), int dst_w, int src_w, int s,
                int d)
{
    std::vector<uint32_t> src(src_w * 2, 0), dst(dst_w, 0);
    src[s] = src[src_w + s] = 0xFF;
    fn(dst.data(), dst_w, src.data(), src_w);
    return dst[d] & 0xFF;
}

void img_row(uint32_t* d, int dw, const uint32_t* s, int sw)
{
    img_scale_bilinear32(d, dw, 1, s, sw, 2, 0);
}
void gfx_row(uint32_t* d, int dw, const uint32_t* s, int sw)
{
    gfx_scale_bilinear32(d, dw, 1, s, sw, 2, 0, 0);
}

struct Bilinear : ::testing::Test {
    void SetUp() override
    {
        gfx_bilinear_weights_init();
        img_bilinear_weights_init();
    }
};

TEST_F(Bilinear, SamplePositionsAtEqualSize)
{
    // img: the last pixel reads 637 and 638 at fx = 15 (weights 15 and 239).
    EXPECT_EQ(bilinear_at(img_row, 640, 640, 637, 639), (255 * 15) >> 8);
    EXPECT_EQ(bilinear_at(img_row, 640, 640, 638, 639), (255 * 239) >> 8);
    EXPECT_EQ(bilinear_at(img_row, 640, 640, 639, 639), 0);
    // gfx: it ends at 637 with fx = 0.
    EXPECT_EQ(bilinear_at(gfx_row, 640, 640, 637, 639), 254);
    EXPECT_EQ(bilinear_at(gfx_row, 640, 640, 638, 639), 0);
    EXPECT_EQ(bilinear_at(gfx_row, 640, 640, 636, 639), 0);
}

TEST_F(Bilinear, WhiteComesOutByWeightSumAndBlackStaysBlack)
{
    const int sw = 10, sh = 10, dw = 7, dh = 7;
    std::vector<uint32_t> white(sw * sh, 0xFFFFFFFF), black(sw * sh, 0), dst(dw * dh);
    std::vector<uint8_t> white8(sw * sh, 255), dst8(dw * dh);
    // With these sizes both families step by a fraction, so pixel (0, 0) has
    // fx = fy = 0, (1, 0) and (0, 1) one zero fraction, (1, 1) none.
    const int want[4] = {254, 253, 253, 251};
    const int at[4] = {0, 1, dw, dw + 1};

    img_scale_bilinear32(dst.data(), dw, dh, white.data(), sw, sh, 0);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(dst[at[i]], 0xFF000000u | want[i] * 0x010101u) << i;
    for (uint32_t p : dst)
        EXPECT_TRUE(p == 0xFFFEFEFE || p == 0xFFFDFDFD || p == 0xFFFBFBFB) << std::hex << p;

    gfx_scale_bilinear_rgba32(dst.data(), dw, dh, white.data(), sw, sh, 0, 0);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(dst[at[i]], want[i] * 0x01010101u) << i;
    gfx_scale_bilinear8(dst8.data(), dw, dh, white8.data(), sw, sh, 0, 0);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(dst8[at[i]], want[i]) << i;

    img_scale_bilinear32(dst.data(), dw, dh, black.data(), sw, sh, 0);
    for (uint32_t p : dst)
        EXPECT_EQ(p, 0xFF000000u);
}

TEST_F(Bilinear, AlphaAndDestinationStride)
{
    // A 4 x 3 sub-rectangle at (2, 1) of a 10 x 6 frame: black comes in,
    // the frame's alpha 0x33 stays, pixels outside keep their colour.
    std::vector<uint32_t> src(8 * 8, 0x80000000), frame(10 * 6, 0x33ABCDEF);
    gfx_scale_bilinear32(frame.data() + 1 * 10 + 2, 4, 3, src.data(), 8, 8, 0, 10);
    for (int y = 0; y < 6; y++) {
        for (int x = 0; x < 10; x++) {
            bool in = x >= 2 && x < 6 && y >= 1 && y < 4;
            EXPECT_EQ(frame[y * 10 + x], in ? 0x33000000u : 0x33ABCDEFu) << x << "," << y;
        }
    }
    // img always leaves alpha 255, whatever the source alpha.
    std::vector<uint32_t> dst(4 * 4, 0);
    img_scale_bilinear32(dst.data(), 4, 4, src.data(), 8, 8, 8);
    for (uint32_t p : dst)
        EXPECT_EQ(p >> 24, 255u);
}

TEST_F(Bilinear, SmallSourcesAndReach)
{
    // A 2 x 2 source with a gfx member: both steps 0, every pixel is p(0, 0)
    // at weight 255.
    std::vector<uint32_t> two = {0x00C8C8C8, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF};
    std::vector<uint32_t> dst(5 * 3, 0);
    gfx_scale_bilinear32(dst.data(), 5, 3, two.data(), 2, 2, 0, 0);
    for (uint32_t p : dst)
        EXPECT_EQ(p, ((200u * 255) >> 8) * 0x010101u);

    // The gfx members never read the last source column or row; the img one
    // reaches them. Sources lit only there tell.
    const int sw = 9, sh = 7;
    std::vector<uint32_t> edge(sw * sh, 0);
    for (int y = 0; y < sh; y++)
        edge[y * sw + sw - 1] = 0xFFFFFF;
    for (int x = 0; x < sw; x++)
        edge[(sh - 1) * sw + x] = 0xFFFFFF;
    std::vector<uint32_t> out(20 * 20);
    gfx_scale_bilinear32(out.data(), 20, 20, edge.data(), sw, sh, 0, 0);
    for (uint32_t p : out)
        ASSERT_EQ(p, 0u);
    img_scale_bilinear32(out.data(), 20, 20, edge.data(), sw, sh, 0);
    EXPECT_NE(out[19] & 0xFF, 0u);

    // 1-pixel sources read nothing beyond themselves (exact-size buffers).
    std::vector<uint32_t> one(1, 0x00646464), column(5, 0x00646464);
    img_scale_bilinear32(out.data(), 20, 20, one.data(), 1, 1, 0);
    EXPECT_EQ(out[399], 0xFF000000u | ((100u * 255) >> 8) * 0x010101u);
    img_scale_bilinear32(out.data(), 3, 8, column.data(), 1, 5, 0);
    gfx_scale_bilinear32(out.data(), 20, 20, one.data(), 1, 1, 0, 0);
    EXPECT_EQ(out[399] & 0xFFFFFF, ((100u * 255) >> 8) * 0x010101u);
    std::vector<uint8_t> one8(1, 100), out8(9);
    gfx_scale_bilinear8(out8.data(), 3, 3, one8.data(), 1, 1, 0, 0);
    EXPECT_EQ(out8[8], (100 * 255) >> 8);
}

// The bilinear rule written out plainly, channel by channel.
uint8_t reference(const uint8_t* src, int src_w, int src_h, int stride, int bpp, int lead, int i,
                  int j, int dst_w, int dst_h, int c)
{
    int sx = (src_w * 65536 - lead * 65536) / dst_w, sy = (src_h * 65536 - lead * 65536) / dst_h;
    int x = i * sx, y = j * sy;
    int fx = (x >> 12) & 15, fy = (y >> 12) & 15;
    auto p = [&](int r, int k) { return src[((size_t)r * stride + k) * bpp + c]; };
    int r = y >> 16, k = x >> 16;
    return (uint8_t)((p(r, k) * (255 * (16 - fx) * (16 - fy) / 256) +
                      p(r, k + 1) * (255 * fx * (16 - fy) / 256) +
                      p(r + 1, k) * (255 * (16 - fx) * fy / 256) + p(r + 1, k + 1) * (255 * fx * fy / 256)) >>
                     8);
}

TEST_F(Bilinear, EveryMemberFollowsTheRuleOnRandomPictures)
{
    const int sw = 37, sh = 23, stride = 41;
    std::vector<uint32_t> src(stride * sh);
    std::vector<uint8_t> src8(stride * sh);
    uint32_t seed = 12345;
    for (size_t i = 0; i < src.size(); i++) {
        seed = seed * 1664525u + 1013904223u;
        src[i] = seed;
        src8[i] = (uint8_t)(seed >> 24);
    }
    const uint8_t* s32 = (const uint8_t*)src.data();
    for (auto size : {std::pair<int, int>{50, 17}, {13, 41}, {37, 23}, {200, 3}}) {
        const int dw = size.first, dh = size.second, ds = dw + 3;
        std::vector<uint32_t> img(dw * dh), keep(ds * dh, 0xA5000000), mix(ds * dh);
        std::vector<uint8_t> grey(ds * dh);
        img_scale_bilinear32(img.data(), dw, dh, src.data(), sw, sh, stride);
        gfx_scale_bilinear32(keep.data(), dw, dh, src.data(), sw, sh, stride, ds);
        gfx_scale_bilinear_rgba32(mix.data(), dw, dh, src.data(), sw, sh, stride, ds);
        gfx_scale_bilinear8(grey.data(), dw, dh, src8.data(), sw, sh, stride, ds);
        for (int j = 0; j < dh; j++) {
            for (int i = 0; i < dw; i++) {
                const uint8_t* a = (const uint8_t*)&img[j * dw + i];
                const uint8_t* b = (const uint8_t*)&keep[j * ds + i];
                const uint8_t* m = (const uint8_t*)&mix[j * ds + i];
                for (int c = 0; c < 4; c++) {
                    ASSERT_EQ(a[c], c == 3 ? 255 : reference(s32, sw, sh, stride, 4, 1, i, j, dw, dh, c));
                    ASSERT_EQ(b[c], c == 3 ? 0xA5 : reference(s32, sw, sh, stride, 4, 2, i, j, dw, dh, c));
                    ASSERT_EQ(m[c], reference(s32, sw, sh, stride, 4, 2, i, j, dw, dh, c));
                }
                ASSERT_EQ(grey[j * ds + i], reference(src8.data(), sw, sh, stride, 1, 2, i, j, dw, dh, 0));
            }
        }
    }
}

// Sizes where the vector lanes take part of a row, all of it, or none:
// enlargements and equal sizes (one load a row), reductions up to a step of
// two pixels (two loads), longer steps (gathered), sources narrower than and
// at the lanes' reach (9 and 16 pixels), one row, padded rows, and a crop of
// a wider picture.
const scale_case bilinear_cases[] = {
    {37, 23, 37, 37, 23},  {64, 48, 64, 97, 61},  {97, 61, 101, 64, 48},  {61, 7, 61, 30, 5},
    {62, 7, 62, 30, 5},    {63, 9, 63, 31, 9},    {90, 4, 90, 41, 3},     {8, 5, 8, 40, 9},
    {9, 5, 9, 40, 9},      {10, 3, 12, 17, 4},    {16, 4, 16, 15, 4},     {17, 4, 17, 16, 2},
    {33, 1, 33, 70, 3},    {1, 6, 1, 19, 3},      {2, 2, 2, 23, 5},       {200, 30, 333, 193, 29},
    {129, 3, 129, 128, 3}, {301, 11, 301, 300, 7}, {5, 40, 5, 3, 50},
};

// The three 32-bit bilinear scales of src over a destination of noise
// (seed): alpha bytes set, kept or weighed; a destination stride.
void expect_bilinear_lanes_match(const std::vector<uint32_t>& src, const scale_case& t, uint32_t seed)
{
    const int ds = t.dw + 3;
    const auto start = noise((size_t)ds * t.dh, seed);
    expect_lanes_match(
        gfx_bilinear_lanes, start, t,
        {[&](uint32_t* d) { img_scale_bilinear32(d, t.dw, t.dh, src.data(), t.sw, t.sh, t.stride); },
         [&](uint32_t* d) { gfx_scale_bilinear32(d, t.dw, t.dh, src.data(), t.sw, t.sh, t.stride, ds); },
         [&](uint32_t* d) { gfx_scale_bilinear_rgba32(d, t.dw, t.dh, src.data(), t.sw, t.sh, t.stride, 0); }});
}

TEST_F(Bilinear, VectorLanesWriteWhatThePlainLoopWrites)
{
    for (const scale_case& t : bilinear_cases) {
        const auto src = noise((size_t)t.stride * t.sh, (uint32_t)(t.sw * 977 + t.dw));
        expect_bilinear_lanes_match(src, t, 41);
        if (HasFatalFailure())
            return;
    }
}

// Sources dark in patches, some with no colour but alpha, some all zero,
// beside noise: the lanes that see only dark samples write what the plain
// loop writes (alpha set, kept or weighed).
TEST_F(Bilinear, VectorLanesOverDarkPatchesWriteWhatThePlainLoopWrites)
{
    const scale_case cases[] = {{64, 36, 64, 192, 108}, {97, 61, 101, 64, 48}, {200, 30, 333, 193, 29}};
    for (const scale_case& t : cases) {
        auto src = noise((size_t)t.stride * t.sh, (uint32_t)(t.sw * 7 + t.dh));
        for (int y = 0; y < t.sh; y++)
            for (int x = 0; x < t.sw; x++) {
                uint32_t& p = src[(size_t)y * t.stride + x];
                const int patch = (x / 12 + y / 5) % 3;   // 0 noise, 1 alpha only, 2 zero
                p = patch == 0 ? p : patch == 1 ? p & 0xFF000000u : 0;
            }
        expect_bilinear_lanes_match(src, t, 53);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(Bilinear, AWindowWritesWhatTheWholeScaleWrites)
{
    // Enlargements and reductions, rows shorter and longer than 16 pixels,
    // a crop of a wider picture; windows inside, at every edge, one pixel,
    // and windows not inside the destination (nothing written).
    const scale_case cases[] = {{3, 2, 5, 31, 17}, {37, 23, 37, 37, 23}, {97, 61, 101, 64, 48}, {8, 5, 8, 3, 40}};
    for (uint8_t l : {0, 1}) {
        gfx_bilinear_lanes = l;
        for (const scale_case& t : cases) {
            const auto src = noise((size_t)t.stride * t.sh, (uint32_t)(t.sw * 31 + t.dw));
            std::vector<uint32_t> whole((size_t)t.dw * t.dh);
            img_scale_bilinear32(whole.data(), t.dw, t.dh, src.data(), t.sw, t.sh, t.stride);
            const int windows[][4] = {{0, 0, t.dw, t.dh},      {1, 2, t.dw - 3, t.dh - 2}, {0, 1, t.dw, 1},
                                      {t.dw - 1, t.dh - 1, 1, 1}, {2, 0, 1, t.dh},          {-1, 0, 2, 2},
                                      {0, -1, 2, 2},           {t.dw - 1, 0, 2, 1},        {0, t.dh, 1, 1},
                                      {0, 0, 0, 1},            {0, 0, 1, -1}};
            for (const auto& w : windows) {
                const int ow = std::max(w[2], 0) + 2, oh = std::max(w[3], 0) + 1;
                const auto start = noise((size_t)ow * oh, 43);
                std::vector<uint32_t> out = start;
                img_scale_bilinear32_rect(out.data(), (size_t)ow, t.dw, t.dh, src.data(), t.sw, t.sh, t.stride, w[0],
                                          w[1], w[2], w[3]);
                const bool inside = w[0] >= 0 && w[1] >= 0 && w[2] > 0 && w[3] > 0 && w[0] + w[2] <= t.dw &&
                                    w[1] + w[3] <= t.dh;
                for (int j = 0; j < oh; j++)
                    for (int i = 0; i < ow; i++) {
                        const size_t k = (size_t)j * ow + i;
                        const bool in = inside && i < w[2] && j < w[3];
                        ASSERT_EQ(out[k], in ? whole[(size_t)(w[1] + j) * t.dw + w[0] + i] : start[k])
                            << t.dw << "x" << t.dh << " window " << w[0] << "," << w[1] << " " << w[2] << "x" << w[3]
                            << " at " << i << "," << j << " lanes " << (int)l;
                    }
            }
        }
    }
    gfx_bilinear_lanes = 1;
}

// A scale written in bands of rows, the bands in any order, ends as the
// whole scale (alpha kept from the destination); rows outside the
// destination are cut off and nothing else is written.
TEST_F(Bilinear, RowBandsWriteWhatTheWholeScaleWrites)
{
    const scale_case cases[] = {{3, 2, 3, 31, 17}, {160, 120, 160, 32, 24}, {40, 200, 40, 64, 320}, {97, 61, 97, 64, 9}};
    for (uint8_t l : {0, 1}) {
        gfx_bilinear_lanes = l;
        for (const scale_case& t : cases) {
            const auto src = noise((size_t)t.sw * t.sh, (uint32_t)(t.sw * 13 + t.dh));
            const auto start = noise((size_t)t.dw * (t.dh + 2), 47);
            std::vector<uint32_t> whole = start;
            gfx_scale_bilinear32(whole.data() + t.dw, t.dw, t.dh, src.data(), t.sw, t.sh, 0, 0);
            for (int band : {1, 2, 7, t.dh}) {
                std::vector<uint32_t> got = start;
                // Bands from the bottom up, the first one reaching above
                // the first row and the last below the last.
                for (int y = ((t.dh + band - 1) / band) * band; y > -band; y -= band)
                    gfx_scale_bilinear32_rows(got.data() + t.dw, t.dw, t.dh, src.data(), t.sw, t.sh, y - 1, band);
                ASSERT_EQ(got, whole) << t.sw << "x" << t.sh << " to " << t.dw << "x" << t.dh << " bands of "
                                      << band << " lanes " << (int)l;
            }
        }
    }
    gfx_bilinear_lanes = 1;
}

TEST_F(Bilinear, EmptySizesWriteNothing)
{
    std::vector<uint32_t> src(4 * 4, 0xFFFFFFFF), dst(16, 0x12345678);
    std::vector<uint8_t> src8(16, 255), dst8(16, 7);
    const int sizes[][4] = {{0, 4, 4, 4}, {4, 0, 4, 4}, {4, 4, 0, 4}, {4, 4, 4, 0}, {-3, 4, 4, 4},
                            {4, 4, -1, -1}};
    for (auto& s : sizes) {
        img_scale_bilinear32(dst.data(), s[0], s[1], src.data(), s[2], s[3], 0);
        img_shrink_rgb32(dst.data(), s[0], s[1], src.data(), s[2], s[3], 0);
        img_shrink_rgba32(dst.data(), s[0], s[1], src.data(), s[2], s[3], 0);
        img_shrink_gray8(dst8.data(), s[0], s[1], src8.data(), s[2], s[3], 0);
        gfx_shrink32(dst.data(), s[0], s[1], src.data(), s[2], s[3]);
        gfx_shrink8_grey(dst.data(), s[0], s[1], src8.data(), s[2], s[3]);
        gfx_scale_bilinear32(dst.data(), s[0], s[1], src.data(), s[2], s[3], 0, 0);
        gfx_scale_bilinear_rgba32(dst.data(), s[0], s[1], src.data(), s[2], s[3], 0, 0);
        gfx_scale_bilinear8(dst8.data(), s[0], s[1], src8.data(), s[2], s[3], 0, 0);
    }
    for (uint32_t p : dst)
        EXPECT_EQ(p, 0x12345678u);
    for (uint8_t p : dst8)
        EXPECT_EQ(p, 7);
}

TEST(Fill8, SetsEveryByteOfThePlane)
{
    std::vector<uint8_t> plane(6 * 4 + 1, 9);
    gfx_fill8_max(plane.data(), 6, 4);
    for (int i = 0; i < 24; i++)
        EXPECT_EQ(plane[i], 255);
    EXPECT_EQ(plane[24], 9);
    gfx_fill8_max(plane.data() + 24, 0, 5);
    EXPECT_EQ(plane[24], 9);
}

}  // namespace
