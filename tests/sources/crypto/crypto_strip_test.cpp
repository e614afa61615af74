// The Morse quote strip: the preparation's scrambling, order, rows and
// widths, and one group's drawing and measuring, on the show's own dot, dash
// and sign pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "tests/log_capture.h"
#include "tests/sources/crypto/crypto_assets_fixture.h"

namespace {

using CryptoStrip = CryptoAssetsTest;

// Reads bytes 4g to 4g+3 of the global quote as it stands now, so the result changes with each
// preparation; g must stay within 0 to 28.
std::string group_text(int32_t g)
{
    return std::string(crypto_quote + 4 * g, 4);
}

TEST_F(CryptoStrip, PreparationExchangesEachGroupsEndsAndASecondRestoresTheQuote)
{
    // A copy, because the preparation edits the quote in place.
    const std::string original = crypto_quote;
    // 29 groups of 4 characters; group_text(28) reads bytes 112 to 115, so a shorter quote has to
    // stop the test here.
    ASSERT_EQ(original.size(), 116u);
    src_crypto_strip_prepare();
    EXPECT_EQ(crypto_block.strip_count, 29);
    EXPECT_EQ(group_text(0), "M SA");
    EXPECT_EQ(group_text(3), " OF ");
    EXPECT_EQ(group_text(28), ".Y R");
    src_crypto_strip_prepare();
    EXPECT_EQ(std::string(crypto_quote), original);
}

TEST_F(CryptoStrip, OrderIsAPermutationAndRowsRunDownTheFrame)
{
    for (auto [w, h] : {std::pair{1920, 1080}, std::pair{64, 48}}) {
        // The frame size must be set before the preparation, which derives the rows and x
        // positions from it.
        size(w, h);
        src_crypto_strip_prepare();
        std::vector<int32_t> order(crypto_block.strip_order, crypto_block.strip_order + 29);
        std::sort(order.begin(), order.end());
        std::vector<int32_t> all(29);
        std::iota(all.begin(), all.end(), 0);
        EXPECT_EQ(order, all) << w;
        // The sorted comparison above would also pass for an unshuffled order, so the identity is
        // ruled out separately.
        EXPECT_FALSE(std::equal(all.begin(), all.end(), crypto_block.strip_order)) << "shuffled " << w;
        // Integer division truncates toward zero: -50 / 29 is -1, which gives row 9 at either
        // height. The last row is 1041 + 10 = 1051 for height 1080.
        EXPECT_EQ(crypto_block.strip_y[0], 9) << w;
        EXPECT_EQ(crypto_block.strip_y[28], (28 * h - 50) / 29 + 10) << w;
        for (int32_t g = 0; g < 29; g++) {
            EXPECT_EQ(crypto_block.strip_y[g], (h * g - 50) / 29 + 10) << w << " " << g;
            EXPECT_GE(crypto_block.strip_x[g], 0);
            EXPECT_LT(crypto_block.strip_x[g], w);
            // Stored widths equal a measurement from x 0 of the already scrambled quote; measuring
            // needs no frame, hence the null.
            EXPECT_EQ(crypto_block.strip_widths[g], src_crypto_strip_group(nullptr, 0, 0, crypto_quote, g, 1)) << g;
        }
        // Exchanges the group ends back, so the next size starts from the same quote.
        src_crypto_strip_prepare();
    }
}

TEST_F(CryptoStrip, WidthsCountSymbolsGapsSignAndWord)
{
    const int32_t dot = src_crypto_pics[CRYPTO_PIC_DOT].width, dash = src_crypto_pics[CRYPTO_PIC_MINUS].width;
    ASSERT_EQ(dot, 9);
    ASSERT_EQ(dash, 7);
    const int32_t gap = dash, e = dot + gap;
    // With dot 9, dash and gap 7, an E takes 16: "EEEE" is 64 and " EEE" is 63 + 7 + 48 = 118. An
    // unknown character draws no symbol but still takes its gap, so "#EEE" is 7 + 48 = 55.
    const struct {
        const char* chars;
        int32_t symbols;  // symbols and gaps of the four characters
        int errors;
    } cases[] = {
        {"EEEE", 4 * e, 0},
        {"TTTT", 4 * (dash + gap), 0},
        {" EEE", 7 * dot + gap + 3 * e, 0},
        {".EEE", 3 * dot + 3 * dash + gap + 3 * e, 0},
        {"-@EE", (dash + 3 * dot + dash) + gap + (2 * dot + dash + dot + dash) + gap + 2 * e, 0},
        {"#EEE", gap + 3 * e, 1},
        {"aEE\x80", gap + 2 * e + gap, 2},
    };
    for (const auto& c : cases) {
        // The same characters as group 0 and as group 1.
        const std::string text = std::string(c.chars) + c.chars;
        LogCapture log;
        const int32_t first = src_crypto_strip_group(nullptr, 100, 50, text.c_str(), 0, 1);
        const int32_t second = src_crypto_strip_group(nullptr, 100, 50, text.c_str(), 1, 1);
        // For "EEEE" the advance is 96 + 64 + 64 = 224, so group 1 ends at x 324 and group 0,
        // which is 32 wider, at 356.
        EXPECT_EQ(second - 100, 96 + c.symbols + 64) << c.chars;
        EXPECT_EQ(first - second, 32) << c.chars;
        const std::vector<std::string> lines = log.lines();
        // Doubled because both measurements meet the same unknown characters.
        EXPECT_EQ((int)std::count(lines.begin(), lines.end(), "ERROR"), 2 * c.errors) << c.chars;
    }
}

TEST_F(CryptoStrip, MeasuringReturnsTheDrawnAdvanceAndLeavesTheFrame)
{
    size(480, 48);
    src_crypto_strip_prepare();
    for (int32_t g : {0, 3, 28}) {
        std::vector<uint32_t> f = blank(0x00102030u);
        const uint64_t before = hash(f.data());
        // A real frame is passed although nothing may be drawn, so that the hash can show it
        // untouched.
        const int32_t measured = src_crypto_strip_group(f.data(), 4, 24, crypto_quote, g, 1);
        EXPECT_EQ(hash(f.data()), before) << g;
        EXPECT_EQ(src_crypto_strip_group(f.data(), 4, 24, crypto_quote, g, 0), measured) << g;
        EXPECT_NE(hash(f.data()), before) << g;
        EXPECT_EQ(measured, 4 + crypto_block.strip_widths[g]) << g;
    }
    // Group 0 with its asterisk, sign, symbols and word, against its golden.
    std::vector<uint32_t> f = blank();
    src_crypto_strip_group(f.data(), 4, 24, crypto_quote, 0, 0);
    expect_golden("crypto_strip_group0", f.data());
    src_crypto_strip_prepare();
}

TEST_F(CryptoStrip, GroupsOutsideTheTextOrPathDrawNothing)
{
    src_crypto_strip_prepare();
    // A background other than black, so that black pixels written by mistake would change the hash
    // too.
    std::vector<uint32_t> f = blank(0x00102030u);
    const uint64_t before = hash(f.data());
    // Seven characters: group 1 would need bytes 4 to 7, but byte 7 is the terminating NUL.
    const std::string short_text = "ABCDEFG";
    const struct {
        const char* text;
        int32_t g;
    } cases[] = {{crypto_quote, -1}, {crypto_quote, 30}, {crypto_quote, 29}, {nullptr, 0}, {short_text.c_str(), 1},
                 {"", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(src_crypto_strip_group(f.data(), 7, 20, c.text, c.g, 0), 7) << c.g;
        EXPECT_EQ(hash(f.data()), before) << c.g;
    }
    // Far outside the frame the drawing clips.
    for (auto [x, y] : {std::pair{-100000, 20}, std::pair{60, 47}, std::pair{INT32_MAX - 10, INT32_MIN + 5}})
        src_crypto_strip_group(f.data(), x, y, crypto_quote, 0, 0);
    src_crypto_strip_prepare();
}

TEST_F(CryptoStrip, APreparationReleasesThePicturesOfTheOneBefore)
{
    src_crypto_strip_prepare();
    const int64_t once = loaded_bytes.load();
    // Without loaded pictures the byte counts below would match trivially.
    ASSERT_EQ(src_crypto_pics[CRYPTO_PIC_STRIP].kind, PIC_8BIT);
    ASSERT_EQ(crypto_sign_path[0].word_pic.kind, PIC_8BIT);
    EXPECT_EQ(crypto_sign_path[29].word_pic.pixels, nullptr);
    // Two more rounds, each of which loads the pictures again; one left unreleased would raise the
    // count.
    src_crypto_strip_prepare();
    src_crypto_strip_prepare();
    EXPECT_EQ(loaded_bytes.load(), once);
}

}  // namespace
