// Modulation selectors: the source that drives a parameter (a generator, a
// generator pair, a touchpad axis) and a switch that turns it on (the
// parameter's modulation code byte holds the source's code) or off (0; the
// source stays remembered). "name~166~" then the two-glyph switch, on one
// row.
#pragma once
#include <cstdint>

// Rows of the modulation source table, in cycling order.
#define GUI_MOD_ROWS 12

// GUI_KIND_MOD_SELECT: gen_a and gen_b are the parameter's own sources,
// generator numbers 1..6 for a plain parameter or pair codes 12, 34, 56 for
// a point. index and on are taken from the byte each time the element is
// shown and changed only by clicks.
struct gui_mod_select {
    int32_t gen_a;
    int32_t gen_b;
    uint8_t* value;
    const char* help;
    int32_t index;        // row of the source table
    int32_t on;
    int32_t shown_value;  // -1 draws
    int32_t shown_index;
};

// GUI_KIND_AXIS_SELECT: two named sources and the touchpad's two axes
// (index 0 a, 1 b, 2 x, 3 y).
struct gui_axis_select {
    const char* name_a;   // markup
    const char* name_b;
    int32_t code_a;
    int32_t code_b;
    uint8_t* value;
    const char* help;
    int32_t index;
    int32_t on;
    int32_t shown_value;
    int32_t shown_index;
};

void gui_mod_select_proc(uint8_t msg, void* item);
void gui_axis_select_proc(uint8_t msg, void* item);
