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
    // Buttons pressed since the GUI mouse last looked (bit 0 left, 1 right,
    // 2 middle): a press and its release queued within one frame still
    // give that frame a click, and the next frame the release.
    int32_t pressed;
};

extern win_mouse_rec win_mouse;

// A kill-focus closer than this to the last activation is ignored.
#define APP_FOCUS_GUARD_MS 500
#define APP_WHEEL_STEP 120

void app_handle_event(uint32_t hwnd, uint32_t message, uint32_t wparam, int32_t lparam);
