// Number elements: an integer shown as digits followed by a label, changed
// by dragging or the wheel over its digits.
#pragma once
#include <cstdint>

// GUI_KIND_NUMBER: three digits and the label.
struct gui_number {
    const char* label;   // markup written after the digits
    int32_t min;
    int32_t max;
    int32_t* value;
    int32_t shown;       // value last written; -1 in the static records
    const char* help;    // describes the control; the kit never reads it
    int32_t drag_y;      // pointer y of the last drag step; -1 while none runs
};

// GUI_KIND_NUMBER_FMT: the value written through the record's own format
// (given the value twice), taking the mouse over width cells.
struct gui_number_fmt {
    const char* format;
    int32_t min;
    int32_t max;
    int32_t width;
    int32_t* value;
    int32_t shown;       // -1 in the static records
    const char* help;
    int32_t drag_y;      // -1 while no drag runs
};
