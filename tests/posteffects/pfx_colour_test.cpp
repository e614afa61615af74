// The colour and tone effects on a channel's frame: gray, nega, strobo,
// threshold, posterize, dither, levels, hue, modulo and difference.
#include <algorithm>
#include <cstring>
#include <set>

#include "gfx/pix_kernels.h"
#include "gfx/pix_ops.h"
#include "pfx_fx_fixture.h"
#include "posteffects/effects/pfx_fx.h"
#include "posteffects/effects/pfx_fx_colour.h"
#include "posteffects/kernels/pfx_k_difference.h"
#include "posteffects/kernels/pfx_k_hue.h"
#include "posteffects/kernels/pfx_k_modulo.h"

namespace {

// Runs the colour effects on a random picture and compares the result with the pixel kernels, with
// arithmetic done in the test, or with the untouched source. load() puts a picture in buf and
// points frame at it, a test sets fields of rec(), and run() calls one effect on that frame. The
// effects write over their input, so a test loads the source again before a run that must start
// from it. The strobe's position and the difference's freeze frame live on between runs, and the
// tests set or clear them where a known start matters. Several tests leave an effect's switch off
// and still run it; active() is asked separately.
struct ColourFx : PfxFxTest {
    pframe buf;
    // Index of the channel whose freeze and scratch frames the tests look into.
    int c = 1;

    void SetUp() override
    {
        PfxFxTest::SetUp();
        load(random());
    }
    void load(const pframe& f)
    {
        // The copy comes before the pointer is taken, as an assignment may give buf new storage.
        buf = f;
        frame = buf.data();
    }
    using PfxFxTest::shown;
};

TEST_F(ColourFx, GrayAndNega)
{
    pframe src = buf, want = src;
    run(pfx_fx_gray);
    pix_grey(want.data());
    EXPECT_EQ(shown(), shown(want));
    load(src);
    run(pfx_fx_nega);
    // The colour bytes flip and alpha stays: 0xFF102030 becomes 0xFFEFDFCF.
    for (size_t i = 0; i < pixels(); i++)
        ASSERT_EQ(frame[i], src[i] ^ 0x00FFFFFFu) << i;
}

TEST_F(ColourFx, PosterizeSteps)
{
    pframe src = buf;
    rec().posterize = 1;
    rec().posterize_level = 1;
    run(pfx_fx_posterize);
    EXPECT_EQ(buf, src) << "level 1 leaves the picture";
    // No reload is needed, since level 1 left buf equal to src. With steps of 255 a byte of 254
    // falls to 0 and 255 alone stays.
    rec().posterize_level = 255;
    run(pfx_fx_posterize);
    for (size_t i = 0; i < pixels(); i++)
        for (int k = 0; k < 3; k++)
            ASSERT_EQ(byte(frame[i], k), byte(src[i], k) == 255 ? 255 : 0) << i;
    load(src);
    // Bytes drop to the multiple of 64 below them: 200 / 64 = 3, so 200 becomes 192.
    rec().posterize_level = 64;
    run(pfx_fx_posterize);
    for (size_t i = 0; i < pixels(); i++) {
        for (int k = 0; k < 3; k++)
            ASSERT_EQ(byte(frame[i], k), byte(src[i], k) / 64 * 64) << i;
        ASSERT_EQ(byte(frame[i], 3), byte(src[i], 3)) << "alpha " << i;
    }
    // A linked level that comes out 0 leaves the frame.
    load(src);
    rec().posterize_level = 0;
    // The link keeps the row active though the level is 0, so the effect itself has to cope with a
    // step size that cannot divide.
    rec().posterize_level_gen = 3;
    EXPECT_TRUE(active("posterize"));
    run(pfx_fx_posterize);
    EXPECT_EQ(buf, src);
}

TEST_F(ColourFx, ThresholdInTheTwoColours)
{
    pframe src = buf;
    rec().trashhold = 1;
    rec().trashhold_level = 90;
    const int32_t high[3] = {200, 100, 50}, low[3] = {1, 2, 3};
    memcpy(rec().high_color, high, sizeof high);
    memcpy(rec().low_color, low, sizeof low);
    // Entry 0 of a colour is its red byte: 200, 100, 50 make C8, 64, 32.
    const uint32_t H = 0xC86432u, L = 0x010203u;
    for (int mix = 0; mix < 2; mix++) {
        load(src);
        rec().trashhold_mix = (uint8_t)mix;
        run(pfx_fx_threshold);
        pframe want = src;
        if (mix)
            pix_threshold2_rgb(want.data(), 90, L, H);
        else
            pix_threshold2(want.data(), 90, L, H);
        EXPECT_EQ(shown(), shown(want)) << "mix " << mix;
    }
}

TEST_F(ColourFx, DitherMatrices)
{
    static const uint8_t type0[16] = {0, 192, 48, 240, 128, 64, 176, 112, 32, 224, 16, 208, 160, 96, 144, 80};
    // Room for the largest matrix, 16 x 16; the function returns the side, or 0 for a type it does
    // not know.
    uint8_t m[256];
    ASSERT_EQ(pfx_dither_matrix(0, m), 4);
    // The table runs down the columns while m runs along the rows: m[1], at x = 1 and y = 0, is
    // type0[4] = 128, and m[4] is type0[1] = 192.
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(m[y * 4 + x], type0[x * 4 + y]) << x << "," << y;
    ASSERT_EQ(pfx_dither_matrix(1, m), 4);
    EXPECT_EQ(m[0], 16);
    EXPECT_EQ(m[1], 128) << "(1, 0) is entry 4";
    ASSERT_EQ(pfx_dither_matrix(2, m), 8);
    EXPECT_EQ(m[4 * 8 + 4], 0);
    EXPECT_EQ(m[3 * 8 + 1], 146);
    ASSERT_EQ(pfx_dither_matrix(3, m), 16);
    EXPECT_EQ(m[8 * 16 + 8], 0);
    EXPECT_EQ(m[15 * 16 + 8], 164);
    EXPECT_EQ(m[2 * 16 + 15], 216);
    EXPECT_EQ(pfx_dither_matrix(5, m), 0);
    // Type 4: every value 0..255 once, a new pattern each time.
    uint8_t m2[256];
    ASSERT_EQ(pfx_dither_matrix(4, m), 16);
    ASSERT_EQ(pfx_dither_matrix(4, m2), 16);
    // 256 different bytes in 256 cells means that no value is missing or doubled.
    EXPECT_EQ(std::set<uint8_t>(m, m + 256).size(), 256u);
    EXPECT_NE(0, memcmp(m, m2, 256));
    // The pull toward 128.
    for (int v : {0, 1, 100, 255}) {
        // Level 0 leaves an entry as it is and level 128 turns it into 128, so the matrix no
        // longer matters there.
        EXPECT_EQ(pfx_dither_pull(v, 0), v);
        EXPECT_EQ(pfx_dither_pull(v, 128), 128);
    }
    EXPECT_EQ(pfx_dither_pull(0, 64), 64);
    EXPECT_EQ(pfx_dither_pull(255, 64), 191);
    // The division cuts toward zero: -16129 / 128 gives -126 and so 2, where rounding down would
    // give -127 and so 1.
    EXPECT_EQ(pfx_dither_pull(1, 1), 2) << "trunc((128 + 127 - 16384) / 128) + 128";
}

// At level 128 every type is the plain threshold at luma 128: high where
// floor((B + G + R) / 3) > 128, the threshold effect's luma mix at 126.
TEST_F(ColourFx, DitherAtLevel128IsAThreshold)
{
    pframe src = buf;
    rec().dither = 1;
    rec().dither_level = 128;
    rec().high_color[0] = 9;
    for (int type = 0; type < 5; type++) {
        load(src);
        rec().dither_type = (uint8_t)type;
        run(pfx_fx_dither);
        // Red is the 9 set above; green and blue are still at 255 and the low colour at 0 from the
        // defaults.
        const uint32_t high = 0x09FFFFu;
        for (size_t i = 0; i < pixels(); i++)
            ASSERT_EQ(frame[i], pix_rgb_sum(src[i]) / 3 > 128 ? high : 0u) << "type " << type << " pixel " << i;
        pframe d = shown();
        load(src);
        rec().trashhold_level = 126;
        run(pfx_fx_threshold);
        EXPECT_EQ(d, shown());
    }
    load(src);
    // The matrix of type 5 has side 0, so there is nothing to compare the pixels with and the
    // frame must stay.
    rec().dither_type = 5;
    run(pfx_fx_dither);
    EXPECT_EQ(buf, src) << "an unknown type";
}

TEST_F(ColourFx, DitherType0OnFlatGrey)
{
    load(uniform(0xFF808080u));
    rec().dither = 1;
    rec().dither_level = 0;
    rec().dither_type = 0;
    run(pfx_fx_dither);
    static const uint8_t type0[16] = {0, 192, 48, 240, 128, 64, 176, 112, 32, 224, 16, 208, 160, 96, 144, 80};
    int highs = 0;
    for (int y = 0; y < frame_height; y++)
        for (int x = 0; x < frame_width; x++) {
            uint32_t p = frame[y * frame_width + x];
            // At level 0 the entries are the thresholds themselves. Grey has luma 128 and must be
            // above the entry, so the cell holding 128 stays low.
            ASSERT_EQ(p, type0[(x % 4) * 4 + y % 4] < 128 ? 0xFFFFFFu : 0u) << x << "," << y;
            // Counts within the first 4 x 4 tile, where eight entries lie below 128.
            highs += x < 4 && y < 4 && p != 0;
        }
    EXPECT_EQ(highs, 8) << "half the cells";
}

TEST_F(ColourFx, LevelsTintAndRest)
{
    pframe src = buf;
    EXPECT_FALSE(active("levels")) << "255, 255, 255 without links";
    // Levels at rest must be skipped, not multiplied: 200 * 255 / 256 would already darken 200 to
    // 199.
    run(pfx_fx_levels);
    EXPECT_EQ(buf, src);
    rec().red_level = 128;
    rec().blue_level = 64;
    EXPECT_TRUE(active("levels"));
    run(pfx_fx_levels);
    for (size_t i = 0; i < pixels(); i++) {
        uint32_t s = src[i];
        ASSERT_EQ(byte(frame[i], 0), byte(s, 0) * 64 / 256);
        // Once one level is below 255, the full ones scale too, so green and alpha of 255 come out
        // as 254.
        ASSERT_EQ(byte(frame[i], 1), byte(s, 1) * 255 / 256);
        ASSERT_EQ(byte(frame[i], 2), byte(s, 2) * 128 / 256);
        ASSERT_EQ(byte(frame[i], 3), byte(s, 3) * 255 / 256);
    }
}

TEST_F(ColourFx, HueAndModuloCallTheirKernels)
{
    pframe src = buf, want = src;
    rec().hue = 1;
    rec().hue_level = 0;
    run(pfx_fx_hue);
    EXPECT_EQ(buf, src) << "level 0";
    rec().hue_level = 300;
    // Level 0 changed nothing, so buf still holds the source that want was copied from.
    run(pfx_fx_hue);
    pfx_k_hue(want.data(), 300, -1);
    EXPECT_EQ(buf, want);
    load(src);
    want = src;
    rec().modulo_type = 2;
    run(pfx_fx_modulo);
    pfx_k_modulo(want.data(), 2);
    EXPECT_EQ(buf, want);
}

// The hard strobe: inverted while the byte counter, taken modulo
// 2 x delay + 2, is above the delay.
TEST_F(ColourFx, HardStrobe)
{
    pframe src = buf, neg = src;
    pix_invert_mix(neg.data(), 255);
    rec().strobo = 1;
    struct {
        int delay;
        std::string pattern;   // I inverted, N normal, from the first run
    } cases[] = {
        {0, "ININININ"},
        {2, "NNIIINNNIIIN"},
    };
    for (auto& cs : cases) {
        // The counter goes up before it is tested. With delay 2 the cycle is 6: counts 1 and 2 are
        // normal, 3 to 5 inverted, 6 to 8 (0 to 2 modulo 6) normal again.
        rec().strobo_delay = cs.delay;
        rec().strobo_count = 0;
        for (size_t f = 0; f < cs.pattern.size(); f++) {
            load(src);
            run(pfx_fx_strobo);
            ASSERT_EQ(shown(), shown(cs.pattern[f] == 'I' ? neg : src)) << "delay " << cs.delay << " frame " << f;
        }
    }
    // Above 127 the byte counter limits the cycle to 256 frames, 255 - delay
    // of them inverted.
    rec().strobo_delay = 200;
    // A cycle of 402 is never completed by a byte: counts 201 to 255 are inverted, 55 of them, and
    // the 256th run wraps the counter to 0.
    rec().strobo_count = 0;
    int inverted = 0;
    for (int f = 0; f < 256; f++) {
        load(src);
        run(pfx_fx_strobo);
        inverted += shown() == shown(neg);
    }
    EXPECT_EQ(inverted, 55);
    EXPECT_EQ(rec().strobo_count, 0);
}

// The faded strobe from rest reaches full inversion after P frames, falls
// back to 0 in P more and rises again.
TEST_F(ColourFx, FadedStrobe)
{
    pframe src = buf;
    rec().strobo = 1;
    rec().strobo_xfd = 1;
    rec().strobo_delay = 3;   // P = 8
    rec().strobo_fade_up = 1;
    rec().strobo_fade = 0;
    const int P = 8;
    // The position moves before the frame is drawn, so the first run already shows 1. Position 4
    // mixes at 4 * 255 / 8 = 127.
    const int positions[] = {1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2};
    for (size_t f = 0; f < sizeof positions / sizeof *positions; f++) {
        load(src);
        run(pfx_fx_strobo);
        pframe want = src;
        pix_invert_mix(want.data(), positions[f] * 255 / P);
        ASSERT_EQ(rec().strobo_fade, positions[f]) << f;
        ASSERT_EQ(shown(), shown(want)) << "frame " << f;
    }
    // Switched off on the way up: it falls to 0, and the row then rests.
    rec().strobo = 0;
    // The position is 2 here, so two runs bring it to 0. Until then the row must stay active with
    // its switch off, or the inversion would break off halfway.
    rec().strobo_fade_up = 0;
    for (int f = 0; f < 2; f++) {
        EXPECT_TRUE(active("strobo"));
        run(pfx_fx_strobo);
    }
    EXPECT_EQ(rec().strobo_fade, 0);
    EXPECT_FALSE(active("strobo"));
    // A position stored past the period is brought back to it.
    rec().strobo = 1;
    // One run cuts 200 to the period of 8, turns the direction and takes the first step down, to
    // 7.
    rec().strobo_fade = 200;
    rec().strobo_fade_up = 1;
    run(pfx_fx_strobo);
    EXPECT_EQ(rec().strobo_fade, P - 1);
    EXPECT_EQ(rec().strobo_fade_up, 0);
}

// Periods above 255 turn at 255, the position being a byte: the fade still
// rises to full inversion and falls.
TEST_F(ColourFx, FadedStrobeOfALongPeriod)
{
    rec().strobo = 1;
    rec().strobo_xfd = 1;
    rec().strobo_delay = 200;
    rec().strobo_fade_up = 1;
    // Five steps below the turn. The frame is not reloaded in the loop, as only the position and
    // direction are checked after it.
    rec().strobo_fade = 250;
    pframe src = buf, neg = src;
    pix_invert_mix(neg.data(), 255);
    for (int f = 0; f < 5; f++)
        run(pfx_fx_strobo);
    EXPECT_EQ(rec().strobo_fade, 255);
    EXPECT_EQ(rec().strobo_fade_up, 0);
    load(src);
    run(pfx_fx_strobo);
    EXPECT_EQ(rec().strobo_fade, 254);
}

TEST_F(ColourFx, DifferenceOfAStillPictureIsBlackFromTheSecondFrame)
{
    pframe src = buf;
    rec().difference = 1;
    for (int type = 0; type < 3; type++) {
        // Black in the freeze frame for each type, or the picture kept from the type before would
        // be the first one compared.
        memset(pfx_shot_frames[c], 0, pixels() * 4);
        rec().difference_type = (uint8_t)type;
        load(src);
        run(pfx_fx_difference);
        if (type != 1)
            EXPECT_EQ(shown(), type == 2 ? shown(uniform(0)) : shown(src)) << "against black, type " << type;
        // The effect stores the frame as it came in, not its result; the second run depends on
        // that.
        EXPECT_EQ(0, memcmp(pfx_shot_frames[c], src.data(), pixels() * 4));
        load(src);
        run(pfx_fx_difference);
        // Type 0 gives black for an unchanged picture, while types 1 and 2 give the picture
        // itself.
        EXPECT_EQ(shown(), type == 0 ? shown(uniform(0)) : shown(src)) << "second frame, type " << type;
    }
    // With gray on: the grey form against the same freeze frame.
    rec().gray = 1;
    rec().difference_type = 0;
    load(src);
    run(pfx_fx_difference);
    EXPECT_EQ(shown(), shown(uniform(0)));
    // prev is copied before the run, which replaces the freeze frame with the new picture.
    pframe moved = random(), prev(pfx_shot_frames[c], pfx_shot_frames[c] + pixels()), want = moved;
    load(moved);
    run(pfx_fx_difference);
    pfx_k_difference_prev(prev.data(), 0, want.data());
    EXPECT_EQ(shown(), shown(want));
}

// Threshold, dither and difference keep the unprocessed frame in the scratch
// frame while their switch fades and blend back toward it.
TEST_F(ColourFx, SwitchFadesOfTheColourEffects)
{
    struct {
        void (*fx)(module_ctx*);
        int place;
    } cases[] = {
        {pfx_fx_threshold, PFX_XF_TRASHHOLD},
        {pfx_fx_dither, PFX_XF_DITHER},
        {pfx_fx_difference, PFX_XF_DIFFERENCE},
    };
    pframe src = buf;
    rec().xfade_level = 200;
    for (auto& cs : cases) {
        // Cleared before both runs, so that the difference effect compares with black each time
        // and the two results differ by the fade alone.
        memset(pfx_shot_frames[c], 0, pixels() * 4);
        load(src);
        cs.fx == pfx_fx_dither ? rec().dither_level = 128 : 0;
        // The place is still steady, so this run gives the full effect although xfade_level is
        // already 200.
        run(cs.fx);
        pframe processed = shown();
        memset(pfx_shot_frames[c], 0, pixels() * 4);
        load(src);
        rec().xfade_mode[cs.place] = PFX_XFADE_OUT;
        run(cs.fx);
        // Set back at once, so the fade of one place does not reach the next case.
        rec().xfade_mode[cs.place] = PFX_XFADE_STEADY;
        pframe want = processed;
        // The expected frame is the full result blended with the source at 200, the same level the
        // effect reads from the record.
        pix_blend(want.data(), src.data(), 200, -1);
        EXPECT_EQ(shown(), want) << "place " << cs.place;
        EXPECT_EQ(0, memcmp(fx_frames[c], src.data(), pixels() * 4)) << "the saved copy";
    }
}

}  // namespace
