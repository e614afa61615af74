/*
 * Checks solid fills, rectangles, single pixels, thumbnails, channel extraction, inversion,
 * texture warps and plane splitting against exact pixel values. The drawing tests start from a
 * frame filled with a known word, draw, and then count the pixels that differ or compare them with
 * a reference. Some calls take the frame as an argument while others work on the global cur_frame,
 * so a test must point cur_frame at its own buffer before such a call. Tests that need another
 * frame size call size() before they build their buffers.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "gfx/gfx_fill.h"
#include "gfx/gfx_line.h"
#include "gfx_test_frame.h"

namespace {

using GfxFill = GfxFixture;

const uint32_t kFill = 0x07C86432;
const uint8_t kColour[3] = {10, 20, 30};
// The bytes 10, 20, 30 packed as 0x0A, 0x14, 0x1E under a zero top byte. Solid drawing stores this
// whole word, so the 7 in the top byte of kFill is lost.
const uint32_t kValue = 0x000A141E;

TEST_F(GfxFill, ClearAndFill)
{
    test_frame f(64, 48, kFill);
    cur_frame = f.px();
    // With a null frame the clear goes to cur_frame, which is why it is set just above.
    gfx_clear(nullptr);
    EXPECT_EQ(f.count_not(0), 0);
    EXPECT_TRUE(f.guards_intact());

    test_frame g(64, 48, kFill);
    gfx_fill(g.px(), kColour);
    EXPECT_EQ(g.count_not(kValue), 0);
    gfx_clear(g.px());
    EXPECT_EQ(g.count_not(0), 0);
    EXPECT_TRUE(g.guards_intact());
}

TEST_F(GfxFill, FilledAndXorRectangles)
{
    struct Case {
        int32_t x0, y0, x1, y1;
        int32_t cx0, cy0, cx1, cy1;  // rectangle expected, ends included; empty when cx1 < cx0
    } cases[] = {
        {5, 6, 5, 6, 5, 6, 5, 6},
        {5, 6, 4, 6, 0, 0, -1, -1},
        {5, 6, 5, 5, 0, 0, -1, -1},
        {10, 10, 20, 15, 10, 10, 20, 15},
        // At and beyond the frame edges: clipped.
        {0, 0, 63, 47, 0, 0, 63, 47},
        {-5, -5, 2, 3, 0, 0, 2, 3},
        {60, 40, 100, 100, 60, 40, 63, 47},
        {64, 0, 70, 10, 0, 0, -1, -1},
        {0, 48, 10, 60, 0, 0, -1, -1},
        {-10, 0, -1, 10, 0, 0, -1, -1},
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0, 63, 47},
    };
    // Both ends are inclusive, so equal corners give one pixel, and an end one below its start
    // gives an empty rectangle. The INT32_MIN to INT32_MAX case has a width that does not fit in
    // 32 bits.
    for (auto& c : cases) {
        test_frame f(64, 48, kFill), g(64, 48, kFill);
        gfx_fill_rect(f.px(), c.x0, c.y0, c.x1, c.y1, kColour);
        gfx_xor_rect(g.px(), c.x0, c.y0, c.x1, c.y1, kColour);
        // Mismatches are added up so that a bad case reports once with its corners instead of once
        // per pixel.
        int wrong = 0;
        for (int y = 0; y < 48; y++)
            for (int x = 0; x < 64; x++) {
                bool in = x >= c.cx0 && x <= c.cx1 && y >= c.cy0 && y <= c.cy1;
                wrong += f.at(x, y) != (in ? kValue : kFill);
                // The XOR form flips only the bits set in kValue. Its top byte is zero, so the 7
                // survives: 0x07C86432 becomes 0x07C2702C.
                wrong += g.at(x, y) != (in ? kFill ^ kValue : kFill);
            }
        EXPECT_EQ(wrong, 0) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
        EXPECT_TRUE(f.guards_intact() && g.guards_intact());
    }
}

TEST_F(GfxFill, RectangleOutlines)
{
    test_frame f(64, 48);
    gfx_rect(f.px(), 10, 10, 20, 15, kColour);
    int wrong = 0;
    for (int y = 0; y < 48; y++)
        for (int x = 0; x < 64; x++) {
            // The sides include their end pixels, and the interior must stay 0.
            bool on = ((y == 10 || y == 15) && x >= 10 && x <= 20) || ((x == 10 || x == 20) && y >= 10 && y <= 15);
            wrong += f.at(x, y) != (on ? kValue : 0u);
        }
    EXPECT_EQ(wrong, 0);

    // The anti-aliased outline is four lines in order and direction; corners
    // are mixed twice.
    test_frame g(64, 48, kFill), ref(64, 48, kFill);
    // The reference repeats the same four calls because mixing depends on what is already in the
    // frame: a corner belongs to two sides and is blended a second time over its first result.
    gfx_rect_aa(g.px(), 10, 10, 20, 15, kColour, 100);
    gfx_line_aa(ref.px(), 10, 10, 20, 10, kColour, 100, 0);
    gfx_line_aa(ref.px(), 20, 10, 20, 15, kColour, 100, 0);
    gfx_line_aa(ref.px(), 20, 15, 10, 15, kColour, 100, 0);
    gfx_line_aa(ref.px(), 10, 15, 10, 10, kColour, 100, 0);
    EXPECT_EQ(g.buf, ref.buf);

    // At the frame edges and beyond.
    test_frame h(64, 48);
    gfx_rect(h.px(), 0, 0, 63, 47, kColour);
    // The two full rows give 128 pixels; the columns add only 46 each, since their corners are
    // already counted.
    EXPECT_EQ(h.count_not(0), 2 * 64 + 2 * 46);
    test_frame k(64, 48);
    // All four sides lie outside the frame, so nothing shows: the solid outline is not pulled in
    // to the frame edge.
    gfx_rect(k.px(), -10, -10, 100, 100, kColour);
    EXPECT_EQ(k.count_not(0), 0);
    gfx_rect_aa(k.px(), -10, 5, 100, 100, kColour, 255);
    EXPECT_EQ(k.count_not(0), 63);  // only the top side: row 5, columns 0..62 after the clamp
    EXPECT_TRUE(h.guards_intact() && k.guards_intact());
}

TEST_F(GfxFill, SinglePixels)
{
    test_frame f(64, 48, kFill);
    // The whole word is stored, top byte included.
    gfx_putpixel(f.px(), 63, 47, 0xDEADBEEF);
    // Without a check on x, column 64 of row 0 would land on the first pixel of row 1, and column
    // -1 of row 5 on the last pixel of row 4. The count of one changed pixel catches both.
    gfx_putpixel(f.px(), 64, 0, 1);
    gfx_putpixel(f.px(), 0, -1, 1);
    gfx_putpixel(f.px(), -1, 5, 1);
    gfx_putpixel(f.px(), 5, 48, 1);
    EXPECT_EQ(f.at(63, 47), 0xDEADBEEFu);
    EXPECT_EQ(f.count_not(kFill), 1);
    EXPECT_TRUE(f.guards_intact());

    test_frame g(64, 48, px_of(9, 0, 0, 0));
    // The top byte stays the destination's 9, not the 0xAA of the colour. Full opacity still loses
    // a step: 255 x 255 / 256 truncates to 254.
    gfx_putpixel_alpha(g.px(), 1, 1, 0xAAFFFFFF, 255);
    EXPECT_EQ(g.at(1, 1), px_of(9, 254, 254, 254));
    test_frame h(64, 48, px_of(9, 255, 1, 128));
    // Opacity 0 still darkens, since the old value is scaled by 255 / 256: 255 gives 254, 1 gives
    // 0 and 128 gives 127.
    gfx_putpixel_alpha(h.px(), 2, 3, 0x00FFFFFF, 0);
    gfx_putpixel_alpha(h.px(), 64, 3, 0x00FFFFFF, 0);
    EXPECT_EQ(h.at(2, 3), px_of(9, 254, 0, 127));
    // 100 x 128 / 256 + 200 x 127 / 256, each truncated: 50 + 99.
    test_frame k(64, 48, px_of(9, 200, 200, 200));
    gfx_putpixel_alpha(k.px(), 0, 0, 0x00646464, 128);
    EXPECT_EQ(k.at(0, 0), px_of(9, 149, 149, 149));
}

TEST_F(GfxFill, Thumbnails)
{
    size(640, 480);
    std::vector<uint8_t> map(640 * 480);
    test_frame f(640, 480);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            // Only the points on the 20-pixel grid hold a telling value, at most 31 + 23 = 54. A
            // sample taken one pixel off would read 255 and fail.
            map[(size_t)y * 640 + x] = (uint8_t)((x % 20 == 0 && y % 20 == 0) ? (x / 20 + y / 20) : 255);
            // The same idea on an 8-pixel grid, with the thumbnail row in the top byte and its
            // column in the low bits.
            f.at(x, y) = (x % 8 == 0 && y % 8 == 0) ? (uint32_t)(y / 8) << 24 | (uint32_t)(x / 8) : 0xFFFFFFFF;
        }
    uint8_t t8[GFX_THUMB8_W * GFX_THUMB8_H];
    gfx_thumb8_32x24(map.data(), t8);
    for (int r = 0; r < 24; r++)
        for (int c = 0; c < 32; c++)
            ASSERT_EQ(t8[r * 32 + c], r + c) << r << "," << c;
    uint32_t t32[GFX_THUMB32_W * GFX_THUMB32_H];
    gfx_thumb80x60(t32, f.px());
    for (int r = 0; r < 60; r++)
        for (int c = 0; c < 80; c++)
            ASSERT_EQ(t32[r * 80 + c], (uint32_t)r << 24 | (uint32_t)c) << r << "," << c;
    // The last sampled rows are 460 and 472.
    map[460 * 640 + 620] = 99;
    f.at(632, 472) = 0x12345678;
    gfx_thumb8_32x24(map.data(), t8);
    gfx_thumb80x60(t32, f.px());
    EXPECT_EQ(t8[23 * 32 + 31], 99);
    EXPECT_EQ(t32[59 * 80 + 79], 0x12345678u);
}

TEST_F(GfxFill, ChannelsAndInversion)
{
    test_frame f(64, 48);
    for (int i = 0; i < 64 * 48; i++)
        f.px()[i] = (uint32_t)i * 0x01020304u;
    std::vector<uint8_t> map(64 * 48);
    // Channel 0 is the lowest byte and 3 the top one. Numbers outside that range are clamped, so 7
    // reads as 3 and -2 as 0.
    for (int ch : {0, 1, 2, 3, 7, -2}) {
        gfx_channel_to8(map.data(), f.px(), ch);
        int shift = 8 * std::clamp(ch, 0, 3);
        for (int i = 0; i < 64 * 48; i++)
            ASSERT_EQ(map[i], (uint8_t)(f.px()[i] >> shift)) << ch;
    }

    std::vector<uint32_t> before = f.buf;
    cur_frame = f.px();
    gfx_invert_out();
    // This line proves only the low 24 bits, because its expected top byte comes from the pixel
    // itself; the next line compares the top byte. The saved buffer begins with guard words, hence
    // the offset in its index.
    EXPECT_EQ(f.at(5, 5), (f.at(5, 5) & 0xFF000000u) | (~before[TEST_GUARD_WORDS + 5 * 64 + 5] & 0x00FFFFFFu));
    EXPECT_EQ(f.at(5, 5) >> 24, before[TEST_GUARD_WORDS + 5 * 64 + 5] >> 24);
    // A second inversion must restore everything, guard words included.
    gfx_invert_out();
    EXPECT_EQ(f.buf, before);

    std::vector<uint32_t> px = {0x12345678, 0xFF000000};
    picture pic{PIC_32BIT, 2, 1, px.data(), nullptr, nullptr, 0};
    gfx_invert_pic(&pic);
    EXPECT_EQ(px[0], 0x12CBA987u);
    EXPECT_EQ(px[1], 0xFFFFFFFFu);
    // A picture with no pixels must be accepted and left alone.
    picture empty{};
    gfx_invert_pic(&empty);
}

TEST_F(GfxFill, Warps)
{
    size(16, 16);
    std::vector<uint32_t> tex(65536);
    // The low 16 bits of each texel hold its own index, so an output pixel tells which texel was
    // read.
    for (uint32_t i = 0; i < 65536; i++)
        tex[i] = i ^ 0x5A000000;
    tex[0] = 0;
    std::vector<uint8_t> u(256), v(256);
    for (int i = 0; i < 256; i++) {
        u[i] = (uint8_t)i;
        v[i] = (uint8_t)(255 - i);
    }
    test_frame f(16, 16, kFill);
    cur_frame = f.px();
    gfx_warp_out(u.data(), v.data(), tex.data(), 1, 2);
    for (int i = 0; i < 256; i++) {
        // Coordinates wrap at 255, not 256: 255 + 1 gives 1, and texture column 255 is never read.
        uint32_t uu = (uint32_t)(u[i] + 1) % 255, vv = (uint32_t)(v[i] + 2) % 255;
        ASSERT_EQ(f.px()[i], tex[uu + 256 * vv]) << i;
    }
    // 254 + 1 wraps to column 0, 0 + 1 reads column 1.
    EXPECT_EQ(f.px()[254] & 0xFFFF, (0u + 256 * ((1 + 2) % 255)) & 0xFFFF);
    EXPECT_EQ(f.px()[0] & 0xFF, 1u);

    // The key form leaves pixels whose texel is 0: u 254 + 1 and v 253 + 2 both wrap.
    test_frame g(16, 16, kFill);
    cur_frame = g.px();
    std::fill(u.begin(), u.end(), 254);
    std::fill(v.begin(), v.end(), 253);
    // Pixel 3 alone gets v = 0, which reads row 2 and a texel that is not 0, so it is the single
    // pixel written.
    v[3] = 0;
    gfx_warp_out_key(u.data(), v.data(), tex.data(), 1, 2);
    EXPECT_EQ(g.count_not(kFill), 1);
    EXPECT_EQ(g.px()[3], tex[0 + 256 * 2]);

    std::vector<uint8_t> u256(65536), v256(65536);
    for (int i = 0; i < 65536; i++) {
        u256[i] = (uint8_t)i;
        v256[i] = (uint8_t)(i >> 8);
    }
    std::vector<uint32_t> out(65536);
    gfx_warp256(out.data(), u256.data(), v256.data(), tex.data(), 0, 0);
    // The wrap applies even with zero offsets, so byte 255 reads column or row 0 again.
    for (int i = 0; i < 65536; i++)
        ASSERT_EQ(out[i], tex[(i & 255) % 255 + 256 * ((i >> 8) % 255)]) << i;
}

TEST_F(GfxFill, SplitPlanes)
{
    uint8_t* src = (uint8_t*)malloc(3 * 65536);
    for (int i = 0; i < 3 * 65536; i++)
        src[i] = (uint8_t)(i * 7 + i / 3);
    // The expected values come from a copy taken before the call, so the check does not read src
    // afterwards.
    std::vector<uint8_t> copy(src, src + 3 * 65536), dst(3 * 65536);
    gfx_split_planes256(src, dst.data());
    for (int p = 0; p < 3; p++)
        for (int k = 0; k < 65536; k++)
            ASSERT_EQ(dst[p * 65536 + k], copy[3 * k + p]);
}

}  // namespace
