// Numbers: a value written as digits followed by a label. Dragging up or
// down over the digits with the left button moves an integer by one unit a
// pixel (the number holds the mouse until the button is up); the wheel steps
// it (four times with left Ctrl). GUI_KIND_NUMBER writes three digits of a
// value behind a pointer, GUI_KIND_NUMBER_FN of a value behind get and set
// (wheel only), GUI_KIND_NUMBER_FMT its own format; GUI_KIND_NUMBER_SWITCH
// shows one of two numbers, and a click on the shown one's label shows the
// other. GUI_KIND_FLOAT writes a signed integer part and a few fraction
// digits, the wheel stepping by units over the first and by the record's
// step over the second (ten times with left Ctrl).
#pragma once
#include <cstdint>

struct gui_number {
    const char* label;   // markup after the digits
    int32_t min;
    int32_t max;
    int32_t* value;
    int32_t shown;       // -1 in the static records
    const char* help;
    int32_t drag_y;      // mouse y of the last drag step; -1 when no drag runs
};

struct gui_number_fn {
    const char* label;
    int32_t min;
    int32_t max;
    int32_t (*get)();
    void (*set)(int32_t v);
    int32_t shown;
    const char* help;
};

struct gui_number_fmt {
    // The one text used as a format: given the value twice, with markup in
    // its literal parts ("%04d#02#~169~x"). Only integer conversions are
    // formatted; any other format is written as it is.
    const char* format;
    int32_t min;
    int32_t max;
    int32_t width;       // cells of the area taking the mouse
    int32_t* value;
    int32_t shown;
    const char* help;
    int32_t drag_y;
};

struct gui_number_switch {
    gui_number* first;    // shown while *select is 0
    gui_number* second;   // shown otherwise
    int32_t* select;
    int32_t shown_select; // -1 in the static records
};

struct gui_float {
    const char* label;
    float min;
    float max;
    float step;           // wheel step of the fraction; sets its digits
    float* value;
    float shown;          // -1 in the static records
    const char* help;
    int32_t int_digits;   // computed by the draw message
    int32_t frac_digits;
};

// At most this many fraction digits are shown.
#define GUI_FLOAT_FRAC_MAX 8

// Kind handlers.
void gui_number_run(uint8_t msg, void* item);
void gui_number_fn_run(uint8_t msg, void* item);
void gui_number_fmt_run(uint8_t msg, void* item);
void gui_number_switch_run(uint8_t msg, void* item);
void gui_float_run(uint8_t msg, void* item);
