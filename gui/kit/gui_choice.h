// Choice elements: one of several texts shown for a value, a click moving
// it on.
#pragma once
#include <cstdint>

// A text with its help text.
struct gui_choice_entry {
    const char* text;
    const char* help;
};

// GUI_KIND_TOGGLE: an on/off byte shown with one of two texts; a click flips
// bit 0 of the byte.
struct gui_toggle {
    uint8_t* value;      // 0 is off, any other value on
    int32_t shown;       // byte value last shown; -1 in the static records
    gui_choice_entry off;
    gui_choice_entry on;
};
