// The spectrum source's defaults, keys, mouse, knobs, tick and level table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/sources/view3d/spectrum_fixture.h"

namespace {

using SpectrumInput = SpectrumTest;

// The figures checked here are the starting point of the later tests, which work out their
// expected values from them, such as bar_gain 500 and deform_gain 3.0.
TEST_F(SpectrumInput, ANewInstanceHasTheDefaults)
{
    begin();
    const spectrum_state* s = st();
    EXPECT_EQ(s->mode, 0);
    EXPECT_EQ(s->mouse_x, 320);
    EXPECT_EQ(s->mouse_y, 240);
    EXPECT_EQ(s->clear, 0);
    EXPECT_EQ(s->level_floor, 0.0f);
    EXPECT_EQ(s->outline_opacity, 16);
    EXPECT_EQ(s->patterns, 0x01);
    EXPECT_EQ(s->bar_gain, 500);
    EXPECT_EQ(s->line_mode, 0x01);
    // Small switches are checked through their sum, here 3 for the three line colours; the sums
    // further down must come to 0.
    EXPECT_EQ(s->line_blue + s->line_green + s->line_red, 3);
    EXPECT_EQ(s->deform_gain, 3.0f);
    EXPECT_EQ(s->angle, 0.0f);
    EXPECT_EQ(s->scroll_speed + s->scroll_offset + s->random_patterns + s->reverse, 0);
    EXPECT_EQ(s->clip_follow + s->mirror_bins + s->geosphere + s->invert_bins + s->spin_z + s->spin_x + s->pyramid +
                  s->twist,
              0);
}

TEST_F(SpectrumInput, EveryCommandReportsTheBlockAndNoLinesAreSaved)
{
    begin();
    for (uint8_t cmd : {MOD_CMD_SAVE, MOD_CMD_LOAD_LINE, MOD_CMD_BUILD_GUI, MOD_CMD_RELEASE, MOD_CMD_SHUTDOWN}) {
        module_ctx ctx{};
        // The same saved-style line goes with each command, so if loading took it up, the mode
        // read at the end would be 4 instead of 0.
        ctx.line = "mode,4";
        call(src_spectrum_proc, cmd, 0, &ctx);
        EXPECT_EQ(ctx.state_block, &spectrum_block);
        EXPECT_EQ(ctx.state_size, (int32_t)sizeof(spectrum_state));
        EXPECT_EQ(ctx.panel1, nullptr);
    }
    EXPECT_TRUE(save(src_spectrum_proc, 0).empty());
    EXPECT_EQ(st()->mode, 0);
}

TEST_F(SpectrumInput, KeysWithAControlKeyHeldChangeNothing)
{
    begin();
    // A copy of the whole state lets one memcmp catch a change in any field, not just in those the
    // pressed keys are tied to.
    const spectrum_state before = *st();
    for (int which = 0; which < 3; which++)
        for (uint8_t k : {'2', '5', 'C', 'V', 'Q', 'P', 'R', ' '}) {
            // Exactly one of the three control flags is set in each pass, so each must block the
            // keys by itself.
            env.ctrl = which == 0;
            env.ctrl_left = which == 1;
            env.ctrl_right = which == 2;
            env.kind = MOD_EVENT_KEY_DOWN;
            env.key = k;
            call(src_spectrum_proc, MOD_CMD_INPUT, 0);
        }
    // The last pass leaves ctrl_right set; without this reset the release below would be ignored
    // for the control key and not for being a release.
    env = {};
    EXPECT_EQ(memcmp(&before, st(), sizeof before), 0);
    // Key releases do nothing either.
    key(src_spectrum_proc, 0, '5', 0, MOD_EVENT_KEY_UP);
    EXPECT_EQ(st()->mode, 0);
}

TEST_F(SpectrumInput, DigitKeysOneToSevenSetTheModes)
{
    begin();
    for (uint8_t k = '1'; k <= '7'; k++) {
        press(k);
        EXPECT_EQ(st()->mode, k - '1');
    }
    // Digits outside 1 to 7 are ignored, so the mode stays at the 6 that '7' set.
    press('8');
    press('0');
    EXPECT_EQ(st()->mode, 6);
}

TEST_F(SpectrumInput, ModeZeroPatternKeysCAndP)
{
    begin();
    // Without clear the letters toggle their bits.
    const uint8_t keys[] = {'Q', 'W', 'A', 'S', 'E', 'R', 'T'};
    // The position in keys is the bit number: Q is bit 0 and T is bit 6.
    for (int i = 0; i < 7; i++) {
        const uint8_t before = st()->patterns;
        press(keys[i]);
        EXPECT_EQ(st()->patterns, before ^ (1 << i)) << keys[i];
    }
    // From the default 0x01, Q clears bit 0 and the other six letters set bits 1 to 6, which gives
    // 0x7E.
    EXPECT_EQ(st()->patterns, 0x7E);
    press('P');
    EXPECT_EQ(st()->random_patterns, 1);
    // C: patterns 0x01, random off and clear toggled in one press.
    press('C');
    EXPECT_EQ(st()->patterns, 0x01);
    EXPECT_EQ(st()->random_patterns, 0);
    EXPECT_EQ(st()->clear, 1);
    // With clear each letter selects its bit alone.
    press('R');
    // R is entry 5 of keys, so its bit is 1 << 5 = 0x20; A is entry 2, which gives 0x04 and drops
    // R's bit.
    EXPECT_EQ(st()->patterns, 0x20);
    press('A');
    EXPECT_EQ(st()->patterns, 0x04);
    press(' ');
    EXPECT_EQ(st()->reverse, 1);
    // C sets the patterns back to 0x01 when it switches clear off too, here from 0x04.
    press('C');
    EXPECT_EQ(st()->clear, 0);
    EXPECT_EQ(st()->patterns, 0x01);
}

TEST_F(SpectrumInput, VStopsAndRewindsTheScroll)
{
    begin();
    st()->scroll_speed = 37;
    st()->scroll_offset = 500;
    // '3' selects mode 2, so V is shown to work outside mode 0.
    press('3');
    press('V');
    EXPECT_EQ(st()->scroll_speed, 0);
    EXPECT_EQ(st()->scroll_offset, 0);
}

// The letters of modes 1 and 4 toggle their switches in their mode and do
// nothing in the modes that draw nothing.
TEST_F(SpectrumInput, ModeLettersToggleTheirSwitches)
{
    struct toggle_case {
        uint8_t mode;
        uint8_t key;
        size_t field;
        uint8_t mask;
    } cases[] = {
        {1, 'Q', offsetof(spectrum_state, line_mode), 0x01},
        {1, 'W', offsetof(spectrum_state, line_mode), 0x02},
        {1, 'J', offsetof(spectrum_state, line_blue), 0x01},
        {1, 'K', offsetof(spectrum_state, line_green), 0x01},
        {1, 'L', offsetof(spectrum_state, line_red), 0x01},
        {4, 'H', offsetof(spectrum_state, clip_follow), 0x01},
        {4, 'M', offsetof(spectrum_state, mirror_bins), 0x01},
        {4, 'O', offsetof(spectrum_state, geosphere), 0x01},
        {4, 'P', offsetof(spectrum_state, pyramid), 0x01},
        {4, 'R', offsetof(spectrum_state, spin_z), 0x01},
        {4, 'S', offsetof(spectrum_state, invert_bins), 0x01},
        {4, 'T', offsetof(spectrum_state, twist), 0x01},
        {4, 'X', offsetof(spectrum_state, spin_x), 0x01},
    };
    begin();
    for (const toggle_case& c : cases) {
        SCOPED_TRACE(std::string(1, (char)c.key) + " in mode " + std::to_string(c.mode));
        st()->mode = c.mode;
        // The switches are reached as single bytes at their offset in the state, so one loop
        // serves both bit masks and plain 0 or 1 fields.
        uint8_t* b = (uint8_t*)st() + c.field;
        const uint8_t before = *b;
        press(c.key);
        EXPECT_EQ(*b, before ^ c.mask);
        // The second press undoes the first, so each case hands the next one an unchanged switch.
        press(c.key);
        EXPECT_EQ(*b, before);
        for (uint8_t quiet_mode : {2, 3, 5, 6}) {
            st()->mode = quiet_mode;
            const spectrum_state was = *st();
            press(c.key);
            EXPECT_EQ(memcmp(&was, st(), sizeof was), 0) << "mode " << (int)quiet_mode;
        }
    }
}

TEST_F(SpectrumInput, TheMouseMovesTheCentre)
{
    begin();
    mouse(17, 400);
    EXPECT_EQ(st()->mouse_x, 17);
    EXPECT_EQ(st()->mouse_y, 400);
}

TEST_F(SpectrumInput, KnobsOfTheSlotsRow)
{
    // Each slot has eight knobs, and the helper marks entry slot * 8 + k, so knob 0 of slot 2 is
    // entry 16.
    begin(2);
    spectrum_state* s = st(2);
    // Knob 0 in mode 0: 50 a step, 200 with left control, 0..4000.
    knob(0, 3, 0, 0, 2);
    // 500 + 3 * 50 = 650; with left control the next turn takes off 2 * 200 and leaves 250.
    EXPECT_EQ(s->bar_gain, 650);
    knob(0, -2, 0, 1, 2);
    EXPECT_EQ(s->bar_gain, 250);
    // 64 steps of 200 go far below zero, so the gain is held at 0 rather than wrapping.
    knob(0, -64, 0, 1, 2);
    EXPECT_EQ(s->bar_gain, 0);
    knob(0, 63, 0, 1, 2);
    // One turn of 63 * 200 = 12600 already passes the limit; the second shows that a gain at 4000
    // stays there.
    knob(0, 63, 0, 1, 2);
    EXPECT_EQ(s->bar_gain, 4000);
    // Another slot's row does nothing here.
    knob(0, -5, 0, 0, 1);
    EXPECT_EQ(s->bar_gain, 4000);
    // Mode 4: 0.5 a step, 1.0 with left control, 0.1..1000.
    s->mode = 4;
    // 3.0 + 3 * 0.5 = 4.5, from the default gain.
    knob(0, 3, 0, 0, 2);
    EXPECT_FLOAT_EQ(s->deform_gain, 4.5f);
    knob(0, -64, 0, 1, 2);
    EXPECT_FLOAT_EQ(s->deform_gain, 0.1f);
    // From 0.1, 15 turns of 63 reach 945.1 and the 16th would pass 1000, so the last turns push
    // against the limit.
    for (int i = 0; i < 20; i++)
        knob(0, 63, 0, 1, 2);
    EXPECT_FLOAT_EQ(s->deform_gain, 1000.0f);
    // Knob 1 with right control: the outline opacity, 1..127; without it nothing.
    knob(1, 100, 0, 0, 2);
    EXPECT_EQ(s->outline_opacity, 16);
    knob(1, 100, 1, 0, 2);
    EXPECT_EQ(s->outline_opacity, 116);
    knob(1, 30, 1, 0, 2);
    EXPECT_EQ(s->outline_opacity, 127);
    // From 127 the first turn gives 63 and the second would give -1, which is held at 1.
    knob(1, -64, 1, 0, 2);
    knob(1, -64, 1, 0, 2);
    EXPECT_EQ(s->outline_opacity, 1);
    // Knob 2 with right control: the scroll speed, unbounded.
    knob(2, 9, 0, 0, 2);
    EXPECT_EQ(s->scroll_speed, 0);
    knob(2, -40, 1, 0, 2);
    EXPECT_EQ(s->scroll_speed, -40);
}

TEST_F(SpectrumInput, KnobZeroMovesTheFloorWithRightControlInEveryModeAndElseOnlyInModesZeroAndFour)
{
    begin();
    for (uint8_t m = 0; m < SPECTRUM_MODES; m++) {
        SCOPED_TRACE("mode " + std::to_string(m));
        st()->mode = m;
        st()->level_floor = 0.0f;
        // Five steps give 0.000005, so a step is one millionth. Right control takes the knob away
        // from the gains, which must keep their defaults even in modes 0 and 4.
        knob(0, 5, 1);
        EXPECT_FLOAT_EQ(st()->level_floor, 0.000005f);
        EXPECT_EQ(st()->bar_gain, 500);
        EXPECT_EQ(st()->deform_gain, 3.0f);
        // In these two modes the knob without right control does move a gain, so the check that
        // nothing changes leaves them out.
        if (m == 0 || m == 4)
            continue;
        const spectrum_state was = *st();
        knob(0, 5);
        knob(0, -5, 0, 1);
        EXPECT_EQ(memcmp(&was, st(), sizeof was), 0);
    }
}

TEST_F(SpectrumInput, TheTickTurnsTheAngleAndScrollsOncePerTick)
{
    begin();
    spectrum_state* s = st();
    tick(src_spectrum_proc, 0, 40);
    // 40 ms give 0.02, or 0.0005 per millisecond. With reverse set, 100 ms take off 0.05 and leave
    // -0.03.
    EXPECT_NEAR(s->angle, 0.02f, 1e-6f);
    s->reverse = 1;
    tick(src_spectrum_proc, 0, 100);
    EXPECT_NEAR(s->angle, -0.03f, 1e-6f);
    tick(src_spectrum_proc, 0, 0);
    EXPECT_NEAR(s->angle, -0.03f, 1e-6f);
    // Scrolling: once per tick whatever the elapsed time, always 0..1023.
    s->scroll_speed = 1500;
    tick(src_spectrum_proc, 0, 0);
    // 1500 wraps at 1024 to 476; the next tick gives 476 + 1500 = 1976, which wraps to 952
    // although 200 ms went by instead of 0.
    EXPECT_EQ(s->scroll_offset, 476);
    tick(src_spectrum_proc, 0, 200);
    EXPECT_EQ(s->scroll_offset, 952);
    s->scroll_offset = 1;
    s->scroll_speed = -3;
    tick(src_spectrum_proc, 0, 20);
    // 1 - 3 = -2 wraps up to 1022, so a negative sum must not leave a negative offset.
    EXPECT_EQ(s->scroll_offset, 1022);
    // The extreme speeds are where adding the offset could leave the 32-bit range; the offset must
    // still index the 1024 levels after each tick.
    for (int32_t speed : {INT32_MAX, INT32_MIN, -1024, 1023}) {
        s->scroll_speed = speed;
        for (int i = 0; i < 3; i++) {
            tick(src_spectrum_proc, 0, 1);
            EXPECT_GE(s->scroll_offset, 0);
            EXPECT_LT(s->scroll_offset, 1024);
        }
    }
}

TEST_F(SpectrumInput, TheLevelTableScrollsAndTakesOffTheFloor)
{
    begin();
    // Each level is its index over 1024, which a float holds exactly, so the table can be compared
    // with EXPECT_EQ and a value tells which level it came from.
    for (int i = 0; i < 1024; i++)
        levels()[i] = (float)i / 1024.0f;
    spectrum_state* s = st();
    s->scroll_offset = 1000;
    spectrum_fill_levels(s, levels());
    // Entry i takes level (i + 1000) mod 1024: entry 23 reads the last level, entry 24 wraps to
    // level 0 and entry 1023 reads level 999.
    EXPECT_EQ(spectrum_levels[0], 1000.0f / 1024);
    EXPECT_EQ(spectrum_levels[23], 1023.0f / 1024);
    EXPECT_EQ(spectrum_levels[24], 0.0f);
    EXPECT_EQ(spectrum_levels[1023], 999.0f / 1024);
    s->scroll_offset = 0;
    s->level_floor = 0.5f;
    spectrum_fill_levels(s, levels());
    // Level 100 lies below the floor of 0.5 and becomes 0, not negative; level 768 is 0.75 and
    // keeps 0.25.
    EXPECT_EQ(spectrum_levels[100], 0.0f);
    EXPECT_EQ(spectrum_levels[768], 0.25f);
    // A floor above every level leaves zeros.
    s->level_floor = 2.0f;
    spectrum_fill_levels(s, levels());
    for (float v : spectrum_levels)
        ASSERT_EQ(v, 0.0f);
    // A floor of 0 keeps negative levels as they are.
    levels()[5] = -0.25f;
    s->level_floor = 0.0f;
    spectrum_fill_levels(s, levels());
    EXPECT_EQ(spectrum_levels[5], -0.25f);
}

}  // namespace
