// Every vector kernel set gives the reference's bytes on random frames, with
// runs that leave tails of every length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "frames.h"
#include "gfx/coltab.h"
#include "gfx/pix_kernels.h"

namespace {

struct KernelSets : ::testing::Test {
    const pix_kernels* sets[3];
    int count = pix_kernel_sets(sets);
    void SetUp() override { crt_srand(7); }

    // Every vector set displaces s by map as the reference's row walk does:
    // into a frame of its own, into its source and into its map.
    void displace_as_row_walk(const frame_buf& s, const frame_buf& map, int amount, int w, int h, const char* name)
    {
        const size_t n = (size_t)w * h;
        frame_buf e(n);
        pix_kernels_ref.displace(e.data(), s.data(), map.data(), amount, w, h);
        for (int k = 1; k < count; k++) {
            SCOPED_TRACE(testing::Message() << sets[k]->name << " " << w << "x" << h << " " << name << " amount "
                                            << amount);
            frame_buf d = random_frame(n);
            sets[k]->displace(d.data(), s.data(), map.data(), amount, w, h);
            ASSERT_EQ(d, e);
            frame_buf in_source = s;
            sets[k]->displace(in_source.data(), in_source.data(), map.data(), amount, w, h);
            ASSERT_EQ(in_source, e) << "into its source";
            frame_buf in_map = map;
            sets[k]->displace(in_map.data(), s.data(), in_map.data(), amount, w, h);
            ASSERT_EQ(in_map, e) << "into its map";
        }
    }
};

// Runs of 1 to 40 pixels, then a long run with a tail of 13.
const size_t run_lengths[] = {1, 2, 3, 5, 7, 8, 9, 15, 16, 17, 31, 33, 40, 1037};

// A run for a sweep over levels: always long enough for the vector loops,
// with tails of 0 to 16 pixels.
size_t sweep_run(int level)
{
    return 64 + level % 17;
}

std::vector<uint8_t> random_bytes(size_t n)
{
    std::vector<uint8_t> b(n);
    for (auto& x : b)
        x = (uint8_t)(crt_rand() >> 3);
    return b;
}

TEST_F(KernelSets, ReferenceComesFirstAndTheActiveSetLast)
{
    ASSERT_GE(count, 1);
    EXPECT_EQ(sets[0], &pix_kernels_ref);
    EXPECT_EQ(sets[count - 1], pix_kernels_active());
}

TEST_F(KernelSets, ByteKernelsWithALevel)
{
    typedef void (*fn)(uint8_t*, const uint8_t*, int, size_t);
    struct {
        const char* name;
        fn pix_kernels::*k;
        int top;
    } members[] = {{"blend", &pix_kernels::blend, 256},
                   {"add_mix", &pix_kernels::add_mix, 255},
                   {"add_fold_mix", &pix_kernels::add_fold_mix, 255},
                   {"sub_fold_mix", &pix_kernels::sub_fold_mix, 255},
                   {"mul_mix", &pix_kernels::mul_mix, 255},
                   {"scale", &pix_kernels::scale, 600}};
    for (int k = 1; k < count; k++)
        for (auto& m : members)
            for (int level = 0; level <= m.top; level++) {
                size_t n = 4 * sweep_run(level);
                std::vector<uint8_t> d = random_bytes(n + 8), s = random_bytes(n), e = d;
                (pix_kernels_ref.*m.k)(e.data(), s.data(), level, n);
                (sets[k]->*m.k)(d.data(), s.data(), level, n);
                ASSERT_EQ(d, e) << sets[k]->name << " " << m.name << " level " << level << " bytes " << n;
            }
}

TEST_F(KernelSets, ByteKernelsOfTwoSources)
{
    typedef void (*fn)(uint8_t*, const uint8_t*, const uint8_t*, size_t);
    fn pix_kernels::*members[] = {&pix_kernels::add, &pix_kernels::sub, &pix_kernels::mul, &pix_kernels::halves};
    for (int k = 1; k < count; k++)
        for (auto m : members)
            for (size_t len : run_lengths) {
                size_t n = 4 * len + len % 4;
                std::vector<uint8_t> a = random_bytes(n), b = random_bytes(n), d(n + 8, 1), e = d;
                (pix_kernels_ref.*m)(e.data(), a.data(), b.data(), n);
                (sets[k]->*m)(d.data(), a.data(), b.data(), n);
                ASSERT_EQ(d, e) << sets[k]->name << " bytes " << n;
            }
}

TEST_F(KernelSets, InvertMix)
{
    for (int k = 1; k < count; k++)
        for (int level = 0; level < 256; level++) {
            size_t n = 4 * sweep_run(level);
            std::vector<uint8_t> d = random_bytes(n), e = d;
            pix_kernels_ref.invert_mix(e.data(), level, n);
            sets[k]->invert_mix(d.data(), level, n);
            ASSERT_EQ(d, e) << sets[k]->name << " level " << level;
        }
}

TEST_F(KernelSets, PixelKernelsWithoutArguments)
{
    typedef void (*fn)(uint32_t*, size_t);
    fn pix_kernels::*members[] = {&pix_kernels::grey, &pix_kernels::luma_to_alpha};
    for (int k = 1; k < count; k++)
        for (auto m : members)
            for (size_t n : run_lengths) {
                frame_buf d = random_frame(n + 2), e = d;
                (pix_kernels_ref.*m)(e.data(), n);
                (sets[k]->*m)(d.data(), n);
                ASSERT_EQ(d, e) << sets[k]->name << " pixels " << n;
            }
}

TEST_F(KernelSets, PixelKernelsWithAColourOrLevel)
{
    for (int k = 1; k < count; k++)
        for (int level = 0; level <= 300; level++) {
            size_t n = sweep_run(level);
            uint32_t colour = rand_pixel();
            frame_buf d = random_frame(n + 2), e = d;
            pix_kernels_ref.saturation(e.data(), level, n);
            sets[k]->saturation(d.data(), level, n);
            ASSERT_EQ(d, e) << sets[k]->name << " saturation " << level;
            pix_kernels_ref.add_const(e.data(), colour, n);
            sets[k]->add_const(d.data(), colour, n);
            ASSERT_EQ(d, e) << sets[k]->name << " add_const";
            pix_kernels_ref.tint(e.data(), colour, n);
            sets[k]->tint(d.data(), colour, n);
            ASSERT_EQ(d, e) << sets[k]->name << " tint";
        }
}

TEST_F(KernelSets, Luma8)
{
    for (int k = 1; k < count; k++)
        for (size_t n : run_lengths) {
            frame_buf v = random_frame(n);
            std::vector<uint8_t> d(n + 40, 5), e = d;
            pix_kernels_ref.luma8(e.data(), v.data(), n);
            sets[k]->luma8(d.data(), v.data(), n);
            ASSERT_EQ(d, e) << sets[k]->name << " pixels " << n;
        }
}

TEST_F(KernelSets, Thresholds)
{
    for (int k = 1; k < count; k++)
        for (int t = 0; t < 256; t++) {
            size_t n = sweep_run(t);
            uint32_t low = rand_pixel(), high = rand_pixel();
            frame_buf v = random_frame(n + 1);
            // Pixels whose sum is the limit and one above, bytes at t.
            v[0] = 0x80000000u | ((uint32_t)t * 0x010101u - (t ? 1 : 0));
            v[n / 2] = (uint32_t)t * 0x01010101u;
            frame_buf d = v, e = v;
            int limit = t ? 3 * t - 1 : 0;
            pix_kernels_ref.threshold2(e.data(), limit, low, high, n);
            sets[k]->threshold2(d.data(), limit, low, high, n);
            ASSERT_EQ(d, e) << sets[k]->name << " threshold2 " << t;
            d = v;
            e = v;
            pix_kernels_ref.threshold2_rgb(e.data(), t, low, high, n);
            sets[k]->threshold2_rgb(d.data(), t, low, high, n);
            ASSERT_EQ(d, e) << sets[k]->name << " threshold2_rgb " << t;
        }
}

TEST_F(KernelSets, BlendByMapAndLumaKey)
{
    uint8_t table[256];
    for (auto& t : table)
        t = (uint8_t)(crt_rand() & 0xFF);
    std::vector<uint32_t> words(2304);
    for (auto& w : words)
        w = (uint32_t)(crt_rand() % 257) | (uint32_t)(crt_rand() % 257) << 16;
    for (int k = 1; k < count; k++)
        for (size_t n : run_lengths) {
            frame_buf s = random_frame(n), d = random_frame(n + 2), e = d;
            std::vector<uint8_t> map = random_bytes(n);
            pix_kernels_ref.blend_map(e.data(), s.data(), map.data(), table, n);
            sets[k]->blend_map(d.data(), s.data(), map.data(), table, n);
            ASSERT_EQ(d, e) << sets[k]->name << " blend_map " << n;
            pix_kernels_ref.blend_lumakey(e.data(), s.data(), words.data() + 6 * (n % 200), n);
            sets[k]->blend_lumakey(d.data(), s.data(), words.data() + 6 * (n % 200), n);
            ASSERT_EQ(d, e) << sets[k]->name << " blend_lumakey " << n;
        }
}

// Sources whose alpha comes in runs of 8 pixels: clear, whole, next to the
// ends, and random, so the runs the vector kernels pass over or copy meet
// the mixed ones.
frame_buf alpha_runs(size_t n)
{
    const uint32_t alphas[] = {0, 255, 1, 254, 2, 253};
    frame_buf s = random_frame(n);
    for (size_t i = 0; i < n; i++) {
        size_t run = i / 8 % 8;
        if (run < 6)
            s[i] = (s[i] & 0x00FFFFFFu) | alphas[run] << 24;
    }
    return s;
}

TEST_F(KernelSets, WeighedMixes)
{
    // One run per level, then three rows of it side by side in wider rows.
    for (int k = 1; k < count; k++)
        for (int level = 0; level <= 255; level++) {
            const size_t n = 3 * sweep_run(level) - 2 * (level % 5), rows = level % 3 ? 1 : 3, stride = n + level % 7;
            frame_buf s = alpha_runs(stride * rows), d = random_frame(stride * rows + 2), e = d;
            if (level < 128) {
                pix_kernels_ref.weigh_mix(e.data(), stride, s.data(), stride, n, rows, level);
                sets[k]->weigh_mix(d.data(), stride, s.data(), stride, n, rows, level);
                ASSERT_EQ(d, e) << sets[k]->name << " weigh_mix " << level;
            }
            for (int add = 0; add < 2; add++) {
                pix_kernels_ref.weigh_mix_alpha(e.data(), stride, s.data(), stride, n, rows, level, add);
                sets[k]->weigh_mix_alpha(d.data(), stride, s.data(), stride, n, rows, level, add);
                ASSERT_EQ(d, e) << sets[k]->name << " weigh_mix_alpha " << level << " add " << add;
            }
            pix_kernels_ref.luma_key_copy(e.data(), stride, s.data(), stride, n, rows, level / 2, level);
            sets[k]->luma_key_copy(d.data(), stride, s.data(), stride, n, rows, level / 2, level);
            ASSERT_EQ(d, e) << sets[k]->name << " luma_key_copy " << level;
        }
}

// The luminance map and the keyed pixels in one pass: runs with tails of
// every length, ranges full, narrow, single, empty, reversed and beyond the
// bytes.
TEST_F(KernelSets, LumaMapAndKeyedPixels)
{
    const int ranges[][2] = {{0, 255}, {0, 0}, {255, 255}, {40, 90}, {128, 128}, {200, 100}, {-5, 300}, {256, 999}};
    for (int k = 1; k < count; k++)
        for (size_t n : run_lengths)
            for (auto rg : ranges) {
                frame_buf s = random_frame(n), key(n + 2, 0x12345678), e_key = key;
                std::vector<uint8_t> map(n + 2, 0x5A), e_map = map;
                pix_kernels_ref.luma_key(e_map.data(), e_key.data(), s.data(), n, rg[0], rg[1]);
                sets[k]->luma_key(map.data(), key.data(), s.data(), n, rg[0], rg[1]);
                ASSERT_EQ(map, e_map) << sets[k]->name << " " << n << " " << rg[0] << ".." << rg[1];
                ASSERT_EQ(key, e_key) << sets[k]->name << " " << n << " " << rg[0] << ".." << rg[1];
            }
    // The reference against the luminance and the range test one by one.
    frame_buf s = random_frame(1037), key(1037);
    std::vector<uint8_t> map(1037);
    pix_kernels_ref.luma_key(map.data(), key.data(), s.data(), s.size(), 60, 180);
    for (size_t i = 0; i < s.size(); i++) {
        const int l = pix_luma(s[i]);
        ASSERT_EQ(map[i], l) << i;
        ASSERT_EQ(key[i], l >= 60 && l <= 180 ? s[i] | 0xFF000000u : 0u) << i;
    }
}

// Narrow rectangles, as small sprites and trail squares are: every width
// from 1 to 40 (rows ending in a register that overlaps the one before, or
// narrower than a register), a few rows with strides wider than the rows,
// at a spread of levels and opacities.
TEST_F(KernelSets, NarrowRowsEndInAnOverlappingRegister)
{
    const int levels[] = {0, 1, 2, 31, 63, 64, 100, 126, 127, 128, 200, 254, 255};
    for (int k = 1; k < count; k++)
        for (size_t w = 1; w <= 40; w++)
            for (int level : levels) {
                const size_t h = 1 + w % 4, ds = w + (size_t)level % 5, ss = w + 3 + w % 2;
                frame_buf s = alpha_runs(ss * h), d0 = random_frame(ds * h + 2);
                std::string at = std::string(sets[k]->name) + " " + std::to_string(w) + "x" + std::to_string(h) +
                                 " level " + std::to_string(level);
                if (level < 128) {
                    frame_buf d = d0, e = d0;
                    pix_kernels_ref.weigh_mix(e.data(), ds, s.data(), ss, w, h, level);
                    sets[k]->weigh_mix(d.data(), ds, s.data(), ss, w, h, level);
                    ASSERT_EQ(d, e) << "weigh_mix " << at;
                }
                for (int add = 0; add < 2; add++) {
                    frame_buf d = d0, e = d0;
                    pix_kernels_ref.weigh_mix_alpha(e.data(), ds, s.data(), ss, w, h, level, add);
                    sets[k]->weigh_mix_alpha(d.data(), ds, s.data(), ss, w, h, level, add);
                    ASSERT_EQ(d, e) << "weigh_mix_alpha " << at << " add " << add;
                }
                frame_buf d = d0, e = d0;
                pix_kernels_ref.luma_key_copy(e.data(), ds, s.data(), ss, w, h, level / 2, level);
                sets[k]->luma_key_copy(d.data(), ds, s.data(), ss, w, h, level / 2, level);
                ASSERT_EQ(d, e) << "luma_key_copy " << at;
            }
}

// Blits one to three pixels wide go down their columns four rows to a
// register: every level, with and without alpha accumulation, heights with
// and without a remainder of rows, strides wider than the blit.
TEST_F(KernelSets, WeighedMixAlphaDownColumns)
{
    const size_t heights[] = {1, 3, 4, 5, 8, 11, 64};
    for (int k = 1; k < count; k++)
        for (int level = 0; level <= 255; level++)
            for (size_t w = 1; w <= 3; w++) {
                const size_t h = heights[(size_t)level % 7], ds = w + 5 + (size_t)level % 3, ss = w + (size_t)level % 4;
                frame_buf s = alpha_runs(ss * h), d = random_frame(ds * h + 2), e = d;
                for (int add = 0; add < 2; add++) {
                    pix_kernels_ref.weigh_mix_alpha(e.data(), ds, s.data(), ss, w, h, level, add);
                    sets[k]->weigh_mix_alpha(d.data(), ds, s.data(), ss, w, h, level, add);
                    ASSERT_EQ(d, e) << sets[k]->name << " level " << level << " " << w << "x" << h << " add " << add;
                }
            }
}

// Each column at its own opacity mixes as the whole-rectangle mix at that
// opacity does: opacities across the range (255 in every third column),
// alphas of every kind, widths with tails, one and several rows with strides
// wider than the rectangle.
TEST_F(KernelSets, WeighedMixAlphaAtEachColumnsOpacity)
{
    for (size_t w : run_lengths)
        for (int first = 0; first < 256; first += 5) {
            const size_t h = first % 3 ? 1 : 3, ds = w + (size_t)first % 4, ss = w + (size_t)first % 7;
            const frame_buf s = alpha_runs(ss * h), d0 = random_frame(ds * h + 2);
            std::vector<uint8_t> opacity(w);
            for (size_t i = 0; i < w; i++)
                opacity[i] = (uint8_t)(i % 3 == 0 ? 255 : (first + 37 * i) % 256);
            frame_buf want = d0;
            for (size_t i = 0; i < w; i++)
                pix_kernels_ref.weigh_mix_alpha(&want[i], ds, &s[i], ss, 1, h, opacity[i], 0);
            for (int k = 0; k < count; k++) {
                frame_buf d = d0;
                sets[k]->weigh_mix_alpha_each(d.data(), ds, s.data(), ss, opacity.data(), w, h);
                ASSERT_EQ(d, want) << sets[k]->name << " width " << w << " rows " << h << " first opacity " << first;
            }
        }
}

// Every byte value of source and frame at every fixed weight.
TEST_F(KernelSets, WeighedMixOfEveryByteValue)
{
    frame_buf s(256 + 3), d0(256 + 3);
    for (uint32_t v = 0; v < 256 + 3; v++) {
        s[v] = (v & 0xFF) * 0x00010101u | (v * 7 & 0xFF) << 24;
        d0[v] = (255 - (v & 0xFF)) * 0x00010101u | (v * 13 & 0xFF) << 24;
    }
    for (int k = 1; k < count; k++)
        for (int level = 0; level < 128; level++) {
            frame_buf d = d0, e = d0;
            pix_kernels_ref.weigh_mix(e.data(), 0, s.data(), 0, s.size(), 1, level);
            sets[k]->weigh_mix(d.data(), 0, s.data(), 0, s.size(), 1, level);
            ASSERT_EQ(d, e) << sets[k]->name << " level " << level;
        }
}

// The reference's computed mix is the colour table's lookup, byte for byte.
TEST(WeighedMix, ReferenceIsTheTableLookup)
{
    coltab_build(nullptr, 0);
    ASSERT_TRUE(coltab_weighed());
    for (int k = 0; k < 128; k++)
        for (int v = 0; v < 256; v++) {
            const uint32_t s = (uint32_t)v * 0x00010101u | 0x5A000000u, d = (uint32_t)(255 - v) * 0x00010101u | 0xA5000000u;
            uint32_t out = d;
            pix_kernels_ref.weigh_mix(&out, 1, &s, 1, 1, 1, k);
            const uint32_t byte = coltab[k * 256 + v] + coltab[(127 - k) * 256 + 255 - v];
            ASSERT_EQ(out, byte * 0x00010101u | 0xA5000000u) << "k " << k << " v " << v;
        }
}

TEST_F(KernelSets, Displace)
{
    const int sizes[][2] = {{2, 1}, {7, 5}, {64, 48}, {130, 9}};
    for (int k = 1; k < count; k++)
        for (auto& sz : sizes)
            for (int amount : {0, 1, 64, 127, 128, 200, 255}) {
                size_t n = (size_t)sz[0] * sz[1];
                frame_buf s = random_frame(n), map = random_frame(n), d = random_frame(n), e = d;
                pix_kernels_ref.displace(e.data(), s.data(), map.data(), amount, sz[0], sz[1]);
                sets[k]->displace(d.data(), s.data(), map.data(), amount, sz[0], sz[1]);
                ASSERT_EQ(d, e) << sets[k]->name << " " << sz[0] << "x" << sz[1] << " amount " << amount;
            }
}

// The vector sets work each row in runs of computed sample places: widths
// around the run and lane counts, heights past the 127 rows a sample can lie
// below, maps that reach exactly to, one short of and past the right and
// bottom edges, and frames too large for the 16-bit positions.
TEST_F(KernelSets, DisplaceInRunsMatchesTheRowWalk)
{
    const int sizes[][2] = {{1, 1},    {3, 200}, {8, 2},     {9, 130},  {127, 3},   {255, 129},
                            {256, 40}, {257, 7}, {263, 140}, {515, 1}, {16385, 2}, {2, 16385}};
    // Map pixels as functions of the position: amount 128 moves by
    // (B + G) / 4 across and (G + R) / 4 down.
    auto edge_map = [](int w, int h, int past) {
        frame_buf m((size_t)w * h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const int dx = std::clamp(w - 1 - x + past, 0, 63), dy = std::clamp(h - 1 - y + past, 0, 63);
                m[(size_t)y * w + x] = 0xA5000000u | (uint32_t)(4 * dy) << 16 | (uint32_t)(4 * dx);
            }
        return m;
    };
    for (auto& sz : sizes) {
        const int w = sz[0], h = sz[1];
        const size_t n = (size_t)w * h;
        const frame_buf s = random_frame(n);
        struct {
            const char* name;
            frame_buf map;
        } maps[] = {{"random", random_frame(n)}, {"white", frame_buf(n, 0xFFFFFFFFu)},
                    {"black", frame_buf(n, 0)},  {"one short of the edges", edge_map(w, h, -1)},
                    {"to the edges", edge_map(w, h, 0)}, {"past the edges", edge_map(w, h, 1)}};
        for (auto& m : maps)
            for (int amount : {0, 1, 100, 128, 200, 255}) {
                ASSERT_NO_FATAL_FAILURE(displace_as_row_walk(s, m.map, amount, w, h, m.name));
            }
    }
}

// Maps whose neighbours move by about the same, as pictures give them: the
// vector sets fetch eight such samples from one window of the source. Waves
// that move places forward and back along the rows, flat blocks with steps
// between them, and a mix of slow waves and random pixels; frames from
// smaller than a window to many runs wide, also displaced in place.
TEST_F(KernelSets, DisplaceOfSlowlyChangingMapsMatchesTheRowWalk)
{
    const int sizes[][2] = {{1, 16}, {16, 1}, {5, 3}, {3, 200}, {17, 3}, {9, 130}, {255, 129}, {257, 7}, {263, 140}, {515, 2}};
    auto waves = [](int w, int h, double fx, double fy) {
        frame_buf m((size_t)w * h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const uint32_t b = (uint32_t)(127.5 + 127 * std::sin(x * fx + y * 0.01));
                const uint32_t r = (uint32_t)(127.5 + 127 * std::sin(y * fy - x * 0.02));
                m[(size_t)y * w + x] = 0x5A000000u | r << 16 | (uint32_t)(x * y % 7) << 8 | b;
            }
        return m;
    };
    auto blocks = [](int w, int h) {
        frame_buf m((size_t)w * h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                m[(size_t)y * w + x] = (uint32_t)((x / 11) * 2654435761u ^ (y / 5) * 40503u);
        return m;
    };
    for (auto& sz : sizes) {
        const int w = sz[0], h = sz[1];
        const size_t n = (size_t)w * h;
        const frame_buf s = random_frame(n);
        frame_buf speckled = waves(w, h, 0.05, 0.03);
        for (size_t i = 0; i < n; i += 1 + crt_rand() % 23)
            speckled[i] = (uint32_t)crt_rand() * 2654435761u;
        struct {
            const char* name;
            frame_buf map;
        } maps[] = {{"slow waves", waves(w, h, 0.05, 0.03)},
                    {"fast waves", waves(w, h, 0.6, 0.4)},
                    {"blocks", blocks(w, h)},
                    {"waves and random pixels", speckled}};
        for (auto& m : maps)
            for (int amount : {1, 40, 100, 128, 255}) {
                ASSERT_NO_FATAL_FAILURE(displace_as_row_walk(s, m.map, amount, w, h, m.name));
            }
    }
}

TEST(BoxDivisor, ExactForEveryBoxSum)
{
    for (int n = 1; n <= 255; n++) {
        pix_box_div q = pix_box_divisor(n);
        for (uint32_t sum = 0; sum <= 255u * n; sum++)
            ASSERT_EQ(((sum + q.inc) * q.m) >> (16 + q.shift), sum / n) << "n " << n << " sum " << sum;
    }
}

TEST_F(KernelSets, BoxPasses)
{
    // Widths past one strip of columns and with tails; extreme sums too.
    const int sizes[][2] = {{5, 4}, {37, 23}, {300, 40}, {260, 260}};
    for (int k = 1; k < count; k++)
        for (auto& sz : sizes)
            for (int n : {1, 2, 3, 4, 5, 16, 35, 255}) {
                int w = sz[0], h = sz[1];
                size_t px = (size_t)w * h;
                frame_buf s = random_frame(px);
                if (n == 255)
                    for (size_t i = 0; i < px / 2; i++)
                        s[i] = 0xFFFFFFFFu;
                frame_buf d = random_frame(px), e = d;
                if (n < w) {
                    pix_kernels_ref.box_h(e.data(), s.data(), w, h, n, w);
                    sets[k]->box_h(d.data(), s.data(), w, h, n, w);
                    ASSERT_EQ(d, e) << sets[k]->name << " box_h " << w << "x" << h << " n " << n;
                }
                if (n < h) {
                    pix_kernels_ref.box_v(e.data(), s.data(), w, h, n, w);
                    sets[k]->box_v(d.data(), s.data(), w, h, n, w);
                    ASSERT_EQ(d, e) << sets[k]->name << " box_v " << w << "x" << h << " n " << n;
                }
            }
}

}  // namespace
