#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "gif/gif_lzw.h"
#include "gif/gif_model.h"
#include "tests/gif/gif_streams.h"

namespace {

typedef std::vector<std::pair<int, int>> codes_t;

// Image data: the code-size byte, the codes in sub-blocks, the terminator.
bytes_t lzw_data(int code_size, const codes_t& codes)
{
    return bytes_t{(uint8_t)code_size} + subblocks(pack_codes(codes)) + bytes_t{0};
}

struct Decoded {
    bytes_t pixels;
    int next;  // the byte after the data, EOF at the stream's end
};

Decoded decode(const bytes_t& data, int w, int h, int interlaced = 0)
{
    gif_image* im = make_image(w, h);
    im->interlaced = interlaced;
    in_stream st(data);
    gif_lzw_decode(st.f, im);
    Decoded d{image_pixels(im), st.next()};
    gif_image_free(im);
    return d;
}

struct GifDecode : ::testing::Test {
    void TearDown() override { gif_fail_countdown = 0; }
};

TEST_F(GifDecode, StringRunsOnIntoTheNextRow)
{
    // "0 1" at the last pixel of row 0 ends in row 1; the end code at the last
    // pixel of row 1 leaves it 0 and row 2 goes on with the next code.
    codes_t codes = {{4, 3}, {0, 3}, {1, 3}, {6, 3}, {1, 4}, {5, 4}, {2, 4}, {3, 4}, {10, 4}};
    Decoded d = decode(lzw_data(2, codes) + bytes_t{0x3B}, 3, 3);
    EXPECT_EQ(d.pixels, (bytes_t{0, 1, 0, 1, 1, 0, 2, 3, 1}));
    EXPECT_EQ(d.next, 0x3B);
}

TEST_F(GifDecode, EndCodeInsideARowAbandonsIt)
{
    codes_t codes = {{4, 3}, {1, 3}, {5, 3}, {2, 3}, {3, 4}, {8, 4}};
    Decoded d = decode(lzw_data(2, codes) + bytes_t{0x3B}, 4, 2);
    EXPECT_EQ(d.pixels, (bytes_t{1, 0, 0, 0, 2, 3, 2, 3}));
    EXPECT_EQ(d.next, 0x3B);
}

TEST_F(GifDecode, NonPixelCodeFirstAbandonsTheRow)
{
    // At the start of the data, and right after a clear code.
    for (bool clear_first : {false, true}) {
        codes_t codes = {{6, 3}, {1, 3}, {2, 3}};
        if (clear_first)
            codes.insert(codes.begin(), {4, 3});
        Decoded d = decode(lzw_data(2, codes), 2, 2);
        EXPECT_EQ(d.pixels, (bytes_t{0, 0, 1, 2})) << clear_first;
        EXPECT_EQ(d.next, EOF);
    }
}

TEST_F(GifDecode, InterlacedRowsGoToTheirDisplayPositions)
{
    codes_t codes = {{8, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}};
    EXPECT_EQ(decode(lzw_data(3, codes), 1, 5, 1).pixels, (bytes_t{1, 4, 3, 5, 2}));
    EXPECT_EQ(decode(lzw_data(3, codes), 1, 1, 1).pixels, (bytes_t{1}));
    EXPECT_EQ(decode(lzw_data(3, codes), 1, 5, 0).pixels, (bytes_t{1, 2, 3, 4, 5}));
}

TEST_F(GifDecode, ExtraSubblocksAreSkipped)
{
    bytes_t data = bytes_t{2} + subblocks(pack_codes({{4, 3}, {1, 3}, {2, 3}})) + bytes_t{3, 9, 9, 9, 1, 9, 0, 0x3B};
    Decoded d = decode(data, 1, 2);
    EXPECT_EQ(d.pixels, (bytes_t{1, 2}));
    EXPECT_EQ(d.next, 0x3B);
}

TEST_F(GifDecode, CutOffDataGivesZeros)
{
    // A sub-block announcing 10 bytes of which 2 are there.
    bytes_t packed = pack_codes({{4, 3}, {1, 3}, {2, 3}, {3, 3}});
    Decoded d = decode(bytes_t{2, 10} + packed, 4, 4);
    EXPECT_EQ(d.pixels, (bytes_t{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(d.next, EOF);
    // Nothing after the code-size byte; nothing at all.
    EXPECT_EQ(decode(bytes_t{2}, 3, 1).pixels, (bytes_t{0, 0, 0}));
    EXPECT_EQ(decode(bytes_t{}, 3, 1).next, EOF);
}

TEST_F(GifDecode, ClearCodeEmptiesTheEntriesMadeBeforeIt)
{
    // Row 0 makes entries 6 ("1 2") and 7, uses 6, clears and shows 3.
    // Row 1: code 7 was made before the clear and is unknown now, and not
    // the entry being completed: the row is abandoned (entry 6 stays
    // unmade). Row 2 makes entry 7 ("3 1") past the unmade 6, then meets 6:
    // unknown, abandoned. Row 3 uses the new 7 and ends early.
    codes_t codes = {{4, 3}, {1, 3}, {2, 3}, {6, 3}, {4, 4}, {3, 3}, {7, 3}, {1, 3}, {6, 4}, {7, 4}, {5, 4}};
    Decoded d = decode(lzw_data(2, codes) + bytes_t{0x3B}, 5, 4);
    EXPECT_EQ(d.pixels, (bytes_t{1, 2, 1, 2, 3, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 3, 1, 0, 0, 0}));
    EXPECT_EQ(d.next, 0x3B);
}

TEST_F(GifDecode, CodeSizeZero)
{
    // Clear code 1, end code 2, first width 1: the widths grow as for any size.
    codes_t codes = {{1, 1}, {0, 1}, {0, 2}, {3, 3}, {4, 3}, {5, 3}, {2, 3}};
    bytes_t data = lzw_data(0, codes) + bytes_t{0x3B};
    in_stream st(data);
    gif_lzw_state* s = (gif_lzw_state*)gif_alloc(1, sizeof(gif_lzw_state));
    ASSERT_EQ(gif_lzw_decode_start(st.f, s), 1);
    EXPECT_EQ(s->clear_code, 1);
    EXPECT_EQ(s->end_code, 2);
    EXPECT_EQ(s->code_width, 1);
    uint8_t row[10] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    gif_lzw_decode_line(st.f, s, row, 9);
    EXPECT_EQ(bytes_t(row, row + 10), (bytes_t{0, 0, 0, 0, 0, 0, 0, 0, 0, 9}));
    EXPECT_EQ(s->last_code, 5);
    EXPECT_EQ(s->next_code, 8);
    EXPECT_EQ(s->code_width, 3);
    EXPECT_EQ(s->stack_count, 0);
    EXPECT_EQ(s->dec.prefix_table[5], 3);
    EXPECT_EQ(s->dec.prefix_table[6], 4);
    // The end code at the last pixel: it keeps its value.
    gif_lzw_decode_line(st.f, s, row + 9, 1);
    EXPECT_EQ(row[9], 9);
    free(s);

    Decoded d = decode(data, 5, 2);
    EXPECT_EQ(d.pixels, bytes_t(10, 0));
    EXPECT_EQ(d.next, 0x3B);
}

TEST_F(GifDecode, CodeWidthGrowsAfterEntries511And1023And2047)
{
    // Literal codes only, each completing entry 256 + k: 9 bits up to the
    // code that makes entry 511, 10 up to 1023, 11 up to 2047, then 12.
    const int count = 2000;
    codes_t codes = {{256, 9}};
    bytes_t want;
    for (int k = 1; k <= count; k++) {
        int width = k <= 255 ? 9 : k <= 767 ? 10 : k <= 1791 ? 11 : 12;
        int v = (k * 37 + k / 7) & 255;
        codes.push_back({v, width});
        want.push_back((uint8_t)v);
    }
    codes.push_back({257, 12});
    Decoded d = decode(lzw_data(8, codes) + bytes_t{0x3B}, count, 1);
    EXPECT_EQ(d.pixels, want);
    EXPECT_EQ(d.next, 0x3B);
}

TEST_F(GifDecode, CodeSizeAboveElevenIsRefusedAndSkipped)
{
    for (uint8_t size : {12, 255}) {
        bytes_t data = bytes_t{0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, size, 3, 0xFF, 0xFF, 0xFF,
                               2, 0xAA, 0x55, 0, 0x2C};
        in_stream st(data);
        gif_image* im = gif_image_new();
        gif_image_read(st.f, im);
        ASSERT_NE(im->rows, nullptr);
        EXPECT_EQ(image_pixels(im), bytes_t(4, 0));
        EXPECT_EQ(st.next(), 0x2C) << "the following block is read right";
        gif_image_free(im);
    }
    // Size 11 still decodes (12-bit codes from the start).
    Decoded d = decode(lzw_data(11, {{2048, 12}, {7, 12}, {2047, 12}, {2049, 12}}), 2, 1);
    EXPECT_EQ(d.pixels, (bytes_t{7, 255}));
}

TEST_F(GifDecode, FailedStateAllocationSkipsTheData)
{
    bytes_t data = bytes_t{0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00} +
                   lzw_data(2, {{4, 3}, {1, 3}, {2, 3}}) + bytes_t{0x3B};
    in_stream st(data);
    gif_image* im = gif_image_new();
    gif_fail_countdown = 3;  // the row table, the pixels, then the state
    gif_image_read(st.f, im);
    EXPECT_EQ(gif_fail_countdown, 0);
    ASSERT_NE(im->rows, nullptr);
    EXPECT_EQ(image_pixels(im), (bytes_t{0, 0}));
    EXPECT_EQ(st.next(), 0x3B);
    gif_image_free(im);
}

}  // namespace
