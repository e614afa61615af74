/*
 * Checks the luma kernels directly on small frames: the key tables, the two cuts, the outlines and
 * the shade. Expected pictures are worked out per pixel from the channel sum of the source,
 * without going through a fader type's proc. Table tests write into numbered slots that the shade
 * kernel later reads by the same number, so the tables must be built before the shade runs. The
 * outline tests fix which pixels may be marked, and the combined pass is held to the result of
 * separate calls.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fader_fixture.h"
#include "gfx/coltab.h"
#include "mixer/fader_luma.h"

namespace {

using FaderLuma = FaderTest;

// k and v of entry e as the three tables of a slot hold them; -1 where the
// copies of an entry disagree.
void entry_of(int slot, int e, int* k, int* v)
{
    *k = (int)(fader_lumakey_chan[slot][e] / 256);
    *v = (int)(fader_lumakey_weights[slot][3 * e] & 0xFFFF);
    // An entry takes three consecutive words in the shade and weight tables but one word in the
    // channel table. k is stored times 256 and v is repeated in both halves of its word, so v =
    // 127 reads 0x007F007F.
    for (int w = 3 * e; w < 3 * e + 3; w++) {
        if (fader_lumakey_shade[slot][w] != fader_lumakey_chan[slot][e] || fader_lumakey_chan[slot][e] % 256)
            *k = -1;
        if (fader_lumakey_weights[slot][w] != (uint32_t)*v * 0x10001u)
            *v = -1;
    }
}

TEST_F(FaderLuma, TablesAtTheListedLevels)
{
    struct Span {
        int level, from, to;  // entries from..to hold k and v as given (-1: the ramp)
        int k, v, n;          // the ramp: j from `from`, n
    };
    // The ramp starts at 256 + level and has 256 - 2 x level steps. At level 127 that is entries
    // 383 and 384 with n = 2; at -255 it is entries 1 to 766. From level 128 up there is no ramp,
    // and full weight starts at 512 - level.
    const Span spans[] = {
        {0, 0, 255, 0, 0, 0},       {0, 256, 511, -1, -1, 256},  {0, 512, 767, 127, 255, 0},
        {128, 0, 383, 0, 0, 0},     {128, 384, 767, 127, 255, 0},
        {255, 0, 256, 0, 0, 0},     {255, 257, 767, 127, 255, 0},
        {-255, 0, 0, 0, 0, 0},      {-255, 1, 766, -1, -1, 766}, {-255, 767, 767, 127, 255, 0},
        {127, 0, 382, 0, 0, 0},     {127, 383, 384, -1, -1, 2},  {127, 385, 767, 127, 255, 0},
    };
    for (int slot : {2, 5}) {
        for (const Span& s : spans) {
            fader_lumakey_tables(slot, s.level);
            for (int e = s.from; e <= s.to; e++) {
                int k, v;
                entry_of(slot, e, &k, &v);
                const int j = e - s.from;
                ASSERT_EQ(k, s.k >= 0 ? s.k : 127 * j / s.n) << "level " << s.level << " entry " << e;
                ASSERT_EQ(v, s.v >= 0 ? s.v : 255 * j / s.n) << "level " << s.level << " entry " << e;
            }
        }
    }
    int k, v;
    // Entry 384 is the middle of the two-step ramp: 127 x 1 / 2 = 63 and 255 x 1 / 2 = 127, both
    // rounded down.
    fader_lumakey_tables(3, 127);
    entry_of(3, 384, &k, &v);
    EXPECT_EQ(k, 63);
    EXPECT_EQ(v, 127);
    // Level 0 first, where entry 257 has v = 255 x 1 / 256 = 0, so the 255 read below can come
    // only from the clamped call.
    fader_lumakey_tables(3, 0);
    fader_lumakey_tables(3, 400);   // clamped to 255
    entry_of(3, 257, &k, &v);
    EXPECT_EQ(v, 255);
    fader_lumakey_tables(7, 0);     // no such slot: nothing
    fader_lumakey_tables(-1, 0);
    fader_lumakey_tables(3, 0);
}

TEST_F(FaderLuma, CutsAtTheirEnds)
{
    crt_srand(4);
    b = random_frame();
    b[3] = 0;
    b[4] = px(0, 0, 0, 200);   // black with alpha
    b[5] = px(255, 255, 255);
    b[6] = px(1, 0, 0);
    frame_buf x = frame_of(0x12345678);
    a = x;
    // The limit is 3 x (255 - level), compared strictly: 765 at level 0, which even white does not
    // exceed, and 0 at level 255, where a sum of 1 is enough. Alpha is not part of the sum, so the
    // black pixel with alpha 200 is not copied.
    fader_lumacut(a.data(), b.data(), 0);
    EXPECT_EQ(a, x) << "no sum exceeds 765";
    fader_lumacut(a.data(), b.data(), 255);
    for (int i = 0; i < pixels(); i++)
        ASSERT_EQ(a[i], (b[i] & 0xFFFFFF) ? b[i] : x[i]) << i;
    a = x;
    fader_lumacut_inv(a.data(), b.data(), 255);
    EXPECT_EQ(a, x) << "no sum below 0";
    fader_lumacut_inv(a.data(), b.data(), 0);
    for (int i = 0; i < pixels(); i++)
        ASSERT_EQ(a[i], (b[i] & 0xFFFFFF) == 0xFFFFFF ? x[i] : b[i]) << i;
}

TEST_F(FaderLuma, OutlineCoversTheInteriorRangeOnly)
{
    b = frame_of(px(255, 255, 255));
    const uint32_t mark = 0x00ABCDEF, keep = 0x11111111;
    for (bool inv : {false, true}) {
        a = frame_of(keep);
        if (inv)
            fader_luma_outline_inv(a.data(), frame_of(0).data(), 0, mark);   // sums below 765
        else
            fader_luma_outline(a.data(), b.data(), 255, mark);
        const int w = frame_width, h = frame_height;
        // The range is one run of indices, not a rectangle: at 16 x 8 it is 17 to 110, so it takes
        // in the first and last columns of the middle rows except at its two ends.
        for (int i = 0; i < w * h; i++)
            ASSERT_EQ(a[i], i >= w + 1 && i <= (h - 1) * w - 2 ? mark : keep) << i << (inv ? " inv" : "");
    }
    // Nothing passes: nothing drawn.
    a = frame_of(keep);
    fader_luma_outline(a.data(), b.data(), 0, mark);
    EXPECT_TRUE(all_pixels(a, keep));
}

TEST_F(FaderLuma, OutlineOfALonePixelAndTheRowWrap)
{
    const int w = frame_width;
    const uint32_t mark = 0x00FF0000;
    // A lone bright pixel: its four neighbours.
    b = frame_of(0);
    b[3 * w + 5] = px(255, 255, 255);
    a = frame_of(0);
    fader_luma_outline(a.data(), b.data(), 128, mark);
    int marked = 0;
    for (int i = 0; i < pixels(); i++)
        marked += a[i] == mark;
    // The count shows that the bright pixel itself stays unmarked.
    EXPECT_EQ(marked, 4);
    for (int i : {3 * w + 4, 3 * w + 6, 2 * w + 5, 4 * w + 5})
        EXPECT_EQ(a[i], mark) << i;
    // The first pixel of a row is the right neighbour of the row above's last.
    b = frame_of(0);
    b[3 * w] = px(255, 255, 255);
    a = frame_of(0);
    fader_luma_outline(a.data(), b.data(), 128, mark);
    EXPECT_EQ(a[3 * w - 1], mark);
}

// The outline and the cut in one pass give the bytes of the two calls, on
// specks of every brightness, and also when both frames are one.
TEST_F(FaderLuma, OutlineWithCutInOnePassIsTheTwoCalls)
{
    std::vector<uint32_t> src = frame_of(0), start = frame_of(0);
    uint32_t seed = 12345;
    for (int i = 0; i < pixels(); i++) {
        seed = seed * 1103515245u + 12345u;
        src[i] = i % 7 < 3 ? seed : 0;
        start[i] = seed ^ 0x5A5A5A5Au;
    }
    for (int level : {0, 128, 250, 255}) {
        std::vector<uint32_t> want = start, got = start;
        // The outline goes first, so that the cut can overwrite a mark lying on a pixel that
        // passes.
        fader_luma_outline(want.data(), src.data(), level, 0x00123456);
        fader_lumacut(want.data(), src.data(), level);
        fader_luma_outline_cut(got.data(), src.data(), level, 0x00123456);
        EXPECT_EQ(got, want) << level;
        want = start;
        got = start;
        // With one frame as source and target, the marks of colour 0 land in the pixels the cut
        // then reads, so the combined pass has to match that effect too.
        fader_luma_outline(want.data(), want.data(), level, 0);
        fader_lumacut(want.data(), want.data(), level);
        fader_luma_outline_cut(got.data(), got.data(), level, 0);
        EXPECT_EQ(got, want) << level << " on itself";
    }
}

TEST_F(FaderLuma, ShadeDarkensWhereTheOtherFrameIsBright)
{
    fader_lumakey_tables(1, 0);
    crt_srand(6);
    const frame_buf x = random_frame();
    b = frame_of(0);
    b[1] = px(255, 255, 255);
    b[2] = px(200, 100, 50);   // S 350: entry 116 + 2 x 129 = 374, k = 127 x 118 / 256 = 58
    a = x;
    fader_lumashade(1, a.data(), b.data(), 129);
    EXPECT_EQ(a[0], x[0]) << "black: entry 258, k 0, row 127 keeps the value";
    EXPECT_EQ(a[1], x[1] & 0xFF000000u) << "white: entry 513, k 127, row 0";
    for (int c = 0; c < 3; c++)
        EXPECT_EQ(byte(a[2], c), coltab[(127 - 58) * 256 + byte(x[2], c)]) << c;
    EXPECT_EQ(byte(a[2], 3), byte(x[2], 3));
}

}  // namespace
