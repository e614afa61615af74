/*
 * Sends key events through the recorder's routing and checks what they change: the mixer state,
 * the layer slots, the recorded events and the module calls. MixerKeysTest puts its own module
 * table, module procedures and F key texts in place of the global ones and restores them after
 * each test. A test sets mod_key_focus, then calls press(), which fills mod_input and hands the
 * key on; the focus decides whether a layer or a fader gets it. MixerBrowseTest adds a temporary
 * folder with state files.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app_keyboard_hook.h"
#include "app/app_keys.h"
#include "config/confman.h"
#include "gui/gui_kit.h"
#include "gui/gui_tools.h"
#include "mixer/faders/fader_types.h"
#include "mixer/mixer_keys.h"
#include "mixer_fixture.h"
#include "modules/compositor.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "modules/osd.h"
#include "platform/plat_keys.h"
#include "records/rec_keys.h"
#include "tests/records/rec_fixture.h"
#include "tests/temp_dir.h"

namespace {

// A module call as the fakes saw it: the row's letter, the command, the slot.
struct call {
    char who;
    uint8_t cmd;
    uint8_t slot;
    // Lets EXPECT_EQ compare whole vectors, so a missing, extra or misplaced call fails the test.
    bool operator==(const call&) const = default;
};

// In the order the calls came. It is global because fake_proc is a plain function with no test
// object to write to; SetUp empties it.
std::vector<call> calls;

// The letter makes a separate function for each row, so a recorded call tells who was called: 'p'
// is plasma, 'c' copper, 'b' black and 'P' mod_pfx_proc.
template <char W>
void fake_proc(uint8_t cmd, module_ctx* ctx)
{
    calls.push_back({W, cmd, ctx->slot});
}

// Bits to be joined with | for press(): RCTRL | ALTGR is 4 + 16 = 20.
enum mods : uint32_t {
    SHIFT = 1,
    LCTRL = 2,
    RCTRL = 4,
    ALT = 8,
    ALTGR = 16,
    LWIN = 32,
};

struct MixerKeysTest : MixerTest {
    mod_env saved_input;
    int32_t saved_focus, saved_time;
    mod_slot saved_slots[MOD_SLOTS];
    module_desc* saved_table;
    mod_proc saved_pfx;
    pfx_record* saved_channels[MOD_CHANNELS];
    const char* saved_fkeys[MIXER_FKEYS];
    const char* saved_ctrl_fkeys[MIXER_FKEYS];
    // mod_table points here during a test. A slot holds the index of its module's row, so plasma
    // is 0, copper 1 and black 2.
    module_desc rows[5];
    uint8_t channel_bytes[16];

    void SetUp() override
    {
        MixerTest::SetUp();
        RecFixture::reset();
        saved_input = mod_input;
        saved_focus = mod_key_focus;
        saved_time = engine_time_ms;
        memcpy(saved_slots, mod_slots, sizeof mod_slots);
        saved_table = mod_table;
        saved_pfx = mod_pfx_proc;
        memcpy(saved_channels, mod_pfx_channel, sizeof saved_channels);
        memcpy(saved_fkeys, mixer_fkey_text, sizeof saved_fkeys);
        memcpy(saved_ctrl_fkeys, mixer_ctrl_fkey_text, sizeof saved_ctrl_fkeys);
        // With no texts an F key has nothing to load, whatever the settings were; a test fills in
        // just the keys it needs.
        memset(mixer_fkey_text, 0, sizeof mixer_fkey_text);
        memset(mixer_ctrl_fkey_text, 0, sizeof mixer_ctrl_fkey_text);
        memset(rows, 0, sizeof rows);
        rows[0] = {fake_proc<'p'>, "plasma", "plasma", MOD_KIND_SOURCE, MOD_LOADED, nullptr, nullptr, nullptr, 0};
        // The one named row that is not loaded, for the check that an F key does not find such a
        // module.
        rows[1] = {fake_proc<'c'>, "copper", "copper", MOD_KIND_SOURCE, MOD_NOT_LOADED, nullptr, nullptr, nullptr, 0};
        rows[2] = {fake_proc<'b'>, "black", "black", MOD_KIND_SOURCE, MOD_LOADED, nullptr, nullptr, nullptr, 0};
        mod_table = rows;
        mod_pfx_proc = fake_proc<'P'>;
        // All channels share the same few bytes as their record, which works because fake_proc
        // reads nothing but the slot number.
        for (int32_t c = 0; c < MOD_CHANNELS; c++)
            mod_pfx_channel[c] = (pfx_record*)channel_bytes;
        for (mod_slot& s : mod_slots) {
            s.module = MOD_NONE;
            s.pending_name[0] = 0;
        }
        mod_input = {};
        mod_input.kind = MOD_EVENT_NONE;
        // Focus 5 is fader 1, so a test that sets no focus has its keys handled by the mixer and
        // not by a layer.
        mod_key_focus = 5;
        // Recorded events carry this time, hence the 100000 in the expected lists.
        engine_time_ms = 100000;
        osd_info_on = osd_pointer_on = 0;
        monoscope = badge_on = gui_flag_f12 = 0;
        slot_action[0] = slot_action[1] = 0;
        slot_action_index = 0;
        mixer_browse_index = 0;
        mixer_right_arrow_ms = -1;
        calls.clear();
    }
    void TearDown() override
    {
        // The receiver is taken away only if a command line is open, so this test must come before
        // the flag is cleared.
        if (mixer_cmdline_on)
            engine_key_text_receiver = nullptr;
        mixer_cmdline_on = 0;
        mixer_cmdline[0] = 0;
        mod_input = saved_input;
        mod_key_focus = saved_focus;
        engine_time_ms = saved_time;
        memcpy(mod_slots, saved_slots, sizeof mod_slots);
        mod_table = saved_table;
        mod_pfx_proc = saved_pfx;
        memcpy(mod_pfx_channel, saved_channels, sizeof saved_channels);
        memcpy(mixer_fkey_text, saved_fkeys, sizeof saved_fkeys);
        memcpy(mixer_ctrl_fkey_text, saved_ctrl_fkeys, sizeof saved_ctrl_fkeys);
        osd_info_on = osd_pointer_on = 0;
        monoscope = badge_on = gui_flag_f12 = 0;
        slot_action[0] = slot_action[1] = 0;
        state_snap_request = 0;
        screenshot_request.store(0);
        gui_snap_notice[1] = 0;
        frame_record = 0;
        RecFixture::reset();
        MixerTest::TearDown();
    }

    // A key press as the key handling hands it on: the modifiers held, Enter
    // held while it is the key, then the recorder's routing.
    static void press(uint8_t key, uint32_t m = 0, int32_t scan = 0)
    {
        mod_input.kind = MOD_EVENT_KEY_DOWN;
        mod_input.key = key;
        mod_input.scan_code = scan;
        mod_input.shift = (m & SHIFT) != 0;
        mod_input.ctrl_left = (m & LCTRL) != 0;
        mod_input.ctrl_right = (m & RCTRL) != 0;
        // Either side sets the common flag too: with RCTRL both ctrl and ctrl_right are 1, and
        // ctrl_left is 0.
        mod_input.ctrl = (m & (LCTRL | RCTRL)) != 0;
        mod_input.alt_left = (m & ALT) != 0;
        mod_input.alt_right = (m & ALTGR) != 0;
        mod_input.alt = (m & (ALT | ALTGR)) != 0;
        mod_input.win_key = (m & LWIN) != 0;
        // Set here but not cleared for other keys, so a test that goes on after Enter calls
        // frame_end() first.
        if (key == PLAT_VK_RETURN)
            mod_input.enter = 1;
        rec_key_down();
    }
    // The end of a frame: the pending flag and Enter are gone.
    static void frame_end() { mod_input_clear(); }
};

TEST_F(MixerKeysTest, FaderKeysChangeFaderOneUnlessFaderTwoHasTheFocus)
{
    // The fader's fields checked, as fader_state names them (0 unless given).
    struct fader_checked {
        int32_t invert = 0, outline = 0, outline_fade = 0, outline_fade_dir = 0, rotate = 0, rotate_dir = 0,
                rotate_add = 0;
    };
    // A reset leaves outline_fade_dir and rotate_dir at 1, so the rows show changes against that:
    // Home alone flips invert and turns rotate_dir to -1, while with Shift only invert changes.
    // The focus is on fader 3 or on a layer, and fader 1 must take the key in both cases.
    struct {
        int32_t focus;
        uint8_t key;
        uint32_t m;
        fader_checked want;
    } cases[] = {
        {7, PLAT_VK_HOME, 0, {.invert = 1, .outline_fade_dir = 1, .rotate_dir = -1, .rotate_add = 1}},
        {7, PLAT_VK_HOME, SHIFT, {.invert = 1, .outline_fade_dir = 1, .rotate_dir = 1, .rotate_add = 1}},
        {7, PLAT_VK_INSERT, 0, {.outline_fade_dir = 1, .rotate = 1, .rotate_dir = 1, .rotate_add = 1}},
        {7, PLAT_VK_INSERT, SHIFT, {.outline_fade_dir = 1, .rotate_dir = 1, .rotate_add = 0}},
        {7, PLAT_VK_DELETE, SHIFT, {.outline_fade_dir = 1, .rotate_dir = 1, .rotate_add = 2}},
        {7, PLAT_VK_PAUSE, 0, {.outline = 1, .outline_fade_dir = 1, .rotate_dir = 1, .rotate_add = 1}},
        {7, PLAT_VK_PAUSE, ALT, {.outline_fade_dir = -1, .rotate_dir = 1, .rotate_add = 1}},
        {7, PLAT_VK_PAUSE, SHIFT, {.outline_fade = 1, .outline_fade_dir = 1, .rotate_dir = 1, .rotate_add = 1}},
        {7, PLAT_VK_PAUSE, SHIFT | ALT, {.outline_fade = 1, .outline_fade_dir = -1, .rotate_dir = 1, .rotate_add = 1}},
        {0, PLAT_VK_PAUSE, 0, {.outline = 1, .outline_fade_dir = 1, .rotate_dir = 1, .rotate_add = 1}},
    };
    for (auto& c : cases) {
        mixer_reset();
        // Starting from 1 leaves room both ways: Shift + Insert goes down to 0 and Shift + Delete
        // up to 2.
        mixer_state.fader.rotate_add = 1;
        // Copied after the reset and before the key, so the byte compare below sees a change to
        // fader 3 even in the cases where it has the focus.
        fader_state f3 = mixer_state.fader3;
        mod_key_focus = c.focus;
        press(c.key, c.m);
        const fader_state& f = mixer_state.fader;
        std::string what = std::to_string(c.key) + " mods " + std::to_string(c.m);
        EXPECT_EQ(f.invert, c.want.invert) << what;
        EXPECT_EQ(f.rotate, c.want.rotate) << what;
        EXPECT_EQ(f.rotate_dir, c.want.rotate_dir) << what;
        EXPECT_EQ(f.rotate_add, c.want.rotate_add) << what;
        EXPECT_EQ(f.outline, c.want.outline) << what;
        EXPECT_EQ(f.outline_fade, c.want.outline_fade) << what;
        EXPECT_EQ(f.outline_fade_dir, c.want.outline_fade_dir) << what;
        EXPECT_EQ(memcmp(&f3, &mixer_state.fader3, sizeof f3), 0) << "fader 3 stays " << what;
    }
    // Now fader 2 has the focus. Delete alone ends the rotation and clears its traces: position 90
    // and its float 90.5 go to 0, and direction -1 goes back to 1.
    mixer_reset();
    mixer_state.fader2.rotate = 1;
    mixer_state.fader2.rotate_pos = 90;
    mixer_state.fader2.rotate_pos_f = 90.5f;
    mixer_state.fader2.rotate_dir = -1;
    mod_key_focus = 6;
    press(PLAT_VK_DELETE);
    EXPECT_EQ(mixer_state.fader2.rotate, 0);
    EXPECT_EQ(mixer_state.fader2.rotate_pos, 0);
    EXPECT_EQ(mixer_state.fader2.rotate_pos_f, 0.0f);
    EXPECT_EQ(mixer_state.fader2.rotate_add, 1);
    EXPECT_EQ(mixer_state.fader2.rotate_dir, 1);
    // 255 is the upper limit of rotate_add; one more step must neither reach 256 nor wrap to 0.
    mixer_state.fader2.rotate_add = 255;
    press(PLAT_VK_DELETE, SHIFT);
    EXPECT_EQ(mixer_state.fader2.rotate_add, 255);
}

TEST_F(MixerKeysTest, RightCtrlRightTwiceFocusesFaderThree)
{
    mod_key_focus = 0;
    press(PLAT_VK_RIGHT, RCTRL);
    EXPECT_EQ(mod_key_focus, 3);
    // 150 ms after the first press the second one completes a pair, and the focus goes from 3 to
    // 7. That uses the pair up, so a third press after another 150 ms counts as a first one and
    // gives 3 again.
    engine_time_ms += 150;
    press(PLAT_VK_RIGHT, RCTRL);
    EXPECT_EQ(mod_key_focus, 7);
    engine_time_ms += 150;
    press(PLAT_VK_RIGHT, RCTRL);
    EXPECT_EQ(mod_key_focus, 3) << "three presses: master, fader 3, master";
    engine_time_ms += 200;
    press(PLAT_VK_RIGHT, RCTRL);
    EXPECT_EQ(mod_key_focus, 3) << "200 ms is too late";
    engine_time_ms += 10;
    press(PLAT_VK_RIGHT, RCTRL | ALTGR);
    EXPECT_EQ(mod_key_focus, 8) << "with AltGr the tool";

    // -1 means no earlier press. If 0 were taken as a press time, this one at 50 ms would look
    // like the second of a pair and focus fader 3.
    mixer_right_arrow_ms = -1;
    engine_time_ms = 50;
    press(PLAT_VK_RIGHT, RCTRL);
    EXPECT_EQ(mod_key_focus, 3) << "the first press of the show is a first press";
    // Each row starts from the focus the row before it left. Left Ctrl + Down must not move the
    // focus, so the last row expects the same 6 again.
    struct {
        uint8_t key;
        uint32_t m;
        int32_t focus;
    } arrows[] = {
        {PLAT_VK_DOWN, 0, 0}, {PLAT_VK_UP, 0, 1}, {PLAT_VK_RIGHT, 0, 2},
        {PLAT_VK_LEFT, 0, 5}, {PLAT_VK_LEFT, RCTRL, 6}, {PLAT_VK_DOWN, LCTRL, 6},
    };
    for (auto& a : arrows) {
        press(a.key, a.m);
        EXPECT_EQ(mod_key_focus, a.focus) << (int)a.key;
    }
}

TEST_F(MixerKeysTest, FKeyLoadsItsSourceIntoBothLayers)
{
    // The index is the distance from PLAT_VK_F1, so entry 2 belongs to F3.
    mixer_fkey_text[2] = "plasma";
    mixer_fkey_text[3] = "copper";
    // Focus 4 means both layers: one key press gives two events and two resets, slot 0 (down)
    // before slot 1 (up).
    mod_key_focus = 4;
    press(PLAT_VK_F1 + 2);
    EXPECT_EQ(mod_slots[0].module, 0);
    EXPECT_EQ(mod_slots[1].module, 0);
    EXPECT_EQ(rec_events(), (std::vector<ev>{{100000, "source", "down,plasma", 1}, {100000, "source", "up,plasma", 1}}));
    EXPECT_EQ(calls, (std::vector<call>{{'p', MOD_CMD_RESET, 0}, {'p', MOD_CMD_RESET, 1}}));
    // An empty pending_name means that no source is waiting in the slot; the name must be gone
    // once the module is loaded.
    EXPECT_EQ(mod_slots[0].pending_name[0], 0);
    EXPECT_EQ(mod_slots[1].pending_name[0], 0);

    frame_end();
    // Empties the recorder and the call list, so that the checks below see only the presses that
    // follow.
    RecFixture::reset();
    engine_time_ms = 100000;
    calls.clear();
    mod_key_focus = 2;
    press(PLAT_VK_F1 + 3);
    EXPECT_EQ(mod_slots[2].module, MOD_NONE) << "a module not started is not found";
    EXPECT_EQ(mod_slots[2].pending_name[0], 0) << "the name is dropped";
    EXPECT_TRUE(rec_events().empty());
    press(PLAT_VK_F1 + 2, SHIFT);
    EXPECT_EQ(mod_slots[2].module, MOD_NONE) << "shift: no source";
    mod_key_focus = 5;
    press(PLAT_VK_F1 + 2);
    EXPECT_EQ(mod_slots[2].module, MOD_NONE) << "fader focus: no source";
}

TEST_F(MixerKeysTest, CtrlFKeyTextIsCutToTheSlotsField)
{
    // The field takes 31 characters and the ending zero byte. The row below is named with exactly
    // 31 x's, so it is found only if the 63 are cut at that length.
    std::string text(63, 'x');
    std::string cut(MOD_PENDING_NAME - 1, 'x');
    rows[3] = {fake_proc<'x'>, cut.c_str(), "x", MOD_KIND_SOURCE, MOD_LOADED, nullptr, nullptr, nullptr, 0};
    mixer_ctrl_fkey_text[0] = text.c_str();
    mod_key_focus = 3;
    press(PLAT_VK_F1, LCTRL);
    EXPECT_EQ(mod_slots[3].module, 3) << "the name's first 31 characters";
    EXPECT_EQ(mod_slots[3].pending_name[0], 0);
    // The string ends with this test, and the global table must not go on pointing at its text.
    mixer_ctrl_fkey_text[0] = nullptr;
}

TEST_F(MixerKeysTest, TypingModeReadsACommandLine)
{
    press('I', RCTRL);
    ASSERT_EQ(osd_info_on, 1);
    press(PLAT_VK_RETURN);
    ASSERT_EQ(mixer_cmdline_on, 1);
    ASSERT_NE(engine_key_text_receiver, nullptr);
    frame_end();
    // Characters go straight to the receiver, while press() sends key codes. The backspace takes
    // the x away, so "grax" becomes "gra" and, with the y, "gray".
    for (char c : std::string("mixer,grax\by,1"))
        engine_key_text_receiver((uint8_t)c);
    press('A');   // would choose the "alfa" fader type
    press(PLAT_VK_HOME);
    EXPECT_STREQ(mixer_state.fader_type_name, "cross") << "keys go to the line";
    EXPECT_EQ(mixer_state.fader.invert, 0);
    EXPECT_STREQ(mixer_cmdline, "mixer,gray,1");
    // A source now waits in slot 1 while the line is open, so the next Enter has two things to do
    // and the expected events fix their order.
    strcpy(mod_slots[1].pending_name, "black");
    // One Enter arrives in two ways, first as a character at the receiver and then as a key press;
    // the checks come after both.
    engine_key_text_receiver(PLAT_VK_RETURN);
    press(PLAT_VK_RETURN);
    EXPECT_EQ(mixer_cmdline_on, 0);
    EXPECT_EQ(engine_key_text_receiver, nullptr);
    EXPECT_EQ(rec_events(),
              (std::vector<ev>{{100000, "mixer", "gray,1", 0}, {100000, "source", "up,black", 1}}))
        << "the line runs now, then Enter commits the waiting source";
    EXPECT_EQ(mod_slots[1].module, 2);

    frame_end();
    press(PLAT_VK_RETURN);
    // The line holds at most MIXER_CMDLINE characters, and what is typed beyond that is dropped.
    for (int i = 0; i < 70; i++)
        engine_key_text_receiver('a');
    EXPECT_EQ(strlen(mixer_cmdline), (size_t)MIXER_CMDLINE);
    // Writing the flag directly closes nothing by itself; the mixer acts on it at the next key
    // press, here G.
    osd_info_on = 0;
    frame_end();
    press('G');
    EXPECT_EQ(mixer_cmdline_on, 0) << "the typing mode went off: the line is gone";
    EXPECT_EQ(engine_key_text_receiver, nullptr);
}

TEST_F(MixerKeysTest, KeyZeroTogglesTheFocusedFadersSequence)
{
    mod_key_focus = 6;
    // Read before the press and compared with ^ 1, so the check holds whether the reset leaves the
    // sequence on or off.
    int32_t seq = mixer_state.fader2.seq_play;
    press('0');
    EXPECT_EQ(mixer_state.fader2.seq_play, seq ^ 1);
    press('0', SHIFT);
    EXPECT_EQ(mixer_state.fader2.seq_play, seq ^ 1) << "with shift nothing";
    EXPECT_EQ(mixer_state.fader.seq_play, 0);
    mod_key_focus = 7;
    press('0');
    EXPECT_EQ(mixer_state.fader3.seq_play, 1);
}

TEST_F(MixerKeysTest, NinthBlurHotkeyOverwritesTheFirstEntry)
{
    mixer_state.blur_seq_next = 0;
    // The sequence has eight entries. The first eight keys fill 0 to 7, and the ninth, C, goes
    // round to 0, where "luma" replaces the entry of the first Z; the next free index is then 1.
    for (uint8_t k : std::string("ZXCVBNZXC"))
        press(k);
    EXPECT_STREQ(mixer_state.blur_seq[0], "luma");
    EXPECT_STREQ(mixer_state.blur_seq[1], "lumasatur");
    EXPECT_STREQ(mixer_state.blur_seq[7], "lumasatur");
    EXPECT_EQ(mixer_state.blur_seq_next, 1);
    EXPECT_STREQ(mixer_state.blur_type, "luma");
    std::vector<ev> events = rec_events();
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(events[8], (ev{100000, "blur", "luma", 1}));
    press('C', SHIFT);
    EXPECT_EQ(mixer_state.blur_seq_next, 1) << "not with shift";
    int32_t play = mixer_state.blur_seq_play;
    press('M');
    EXPECT_EQ(mixer_state.blur_seq_play, play ^ 1);
    // In C++ -9 % 8 is -1, which would be in front of the array. Counted round the eight entries,
    // -9 falls on index 7, where the entry of N must appear in place of "lumasatur".
    mixer_state.blur_seq_next = -9;
    press('N');
    EXPECT_STREQ(mixer_state.blur_seq[7], "gausian") << "a count out of range writes inside the sequence";
}

TEST_F(MixerKeysTest, FaderTypeHotkeysPostTheType)
{
    mod_key_focus = 6;
    press('A');
    EXPECT_STREQ(mixer_state.fader2_type_name, "alfa");
    // The event holds the type and, after a comma, the fader's parameter if it has one. Building
    // the text from the state keeps the test independent of the parameter a type starts with.
    std::string args = mixer_state.fader2_param[0] ? std::string("alfa,") + mixer_state.fader2_param : "alfa";
    EXPECT_EQ(rec_events(), (std::vector<ev>{{100000, "fader2", args, 1}}));
    press('J');
    press('A', SHIFT);
    EXPECT_EQ(rec_events().size(), 1u) << "no type, or a modifier: nothing";
    mod_key_focus = 2;
    press(PLAT_VK_F1);   // not printable: reaches the mixer, no fader focus
    EXPECT_STREQ(mixer_state.fader_type_name, "cross");
}

TEST_F(MixerKeysTest, FaderMapsByTheirKeysAnyCase)
{
    maps(3);
    fader_maps[0].key = 'a';
    fader_maps[1].key = 'b';
    fader_maps[2].key = '7';
    mod_key_focus = 5;
    // The map keys are stored in lower case while the key code is 'B', so the compare must ignore
    // case. Shift picks the map of the focused fader, and Alt picks the one for time distortion
    // whatever the focus.
    press('B', SHIFT);
    EXPECT_EQ(mixer_state.fader_map, 1);
    mod_key_focus = 7;
    press('7', SHIFT);
    EXPECT_EQ(mixer_state.fader3_map, 2);
    press('A', ALT);
    EXPECT_EQ(mixer_state.time_distort_map, 0);
    press('Q', SHIFT);
    EXPECT_EQ(mixer_state.fader3_map, 2) << "no map has the key";
    mod_key_focus = 5;
    int32_t third = mixer_state.fader_map_3rd;
    press('3', LCTRL);
    EXPECT_EQ(mixer_state.fader_map_3rd, third ^ 1);
    fader_maps[0].key = 'q';
}

TEST_F(MixerKeysTest, SlotActionsAndRestarts)
{
    mod_key_focus = 0;
    press(PLAT_VK_UP, RCTRL);
    EXPECT_EQ(slot_action[0], 0) << "slot 0 holds nothing";
    // With black in slot 0 the same key now posts action 1, from slot 0 to slot 1; while the slot
    // was empty it posted nothing.
    mod_slots[0].module = 2;
    press(PLAT_VK_UP, RCTRL);
    EXPECT_EQ(slot_action[0], 1);
    EXPECT_EQ(slot_action_args[0].source, 0);
    EXPECT_EQ(slot_action_args[0].target, 1);
    // Selects which of the two action entries the next key writes, so the action 2 of Tab must
    // appear in entry 1 and leave entry 0 alone.
    slot_action_index = 1;
    press(PLAT_VK_TAB);
    EXPECT_EQ(slot_action[1], 2);
    EXPECT_EQ(slot_action_args[1].source, 0);
    EXPECT_EQ(slot_action_args[1].target, 1);
    slot_action[1] = 0;
    press(PLAT_VK_TAB, ALT);
    EXPECT_EQ(slot_action[1], 0);
    // The opposite direction: slot 1 holds plasma, and Down posts action 1 with source 1 and
    // target 0.
    mod_slots[1].module = 0;
    press(PLAT_VK_DOWN, RCTRL);
    EXPECT_EQ(slot_action[1], 1);
    EXPECT_EQ(slot_action_args[1].source, 1);
    EXPECT_EQ(slot_action_args[1].target, 0);
    slot_action_index = 0;
    // Cleared just before the restart, so the list holds its two calls alone: release first, then
    // reset, both for slot 0.
    calls.clear();
    press(PLAT_VK_DOWN, LCTRL);
    EXPECT_EQ(calls, (std::vector<call>{{'b', MOD_CMD_RELEASE, 0}, {'b', MOD_CMD_RESET, 0}}));
    EXPECT_EQ(mod_slots[0].module, 2) << "the module starts over in its slot";
    frame_record = 1;
    press(PLAT_VK_END);
    EXPECT_EQ(frame_record, 2);
}

TEST_F(MixerKeysTest, RightCtrlSwitches)
{
    // Some switches are bytes and others 32-bit words. Each row sets the pointer of the right
    // width and leaves the other null, so that one loop can check them all.
    struct {
        uint8_t key;
        uint8_t* byte;
        int32_t* word;
    } toggles[] = {
        {'B', &monoscope, nullptr},       {'C', nullptr, &mixer_state.key_level_clear},
        {'G', nullptr, &mixer_state.gray}, {'I', &osd_info_on, nullptr},
        {'L', &badge_on, nullptr},        {'P', &osd_pointer_on, nullptr},
        {'Z', &mixer_state.output_scanline_blank, nullptr}, {'4', &gui_flag_f12, nullptr},
    };
    for (auto& t : toggles) {
        int32_t before = t.byte ? *t.byte : *t.word;
        press(t.key, RCTRL);
        EXPECT_EQ(t.byte ? *t.byte : *t.word, before ^ 1) << t.key;
    }
    osd_info_on = 0;
    // A key whose type is already on turns it off, and another key changes straight to its own
    // type: T gives 1 then 0, Y 2, U 3, Y 2 again and a last Y 0.
    for (auto& t : {std::pair<uint8_t, int32_t>{'T', 1}, {'T', 0}, {'Y', 2}, {'U', 3}, {'Y', 2}, {'Y', 0}}) {
        press(t.first, RCTRL);
        EXPECT_EQ(mixer_state.time_distort_type, t.second) << t.first;
    }
    // The loop above left gui_flag_f12 on, so this press turns it off. The repaint counter is
    // zeroed first, so a full count can only come from the key.
    gui_full_repaint = 0;
    press('4', RCTRL);
    EXPECT_EQ(gui_flag_f12, 0);
    EXPECT_EQ(gui_full_repaint, gui_repaint_count) << "the display switch off repaints the GUI";
    gui_full_repaint = 0;
    press('F', RCTRL);
    EXPECT_EQ(gui_full_repaint, gui_repaint_count);
    gui_full_repaint = 0;

    gui_shown = 1;
    // AltGr separates two commands on the same key. This one goes first, so that
    // state_snap_request can be seen to stay 0 before S without AltGr sets it.
    press('S', RCTRL | ALTGR);
    EXPECT_EQ(screenshot_request.load(), 1) << "AltGr + S asks for the PrintScreen request";
    EXPECT_EQ(state_snap_request, 0);
    press('S', RCTRL);
    EXPECT_EQ(state_snap_request, 1);
    EXPECT_EQ(gui_snap_notice[1], 1);
    gui_shown = 0;
    monoscope = 0;
    // Focus 1 is a layer, and the routing would give it a printable key such as B. Calling
    // mixer_keys() directly gets past that and tests the mixer's own check of the focus.
    mod_key_focus = 1;
    mod_input.key = 'B';
    mod_input.ctrl = mod_input.ctrl_right = 1;
    mixer_keys();
    EXPECT_EQ(monoscope, 0) << "right-Ctrl commands need the fader focus";
}

TEST_F(MixerKeysTest, RightCtrlAEmptiesTheLayersAndResetsEverything)
{
    for (int32_t s = 0; s < 4; s++)
        mod_slots[s].module = 0;
    // Any value other than 0 would do; it shows that the 0 below comes from the reset.
    mixer_state.blur = 99;
    osd_info_on = osd_pointer_on = monoscope = 1;
    mixer_browse_index = 2;
    press('A', RCTRL);
    for (int32_t s = 0; s < 4; s++)
        EXPECT_EQ(mod_slots[s].module, MOD_NONE) << s;
    // Counts only the two kinds of call that matter, one of each for the four slots, and leaves
    // their order open.
    int resets = 0, releases = 0;
    for (const call& c : calls) {
        resets += c.who == 'P' && c.cmd == MOD_CMD_RESET;
        releases += c.who == 'p' && c.cmd == MOD_CMD_RELEASE;
    }
    EXPECT_EQ(resets, 4);
    EXPECT_EQ(releases, 4);
    EXPECT_EQ(mixer_state.blur, 0);
    EXPECT_EQ(osd_info_on + osd_pointer_on + monoscope, 0);
    EXPECT_EQ(mixer_browse_index, 0);
}

TEST_F(MixerKeysTest, PrintableKeysGoToTheLayerOthersToTheMixer)
{
    mod_key_focus = 0;
    mod_slots[0].module = 2;
    // Three presses give four calls: A and the minus key each go to black and then to
    // mod_pfx_proc, while Home goes to the mixer and makes no module call.
    press('A');
    press(PLAT_VK_HOME);
    // Scan code 12 decides here, not the key code, so the X that is sent is read as '-'.
    press('X', 0, 12);
    EXPECT_EQ(mod_input.key, '-') << "the minus key reads as '-'";
    EXPECT_EQ(calls, (std::vector<call>{{'b', MOD_CMD_INPUT, 0}, {'P', MOD_CMD_INPUT, 0}, {'b', MOD_CMD_INPUT, 0},
                                        {'P', MOD_CMD_INPUT, 0}}));
    EXPECT_EQ(mixer_state.fader.invert, 1) << "Home reached the mixer";
    calls.clear();
    mod_input.kind = MOD_EVENT_KEY_UP;
    // The last press left 12 here, which stands for the minus key; it is cleared so that the key
    // codes below count.
    mod_input.scan_code = 0;
    mod_input.key = PLAT_VK_HOME;
    rec_key_up();
    mod_input.key = 'A';
    rec_key_up();
    EXPECT_EQ(calls.size(), 2u) << "a release reaches the layer only for its keys";
    calls.clear();
    mod_key_focus = 6;
    mod_input.key = 'A';
    rec_key_up();
    EXPECT_TRUE(calls.empty());
}

// Three state files (and a thumbnail) in "dat/states/" below a fresh current
// folder, where "insert" reads them; "states/" beside "dat/" is not looked at.
struct MixerBrowseTest : MixerKeysTest {
    std::string dir, old_cwd;
    void SetUp() override
    {
        MixerKeysTest::SetUp();
        char tmpl[] = "/tmp/zelvane-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // Read before the folder changes, since TearDown has to go back there before it deletes
        // the temporary one.
        old_cwd = std::filesystem::current_path().string();
        std::filesystem::current_path(dir);
        // The files are created out of order and next to a thumbnail, so the tests show that
        // browsing goes by name and takes only the .zrs files.
        for (const char* n : {"dat/states/b.zrs", "dat/states/a.zrs", "dat/states/c.zrs", "dat/states/c.tga",
                              "states/0.zrs"})
            TempDirTest::put_text(n, "x");
    }
    void TearDown() override
    {
        std::filesystem::current_path(old_cwd);
        // With an error code remove_all() reports a failed delete without throwing, so the base
        // TearDown still runs.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        MixerKeysTest::TearDown();
    }
    // Returns the paths of the recorded events and checks on the way that each one is an insert
    // with done 0, so a test can compare plain lists of paths.
    std::vector<std::string> inserts()
    {
        std::vector<std::string> out;
        for (const ev& e : rec_events()) {
            EXPECT_EQ(e.command, "insert");
            EXPECT_EQ(e.done, 0);
            out.push_back(e.args);
        }
        return out;
    }
};

TEST_F(MixerBrowseTest, QAndWStepAndWrapOverTheStateFiles)
{
    confman_add_line("browse_states_dir=states");
    LogCapture log;
    // The index starts at 0, which is a.zrs. Three W's go to 1 (b), 2 (c) and round to 0 (a); two
    // Q's go back round to 2 (c) and then to 1 (b).
    for (uint8_t k : std::string("WWWQQ"))
        press(k, RCTRL);
    auto lines = log.lines();
    EXPECT_EQ(inserts(), (std::vector<std::string>{"states\\b.zrs", "states\\c.zrs", "states\\a.zrs",
                                                   "states\\c.zrs", "states\\b.zrs"}));
    // c.zrs is chosen twice, by the second W and by the first Q, and each choice is logged.
    EXPECT_EQ(lines_with(lines, "states\\c.zrs"), 2);
    // The steps above left the index at 1, so the 0 comes from this key.
    press('R', RCTRL);
    EXPECT_EQ(mixer_browse_index, 0);
}

TEST_F(MixerBrowseTest, FoldersOutsideOrEmptyPostNothing)
{
    // "../states" leads from "dat/" to a folder that exists and holds 0.zrs, so following it would
    // show up as an event.
    for (const char* folder : {"/tmp", "../states", "c:\\states", "nothing", ""}) {
        // Cleared each round, so that one folder setting is in force at a time.
        confman_clear();
        confman_add_line((std::string("browse_states_dir=") + folder).c_str());
        press('W', RCTRL);
        press('Q', RCTRL);
        EXPECT_TRUE(rec_events().empty()) << folder;
    }
}

}  // namespace

namespace {

uint8_t input_cmds;

// Acts as a fader type that answers only to key input: key 7 writes "p7" as the parameter. Other
// commands return before the count, so they cannot disturb it.
void param_type(uint8_t cmd, fader_ctx* ctx)
{
    if (cmd != FADER_CMD_INPUT)
        return;
    input_cmds++;
    snprintf(ctx->param, MIXER_NAME, "p%c", ctx->input->key);
}

TEST_F(MixerKeysTest, LeftCtrlHandsTheKeyToTheFocusedFadersType)
{
    // TearDown does not restore the fader types, so the entry is put back on the last line. The
    // checks in between use EXPECT, which lets the test run on to that line after a failure;
    // ASSERT would leave param_type installed.
    fader_type saved = fader_types[0];
    fader_types[0].proc = param_type;
    input_cmds = 0;
    mod_key_focus = 6;
    // The type gets the parameter of the focused fader, so only fader 2's text changes, and the
    // new text is recorded as an event.
    press('7', LCTRL);
    EXPECT_EQ(input_cmds, 1);
    EXPECT_STREQ(mixer_state.fader2_param, "p7");
    EXPECT_STREQ(mixer_state.fader_param, "");
    EXPECT_STREQ(mixer_state.fader2_type_name, "cross") << "no type hotkey with Ctrl";
    EXPECT_EQ(rec_events(), (std::vector<ev>{{100000, "fader2_param", "p7", 1}}));
    mod_key_focus = 1;
    press(PLAT_VK_F1, LCTRL);
    EXPECT_EQ(input_cmds, 1) << "only with fader focus";
    fader_types[0] = saved;
}

}  // namespace
