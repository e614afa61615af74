#include "app/app_keys.h"

#include "app/app_input_calls.h"
#include "app/engine_state.h"
#include "config/confman.h"
#include "gui/gui_input.h"
#include "gui/win_main.h"
#include "modules/mod_input.h"
#include "modules/mod_startup.h"
#include "modules/mod_table.h"
#include "pcemu/pcemu_key.h"
#include "platform/plat_keys.h"

uint8_t app_caps_mode;
key_text_fn engine_key_text_receiver;

// Typed characters besides the printable ones.
enum {
    CHAR_BACKSPACE = 8,
    CHAR_ENTER = 13,
    CHAR_ESC = 27,
};

enum {
    SCAN_CTRL = 0x1D,
    SCAN_FIRST_KEYPAD = 0x36,   // keys from here on go to the emulator as scan codes...
    SCAN_SPACE = 0x39,          // ...but for these three
    SCAN_PAD_MINUS = 0x4A,
    SCAN_PAD_PLUS = 0x4E,
};

// "mac_keyb": keypad Enter acts as right Ctrl, the right Windows key as right Alt.
static void mac_remap(key_event* k)
{
    if (k->vk == PLAT_VK_RETURN && (k->flags & PLAT_KEY_EXTENDED)) {
        k->vk = PLAT_VK_RCONTROL;
    } else if (k->vk == PLAT_VK_RWIN) {
        k->vk = PLAT_VK_RMENU;
        k->scan = 0;
        k->flags = PLAT_KEY_EXTENDED;
    }
}

// One keystroke to the emulated keyboard: printable keys as characters, Ctrl,
// function, cursor and keypad keys as scan codes.
static void feed_emulator(const key_event* k)
{
    uint8_t c = app_key_char(k->vk, k->scan, mod_input.shift);
    uint8_t s = k->scan;
    bool as_char = s != SCAN_CTRL && (s < SCAN_FIRST_KEYPAD || s == SCAN_SPACE || s == SCAN_PAD_MINUS || s == SCAN_PAD_PLUS);
    if (as_char)
        app_input_calls.pcemu_key_feed(c, 0, mod_input.ctrl, mod_input.alt);
    else
        app_input_calls.pcemu_key_feed(0, s, mod_input.ctrl, mod_input.alt);
}

// The GUI hears keys while a display shows it, or in the windowed show's
// main screen.
static bool gui_hears_keys()
{
    return gui_shown || win_main_built;
}

static bool operator_keys()
{
    return interactive && !app_caps_mode;
}

// A typed character to the text prompt and the GUI. Returns 1 when it went to
// the GUI.
static int deliver_char(uint8_t c, uint8_t scan)
{
    if (engine_key_text_receiver)
        engine_key_text_receiver(c);
    if (!gui_hears_keys())
        return 0;
    gui_input_state.kind = GUI_EVENT_CHAR;
    gui_input_state.character = c;
    gui_input_state.scan = scan;
    app_input_calls.gui_input();
    return 1;
}

// Typing into a GUI text field or a text prompt. Returns 1 when the key was
// translated, with the character in *c.
static int type_key(const key_event* k, uint8_t* c, uint8_t* char_to_gui)
{
    if (!k->down || run_state.load() != RUN_STATE_RUNNING || !(gui_keyboard_taken || engine_key_text_receiver))
        return 0;
    *c = app_key_char(k->vk, k->scan, mod_input.shift);
    // Navigation keys, the numeric pad's operators and the function keys carry
    // key codes that would read as characters ('%' for an arrow, 'a' for the
    // pad's 1): they type nothing. The pad's digits type digits.
    if (k->vk >= PLAT_VK_NUMPAD0 && k->vk <= PLAT_VK_NUMPAD0 + 9)
        *c = (uint8_t)('0' + (k->vk - PLAT_VK_NUMPAD0));
    bool key_types = !(k->vk >= 0x21 && k->vk <= 0x2F) && !(k->vk >= PLAT_VK_NUMPAD0 + 10 && k->vk <= PLAT_VK_F24);
    bool typed = key_types && (*c == CHAR_BACKSPACE || *c == CHAR_ENTER || *c == CHAR_ESC || (*c >= 0x20 && *c <= 0x7F));
    if (typed && operator_keys() && deliver_char(*c, k->scan))
        *char_to_gui = 1;
    return 1;
}

// Esc asks to quit (or quits at once with "fastquit") unless a text field or a
// text prompt has the keyboard (there Esc cancels the typing); Y and N answer
// the question.
static void quit_keys(const key_event* k, int translated, uint8_t c)
{
    bool esc = translated ? c == CHAR_ESC : k->vk == PLAT_VK_ESCAPE;
    if (esc && k->down && !gui_keyboard_taken && !engine_key_text_receiver)
        run_state.store(confman_has("fastquit") ? RUN_STATE_QUIT : RUN_STATE_ASK_QUIT);
    if (run_state.load() == RUN_STATE_ASK_QUIT) {
        if (k->vk == 'Y')
            run_state.store(RUN_STATE_QUIT);
        else if (k->vk == 'N')
            run_state.store(RUN_STATE_RUNNING);
    }
}

// Operator keys: the recorder's key commands and the GUI's key events.
static void route_operator(const key_event* k, uint8_t char_to_gui)
{
    if (run_state.load() != RUN_STATE_RUNNING)
        return;
    if (!gui_keyboard_taken) {
        if (k->down)
            app_input_calls.rec_key_down();
        else
            app_input_calls.rec_key_up();
    }
    if (!gui_hears_keys() || char_to_gui)
        return;
    gui_input_state.alt = mod_input.alt;
    gui_input_state.ctrl = mod_input.ctrl;
    gui_input_state.shift = mod_input.shift;
    if (k->down) {
        gui_input_state.kind = GUI_EVENT_KEY;
        gui_input_state.key = k->vk;
        gui_input_state.scan = k->scan;
        app_input_calls.gui_input();
    }
}

// Performance keys: the key triggers and the overcontrol module.
static void route_performance(const key_event* k)
{
    app_input_calls.trig_walk(k->down ? TRIG_KEY_DOWN : TRIG_KEY_UP, trig_fire);
    module_desc* row = mod_overcontrol ? mod_row(mod_overcontrol) : nullptr;
    if (row && row->proc) {
        module_ctx ctx{};
        ctx.env = &mod_input;
        row->proc(MOD_CMD_INPUT, &ctx);
    }
    mod_input.kind = MOD_EVENT_NONE;
}

// One key event. Returns 0 when the PC emulator took the keyboard: the rest
// of the frame's keys are then dropped.
static int key_action(key_event k, uint8_t* char_to_gui)
{
    if (mac_keyb)
        mac_remap(&k);
    mod_input.key = k.vk;
    mod_input.scan_code = k.scan;
    mod_input.kind = k.down ? MOD_EVENT_KEY_DOWN : MOD_EVENT_KEY_UP;
    if (k.vk == PLAT_VK_CAPITAL && k.down) {
        mod_input.caps_lock = (uint8_t)!app_caps_mode;
        app_caps_mode = mod_input.caps_lock;
    }
    int shift_key = app_key_modifiers(&mod_input, &k);
    if (pcemu_key_capture) {
        if (!shift_key && k.down)
            feed_emulator(&k);
        return 0;
    }
    uint8_t c = 0;
    int translated = type_key(&k, &c, char_to_gui);
    quit_keys(&k, translated, c);
    if (operator_keys())
        route_operator(&k, *char_to_gui);
    else
        route_performance(&k);
    return 1;
}

void app_key_actions()
{
    static key_event keys[KEY_BUFFER_SIZE];
    int32_t n = app_take_keys(keys);
    uint8_t char_to_gui = 0;
    for (int32_t i = 0; i < n; i++)
        if (!key_action(keys[i], &char_to_gui))
            break;
}
