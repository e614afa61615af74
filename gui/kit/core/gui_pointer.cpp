// The software pointer of the display paint: an arrow drawn over the GUI,
// with the area it covers saved per buffer slot and put back on the next
// paint of that buffer.
#include <cstring>

#include "gui/gui_preview.h"
#include "gui/kit/core/gui_paint.h"

#define ARROW_W 11
#define ARROW_H 16
// Has its top byte set because the outline is 0, so black could not stand for transparent.
#define ARROW_CLEAR 0xFF000000u

// '#' outline, '.' inside, ' ' transparent.
static const char* const arrow_art[ARROW_H] = {
    "#          ", "##         ", "#.#        ", "#..#       ", "#...#      ", "#....#     ",
    "#.....#    ", "#......#   ", "#.......#  ", "#........# ", "#.....#####", "#..#..#    ",
    "#.# #..#   ", "##  #..#   ", "#    #..#  ", "     ####  ",
};

static uint32_t arrow_pixels[ARROW_W * ARROW_H];
static uint32_t saved_areas[GUI_POINTER_SLOTS][ARROW_W * ARROW_H];

// Must run after gui_state_init, which empties gui_pointer and with it the slots' area pointers;
// restore and draw return at once for a slot without an area.
void gui_pointer_build()
{
    for (int32_t y = 0; y < ARROW_H; y++)
        for (int32_t x = 0; x < ARROW_W; x++) {
            char c = arrow_art[y][x];
            arrow_pixels[y * ARROW_W + x] = c == '#' ? 0x00000000u : c == '.' ? 0x00FFFFFFu : ARROW_CLEAR;
        }
    gui_pointer.pixels = arrow_pixels;
    gui_pointer.width = ARROW_W;
    gui_pointer.height = ARROW_H;
    for (int32_t i = 0; i < GUI_POINTER_SLOTS; i++)
        gui_pointer.slots[i].area = saved_areas[i];
}

static uint32_t* target_row(uint32_t* target, int32_t pitch, int64_t y)
{
    return (uint32_t*)((uint8_t*)target + y * pitch);
}

// The pointer's rows and columns from (x, y) that lie on the display.
static int64_t rows_on_display(int64_t y)
{
    // At height 768 a pointer at y 760 has 8 of its 16 rows left; past the edge the count is zero
    // or negative and the callers' loops do nothing.
    int64_t n = (int64_t)gui_display_size.height - y;
    return n < gui_pointer.height ? n : gui_pointer.height;
}

static int64_t cols_on_display(int64_t x)
{
    int64_t n = (int64_t)gui_display_size.width - x;
    return n < gui_pointer.width ? n : gui_pointer.width;
}

void gui_pointer_restore(uint32_t* target, int32_t pitch, int32_t slot)
{
    if (slot < 0 || slot >= GUI_POINTER_SLOTS || !target)
        return;
    const gui_pointer_slot& s = gui_pointer.slots[slot];
    // A negative position marks a slot that no pointer has been drawn in yet.
    if (s.x < 0 || s.y < 0 || !s.area)
        return;
    // The preview area is 640 x 480 pixels, moved in steps of 160: position 1 covers x 160 to 799.
    const int64_t left = (int64_t)gui_preview_pos * 160, right = left + 640;
    const int64_t rows = rows_on_display(s.y), cols = cols_on_display(s.x);
    for (int64_t r = 0; r < rows; r++) {
        const int64_t y = s.y + r;
        uint32_t* row = target_row(target, pitch, y);
        for (int64_t c = 0; c < cols; c++) {
            const int64_t x = s.x + c;
            if (y < 480 && x >= left && x < right)
                continue;
            row[x] = s.area[r * gui_pointer.width + c];
        }
    }
}

void gui_pointer_draw(uint32_t* target, int32_t pitch, int32_t slot)
{
    if (slot < 0 || slot >= GUI_POINTER_SLOTS || !target || !gui_pointer.pixels)
        return;
    gui_pointer_slot& s = gui_pointer.slots[slot];
    if (!s.area)
        return;
    const int32_t x = gui_pointer.x, y = gui_pointer.y;
    if (x < 0 || y < 0)
        return;
    const int64_t rows = rows_on_display(y), cols = cols_on_display(x);
    // The cols test keeps a negative count away from memcpy, where the cast to size_t would make
    // it huge.
    for (int64_t r = 0; r < rows && cols > 0; r++) {
        uint32_t* row = target_row(target, pitch, y + r) + x;
        const uint32_t* pic = gui_pointer.pixels + r * gui_pointer.width;
        // The row is saved before the arrow goes over it, under transparent pixels too, so restore
        // needs no shape.
        memcpy(s.area + r * gui_pointer.width, row, (size_t)cols * 4);
        for (int64_t c = 0; c < cols; c++)
            if (pic[c] != ARROW_CLEAR)
                row[c] = pic[c];
    }
    // Restore uses the place drawn at, not the one in gui_pointer, which may have moved by the
    // time this buffer is painted again.
    s.x = x;
    s.y = y;
}
