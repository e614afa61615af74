#include "app/app_keys.h"

#include "app/app_input_calls.h"
#include "app/engine_state.h"
#include "config/confman.h"
#include "gui/gui_input.h"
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

static bool operator_keys()
{
    return interactive && !app_caps_mode;
}

// Where a typed character goes: the text prompt hears operator keys only; a
// GUI text entry that edits hears it whatever the mode (its keys would
// otherwise never reach it and the edit could not end), and in operator mode
// the GUI hears typing by the pointer's place.
struct typing {
    uint8_t c = 0;
    bool translated = false;
    bool to_gui = false;       // this key went to the GUI as a character
    bool esc_taken = false;    // Esc ended a typing instead of quitting
};

// A typed character to the text prompt and the GUI.
static void deliver_char(typing* t, uint8_t scan, bool gui_typing)
{
    const bool operator_mode = operator_keys();
    if (engine_key_text_receiver && operator_mode) {
        engine_key_text_receiver(t->c);
        t->esc_taken |= t->c == CHAR_ESC;
    }
    if (!gui_shown || !(gui_typing || operator_mode))
        return;
    gui_input_state.kind = GUI_EVENT_CHAR;
    gui_input_state.character = t->c;
    gui_input_state.scan = scan;
    app_input_calls.gui_input();
    t->to_gui = true;
    t->esc_taken |= t->c == CHAR_ESC && gui_typing;
}

// Typing into a GUI text field or a text prompt.
static typing type_key(const key_event* k, bool gui_typing)
{
    typing t;
    if (!k->down || run_state.load() != RUN_STATE_RUNNING || !(gui_typing || engine_key_text_receiver))
        return t;
    t.translated = true;
    t.c = app_key_char(k->vk, k->scan, mod_input.shift);
    // Navigation keys, the numeric pad's operators and the function keys carry
    // key codes that would read as characters ('%' for an arrow, 'a' for the
    // pad's 1): they type nothing. The pad's digits type digits.
    if (k->vk >= PLAT_VK_NUMPAD0 && k->vk <= PLAT_VK_NUMPAD0 + 9)
        t.c = (uint8_t)('0' + (k->vk - PLAT_VK_NUMPAD0));
    bool key_types = !(k->vk >= 0x21 && k->vk <= 0x2F) && !(k->vk >= PLAT_VK_NUMPAD0 + 10 && k->vk <= PLAT_VK_F24);
    if (key_types && (t.c == CHAR_BACKSPACE || t.c == CHAR_ENTER || t.c == CHAR_ESC || (t.c >= 0x20 && t.c <= 0x7F)))
        deliver_char(&t, k->scan, gui_typing);
    return t;
}

// Esc asks to quit (or quits at once with "fastquit") unless it went to a
// text field or a text prompt, which it ends; Y and N answer the question.
// An Esc that no typing took always reaches the quit.
static void quit_keys(const key_event* k, const typing& t)
{
    bool esc = t.translated ? t.c == CHAR_ESC : k->vk == PLAT_VK_ESCAPE;
    if (esc && k->down && !t.esc_taken)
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
    if (!gui_shown || char_to_gui)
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
    // While a text entry edits, the keys are its own: no triggers, no key
    // focus, no recorded key commands.
    const bool gui_typing = gui_keyboard_held();
    typing t = type_key(&k, gui_typing);
    if (t.to_gui)
        *char_to_gui = 1;
    quit_keys(&k, t);
    if (operator_keys())
        route_operator(&k, *char_to_gui);
    else if (!gui_typing)
        route_performance(&k);
    else
        mod_input.kind = MOD_EVENT_NONE;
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
