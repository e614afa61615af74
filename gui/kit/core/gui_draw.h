// Drawing on the GUI surface: lines, outlines, filled rectangles, pattern
// fills and frames, and the small services an element uses while it is run
// (pointer hit test, text and cursor at a cell offset, pointer store, the
// cross in a picture, releasing a picture). Coordinates are surface pixels;
// every pixel outside the surface is left out, and each operation reports
// the rectangle it was asked to draw.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "gui/gui_input.h"

#define GUI_PATTERN_TILES 18     // tiles 0..17 of the sheet
#define GUI_PATTERN_SHEET_W 512  // room for 32 tiles of 16 x 16

// 16 x 16 tiles side by side, tile t at columns 16t..16t+15; a pixel word of
// 0 is transparent.
extern picture gui_pattern_sheet;
// Computes the sheet's tiles (at GUI start-up).
void gui_pattern_sheet_build();

// 1 when the pointer (relative to the element) lies in the rectangle, all
// edges inclusive.
int32_t gui_mouse_in(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// The same test outside input (in a refresh): 1 when the pointer where the
// last event left it lies in the rectangle given relative to the element's
// draw origin. An element lit under the pointer asks it on each refresh,
// since a pointer that left its window sends the element no event.
int32_t gui_pointer_in(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Formats once (printf, 1024 bytes) and writes the result as markup at a cell
// offset from the element; the result is never formatted again.
void gui_printf(int32_t col, int32_t row, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Writes the text as it is (markup, never a format) at a cell offset from the
// element; null writes nothing.
void gui_print(int32_t col, int32_t row, const char* text);
// An item text, or "" for none.
inline const char* gui_text_or_empty(const char* text)
{
    return text ? text : "";
}
void gui_cursor_at(int32_t col, int32_t row);

void gui_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb colour);
// Every n-th pixel of the line, from the end with the smaller major coordinate.
void gui_line_dotted(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t n, gfx_rgb colour);
void gui_rect(int32_t x, int32_t y, int32_t w, int32_t h, gfx_rgb colour);
void gui_rect_dotted(int32_t x, int32_t y, int32_t w, int32_t h, int32_t n, gfx_rgb colour);
// Nothing when the rectangle leaves the surface or touches its last column or
// row.
void gui_fill_rect(int32_t x, int32_t y, int32_t w, int32_t h, gfx_rgb colour);
// Tile anchored to the surface's 16-pixel grid.
void gui_fill_pattern(int32_t x, int32_t y, int32_t w, int32_t h, int32_t tile);
// Four 4-pixel bands: top, bottom, left, right.
void gui_rect_pattern(int32_t x, int32_t y, int32_t w, int32_t h, int32_t tile);
// Column n / 2 of every row and row n / 2 of an 8-bit n x n picture become 128.
void gui_pic_cross(picture* pic, int32_t n);
// Frees the picture's pixels (kind and size stay).
void gui_pic_release(picture* pic);
// A window's picture by name (the data pack, then dat/), replacing what the
// record held; a missing file leaves it without pixels.
void gui_pic_load(const char* name, picture* pic);
