// Elements that leave most of the work to their owner or keep the input for
// a while: the text entry (a label and a one-line field edited while the
// entry holds the capture), the grid (cells drawn, hit-tested and answered
// by callbacks, the cell under the pointer highlighted) and the marker (a
// handle on a horizontal track, dragged or moved by a press on the track).
#pragma once
#include <cstdint>

// GUI_KIND_TEXT_EDIT. A click starts editing: the entry takes the capture
// and the keyboard; Enter keeps the text, Escape restores it. The text never
// holds more than max_len characters, nor a markup or format sign.
struct gui_text_edit {
    const char* label;      // markup, written as it is
    char* text;             // at least max_len + 1 bytes
    int32_t width;          // cells showing the text
    int32_t max_len;
    uint32_t flags;         // bit 0: the field's second colours
    void (*on_done)();      // after an edit ended; may be null
    const char* help;
    char* undo;             // the text when editing started; made on the first draw, kept
    uint8_t dirty;          // the field is to be written again
    uint8_t label_cells;
};

// Set when an edit ends; the next refresh of a text entry gives the
// keyboard back, clears it and runs that entry's on_done.
extern uint8_t gui_edit_done;

// 1 while the entry edits (holds the capture).
int32_t gui_text_edit_editing(const gui_text_edit* t);
// Ends the edit of the editing entry, keeping its text: capture released,
// cursor off, gui_edit_done set.
void gui_text_edit_end();

// The value hover and prev take to ask for every cell to be drawn.
#define GUI_GRID_ALL (-11)

// GUI_KIND_GRID: cell i at column i mod cols, row i / cols, its top left
// at (x0, y0) plus the steps. Positions handed to draw are absolute surface
// pixels; hit gets them absolute in a refresh, relative to the element in
// input (the pointer's frame in each). Only the cell input would take (the
// first enabled one hit) is ever lit, and a lit cell is drawn plainly again
// once the pointer has left it, also when it left the window at once.
struct gui_grid {
    int32_t cols;
    int32_t rows;
    int32_t x0;
    int32_t y0;
    int32_t (*enabled)(int32_t cell);
    int32_t step_x;
    int32_t step_y;
    void (*draw)(int32_t cell, int32_t enabled, int32_t x, int32_t y, int32_t highlight);
    void (*click)(int32_t cell, int32_t hit, int32_t button);   // 0 left, 1 right
    int32_t (*hit)(int32_t cell, int32_t x, int32_t y);         // 0 missed, else a part
    const char* help;
    int32_t hover;   // cell under the pointer, -1 none
    int32_t prev;    // cell still to be drawn plainly, -1 none
    int32_t stamp;
};

// GUI_KIND_MARKER: a track of w pixels; the owner places and draws the
// marker through callbacks.
struct gui_marker {
    int32_t w;
    int32_t (*get_pos)(int32_t w);             // 0..w - 1, -1 off the visible track
    void (*set_pos)(int32_t pos, int32_t w);
    void (*draw)(int32_t x, int32_t y);        // x the marker's point, y the element's top
    int32_t (*hit)(int32_t pos, int32_t zero); // a press at the pointer grabs the marker
    int32_t (*can_press)();                    // a press at the pointer lies on the track; may be null
    const char* help;
    int32_t pos;
    int32_t dragging;
    int32_t grab_x;
};

void gui_text_edit_proc(uint8_t msg, void* item);
void gui_grid_proc(uint8_t msg, void* item);
void gui_marker_proc(uint8_t msg, void* item);
