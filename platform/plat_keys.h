// The keyboard: key records as the keyboard hook receives them, the hook
// itself and Caps Lock.
//
// Every key event (auto-repeats too) reaches the installed hook as a record
// with the key's virtual-key code, its PC set-1 scan code and flags, on the
// main thread inside its pump. A hook that returns non-zero swallows the key;
// one that passes it on returns plat_key_call_next.
#pragma once
#include <cstdint>

// Flag bits of a key record.
enum {
    PLAT_KEY_EXTENDED = 0x01,   // the right-hand Ctrl/Alt, cursor block, keypad Enter...
    PLAT_KEY_ALTDOWN = 0x20,    // an Alt key is held
    PLAT_KEY_UP = 0x80,         // the key was released
};

// Some virtual-key codes the shell and the mixer test by number (letters and
// digits are their upper-case characters).
enum {
    PLAT_VK_BACK = 0x08,
    PLAT_VK_TAB = 0x09,
    PLAT_VK_RETURN = 0x0D,
    PLAT_VK_PAUSE = 0x13,
    PLAT_VK_CAPITAL = 0x14,
    PLAT_VK_ESCAPE = 0x1B,
    PLAT_VK_SPACE = 0x20,
    PLAT_VK_END = 0x23,
    PLAT_VK_HOME = 0x24,
    PLAT_VK_LEFT = 0x25,
    PLAT_VK_UP = 0x26,
    PLAT_VK_RIGHT = 0x27,
    PLAT_VK_DOWN = 0x28,
    PLAT_VK_SNAPSHOT = 0x2C,
    PLAT_VK_INSERT = 0x2D,
    PLAT_VK_DELETE = 0x2E,
    PLAT_VK_LWIN = 0x5B,
    PLAT_VK_RWIN = 0x5C,
    PLAT_VK_NUMPAD0 = 0x60,
    PLAT_VK_F1 = 0x70,
    PLAT_VK_F24 = 0x87,
    PLAT_VK_F4 = 0x73,
    PLAT_VK_F10 = 0x79,
    PLAT_VK_F12 = 0x7B,
    PLAT_VK_LSHIFT = 0xA0,
    PLAT_VK_RSHIFT = 0xA1,
    PLAT_VK_LCONTROL = 0xA2,
    PLAT_VK_RCONTROL = 0xA3,
    PLAT_VK_LMENU = 0xA4,
    PLAT_VK_RMENU = 0xA5,
};

struct plat_key_record {
    uint32_t vk;
    uint32_t scan;
    uint32_t flags;
    uint32_t time;
    uintptr_t extra;
};

// wparam is PLAT_WM_KEYDOWN, PLAT_WM_KEYUP, PLAT_WM_SYSKEYDOWN or
// PLAT_WM_SYSKEYUP (the "sys" forms while Alt is held, and for F10).
typedef intptr_t (*plat_key_hook)(int code, uint32_t wparam, const plat_key_record* rec);

// 1 when installed (one hook at a time).
int plat_key_hook_install(plat_key_hook fn);
void plat_key_hook_remove();
int plat_key_hook_installed();
// Passing a key on: nothing further sees it inside this program.
intptr_t plat_key_call_next(int code, uint32_t wparam, const plat_key_record* rec);

// The key table: virtual-key code, scan code and extended flag of an SDL
// scancode. 0 when the key is not in the table.
int plat_key_lookup(int sdl_scancode, uint8_t* vk, uint8_t* scan, uint8_t* extended);
// Application command of an application key's virtual-key code, else 0.
uint32_t plat_key_appcommand(uint32_t vk);

// Caps Lock as the keyboard has it now.
int plat_caps_lock_on();

// Inside the platform layer: the hook the pump calls, or null.
plat_key_hook plat_key_hook_current();
