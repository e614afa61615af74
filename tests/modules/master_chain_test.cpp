// The master chain: the effect row's moves and offsets, the colour tables
// byte for byte, the pixel passes, the blur stage's seeding and exchanges,
// time distortion's ring flag and fader 3 after the chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <thread>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/coltab.h"
#include "gfx/pix_kernels.h"
#include "gfx/pix_ops.h"
#include "mixer/colour_tables.h"
#include "mixer/fader_maps.h"
#include "mixer/mixer.h"
#include "mixer/time_distort.h"
#include "modules/compositor.h"
#include "modules/master_chain.h"
#include "modules/master_grade.h"
#include "compositor_fixture.h"

namespace {

using Frame = std::vector<uint32_t>;

// The compositor's frames at 8 x 4 with the mixer's buffers of the test's
// own, and the frame's blur type name set directly.
struct MasterChain : CompositorTest {
    // The test's own storage behind the mixer's buffer pointers. The vectors must keep their size
    // while the mixer uses them.
    std::vector<uint32_t> history, ring;
    std::vector<uint8_t> tdist_map, luma, map_px;
    uint32_t *saved_blur, *saved_ring;
    uint8_t *saved_map, *saved_luma;
    size_t saved_pixels;
    const char* saved_blur_type;
    picture saved_map0;
    int32_t saved_map_count;

    void SetUp() override
    {
        CompositorTest::SetUp();
        saved_blur = mixer_blur_frame;
        saved_ring = mixer_tdist_ring;
        saved_map = mixer_tdist_map;
        saved_luma = mixer_tdist_luma;
        saved_pixels = mixer_buffer_pixels;
        saved_blur_type = frame_blur_type;
        saved_map0 = fader_maps[0].map;
        saved_map_count = fader_map_count;
        history.assign((size_t)W * (H + 1), 0);
        ring.assign((size_t)W * H * TDIST_RING_FRAMES, 0);
        tdist_map.assign(W * H, 0);
        luma.assign(W * H, 0);
        mixer_blur_frame = history.data();
        mixer_tdist_ring = ring.data();
        mixer_tdist_map = tdist_map.data();
        mixer_tdist_luma = luma.data();
        mixer_buffer_pixels = W * H;
        // Puts the ring position back to 0, which the tests that check mixer_time_distort_pos
        // count on.
        mixer_time_distort_reset();
        // A saturating table for the sum of two bytes: 200 + 100 = 300 reads 255.
        for (int32_t i = 0; i < 512; i++)
            mixer_satur_table[i] = (uint8_t)(i < 255 ? i : 255);
        frame_blur_type = "motion";
    }
    // The mixer's globals go back before the base fixture is torn down and before the vectors they
    // point into are freed.
    void TearDown() override
    {
        mixer_blur_frame = saved_blur;
        mixer_tdist_ring = saved_ring;
        mixer_tdist_map = saved_map;
        mixer_tdist_luma = saved_luma;
        mixer_buffer_pixels = saved_pixels;
        frame_blur_type = saved_blur_type;
        fader_maps[0].map = saved_map0;
        fader_map_count = saved_map_count;
        mixer_time_distort_reset();
        CompositorTest::TearDown();
    }
    // Fader map 0: every byte v.
    void map_all(uint8_t v)
    {
        // map_px owns the bytes and the picture only points at them, so the map is valid until the
        // next call or the end of the test.
        map_px.assign(W * H, v);
        fader_maps[0].map = picture{PIC_8BIT, W, H, map_px.data(), nullptr, nullptr, 0};
        fader_map_count = 1;
    }
    // The same seed gives the same frame. The alpha bytes are random too, which is why many tests
    // compare through colours().
    static Frame noise(uint32_t seed, size_t n = (size_t)W * H)
    {
        std::mt19937 rng(seed);
        Frame f(n);
        for (uint32_t& p : f)
            p = rng();
        return f;
    }
    // The chain on a given mix.
    void chain(const Frame& mix, int32_t ms = 20)
    {
        // cur_frame is read afresh on each call, because the blur stage can exchange it with
        // mixer_blur_frame. The mix must be W * H pixels.
        memcpy(cur_frame, mix.data(), mix.size() * 4);
        master_chain_run(ms);
    }
};

// The effect row on a w x h frame of pixel numbers (its own buffers).
struct EffectRow : MasterChain {
    Frame src, work, scratch_px;
    void size(int w, int h)
    {
        frame_width = w;
        frame_height = h;
        src.resize((size_t)w * h);
        // Each pixel holds its own index, so an output pixel tells which source place it came
        // from.
        for (size_t i = 0; i < src.size(); i++)
            src[i] = (uint32_t)i;
        work = src;
        scratch_px.assign(src.size(), 0);
        cur_frame = work.data();
        fx_frames[0] = scratch_px.data();
    }
    // Starts from the untouched source each time. Only the offsets kept by the effect row carry
    // over between calls, so a shift seen here is the whole offset and not the last move.
    Frame step(int32_t ms)
    {
        memcpy(work.data(), src.data(), src.size() * 4);
        master_effect_row(ms);
        return work;
    }
    // The source shifted by k places along the run.
    Frame shifted(size_t k) const
    {
        Frame f(src.size());
        // Cyclic over the whole frame, not within a row: with 4 x 3 pixels and k = 1, pixel 11
        // lands on place 0.
        for (size_t i = 0; i < f.size(); i++)
            f[(i + k) % f.size()] = src[i];
        return f;
    }
};

TEST_F(EffectRow, SkipShearsAndRestartsTheSource)
{
    size(4, 2);
    EXPECT_EQ(step(40), src) << "all values 0: untouched";
    mixer_state.effect_row_size = 1;
    // A skip of 1 drops one source pixel after each row: row 0 takes 0 to 3, pixel 4 is passed
    // over, and row 1 takes 5 to 7. The source then runs out and reading starts again at 0.
    EXPECT_EQ(step(40), (Frame{0, 1, 2, 3, 5, 6, 7, 0}));
}

TEST_F(EffectRow, StartAddMovesRowsAndWraps)
{
    size(3, 50);
    mixer_state.effect_row_start_add = 1;
    // An add of 1 moves one row per millisecond, so 40 ms give 40 rows of 3 pixels. The next call
    // reaches 80, which is 30 past the height of 50.
    EXPECT_EQ(step(40), shifted(40 * 3)) << "40 rows down";
    EXPECT_EQ(step(40), shifted(30 * 3)) << "80 rows wrap to 30";
    EXPECT_EQ(mixer_state.effect_row_start, 0) << "the parameter is not written";
    // Setting the parameter restarts from it.
    mixer_state.effect_row_start = 10;
    EXPECT_EQ(step(40), shifted(0)) << "10 + 40 is a whole turn";
    // The whole turn left the offset at 0, so one more millisecond shows a single row.
    EXPECT_EQ(step(1), shifted(1 * 3));
}

TEST_F(EffectRow, PosAddMovesPlacesWithRowCarry)
{
    size(4, 3);
    mixer_state.effect_row_pos_add = 1;
    const Frame one = step(1);
    EXPECT_EQ(one, shifted(1));
    EXPECT_EQ(one[4], src[3]) << "the last pixel of a row starts the next";
    EXPECT_EQ(one[0], src[11]) << "the frame's last pixel comes first";
    EXPECT_EQ(step(1), shifted(2));
}

TEST_F(EffectRow, OffsetsBeyondAByteStayOutOfTheParameters)
{
    size(2, 1080);
    mixer_state.effect_row_start_add = 1;
    mixer_state.effect_row_pos_add = 1;
    for (int f = 0; f < 10; f++)
        step(40);
    // Ten steps of 40 ms make 400, more than a byte can hold. The height of 1080 keeps the offset
    // from wrapping, so the full number can be checked.
    EXPECT_EQ(master_chain.row_start, 400);
    EXPECT_EQ(mixer_state.effect_row_start, 0);
    EXPECT_EQ(mixer_state.effect_row_pos, 0);
    // All adds 0: both offsets back to 0, the parameters too.
    mixer_state.effect_row_start_add = mixer_state.effect_row_pos_add = 0;
    // With both adds at 0, values set in the parameters are cleared as well and do not move the
    // picture.
    mixer_state.effect_row_start = 100;
    mixer_state.effect_row_pos = 1;
    EXPECT_EQ(step(40), src);
    EXPECT_EQ(mixer_state.effect_row_start, 0);
    EXPECT_EQ(mixer_state.effect_row_pos, 0);
    EXPECT_EQ(master_chain.row_start, 0);
    mixer_state.effect_row_start_add = 1;
    // One row of 2 pixels. The old offset of 400 rows would show here if it had survived the
    // reset.
    EXPECT_EQ(step(1), shifted(2)) << "from 0 again";
}

TEST_F(EffectRow, RandomSkipKeepsItsLastValue)
{
    size(4, 2);
    // A random range of 10 draws skips from 0 to 9 and writes them to effect_row_size itself, so
    // that parameter is where the drawn value is read.
    mixer_state.effect_row_size_rand = 10;
    bool seen[10] = {};
    for (int f = 0; f < 60; f++) {
        step(20);
        ASSERT_GE(mixer_state.effect_row_size, 0);
        ASSERT_LT(mixer_state.effect_row_size, 10);
        seen[mixer_state.effect_row_size] = true;
    }
    EXPECT_EQ(std::count(seen, seen + 10, true), 10);
    // Turning the random range off stops the drawing but does not restore an earlier skip; the
    // last one drawn stays in force.
    const int32_t last = mixer_state.effect_row_size;
    mixer_state.effect_row_size_rand = 0;
    step(20);
    step(20);
    EXPECT_EQ(mixer_state.effect_row_size, last);
}

// The tables as the mixer's values give them.
struct Grade : MasterChain {
    // Counts the entries that differ from tables that change nothing. master_lut is three tables
    // of 256, one per colour; master_grey_lut is indexed by the sum of the three colour bytes, so
    // its neutral value is a third of the index.
    static int identity_errors()
    {
        int errors = 0;
        for (int c = 0; c < 3; c++)
            for (int i = 0; i < 256; i++)
                errors += master_lut[256 * c + i] != i;
        for (int s = 0; s < 768; s++)
            errors += master_grey_lut[s] != s / 3;
        return errors;
    }
    static uint8_t lut(int c, int i)   // c: 0 blue, 1 green, 2 red
    {
        return master_lut[256 * c + i];
    }
};

TEST_F(Grade, MiddleBrightnessIsTheIdentity)
{
    // The range 0 to 127 has two middle values, and both must leave the picture alone.
    for (int32_t b : {63, 64}) {
        mixer_state.brightness = b;
        master_grade_tables();
        EXPECT_EQ(identity_errors(), 0) << b;
    }
    mixer_state.brightness = 127;
    master_grade_tables();
    EXPECT_EQ(memcmp(master_lut, tone_curve_up, 256), 0);
    mixer_state.brightness = 0;
    master_grade_tables();
    EXPECT_EQ(memcmp(master_lut + 512, tone_curve_down, 256), 0);
    // The generator's output is added and held to 0..127.
    mixer_state.brightness = 64;
    mixer_state.brightness_gen = 1;
    // 64 + 1000 is held to 127, so the result is the full upward curve, as with brightness 127
    // alone.
    mixer_state.gen.out_a = 1000;
    master_grade_tables();
    EXPECT_EQ(memcmp(master_lut + 256, tone_curve_up, 256), 0);
}

TEST_F(Grade, ContrastCutsBelowItsLevel)
{
    mixer_state.contrast = 127;
    mixer_state.brightness = 100;
    master_grade_tables();
    // Brightness 100 lies 36 of the 63 steps above the middle, so each value moves 36/63 of the
    // way from itself to the upward curve.
    auto L = [](int i) { return i + (tone_curve_up[i] - i) * 36 / 63; };
    for (int c = 0; c < 3; c++) {
        for (int j = 0; j < 127; j++)
            ASSERT_EQ(lut(c, j), 0) << j;
        EXPECT_EQ(lut(c, 127), L(0));
        // Contrast stretches 127..255 to 0..255 before the brightness curve is applied. Input 191
        // becomes 64 * 255 / 128 = 127 and then L(127).
        for (int j = 127; j < 256; j++)
            ASSERT_EQ(lut(c, j), L((j - 127) * 255 / 128)) << j;
        EXPECT_EQ(lut(c, 255), L(255));
    }
    // The grey output passes the curve twice.
    for (int j = 0; j < 256; j++)
        ASSERT_EQ(master_grey_lut[3 * j + 2], lut(0, lut(0, j))) << j;
}

TEST_F(Grade, ColorizeTintsByTheWheel)
{
    mixer_state.colorize = 127;
    mixer_state.colorize_color = 41;   // yellow: no blue
    master_grade_tables();
    for (int i = 0; i < 256; i++) {
        ASSERT_EQ(lut(0, i), 0);
        ASSERT_EQ(lut(1, i), i);
        ASSERT_EQ(lut(2, i), i);
    }
    // Half strength mixes each value with its tinted one at 64/127. For input 255, green becomes
    // 255 - 74 * 64 / 127 = 218 and red, whose tint is 0, becomes 127.
    mixer_state.colorize = 64;
    mixer_state.colorize_color = 144;   // (0, 181, 255)
    master_grade_tables();
    for (int i = 0; i < 256; i++) {
        ASSERT_EQ(lut(1, i), i + ((i * 181 / 255) - i) * 64 / 127) << i;
        ASSERT_EQ(lut(2, i), i - i * 64 / 127) << i;
        ASSERT_EQ(lut(0, i), i) << i;
    }
    // The generator moves the colour with one wrap, then holds it.
    mixer_state.colorize = 127;
    mixer_state.colorize_color_gen = 1;
    struct {
        int32_t colour, gen, entry;
    } wraps[] = {{250, 10, 5}, {5, -10, 250}, {5, -300, 0}, {250, 300, 255}, {100, 0, 100}};
    // The wrap is by 255 and happens once: 250 + 10 = 260 gives 5, and 5 - 10 = -5 gives 250. 5 -
    // 300 is still -40 after the wrap and is held at 0; 250 + 300 is still 295 and is held at 255.
    // At full strength, input 255 returns the palette colour itself, stored red first while the
    // tables start with blue.
    for (auto w : wraps) {
        mixer_state.colorize_color = w.colour;
        mixer_state.gen.out_a = w.gen;
        master_grade_tables();
        EXPECT_EQ(lut(2, 255), hue_palette[w.entry][0]) << w.colour << " " << w.gen;
        EXPECT_EQ(lut(1, 255), hue_palette[w.entry][1]) << w.colour << " " << w.gen;
        EXPECT_EQ(lut(0, 255), hue_palette[w.entry][2]) << w.colour << " " << w.gen;
    }
}

TEST_F(Grade, KeyBandWithSoftEdges)
{
    mixer_state.key_down = 100;
    mixer_state.key_up = 110;
    mixer_state.key_color = 128;   // (0, 255, 247)
    mixer_state.key_level_clear = 1;
    master_grade_tables();
    // Blue, green, red, to match the order of the tables.
    const int key[3] = {247, 255, 0};
    for (int c = 0; c < 3; c++) {
        // Inside the band the output is the key colour. Over 15 values on either side it fades
        // with the distance d as (17 - d) / 17, and beyond that the clear setting gives 0.
        for (int i = 0; i < 256; i++) {
            int want = 0;
            if (i >= 100 && i <= 110)
                want = key[c];
            else if (i >= 85 && i < 100)
                want = key[c] * (17 - (100 - i)) / 17;
            else if (i > 110 && i <= 125)
                want = key[c] * (17 - (i - 110)) / 17;
            ASSERT_EQ(lut(c, i), want) << c << " " << i;
        }
    }
    // One step outside the band leaves 16/17, or 232; the last soft step, 15 away, leaves 2/17, or
    // 29.
    EXPECT_EQ(lut(0, 99), 247 * 16 / 17);
    EXPECT_EQ(lut(0, 85), 247 * 2 / 17);
    for (int v = 0; v < 768; v++)
        ASSERT_EQ(master_grey_lut[v], v / 3) << "the grey table keeps its values";

    // The ends are never softened; a band of one value is none.
    mixer_state.key_level_clear = 0;
    // This band touches the values next to both ends, so a soft edge would fall on 0 and 255. They
    // must keep their own values, as clearing is off.
    mixer_state.key_down = 1;
    mixer_state.key_up = 254;
    master_grade_tables();
    EXPECT_EQ(lut(0, 0), 0);
    EXPECT_EQ(lut(0, 255), 255);
    EXPECT_EQ(lut(0, 1), 247);
    EXPECT_EQ(lut(0, 254), 247);
    // Equal limits switch the key off, so not even the value 50 takes the key colour.
    mixer_state.key_down = mixer_state.key_up = 50;
    master_grade_tables();
    EXPECT_EQ(identity_errors(), 0);
    // The widest band covers every input, so the whole green table holds the key's 255.
    mixer_state.key_down = 0;
    mixer_state.key_up = 255;
    master_grade_tables();
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(lut(1, i), 255);
    // Clearing without a band: black.
    mixer_state.key_up = 0;
    mixer_state.key_level_clear = 1;
    master_grade_tables();
    for (int i = 0; i < 768; i++)
        ASSERT_EQ(master_lut[i], 0);
}

TEST_F(Grade, PassesTwoPixelsAStepEqualThePlainLoops)
{
    for (int graded = 0; graded < 2; graded++) {
        // At rest (identity tables) and with every table changed.
        mixer_state.colorize = graded ? 90 : 0;
        mixer_state.colorize_color = 200;
        mixer_state.brightness = graded ? 20 : 64;
        mixer_state.contrast = graded ? 30 : 0;
        mixer_state.key_down = graded ? 60 : 0;
        mixer_state.key_up = graded ? 70 : 0;
        master_grade_tables();
        // Makes sure the second round really runs with changed tables; otherwise both rounds could
        // test the identity.
        EXPECT_EQ(identity_errors() == 0, graded == 0);
        // The odd lengths leave one pixel over after the steps of two, and 0 must write nothing at
        // all.
        for (size_t n : {0, 1, 2, 7, 64}) {
            // Input and output start as different noise, so a wrong alpha source or a write past n
            // shows up as a changed value.
            const Frame in = noise(1, 64), out = noise(2, 64);
            Frame a = out, b = out, c = out, d = out;
            master_grade_pass(a.data(), in.data(), n);
            master_grade_pass_ref(b.data(), in.data(), n);
            master_grade_pass_grey(c.data(), in.data(), n);
            master_grade_pass_grey_ref(d.data(), in.data(), n);
            EXPECT_EQ(a, b) << n;
            EXPECT_EQ(c, d) << n;
            for (size_t i = 0; i < n; i++) {
                ASSERT_EQ(a[i] >> 24, out[i] >> 24) << "colour keeps the alpha byte";
                ASSERT_EQ(c[i], master_grey_lut[pix_rgb_sum(in[i])] * 0x010101u) << "grey: alpha 0";
                if (!graded) {
                    ASSERT_EQ(a[i] & 0xFFFFFF, in[i] & 0xFFFFFF);
                }
            }
            if (n < 64) {
                EXPECT_EQ(a[n], out[n]) << "nothing past n";
                EXPECT_EQ(c[n], out[n]) << "nothing past n";
            }
        }
    }
}

TEST_F(Grade, GreyOutputShowsNoKey)
{
    // The band covers most values, so a key leaking into the grey output would change most of the
    // picture.
    mixer_state.gray = 1;
    mixer_state.key_down = 0;
    mixer_state.key_up = 200;
    mixer_state.key_color = 0;
    const Frame mix = noise(3);
    chain(mix);
    for (int i = 0; i < W * H; i++)
        ASSERT_EQ(out_frame[i], (uint32_t)(pix_rgb_sum(mix[i]) / 3) * 0x010101u) << i;
    // Without grey the key shows, alpha as the output held it.
    mixer_state.gray = 0;
    // The colour pass leaves the output's alpha byte alone, so a known value is put there first to
    // tell it from the mix's 0xFF.
    std::fill_n(out_frame, W * H, 0x7F000000);
    // 0x10, 0x20 and 0x30 all lie in the band 0..200, so each channel takes its part of key colour
    // 0, which is red.
    chain(filled(0xFF102030));
    EXPECT_EQ(colours(out_frame), colours(filled(0xFFFF0000)));
    EXPECT_EQ(out_frame[0] >> 24, 0x7Fu);
}

// The blur stage of the chain.
using ChainBlur = MasterChain;

TEST_F(ChainBlur, FirstBlurredFrameStartsFromTheMix)
{
    const Frame a = noise(4), b = noise(5);
    // The pointer is kept to see whether the frame buffers end up exchanged after a run.
    uint32_t* mix = cur_frame;
    chain(a);
    EXPECT_EQ(master_chain.blur_active, 0);
    EXPECT_EQ(cur_frame, mix);
    // blur 0 with the generator at 30: level 30, seeded from the mix.
    mixer_state.blur_gen = 1;
    mixer_state.gen.out_a = 30;
    // A white history would brighten the result if the first blurred frame used it instead of
    // seeding from the mix.
    std::fill(history.begin(), history.end(), 0xFFFFFFFF);
    chain(a);
    EXPECT_EQ(master_chain.blur_active, 1);
    EXPECT_EQ(colours(out_frame), colours(a)) << "history seeded: motion gives the mix";
    EXPECT_EQ(cur_frame, mix) << "motion's exchange and the chain's cancel";
    chain(b);
    Frame want = a;
    // Level 30 takes 2 * 30 off 255, so b is blended into the earlier output with 195. The history
    // is now a, not a new seed.
    pix_blend(want.data(), b.data(), 255 - 60, -1);
    EXPECT_EQ(colours(out_frame), colours(want));
    // Back to 0 and on again: a fresh seed.
    mixer_state.gen.out_a = -40;
    chain(b);
    EXPECT_EQ(master_chain.blur_active, 0);
    mixer_state.gen.out_a = 30;
    chain(a);
    EXPECT_EQ(colours(out_frame), colours(a));
}

TEST_F(ChainBlur, UnknownNameExchangesAndTypeSwitchKeepsTheHistory)
{
    const Frame a = noise(6), b = noise(7), c = noise(8);
    mixer_state.blur = 3;   // a box narrower than the frame
    frame_blur_type = "Motion";   // names compare case and all
    uint32_t *mix = cur_frame, *hist = mixer_blur_frame;
    chain(a);
    EXPECT_EQ(colours(out_frame), colours(a)) << "nothing blurred";
    EXPECT_EQ(master_chain.blur_active, 1);
    // The exchange happens even though no blur was applied. The plain mix of this frame is
    // therefore in mixer_blur_frame when the next frame starts.
    EXPECT_EQ(cur_frame, hist);
    EXPECT_EQ(mixer_blur_frame, mix);
    // Then "motion" blends against the unblurred mix kept, without a seed.
    frame_blur_type = "motion";
    // Blur stayed active through the change of name, so the history is still a. Level 3 gives the
    // weight 255 - 6 = 249.
    chain(b);
    Frame want = a;
    pix_blend(want.data(), b.data(), 255 - 6, -1);
    EXPECT_EQ(colours(out_frame), colours(want));
    // "horizontal" leaves its blurred mix as the history; "luma" folds into it.
    frame_blur_type = "horizontal";
    chain(c);
    // Copied at once, since the next run overwrites the output and this picture is needed as the
    // expected history.
    const Frame blurred_c = copy(out_frame);
    EXPECT_NE(colours(out_frame), colours(c));
    frame_blur_type = "luma";
    chain(a);
    for (int i = 0; i < W * H; i++) {
        // The history's weight follows its own brightness: at level 3 a grey of 255 gives 3, 170
        // gives 2 and 84 gives 0. The two coltab rows, k and 127 - k, split a total weight of 127
        // between the history and the new mix.
        const int k = 3 * (pix_rgb_sum(blurred_c[i]) / 3) / 255;
        for (int s = 0; s < 24; s += 8) {
            const uint8_t h = blurred_c[i] >> s & 0xFF, m = a[i] >> s & 0xFF;
            ASSERT_EQ(out_frame[i] >> s & 0xFF, (uint8_t)(coltab[k * 256 + h] + coltab[(127 - k) * 256 + m])) << i;
        }
    }
}

TEST_F(MasterChain, TimeDistortStartsOnAFullRing)
{
    map_all(0xF8);
    mixer_state.time_distort = 128;
    mixer_state.time_distort_map = 0;
    chain(noise(9));
    EXPECT_EQ(mixer_time_distort_pos(), 0) << "type 0: no push";
    // The first distorted frame fills the ring before reading it, so whichever slot the map
    // selects holds the same picture. Without the fill, the cleared ring would show through.
    mixer_state.time_distort_type = 1;
    const Frame a = noise(10), b = noise(11);
    chain(a);
    EXPECT_EQ(master_chain.tdist_filled, 1);
    EXPECT_EQ(colours(out_frame), colours(a)) << "all 17 slots hold the output";
    chain(b);
    // Now the ring holds a as well as b, so the delayed slots bring back parts of the earlier
    // frame.
    EXPECT_NE(colours(out_frame), colours(b));
    // Switching the type off clears the filled flag. Switching it on again must refill the ring,
    // or the frames from before the pause would come back.
    mixer_state.time_distort_type = 0;
    chain(b);
    EXPECT_EQ(master_chain.tdist_filled, 0);
    EXPECT_EQ(colours(out_frame), colours(b));
    mixer_state.time_distort_type = 1;
    chain(a);
    EXPECT_EQ(colours(out_frame), colours(a)) << "refilled";
}

// Sources on render workers and the master stage share the ring: calls are
// serialised.
TEST_F(MasterChain, TimeDistortThreadsShareTheRing)
{
    mixer_state.time_distort_type = 3;
    mixer_state.time_distort = 64;
    // Each caller has its own frame and its own filled flag; only the ring and its position are
    // shared between the threads.
    auto caller = [](uint32_t seed) {
        int32_t filled = 0;
        Frame f = noise(seed);
        for (int k = 0; k < 200; k++)
            mixer_time_distort(f.data(), &filled);
    };
    std::thread one(caller, 1), two(caller, 2);
    caller(3);
    // Both threads must have ended before the position is read. Three callers with 200 calls each
    // make 600 pushes, one per call, and a lost one would leave the position elsewhere.
    one.join();
    two.join();
    EXPECT_EQ(mixer_time_distort_pos(), 600 % TDIST_RING_FRAMES);
}

using MasterLast = MasterChain;

TEST_F(MasterLast, FaderThreeAfterTheChainShowsTheMasterLayer)
{
    // Moves fader 3 behind the master chain. At level 255 it covers the mix, so layer 3 must come
    // out with its colours untouched by the brightness set below.
    master_last = 1;
    types("cross");
    levels(128, 0, 255);
    mixer_state.brightness = 127;   // the chain brightens, fader 3 covers it
    frame();
    EXPECT_EQ(colours(out_frame), colours(filled(LAYER[3])));
    // Stops here if fewer than two points were recorded, because the next lines index from the
    // end. The fader 3 point must come just before the final point 0 and refer to the finished
    // output.
    ASSERT_GE(gl_points.size(), 2u);
    EXPECT_EQ(gl_points[gl_points.size() - 2].first, 3);
    EXPECT_EQ(gl_points[gl_points.size() - 2].second, out_frame);
    EXPECT_EQ(gl_points.back().first, 0);
    // At 0 no fader 3.
    levels(128, 0, 0);
    // The first frame's points are still in the list, and its fader 3 entry would fail the loop
    // below.
    gl_points.clear();
    frame();
    for (const auto& p : gl_points)
        EXPECT_NE(p.first, 3);
    EXPECT_NE(colours(out_frame), colours(filled(LAYER[3])));
}

}  // namespace
