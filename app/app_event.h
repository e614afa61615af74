// Queued event handling: one recorded window message acted on by the frame
// thread.
#pragma once
#include <cstdint>

// The mouse as the window messages report it.
struct win_mouse_rec {
    int32_t x;
    int32_t y;
    int32_t wheel;
    int32_t left;
    int32_t right;
    int32_t middle;
};

extern win_mouse_rec win_mouse;

void app_handle_event(uint32_t hwnd, uint32_t message, uint32_t wparam, int32_t lparam);
