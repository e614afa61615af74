// The combo cross-fade, tick by tick.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "combo_fixture.h"
#include "gui/win_pfx.h"

namespace {

using edit_fn = std::function<void(pfx_record&)>;

// Drives one whole fade for the tests below. The target pointer is only borrowed: the combo table
// owns the record, and the next give() on slot 1 frees it, so target is good only until the next
// fade() call.
struct ComboFade : ComboTest {
    pfx_record* target = nullptr;

    // Channel 0 starts as from, slot 1 holds to; the fade starts and runs
    // one tick at a time until it ends: the channel record after each tick
    // (entry t shows the pass at t).
    std::vector<pfx_record> fade(const edit_fn& from, const edit_fn& to, uint8_t delux = 0)
    {
        // Starting from the defaults each time lets one test call fade() repeatedly without the
        // previous fade's end state leaking in.
        records[0] = base;
        if (from)
            from(records[0]);
        target = give(1, to);
        // This has to be set before combo_apply: with 0 the combo is applied at once, fading stays
        // 0 and the loop below would collect nothing.
        combo_states[0].autochange_fade = 1;
        combo_states[0].autochange_fade_delux = delux;
        combo_apply(0, 1);
        std::vector<pfx_record> out;
        // The cap keeps a fade that never ends from hanging the run; a size check of 50 then fails
        // instead.
        for (int i = 0; i < 1000 && combo_states[0].fading; i++) {
            tick(0);
            // The tick that clears fading is recorded too, so the last entry is the finished
            // record and not a step of the ramp.
            out.push_back(records[0]);
        }
        return out;
    }
    // The target as the fade's end leaves it.
    pfx_record end_of(const pfx_record& g) const
    {
        pfx_record e = g;
        pfx_record_rebuild(&e);
        // The position is checked against the one kept in the channel's state, which replaces
        // whatever the combo's record holds after the rebuild.
        e.pos_x = combo_states[0].target_x;
        e.pos_y = combo_states[0].target_y;
        return e;
    }
};

// Plain levels ramp in whole numbers over 50 passes, while a switch flips once, at pass 25. Red at
// t = 1 is 200 - 100 / 50 = 198.
TEST_F(ComboFade, LengthFiveLastsFiftyTicksHalfTimeAtTwentyFive)
{
    std::vector<pfx_record> r = fade(
        [](pfx_record& f) {
            f.gray = 0;
            f.red_level = 200;
            f.label[7] = {100, 40};
        },
        [](pfx_record& g) {
            g.gray = 1;
            g.red_level = 100;
            g.label[7] = {0, 90};
            g.gens[4].freq = 50;   // generator 5 waits for the end
            g.pos_x = 5;
        });
    ASSERT_EQ(r.size(), 50u);
    // Entry 49 is left out because it is the copy of the target: the ramp formula would give 200 -
    // 98 = 102 there, but the record already holds 100.
    for (int t = 0; t < 49; t++) {
        EXPECT_EQ(r[t].gray, t < 25 ? 0 : 1) << t;
        EXPECT_EQ(r[t].red_level, 200 - 100 * t / 50) << t;
        EXPECT_EQ(r[t].label[7].x, 100 - 100 * t / 50) << t;
        EXPECT_EQ(r[t].label[7].y, 40 + 50 * t / 50) << t;
        EXPECT_EQ(r[t].gens[4].freq, base.gens[4].freq) << t;
    }
    EXPECT_EQ(combo_states[0].fading, 0);
    pfx_record e = end_of(*target);
    // Comparing the bytes of the whole record also catches a field that no line above names, such
    // as one left part way.
    EXPECT_EQ(memcmp(&r[49], &e, sizeof e), 0) << "the final copy is exact";
    EXPECT_EQ(r[49].pos_x, 5);
    EXPECT_EQ(combo_states[0].fade_pos, 0);
}

// An effect that is on at one side only stays on for the whole ramp, and its off side counts as
// the neutral level, whatever level is stored there. Neutral is 4 for gausian_size and 64 for
// saturation_level.
TEST_F(ComboFade, LevelEffectsSwitchedOnOrOffRampFromOrToNeutral)
{
    std::vector<pfx_record> r = fade(
        [](pfx_record& f) {
            f.gausian = 0;
            // This level belongs to a switched-off effect, so it must not show: the first entry is
            // 4, not 99.
            f.gausian_size = 99;
            f.saturation = 1;
            f.saturation_level = 100;
        },
        [](pfx_record& g) {
            g.gausian = 1;
            g.gausian_size = 40;
            g.saturation = 0;
            g.saturation_level = 10;
        });
    ASSERT_EQ(r.size(), 50u);
    for (int t = 0; t < 49; t++) {
        EXPECT_EQ(r[t].gausian, 1) << t;
        EXPECT_EQ(r[t].gausian_size, 4 + 36 * t / 50) << t;
        EXPECT_EQ(r[t].saturation, 1) << t;
        EXPECT_EQ(r[t].saturation_level, 100 - 36 * t / 50) << t;
    }
    EXPECT_EQ(r[0].gausian_size, 4);
    // The last ramp step is 100 - 36 * 48 / 50 = 100 - 34 = 66, still heading for 64. The stored
    // 10 and the cleared switch arrive only with the final copy.
    EXPECT_EQ(r[48].saturation_level, 66);
    EXPECT_EQ(r[49].gausian_size, 40);
    EXPECT_EQ(r[49].saturation, 0);
    EXPECT_EQ(r[49].saturation_level, 10);
}

// Two types cannot be blended, so the level goes down to neutral, the type changes there, and the
// level climbs again. That detour needs both sides on, different types and a target level other
// than 0; otherwise the level runs straight.
TEST_F(ComboFade, TypedEffectsChangingTypePassThroughNeutral)
{
    std::vector<pfx_record> r = fade(
        [](pfx_record& f) {
            f.luma_blur = 1;
            f.luma_blur_type = 1;
            f.luma_blur_size = 10;
            f.offset = 1;          // same pair: a plain ramp
            f.offset_level = 200;
            f.vectorize = 0;       // off: from the neutral 200
            f.kaleido = 1;
            f.kaleido_type = 0;
            f.kaleido_size = 100;
        },
        [](pfx_record& g) {
            g.luma_blur = 1;
            g.luma_blur_type = 3;
            g.luma_blur_size = 20;
            g.offset = 1;
            g.offset_level = 100;
            g.vectorize = 1;
            g.vectorize_type = 0;
            g.vectorize_level = 700;
            g.kaleido = 1;
            g.kaleido_type = 1;
            g.kaleido_size = 0;    // a level of 0: no pass through neutral
        });
    ASSERT_EQ(r.size(), 50u);
    for (int t = 0; t < 49; t++) {
        if (t < 25) {
            // At t = 24 this is 10 - 240 / 25 = 1, and at t = 25 the other branch starts from 0
            // with the new type.
            EXPECT_EQ(r[t].luma_blur_size, 10 - 10 * t / 25) << t;
            EXPECT_EQ(r[t].luma_blur_type, 1) << t;
        } else {
            EXPECT_EQ(r[t].luma_blur_size, 20 * (t - 25) / 25) << t;
            EXPECT_EQ(r[t].luma_blur_type, 3) << t;
        }
        EXPECT_EQ(r[t].luma_blur, 1) << t;
        EXPECT_EQ(r[t].offset_level, 200 - 100 * t / 50) << t;
        EXPECT_EQ(r[t].vectorize, 1) << t;
        EXPECT_EQ(r[t].vectorize_level, 200 + 500 * t / 50) << t;
        EXPECT_EQ(r[t].vectorize_type, 0) << t << " the target's type once it is on with a level";
        EXPECT_EQ(r[t].kaleido_size, 100 - 100 * t / 50) << t;
        EXPECT_EQ(r[t].kaleido_type, 0) << t << " the target's level is 0: the old type";
    }
}

// The step holds its starting value through the first half and moves only from t = 25. Where the
// type or the switch changes, the second half is split again at t = 37, with 16 as the turning
// point.
TEST_F(ComboFade, ContourChangesInTheSecondHalf)
{
    auto contour = [](uint8_t on, uint8_t type, int32_t step) {
        // Captured by value because the returned lambda is run after contour() has returned and
        // its parameters are gone.
        return [=](pfx_record& r) {
            r.countour = on;
            r.countour_type = type;
            r.countour_step = step;
        };
    };
    // Same type: 40 for the first half, then 40 to 80.
    std::vector<pfx_record> r = fade(contour(1, 2, 40), contour(1, 2, 80));
    for (int t = 0; t < 49; t++)
        EXPECT_EQ(r[t].countour_step, t < 25 ? 40 : 40 + 40 * (t - 25) / 25) << t;
    // Types differ: down to 16 by three quarters (u = 12), then up.
    r = fade(contour(1, 2, 40), contour(1, 4, 80));
    for (int t = 0; t < 49; t++) {
        int u = t < 25 ? 0 : t - 25;
        // Half of 25 passes is 12 in whole numbers, so both legs divide by 12. At u = 11 the step
        // is 40 - 22 = 18, at u = 12 it is 16 with type 4, and at u = 23 it is 16 + 58 = 74.
        EXPECT_EQ(r[t].countour_step, u < 12 ? 40 - 24 * u / 12 : 16 + 64 * (u - 12) / 12) << t;
        EXPECT_EQ(r[t].countour_type, u < 12 ? 2 : 4) << t;
    }
    // Switched on: off until three quarters, then up from 16.
    r = fade(contour(0, 1, 200), contour(1, 3, 64));
    for (int t = 0; t < 49; t++) {
        int u = t < 25 ? 0 : t - 25;
        EXPECT_EQ(r[t].countour, u < 12 ? 0 : 1) << t;
        // The old step of 200 never shows, since the contour was off: the record already holds 16
        // while the switch is still 0.
        EXPECT_EQ(r[t].countour_step, u < 12 ? 16 : 16 + 48 * (u - 12) / 12) << t;
        EXPECT_EQ(r[t].countour_type, u < 12 ? 1 : 3) << t;
    }
    // Switched off: down to 16 by three quarters, then off.
    r = fade(contour(1, 1, 100), contour(0, 3, 64));
    for (int t = 0; t < 49; t++) {
        int u = t < 25 ? 0 : t - 25;
        EXPECT_EQ(r[t].countour, u < 12 ? 1 : 0) << t;
        EXPECT_EQ(r[t].countour_step, u < 12 ? 100 - 84 * u / 12 : 16) << t;
        EXPECT_EQ(r[t].countour_type, u < 12 ? 1 : 3) << t;
    }
}

// With delux a switch that differs is kept on for the whole ramp, and its mode tells whether it is
// coming or going; without it the switch flips at t = 25 and the cross-fade fields stay 0.
TEST_F(ComboFade, SwitchesAtHalfTimeOrFadedByTheEffectsWithDelux)
{
    auto from = [](pfx_record& f) {
        f.flip_hor = 0;
        f.mirror_ver = 1;
        f.difference = 1;
        f.difference_type = 2;
        f.dither = 1;
        f.dither_type = 1;
        f.dither_level = 100;
    };
    auto to = [](pfx_record& g) {
        g.flip_hor = 1;
        g.mirror_ver = 0;
        g.difference = 0;
        g.difference_type = 1;
        g.dither = 1;
        g.dither_type = 4;
        g.dither_level = 0;
    };
    std::vector<pfx_record> r = fade(from, to, 1);
    ASSERT_EQ(r.size(), 50u);
    for (int t = 0; t < 49; t++) {
        EXPECT_EQ(r[t].flip_hor, 1) << t;
        EXPECT_EQ(r[t].xfade_mode[PFX_XF_FLIP_HOR], PFX_XFADE_IN) << t;
        EXPECT_EQ(r[t].mirror_ver, 1) << t;
        EXPECT_EQ(r[t].xfade_mode[PFX_XF_MIRROR_VER], PFX_XFADE_OUT) << t;
        // Dither is on at both sides, so its switch has nothing to fade even though its type and
        // level change.
        EXPECT_EQ(r[t].xfade_mode[PFX_XF_DITHER], PFX_XFADE_STEADY) << t;
        // The level starts at 0 and reaches 48 * 255 / 50 = 244 at the last ramp step; 255 never
        // appears, because the final copy sets it back to 0.
        EXPECT_EQ(r[t].xfade_level, t * 255 / 50) << t;
        EXPECT_EQ(r[t].difference_type, 2) << t << " the side that is on";
        // Unlike kaleido_type in the typed effects test, this type changes at half time although
        // the target's level is 0.
        EXPECT_EQ(r[t].dither_type, t < 25 ? 1 : 4) << t;
        EXPECT_EQ(r[t].dither_level, 100 - 100 * t / 50) << t;
    }
    EXPECT_EQ(r[49].xfade_level, 0);
    EXPECT_EQ(r[49].xfade_mode[PFX_XF_FLIP_HOR], 0);
    EXPECT_EQ(r[49].mirror_ver, 0);

    r = fade(from, to, 0);
    for (int t = 0; t < 49; t++) {
        EXPECT_EQ(r[t].flip_hor, t < 25 ? 0 : 1) << t;
        EXPECT_EQ(r[t].mirror_ver, t < 25 ? 1 : 0) << t;
        for (uint8_t m : r[t].xfade_mode)
            EXPECT_EQ(m, 0) << t;
        EXPECT_EQ(r[t].xfade_level, 0) << t;
        EXPECT_EQ(r[t].difference_type, t < 25 ? 2 : 1) << t;
    }
}

// Generator values are not blended directly: each runs down to 0 by half time and then up to the
// target. The fifth one keeps its old value until the final copy.
TEST_F(ComboFade, GeneratorsPassThroughZero)
{
    std::vector<pfx_record> r = fade(
        [](pfx_record& f) {
            f.gens[0].freq = 8;
            f.gens[3].sin = 30;
            f.gens[4].freq = 8;
        },
        [](pfx_record& g) {
            g.gens[0].freq = 16;
            g.gens[3].sin = 60;
            g.gens[4].freq = 16;
        });
    ASSERT_EQ(r.size(), 50u);
    for (int t = 0; t < 49; t++) {
        EXPECT_EQ(r[t].gens[0].freq, t < 25 ? 8 - 8 * t / 25 : 16 * (t - 25) / 25) << t;
        EXPECT_EQ(r[t].gens[3].sin, t < 25 ? 30 - 30 * t / 25 : 60 * (t - 25) / 25) << t;
        EXPECT_EQ(r[t].gens[4].freq, 8) << t;
    }
    EXPECT_EQ(r[24].gens[0].freq, 1);
    // The two halves meet here: 8 - 8 * 24 / 25 = 1 on the pass before, then 16 * 0 / 25 = 0.
    EXPECT_EQ(r[25].gens[0].freq, 0);
    EXPECT_EQ(r[49].gens[0].freq, 16);
    EXPECT_EQ(r[49].gens[4].freq, 16);
}

// Sorts fields by how they travel: blur with its size, zoom, font and generator choice jump at t =
// 25, while colours and rotation ramp.
TEST_F(ComboFade, HalfTimeSettingsInterpolatedValuesAndThePlane)
{
    std::vector<pfx_record> r = fade(
        [](pfx_record& f) {
            f.blur = 1;
            f.blur_size = 2;
            f.zoom2x = 0;
            f.font_face = 1;
            f.hue_level_gen = 3;
            f._3dplane = 1;
            f.high_color[1] = 0;
            f.kaleido_rot = -64;
        },
        [](pfx_record& g) {
            g.blur = 0;
            g.blur_size = 5;
            g.zoom2x = 1;
            g.font_face = 2;
            g.hue_level_gen = 0;
            g._3dplane = 2;
            g.high_color[1] = 100;
            g.kaleido_rot = 64;
        });
    for (int t = 0; t < 49; t++) {
        bool first = t < 25;
        EXPECT_EQ(r[t].blur, first ? 1 : 0) << t;
        EXPECT_EQ(r[t].blur_size, first ? 2 : 5) << t;
        EXPECT_EQ(r[t].zoom2x, first ? 0 : 1) << t;
        EXPECT_EQ(r[t].zoom2x_dir, r[t].zoom2x) << t;
        EXPECT_EQ(r[t].font_face, first ? 1 : 2) << t;
        EXPECT_EQ(r[t].hue_level_gen, first ? 3 : 0) << t;
        // With planes 1 and 2 at the two ends, the record holds 3, which is neither side's value,
        // from the first pass to the last ramp step.
        EXPECT_EQ(r[t]._3dplane, 3) << t;
        EXPECT_EQ(r[t].high_color[1], 100 * t / 50) << t;
        // A ramp may cross zero: it starts at -64, is 0 at t = 25 and has reached -64 + 122 = 58
        // at t = 48.
        EXPECT_EQ(r[t].kaleido_rot, -64 + 128 * t / 50) << t;
    }
}

TEST_F(ComboFade, AManualFadeHoldsWhereTheOperatorPutsIt)
{
    records[0] = base;
    records[0].red_level = 0;
    give(1, [](pfx_record& g) { g.red_level = 200; });
    combo_states[0].autochange_fade = 1;
    combo_apply(0, 1);
    combo_states[0].fade_manual = 1;
    combo_states[0].fade_pos = 128;
    // Six times the length of an automatic fade, so a fade that still ran by itself would have
    // ended long before the checks.
    for (int i = 0; i < 300; i++)
        tick(0);
    EXPECT_EQ(combo_states[0].fading, 1);
    // Position 128 of 255 maps to pass 128 * 50 / 255 = 25. The counter stands one past the pass
    // just shown, hence 26, while red is 200 * 25 / 50 = 100.
    EXPECT_EQ(combo_states[0].fade_counter, 128 * 50 / 255 + 1);
    EXPECT_EQ(records[0].red_level, 200 * (128 * 50 / 255) / 50);
    EXPECT_EQ(records[0].red_level, 100);
}

TEST_F(ComboFade, ANewFadeStartsFromWhereTheLastOneStands)
{
    records[0] = base;
    records[0].red_level = 0;
    give(1, [](pfx_record& g) { g.red_level = 200; });
    give(2, [](pfx_record& g) { g.red_level = 0; });
    combo_states[0].autochange_fade = 1;
    combo_apply(0, 1);
    // The first tick shows pass 0, so 21 ticks are needed to show pass 20, where red is 200 * 20 /
    // 50 = 80.
    for (int i = 0; i < 21; i++)
        tick(0);
    EXPECT_EQ(records[0].red_level, 80);
    // Applying during a fade takes the half-faded record as the new start, so red goes on from 80
    // without a jump to 0 or 200.
    combo_apply(0, 2);
    EXPECT_EQ(combo_states[0].fade_from.red_level, 80);
    EXPECT_EQ(combo_states[0].fade_counter, 0);
    tick(0);
    tick(0);
    // Two ticks show passes 0 and 1, and 80 / 50 is 1 in whole numbers, so red is 79.
    EXPECT_EQ(records[0].red_level, 80 - 80 / 50);
    // Applied at once, the running fade ends.
    combo_states[0].autochange_fade = 0;
    combo_apply(0, 1);
    EXPECT_EQ(combo_states[0].fading, 0);
    tick(0);
    EXPECT_EQ(records[0].red_level, 200);
}

// Releasing the target's slot takes away the record the fade was heading for. The fade stops, its
// cross-fade fields are cleared, and the other values stay as the last pass left them.
TEST_F(ComboFade, ADeletedTargetEndsTheFade)
{
    records[0] = base;
    records[0].red_level = 0;
    records[0].flip_ver = 1;
    give(1, [](pfx_record& g) { g.red_level = 200; });
    combo_states[0].autochange_fade = 1;
    combo_states[0].autochange_fade_delux = 1;
    combo_apply(0, 1);
    for (int i = 0; i < 11; i++)
        tick(0);
    EXPECT_EQ(records[0].red_level, 40);
    EXPECT_EQ(records[0].xfade_mode[PFX_XF_FLIP_VER], PFX_XFADE_OUT);
    combo_release(1);
    EXPECT_EQ(combo_states[0].fading, 0);
    EXPECT_EQ(combo_states[0].fade_pos, 0);
    EXPECT_EQ(records[0].xfade_level, 0);
    EXPECT_EQ(records[0].xfade_mode[PFX_XF_FLIP_VER], 0);
    // More ticks than a full fade takes, so one still running would have moved red away from 40
    // and dropped flip_ver.
    for (int i = 0; i < 60; i++)
        tick(0);
    EXPECT_EQ(records[0].red_level, 40) << "where it stood";
    EXPECT_EQ(records[0].flip_ver, 1);
}

// A redraw is asked for only when the ticking channel is the one shown and its tab is the
// pipeline; each condition is broken in turn. Three ticks are well inside the fade, so its end
// cannot explain the zeros.
TEST_F(ComboFade, TheWindowShowingTheChannelsPipelineRedraws)
{
    gui_shown = 1;
    pfx_windows_redraw = 0;
    pfx_gui_channel = 0;
    pfx_tab[0] = PFX_TAB_PIPELINE;
    records[0] = base;
    // Given without an edit, the target equals the channel, so the redraw follows from the running
    // fade and not from a changed value.
    give(1);
    combo_states[0].autochange_fade = 1;
    combo_apply(0, 1);
    tick(0);
    EXPECT_EQ(pfx_windows_redraw, 1);
    // Cleared by hand, since a flag left at 1 would hide whether the next tick sets it.
    pfx_windows_redraw = 0;
    pfx_tab[0] = PFX_TAB_COMBO;
    tick(0);
    EXPECT_EQ(pfx_windows_redraw, 0);
    pfx_tab[0] = PFX_TAB_PIPELINE;
    pfx_gui_channel = 1;
    tick(0);
    EXPECT_EQ(pfx_windows_redraw, 0);
    // These are globals that ComboTest's own TearDown does not reset, so they are put back for the
    // tests that follow in the same process.
    pfx_gui_channel = 0;
    pfx_tab[0] = 0;
    gui_shown = 0;
}

}  // namespace
