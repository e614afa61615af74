/*
 * Translates SDL scancodes into virtual-key and set-1 scan codes, and holds the one keyboard hook
 * of the process. A key is found by scanning a constant table; its virtual-key code can then be
 * turned into an application command by index. The hook sits in an atomic pointer, so installing,
 * removing and reading it need no mutex, and plat_key_hook_current gives the caller a copy to
 * call. Caps Lock is asked of SDL each time and not stored.
 */
#include "platform/plat_keys.h"

#include <SDL.h>

#include <atomic>


// One key of the table. Each scancode has a single row, but two may share the other values:
// SDL_SCANCODE_BACKSLASH and SDL_SCANCODE_NONUSHASH both give 0xDC and 0x2B.
struct key_row {
    SDL_Scancode sc;
    uint8_t vk;
    uint8_t scan;
    // Tells apart keys that share a scan code: Enter and keypad Enter are both 0x1C, with 0 and 1
    // here; Pause and Num Lock are both 0x45, with 0 and 1.
    uint8_t ext;
};

// SDL scancode -> virtual-key code, set-1 scan code, extended flag.
static const key_row key_table[] = {
    {SDL_SCANCODE_ESCAPE, 0x1B, 0x01, 0},
    {SDL_SCANCODE_1, '1', 0x02, 0},
    {SDL_SCANCODE_2, '2', 0x03, 0},
    {SDL_SCANCODE_3, '3', 0x04, 0},
    {SDL_SCANCODE_4, '4', 0x05, 0},
    {SDL_SCANCODE_5, '5', 0x06, 0},
    {SDL_SCANCODE_6, '6', 0x07, 0},
    {SDL_SCANCODE_7, '7', 0x08, 0},
    {SDL_SCANCODE_8, '8', 0x09, 0},
    {SDL_SCANCODE_9, '9', 0x0A, 0},
    {SDL_SCANCODE_0, '0', 0x0B, 0},
    {SDL_SCANCODE_MINUS, 0xBD, 0x0C, 0},
    {SDL_SCANCODE_EQUALS, 0xBB, 0x0D, 0},
    {SDL_SCANCODE_BACKSPACE, 0x08, 0x0E, 0},
    {SDL_SCANCODE_TAB, 0x09, 0x0F, 0},
    {SDL_SCANCODE_Q, 'Q', 0x10, 0},
    {SDL_SCANCODE_W, 'W', 0x11, 0},
    {SDL_SCANCODE_E, 'E', 0x12, 0},
    {SDL_SCANCODE_R, 'R', 0x13, 0},
    {SDL_SCANCODE_T, 'T', 0x14, 0},
    {SDL_SCANCODE_Y, 'Y', 0x15, 0},
    {SDL_SCANCODE_U, 'U', 0x16, 0},
    {SDL_SCANCODE_I, 'I', 0x17, 0},
    {SDL_SCANCODE_O, 'O', 0x18, 0},
    {SDL_SCANCODE_P, 'P', 0x19, 0},
    {SDL_SCANCODE_LEFTBRACKET, 0xDB, 0x1A, 0},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD, 0x1B, 0},
    {SDL_SCANCODE_RETURN, 0x0D, 0x1C, 0},
    {SDL_SCANCODE_LCTRL, 0xA2, 0x1D, 0},
    {SDL_SCANCODE_A, 'A', 0x1E, 0},
    {SDL_SCANCODE_S, 'S', 0x1F, 0},
    {SDL_SCANCODE_D, 'D', 0x20, 0},
    {SDL_SCANCODE_F, 'F', 0x21, 0},
    {SDL_SCANCODE_G, 'G', 0x22, 0},
    {SDL_SCANCODE_H, 'H', 0x23, 0},
    {SDL_SCANCODE_J, 'J', 0x24, 0},
    {SDL_SCANCODE_K, 'K', 0x25, 0},
    {SDL_SCANCODE_L, 'L', 0x26, 0},
    {SDL_SCANCODE_SEMICOLON, 0xBA, 0x27, 0},
    {SDL_SCANCODE_APOSTROPHE, 0xDE, 0x28, 0},
    {SDL_SCANCODE_GRAVE, 0xC0, 0x29, 0},
    {SDL_SCANCODE_LSHIFT, 0xA0, 0x2A, 0},
    {SDL_SCANCODE_BACKSLASH, 0xDC, 0x2B, 0},
    {SDL_SCANCODE_NONUSHASH, 0xDC, 0x2B, 0},
    {SDL_SCANCODE_Z, 'Z', 0x2C, 0},
    {SDL_SCANCODE_X, 'X', 0x2D, 0},
    {SDL_SCANCODE_C, 'C', 0x2E, 0},
    {SDL_SCANCODE_V, 'V', 0x2F, 0},
    {SDL_SCANCODE_B, 'B', 0x30, 0},
    {SDL_SCANCODE_N, 'N', 0x31, 0},
    {SDL_SCANCODE_M, 'M', 0x32, 0},
    {SDL_SCANCODE_COMMA, 0xBC, 0x33, 0},
    {SDL_SCANCODE_PERIOD, 0xBE, 0x34, 0},
    {SDL_SCANCODE_SLASH, 0xBF, 0x35, 0},
    {SDL_SCANCODE_RSHIFT, 0xA1, 0x36, 0},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A, 0x37, 0},
    {SDL_SCANCODE_LALT, 0xA4, 0x38, 0},
    {SDL_SCANCODE_SPACE, 0x20, 0x39, 0},
    {SDL_SCANCODE_CAPSLOCK, 0x14, 0x3A, 0},
    {SDL_SCANCODE_F1, 0x70, 0x3B, 0},
    {SDL_SCANCODE_F2, 0x71, 0x3C, 0},
    {SDL_SCANCODE_F3, 0x72, 0x3D, 0},
    {SDL_SCANCODE_F4, 0x73, 0x3E, 0},
    {SDL_SCANCODE_F5, 0x74, 0x3F, 0},
    {SDL_SCANCODE_F6, 0x75, 0x40, 0},
    {SDL_SCANCODE_F7, 0x76, 0x41, 0},
    {SDL_SCANCODE_F8, 0x77, 0x42, 0},
    {SDL_SCANCODE_F9, 0x78, 0x43, 0},
    {SDL_SCANCODE_F10, 0x79, 0x44, 0},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90, 0x45, 1},
    {SDL_SCANCODE_SCROLLLOCK, 0x91, 0x46, 0},
    {SDL_SCANCODE_KP_7, 0x67, 0x47, 0},
    {SDL_SCANCODE_KP_8, 0x68, 0x48, 0},
    {SDL_SCANCODE_KP_9, 0x69, 0x49, 0},
    {SDL_SCANCODE_KP_MINUS, 0x6D, 0x4A, 0},
    {SDL_SCANCODE_KP_4, 0x64, 0x4B, 0},
    {SDL_SCANCODE_KP_5, 0x65, 0x4C, 0},
    {SDL_SCANCODE_KP_6, 0x66, 0x4D, 0},
    {SDL_SCANCODE_KP_PLUS, 0x6B, 0x4E, 0},
    {SDL_SCANCODE_KP_1, 0x61, 0x4F, 0},
    {SDL_SCANCODE_KP_2, 0x62, 0x50, 0},
    {SDL_SCANCODE_KP_3, 0x63, 0x51, 0},
    {SDL_SCANCODE_KP_0, 0x60, 0x52, 0},
    {SDL_SCANCODE_KP_PERIOD, 0x6E, 0x53, 0},
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2, 0x56, 0},
    {SDL_SCANCODE_F11, 0x7A, 0x57, 0},
    {SDL_SCANCODE_F12, 0x7B, 0x58, 0},
    {SDL_SCANCODE_F13, 0x7C, 0x64, 0},
    {SDL_SCANCODE_F14, 0x7D, 0x65, 0},
    {SDL_SCANCODE_F15, 0x7E, 0x66, 0},
    {SDL_SCANCODE_F16, 0x7F, 0x67, 0},
    {SDL_SCANCODE_F17, 0x80, 0x68, 0},
    {SDL_SCANCODE_F18, 0x81, 0x69, 0},
    {SDL_SCANCODE_F19, 0x82, 0x6A, 0},
    {SDL_SCANCODE_F20, 0x83, 0x6B, 0},
    {SDL_SCANCODE_F21, 0x84, 0x6C, 0},
    {SDL_SCANCODE_F22, 0x85, 0x6D, 0},
    {SDL_SCANCODE_F23, 0x86, 0x6E, 0},
    {SDL_SCANCODE_F24, 0x87, 0x76, 0},
    {SDL_SCANCODE_PAUSE, 0x13, 0x45, 0},
    {SDL_SCANCODE_KP_ENTER, 0x0D, 0x1C, 1},
    {SDL_SCANCODE_RCTRL, 0xA3, 0x1D, 1},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F, 0x35, 1},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C, 0x37, 1},
    {SDL_SCANCODE_RALT, 0xA5, 0x38, 1},
    {SDL_SCANCODE_MODE, 0xA5, 0x38, 1},
    {SDL_SCANCODE_HOME, 0x24, 0x47, 1},
    {SDL_SCANCODE_UP, 0x26, 0x48, 1},
    {SDL_SCANCODE_PAGEUP, 0x21, 0x49, 1},
    {SDL_SCANCODE_LEFT, 0x25, 0x4B, 1},
    {SDL_SCANCODE_RIGHT, 0x27, 0x4D, 1},
    {SDL_SCANCODE_END, 0x23, 0x4F, 1},
    {SDL_SCANCODE_DOWN, 0x28, 0x50, 1},
    {SDL_SCANCODE_PAGEDOWN, 0x22, 0x51, 1},
    {SDL_SCANCODE_INSERT, 0x2D, 0x52, 1},
    {SDL_SCANCODE_DELETE, 0x2E, 0x53, 1},
    {SDL_SCANCODE_LGUI, 0x5B, 0x5B, 1},
    {SDL_SCANCODE_RGUI, 0x5C, 0x5C, 1},
    {SDL_SCANCODE_APPLICATION, 0x5D, 0x5D, 1},
    {SDL_SCANCODE_AC_BACK, 0xA6, 0x6A, 1},
    {SDL_SCANCODE_AC_FORWARD, 0xA7, 0x69, 1},
    {SDL_SCANCODE_AC_REFRESH, 0xA8, 0x67, 1},
    {SDL_SCANCODE_AC_STOP, 0xA9, 0x68, 1},
    {SDL_SCANCODE_AC_SEARCH, 0xAA, 0x65, 1},
    {SDL_SCANCODE_AC_BOOKMARKS, 0xAB, 0x66, 1},
    {SDL_SCANCODE_AC_HOME, 0xAC, 0x32, 1},
    {SDL_SCANCODE_MUTE, 0xAD, 0x20, 1},
    {SDL_SCANCODE_AUDIOMUTE, 0xAD, 0x20, 1},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE, 0x2E, 1},
    {SDL_SCANCODE_VOLUMEUP, 0xAF, 0x30, 1},
    {SDL_SCANCODE_AUDIONEXT, 0xB0, 0x19, 1},
    {SDL_SCANCODE_AUDIOPREV, 0xB1, 0x10, 1},
    {SDL_SCANCODE_AUDIOSTOP, 0xB2, 0x24, 1},
    {SDL_SCANCODE_AUDIOPLAY, 0xB3, 0x22, 1},
    {SDL_SCANCODE_MAIL, 0xB4, 0x6C, 1},
    {SDL_SCANCODE_MEDIASELECT, 0xB5, 0x6D, 1},
    {SDL_SCANCODE_COMPUTER, 0xB6, 0x6B, 1},
    {SDL_SCANCODE_CALCULATOR, 0xB7, 0x21, 1},
};

// Application keys (virtual-key codes 0xA6..0xB7) in code order.
static const uint8_t appcommands[] = {
    1, 2, 3, 4, 5, 6, 7,   // browser back, forward, refresh, stop, search, favourites, home
    8, 9, 10,              // volume mute, down, up
    11, 12, 13, 14,        // next, previous, stop, play/pause
    15, 16, 17, 18,        // mail, media select, application 1, application 2
};

// Null means no hook. Only the pointer is atomic: removing the hook does not wait for a call
// already under way through a copy taken earlier.
static std::atomic<plat_key_hook> key_hook{nullptr};

int plat_key_lookup(int sdl_scancode, uint8_t* vk, uint8_t* scan, uint8_t* extended)
{
    // The search stops at the first match: SDL_SCANCODE_RCTRL gives 0xA3, 0x1D and 1. On a miss
    // the three outputs keep whatever they held, so the caller must test the result before using
    // them. None of the pointers may be null when the key is found.
    for (const key_row& r : key_table) {
        if (r.sc == sdl_scancode) {
            *vk = r.vk;
            *scan = r.scan;
            *extended = r.ext;
            return 1;
        }
    }
    return 0;
}

uint32_t plat_key_appcommand(uint32_t vk)
{
    // The range check keeps the index within the 18 entries, 0xB7 - 0xA6 = 17 being the last. 0xAD
    // (mute) gives index 7 and so command 8. Changing either bound needs a matching change in
    // appcommands.
    if (vk < 0xA6 || vk > 0xB7)
        return 0;
    return appcommands[vk - 0xA6];
}

int plat_key_hook_install(plat_key_hook fn)
{
    plat_key_hook none = nullptr;
    // The exchange succeeds only while the pointer is null, so of two threads installing at once
    // one wins and the other gets 0. Installing the same function again without removing it also
    // gives 0, and a null function is refused.
    return fn && key_hook.compare_exchange_strong(none, fn) ? 1 : 0;
}

void plat_key_hook_remove()
{
    key_hook.store(nullptr);
}

int plat_key_hook_installed()
{
    return key_hook.load() != nullptr;
}

// Code about to call the hook should take this once and test the copy, as a removal can fall
// between plat_key_hook_installed and a later load.
plat_key_hook plat_key_hook_current()
{
    return key_hook.load();
}

// The arguments are ignored; 0 is the answer that leaves a key unswallowed.
intptr_t plat_key_call_next(int, uint32_t, const plat_key_record*)
{
    return 0;
}

int plat_caps_lock_on()
{
    // Before SDL's video subsystem is up the answer is off.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return 0;
    return (SDL_GetModState() & KMOD_CAPS) != 0;
}
