/*
 * Holds the state shared by the GUI's painting, drawing and input, and derives its start values
 * from gui_width and gui_height, which must be set first. The dirty helpers pass rectangles on
 * only while dirty tracking is on, and the surface sizes are 0 until a paint supplies pixels.
 */
#include "gui/kit/core/gui_state.h"

#include <cstring>

#include "app/app_gui_window.h"

std::atomic<uint8_t> gui_ready{0};
int32_t gui_width;
int32_t gui_height;
int32_t gui_full_repaint;
int32_t gui_repaint_count = 2;  // also before start-up: show mode runs none
gui_input_state_rec gui_input_state;

gui_surface_rec gui_surface;
uint8_t gui_dirty_tracking;
gui_display_size_rec gui_display_size;
gui_pointer_rec gui_pointer;
gui_draw_context_rec gui_draw_context;
int32_t gui_x_shift;

void gui_state_init()
{
    gui_surface = {};
    gui_pointer = {};
    gui_draw_context = {};
    gui_input_state = {};
    gui_dirty_tracking = 1;
    gui_display_size = {gui_width, gui_height};
    gui_pointer.x = 512;
    gui_pointer.y = 384;
    // A position of -1 marks a slot with nothing saved, which gui_pointer_restore skips.
    for (gui_pointer_slot& s : gui_pointer.slots)
        s.x = s.y = -1;
    gui_draw_context.width = gui_width >> 3;
    gui_draw_context.height = gui_height >> 3;
    // The clip edge is the last pixel, not one past it: width 1024 gives 1023.
    gui_surface.clip_x1 = gui_width - 1;
    gui_surface.clip_y1 = gui_height - 1;
    gui_repaint_count = 2;
}

void gui_dirty_add(int64_t x, int64_t y, int64_t w, int64_t h)
{
    if (gui_dirty_tracking)
        app_dirty_rect_add(gui_pin32(x), gui_pin32(y), gui_pin32(w), gui_pin32(h));
}

void gui_dirty_merge(int64_t x, int64_t y, int64_t w, int64_t h)
{
    if (gui_dirty_tracking)
        app_dirty_rect_merge(gui_pin32(x), gui_pin32(y), gui_pin32(w), gui_pin32(h));
}

int32_t gui_surface_cols()
{
    if (!gui_surface.pixels || gui_surface.pitch < 4 || gui_width <= 0)
        return 0;
    // A pitch of 2048 bytes holds 512 pixels, so a GUI 1024 wide gives 512 here and columns stay
    // within the row.
    int32_t per_row = gui_surface.pitch / 4;
    return gui_width < per_row ? gui_width : per_row;
}

int32_t gui_surface_rows()
{
    return gui_surface.pixels && gui_height > 0 ? gui_height : 0;
}
