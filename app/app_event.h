// Queued event handling: one recorded window message acted on by the frame
// thread: the window mouse, application commands, and the focus cycle that
// gives the GUI displays back to the desktop and takes them again.
#pragma once
#include <cstdint>

// The mouse as the window messages report it.
struct win_mouse_rec {
    int32_t x;        // client position, sign-extended from 16 bits
    int32_t y;
    int32_t wheel;    // steps of the last wheel message; the GUI mouse clears it
    int32_t left;     // 1 while held
    int32_t right;
    int32_t middle;
};

extern win_mouse_rec win_mouse;

// A kill-focus closer than this to the last activation is ignored.
#define APP_FOCUS_GUARD_MS 500
#define APP_WHEEL_STEP 120

void app_handle_event(uint32_t hwnd, uint32_t message, uint32_t wparam, int32_t lparam);
