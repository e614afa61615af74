/*
 * Queues key events with app_record_key, lets app_key_actions take them as one frame and checks
 * who got them. A capturing PC emulator comes first, then a GUI text field that edits; after these
 * the keys go either to the recorder, the text prompt and the GUI in operator mode, or to the
 * overcontrol module and the triggers otherwise. Modifiers and the quit question are followed on
 * the way. Queue, flags and mod_input are global and last from frame to frame, so SetUp empties
 * them and looping tests call it for each case. The character and modifier helpers are also tested
 * on their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_input.h"
#include "app/app_keys.h"
#include "app/engine_state.h"
#include "config/confman.h"
#include "gui/gui_input.h"
#include "gui/kit/core/gui_window.h"
#include "gui/kit/elements/gui_entry.h"
#include "modules/mod_input.h"
#include "modules/mod_startup.h"
#include "modules/mod_table.h"
#include "pcemu/pcemu_key.h"
#include "platform/plat_keys.h"
#include "tests/app/input_calls_fake.h"
#include "tests/show_words.h"

namespace {

using calls = std::vector<std::string>;

enum : uint8_t {
    EXT = PLAT_KEY_EXTENDED,
    VK_TAB = PLAT_VK_TAB,
    VK_BACK = PLAT_VK_BACK,
    VK_ENTER = PLAT_VK_RETURN,
    VK_CAPS = PLAT_VK_CAPITAL,
    VK_ESC = PLAT_VK_ESCAPE,
    VK_SPACE = 0x20,
    VK_LWIN = PLAT_VK_LWIN,
    VK_RWIN = PLAT_VK_RWIN,
    VK_F1 = 0x70,
    VK_PAD_MINUS = 0x6D,
    VK_LSHIFT = PLAT_VK_LSHIFT,
    VK_RSHIFT = PLAT_VK_RSHIFT,
    VK_LCTRL = PLAT_VK_LCONTROL,
    VK_RCTRL = PLAT_VK_RCONTROL,
    VK_LALT = PLAT_VK_LMENU,
    VK_RALT = PLAT_VK_RMENU,
};

// Scan codes of the keys the tests type.
uint8_t scan_of(uint8_t vk)
{
    // Left and right Ctrl share a scan code, and so do left and right Alt, so an event for the
    // right one also needs the extended flag to be like a real one.
    switch (vk) {
    case 'A': return 0x1E;
    case 'C': return 0x2E;
    case 'N': return 0x31;
    case 'Y': return 0x15;
    case '1': return 0x02;
    case VK_TAB: return 0x0F;
    case VK_BACK: return 0x0E;
    case VK_ENTER: return 0x1C;
    case VK_ESC: return 0x01;
    case VK_SPACE: return 0x39;
    case VK_F1: return 0x3B;
    case VK_PAD_MINUS: return 0x4A;
    case VK_CAPS: return 0x3A;
    case VK_LSHIFT: return 0x2A;
    case VK_RSHIFT: return 0x36;
    case VK_LCTRL:
    case VK_RCTRL: return 0x1D;
    case VK_LALT:
    case VK_RALT: return 0x38;
    case VK_LWIN: return 0x5B;
    case VK_RWIN: return 0x5C;
    // A key without an entry, such as 'B', is queued with scan code 0, which is enough where only
    // the route of the key is checked.
    default: return 0;
    }
}

void key(uint8_t vk, uint8_t down, uint8_t flags = 0)
{
    key_event k{down, scan_of(vk), flags, vk};
    // A refused event fails the test, but the assertion leaves only this helper; the calling test
    // runs on.
    ASSERT_TRUE(app_record_key(&k));
}

void press(uint8_t vk, uint8_t flags = 0)
{
    key(vk, 1, flags);
}

void release(uint8_t vk, uint8_t flags = 0)
{
    key(vk, 0, flags);
}

// kind and key are copied during the call because mod_input goes back to no event afterwards. The
// pointer is kept only to check that the module was given mod_input itself.
struct overcontrol_call {
    uint8_t cmd;
    const mod_env* env;
    int32_t kind;
    uint8_t key;
};
std::vector<overcontrol_call> overcontrol_calls;

void overcontrol_proc(uint8_t cmd, module_ctx* ctx)
{
    overcontrol_calls.push_back({cmd, ctx->env, ctx->env ? ctx->env->kind : 0, ctx->env ? ctx->env->key : (uint8_t)0});
}

void row_proc(uint8_t, module_ctx*)
{
}

// mod_table is a bare pointer without a length, so an empty row closes the list. Row 0 exists, but
// as an overcontrol index 0 means no module, which is why the module under test sits in row 1.
module_desc fake_table[] = {
    {row_proc, "black", "blk", MOD_KIND_SOURCE, MOD_LOADED, nullptr, nullptr, nullptr, 0},
    {overcontrol_proc, "over", "ovr", MOD_KIND_SOURCE, MOD_LOADED, nullptr, nullptr, nullptr, 0},
    {},
};

// What text_receiver was given, in order.
std::vector<uint8_t> typed;

class KeyActions : public ::testing::Test {
protected:
    module_desc* saved_table = nullptr;

    void SetUp() override
    {
        // Takes out keys that an earlier test left in the queue; they would otherwise be handled
        // before the new ones.
        key_event drop[KEY_BUFFER_SIZE];
        app_take_keys(drop);
        input_calls_fake_install();
        confman_clear();
        mod_input = {};
        mod_input.kind = MOD_EVENT_NONE;
        gui_input_state = {};
        app_caps_mode = 0;
        // The starting point is operator mode with the GUI shown, no text field editing and no
        // emulator capture, so a test sets only what differs.
        interactive = 1;
        mac_keyb = 0;
        gui_shown = 1;
        gui_keyboard_taken = 0;
        gui_edit_done = 0;
        gui_capture = gui_capture_rec{};
        engine_key_text_receiver = nullptr;
        pcemu_key_capture = 0;
        run_state = RUN_STATE_RUNNING;
        // Tests that start over call SetUp again: the table before the
        // first call is the one TearDown gives back.
        if (!saved_table)
            saved_table = mod_table;
        mod_table = fake_table;
        mod_overcontrol = 1;
        overcontrol_calls.clear();
        typed.clear();
    }

    void TearDown() override
    {
        input_calls_fake_remove();
        mod_table = saved_table;
        mod_overcontrol = 0;
        engine_key_text_receiver = nullptr;
        pcemu_key_capture = 0;
        interactive = 0;
        gui_shown = 0;
        gui_keyboard_taken = 0;
        gui_edit_done = 0;
        run_state = RUN_STATE_RUNNING;
    }

    static void set_caps(uint8_t on)
    {
        // A Caps Lock press changes both values together, so a test that skips the key has to set
        // both.
        app_caps_mode = on;
        mod_input.caps_lock = on;
    }
};

void text_receiver(uint8_t c)
{
    typed.push_back(c);
}

// Letters go by the virtual-key code, already the capital's character code, and only Shift decides
// the case.
TEST(KeyChar, LettersFollowShift)
{
    EXPECT_EQ(app_key_char('A', 0x1E, 1), 'A');
    EXPECT_EQ(app_key_char('A', 0x1E, 0), 'a');
    EXPECT_EQ(app_key_char('Z', 0x2C, 0), 'z');
}

TEST(KeyChar, PunctuationByScanCode)
{
    struct row {
        uint8_t scan;
        char plain, shifted;
    };
    // The characters are those of the US key layout.
    const row rows[] = {
        {0x29, '`', '~'}, {0x02, '1', '!'}, {0x03, '2', '@'}, {0x04, '3', '#'},  {0x05, '4', '$'},
        {0x06, '5', '%'}, {0x07, '6', '^'}, {0x08, '7', '&'}, {0x09, '8', '*'},  {0x0A, '9', '('},
        {0x0B, '0', ')'}, {0x0C, '-', '_'}, {0x0D, '=', '+'}, {0x1A, '[', '{'},  {0x1B, ']', '}'},
        {0x2B, '\\', '|'}, {0x27, ';', ':'}, {0x28, '\'', '"'}, {0x33, ',', '<'}, {0x34, '.', '>'},
        {0x35, '/', '?'},
    };
    for (const row& r : rows) {
        // The virtual-key code does not matter for these keys.
        EXPECT_EQ(app_key_char(0xBA, r.scan, 0), (uint8_t)r.plain) << std::hex << (int)r.scan;
        EXPECT_EQ(app_key_char(0xBA, r.scan, 1), (uint8_t)r.shifted) << std::hex << (int)r.scan;
    }
}

TEST(KeyChar, OtherKeysKeepTheirCode)
{
    struct row {
        uint8_t vk, scan, shift, expected;
    };
    // The returned code can equal an unrelated character: keypad 1 gives 0x61, which is 'a', and
    // Delete gives 0x2E, which is '.'. A caller that wants typed text has to sort such keys out
    // first, as the typing tests below check.
    const row rows[] = {
        {0x61, 0x4F, 0, 0x61},        // keypad 1 is used unchanged
        {VK_F1, 0x3B, 1, VK_F1},      // F1 too, Shift or not
        {0x7A, 0x57, 0, 0x7A},        // F11
        {VK_SPACE, 0x39, 1, ' '},
        {VK_ENTER, 0x1C, 0, 13},
        {VK_BACK, 0x0E, 0, 8},
        {VK_ESC, 0x01, 0, 27},
        {0x2E, 0x53, 0, 0x2E},        // Delete: not in the table
    };
    for (const row& r : rows)
        EXPECT_EQ(app_key_char(r.vk, r.scan, r.shift), r.expected) << std::hex << (int)r.vk;
}

struct mod_case {
    const char* name;
    std::vector<key_event> events;   // down, scan, flags, vk
    // The expected fields in the order the rows give them, after the events were applied one by
    // one to a zeroed record.
    uint8_t modifiers, ctrl, ctrl_left, ctrl_right, alt, alt_left, alt_right, shift, win_key, enter;
};

// Releases do not simply undo presses. Letting go of one Ctrl or Alt clears the general ctrl or
// alt field at once, even while the other side is held, and only the group's bit in modifiers
// stays. Shift has no sides at all: one release ends it though the other Shift is down. A Windows
// key release empties modifiers but leaves the single Ctrl fields set.
TEST_F(KeyActions, ModifierFields)
{
    const key_event lctrl{1, 0x1D, 0, VK_LCTRL}, lctrl_up{0, 0x1D, 0, VK_LCTRL};
    const key_event rctrl{1, 0x1D, EXT, VK_RCTRL}, rctrl_up{0, 0x1D, EXT, VK_RCTRL};
    const key_event lalt{1, 0x38, 0, VK_LALT}, ralt{1, 0x38, EXT, VK_RALT}, ralt_up{0, 0x38, EXT, VK_RALT};
    const key_event lalt_up{0, 0x38, 0, VK_LALT};
    const key_event lshift{1, 0x2A, 0, VK_LSHIFT}, rshift{1, 0x36, 0, VK_RSHIFT}, lshift_up{0, 0x2A, 0, VK_LSHIFT};
    const key_event lwin{1, 0x5B, EXT, VK_LWIN}, lwin_up{0, 0x5B, EXT, VK_LWIN};
    const key_event enter{1, 0x1C, 0, VK_ENTER}, enter_up{0, 0x1C, 0, VK_ENTER};
    // The bits of modifiers: 0x01 Shift, 0x02 Ctrl with 0x04 for left and 0x08 for right, 0x10 Alt
    // with 0x20 for left and 0x40 for right, 0x80 the left Windows key. Left Ctrl is therefore
    // 0x02 | 0x04 = 0x06 and right Alt 0x10 | 0x40 = 0x50.
    const mod_case cases[] = {
        {"left ctrl", {lctrl}, 0x06, 1, 1, 0, 0, 0, 0, 0, 0, 0},
        {"right ctrl", {rctrl}, 0x0A, 1, 0, 1, 0, 0, 0, 0, 0, 0},
        {"left ctrl up, right held", {lctrl, rctrl, lctrl_up}, 0x02, 0, 0, 1, 0, 0, 0, 0, 0, 0},
        {"both ctrl up", {lctrl, rctrl, lctrl_up, rctrl_up}, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"left alt", {lalt}, 0x30, 0, 0, 0, 1, 1, 0, 0, 0, 0},
        {"right alt", {ralt}, 0x50, 0, 0, 0, 1, 0, 1, 0, 0, 0},
        {"right alt up, left held", {lalt, ralt, ralt_up}, 0x10, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        {"alt up alone", {lalt, lalt_up}, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"shift", {lshift}, 0x01, 0, 0, 0, 0, 0, 0, 1, 0, 0},
        {"one shift up, other held", {lshift, rshift, lshift_up}, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"ctrl and shift", {lctrl, lshift}, 0x07, 1, 1, 0, 0, 0, 0, 1, 0, 0},
        {"windows key", {lwin}, 0x80, 0, 0, 0, 0, 0, 0, 0, 1, 0},
        {"windows key up clears all", {lctrl, lwin, lwin_up}, 0x00, 1, 1, 0, 0, 0, 0, 0, 0, 0},
        {"enter held", {enter}, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 1},
        {"enter up", {enter, enter_up}, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const mod_case& c : cases) {
        mod_env rec{};
        for (const key_event& k : c.events)
            app_key_modifiers(&rec, &k);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rec.modifiers, c.modifiers);
        EXPECT_EQ(rec.ctrl, c.ctrl);
        EXPECT_EQ(rec.ctrl_left, c.ctrl_left);
        EXPECT_EQ(rec.ctrl_right, c.ctrl_right);
        EXPECT_EQ(rec.alt, c.alt);
        EXPECT_EQ(rec.alt_left, c.alt_left);
        EXPECT_EQ(rec.alt_right, c.alt_right);
        EXPECT_EQ(rec.shift, c.shift);
        EXPECT_EQ(rec.win_key, c.win_key);
        EXPECT_EQ(rec.enter, c.enter);
    }
}

TEST_F(KeyActions, ShiftKeysAreShiftEvents)
{
    mod_env rec{};
    key_event lshift{1, 0x2A, 0, VK_LSHIFT}, rshift_up{0, 0x36, 0, VK_RSHIFT}, a{1, 0x1E, 0, 'A'};
    // The result tells whether the event was a Shift key, pressed or released, whatever the record
    // then holds.
    EXPECT_EQ(app_key_modifiers(&rec, &lshift), 1);
    EXPECT_EQ(app_key_modifiers(&rec, &rshift_up), 1);
    EXPECT_EQ(app_key_modifiers(&rec, &a), 0);
}

TEST_F(KeyActions, KeyFieldsOfTheInputRecord)
{
    // Outside operator mode each event is handed to the overcontrol module, which makes the kind
    // visible at the moment of the call.
    interactive = 0;
    press('A');
    release('A');
    app_key_actions();
    ASSERT_EQ(overcontrol_calls.size(), 2u);
    EXPECT_EQ(overcontrol_calls[0].kind, MOD_EVENT_KEY_DOWN);
    EXPECT_EQ(overcontrol_calls[1].kind, MOD_EVENT_KEY_UP);
    EXPECT_EQ(mod_input.key, 'A');
    EXPECT_EQ(mod_input.scan_code, 0x1E);
    // The kind is reset after each event, while key and scan code keep the values of the last one.
    EXPECT_EQ(mod_input.kind, MOD_EVENT_NONE);
}

TEST_F(KeyActions, CapsLockPressTogglesTheMode)
{
    press(VK_CAPS);
    app_key_actions();
    EXPECT_EQ(mod_input.caps_lock, 1);
    EXPECT_EQ(app_caps_mode, 1);
    // Only the press toggles. If the release did too, one keystroke would switch the mode on and
    // off again.
    release(VK_CAPS);
    app_key_actions();
    EXPECT_EQ(app_caps_mode, 1);
    press(VK_CAPS);
    release(VK_CAPS);
    app_key_actions();
    EXPECT_EQ(mod_input.caps_lock, 0);
    EXPECT_EQ(app_caps_mode, 0);
}

// Where a press of 'A' goes, by the interactive flag, the Caps Lock mode, the
// GUI's text focus and the PC emulator's capture.
TEST_F(KeyActions, RoutingMatrix)
{
    struct route_case {
        uint8_t interactive, caps, text_focus, capture;
        calls expected;
        bool overcontrol;
    };
    // The numbers are character, scan code, Ctrl and Alt. A key that types goes as its character
    // with scan code 0, here 'a' as 97.
    const calls emulator = {"pcemu 97,0,0,0"};
    // Trigger call 3 belongs to a key press and 4 to a release.
    const calls performance = {"trig 3"};
    // A text field that edits takes the typing in every mode.
    const calls typed_to_gui = {"gui_input 4"};
    // Columns are interactive, Caps Lock, text focus and capture. Capture beats the rest, then
    // comes text focus. Of the remaining rows only interactive without Caps Lock is operator mode;
    // the other three play the key as a performance key.
    const route_case cases[] = {
        {1, 0, 0, 0, {"rec_key_down", "gui_input 1"}, false},
        {1, 0, 1, 0, typed_to_gui, false},
        {1, 1, 0, 0, performance, true},
        {1, 1, 1, 0, typed_to_gui, false},
        {0, 0, 0, 0, performance, true},
        {0, 0, 1, 0, typed_to_gui, false},
        {0, 1, 0, 0, performance, true},
        {0, 1, 1, 0, typed_to_gui, false},
        {1, 0, 0, 1, emulator, false},
        {1, 0, 1, 1, emulator, false},
        {1, 1, 0, 1, emulator, false},
        {1, 1, 1, 1, emulator, false},
        {0, 0, 0, 1, emulator, false},
        {0, 0, 1, 1, emulator, false},
        {0, 1, 0, 1, emulator, false},
        {0, 1, 1, 1, emulator, false},
    };
    for (const route_case& c : cases) {
        // Each case needs an empty log and queue and a fresh mod_input, as the calls are compared
        // whole.
        SetUp();
        interactive = c.interactive;
        set_caps(c.caps);
        gui_keyboard_taken = c.text_focus;
        pcemu_key_capture = c.capture;
        press('A');
        app_key_actions();
        SCOPED_TRACE(testing::Message() << "interactive " << (int)c.interactive << " caps " << (int)c.caps
                                        << " focus " << (int)c.text_focus << " capture " << (int)c.capture);
        EXPECT_EQ(input_calls, c.expected);
        if (c.overcontrol) {
            ASSERT_EQ(overcontrol_calls.size(), 1u);
            EXPECT_EQ(overcontrol_calls[0].cmd, MOD_CMD_INPUT);
            EXPECT_EQ(overcontrol_calls[0].env, &mod_input);
            EXPECT_EQ(overcontrol_calls[0].kind, MOD_EVENT_KEY_DOWN);
            EXPECT_EQ(overcontrol_calls[0].key, 'A');
            EXPECT_EQ(mod_input.kind, MOD_EVENT_NONE);
        } else {
            EXPECT_TRUE(overcontrol_calls.empty());
        }
        TearDown();
    }
}

TEST_F(KeyActions, PerformanceReleasesWalkTheKeyUpTriggers)
{
    interactive = 0;
    press('A');
    release('A');
    app_key_actions();
    EXPECT_EQ(input_calls, (calls{"trig 3", "trig 4"}));
}

// No overcontrol module (index 0), or an index beyond the table: only the triggers.
TEST_F(KeyActions, WithoutOvercontrolModuleOnlyTriggers)
{
    // 7 lies past the three rows of fake_table, so the index has to be checked before the row is
    // read. The triggers run either way.
    for (int32_t index : {0, 7}) {
        SetUp();
        interactive = 0;
        mod_overcontrol = index;
        press('A');
        app_key_actions();
        EXPECT_EQ(input_calls, (calls{"trig 3"})) << index;
        EXPECT_TRUE(overcontrol_calls.empty()) << index;
        EXPECT_EQ(mod_input.kind, MOD_EVENT_NONE) << index;
        TearDown();
    }
}

TEST_F(KeyActions, OperatorReleaseRecordsButSendsNoGuiEvent)
{
    press(VK_LSHIFT);
    // No press of 'A' came before, so the release alone is looked at: the recorder gets it and the
    // GUI does not, which leaves the Shift key in gui_input_state.
    release('A');
    app_key_actions();
    EXPECT_EQ(input_calls, (calls{"rec_key_down", "gui_input 1", "rec_key_up"}));
    EXPECT_EQ(gui_input_state.shift, 1);
    EXPECT_EQ(gui_input_state.key, VK_LSHIFT);
    // Operator keys leave the kind standing, where performance keys reset it to no event.
    EXPECT_EQ(mod_input.kind, MOD_EVENT_KEY_UP);
}

TEST_F(KeyActions, OperatorKeysWaitWhileTheQuitQuestionIsOpen)
{
    // While the question is open, a key that does not answer it is neither recorded nor sent to
    // the GUI.
    run_state = RUN_STATE_ASK_QUIT;
    press('A');
    app_key_actions();
    EXPECT_TRUE(input_calls.empty());
}

TEST_F(KeyActions, OperatorKeysWithoutGui)
{
    // The recorder does not depend on the GUI being shown.
    gui_shown = 0;
    press('A');
    app_key_actions();
    EXPECT_EQ(input_calls, (calls{"rec_key_down"}));
}

// The windowed show's GUI hears the keys; the full-screen show, whose only
// display has the output, has no GUI to hear them.
TEST_F(KeyActions, TheWindowedMainScreenHearsKeysWithoutAGuiDisplay)
{
    {
        // The roles hold until the closing brace, so the frame has to be run inside it.
        show_word_roles win("win");
        press('A');
        app_key_actions();
    }
    EXPECT_EQ(input_calls, (calls{"rec_key_down", "gui_input 1"}));
    input_calls.clear();
    {
        show_word_roles fs("fs");
        press('B');
        app_key_actions();
    }
    EXPECT_EQ(input_calls, (calls{"rec_key_down"}));
}

TEST_F(KeyActions, EmulatorTakesOneKeystrokeAFrame)
{
    pcemu_key_capture = 1;
    press('A');
    press('C');
    app_key_actions();
    EXPECT_EQ(input_calls, (calls{"pcemu 97,0,0,0"}));
    // The queue is empty now: the first call took both keys out and sent only the first, so the
    // log does not grow.
    app_key_actions();   // 'C' was dropped with the rest of the frame
    EXPECT_EQ(input_calls, (calls{"pcemu 97,0,0,0"}));
}

TEST_F(KeyActions, EmulatorShiftOrReleaseFirstDropsTheFrame)
{
    pcemu_key_capture = 1;
    // The first event decides for the whole frame. Shift sends nothing to the emulator and takes
    // the 'A' behind it along, but the modifier state is still updated.
    press(VK_LSHIFT);
    press('A');
    app_key_actions();
    EXPECT_TRUE(input_calls.empty());
    EXPECT_EQ(mod_input.shift, 1);
    // With Shift down from the earlier frame, '1' goes out as '!', which is 33. In the frame after
    // it a release comes first, so its 'A' is dropped as well.
    press('1');   // Shift is still held
    app_key_actions();
    release('1');
    press('A');
    app_key_actions();
    EXPECT_EQ(input_calls, (calls{"pcemu 33,0,0,0"}));
}

TEST_F(KeyActions, EmulatorKeystrokes)
{
    struct emu_case {
        uint8_t vk, flags;
        const char* expected;
    };
    // Keys without a character send 0 and their scan code: F1 is 0x3B, which is 59, and Alt 0x38,
    // which is 56. Modifiers are worked out before the keystroke is sent, so Ctrl and Alt arrive
    // with their own flag already set. Keypad minus counts as a character key and sends its code
    // 0x6D, 109.
    const emu_case cases[] = {
        {VK_LCTRL, 0, "pcemu 0,29,1,0"},        // Ctrl goes as its scan code, already held
        {VK_F1, 0, "pcemu 0,59,0,0"},
        {VK_SPACE, 0, "pcemu 32,0,0,0"},
        {VK_PAD_MINUS, 0, "pcemu 109,0,0,0"},
        {VK_ENTER, 0, "pcemu 13,0,0,0"},
        {VK_LALT, 0, "pcemu 0,56,0,1"},
        {'1', 0, "pcemu 49,0,0,0"},
    };
    for (const emu_case& c : cases) {
        SetUp();
        pcemu_key_capture = 1;
        press(c.vk, c.flags);
        app_key_actions();
        EXPECT_EQ(input_calls, (calls{c.expected})) << std::hex << (int)c.vk;
        TearDown();
    }
}

TEST_F(KeyActions, EmulatorGetsCtrlState)
{
    pcemu_key_capture = 1;
    // The Ctrl frame itself sends one keystroke; what counts is the second, where 'c' (99) carries
    // the Ctrl still held from the frame before.
    press(VK_LCTRL);
    app_key_actions();
    press('C');
    app_key_actions();
    ASSERT_EQ(input_calls.size(), 2u);
    EXPECT_EQ(input_calls[1], "pcemu 99,0,1,0");
}

TEST_F(KeyActions, TypedCharactersReachThePromptAndTheGui)
{
    engine_key_text_receiver = text_receiver;
    // Shift changes in the middle of the frame, so the characters depend on handling the events in
    // order: 'A' and '1' become 'A' and '!', and the same 'A' key after the release becomes 'a'.
    press(VK_LSHIFT);
    press('A');
    press('1');
    release(VK_LSHIFT);
    press('A');
    press(VK_BACK);
    press(VK_ENTER);
    press(VK_TAB);   // not a typed character
    app_key_actions();
    EXPECT_EQ(typed, (std::vector<uint8_t>{'A', '!', 'a', 8, 13}));
    // Shift is a GUI key event; once a character went to the GUI, no more
    // GUI key events this frame (Tab is only recorded).
    const calls expected = {"rec_key_down", "gui_input 1",                  // Shift
                            "gui_input 4",  "rec_key_down",                 // 'A'
                            "gui_input 4",  "rec_key_down",                 // '!'
                            "rec_key_up",                                   // Shift up
                            "gui_input 4",  "rec_key_down",                 // 'a'
                            "gui_input 4",  "rec_key_down",                 // Backspace
                            "gui_input 4",  "rec_key_down",                 // Enter
                            "rec_key_down"};                                // Tab
    EXPECT_EQ(input_calls, expected);
    // Tab came last but is not typed, so the record still holds the character and scan code of
    // Enter.
    EXPECT_EQ(gui_input_state.character, 13);
    EXPECT_EQ(gui_input_state.scan, 0x1C);
}

TEST_F(KeyActions, OnlyCharacterKeysType)
{
    engine_key_text_receiver = text_receiver;
    // The last field is the virtual-key code, which app_key_char returns as it is for keys outside
    // its table. These events are queued directly because scan_of does not know most of them.
    const key_event keys[] = {
        {1, 0x4B, 0, 0x25},   // left arrow: would read as '%'
        {1, 0x53, 0, 0x2E},   // delete: would read as '.'
        {1, 0x4F, 0, 0x61},   // the pad's 1: types '1', not 'a'
        {1, 0x3B, 0, 0x70},   // F1: would read as 'p'
        {1, 0x37, 0, 0x6A},   // the pad's '*': would read as 'j'
        {1, 0x39, 0, 0x20},   // space
    };
    for (const key_event& k : keys)
        ASSERT_TRUE(app_record_key(&k));
    app_key_actions();
    // The arrow, Delete, F1 and the pad's '*' type nothing at all, and the pad's 1 is turned into
    // its digit.
    EXPECT_EQ(typed, (std::vector<uint8_t>{'1', ' '}));
}

TEST_F(KeyActions, EscInATextPromptCancelsInsteadOfQuitting)
{
    // With fastquit an Esc that is not taken would quit at once, so a state still at running shows
    // that the prompt took it.
    confman_add_line("fastquit");
    engine_key_text_receiver = text_receiver;
    press(VK_ESC);
    app_key_actions();
    EXPECT_EQ(run_state.load(), RUN_STATE_RUNNING);
    EXPECT_EQ(typed, (std::vector<uint8_t>{27}));
}

TEST_F(KeyActions, GuiTextFieldTakesTheKeysFromTheRecorder)
{
    gui_keyboard_taken = 1;
    press(VK_TAB);
    app_key_actions();
    // Tab types nothing and so goes to the field as a key event, but nothing is recorded while the
    // field edits.
    EXPECT_EQ(input_calls, (calls{"gui_input 1"}));
    press('A');
    press(VK_TAB);
    app_key_actions();
    // The second frame adds one entry: after the 'a' was sent as a character, Tab is no longer
    // sent as a key event in that frame.
    EXPECT_EQ(input_calls, (calls{"gui_input 1", "gui_input 4"}));
    EXPECT_EQ(gui_input_state.character, 'a');
}

TEST_F(KeyActions, NoTypingOutsideOperatorMode)
{
    engine_key_text_receiver = text_receiver;
    // Caps Lock takes the keys out of operator mode, the interactive flag does so below; in either
    // case the prompt hears nothing.
    set_caps(1);
    press('A');
    app_key_actions();
    EXPECT_TRUE(typed.empty());
    interactive = 0;
    set_caps(0);
    press('A');
    app_key_actions();
    EXPECT_TRUE(typed.empty());
}

TEST_F(KeyActions, NoTypingWhileTheQuitQuestionIsOpen)
{
    engine_key_text_receiver = text_receiver;
    // The question comes before the prompt, so a letter meant as an answer does not end up in the
    // text.
    run_state = RUN_STATE_ASK_QUIT;
    press('A');
    app_key_actions();
    EXPECT_TRUE(typed.empty());
}

TEST_F(KeyActions, EscAndTheQuitQuestion)
{
    struct quit_case {
        const char* name;
        uint8_t fastquit, text_focus, interactive, start;
        std::vector<key_event> keys;
        uint8_t expected;
    };
    const key_event esc{1, 0x01, 0, VK_ESC}, esc_up{0, 0x01, 0, VK_ESC};
    const key_event y{1, 0x15, 0, 'Y'}, y_up{0, 0x15, 0, 'Y'}, n{1, 0x31, 0, 'N'};
    // Columns are fastquit, text focus, interactive and the starting state. An editing text field
    // keeps Esc even with fastquit set. The question takes Y on the press or the release, and N
    // returns to running. In the last row the question opened by the first key is answered by the
    // second within the same frame.
    const quit_case cases[] = {
        {"esc asks", 0, 0, 1, RUN_STATE_RUNNING, {esc}, RUN_STATE_ASK_QUIT},
        {"esc release does nothing", 0, 0, 1, RUN_STATE_RUNNING, {esc_up}, RUN_STATE_RUNNING},
        {"fastquit quits", 1, 0, 1, RUN_STATE_RUNNING, {esc}, RUN_STATE_QUIT},
        {"text field keeps esc", 0, 1, 1, RUN_STATE_RUNNING, {esc}, RUN_STATE_RUNNING},
        {"performance keys ask too", 0, 0, 0, RUN_STATE_RUNNING, {esc}, RUN_STATE_ASK_QUIT},
        {"text field keeps esc outside operator mode", 1, 1, 0, RUN_STATE_RUNNING, {esc}, RUN_STATE_RUNNING},
        {"y confirms", 0, 0, 1, RUN_STATE_ASK_QUIT, {y}, RUN_STATE_QUIT},
        {"y release confirms", 0, 0, 1, RUN_STATE_ASK_QUIT, {y_up}, RUN_STATE_QUIT},
        {"n resumes", 0, 0, 1, RUN_STATE_ASK_QUIT, {n}, RUN_STATE_RUNNING},
        {"y without question", 0, 0, 1, RUN_STATE_RUNNING, {y}, RUN_STATE_RUNNING},
        {"esc then y", 0, 0, 1, RUN_STATE_RUNNING, {esc, y}, RUN_STATE_QUIT},
    };
    for (const quit_case& c : cases) {
        SetUp();
        if (c.fastquit)
            confman_add_line("fastquit");
        gui_keyboard_taken = c.text_focus;
        interactive = c.interactive;
        run_state = c.start;
        for (const key_event& k : c.keys)
            ASSERT_TRUE(app_record_key(&k));
        app_key_actions();
        EXPECT_EQ(run_state.load(), c.expected) << c.name;
        TearDown();
    }
}

TEST_F(KeyActions, EscTypedIntoATextField)
{
    gui_keyboard_taken = 1;
    press(VK_ESC);
    app_key_actions();
    EXPECT_EQ(input_calls, (calls{"gui_input 4"}));
    // The field gets Esc as character 27, so it can end its edit while the show goes on.
    EXPECT_EQ(gui_input_state.character, 27);
    EXPECT_EQ(run_state.load(), RUN_STATE_RUNNING);
}

// Outside operator mode (the built-in show) a GUI text entry that edits
// still hears the typing, and the keys reach no trigger and no key focus.
TEST_F(KeyActions, GuiTextFieldHearsTypingOutsideOperatorMode)
{
    show_word_roles win("win");
    confman_add_line("fastquit");
    interactive = 0;
    gui_keyboard_taken = 1;
    press('A');
    release('A');
    press(VK_ENTER);
    app_key_actions();
    // Two entries for three events: the release of 'A' is dropped, neither typed nor passed on to
    // the key-up triggers.
    EXPECT_EQ(input_calls, (calls{"gui_input 4", "gui_input 4"}));
    EXPECT_EQ(gui_input_state.character, 13);
    EXPECT_TRUE(overcontrol_calls.empty());
    // fastquit is set, so the show would end here if the field did not take Esc.
    press(VK_ESC);
    app_key_actions();
    EXPECT_EQ(gui_input_state.character, 27);
    EXPECT_EQ(run_state.load(), RUN_STATE_RUNNING);
}

// Esc that no typing takes reaches the quit: an edit that ended (the
// keyboard only waits for the GUI's refresh), a keyboard marked taken with
// no GUI to hear it, a text prompt outside operator mode.
TEST_F(KeyActions, EscNoTypingTakesQuits)
{
    struct esc_case {
        const char* name;
        uint8_t taken, done, shown, interactive;
        key_text_fn receiver;
    };
    // Columns are taken, edit done, GUI shown and interactive. An edit that is done or a hidden
    // GUI cancels the taken keyboard, and the prompt in the last row does not count because typing
    // reaches it in operator mode only.
    const esc_case cases[] = {
        {"edit ended", 1, 1, 1, 1, nullptr},
        {"edit ended, performance keys", 1, 1, 1, 0, nullptr},
        {"no gui hears", 1, 0, 0, 1, nullptr},
        {"no gui hears, performance keys", 1, 0, 0, 0, nullptr},
        {"prompt outside operator mode", 0, 0, 1, 0, text_receiver},
    };
    for (const esc_case& c : cases) {
        SetUp();
        // Makes the result plain in one step: an Esc that gets through ends in the quit state
        // instead of the question.
        confman_add_line("fastquit");
        gui_keyboard_taken = c.taken;
        gui_edit_done = c.done;
        gui_shown = c.shown;
        interactive = c.interactive;
        engine_key_text_receiver = c.receiver;
        press(VK_ESC);
        app_key_actions();
        EXPECT_EQ(run_state.load(), RUN_STATE_QUIT) << c.name;
        TearDown();
    }
}

TEST_F(KeyActions, MacKeyboardRemapping)
{
    struct mac_case {
        uint8_t mac, vk, flags;
        uint8_t key;
        int32_t scan;
        uint8_t modifiers, ctrl_right, alt_right, enter;
    };
    // The key is replaced before the modifiers are worked out, so keypad Enter sets the right Ctrl
    // bits 0x0A and not the enter field. The extended flag tells it from the main Enter. Its scan
    // code stays 0x1C, while the right Windows key gets 0 when it becomes right Alt. Unmapped, the
    // right Windows key sets no modifier bit, unlike the left one.
    const mac_case cases[] = {
        {1, VK_ENTER, EXT, VK_RCTRL, 0x1C, 0x0A, 1, 0, 0},   // keypad Enter is right Ctrl
        {1, VK_ENTER, 0, VK_ENTER, 0x1C, 0x00, 0, 0, 1},     // the main Enter stays
        {1, VK_RWIN, EXT, VK_RALT, 0, 0x50, 0, 1, 0},        // right Windows key is right Alt
        {0, VK_ENTER, EXT, VK_ENTER, 0x1C, 0x00, 0, 0, 1},
        {0, VK_RWIN, EXT, VK_RWIN, 0x5C, 0x00, 0, 0, 0},
    };
    for (const mac_case& c : cases) {
        // Starts from a zeroed mod_input, as a Ctrl or Alt left over from the case before would
        // add its bits to modifiers.
        SetUp();
        mac_keyb = c.mac;
        press(c.vk, c.flags);
        app_key_actions();
        SCOPED_TRACE(testing::Message() << "mac " << (int)c.mac << " vk " << std::hex << (int)c.vk);
        EXPECT_EQ(mod_input.key, c.key);
        EXPECT_EQ(mod_input.scan_code, c.scan);
        EXPECT_EQ(mod_input.modifiers, c.modifiers);
        EXPECT_EQ(mod_input.ctrl_right, c.ctrl_right);
        EXPECT_EQ(mod_input.alt_right, c.alt_right);
        EXPECT_EQ(mod_input.enter, c.enter);
        TearDown();
    }
}

}  // namespace
