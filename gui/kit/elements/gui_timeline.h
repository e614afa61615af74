// The timeline ruler: a stretch of a time line as a horizontal ruler of
// second, ten-second, half-minute and minute ticks with time labels, and
// over it the pictures of the owner's markers. The owner keeps the whole
// duration, a zoom scale and a scroll position; a marker under the pointer
// is framed, a press on it reports the click and drags it in time.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

#define GUI_TIMELINE_LABEL_W 55
#define GUI_TIMELINE_LABEL_H 8

struct gui_timeline_marker {
    int32_t id;         // handed back to move, compared with selected
    int32_t time;       // ms
    ::picture* picture;   // 32-bit; null: neither drawn nor hit
};

// GUI_KIND_TIMELINE. The static records fill the fields up to help; the
// rest start at 0.
struct gui_timeline {
    int32_t width;      // cells
    int32_t height;
    int32_t* duration;  // ms
    int32_t* scale;     // (scale << 14) / 1000 pixels a minute, at least 1
    int32_t* position;  // start of the view, in 1/2048 of the duration
    int32_t (*count)();
    void (*get)(int32_t index, gui_timeline_marker* marker);
    void (*move)(int32_t id, int32_t time);
    void (*draw_marker)(gui_timeline_marker* marker, int32_t x, int32_t y);   // may be null
    void (*click)(gui_timeline_marker* marker);                             // may be null
    const char* help;
    int32_t stamp;      // refreshes still to draw
    int32_t last_scale;
    int32_t last_position;
    int32_t selected;   // marker id under the pointer or dragged, -1 none
    int32_t drag_x;     // the selected marker's x and time when selected
    int32_t drag_time;
    int32_t grab_x;     // pointer x at the press that started the drag
    picture label_pic;  // 8-bit 55 x 8, every label drawn through it
};

// Draws ticks, labels and markers with the ruler's top left at (x, y).
void gui_timeline_draw(int32_t x, int32_t y, gui_timeline* t);

void gui_timeline_proc(uint8_t msg, void* item);

// The visible span and the start of the view in ms: a time t is at
// x = W (t - start) / span, a pixel x at start + x span / W.
int32_t win_timeline_scale_time(gui_timeline* t);
int32_t win_timeline_scale_pos(gui_timeline* t);
