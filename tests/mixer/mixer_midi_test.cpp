/*
 * Feeds new controller values to mixer_midi_control and checks what lands in the mixer state, the
 * preset window record and the application's request flags. The fixture saves the globals it
 * touches outside the mixer state, and its tick helper makes one value new for exactly one control
 * call. The tests then cover the kinds of reaction in turn: scaled numbers, map indices, toggles,
 * direction flips, the Ctrl variants of the row controls, and snapshot and recording requests.
 */
#include <gtest/gtest.h>

#include "app/app_keyboard_hook.h"
#include "app/engine_state.h"
#include "control/midi_map.h"
#include "gui/gui_tools.h"
#include "gui/win_presets.h"
#include "mixer_fixture.h"
#include "modules/mod_input.h"
#include "tests/midi_live.h"

namespace {

struct MixerMidiTest : MixerTest {
    presets_gui_rec saved_gui;
    mod_env saved_input;
    uint8_t saved_monoscope, saved_record, saved_gui_shown;

    void SetUp() override
    {
        MixerTest::SetUp();
        saved_gui = presets_gui;
        saved_input = mod_input;
        saved_monoscope = monoscope;
        saved_record = frame_record;
        saved_gui_shown = gui_shown;
        // Starts from a zeroed record, so the toggle tests can expect autochange and xfade to
        // become 1 on the first value.
        presets_gui = {};
    }
    void TearDown() override
    {
        presets_gui = saved_gui;
        mod_input = saved_input;
        monoscope = saved_monoscope;
        frame_record = saved_record;
        gui_shown = saved_gui_shown;
        // The request flags and notices are cleared rather than restored, so that no request
        // raised by a test stays pending afterwards.
        screen_snap_request = 0;
        state_snap_request = 0;
        screenshot_request.store(0);
        gui_snap_notice[0] = gui_snap_notice[1] = 0;
        MixerTest::TearDown();
    }
    // One tick in which the key's controller brought the value.
    static void tick(const char* key, int32_t value)
    {
        // The value counts as new only while this object lives, so the control call has to stay
        // inside its scope.
        midi_live_keys live({{key, value}});
        mixer_midi_control();
    }
};

TEST_F(MixerMidiTest, ConversionsOfTheNewValue)
{
    // Colour and fade controls stretch 0..127 to 0..255 and drop the fraction: 64 * 255 / 127 =
    // 128.5 gives 128, and 1 gives 2. Volume goes to percent the same way, 64 * 100 / 127 = 50.4
    // giving 50. Fields whose own range ends at 127 take the value as it comes.
    struct {
        const char* key;
        int32_t value;
        int32_t* target;
        int32_t want;
    } cases[] = {
        {"midi_mixer_xfade", 127, &mixer_state.cross_fade, 255},
        {"midi_mixer_xfade", 64, &mixer_state.cross_fade, 128},
        {"midi_mixer_xfade3", 0, &mixer_state.cross_fade3, 0},
        {"midi_mixer_blur", 127, &mixer_state.blur, 127},
        {"midi_mixer_colorize_color", 126, &mixer_state.colorize_color, 252},
        {"midi_mixer_fader2_outline_g", 1, &mixer_state.fader2_outline_g, 2},
        {"midi_mixer_fader3_seq_delay", 33, &mixer_state.fader3.seq_delay, 33},
        {"midi_mixer_fader_gen_dly", 5, &mixer_state.cross_fade_gen.hold, 5},
        {"midi_mixer_mouse_gen_frq", 9, &mixer_state.mouse_gen.freq, 9},
        {"midi_mixer_fader3_gen_rnd", 11, &mixer_state.cross_fade3_gen.rand, 11},
        {"midi_mixer_master_level", 127, &mixer_state.master_level, 255},
        {"midi_generators_master_level", 100, &mixer_state.gen_master_level, 100},
        {"midi_mixer_master_volume", 127, &mixer_master_volume_pct, 100},
        {"midi_mixer_master_volume", 64, &mixer_master_volume_pct, 50},
        {"midi_presets_autochange_time", 4, &presets_gui.autochange_time, 1000},
        {"midi_presets_autochange_xfade_time", 0, &presets_gui.xfade_time, 0},
    };
    // The field is set to -7 first, a value no case expects, so a key that writes nothing fails.
    for (auto& c : cases) {
        *c.target = -7;
        tick(c.key, c.value);
        EXPECT_EQ(*c.target, c.want) << c.key << " " << c.value;
    }
    mixer_state.blur = 40;
    mixer_midi_control();
    EXPECT_EQ(mixer_state.blur, 40) << "no new value, no change";
}

TEST_F(MixerMidiTest, FaderMapsOverTheLoadedMaps)
{
    // The controller range is spread over the last index, not the count: with 5 maps 127 gives 4,
    // and 63 * 4 / 127 = 1.98 gives 1.
    maps(5);
    tick("midi_mixer_fader_fmap", 127);
    EXPECT_EQ(mixer_state.fader_map, 4);
    tick("midi_mixer_fader_fmap", 63);
    EXPECT_EQ(mixer_state.fader_map, 1);
    tick("midi_mixer_tdistort_map", 127);
    EXPECT_EQ(mixer_state.time_distort_map, 4);
    maps(1);
    tick("midi_mixer_fader2_fmap", 127);
    EXPECT_EQ(mixer_state.fader2_map, 0);
    // With no maps the last index would be -1, so the result has to be held at 0.
    fader_map_count = 0;
    tick("midi_mixer_fader3_fmap", 127);
    EXPECT_EQ(mixer_state.fader3_map, 0) << "no maps: never below 0";
}

TEST_F(MixerMidiTest, TogglesFlipOnAnyValue)
{
    mixer_state.fader.outline = 0;
    tick("midi_mixer_fader_outline", 0);
    EXPECT_EQ(mixer_state.fader.outline, 1) << "a new value 0 still toggles";
    tick("midi_mixer_fader_outline", 127);
    EXPECT_EQ(mixer_state.fader.outline, 0);
    monoscope = 0;
    tick("midi_monoscope", 3);
    EXPECT_EQ(monoscope, 1);
    tick("midi_presets_autochange", 0);
    EXPECT_EQ(presets_gui.autochange, 1);
    tick("midi_presets_autochange_xfade", 0);
    EXPECT_EQ(presets_gui.xfade, 1);
    // The starting value is read instead of assumed; the toggle is expected to flip its lowest
    // bit.
    int32_t seq = mixer_state.fader2.seq_play;
    tick("midi_mixer_fader2_seq", 50);
    EXPECT_EQ(mixer_state.fader2.seq_play, seq ^ 1);
}

TEST_F(MixerMidiTest, RotateDirectionTurnsOncePerTick)
{
    // The direction is a sign, 1 or -1, so a toggle here negates it instead of switching between 0
    // and 1.
    mixer_state.fader.rotate_dir = 1;
    // Two moves within one tick reach the mixer as one new value.
    {
        midi_live_keys live({{"midi_mixer_fader_rotate_dir", 10}});
        mixer_midi_control();
    }
    EXPECT_EQ(mixer_state.fader.rotate_dir, -1);
    mixer_midi_control();
    EXPECT_EQ(mixer_state.fader.rotate_dir, -1) << "nothing new in the next tick";
    tick("midi_mixer_fader_rotate_dir", 12);
    EXPECT_EQ(mixer_state.fader.rotate_dir, 1) << "a move in a second tick turns it back";
    mixer_state.fader3.rotate_dir = 1;
    tick("midi_mixer_fader3_rotate_dir", 0);
    EXPECT_EQ(mixer_state.fader3.rotate_dir, -1);
    EXPECT_EQ(mixer_state.fader.rotate_dir, 1);
}

TEST_F(MixerMidiTest, RowControlsTakeTheRandomFieldWithCtrl)
{
    // Ctrl is read from mod_input at the time of the control call, which is why the same key
    // reaches effect_row_size first and effect_row_size_rand after the change.
    mod_input.ctrl = 0;
    tick("midi_mixer_row_size", 20);
    EXPECT_EQ(mixer_state.effect_row_size, 20);
    mod_input.ctrl = 1;
    tick("midi_mixer_row_size", 30);
    tick("midi_mixer_row_pos", 31);
    tick("midi_mixer_row_start", 32);
    EXPECT_EQ(mixer_state.effect_row_size, 20);
    EXPECT_EQ(mixer_state.effect_row_size_rand, 30);
    EXPECT_EQ(mixer_state.effect_row_pos_add_rand, 31);
    EXPECT_EQ(mixer_state.effect_row_start_add_rand, 32);
}

TEST_F(MixerMidiTest, SnapshotAndRecordingRequests)
{
    gui_shown = 1;
    screenshot_request.store(1);
    tick("midi_snap_screen", 1);
    EXPECT_EQ(screen_snap_request, 1);
    EXPECT_EQ(screenshot_request.load(), 0) << "a waiting PrintScreen is dropped";
    EXPECT_EQ(gui_snap_notice[0], 1);
    tick("midi_snap_state", 1);
    EXPECT_EQ(state_snap_request, 1);
    EXPECT_EQ(gui_snap_notice[1], 1);
    frame_record = 0;
    // A count left over from before, so that the reset to 0 at the start of a recording can be
    // seen. The recording state goes from 0 to 1 on the first value and from 1 to 2 on the second.
    frame_record_count = 9;
    tick("midi_save_avi", 1);
    EXPECT_EQ(frame_record, 1);
    EXPECT_EQ(frame_record_count, 0);
    tick("midi_save_avi", 1);
    EXPECT_EQ(frame_record, 2) << "running: asked to stop";
}

}  // namespace
