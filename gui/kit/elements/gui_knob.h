// Elements with a small picture of their own, worked by dragging: the knob
// (a ring lit from its start to the value; a press on the ring sets the
// value by the angle, the wheel steps it), the xy pad (a point marker placed
// by dragging, the right button restores the defaults), the jog (outputs
// the pointer's distance from its middle while held, 0 when released, and
// shows a scrolling trace of another value) and the palette (a shading area
// for one hue of the mixer's hue wheel, a hue bar and a swatch of the
// colour). Pictures are made by the init message and released by the free
// message; a drag holds the mouse until the left button is up.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

#define GUI_KNOB_SIDE 24
#define GUI_KNOB_CODE_MAX 223   // codes 0..223 lie on the ring, 224.. off it
#define GUI_KNOB_DARK 64
#define GUI_KNOB_LIT 255

// One byte per pixel of a knob picture, row by row: the pixel's place along
// the ring (0 at the min end, 223 at the max end), or 224 and above off the
// ring (the middle, the corners, the gap between the ends).
extern uint8_t gui_knob_angles[GUI_KNOB_SIDE * GUI_KNOB_SIDE];

// GUI_KIND_KNOB: over a variable; min < max.
struct gui_knob {
    const char* label;
    int32_t min;
    int32_t max;
    int32_t* value;
    int32_t shown;   // -1 in the static records
    const char* help;
    int32_t stamp;
    picture pic;     // 8-bit 24 x 24
};

// GUI_KIND_KNOB_FN: the value through callbacks, read once a message.
struct gui_knob_fn {
    const char* label;
    int32_t min;
    int32_t max;
    int32_t (*get)();
    void (*set)(int32_t v);
    int32_t shown;
    const char* help;
    int32_t stamp;
    picture pic;
};

// GUI_KIND_XY_PAD: w x h pixels (at least 2 each), column 0 standing for
// x_min and column w - 1 for x_max, row 0 for y_min and row h - 1 for y_max.
struct gui_xy_pad {
    int32_t w;
    int32_t h;
    int32_t x_min;
    int32_t x_max;
    int32_t y_min;
    int32_t y_max;
    int32_t x_default;   // restored by the right button
    int32_t y_default;
    int32_t* x;
    int32_t* y;
    int32_t shown_x;     // -1 in the static records
    int32_t shown_y;
    const char* help;
    void (*background)(gui_xy_pad* pad);   // draws into pic after it was cleared; may be null
    int32_t stamp;
    picture pic;         // 8-bit w x h
};

// GUI_KIND_XY_PAD_FN: the values held in the record; get fills x and y,
// set applies them.
struct gui_xy_pad_fn {
    int32_t w;
    int32_t h;
    int32_t x_min;
    int32_t x_max;
    int32_t y_min;
    int32_t y_max;
    int32_t x_default;
    int32_t y_default;
    void (*get)(gui_xy_pad_fn* pad);
    void (*set)(gui_xy_pad_fn* pad);
    const char* help;
    void (*background)(gui_xy_pad_fn* pad);   // may be null
    int32_t stamp;
    picture pic;
    int32_t x;
    int32_t y;
    int32_t shown_x;
    int32_t shown_y;
};

// GUI_KIND_JOG: w x h cells; a strip chart of *trace, one column a refresh,
// scaled down by scale (above 0); *out is (middle - pointer y) x scale while
// the left button holds it.
struct gui_jog {
    int32_t w;
    int32_t h;
    int32_t* trace;
    int32_t* out;
    int32_t scale;
    const char* help;
    picture pic;   // 8-bit 8w x 8h
};

#define GUI_PALETTE_SIDE 40
#define GUI_PALETTE_SHADE 32   // the shading area: x and y 0..31
#define GUI_PALETTE_BAR_Y 32   // the hue bar: rows 32..39

// The palette's shared picture, 32-bit 40 x 40: in the top-left 32 x 32 the
// blue byte at (x, y) is the pixel's grey level and, read at (31 - x, y),
// the amount of hue it takes; rows 32..39 are the hue bar, column x showing
// wheel entry x x 255 / 39.
extern picture gui_palette_shade;

// GUI_KIND_PALETTE: three channels 0..255.
struct gui_palette {
    int32_t* r;
    int32_t* g;
    int32_t* b;
    int32_t shown;   // *r << 16 | *g << 8 | *b last drawn; -1 in the static records
    int32_t stamp;
    picture pic;     // 32-bit 40 x 40
    int32_t index;   // the wheel entry the shading area shows
    uint8_t drag;    // 0 none, 1 the shading area, 2 the hue bar
};

// Builds gui_knob_angles and gui_palette_shade (GUI start-up).
void gui_knob_angles_build();
void gui_palette_shade_build();

// The knob's picture for v over min..max: ring pixels below the value's
// angle lit, the rest of the ring dark, the rest black.
void gui_knob_render(int32_t v, int32_t min, int32_t max, picture* pic);
// The wheel entry nearest to the colour (sum of channel distances; the
// lowest index among equals).
int32_t gui_palette_nearest(int32_t r, int32_t g, int32_t b);
// The shading area for the palette's index.
void gui_palette_render(gui_palette* p);

// Kind handlers.
void gui_knob_proc(uint8_t msg, void* item);
void gui_knob_fn_proc(uint8_t msg, void* item);
void gui_xy_pad_proc(uint8_t msg, void* item);
void gui_xy_pad_fn_proc(uint8_t msg, void* item);
void gui_jog_proc(uint8_t msg, void* item);
void gui_palette_proc(uint8_t msg, void* item);
