/*
 * Checks which settings make rows of the pfx_effects table active, how a level is read for a
 * frame, and how a switch fade mixes an effect's output with its input. The row checks walk a
 * table of member pointers, so one loop can clear and set the fields of any listed row. The level
 * and fade checks call pfx_fx_level and the pfx_switch_fade pair directly on hand-set records.
 * Besides the records, the tests change the global midi_touchpad, which the fixture saves and puts
 * back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "control/midi_touchpad.h"
#include "pfx_fixture.h"
#include "posteffects/effects/pfx_fx_frame.h"

namespace {

struct PfxFrame : PfxTest {
    // Copied when the fixture object is built, ahead of SetUp. GoogleTest builds a new object for
    // each test, so this holds the value from before the test body.
    midi_touchpad_state pad0 = midi_touchpad;
    void SetUp() override
    {
        PfxTest::SetUp();
        start();
    }
    void TearDown() override
    {
        midi_touchpad = pad0;
        PfxTest::TearDown();
    }
};

// The rows whose test is a switch (either of two), optionally with a level
// that must be non-zero or linked.
struct active_case {
    // Index into pfx_effects. The key beside it catches a table whose rows have moved: the test
    // compares both before it trusts the row.
    int row;
    const char* key;
    uint8_t pfx_record::*sw;
    // Null when the row has a single switch; the loops test it before use.
    uint8_t pfx_record::*sw2;
    // Null together with link for rows that need no level. The test follows link whenever level is
    // set, so the two must be given as a pair.
    int32_t pfx_record::*level;
    uint8_t pfx_record::*link;
};

#define S(row, key, f) {row, key, &pfx_record::f, nullptr, nullptr, nullptr}
#define S2(row, key, f, g) {row, key, &pfx_record::f, &pfx_record::g, nullptr, nullptr}
// The link's name is pasted from the level's: posterize_level gives posterize_level_gen. A level
// whose link field is named otherwise can't use this macro.
#define L(row, key, f, lv) {row, key, &pfx_record::f, nullptr, &pfx_record::lv, &pfx_record::lv##_gen}

// Two switches serve two rows each: feedback drives rows 4 and 44, merge rows 2 and 54. In both
// pairs one row also needs a level, so with feedback on, its level 0 and no link, row 44 is active
// while row 4 is not.
const active_case active_cases[] = {
    S(2, "merge_in", merge),
    L(4, "feedback_out", feedback, feedback_level),
    S(6, "lens_twirl", lens_twirl),
    S2(7, "flip", flip_hor, flip_ver),
    S2(8, "mirror", mirror_hor, mirror_ver),
    S2(9, "mirror_smooth", mirror_hor_cross, mirror_ver_cross),
    L(11, "zoom", zoom, zoom_size),
    L(12, "mosaic", mosaic, mosaic_size),
    S(13, "mosaic_8/16", mosaic816),
    S(14, "vectorize", vectorize),
    S(15, "blur", blur),
    L(16, "gausian", gausian, gausian_size),
    S(17, "gray", gray),
    S(18, "emboss", emboss),
    S(19, "nega", nega),
    S(21, "merge_swap", merge_swap),
    S(22, "threshold", trashhold),
    L(23, "posterize", posterize, posterize_level),
    S(24, "dither", dither),
    S(25, "font", font),
    S(26, "modulo", modulo),
    L(27, "vertical3d", vertical3d, vertical3d_size),
    L(28, "luma_pixel", luma_pixel, luma_pixel_size),
    L(29, "luma_blur", luma_blur, luma_blur_size),
    L(30, "emboss_blur", emboss_blur, emboss_blur_size),
    L(31, "pixelate_interpol", pixelate_interpol, pixelate_interpol_size),
    L(32, "offset", offset, offset_level),
    S(35, "difference", difference),
    L(36, "hue", hue, hue_level),
    L(39, "3dsphere", _3dsphere, _3dsphere_size),
    L(42, "countour", countour, countour_step),
    S(44, "feedback_in", feedback),
    L(54, "merge_out", merge, merge_level),
};

// A record with every switch and level of the cases off.
pfx_record all_off()
{
    // Starts from the defaults, so fields outside the table keep their default values. The links
    // are not cleared here: the "level 0, no link" check counts on them being 0 by default.
    pfx_record r = PfxTest::defaults(0);
    for (const active_case& c : active_cases) {
        r.*c.sw = 0;
        if (c.sw2)
            r.*c.sw2 = 0;
        if (c.level)
            r.*c.level = 0;
    }
    // Row 34 is not in the table, so its link is cleared by hand. Its pos_x and pos_y stay at
    // their defaults, which must be 0 for the row to count as inactive.
    r.pos_gen = 0;
    return r;
}

// The active tests of the common frame's rows, including the rows whose test
// is more than a switch.
TEST_F(PfxFrame, ActiveTestsOfTheEffectRows)
{
    for (const active_case& c : active_cases) {
        const pfx_effect& e = pfx_effects[c.row];
        EXPECT_STREQ(e.key, c.key);
        pfx_record r = all_off();
        EXPECT_FALSE(e.active(&r)) << c.key;
        // Tries the switches one at a time from a cleared record, so for "flip" both flip_hor
        // alone and flip_ver alone have to activate the row.
        for (uint8_t pfx_record::*sw : {c.sw, c.sw2}) {
            if (!sw)
                continue;
            r = all_off();
            r.*sw = 1;
            if (c.level) {
                EXPECT_FALSE(e.active(&r)) << c.key << ": level 0, no link";
                // Any non-zero link should do. It is taken away again before the level is set to
                // 1, so the check after the block sees the level acting without a link.
                r.*c.link = 4;
                EXPECT_TRUE(e.active(&r)) << c.key << ": level 0 with a link";
                r.*c.link = 0;
                r.*c.level = 1;
            }
            EXPECT_TRUE(e.active(&r)) << c.key;
            // Only the switch goes off; a level of 1 stays in the record and must not keep the row
            // active.
            r.*sw = 0;
            EXPECT_FALSE(e.active(&r)) << c.key;
        }
    }

    pfx_record r = all_off();
    // Rows with further conditions. They are first checked as inactive on one cleared record, then
    // activated below by single fields.
    struct other_row {
        int row;
        const char* key;
    } others[] = {{1, "screenshot"}, {10, "zoom2x"}, {20, "strobo"}, {34, "shift"}, {38, "levels"}, {45, "gapper"}};
    for (const other_row& o : others) {
        EXPECT_STREQ(pfx_effects[o.row].key, o.key);
        EXPECT_FALSE(pfx_effects[o.row].active(&r)) << o.key;
    }
    // Builds a cleared record for every call, so the one field the lambda sets decides the result
    // and nothing carries over from the call before.
    auto active = [&](int row, auto set) {
        pfx_record x = all_off();
        set(x);
        return pfx_effects[row].active(&x) != 0;
    };
    EXPECT_TRUE(active(1, [](pfx_record& x) { x.screenshot_held = 1; }));
    EXPECT_TRUE(active(1, [](pfx_record& x) { x.screenshot_take = 1; }));
    EXPECT_TRUE(active(10, [](pfx_record& x) { x.zoom2x = 1; }));
    // The phase is enough with the zoom2x switch at 0; strobo_fade does the same for row 20 below.
    EXPECT_TRUE(active(10, [](pfx_record& x) { x.zoom2x_phase = 3; }));
    EXPECT_TRUE(active(20, [](pfx_record& x) { x.strobo = 1; }));
    EXPECT_TRUE(active(20, [](pfx_record& x) { x.strobo_fade = 9; }));
    EXPECT_TRUE(active(34, [](pfx_record& x) { x.pos_x = 1; }));
    // A negative offset counts too, so the test must be for non-zero and not for greater than 0.
    EXPECT_TRUE(active(34, [](pfx_record& x) { x.pos_y = -1; }));
    EXPECT_TRUE(active(34, [](pfx_record& x) { x.pos_gen = 34; }));
    EXPECT_TRUE(active(38, [](pfx_record& x) { x.blue_level = 254; }));
    EXPECT_TRUE(active(38, [](pfx_record& x) { x.red_level_gen = 1; }));
    EXPECT_FALSE(active(38, [](pfx_record& x) { x.green_level = 300; })) << "only below 255";
    EXPECT_TRUE(active(45, [](pfx_record& x) { x.gapper = 1; }));
}

// An inactive gapper takes over the stored count; an active one keeps its own.
TEST_F(PfxFrame, GapperActiveTest)
{
    // Ties the table row to the function called directly below, so the checks on it hold for the
    // row as well.
    EXPECT_EQ(pfx_effects[45].active, pfx_gapper_active);
    pfx_record r = defaults(0);
    r.gapper_frames = 21;
    r.gapper_frames_cur = 5;
    // The call writes to the record: gapper_frames_cur goes from 5 to 21 here, and the later
    // active call must leave 21 although gapper_frames is then 30.
    EXPECT_EQ(pfx_gapper_active(&r), 0);
    EXPECT_EQ(r.gapper_frames_cur, 21);
    r.gapper = 1;
    r.gapper_frames = 30;
    EXPECT_EQ(pfx_gapper_active(&r), 1);
    EXPECT_EQ(r.gapper_frames_cur, 21);
}

// A linked level stays active at 0; the frame's level is 0, so the effect
// leaves the frame; the stored level is untouched.
TEST_F(PfxFrame, LevelModulation)
{
    pfx_record& r = records[1];
    r.posterize = 1;
    r.posterize_level = 0;
    r.posterize_level_gen = 2;
    // Links count from 1, so link 2 reads gens[1]. With out_a at -40 a stored 0 gives -40, held to
    // 0, and a stored 100 gives 60. With out_a at 400 the sum of 500 is held to 255.
    r.gens[1].out_a = -40;
    module_ctx ctx{};
    ctx.slot = 1;
    ctx.instance = &r;
    EXPECT_TRUE(pfx_effects[23].active(&r));
    EXPECT_EQ(pfx_fx_level(&ctx, &r.posterize_level, r.posterize_level_gen, 0, 255), 0);
    r.posterize_level = 100;
    EXPECT_EQ(pfx_fx_level(&ctx, &r.posterize_level, r.posterize_level_gen, 0, 255), 60);
    r.gens[1].out_a = 400;
    EXPECT_EQ(pfx_fx_level(&ctx, &r.posterize_level, r.posterize_level_gen, 0, 255), 255);
    EXPECT_EQ(r.posterize_level, 100);
    r.posterize_level = 300;
    EXPECT_EQ(pfx_fx_level(&ctx, &r.posterize_level, 0, 0, 255), 300) << "no link: the stored value as it is";

    // The touchpad's value counts from the next frame.
    midi_touchpad = {.configured = 0, .on = 1, .button = 0, .mode = 0,
                     .x = 127, .y = 0, .slot_target = -1, .channel_target = 1};
    r.posterize_level = 10;
    // With a touchpad link the call returns the stored level and then overwrites it, unlike a
    // generator link. Stored 10 is returned and 200 written; the next call returns 200; link 77
    // still returns 200 but writes 0, which the check on the field then finds.
    EXPECT_EQ(pfx_fx_level(&ctx, &r.posterize_level, 76, 0, 200), 10);
    EXPECT_EQ(pfx_fx_level(&ctx, &r.posterize_level, 76, 0, 200), 200);
    EXPECT_EQ(pfx_fx_level(&ctx, &r.posterize_level, 77, 0, 200), 200);
    EXPECT_EQ(r.posterize_level, 0);
    midi_touchpad.channel_target = 2;
    r.posterize_level = 10;
    // Called for its write only. A change would show in the return value of the second call, not
    // of this one.
    pfx_fx_level(&ctx, &r.posterize_level, 76, 0, 200);
    EXPECT_EQ(pfx_fx_level(&ctx, &r.posterize_level, 76, 0, 200), 10) << "aimed at another channel";
    midi_touchpad.channel_target = 1;
    midi_touchpad.on = 0;
    pfx_fx_level(&ctx, &r.posterize_level, 76, 0, 200);
    EXPECT_EQ(r.posterize_level, 10) << "pad off";
}

// An effect that inverts the frame, with its switch fade.
void invert_with_fade(const pfx_record* r, uint32_t* frame, uint32_t* saved)
{
    pfx_switch_fade_keep(r, PFX_XF_DITHER, frame, saved);
    // Inversion changes every byte, since b and 255 - b can't be equal for a whole number, so any
    // share of the source picture shows in the result.
    for (size_t i = 0; i < engine_frame_pixels(); i++)
        frame[i] = ~frame[i];
    pfx_switch_fade_blend(r, PFX_XF_DITHER, frame, saved);
}

TEST_F(PfxFrame, SwitchFades)
{
    std::mt19937 rng(120);
    const size_t n = pixels();
    // One row longer than the frame and filled with a marker, so both an unwanted copy and a copy
    // that runs too far can be seen.
    std::vector<uint32_t> picture(n), frame, saved(n + (size_t)frame_width, 0x12345678);
    for (uint32_t& p : picture)
        p = (uint32_t)rng();
    pfx_record r = defaults(0);

    // Steady: the effect alone; the saved buffer is not touched.
    frame = picture;
    invert_with_fade(&r, frame.data(), saved.data());
    for (size_t i = 0; i < n; i++)
        ASSERT_EQ(frame[i], ~picture[i]);
    EXPECT_EQ(saved[0], 0x12345678u);

    // Fading out at level 0: the processed picture.
    r.xfade_mode[PFX_XF_DITHER] = PFX_XFADE_OUT;
    r.xfade_level = 0;
    frame = picture;
    invert_with_fade(&r, frame.data(), saved.data());
    for (size_t i = 0; i < n; i++)
        ASSERT_EQ(frame[i], ~picture[i]);
    EXPECT_EQ(saved[0], picture[0]);
    EXPECT_EQ(saved[n], 0x12345678u) << "nothing past the frame";

    // Fading in at level 0 and out at 255: the unprocessed picture, each
    // byte d + floor((s - d) x 255 / 256).
    for (uint8_t mode : {PFX_XFADE_IN, PFX_XFADE_OUT}) {
        r.xfade_mode[PFX_XF_DITHER] = mode;
        // Both settings give the saved picture its greatest weight, 255 of 256; the two modes run
        // in opposite directions over the same level.
        r.xfade_level = mode == PFX_XFADE_IN ? 0 : 255;
        frame = picture;
        invert_with_fade(&r, frame.data(), saved.data());
        for (size_t i = 0; i < n; i++)
            for (int b = 0; b < 32; b += 8) {
                int s = (picture[i] >> b) & 255, d = (~picture[i] >> b) & 255;
                int got = (frame[i] >> b) & 255;
                // The floor matters for falling bytes. With s = 55 and d = 200 the step is -144.4,
                // floored to -145, which gives 55; cutting towards zero would give 56. With s =
                // 200 and d = 55 the result is 199, one short of the source.
                ASSERT_EQ(got, d + (int)std::floor((s - d) * 255 / 256.0)) << i;
                ASSERT_LE(std::abs(got - s), 1);
            }
    }

    // Another switch's fade leaves this one alone.
    r.xfade_mode[PFX_XF_DITHER] = PFX_XFADE_STEADY;
    r.xfade_mode[PFX_XF_FLIP_HOR] = PFX_XFADE_IN;
    frame = picture;
    invert_with_fade(&r, frame.data(), saved.data());
    EXPECT_EQ(frame[5], ~picture[5]);
}

}  // namespace
