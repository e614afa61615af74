// The bit drawings and the checksum: a byte halved bit by bit, the reveal
// grid over its calls, and the CRC-32 against zlib's.
#include <gtest/gtest.h>

#include <zlib.h>

#include <memory>
#include <random>
#include <vector>

#include "app/engine_state.h"
#include "gfx/font.h"
#include "sources/crypto/crypto_bits.h"
#include "tests/sources/source_harness.h"

namespace {

struct CryptoBits : SourceTest {
    std::unique_ptr<src_crypto_state> st = std::make_unique<src_crypto_state>();
    std::vector<uint32_t> f;
    void frame_of(int32_t w, int32_t h, uint32_t value = 0)
    {
        size(w, h);
        f.assign((size_t)w * (h + 1), value);
    }
    uint32_t at(int32_t x, int32_t y) const { return f[(size_t)y * width() + x] & 0xFFFFFFu; }
    static uint32_t grey(uint32_t g) { return g << 16 | g << 8 | g; }
};

TEST_F(CryptoBits, OnesFillTheNearHalvesTowardTheLowerRight)
{
    frame_of(64, 64);
    src_crypto_byte_split(f.data(), 0, 0, 64, 64, 0xFF, 0, 0);
    // Each block: its corners carry its grey (the black "1" sits at its middle).
    const struct {
        int32_t x0, y0, x1, y1;
        uint32_t g;
    } blocks[] = {{0, 0, 63, 31, 255},  {0, 32, 31, 63, 247},  {32, 32, 63, 47, 239}, {32, 48, 47, 63, 231},
                  {48, 48, 63, 55, 223}, {48, 56, 55, 63, 215}, {56, 56, 63, 59, 207}};
    for (const auto& b : blocks)
        for (auto [x, y] : {std::pair{b.x0, b.y0}, std::pair{b.x1, b.y0}, std::pair{b.x0, b.y1}, std::pair{b.x1, b.y1}})
            EXPECT_EQ(at(x, y), grey(b.g)) << x << "," << y;
    EXPECT_EQ(at(59, 63), grey(199));
    EXPECT_EQ(gfx_text_colour, 0xFFFFFFu);
    expect_golden("crypto_byte_split_ff", f.data());
}

TEST_F(CryptoBits, ZerosOutlineTheFarHalvesTowardTheUpperLeft)
{
    frame_of(64, 64);
    src_crypto_byte_split(f.data(), 0, 0, 64, 64, 0, 0, 0);
    const uint32_t outline = grey(128);
    // (0,32)-(63,63), then (32,0)-(63,31), then (0,16)-(31,31).
    for (auto [x, y] : {std::pair{0, 32}, std::pair{63, 32}, std::pair{0, 63}, std::pair{63, 63}, std::pair{32, 0},
                        std::pair{63, 0}, std::pair{32, 31}, std::pair{0, 16}, std::pair{31, 16}})
        EXPECT_EQ(at(x, y), outline) << x << "," << y;
    EXPECT_EQ(at(10, 40), 0u);
    // The white "0" of the first half at (30, 46).
    bool label = false;
    for (int32_t y = 46; y < 52; y++)
        for (int32_t x = 30; x < 36; x++)
            label |= at(x, y) == 0xFFFFFFu;
    EXPECT_TRUE(label);
    expect_golden("crypto_byte_split_00", f.data());
}

TEST_F(CryptoBits, BitOrderAndParityChooseTheCuts)
{
    // 0x01 from the low bit with odd parity: the first cut is across and
    // fills the left half; every later bit is 0 and outlines.
    frame_of(64, 64);
    src_crypto_byte_split(f.data(), 0, 0, 64, 64, 0x01, 1, 1);
    EXPECT_EQ(at(0, 0), grey(255));
    EXPECT_EQ(at(31, 63), grey(255));
    EXPECT_EQ(at(32, 63), grey(128));  // the next cut's outline, in the right half
    // From the high bit the same byte starts with seven zeros.
    frame_of(64, 64);
    src_crypto_byte_split(f.data(), 0, 0, 64, 64, 0x01, 1, 0);
    EXPECT_EQ(at(32, 0), grey(128));
    EXPECT_EQ(at(16, 0), grey(128));
    EXPECT_EQ(at(0, 32), grey(128));
}

TEST_F(CryptoBits, ThinOrStrayRectanglesLeaveEmptyBlocks)
{
    const struct {
        int32_t x, y, w, h;
        uint8_t parity;
        int32_t filled;  // pixels of any fill grey
    } cases[] = {
        {0, 0, 1, 64, 1, 0},   // the first cut halves w to 0
        {0, 0, 64, 1, 0, 0},   // the first cut halves h to 0
        {0, 0, 1, 1, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {-200, -300, 5000, 7000, 0, -1},
        {30, 20, -64, -64, 0, 0},
    };
    for (const auto& c : cases) {
        frame_of(64, 48, 0x00102030u);
        src_crypto_byte_split(f.data(), c.x, c.y, c.w, c.h, 0xFF, c.parity, 0);
        int32_t filled = 0;
        for (int32_t y = 0; y < 48; y++)
            for (int32_t x = 0; x < 64; x++) {
                const uint32_t p = at(x, y), g = p & 255;
                filled += p == grey(g) && g >= 199 && g <= 255 && (255 - g) % 8 == 0;
            }
        if (c.filled >= 0) {
            EXPECT_EQ(filled, c.filled) << c.x << " " << c.w << "x" << c.h;
        }
    }
}

// The frame the reveal grid leaves after showing every bit of bytes once.
std::vector<uint32_t> revealed(const std::vector<uint8_t>& bytes, int32_t w, int32_t h)
{
    std::vector<uint32_t> out((size_t)w * (h + 1), 0);
    for (int32_t b = 0; b < 8 * (int32_t)bytes.size(); b++) {
        const int32_t x0 = 6 * (b % 42), y0 = 6 * (b / 42);
        const bool set = bytes[b / 8] >> (b % 8) & 1;
        for (int32_t y = y0; y < y0 + 6; y++)
            for (int32_t x = x0; x < x0 + 6; x++)
                if (set || x == x0 || x == x0 + 5 || y == y0 || y == y0 + 5)
                    out[(size_t)y * w + x] = 0xFFFFFF;
    }
    return out;
}

TEST_F(CryptoBits, RevealShowsThirtyBitsACallThenWhitensAndStartsOver)
{
    frame_of(256, 48);
    std::vector<uint8_t> bytes(32), seen(256, 0);
    std::mt19937 gen(11);
    for (uint8_t& b : bytes)
        b = (uint8_t)gen();
    st->reveal_bytes = bytes.data();
    st->reveal_seen = seen.data();
    st->reveal_byte_count = 32;
    st->reveal_count = 0;
    for (int32_t call = 1; call <= 9; call++) {
        src_crypto_reveal_grid(f.data(), st.get());
        EXPECT_EQ(st->reveal_count, std::min(30 * call, 256)) << call;
        EXPECT_EQ((int32_t)std::count(seen.begin(), seen.end(), 1), st->reveal_count) << call;
    }
    // Seven rows of 42 cells, the last with 4: every bit in its cell.
    const std::vector<uint32_t> want = revealed(bytes, 256, 48);
    int32_t differ = 0;
    for (size_t i = 0; i < (size_t)256 * 48; i++)
        differ += (f[i] & 0xFFFFFF) != want[i];
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(at(6 * 4, 36), 0u);  // row 6 ends after 4 cells
    // The tenth call whitens the frame and clears the flags.
    src_crypto_reveal_grid(f.data(), st.get());
    EXPECT_EQ(st->reveal_count, 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 256);
    EXPECT_EQ(std::count(f.begin(), f.begin() + 256 * 48, 0xFFFFFFFFu), 256 * 48);
}

TEST_F(CryptoBits, RevealStartsOverOnEmptyOrInconsistentStateAndSkipsMissingBuffers)
{
    std::vector<uint8_t> bytes(4, 0xA5), seen(32, 1);
    st->reveal_bytes = bytes.data();
    st->reveal_seen = seen.data();
    const struct {
        int32_t byte_count, count;
        uint8_t flags;
        bool whitened;
        int32_t count_after;
    } cases[] = {
        {0, 0, 1, true, 0},     // nothing to show: white on every call
        {4, 5, 1, true, 0},     // bits said to be left, none unseen
        {4, 300, 1, true, 0},   // a count past the total
        {4, -3, 1, true, 0},
        {4, 31, 0, false, 32},  // one call shows the rest
        {-5, 0, 1, true, 0},    // a negative length counts as none
    };
    for (const auto& c : cases) {
        frame_of(256, 48);
        st->reveal_byte_count = c.byte_count;
        st->reveal_count = c.count;
        std::fill(seen.begin(), seen.end(), c.flags);
        for (int call = 0; call < (c.byte_count == 0 ? 3 : 1); call++)
            src_crypto_reveal_grid(f.data(), st.get());
        EXPECT_EQ(st->reveal_count, c.count_after) << c.byte_count << " " << c.count;
        EXPECT_EQ(at(100, 40) == 0xFFFFFFu, c.whitened) << c.byte_count << " " << c.count;
    }
    // Without bytes or flags nothing is drawn or counted.
    for (int missing = 0; missing < 2; missing++) {
        frame_of(64, 48, 0x00102030u);
        st->reveal_bytes = missing ? bytes.data() : nullptr;
        st->reveal_seen = missing ? nullptr : seen.data();
        st->reveal_byte_count = 4;
        st->reveal_count = 0;
        src_crypto_reveal_grid(f.data(), st.get());
        EXPECT_EQ(st->reveal_count, 0);
        EXPECT_EQ(at(0, 0), 0x00102030u);
    }
}

TEST_F(CryptoBits, RevealCutsALongByteCount)
{
    frame_of(256, 48);
    std::vector<uint8_t> bytes(CRYPTO_REVEAL_BYTES_MAX, 0xFF), seen(8 * CRYPTO_REVEAL_BYTES_MAX, 0);
    st->reveal_bytes = bytes.data();
    st->reveal_seen = seen.data();
    st->reveal_byte_count = 1 << 30;
    st->reveal_count = 0;
    src_crypto_reveal_grid(f.data(), st.get());
    EXPECT_EQ(st->reveal_count, 30);
    // Every flag taken lies within the cut length.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 30);
}

TEST_F(CryptoBits, Crc32MatchesZlib)
{
    const int32_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(src_crypto_crc32(0, abc, 3), 0x352441C2u);
    for (uint32_t crc : {0u, 0x12345678u, 0xFFFFFFFFu}) {
        EXPECT_EQ(src_crypto_crc32(crc, abc, 0), crc);
        EXPECT_EQ(src_crypto_crc32(crc, abc, -4), crc);
        EXPECT_EQ(src_crypto_crc32(crc, nullptr, 3), crc);
    }
    std::mt19937 gen(2024);
    for (int32_t n : {1, 2, 3, 7, 8, 255, 256, 1001}) {
        std::vector<int32_t> values(n);
        std::vector<uint8_t> bytes(n);
        for (int32_t i = 0; i < n; i++) {
            // Only the low byte counts.
            values[i] = (int32_t)gen();
            bytes[i] = (uint8_t)values[i];
        }
        const uint32_t whole = (uint32_t)crc32(0, bytes.data(), (uInt)n);
        EXPECT_EQ(src_crypto_crc32(0, values.data(), n), whole) << n;
        // Continued in two parts, odd and even.
        const int32_t cut = n / 2 + (n > 2);
        EXPECT_EQ(src_crypto_crc32(src_crypto_crc32(0, values.data(), cut), values.data() + cut, n - cut), whole) << n;
    }
}

}  // namespace
