/*
 * Sends made-up key presses and encoder turns to the effects module as MOD_CMD_INPUT and compares
 * the fields of the channel's record afterwards. press and turn build a new event for the call,
 * while the record lives on between calls, so within a test the order of presses is part of what
 * is expected. The font and offset pair counts are globals that the tests change, and the fixture
 * puts them back.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "control/midi_map.h"
#include "gui/win_mixer.h"
#include "platform/plat_rand.h"
#include "pfx_fixture.h"
#include "posteffects/kernels/pfx_font.h"
#include "tests/midi_live.h"

namespace {

enum : uint8_t {
    RC = 1,      // right Ctrl
    LC = 2,      // left Ctrl
    SHIFT = 4,
    LALT = 8,
    RALT = 16,
};

struct PfxKeys : PfxTest {
    // Set when the fixture object is built, so they hold the counts from before SetUp and the test
    // body.
    int32_t fonts0 = pfx_font_count, pairs0 = pfx_offset_count;
    mod_env env{};

    void SetUp() override
    {
        PfxTest::SetUp();
        start();
    }
    void TearDown() override
    {
        pfx_font_count = fonts0;
        pfx_offset_count = pairs0;
        PfxTest::TearDown();
    }
    // Keeps the left, right and combined flags consistent: RC | LALT sets ctrl_right, ctrl,
    // alt_left and alt to 1 and the rest to 0. It has to follow the reset of env, which would wipe
    // the flags.
    void modifiers(uint8_t m)
    {
        env.ctrl_right = m & RC ? 1 : 0;
        env.ctrl_left = m & LC ? 1 : 0;
        env.ctrl = env.ctrl_right | env.ctrl_left;
        env.shift = m & SHIFT ? 1 : 0;
        env.alt_left = m & LALT ? 1 : 0;
        env.alt_right = m & RALT ? 1 : 0;
        env.alt = env.alt_left | env.alt_right;
    }
    // A key press with the modifiers on channel c.
    void press(uint8_t key, uint8_t m, int32_t c = 0)
    {
        env = mod_env{};
        env.kind = MOD_EVENT_KEY_DOWN;
        env.key = key;
        modifiers(m);
        module_ctx ctx{};
        ctx.env = &env;
        call(MOD_CMD_INPUT, c, ctx);
    }
    // Encoders of channel c's bank turned by deltas (encoder number, delta).
    void turn(std::initializer_list<std::pair<int, int>> moves, uint8_t m, int32_t c = 0)
    {
        env = mod_env{};
        env.kind = MOD_EVENT_MIDI_CC;
        modifiers(m);
        for (auto [encoder, delta] : moves) {
            // Encoders count from 1 and a channel owns eight in a row, so encoder 4 of channel 2
            // is entry 2 * 8 + 4 - 1 = 19. The delta must fit int8_t, and an encoder listed twice
            // keeps the last delta, not the sum.
            env.knob_delta[c * 8 + encoder - 1] = (int8_t)delta;
            env.knob_changed[c * 8 + encoder - 1] = 1;
        }
        module_ctx ctx{};
        ctx.env = &env;
        call(MOD_CMD_INPUT, c, ctx);
    }
};

TEST_F(PfxKeys, DitherTypesOnlyWhileDitherIsOn)
{
    pfx_record& r = records[0];
    const pfx_record before = r;
    press('1', RC);
    EXPECT_EQ(memcmp(&r, &before, sizeof r), 0);
    r.dither = 1;
    r.dither_type = 3;
    // Key 1 means type 0 and key 5 type 4; starting from 3 makes the first press a visible change.
    press('1', RC);
    EXPECT_EQ(r.dither_type, 0);
    press('5', RC);
    EXPECT_EQ(r.dither_type, 4);
    press('5', RC | LALT);
    EXPECT_EQ(r.dither_type, 4) << "alt takes the third table";
}

TEST_F(PfxKeys, ToneSwitchesExcludeOneAnother)
{
    pfx_record& r = records[0];
    r.dither = 1;
    r.trashhold = 1;
    press('A', RC);
    EXPECT_EQ(r.posterize, 1);
    EXPECT_EQ(r.dither, 0);
    EXPECT_EQ(r.trashhold, 0);
    press('A', RC);
    EXPECT_EQ(r.posterize, 0);
    press('D', RC);
    EXPECT_EQ(r.dither, 1);
    press('T', RC);
    EXPECT_EQ(r.trashhold, 1);
    EXPECT_EQ(r.dither, 0);
}

TEST_F(PfxKeys, LensAndTwirl)
{
    pfx_record& r = records[0];
    // lens_twirl switches both effects and twirl tells which one runs. The key of the effect not
    // running changes twirl and leaves the switch on; the key of the running one turns the switch
    // off.
    r.lens_twirl = 1;
    r.twirl = 1;
    press('0', RC);
    EXPECT_EQ(r.lens_twirl, 1) << "twirl on: stays on, as lens";
    EXPECT_EQ(r.twirl, 0);
    press('0', RC);
    EXPECT_EQ(r.lens_twirl, 0);
    press('0', RC);
    EXPECT_EQ(r.lens_twirl, 1);
    press('J', RC);
    EXPECT_EQ(r.lens_twirl, 1) << "lens on: stays on, as twirl";
    EXPECT_EQ(r.twirl, 1);
    press('J', RC);
    EXPECT_EQ(r.lens_twirl, 0);
    EXPECT_EQ(r.twirl, 1);
}

TEST_F(PfxKeys, SelectOrToggleTypes)
{
    pfx_record& r = records[0];
    const uint8_t want[][2] = {{1, 0}, {0, 0}, {1, 0}};
    for (const auto& w : want) {
        press('B', RC | SHIFT);
        EXPECT_EQ(r.emboss, w[0]);
        EXPECT_EQ(r.emboss_type, w[1]);
    }
    // Emboss is on after three presses, so two more turn it off and on again. N then finds it on
    // with type 0 and has to change the type without switching it off.
    press('B', RC | SHIFT);
    press('B', RC | SHIFT);
    EXPECT_EQ(r.emboss, 1);
    press('N', RC | SHIFT);
    EXPECT_EQ(r.emboss, 1) << "another type: stays on";
    EXPECT_EQ(r.emboss_type, 1);
    press('5', RC | SHIFT);
    EXPECT_EQ(r._3dsphere, 1);
    EXPECT_EQ(r._3dsphere_type, 1);
    press('L', RC | SHIFT);
    EXPECT_EQ(r.difference_type, 2);
}

TEST_F(PfxKeys, StepsAndCycles)
{
    pfx_record& r = records[0];
    // Keys 1 and 2 step in opposite directions through types 0 to 4 and wrap at the ends.
    press('1', RC | SHIFT);
    EXPECT_EQ(r.vertical3d_type, 4);
    press('2', RC | SHIFT);
    EXPECT_EQ(r.vertical3d_type, 0);

    pfx_offset_count = 3;
    const int32_t want[] = {1, 2, 0};
    for (int32_t w : want) {
        press('U', RC | SHIFT);
        EXPECT_EQ(r.offset_map, w);
    }
    press('Y', RC | SHIFT);
    EXPECT_EQ(r.offset_map, 2);
    r.offset_map = 9;
    press('Y', RC | SHIFT);
    EXPECT_EQ(r.offset_map, 2) << "from outside the pairs: the last";
    // With no pairs a wrap to count - 1 would give -1, so both directions have to end at 0.
    pfx_offset_count = 0;
    press('U', RC | SHIFT);
    EXPECT_EQ(r.offset_map, 0);
    press('Y', RC | SHIFT);
    EXPECT_EQ(r.offset_map, 0) << "nothing loaded: stays 0";

    pfx_font_count = 2;
    press('9', RC);
    EXPECT_EQ(r.font_face, 1);
    press('9', RC);
    EXPECT_EQ(r.font_face, 0);
    pfx_font_count = 0;
    press('9', RC);
    EXPECT_EQ(r.font_face, 0);

    // Seven steps through six types, 0 to 5, end one past a full round.
    for (int i = 0; i < 7; i++)
        press('U', RC);
    EXPECT_EQ(r.mosaic816_type, 1);
    for (int i = 0; i < 4; i++)
        press('E', RC | SHIFT);
    EXPECT_EQ(r.luma_blur_type, 3);
    press('J', RC | LALT);
    press('J', RC | LALT);
    EXPECT_EQ(r.luma_pixel_type, 0);
    press('V', RC | RALT);
    EXPECT_EQ(r.copper_type, 1);
}

TEST_F(PfxKeys, ThirdTableIgnoresShift)
{
    pfx_record& r = records[0];
    press('A', RC | LALT | SHIFT);
    EXPECT_EQ(r.gamma, 1);
    press('A', RC | RALT);
    EXPECT_EQ(r.gamma, 0);
    press('A', LC | LALT);
    EXPECT_EQ(r.gamma, 0) << "left Ctrl is no table's";
    EXPECT_EQ(r.posterize, 0);
    press('R', RC | LALT);
    press('T', RC | LALT);
    press('Y', RC | LALT);
    // These are switches of 0 or 1, so a sum of 3 means that the three rotations can be on
    // together.
    EXPECT_EQ(r.rotate_90 + r.rotate_90_left + r.rotate_90_zoom, 3);
}

TEST_F(PfxKeys, SpaceFlashesNegaAndStrobo)
{
    pfx_record& r = records[0];
    press(' ', LC | RC | SHIFT);
    EXPECT_EQ(r.nega, 1);
    EXPECT_EQ(r.strobo, 1);
    EXPECT_EQ(r.strobo_fade_up, 1);
    press(' ', RC | LALT);
    EXPECT_EQ(r.nega, 1);
    EXPECT_EQ(r.strobo, 0);
    EXPECT_EQ(r.strobo_fade_up, 0);
    // Without modifiers the test asks that exactly one of the two is on and leaves open which.
    press(' ', 0);
    EXPECT_EQ(r.nega + r.strobo, 1);
}

TEST_F(PfxKeys, ScreenshotResetAndFaderSnap)
{
    pfx_record& r = records[1];
    press('S', RC, 1);
    EXPECT_EQ(r.screenshot_take, 1);
    // The test itself sets the state of a picture already taken; the next S then lets it go
    // instead of asking for another.
    r.screenshot_held = 1;
    r.screenshot_take = 0;
    press('S', RC, 1);
    EXPECT_EQ(r.screenshot_held, 0);
    EXPECT_EQ(r.screenshot_take, 0);

    r.nega = 1;
    r.zoom_size = 100;
    // A non-zero fill, so that a 0 read after the reset shows that the key clears the feedback
    // frame as well as the record.
    memset(pfx_feedback_frames[1], 5, pixels() * 4);
    press('I', RC, 1);
    const pfx_record d = defaults(1);
    EXPECT_EQ(memcmp(&r, &d, sizeof r), 0);
    EXPECT_EQ(pfx_feedback_frames[1][0], 0u);

    fader_map_shown[0] = fader_map_shown[2] = 4;
    press('S', RC | LALT, 1);
    EXPECT_EQ(r.fader_snap, 1);
    EXPECT_EQ(fader_map_shown[2], 4) << "no GUI";
    gui_shown = 1;
    press('S', RC | LALT, 1);
    EXPECT_EQ(fader_map_shown[0], -1);
    EXPECT_EQ(fader_map_shown[2], -1);
}

TEST_F(PfxKeys, RandomFlipsToggleOnOddDraws)
{
    pfx_record& r = records[0];
    // Seeding twice with one value gives the same draws twice: the first run notes the low bits,
    // the second is used up by the key. The flags start at 0, so a toggle on an odd draw leaves
    // the flag equal to that bit, and the order of the four draws is fixed too.
    crt_srand(77);
    int odd[4];
    for (int& o : odd)
        o = crt_rand() & 1;
    crt_srand(77);
    press('X', RC | SHIFT);
    EXPECT_EQ(r.flip_hor, odd[0]);
    EXPECT_EQ(r.flip_ver, odd[1]);
    EXPECT_EQ(r.mirror_hor_cross, odd[2]);
    EXPECT_EQ(r.mirror_ver_cross, odd[3]);
}

TEST_F(PfxKeys, KeysOutsideTheTablesAndOtherEventsChangeNothing)
{
    const pfx_record before = records[0];
    // ':', '@' and '[' are the ASCII neighbours of the digits and capitals, where a wrong range
    // check would let them in.
    for (uint8_t key : {'Y', ':', '@', '[', 'a'})
        press(key, RC);
    for (uint8_t key : {'9', 'A', 'C', 'I', 'Z'})
        press(key, RC | SHIFT);
    for (uint8_t key : {'1', 'D', 'I', 'Z'})
        press(key, RC | LALT);
    for (uint8_t key : {'A', 'G', '0'})
        press(key, SHIFT | LALT);
    env = mod_env{};
    env.kind = MOD_EVENT_KEY_UP;
    env.key = 'G';
    env.ctrl_right = 1;
    module_ctx ctx{};
    ctx.env = &env;
    call(MOD_CMD_INPUT, 0, ctx);
    EXPECT_EQ(memcmp(&records[0], &before, sizeof before), 0);
}

TEST_F(PfxKeys, EncodersByModifiers)
{
    pfx_record& r = records[2];
    r.posterize = 1;
    r.posterize_level = 3;
    turn({{4, -5}}, SHIFT, 2);
    EXPECT_EQ(r.posterize_level, 2);
    r.hue_level = 380;
    // One unit moves the hue by 4 and the range is 0 to 383: 380 + 8 = 388 wraps to 4, and 4 - 8
    // wraps back to 380.
    turn({{4, 2}}, RC, 2);
    EXPECT_EQ(r.hue_level, 4);
    turn({{4, -2}}, RC, 2);
    EXPECT_EQ(r.hue_level, 380);
    const int32_t x = r.pos_x;
    turn({{5, 3}}, LC, 2);
    EXPECT_EQ(r.pos_x, x + 12);
    r.mosaic_size = 250;
    turn({{7, 10}}, 0, 2);
    EXPECT_EQ(r.mosaic_size, 260) << "no upper bound";
    turn({{7, -100}, {7, -100}}, LC, 2);
    EXPECT_EQ(r.mosaic_size, 0);
    turn({{8, 30}}, SHIFT, 2);
    EXPECT_EQ(r._3dsphere_size, 30);
    EXPECT_EQ(r._3dsphere, 0) << "the switch is the keys'";
    // Two calls, because one delta cannot exceed 127: 30 + 120 + 120 = 270 is held at 255.
    turn({{8, 120}}, SHIFT, 2);
    turn({{8, 120}}, SHIFT, 2);
    EXPECT_EQ(r._3dsphere_size, 255);
    turn({{7, 5}}, SHIFT, 2);
    EXPECT_EQ(r.vertical3d_size, 5);
    turn({{6, 1}}, LALT | SHIFT, 2);
    EXPECT_EQ(r.low_color[0], 16);
    turn({{6, -1}}, LALT, 2);
    EXPECT_EQ(r.high_color[0], 239);
    r.gausian_size = 200;
    turn({{5, 100}}, RALT, 2);
    EXPECT_EQ(r.gausian_size, 239);
    turn({{6, 3}}, SHIFT, 2);
    EXPECT_EQ(r.shift_y, -3);
    // One event carries three turned encoders, and none may be dropped.
    turn({{8, -1}, {7, -1}, {6, -1}}, RC, 2);
    EXPECT_EQ(r.blue_level, 251);
    EXPECT_EQ(r.green_level, 251);
    EXPECT_EQ(r.red_level, 251);
    turn({{5, 10}}, RC | LALT, 2);
    EXPECT_EQ(r.saturation_level, 84);
    turn({{8, 5}}, 0, 1);
    EXPECT_EQ(records[1].zoom_size, 5) << "each channel its own bank";
    EXPECT_EQ(r.zoom_size, 0);
    turn({{1, 5}, {2, 5}, {3, 5}}, 0, 2);
    EXPECT_EQ(r.zoom_size + r.mosaic_size, 0) << "encoders 1 to 3 are not used";
}

// The outline controller sets the contour step after the encoders.
TEST_F(PfxKeys, OutlineControllerOverridesEncoderEight)
{
    pfx_record& r = records[0];
    {
        // The encoder moves the same field in this event, so 100 shows that the controller has the
        // last word. The braces end live before the next value is set up.
        midi_live_keys live({{"midi_posteffects_outline", 100}});
        turn({{8, 50}}, RC | SHIFT, 0);
    }
    EXPECT_EQ(r.countour_step, 100);
    {
        midi_live_keys live({{"midi_posteffects_outline", 3}});
        turn({}, 0, 0);
    }
    EXPECT_EQ(r.countour_step, 16);
    // With no controller set the encoder works again, from the 16 left before: 16 + 50 = 66.
    turn({{8, 50}}, RC | SHIFT, 0);
    EXPECT_EQ(r.countour_step, 66);
}

}  // namespace
