// The GUI's input event: what happened (mouse, key, application command,
// character or MIDI controller) and the state that goes with it.
#pragma once
#include <cstdint>

enum {
    GUI_EVENT_MOUSE = 0,
    GUI_EVENT_KEY = 1,
    GUI_EVENT_APPCOMMAND = 3,
    GUI_EVENT_CHAR = 4,
    GUI_EVENT_MIDI = 5,
};

struct gui_input_state_rec {
    int32_t kind;
    int32_t x;
    int32_t y;
    uint8_t left_held;
    uint8_t right_held;
    uint8_t left_click;
    uint8_t right_click;
    int32_t wheel;
    uint8_t middle_held;
    int32_t key_code;
    int32_t scan_code;
    uint16_t appcommand;
    uint8_t key_char;
    uint8_t alt;
    uint8_t ctrl;
    uint8_t shift;
    int32_t midi_controller;
    int32_t midi_value;
};

extern gui_input_state_rec gui_input_state;
