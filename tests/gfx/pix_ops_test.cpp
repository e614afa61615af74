/*
 * Checks the packed 32-bit pixel operations against results worked out by hand or by a plain loop.
 * A test sets the render size where the operation depends on it, fills frames with a uniform,
 * patterned or random content, runs one operation and compares the pixels; several also check that
 * the first element past the frame is untouched. The render size is shared global state which the
 * operations read when called, so a RenderSize must be in place before frames are built. The
 * deinterlace tests instead pass width and height as arguments. Expected values rely on fractions
 * being dropped, so a change in rounding shows up as an off-by-one failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "frames.h"
#include "gfx/pix_kernels.h"
#include "gfx/pix_ops.h"
#include "mixer/fader_luma.h"

namespace {

// Tries each of the 257 factors with each pair of bytes. The factor runs to 256 inclusive: there
// the destination weight is 0 and the source comes through unchanged, while 255 still falls short,
// as 255 * 255 >> 8 is 254.
TEST(PixBlend, CoreIsTheFlooredWeightedMeanForEveryFactor)
{
    for (int f = 0; f <= 256; f++)
        for (int d = 0; d < 256; d++)
            for (int s = 0; s < 256; s++)
                ASSERT_EQ(pix_blend_byte(d, s, f), (d * (256 - f) + s * f) >> 8) << d << " " << s << " " << f;
}

// The single-channel greys 27, 150 and 75 add up to 252, yet white gives 253, so the fractions
// must be summed before they are dropped. The last case shows that alpha has no weight.
TEST(PixLuma, WeightsGiveTheListedGreys)
{
    EXPECT_EQ(pix_luma(0xFFFFFF), 253);
    EXPECT_EQ(pix_luma(0x0000FF), 27);
    EXPECT_EQ(pix_luma(0x00FF00), 150);
    EXPECT_EQ(pix_luma(0xFF0000), 75);
    EXPECT_EQ(pix_luma(0xFF000000u), 0);
}

// A two-frame operation on uniform grey frames: every byte d, source s.
struct ByteCase {
    const char* what;
    void (*op)(uint32_t* d, const uint32_t* s, int level);
    int d, s, level, expect;
};

// A count of -1 runs over the whole render frame. These wrappers fix it so that operations with a
// count fit the function pointer in ByteCase.
void blend_all(uint32_t* d, const uint32_t* s, int f) { pix_blend(d, s, f, -1); }
void add_mix_all(uint32_t* d, const uint32_t* s, int l) { pix_add_mix(d, s, l, -1); }
void add_fold_all(uint32_t* d, const uint32_t* s, int l) { pix_add_fold_mix(d, s, l, -1); }
void add_plain(uint32_t* d, const uint32_t* s, int) { pix_add(d, s); }
void sub_plain(uint32_t* d, const uint32_t* s, int) { pix_sub(d, s); }
void mul_plain(uint32_t* d, const uint32_t* s, int) { pix_mul(d, s); }
// The destination doubles as the first operand, so the table's d is a and s is b in b - a.
void diff_plain(uint32_t* d, const uint32_t* s, int) { pix_diff(d, d, s); }
void scale_to(uint32_t* d, const uint32_t* s, int l) { pix_scale(d, s, l); }

// The mixes pivot around the middle level. Additive levels up to 127 keep d whole and weight s by
// twice the level over 256: at 126, 100 * 252 / 256 is 98. Level 128 weights d by 254/256 instead,
// so 128 becomes 127. A folded sum over 255 becomes 511 minus the sum (300 gives 211), and a
// negative difference x becomes -x - 1 (-20 gives 19). The multiply mix reaches the plain product
// at 128, 200 * 100 / 256 = 78, then moves towards s. Scaling keeps just the low byte: 200 * 510 /
// 256 is 398, which wraps to 142.
const ByteCase byte_cases[] = {
    {"blend 255 brighter", blend_all, 0, 255, 255, 254},
    {"blend 255 darker", blend_all, 255, 0, 255, 0},
    {"blend 128 down", blend_all, 255, 0, 128, 127},
    {"blend 128 up", blend_all, 0, 255, 128, 127},
    {"blend 256 copies", blend_all, 17, 201, 256, 201},
    {"blend 0 keeps", blend_all, 17, 201, 0, 17},
    {"add mix 0 keeps", add_mix_all, 90, 200, 0, 90},
    {"add mix 255 gives src", add_mix_all, 90, 200, 255, 200},
    {"add mix 127 saturates", add_mix_all, 200, 100, 127, 255},
    {"add mix 127 adds 127/128", add_mix_all, 10, 128, 127, 10 + 127},
    {"add mix 128 adds 127/128 of dst", add_mix_all, 128, 10, 128, 10 + 127},
    {"add fold 127 folds", add_fold_all, 200, 100, 127, 211},
    {"add fold 127 top", add_fold_all, 255, 255, 127, 1},
    {"add fold 256 gives 255", add_fold_all, 156, 100, 127, 255},
    {"add fold 126", add_fold_all, 200, 100, 126, 511 - (200 + 98)},
    {"add fold 0 keeps", add_fold_all, 200, 100, 0, 200},
    {"add fold 255 gives src", add_fold_all, 200, 100, 255, 100},
    {"sub fold 127 folds", pix_sub_fold_mix, 10, 30, 127, 19},
    {"sub fold 255 s-1", pix_sub_fold_mix, 77, 30, 255, 29},
    {"sub fold 255 s 0", pix_sub_fold_mix, 77, 0, 255, 0},
    {"sub fold 255 s 255", pix_sub_fold_mix, 77, 255, 255, 254},
    {"sub fold 0 keeps", pix_sub_fold_mix, 77, 30, 0, 77},
    {"sub fold 126", pix_sub_fold_mix, 10, 30, 126, -(10 - 29) - 1},
    {"mul mix 128 multiplies", pix_mul_mix, 200, 100, 128, 200 * 100 / 256},
    {"mul mix 0 keeps", pix_mul_mix, 200, 100, 0, 200},
    {"mul mix 255", pix_mul_mix, 200, 100, 255, (78 * 2 + 100 * 254) / 256},
    {"mul mix 64", pix_mul_mix, 200, 100, 64, (200 * 128 + 78 * 128) / 256},
    {"add saturates", add_plain, 200, 100, 0, 255},
    {"add", add_plain, 20, 100, 0, 120},
    {"sub floors at 0", sub_plain, 20, 100, 0, 0},
    {"sub", sub_plain, 120, 100, 0, 20},
    {"diff b - a", diff_plain, 20, 100, 0, 80},
    {"diff floors at 0", diff_plain, 120, 100, 0, 0},
    {"mul", mul_plain, 255, 255, 0, 254},
    {"scale 256 copies", scale_to, 0, 200, 256, 200},
    {"scale 510 wraps", scale_to, 0, 200, 510, 142},
    {"scale 510", scale_to, 0, 100, 510, 199},
    {"scale 128 halves", scale_to, 0, 201, 128, 100},
};

// Both frames are rebuilt for each row because the operation overwrites d. The buffers reach
// beyond the 64 x 16 render frame, and all_pixels looks only inside it, so the pixel just after it
// is checked on its own.
TEST(PixOps, ByteTableOnUniformFrames)
{
    RenderSize size(64, 16);
    for (const ByteCase& c : byte_cases) {
        frame_buf d = frame_of(grey4(c.d)), s = frame_of(grey4(c.s));
        c.op(d.data(), s.data(), c.level);
        EXPECT_TRUE(all_pixels(d, grey4(c.expect))) << c.what;
        // Nothing past the render frame.
        EXPECT_EQ(d[64 * 16], grey4(c.d)) << c.what;
    }
}

// Blue and alpha both sum to 256, one more than a byte holds. Green must stay 0: a carry leaking
// out of blue would make it 1.
TEST(PixOps, ChannelsAreIndependentAlphaIncluded)
{
    RenderSize size(64, 16);
    frame_buf d = frame_of(0x10FF0080), s = frame_of(0xF0000080);
    pix_add_fold_mix(d.data(), s.data(), 127, -1);
    // B 128 + 128 = 256 folds to 255, G 0, R 255, A 16 + 240 = 256 -> 255.
    EXPECT_TRUE(all_pixels(d, 0xFFFF00FF));
}

TEST(PixOps, CountLimitsTheRun)
{
    RenderSize size(64, 16);
    frame_buf d = frame_of(grey4(10)), s = frame_of(grey4(200));
    // Factor 256 copies the source, so the edge of the four-pixel run is sharp: 200 before it and
    // the old 10 after.
    pix_blend(d.data(), s.data(), 256, 4);
    for (int i = 0; i < 64 * 16; i++)
        ASSERT_EQ(d[i], grey4(i < 4 ? 200 : 10)) << i;

    // A count of 0 or -5 writes nothing; unlike -1, it doesn't stand for the whole frame. Level
    // 255 would turn the pixels into 200, so even one stray write would show.
    frame_buf e = frame_of(grey4(10));
    pix_add_mix(e.data(), s.data(), 255, 0);
    pix_add_fold_mix(e.data(), s.data(), 255, -5);
    pix_add_const(e.data(), 0x01010101, 0);
    EXPECT_TRUE(all_pixels(e, grey4(10)));
    // Each byte of the constant goes to its own channel: 10 plus 5, 4, 3 and 2 gives 0F, 0E, 0D
    // and 0C from alpha down to blue. Pixel 2 is the last of the run and pixel 3 is untouched.
    pix_add_const(e.data(), 0x05040302, 3);
    EXPECT_EQ(e[2], 0x0F0E0D0Cu);
    EXPECT_EQ(e[3], grey4(10));
}

// Shrinks the globals after the buffers are made. The operation must then cover 32 * 2 = 64 pixels
// packed from the start of the buffer, which is one full row at the old width, not two half rows.
TEST(PixOps, RenderSizeIsReadAtTheCall)
{
    RenderSize size(64, 16);
    frame_buf d = frame_of(grey4(10)), s = frame_of(grey4(200));
    frame_width = 32;
    frame_height = 2;
    pix_add(d.data(), s.data());
    frame_width = 64;
    frame_height = 16;
    for (int i = 0; i < 64 * 16; i++)
        ASSERT_EQ(d[i], grey4(i < 64 ? 210 : 10)) << i;
}

// A one-frame operation on a uniform frame.
struct FrameCase {
    const char* what;
    void (*op)(uint32_t* f, uint32_t arg);
    uint32_t pixel, arg, expect;
};

void add_const_all(uint32_t* f, uint32_t c) { pix_add_const(f, c, -1); }
void tint_by(uint32_t* f, uint32_t c) { pix_tint(f, c); }
void saturate_by(uint32_t* f, uint32_t l) { pix_saturation(f, (int)l); }
void invert_by(uint32_t* f, uint32_t l) { pix_invert_mix(f, (int)l); }

// Adding a constant saturates per byte: 80 + 80 and FF + 01 both stop at FF. Tint multiplies byte
// by byte and drops the fraction, so FF by FF gives FE, 01 by FF gives 0, and a zero alpha in the
// tint clears alpha. Saturation 128 doubles the distance from the luminance: for pure red, the
// other channels fall below 0 and are clamped there, while red is clamped at 255. Inverting 0 at
// level 255 gives 254, not 255.
const FrameCase frame_cases[] = {
    {"add const per byte", add_const_all, 0x80FF0110, 0x80010203, 0xFFFF0313},
    {"tint white clears alpha", tint_by, 0xFFFF01FF, 0x00FFFFFF, 0x00FE00FE},
    {"tint halves", tint_by, 0x80402010, 0x80808080, 0x40201008},
    {"saturation 128 keeps red", saturate_by, 0x00FF0000, 128, 0x00FF0000},
    // B 200, G and R 100: L = 80 + 29 = 109; B 109 + 182 -> 255, G and R
    // 109 - 18 = 91, alpha 109 - 218 -> 0.
    {"saturation 128 clamps", saturate_by, 0x006464C8, 128, 0x005B5BFF},
    {"invert 255 of 0", invert_by, 0, 255, 0xFEFEFEFE},
    {"invert 255 of 255", invert_by, 0xFFFFFFFF, 255, 0},
    {"invert 255 of 128", invert_by, 0x80808080, 255, 0x7F7F7F7F},
    {"invert 0 keeps", invert_by, 0x63636363, 0, 0x63636363},
};

TEST(PixOps, FrameTableOnUniformFrames)
{
    RenderSize size(64, 16);
    for (const FrameCase& c : frame_cases) {
        frame_buf f = frame_of(c.pixel);
        c.op(f.data(), c.arg);
        EXPECT_TRUE(all_pixels(f, c.expect)) << c.what;
        EXPECT_EQ(f[64 * 16], c.pixel) << c.what;
    }
}

// Each map byte is an index into the table, and the table entry is the blend factor. The table is
// reversed here, so using the map byte directly would fail: map 0 selects 255 and white over black
// gives 254, map 255 selects 0, and map 127 selects 128, which gives 127.
TEST(PixOps, BlendMapTakesTheFactorFromTheTable)
{
    RenderSize size(64, 16);
    frame_buf d = frame_of(0), s = frame_of(0xFFFFFFFF);
    std::vector<uint8_t> map(64 * 16);
    uint8_t table[256];
    for (int i = 0; i < 256; i++)
        table[i] = (uint8_t)(255 - i);
    for (size_t i = 0; i < map.size(); i++)
        map[i] = (uint8_t)(i % 3 == 0 ? 0 : i % 3 == 1 ? 255 : 127);
    pix_blend_map(d.data(), s.data(), map.data(), table);
    for (size_t i = 0; i < map.size(); i++)
        ASSERT_EQ(d[i], grey4(i % 3 == 0 ? 254 : i % 3 == 1 ? 0 : 127)) << i;
}

TEST(PixOps, BlendLumakeyLooksUpBySumAndOffset)
{
    RenderSize size(64, 16);
    // Row 3: word w holds 0x0100 + w in the high half (G, A) and w & 0xFF in
    // the low half (B, R).
    for (int w = 0; w < FADER_LUMAKEY_WORDS; w++)
        fader_lumakey_weights[3][w] = (uint32_t)((w & 0xFF) | (0x100u << 16));
    frame_buf d = frame_of(0x00000000), s = random_frame();
    // A full source alpha, copied by the factor of 256, makes the expected alpha a constant.
    for (auto& p : s)
        p |= 0xFF000000u;
    pix_blend_lumakey(3, d.data(), s.data(), 10, -1);
    for (int i = 0; i < 64 * 16; i++) {
        // The offset argument 10 moves the lookup by 60 words from the sum of the three colour
        // bytes. With a black destination, only the weighted source remains in the result.
        int f = (pix_rgb_sum(s[i]) + 60) & 0xFF;
        uint32_t b = s[i] & 0xFF, g = (s[i] >> 8) & 0xFF, r = (s[i] >> 16) & 0xFF;
        uint32_t expect = (b * f) >> 8 | g << 8 | ((r * f) >> 8) << 16 | 0xFF000000u;
        ASSERT_EQ(d[i], expect) << i;
    }
    // The weight table is global, so the row is zeroed again for whatever runs later in the same
    // process.
    memset(fader_lumakey_weights[3], 0, sizeof fader_lumakey_weights[3]);
}

TEST(PixOps, BlendPaddedReadsAWindowOfAWiderPicture)
{
    RenderSize size(16, 16);
    // The gap is in bytes and is skipped after each row of the window. A source row is therefore
    // 64 + 34 = 98 bytes long, and row 1 starts at an address offset that is no multiple of 4.
    int gap = 8 * 4 + 2;  // eight pixels and two bytes wider: rows not aligned
    size_t src_row = 16 * 4 + gap;
    std::vector<uint8_t> src(src_row * 16);
    // Seven times the byte index, kept to a byte, gives neighbouring rows different contents, so
    // reading with the wrong row step can't match.
    for (size_t i = 0; i < src.size(); i++)
        src[i] = (uint8_t)(i * 7);
    frame_buf d = frame_of(grey4(3));
    pix_blend_padded(d.data(), (const uint32_t*)(const void*)src.data(), 256, gap);
    for (int y = 0; y < 16; y++)
        ASSERT_EQ(memcmp(&d[y * 16], &src[y * src_row], 64), 0) << y;
    EXPECT_EQ(d[16 * 16], grey4(3));
}

// The three operations put the same luminance in different places: pix_grey in all four bytes
// including alpha, pix_luma_to_alpha in alpha alone with the colour kept, and pix_luma8 in a
// separate map of one byte per pixel. The map has one extra byte, which must keep its 7.
TEST(PixOps, LuminanceMembers)
{
    RenderSize size(64, 16);
    const uint32_t colours[][2] = {{0xFFFFFFFF, 253}, {0x000000FF, 27}, {0x0000FF00, 150},
                                   {0x00FF0000, 75}, {0xFF000000, 0}};
    for (auto& c : colours) {
        frame_buf f = frame_of(c[0]);
        pix_grey(f.data());
        EXPECT_TRUE(all_pixels(f, grey4((int)c[1]))) << std::hex << c[0];

        frame_buf g = frame_of(c[0]);
        pix_luma_to_alpha(g.data());
        EXPECT_TRUE(all_pixels(g, (c[0] & 0xFFFFFF) | c[1] << 24)) << std::hex << c[0];

        frame_buf h = frame_of(c[0]);
        std::vector<uint8_t> map(64 * 16 + 1, 7);
        pix_luma8(map.data(), h.data());
        for (int i = 0; i < 64 * 16; i++)
            ASSERT_EQ(map[i], c[1]);
        EXPECT_EQ(map[64 * 16], 7);
    }
}

// Level 64 is the neutral point and returns each pixel exactly, even for random input. Level 0
// collapses all four bytes to the luminance, so alpha is replaced too.
TEST(PixOps, SaturationEdges)
{
    RenderSize size(64, 16);
    frame_buf f = random_frame(), g = f;
    pix_saturation(g.data(), 64);
    EXPECT_EQ(f, g);

    pix_saturation(g.data(), 0);
    for (int i = 0; i < 64 * 16; i++)
        ASSERT_EQ(g[i], grey4(pix_luma(f[i]))) << i;
}

TEST(PixOps, Thresholds)
{
    RenderSize size(64, 16);
    const uint32_t low = 0x11223344, high = 0xAABBCCDD;
    frame_buf f = frame_of(0);
    // The four patterns have colour sums of 0, 1, 765 and 764, at both ends of the range. The
    // first has full alpha, which must not count towards the sum.
    for (int i = 0; i < 64 * 16; i++)
        f[i] = i % 4 == 0 ? 0xFF000000u : i % 4 == 1 ? 0x00000001u : i % 4 == 2 ? 0x00FFFFFFu : 0x00FFFFFEu;
    frame_buf g = f;
    // At 255 the limit sits at its lowest: a sum of 0 is low and a sum of 1 is already high.
    pix_threshold2(g.data(), 255, low, high);
    for (int i = 0; i < 64 * 16; i++)
        ASSERT_EQ(g[i], i % 4 == 0 ? low : high) << i;
    g = f;
    // Only the low byte of the threshold counts, so 0x100 acts as 0. The limit is then 3 x 255 - 1
    // = 764, and just full white with 765 exceeds it.
    pix_threshold2(g.data(), 0x100, low, high);  // low byte 0
    for (int i = 0; i < 64 * 16; i++)
        ASSERT_EQ(g[i], i % 4 == 2 ? high : low) << i;
    g = f;
    // t 155: T = 3 x 100 - 1 = 299, so B + G + R of 300 is high and 299 low.
    for (int i = 0; i < 64 * 16; i++)
        g[i] = i % 2 ? 0x00646464u : 0x00646463u;
    pix_threshold2(g.data(), 155, low, high);
    for (int i = 0; i < 64 * 16; i++)
        ASSERT_EQ(g[i], i % 2 ? high : low) << i;

    g = f;
    // The per-byte form picks each byte of the result from low or high separately, alpha included.
    // At 0 even a byte of 255 stays low. At 128 the alpha 80 passes and takes AA, while 7F, 01 and
    // 00 take the bytes 22, 33 and 44 of low.
    pix_threshold2_rgb(g.data(), 0, low, high);
    EXPECT_TRUE(all_pixels(g, low));
    frame_buf h = frame_of(0x807F0100);
    pix_threshold2_rgb(h.data(), 128, low, high);  // byte > 127 takes high
    EXPECT_TRUE(all_pixels(h, 0xAA223344));
}

// A black map or a level of 0 must leave the picture exactly as it was. A white map at level 128
// reads 255 * 128 / 256 = 127 pixels to the right and down. Reads beyond the picture are clamped
// to its last column and row, so from x = 72 on a row repeats column 199.
TEST(PixOps, DisplaceEdges)
{
    RenderSize size(200, 150);
    frame_buf src = random_frame(), black = frame_of(0), white = frame_of(0xFFFFFFFF);
    frame_buf d = frame_of(5);
    pix_displace(d.data(), src.data(), black.data(), 128);
    EXPECT_EQ(0, memcmp(d.data(), src.data(), 4 * 200 * 150));
    d = frame_of(5);
    pix_displace(d.data(), src.data(), white.data(), 0);
    EXPECT_EQ(0, memcmp(d.data(), src.data(), 4 * 200 * 150));

    d = frame_of(5);
    pix_displace(d.data(), src.data(), white.data(), 128);
    for (int y = 0; y < 150; y++)
        for (int x = 0; x < 200; x++)
            ASSERT_EQ(d[y * 200 + x], src[std::min(y + 127, 149) * 200 + std::min(x + 127, 199)]) << x << "," << y;
}

// The expected picture is made first with three separate buffers. Writing over the map or the
// source must give the same pixels, so a pixel may not be affected by output already written into
// either of them.
TEST(PixOps, DisplaceMayWriteIntoItsMapOrSource)
{
    RenderSize size(100, 60);
    frame_buf src = random_frame(), map = random_frame();
    frame_buf expect = frame_of(0);
    pix_displace(expect.data(), src.data(), map.data(), 128);

    frame_buf m = map;
    pix_displace(m.data(), src.data(), m.data(), 128);
    EXPECT_EQ(0, memcmp(m.data(), expect.data(), 4 * 100 * 60));

    frame_buf s = src;
    pix_displace(s.data(), s.data(), map.data(), 128);
    EXPECT_EQ(0, memcmp(s.data(), expect.data(), 4 * 100 * 60));
}

// The even pass copies even rows and fills each odd row from the rows above and below; the odd
// pass does the reverse. Bytes are halved before they are added: FF and 01 give 7F + 0 = 7F, and
// 01 and 01 give 0, hence FE7F0000. A row without a neighbour on both sides is left alone: row 479
// in the even pass and row 0 in the odd pass keep the 7.
TEST(PixOps, DeinterlaceRows)
{
    const int w = 640, h = 480;
    frame_buf src((size_t)w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            src[y * w + x] = y % 4 == 0 ? 0xFFFF0101u : y % 4 == 2 ? 0xFF010101u : 0x12345678u;
    frame_buf even((size_t)w * h, 7), odd((size_t)w * h, 7);
    pix_deint_even(src.data(), even.data(), w, h);
    pix_deint_odd(src.data(), odd.data(), w, h);
    for (int y = 0; y < h; y++) {
        uint32_t e = y == 479 ? 7u : y % 2 == 0 ? src[y * w] : 0xFE7F0000u;
        uint32_t o = y == 0 ? 7u : y % 2 == 1 ? src[y * w] : 0x12345678u;
        for (int x = 0; x < w; x++) {
            ASSERT_EQ(even[y * w + x], e) << x << "," << y;
            ASSERT_EQ(odd[y * w + x], o) << x << "," << y;
        }
    }
    // 255 and 255 give 254.
    frame_buf white((size_t)w * 4, 0xFFFFFFFFu), out((size_t)w * 4, 0);
    pix_deint_even(white.data(), out.data(), w, 4);
    EXPECT_EQ(out[w], 0xFEFEFEFEu);
    EXPECT_EQ(out[3 * w], 0u);

    // Odd height: the last two rows (even) and the last row (odd) are kept.
    frame_buf s5((size_t)w * 5, 0x01010101u), e5((size_t)w * 5, 9), o5((size_t)w * 5, 9);
    pix_deint_even(s5.data(), e5.data(), w, 5);
    pix_deint_odd(s5.data(), o5.data(), w, 5);
    const uint32_t e5_rows[] = {0x01010101u, 0, 0x01010101u, 9, 9};
    const uint32_t o5_rows[] = {9, 0x01010101u, 0, 0x01010101u, 9};
    for (int y = 0; y < 5; y++) {
        EXPECT_EQ(e5[y * w + w - 1], e5_rows[y]) << y;
        EXPECT_EQ(o5[y * w + w - 1], o5_rows[y]) << y;
    }
}

// Row by row, every row the same as the whole-frame pass makes it (rows it
// leaves keep what the destination held), apart or in place.
TEST(PixOps, DeinterlaceOneRowAsTheWholeFramePass)
{
    const int w = 10;
    for (int h : {2, 3, 4, 5, 6, 7, 48}) {
        for (int odd : {0, 1}) {
            for (bool in_place : {false, true}) {
                SCOPED_TRACE(testing::Message() << "height " << h << (odd ? " odd" : " even")
                                                << (in_place ? " in place" : ""));
                const frame_buf src = random_frame((size_t)w * h), before = random_frame((size_t)w * h);
                frame_buf whole = in_place ? src : before;
                if (odd)
                    pix_deint_odd(in_place ? whole.data() : src.data(), whole.data(), w, h);
                else
                    pix_deint_even(in_place ? whole.data() : src.data(), whole.data(), w, h);
                frame_buf rows = in_place ? src : before;
                // Rows -1 and h lie outside the picture and must write nothing. In place, going
                // down the rows is harmless because filled rows are computed only from rows of the
                // kept parity, which don't change. Random old contents in the destination expose a
                // row that is written when it should be left.
                for (int r = -1; r <= h; r++)
                    pix_deint_row(in_place ? rows.data() : src.data(), rows.data(), w, h, odd, r);
                EXPECT_EQ(rows, whole);
            }
        }
    }
}

TEST(PixOps, DeinterlaceInPlaceAndDegenerateSizes)
{
    const int w = 10, h = 6;
    frame_buf src = random_frame((size_t)w * h), out = src, copy = src;
    pix_deint_even(src.data(), out.data(), w, h);
    pix_deint_even(copy.data(), copy.data(), w, h);
    EXPECT_EQ(copy, out);

    frame_buf keep = src;
    // At height 3 the odd pass has no even row between two odd ones to fill, and copying row 1
    // onto an equal row changes nothing. A width of 0 writes nothing at all.
    pix_deint_odd(src.data(), keep.data(), w, 3);
    pix_deint_odd(src.data(), keep.data(), 0, 6);
    EXPECT_EQ(keep, src);
}

TEST(PixOps, RemapReadsByteOffsets)
{
    RenderSize size(16, 16);
    frame_buf src = random_frame(), dst = frame_of(1);
    std::vector<int32_t> off(16 * 16);
    // Offsets count bytes, not pixels, and this table reads the frame backwards.
    for (int i = 0; i < 16 * 16; i++)
        off[i] = 4 * (255 - i);
    off[0] = 2;                  // unaligned: bytes 2..5
    // The frame is 1024 bytes, and a read at 1021 would need byte 1024. A read that doesn't fit
    // completely gives 0 rather than leaving the old 1, and so do negative and huge offsets.
    off[1] = 4 * 255 + 1;        // reaches past the frame
    off[2] = -4;
    off[3] = 0x7FFFFFFF;
    pix_remap(src.data(), dst.data(), off.data());
    uint32_t unaligned;
    memcpy(&unaligned, (const uint8_t*)src.data() + 2, 4);
    EXPECT_EQ(dst[0], unaligned);
    EXPECT_EQ(dst[1], 0u);
    EXPECT_EQ(dst[2], 0u);
    EXPECT_EQ(dst[3], 0u);
    for (int i = 4; i < 256; i++)
        ASSERT_EQ(dst[i], src[255 - i]) << i;
}

// A remap of the frame onto itself reads, in order, pixels it has already
// written: each pixel here takes its left neighbour's new value.
TEST(PixOps, RemapInPlaceReadsWhatItHasWritten)
{
    RenderSize size(16, 16);
    frame_buf f = random_frame(), want = f;
    std::vector<int32_t> off(16 * 16);
    for (int i = 0; i < 16 * 16; i++)
        off[i] = 4 * (i > 0 ? i - 1 : 0);
    // The new value is passed along from pixel to pixel, so the whole frame ends up as its first
    // pixel. A remap that loaded several pixels before storing them would only shift the picture
    // by one.
    for (int i = 1; i < 16 * 16; i++)
        want[i] = want[i - 1];
    pix_remap(f.data(), f.data(), off.data());
    for (int i = 0; i < 16 * 16; i++)
        ASSERT_EQ(f[i], want[i]) << i;
}

// The source size in bytes sets the limit, not the render size. With 10 pixels, i = 3 reads bytes
// 36 to 39, the last that fit, and i = 4 gives 0. The large source is read up to pixel 765, far
// beyond the 256 of the frame.
TEST(PixOps, SizedRemapReadsOnlyInsideItsSource)
{
    RenderSize size(16, 16);
    // A source of 10 pixels, far smaller than the frame, and one larger.
    std::vector<uint32_t> small(10), large(1000);
    for (size_t i = 0; i < large.size(); i++)
        large[i] = 0x01000000u + (uint32_t)i;
    for (size_t i = 0; i < small.size(); i++)
        small[i] = large[i];
    frame_buf dst = frame_of(1);
    std::vector<int32_t> off(16 * 16);
    for (int i = 0; i < 16 * 16; i++)
        off[i] = 4 * (i * 3);
    pix_remap_sized(small.data(), small.size() * 4, dst.data(), off.data());
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(dst[i], i * 3 < 10 ? small[i * 3] : 0u) << i;
    pix_remap_sized(large.data(), large.size() * 4, dst.data(), off.data());
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(dst[i], large[i * 3]) << "offsets past the frame but inside the source, " << i;
    // With 3 bytes even offset 0 can't supply a pixel. The case matters for a limit computed as
    // size minus 4, which would wrap to a huge value in unsigned arithmetic.
    pix_remap_sized(small.data(), 3, dst.data(), off.data());
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(dst[i], 0u) << "a source shorter than a pixel, " << i;
}

// The remap of a table of frame sizes, source sizes and offset tables gives
// what a plain walk of the offsets gives: tables that step along the source
// a pixel or less at a time (zooms and fits), step back (mirrors), wobble,
// sit off whole pixels, reach to, one short of and past the source's end,
// come before it, or scatter.
TEST(PixOps, RemapOfEveryKindOfTableMatchesThePlainWalk)
{
    const int sizes[][2] = {{1, 1}, {8, 1}, {15, 2}, {16, 1}, {17, 3}, {64, 48}, {131, 9}};
    struct Table {
        const char* name;
        // Returns a byte offset for the frame pixel at x, y. src_pixels lets a table place its
        // offsets relative to the end of the source.
        int32_t (*at)(int x, int y, int w, int h, int64_t src_pixels);
    };
    // "to the end" finishes exactly on the last pixel, and its division by 3 gives offsets between
    // whole pixels. "past the end" runs from 6 pixels before the end to 3 beyond it. "one byte
    // past" adds 0 to 32 bytes to a start 32 bytes before the end: 28 is the last full pixel and
    // 29 the first that doesn't fit. "scattered" multiplies in 64 bits before taking the
    // remainder.
    static const Table tables[] = {
        {"identity", [](int x, int y, int w, int, int64_t) { return 4 * (y * w + x); }},
        {"zoom in", [](int x, int y, int w, int h, int64_t) { return 4 * ((h / 4 + y / 2) * w + w / 4 + x / 2); }},
        {"zoom out", [](int x, int y, int w, int, int64_t) { return 4 * ((y / 2) * w + (3 * x) / 2); }},
        {"mirror", [](int x, int y, int w, int, int64_t) { return 4 * (y * w + w - 1 - x); }},
        {"wobble", [](int x, int y, int w, int, int64_t) { return 4 * (y * w + std::clamp(x + (x * 7 % 5) - 2, 0, w - 1)); }},
        {"off whole pixels", [](int x, int y, int w, int, int64_t) { return 4 * (y * w + x) + (x / 3) % 4; }},
        {"to the end", [](int x, int y, int w, int h, int64_t n) { return (int32_t)(4 * (n - 1) - 4 * ((h - 1 - y) * w + (w - 1 - x)) / 3); }},
        {"past the end", [](int x, int y, int w, int, int64_t n) { return (int32_t)(4 * (n - 6) + 4 * (y * w + x) % 40); }},
        {"one byte past", [](int x, int, int, int, int64_t n) { return (int32_t)(4 * (n - 8) + x % 33); }},
        {"before", [](int x, int y, int w, int, int64_t) { return 4 * (y * w + x) - 24; }},
        {"scattered", [](int x, int y, int w, int h, int64_t) { return (int32_t)(4 * (((int64_t)(y * w + x) * 7919) % ((int64_t)w * h))); }},
    };
    for (auto& sz : sizes) {
        const int w = sz[0], h = sz[1];
        RenderSize size(w, h);
        const size_t n = (size_t)w * h;
        // Sources of the frame's size, smaller (a clip fitted to it) and of
        // fewer bytes than a window.
        for (size_t src_pixels : {n, n / 2 + 1, (size_t)9}) {
            const frame_buf src = random_frame(src_pixels);
            for (const Table& t : tables) {
                std::vector<int32_t> off(n);
                for (int y = 0; y < h; y++)
                    for (int x = 0; x < w; x++)
                        off[(size_t)y * w + x] = t.at(x, y, w, h, (int64_t)src_pixels);
                frame_buf want(n);
                for (size_t i = 0; i < n; i++) {
                    // Going through uint32_t turns a negative offset into a value near 4 GiB.
                    // Converted straight to a 64-bit size_t, -4 would wrap to 0 in the o + 4 below
                    // and pass the bounds test.
                    const size_t o = (uint32_t)off[i];
                    want[i] = 0;
                    if (o + 4 <= src_pixels * 4)
                        memcpy(&want[i], (const uint8_t*)src.data() + o, 4);
                }
                // Random old contents make a skipped pixel visible, including one that should have
                // become 0.
                frame_buf dst = random_frame(n);
                pix_remap_sized(src.data(), src_pixels * 4, dst.data(), off.data());
                ASSERT_EQ(dst, want) << w << "x" << h << " source " << src_pixels << " " << t.name;
            }
        }
    }
}

// Runs at 1366 x 768, a width that is not a multiple of 4. The maps hold 16 spare bytes, of which
// the first is checked for an overrun. The blend at 64 gives (40 * 192 + 240 * 64) / 256 = 90
// exactly.
TEST(PixOps, OddRenderSizeCoversEveryByte)
{
    RenderSize size(1366, 768);
    size_t n = 1366 * 768;
    std::vector<uint8_t> map(n + 16, 3), out(n + 16, 9);
    frame_buf f = frame_of(0xFFFFFFFF);
    pix_luma8(map.data(), f.data());
    pix_scale8(out.data(), map.data(), 510);  // 253 x 510 / 256 = 504 -> 248
    for (size_t i = 0; i < n; i++) {
        ASSERT_EQ(map[i], 253) << i;
        ASSERT_EQ(out[i], 248) << i;
    }
    EXPECT_EQ(map[n], 3);
    EXPECT_EQ(out[n], 9);

    frame_buf d = frame_of(grey4(40)), s = frame_of(grey4(240));
    pix_blend(d.data(), s.data(), 64, -1);
    EXPECT_TRUE(all_pixels(d, grey4(90)));
    EXPECT_EQ(d[n], grey4(40));
}

}  // namespace
