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
    int32_t mouse_x;
    int32_t mouse_y;
    int32_t left;
    int32_t right;
    int32_t left_click;
    int32_t right_click;
    int32_t wheel;
    int32_t middle;
    uint8_t key;
    uint8_t scan;
    uint16_t app_command;
    uint8_t character;
    uint8_t ctrl;
    uint8_t alt;
    uint8_t shift;
    int32_t midi_controller;
    int32_t midi_value;
};

extern gui_input_state_rec gui_input_state;

// Set while a text-entry element takes the keyboard: typed characters then
// go to the GUI as character events.
extern uint8_t gui_keyboard_taken;

// 1 while the GUI wants the typed keys: a text entry edits, or a keys element
// holds the keyboard. An edit that has ended only waits for the refresh that
// gives the keyboard back: the keys are free again at once.
int32_t gui_keyboard_held();

// Places the GUI's pointer, clamped to the GUI display.
void gui_set_pointer(int32_t x, int32_t y);
