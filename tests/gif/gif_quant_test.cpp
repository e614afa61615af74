#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "gif/gif_model.h"
#include "gif/gif_quant.h"
#include "platform/plat_rand.h"
#include "tests/log_capture.h"

namespace {

typedef std::vector<uint8_t> bytes_t;
typedef std::array<int, 3> rgb;

// Pixels in memory order blue, green, red, alpha.
bytes_t frame_of(const std::vector<rgb>& colours, uint8_t alpha = 0)
{
    bytes_t out;
    for (const rgb& c : colours) {
        out.push_back((uint8_t)c[2]);
        out.push_back((uint8_t)c[1]);
        out.push_back((uint8_t)c[0]);
        out.push_back(alpha);
    }
    return out;
}

bytes_t repeat(const std::vector<rgb>& colours, int n)
{
    std::vector<rgb> all;
    for (int i = 0; i < n; i++)
        all.insert(all.end(), colours.begin(), colours.end());
    return frame_of(all);
}

struct result {
    int32_t ok;
    bytes_t indices;
    std::vector<rgb> entries;
    std::vector<uint8_t> fills;
};

// Quantizes into count entries that start as garbage (0xAA) and indices
// that start as 0xEE.
result quantize(const bytes_t& pixels, int32_t count)
{
    int32_t n = (int32_t)(pixels.size() / 4);
    result r;
    r.indices.assign((size_t)n, 0xEE);
    std::vector<gif_color> entries((size_t)count, gif_color{0xAA, 0xAA, 0xAA, 0xAA});
    gif_palette pal{count, entries.data()};
    r.ok = gif_quantize(pixels.data(), n, r.indices.data(), &pal);
    for (const gif_color& e : entries) {
        r.entries.push_back({e.red, e.green, e.blue});
        r.fills.push_back(e.fill);
    }
    return r;
}

void expect_black_from(const result& r, size_t first)
{
    for (size_t j = first; j < r.entries.size(); j++)
        EXPECT_EQ(r.entries[j], (rgb{0, 0, 0})) << "entry " << j;
}

TEST(GifQuant, OneColourGivesOneExactEntry)
{
    LogCapture log;
    result r = quantize(repeat({{123, 45, 201}}, 50), 256);
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(r.indices, bytes_t(50, 0));
    EXPECT_EQ(r.entries[0], (rgb{123, 45, 201}));
    expect_black_from(r, 1);
    // The fill bytes are not written.
    EXPECT_EQ(r.fills, std::vector<uint8_t>(256, 0xAA));
    EXPECT_EQ(lines_with(lines, "Histogram done"), 1);
    EXPECT_EQ(lines_with(lines, "Moments done"), 1);
}

TEST(GifQuant, OneCellGivesItsTruncatedMean)
{
    // Red 8 and 15 share a cell: one entry, red (8 + 15) / 2 = 11.
    result r = quantize(repeat({{8, 100, 3}, {15, 100, 3}}, 7), 256);
    EXPECT_EQ(r.indices, bytes_t(14, 0));
    EXPECT_EQ(r.entries[0], (rgb{11, 100, 3}));
    expect_black_from(r, 1);
}

TEST(GifQuant, TwoColoursTheLowerRedFirst)
{
    result r = quantize(repeat({{200, 10, 10}, {16, 10, 10}}, 3), 256);
    EXPECT_EQ(r.indices, (bytes_t{1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(r.entries[0], (rgb{16, 10, 10}));
    EXPECT_EQ(r.entries[1], (rgb{200, 10, 10}));
    expect_black_from(r, 2);
}

TEST(GifQuant, OneEntryAskedForIsTheMean)
{
    crt_srand(106);
    std::vector<rgb> colours;
    int64_t sum[3] = {};
    for (int i = 0; i < 999; i++) {
        rgb c = {crt_rand() & 255, crt_rand() & 255, crt_rand() & 255};
        colours.push_back(c);
        for (int k = 0; k < 3; k++)
            sum[k] += c[k];
    }
    result r = quantize(frame_of(colours), 1);
    EXPECT_EQ(r.indices, bytes_t(999, 0));
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_EQ(r.entries[0], (rgb{(int)(sum[0] / 999), (int)(sum[1] / 999), (int)(sum[2] / 999)}));
}

TEST(GifQuant, TiesGoToRedThenGreen)
{
    // Four corners of a square in the red-green plane: a red cut and a green
    // cut score exactly the same; red is taken.
    result r = quantize(repeat({{16, 200, 0}, {200, 16, 0}, {16, 16, 0}, {200, 200, 0}}, 2), 2);
    EXPECT_EQ(r.entries[0], (rgb{16, 108, 0}));
    EXPECT_EQ(r.entries[1], (rgb{200, 108, 0}));
    EXPECT_EQ(r.indices, (bytes_t{0, 1, 0, 1, 0, 1, 0, 1}));
    // The same square in green and blue (red cannot cut): green is taken.
    r = quantize(repeat({{0, 16, 200}, {0, 200, 16}, {0, 16, 16}, {0, 200, 200}}, 2), 2);
    EXPECT_EQ(r.entries[0], (rgb{0, 16, 108}));
    EXPECT_EQ(r.entries[1], (rgb{0, 200, 108}));
}

TEST(GifQuant, TiesGoToTheLowestCutAndTheLowestBox)
{
    // Red 40 and 200 lie in cells 6 and 26: every cut from 6 to 25 scores the
    // same, and the lowest is taken.
    bytes_t pixels = repeat({{40, 0, 0}, {200, 0, 0}}, 1);
    std::vector<uint16_t> cells(2);
    {
        LogCapture quiet;
        (void)quantize(bytes_t{}, 1);   // clears the moment tables
    }
    gif_quant_histogram(pixels.data(), 2, cells.data());
    gif_quant_cumulate();
    gif_quant_box whole{0, 32, 0, 32, 0, 32, 32 * 32 * 32};
    int32_t cut = 99;
    float score = gif_quant_maximize(&whole, GIF_QUANT_RED, 1, 32, &cut, 240, 0, 0, 2);
    EXPECT_EQ(cut, 6);
    EXPECT_FLOAT_EQ(score, 40.0f * 40.0f + 200.0f * 200.0f);
    EXPECT_EQ(gif_quant_maximize(&whole, GIF_QUANT_GREEN, 1, 32, &cut, 240, 0, 0, 2), 0.0f);
    EXPECT_EQ(cut, -1);

    // Reds 16, 40 | 200, 224: the two halves have equal variances, so the
    // third box comes from box 0.
    result r = quantize(repeat({{16, 0, 0}, {40, 0, 0}, {200, 0, 0}, {224, 0, 0}}, 1), 3);
    EXPECT_EQ(r.entries[0], (rgb{16, 0, 0}));
    EXPECT_EQ(r.entries[1], (rgb{212, 0, 0}));
    EXPECT_EQ(r.entries[2], (rgb{40, 0, 0}));
    EXPECT_EQ(r.indices, (bytes_t{0, 2, 1, 1}));
}

TEST(GifQuant, AlphaHasNoEffect)
{
    crt_srand(7);
    bytes_t a(4 * 5000), b;
    for (uint8_t& v : a)
        v = (uint8_t)crt_rand();
    b = a;
    for (size_t i = 3; i < b.size(); i += 4)
        b[i] = (uint8_t)crt_rand();
    result ra = quantize(a, 256), rb = quantize(b, 256);
    EXPECT_EQ(ra.indices, rb.indices);
    EXPECT_EQ(ra.entries, rb.entries);
}

TEST(GifQuant, EachEntryIsTheMeanOfItsPixels)
{
    // Random frames: pixels of one cell share an entry, every entry used is
    // the truncated mean of its pixels, the unused ones past the boxes are
    // black.
    for (uint32_t seed : {1u, 2u, 3u}) {
        crt_srand(seed);
        std::vector<rgb> colours;
        for (int i = 0; i < 20000; i++) {
            // Clustered colours, so some boxes are cut down to one cell.
            int base = (crt_rand() % 6) * 40;
            colours.push_back({base + crt_rand() % 24, base + crt_rand() % 40, crt_rand() & 255});
        }
        result r = quantize(frame_of(colours), 256);
        std::map<int, int> entry_of_cell;
        std::vector<std::array<int64_t, 4>> sums(256);
        for (size_t i = 0; i < colours.size(); i++) {
            const rgb& c = colours[i];
            int cell = (c[0] >> 3) * 1024 + (c[1] >> 3) * 32 + (c[2] >> 3);
            auto [it, fresh] = entry_of_cell.emplace(cell, r.indices[i]);
            EXPECT_EQ(it->second, r.indices[i]) << "cell " << cell;
            auto& s = sums[r.indices[i]];
            s[0] += c[0], s[1] += c[1], s[2] += c[2], s[3]++;
        }
        int used = 0, last = -1;
        for (int j = 0; j < 256; j++) {
            if (!sums[j][3])
                continue;
            used++;
            last = j;
            const auto& s = sums[j];
            EXPECT_EQ(r.entries[j], (rgb{(int)(s[0] / s[3]), (int)(s[1] / s[3]), (int)(s[2] / s[3])})) << j;
        }
        EXPECT_EQ(used, 256) << seed;
        EXPECT_EQ(last, 255) << seed;
    }
}

TEST(GifQuant, FewerBoxesThanAskedForLeaveBlackEntries)
{
    // Three cells give three boxes at most; the rest of the table is black.
    result r = quantize(repeat({{0, 0, 250}, {250, 0, 0}, {0, 250, 0}}, 4), 256);
    std::map<int, rgb> seen;
    for (size_t i = 0; i < 12; i++)
        seen[r.indices[i]] = r.entries[r.indices[i]];
    EXPECT_EQ(seen.size(), 3u);
    for (auto& [index, colour] : seen)
        EXPECT_LT(index, 3);
    expect_black_from(r, 3);
}

TEST(GifQuant, NoPixels)
{
    LogCapture log;
    result r = quantize(bytes_t{}, 256);
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(r.ok, 1);
    expect_black_from(r, 0);
    EXPECT_EQ(lines_with(lines, "Histogram done"), 1);
    EXPECT_EQ(lines_with(lines, "Moments done"), 1);
}

TEST(GifQuant, ColourSumsPastThe32BitRange)
{
    // 3000 x 3000 white pixels: each colour sum is 2.3e9, past int32.
    bytes_t pixels((size_t)3000 * 3000 * 4, 255);
    result r = quantize(pixels, 256);
    EXPECT_EQ(r.entries[0], (rgb{255, 255, 255}));
    expect_black_from(r, 1);
    // A third of them grey: the two cells come apart with their own means.
    for (size_t i = 0; i < pixels.size() / 3; i++)
        pixels[i] = 128;
    r = quantize(pixels, 256);
    EXPECT_EQ(r.entries[0], (rgb{128, 128, 128}));
    EXPECT_EQ(r.entries[1], (rgb{255, 255, 255}));
    EXPECT_EQ(r.indices[0], 0);
    EXPECT_EQ(r.indices.back(), 1);
}

TEST(GifQuant, FailedAllocationsWriteNothing)
{
    bytes_t pixels = repeat({{10, 20, 30}, {200, 100, 0}}, 5);
    for (int fail_at : {1, 2}) {
        LogCapture log;
        gif_fail_countdown = fail_at;
        result r = quantize(pixels, 256);
        std::vector<std::string> lines = log.lines();
        EXPECT_EQ(gif_fail_countdown, 0);
        EXPECT_EQ(r.ok, 0);
        EXPECT_EQ(r.indices, bytes_t(10, 0xEE));
        for (const rgb& e : r.entries)
            ASSERT_EQ(e, (rgb{0xAA, 0xAA, 0xAA}));
        EXPECT_EQ(lines_with(lines, "Gif quantizer: out of memory"), 1) << fail_at;
        // The cell array fails before the histogram, the table after it.
        EXPECT_EQ(lines_with(lines, "Histogram done"), fail_at == 1 ? 0 : 1);
    }
    gif_fail_countdown = 0;
}

}  // namespace
