/*
 * Checks pixel ramps, 8 x 8 glyph drawing and 2:1 frame shrinking against values worked out by
 * hand or by a plain loop in the test. Buffers are filled with a marker value first, so a write
 * outside the requested area shows up as a changed marker. The row ramp and the shaded glyph take
 * their row width from the global frame_width, and the shaded glyph reads its background through
 * out_frame. Those tests set the globals, then put them back at the end; EXPECT checks do not
 * return early, so the restore still runs after a mismatch.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/gfx_ramp.h"

namespace {

uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

TEST(GfxRamp, SpanRamps)
{
    uint32_t px[6];
    std::fill(px, px + 6, 0xDEADBEEFu);
    // Up over 4 steps the level by 0xFF00 / 4 = 16320, giving multipliers 0, 63, 127, 191. Each
    // byte becomes byte * multiplier >> 8, so 255 * 63 >> 8 = 62.
    gfx_span_ramp(px, argb(0, 255, 128, 64), 4, GFX_RAMP_UP);
    EXPECT_EQ(px[0], 0u);
    EXPECT_EQ(px[1], argb(0, 62, 31, 15));
    EXPECT_EQ(px[2], argb(0, 126, 63, 31));
    EXPECT_EQ(px[3], argb(0, 190, 95, 47));
    EXPECT_EQ(px[4], 0xDEADBEEFu);

    // A down ramp starts at multiplier 255, not 256, so even its first pixel loses a little: 255 *
    // 255 >> 8 = 254.
    gfx_span_ramp(px, 0xFFFFFFFFu, 1, GFX_RAMP_DOWN);
    EXPECT_EQ(px[0], 0xFEFEFEFEu);
    // Down over 3: levels 0xFF00, 0xAA00, 0x5500 (step 21760), multipliers 255, 170, 85.
    gfx_span_ramp(px, argb(200, 100, 10, 1), 3, GFX_RAMP_DOWN);
    EXPECT_EQ(px[0], argb(199, 99, 9, 0));
    EXPECT_EQ(px[1], argb(132, 66, 6, 0));
    EXPECT_EQ(px[2], argb(66, 33, 3, 0));

    // Flat copies the value unscaled, without the loss a multiplier of 255 would bring.
    gfx_span_ramp(px, 0x12345678u, 5, GFX_RAMP_FLAT);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(px[i], 0x12345678u);
    std::fill(px, px + 6, 7u);
    // An unknown mode, a zero count and a negative count must each leave the buffer alone.
    gfx_span_ramp(px, 0xFFFFFFFFu, 4, 3);
    gfx_span_ramp(px, 0xFFFFFFFFu, 0, GFX_RAMP_FLAT);
    gfx_span_ramp(px, 0xFFFFFFFFu, -5, GFX_RAMP_UP);
    for (uint32_t v : px)
        EXPECT_EQ(v, 7u);
}

TEST(GfxRamp, RowsRamps)
{
    int32_t saved = frame_width;
    frame_width = 4;
    const uint32_t src[4] = {0xFFFFFFFFu, argb(2, 4, 6, 8), 0x80808080u, 0};
    std::vector<uint32_t> dst(4 * 3 + 1, 0x11111111u);
    // The ramp runs down the rows, with one multiplier for a whole row: 0 for row 0, then 0xFF00 /
    // 2 >> 8 = 127 for row 1. Row 2 lies past the count and keeps its marker.
    gfx_rows_ramp(dst.data(), src, 2, GFX_RAMP_UP);
    for (int x = 0; x < 4; x++)
        EXPECT_EQ(dst[x], 0u);
    EXPECT_EQ(dst[4], 0x7E7E7E7Eu);          // multiplier 127
    EXPECT_EQ(dst[5], argb(0, 1, 2, 3));
    EXPECT_EQ(dst[6], 0x3F3F3F3Fu);
    EXPECT_EQ(dst[8], 0x11111111u);

    // The single source row is repeated into each destination row.
    gfx_rows_ramp(dst.data(), src, 3, GFX_RAMP_FLAT);
    for (int r = 0; r < 3; r++)
        EXPECT_EQ(0, memcmp(&dst[4 * r], src, sizeof src));
    gfx_rows_ramp(dst.data(), src, 1, GFX_RAMP_DOWN);
    EXPECT_EQ(dst[0], 0xFEFEFEFEu);
    gfx_rows_ramp(dst.data(), src, 2, 9);
    EXPECT_EQ(dst[0], 0xFEFEFEFEu);
    EXPECT_EQ(dst[12], 0x11111111u);
    frame_width = saved;
}

// Glyph: a frame of two pixels on each edge and a diagonal.
const uint8_t glyph_font[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0x81, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x81};

bool glyph_bit(int i, int j)
{
    // The glyph starts at byte 8 of the font, one byte a row, with the top bit as the leftmost
    // pixel.
    return glyph_font[8 + i] >> (7 - j) & 1;
}

TEST(GfxGlyph8, OpaqueAndTransparent)
{
    // A target 10 pixels wide and 9 high; the glyph goes at pixel column 1.
    const int pitch = 10 * 4;
    std::vector<uint32_t> t(10 * 9, 5u);
    // Pitch and target offset are in bytes, so offset 4 is column 1. Column 0, column 9 and row 8
    // must keep the marker.
    gfx_glyph8_opaque(glyph_font, 8, (uint8_t*)t.data(), pitch, 4, 0xF0F0F0F0u, 0x0A0B0C0Du);
    for (int y = 0; y < 9; y++)
        for (int x = 0; x < 10; x++) {
            uint32_t want = 5u;
            if (y < 8 && x >= 1 && x < 9)
                want = glyph_bit(y, x - 1) ? 0xF0F0F0F0u : 0x0A0B0C0Du;
            EXPECT_EQ(t[y * 10 + x], want) << x << "," << y;
        }
    std::fill(t.begin(), t.end(), 5u);
    gfx_glyph8(glyph_font, 8, (uint8_t*)t.data(), pitch, 8, 0x00ABCDEFu);
    for (int y = 0; y < 9; y++)
        for (int x = 0; x < 10; x++) {
            // The range tests come first so that glyph_bit is not called with a negative column or
            // a row past the font.
            bool ink = y < 8 && x >= 2 && glyph_bit(y, x - 2);
            EXPECT_EQ(t[y * 10 + x], ink ? 0x00ABCDEFu : 5u) << x << "," << y;
        }
}

TEST(GfxGlyph8, ShadedBackground)
{
    int32_t saved_w = frame_width;
    uint32_t* saved_out = out_frame;
    frame_width = 12;
    std::vector<uint32_t> frame(12 * 10, 0x00FFFFFFu);
    frame[12 * 1 + 3] = 0x80FFFFFFu;  // alpha 128 stays before the add
    frame[12 * 2 + 4] = 0x00F80804u;
    out_frame = frame.data();
    std::vector<uint32_t> t(8 * 8, 0);
    // The background comes from frame row 1, column 2 on.
    gfx_glyph8_shaded(glyph_font, 8, (uint8_t*)t.data(), 32, 0, (12 * 1 + 2) * 4, 0x00112233u, 0x00101010u);
    EXPECT_EQ(t[0], 0x00112233u);       // set bits are fg
    EXPECT_EQ(t[7], 0x00112233u);
    EXPECT_EQ(t[1], 0x804F4F4Fu);       // 63 + 16 = 79, alpha kept
    EXPECT_EQ(t[2], 0x004F4F4Fu);
    EXPECT_EQ(t[8 + 2], 0x004E1211u);   // 62, 2, 1 plus 16 each
    EXPECT_EQ(t[8 + 1], 0x00112233u);

    // The add is one 32-bit number: a byte sum above 255 carries upward.
    gfx_glyph8_shaded(glyph_font, 0, (uint8_t*)t.data(), 32, 0, 0, 0, 0x000000F0u);
    EXPECT_EQ(t[0], 0x003F402Fu);
    out_frame = saved_out;
    frame_width = saved_w;
}

TEST(GfxShrink, UhdToHdAveragesEveryByte)
{
    std::vector<uint32_t> src((size_t)3840 * 2160, 0);
    std::vector<uint32_t> dst((size_t)1920 * 1080 + 1, 0xCCCCCCCCu);
    // Block (0, 0): bytes 1, 2, 2, 2 in every channel give 1.
    src[0] = 0x01010101u;
    src[1] = 0x02020202u;
    src[3840] = 0x02020202u;
    src[3841] = 0x02020202u;
    // Block (1919, 1079): distinct channels.
    size_t a = (size_t)2158 * 3840 + 3838;
    src[a] = 0xFF000004u;
    src[a + 1] = 0xFF000004u;
    src[a + 3840] = 0xFF00FF04u;
    src[a + 3841] = 0x0100FF07u;
    gfx_shrink_uhd_to_hd(dst.data(), src.data());
    EXPECT_EQ(dst[0], 0x01010101u);
    EXPECT_EQ(dst[1], 0u);
    // Sums are truncated per channel: alpha (3 * 255 + 1) / 4 = 191, green 510 / 4 = 127, blue 19
    // / 4 = 4.
    EXPECT_EQ(dst[(size_t)1079 * 1920 + 1919], 0xBF007F04u);
    EXPECT_EQ(dst[(size_t)1920 * 1080], 0xCCCCCCCCu);
}

// Any size halves as the plain block average; 1920 x 1080 is the old
// fixed routine, byte for byte.
TEST(GfxShrink, HalfAnySizeIsThePlainBlockAverage)
{
    struct dims {
        int32_t w, h;
    };
    for (dims d : std::vector<dims>{{1, 1}, {3, 2}, {64, 48}, {7, 1}, {1920, 1080}}) {
        const size_t sw = (size_t)2 * d.w, sh = (size_t)2 * d.h;
        std::vector<uint32_t> src(sw * sh);
        // A fixed seed per width keeps the pixels the same on each run, so a failure can be
        // repeated.
        uint32_t seed = 0x9E3779B9u ^ (uint32_t)d.w;
        for (uint32_t& v : src) {
            seed = seed * 1664525u + 1013904223u;
            v = seed;
        }
        std::vector<uint32_t> want((size_t)d.w * d.h);
        for (int32_t y = 0; y < d.h; y++)
            for (int32_t x = 0; x < d.w; x++) {
                uint32_t v = 0;
                for (int k = 0; k < 4; k++) {
                    uint32_t sum = 0;
                    for (size_t yy = 0; yy < 2; yy++)
                        for (size_t xx = 0; xx < 2; xx++)
                            sum += src[(2 * (size_t)y + yy) * sw + 2 * (size_t)x + xx] >> (8 * k) & 255;
                    v |= (sum / 4) << (8 * k);
                }
                want[(size_t)y * d.w + x] = v;
            }
        std::vector<uint32_t> dst((size_t)d.w * d.h + 1, 0xCCCCCCCCu);
        gfx_shrink_half(dst.data(), src.data(), d.w, d.h);
        EXPECT_EQ(dst.back(), 0xCCCCCCCCu) << d.w << "x" << d.h;
        // The marker word has to go before the comparison, as want holds only the picture.
        dst.pop_back();
        EXPECT_EQ(dst, want) << d.w << "x" << d.h;
        if (d.w == 1920) {
            std::vector<uint32_t> old(dst.size(), 0);
            gfx_shrink_uhd_to_hd(old.data(), src.data());
            EXPECT_EQ(old, dst);
        }
    }
    uint32_t untouched = 5;
    // With a zero or negative size the null source must not be read and nothing written.
    gfx_shrink_half(&untouched, nullptr, 0, 4);
    gfx_shrink_half(&untouched, nullptr, 3, -1);
    EXPECT_EQ(untouched, 5u);
}

}  // namespace
