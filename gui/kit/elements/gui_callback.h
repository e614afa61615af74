// Elements that leave look and behaviour to their window: custom drawing and
// input by callbacks, an embedded window, a picture, a hook on chosen
// messages, and the receiver of key events. Positions handed to callbacks
// are absolute: the element's cell, or its pixel origin (cell x 8).
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "gui/kit/core/gui_window.h"

// GUI_KIND_CUSTOM. A counter set to n repaints on n refreshes; draw sets the
// pixel counter to gui_repaint_count and draws the cells at once.
struct gui_custom {
    int32_t repaint;   // pixel drawing
    void (*draw_pixels)(int32_t x, int32_t y, gui_custom* item);
    void (*draw_cells)(int32_t col, int32_t row, gui_custom* item);
    // Every input message, anywhere in the window; reads gui_input_state.
    void (*input)(int32_t x, int32_t y, gui_custom* item);
    int32_t repaint_cells;
};

// GUI_KIND_WINDOW: the window takes the element's cell and the size of the
// window holding the element on every message; null does nothing.
struct gui_window_item {
    gui_window* window;
};

// GUI_KIND_PICTURE: drawn at the element's cell on the refreshes its counter
// asks for; null draws nothing.
struct gui_picture_item {
    ::picture* picture;
    const char* help;
    void (*input)(gui_picture_item* item);
    void (*refresh)(gui_picture_item* item);
    int32_t repaint;
};

// GUI_KIND_HOOK: fn gets the message's bit (1 draw, 2 refresh, 4 input,
// 8 erase) where the mask has it.
struct gui_hook {
    int32_t mask;
    void (*fn)(int32_t bit);
};

// GUI_KIND_KEYS: fn hears every key and application-command event (and mouse
// events over its window); with take_keyboard set, gui_keyboard_taken is set
// while the element is shown.
struct gui_keys {
    void (*fn)();
    uint8_t take_keyboard;
};

void gui_custom_run(uint8_t msg, void* item);
void gui_window_item_run(uint8_t msg, void* item);
void gui_picture_run(uint8_t msg, void* item);
void gui_hook_run(uint8_t msg, void* item);
void gui_keys_run(uint8_t msg, void* item);

// Embedding deeper than this does nothing (a window that embeds itself).
#define GUI_EMBED_DEPTH_MAX 16
