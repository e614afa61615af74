// Sliders: a bar of width x height cells filled in proportion to an integer
// value between min and max, with a label beside or under it. The left
// button drags the value along the bar (the slider holds the mouse until the
// button is up), the wheel steps it (left Alt by 1, left Ctrl four times the
// step). The value lives behind a pointer (GUI_KIND_SLIDER, which can also
// glide to a target) or behind get and set callbacks (GUI_KIND_SLIDER_FN);
// GUI_KIND_SLIDER_SWITCH shows one of two sliders, and a click on the shown
// one's label shows the other.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

// The low two bits of flags.
enum {
    GUI_SLIDER_VERTICAL = 0,     // filled from the bottom, label under the bar
    GUI_SLIDER_HORIZONTAL = 1,   // filled from the left, label ending at its left edge
    GUI_SLIDER_DRAWN = 2,        // 32-bit bar painted by the draw callback, label under it
    GUI_SLIDER_HIDDEN = 3,       // nothing drawn, no input
    GUI_SLIDER_MODE_MASK = 3,
    GUI_SLIDER_READ_ONLY = 0x80, // drawn and refreshed, input ignored
};

// Bar levels of the 8-bit pictures (shown as grey).
#define GUI_SLIDER_EMPTY 64
#define GUI_SLIDER_FULL 255

struct gui_slider {
    uint8_t flags;
    const char* label;   // markup; empty draws nothing
    uint8_t width;       // bar size in cells
    uint8_t height;
    int32_t min;         // min < max
    int32_t max;
    int32_t* value;
    int32_t shown;       // -1 in the static records
    const char* help;
    int32_t repaint;
    void (*draw)(gui_slider* s);   // paints bar in the drawn mode
    picture bar;         // made by the init message
    // A glide runs while glide_active is set: from glide_from at engine time
    // glide_start to glide_target over glide_time units of 2 ms. The owner
    // starts it; a draw stops it.
    int32_t glide_target;
    int32_t glide_active;
    int32_t glide_start;
    int32_t glide_from;
    int32_t glide_time;
    int32_t label_len;   // cells, measured by the init message
};

struct gui_slider_fn {
    uint8_t flags;
    const char* label;
    uint8_t width;
    uint8_t height;
    int32_t min;
    int32_t max;
    int32_t (*get)();
    void (*set)(int32_t v);
    int32_t shown;
    const char* help;
    int32_t repaint;
    void (*draw)(gui_slider_fn* s);
    picture bar;
};

struct gui_slider_switch {
    gui_slider* first;    // shown while *select is 0
    gui_slider* second;   // shown otherwise
    int32_t* select;
    int32_t shown_select; // -1 in the static records
};

// The messages of a GUI_KIND_SLIDER, one by one (the switch runs them on the
// slider it shows).
void gui_slider_draw(gui_slider* s);
void gui_slider_refresh(gui_slider* s);
// 1 when label switching is on and the event is a left click on the label;
// 0 otherwise.
int32_t gui_slider_input(gui_slider* s, bool label_switching);

void gui_slider_fn_refresh(gui_slider_fn* s);
void gui_slider_fn_input(gui_slider_fn* s);

// Kind handlers.
void gui_slider_run(uint8_t msg, void* item);
void gui_slider_fn_run(uint8_t msg, void* item);
void gui_slider_switch_run(uint8_t msg, void* item);
