// The GUI kit's shared state: the surface the GUI paints on, the changed-area
// flag, the display size and the software pointer, the draw context of the
// element being run. The input record is in gui/gui_input.h, the sizes, the
// ready flag and the repaint count in gui/gui_kit.h. Only the thread that runs
// the GUI touches them.
#pragma once
#include <cstdint>

#include "gui/gui_input.h"
#include "gui/gui_kit.h"

// The paint target: pixel words 0x00RRGGBB (bytes B, G, R, A), rows pitch
// bytes apart, gui_width x gui_height of them the GUI's. Null pixels until
// the first paint pass; nothing is drawn then. The clip rectangle (edges
// inclusive) limits the picture copies only.
struct gui_surface_rec {
    uint32_t* pixels;
    int32_t pitch;
    int32_t clip_x0;
    int32_t clip_y0;
    int32_t clip_x1;
    int32_t clip_y1;
};
extern gui_surface_rec gui_surface;

// Set at start-up: every drawing operation reports what it changed to the
// shell's dirty-rectangle list.
extern uint8_t gui_dirty_tracking;

// The display target's size: the pointer's limits.
struct gui_display_size_rec {
    int32_t width;
    int32_t height;
};
extern gui_display_size_rec gui_display_size;

// The display paint's buffer slots.
#define GUI_POINTER_SLOTS 4

// One buffer slot of the display paint: the area under the pointer as saved
// there (width x height pixels), and where (-1 for none).
struct gui_pointer_slot {
    uint32_t* area;
    int32_t x;
    int32_t y;
};

// The software pointer: its picture (32-bit, rows packed), size, position.
struct gui_pointer_rec {
    uint32_t* pixels;
    int32_t width;
    int32_t height;
    int32_t x;
    int32_t y;
    gui_pointer_slot slots[GUI_POINTER_SLOTS];
};
extern gui_pointer_rec gui_pointer;

// What an element reads while it is run: its absolute cell position and its
// window's size in cells. Its pixel origin is origin x 8.
struct gui_draw_context_rec {
    int32_t origin_col;
    int32_t origin_row;
    int32_t width;
    int32_t height;
};
extern gui_draw_context_rec gui_draw_context;

// The operator windows' horizontal offset in units of 20 cells: every window
// builder adds 20 x this to its column; 0 unless set.
extern int32_t gui_x_shift;

// The shared part of GUI start-up, once gui_width and gui_height are set:
// zeroes the surface, pointer, context and input records, then sets dirty
// tracking, the display size to the surface size, the pointer to (512, 384)
// with no saved areas, the context to the whole surface, the clip rectangle
// to the whole surface and the repaint count to 2.
void gui_state_init();

// Reports a changed rectangle to the shell while tracking is on; values
// beyond 32 bits are pinned (the shell clips what it copies). merge joins a
// rectangle that continues the last one to the right.
void gui_dirty_add(int64_t x, int64_t y, int64_t w, int64_t h);
void gui_dirty_merge(int64_t x, int64_t y, int64_t w, int64_t h);

// The pixels the GUI may touch: the surface's columns (gui_width, but never
// more than a row of the pitch holds) and rows; 0 without pixels.
int32_t gui_surface_cols();
int32_t gui_surface_rows();
// The pixel word at (x, y), which the caller keeps inside the surface.
inline uint32_t* gui_surface_at(int64_t x, int64_t y)
{
    return (uint32_t*)((uint8_t*)gui_surface.pixels + y * gui_surface.pitch) + x;
}

// An int64 pinned into int32.
inline int32_t gui_pin32(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v;
}

// v reduced into 0..n - 1 (n >= 1), a negative v wrapping from the top.
inline int32_t gui_wrap(int64_t v, int32_t n)
{
    const int64_t r = v % n;
    return (int32_t)(r < 0 ? r + n : r);
}

// A repaint counter one refresh further (-1 and below count on for good).
inline int32_t gui_count_down(int32_t n)
{
    return (int32_t)((uint32_t)n - 1u);
}
