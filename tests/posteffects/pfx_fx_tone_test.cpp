// The tone effects: saturation, gamma, copper, crt and sharpen on a channel's
// frame, at the fixture's size and at 640 x 480.
#include "gfx/gfx_ramp.h"
#include "gfx/pix_ops.h"
#include "pfx_fx_fixture.h"
#include "posteffects/effects/pfx_fx.h"
#include "posteffects/effects/pfx_fx_tone.h"
#include "posteffects/kernels/pfx_k_sharpen.h"

namespace {

// Runs the tone effects on pixel frames and compares the outcome with values worked out
// separately, by a formula, a table or a helper kernel. A test fills a pframe, points frame at its
// data, sets fields of rec() and calls run; the untouched copy start tells what the pixels were.
// Saturation, gamma, copper and crt write into that same memory, while sharpen exchanges frame
// with fx_frames[channel], so its result lies in the former scratch.
typedef PfxFxTest ToneFx;

// The fixture at a chosen frame size.
template <int W, int H>
struct SizedFx : PfxFxTest {
    int32_t width() override { return W; }
    int32_t height() override { return H; }
    uint32_t at(int x, int y) const { return frame[(size_t)y * W + x]; }
};
typedef SizedFx<640, 480> VgaFx;
typedef SizedFx<31, 5> OddFx;

TEST_F(ToneFx, SaturationRunsOnlyAwayFrom64)
{
    rec().saturation = 1;
    EXPECT_FALSE(active("saturation")) << "64 without a link";
    // The link number is one above the index in gens, so 2 follows gens[1].
    rec().saturation_level_gen = 2;
    EXPECT_TRUE(active("saturation"));
    pframe f = random();
    frame = f.data();
    const pframe start = f;
    rec().gens[1].out_a = 0;
    run(pfx_fx_saturation);
    EXPECT_EQ(f, start) << "the linked value is 64 this frame";
    // out_a is added to the stored 64 and the sum held in 0 to 127: -64 gives 0, -30 gives 34, 40
    // gives 104, and 100 gives 164, cut to 127.
    for (int out : {-64, -30, 40, 100}) {
        rec().gens[1].out_a = out;
        f = start;
        run(pfx_fx_saturation);
        pframe want = start;
        pix_saturation(want.data(), std::clamp(64 + out, 0, 127));
        EXPECT_TRUE(same(frame, want)) << out;
    }
    EXPECT_EQ(rec().saturation_level, 64) << "the stored level stays";
}

TEST_F(ToneFx, GammaCurveSamples)
{
    // Level 128 is the straight line. The other rows fit 255 x (i / 255) ^ e, rounded down, with e
    // = 2 at level 64 and e = 1/2 at level 192: entry 64 gives 16.06, so 16, and 127.7, so 127.
    static const struct {
        int level;
        uint8_t at[5];   // entries 1, 64, 128, 192, 254
    } rows[] = {
        {1, {0, 0, 0, 0, 154}},       {64, {0, 16, 64, 144, 253}},  {128, {1, 64, 128, 192, 254}},
        {192, {15, 127, 180, 221, 254}}, {255, {39, 160, 202, 231, 254}},
    };
    static const int entries[5] = {1, 64, 128, 192, 254};
    for (auto& row : rows) {
        uint8_t curve[256];
        pfx_gamma_curve(row.level, curve);
        for (int k = 0; k < 5; k++)
            EXPECT_EQ(curve[entries[k]], row.at[k]) << "level " << row.level << " entry " << entries[k];
        EXPECT_EQ(curve[0], 0);
        EXPECT_EQ(curve[255], 255);
    }
    uint8_t zero[256];
    pfx_gamma_curve(0, zero);
    for (int i = 0; i < 255; i++)
        ASSERT_EQ(zero[i], 0) << i;
}

TEST_F(ToneFx, GammaIdentityZeroAndAlpha)
{
    rec().gamma = 1;
    EXPECT_TRUE(active("gamma"));
    pframe f = random();
    // Sets bytes 0 and 2 to 255 in every seventh pixel up to index 441, so the level 0 check
    // surely meets the one value that survives it.
    for (int i = 0; i < 64; i++)
        f[(size_t)i * 7] |= 0x00FF00FFu;   // some bytes of 255
    const pframe start = f;
    frame = f.data();
    rec().gamma_level = 128;
    run(pfx_fx_gamma);
    EXPECT_EQ(f, start);
    rec().gamma_level = 0;
    run(pfx_fx_gamma);
    for (size_t i = 0; i < pixels(); i++)
        for (int k = 0; k < 4; k++) {
            int was = byte(start[i], k);
            ASSERT_EQ(byte(f[i], k), k == 3 || was == 255 ? was : 0) << i << " byte " << k;
        }
    // Any level: the curve on B, G, R, alpha kept; the link is not applied.
    f = start;
    rec().gamma_level = 77;
    // Link 1 is gens[0]; were its 100 added as saturation adds its link, the curve would not be
    // that of level 77.
    rec().gamma_level_gen = 1;
    rec().gens[0].out_a = 100;
    run(pfx_fx_gamma);
    uint8_t curve[256];
    pfx_gamma_curve(77, curve);
    for (size_t i = 0; i < pixels(); i++)
        for (int k = 0; k < 4; k++)
            ASSERT_EQ(byte(f[i], k), k == 3 ? byte(start[i], k) : curve[byte(start[i], k)]) << i;
}

TEST_F(VgaFx, CopperBands)
{
    const pframe start = random();
    pframe f;
    auto copper = [&](uint8_t type, int level, uint8_t shade) {
        // A fresh copy each time, so no case sees the bands of the one before. frame is set after
        // it because f is empty at first and gets its memory here.
        f = start;
        frame = f.data();
        rec().copper = 1;
        rec().copper_type = type;
        rec().copper_level = level;
        rec().copper_shade = shade;
        run(pfx_fx_copper);
    };
    auto row_is = [&](int y, int from) {
        return memcmp(&f[(size_t)y * 640], &start[(size_t)from * 640], 640 * 4) == 0;
    };
    copper(PFX_COPPER_LEFT, 255, 0);
    // n = 639 x 255 / 255 = 639, so columns 0 to 638 take column 639 and each row becomes one
    // colour.
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            ASSERT_EQ(at(x, y), start[(size_t)y * 640 + 639]) << x << "," << y;

    // Two bands share the height, so each has at most 479 / 2 = 239 rows. Level 1 gives 239 / 255
    // = 0; level 255 gives 239, where rows 0 to 238 copy row 239 and rows 241 to 479 copy row 240.
    copper(PFX_COPPER_TOP_BOTTOM, 1, 0);
    EXPECT_EQ(f, start) << "a band of 0";
    copper(PFX_COPPER_TOP_BOTTOM, 255, 0);
    for (int y = 0; y < 480; y++)
        ASSERT_TRUE(row_is(y, y < 239 ? 239 : y > 240 ? 240 : y)) << y;

    copper(PFX_COPPER_ALL, 255, 1);
    EXPECT_EQ(f, start);
    rec().copper_level = 0;
    EXPECT_FALSE(active("copper"));

    // Right at 128: n = 639 x 128 / 255 = 320, columns 320 on take column 319.
    copper(PFX_COPPER_RIGHT, 128, 0);
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x++)
            ASSERT_EQ(at(x, y), start[(size_t)y * 640 + (x < 320 ? x : 319)]) << x << "," << y;

    // Shaded: the band darkens toward the edge; level 0 at the edge for the
    // left and top bands, full at the inner end of the right and bottom ones.
    copper(PFX_COPPER_TOP, 100, 1);
    // n = 47900 / 255 = 187: rows 0 to 186 are shaded copies of row 187, which itself stays.
    const int n = 479 * 100 / 255;
    std::vector<uint32_t> want(640 * (size_t)n);
    gfx_rows_ramp(want.data(), &start[(size_t)n * 640], n, GFX_RAMP_UP);
    EXPECT_EQ(0, memcmp(f.data(), want.data(), want.size() * 4));
    for (int x = 0; x < 640; x++)
        ASSERT_EQ(at(x, 0), 0u);
    for (int y = n; y < 480; y++)
        ASSERT_TRUE(row_is(y, y)) << y;

    copper(PFX_COPPER_LEFT_RIGHT, 255, 1);
    // 639 / 2 columns on each side: 0 to 318 come from column 319, and 321 to 639 from column 640
    // - 319 - 1 = 320. Both source columns stay.
    const int m = 319;
    for (int y = 0; y < 480; y += 5) {
        std::vector<uint32_t> l(m), r(m);
        gfx_span_ramp(l.data(), start[(size_t)y * 640 + m], m, GFX_RAMP_UP);
        gfx_span_ramp(r.data(), start[(size_t)y * 640 + 640 - m - 1], m, GFX_RAMP_DOWN);
        ASSERT_EQ(0, memcmp(&f[(size_t)y * 640], l.data(), m * 4)) << y;
        ASSERT_EQ(0, memcmp(&f[(size_t)y * 640 + 640 - m], r.data(), m * 4)) << y;
        ASSERT_EQ(at(319, y), start[(size_t)y * 640 + 319]);
        ASSERT_EQ(at(320, y), start[(size_t)y * 640 + 320]);
    }
    // Bottom at 255: rows 1 to 479 from row 0, row 1 at the full level
    // (each byte c x 255 >> 8).
    copper(PFX_COPPER_BOTTOM, 255, 1);
    for (int x = 0; x < 640; x++) {
        uint32_t full = 0;
        // Even the full level takes 1 off a byte above 0: 200 x 255 = 51000, and 51000 >> 8 = 199.
        // The top byte is scaled like the others.
        for (int k = 0; k < 32; k += 8)
            full |= (start[x] >> k & 0xFF) * 255 >> 8 << k;
        ASSERT_EQ(at(x, 1), full) << x;
        ASSERT_EQ(at(x, 0), start[x]);
    }
}

TEST_F(VgaFx, CrtPatterns)
{
    const pframe start = random();
    pframe f = start;
    frame = f.data();
    rec().crt = 1;
    EXPECT_TRUE(active("crt"));
    rec().crt_type = PFX_CRT_V2;
    run(pfx_fx_crt);
    // These masks also clear the top byte, for V2 and V3 alike; the V1 masks further down keep it.
    static const uint32_t rows[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0x00FF0000u};
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 640; x++)
            ASSERT_EQ(at(x, y), start[(size_t)y * 640 + x] & rows[y % 4 == 3 ? 3 : y % 3]) << x << "," << y;

    f = start;
    rec().crt_type = PFX_CRT_V3;
    run(pfx_fx_crt);
    for (int y = 0; y < 480; y += 11)
        for (int x = 0; x < 640; x++)
            ASSERT_EQ(at(x, y), start[(size_t)y * 640 + x] & rows[x % 3]) << x << "," << y;

    f = start;
    rec().crt_type = PFX_CRT_V1;
    run(pfx_fx_crt);
    EXPECT_EQ(f[0], start[0] & 0xFF0000FFu) << "blue";
    EXPECT_EQ(f[1], start[1] & 0xFF00FF00u) << "green";
    EXPECT_EQ(f[2], start[2] & 0xFFFF0000u) << "red";
    // V1 counts on across the row end: 640 = 3 x 213 + 1, so row 1 begins one step into the
    // pattern.
    EXPECT_EQ(f[640], start[640] & 0xFF00FF00u) << "row 1 starts on green";
    EXPECT_EQ(f[641], start[641] & 0xFFFF0000u);

    f = start;
    rec().crt_type = 3;
    run(pfx_fx_crt);
    EXPECT_EQ(f, start);
}

TEST_F(OddFx, CrtV1LeavesTheLastPixels)
{
    const pframe start = random();
    pframe f = start;
    frame = f.data();
    rec().crt_type = PFX_CRT_V1;
    run(pfx_fx_crt);
    static const uint32_t keep[3] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
    // 155 = 51 x 3 + 2: the last two pixels make no full group of three and keep their colours.
    for (size_t i = 0; i < 155; i++)
        ASSERT_EQ(f[i], i < 153 ? start[i] & keep[i % 3] : start[i]) << i;
}

// The sharpen of one pixel of f at (x, y), test side.
uint32_t sharpened(const pframe& f, int w, int h, int x, int y)
{
    // Border pixels lack a neighbour, so they return unchanged and the sum below never reads
    // outside the frame.
    if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
        return f[(size_t)y * w + x];
    uint32_t out = 0;
    for (int k = 0; k < 32; k += 8) {
        auto b = [&](int px, int py) { return (int)(f[(size_t)py * w + px] >> k & 0xFF); };
        int v = 5 * b(x, y) - b(x - 1, y) - b(x + 1, y) - b(x, y - 1) - b(x, y + 1);
        out |= (uint32_t)std::clamp(v, 0, 255) << k;
    }
    return out;
}

TEST_F(ToneFx, SharpenExchangesAFreshFrame)
{
    rec().sharpen = 1;
    EXPECT_TRUE(active("sharpen"));
    const int w = frame_width, h = frame_height;
    pframe f, s = random();
    // Both pointers are set again on each call because the run before exchanged them; otherwise
    // the next run would read s as its input.
    auto sharpen = [&](const pframe& input) {
        f = input;
        frame = f.data();
        fx_frames[channel] = s.data();
        run(pfx_fx_sharpen);
        EXPECT_EQ(frame, s.data()) << "the scratch frame becomes the frame";
        EXPECT_EQ(fx_frames[channel], f.data());
    };
    sharpen(uniform(0x80402010u));
    EXPECT_TRUE(same(frame, shown(f))) << "a flat frame stays";

    // A bright pixel on grey: +4 x 100 at the pixel, -100 at its neighbours.
    pframe dot = uniform(0x64646464u);
    dot[(size_t)5 * w + 7] = 0xC8C8C8C8u;
    sharpen(dot);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int d = std::abs(x - 7) + std::abs(y - 5);
            // The dot gets 5 x 200 - 4 x 100 = 600, clamped to 255; a direct neighbour gets 5 x
            // 100 - 200 - 3 x 100 = 0. Diagonal pixels do not see the dot.
            uint32_t want = d == 0 ? 0xFFFFFFFFu : d == 1 ? 0 : 0x64646464u;
            ASSERT_EQ(frame[(size_t)y * w + x], want) << x << "," << y;
        }

    // Random frames: every byte by the formula, border rows and columns as
    // they were.
    const pframe start = random();
    sharpen(start);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            ASSERT_EQ(frame[(size_t)y * w + x], sharpened(start, w, h, x, y)) << x << "," << y;
    EXPECT_EQ(f, start) << "the frame given is only read";
}

TEST_F(ToneFx, SharpenWithoutScratchLeavesTheFrame)
{
    pframe f = random();
    const pframe start = f;
    frame = f.data();
    fx_frames[channel] = nullptr;
    run(pfx_fx_sharpen);
    EXPECT_EQ(frame, f.data());
    // Scratch that is the frame itself is refused like a null one: the sum needs the neighbours'
    // old values, which writing in place would already have replaced.
    fx_frames[channel] = f.data();
    run(pfx_fx_sharpen);
    EXPECT_EQ(frame, f.data());
    EXPECT_EQ(f, start);
    pfx_k_sharpen(f.data(), f.data());
    EXPECT_EQ(f, start);
}

}  // namespace
