/*
 * Puts the GUI onto a caller's pixels in two ways. The plain pass repaints the cells and then
 * calls gui_refresh_all, while the display paint refreshes first and repaints the cells after,
 * between taking the old pointer off and drawing the new one. The display paint keeps a slot per
 * surface, so that the pixels saved under the pointer go back to the buffer they came from.
 */
#include "gui/kit/core/gui_paint.h"

#include <cstring>

#include "app/engine_state.h"
#include "gui/gui_kit.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_window.h"
#include "gui/win_main.h"
#include "gui/win_pfx.h"
#include "gui/win_upbar.h"
#include "modules/mod_slot.h"

int32_t gui_start_clears = 2;
uint32_t* gui_last_target;
int32_t gui_buffer_slot;
uint32_t* gui_buffer_slots[GUI_POINTER_SLOTS];
int32_t gui_surface_x_offset;

void gui_paint_reset()
{
    gui_start_clears = 2;
    gui_last_target = nullptr;
    gui_buffer_slot = 0;
    for (uint32_t*& s : gui_buffer_slots)
        s = nullptr;
    gui_surface_x_offset = 0;
}

void gui_paint(uint32_t* pixels, int32_t pitch)
{
    gui_surface.pixels = pixels;
    gui_surface.pitch = pitch;
    gui_cells_repaint(pixels, pitch);
    gui_refresh_all();
}

// The display's rows of the target, zeroed.
static void clear_target(uint32_t* pixels, int32_t pitch)
{
    if (pixels && pitch > 0 && gui_display_size.height > 0)
        memset(pixels, 0, (size_t)gui_display_size.height * (size_t)pitch);
}

// The slot standing for this target: a target painted twice in a row flips
// between 0 and 1 (a flipping back buffer at one address); others keep the
// slot they were given first.
static int32_t take_slot(uint32_t* target, uint32_t* surface)
{
    if (target == gui_last_target)
        return gui_buffer_slot ^ 1;
    for (int32_t i = 0; i < GUI_POINTER_SLOTS; i++)
        if (gui_buffer_slots[i] == surface)
            return i;
    // The last slot is left out of the search for a free one: once the others are taken, it is
    // handed to whichever new surface comes along.
    for (int32_t i = 0; i < GUI_POINTER_SLOTS - 1; i++)
        if (!gui_buffer_slots[i]) {
            gui_buffer_slots[i] = surface;
            return i;
        }
    gui_buffer_slots[GUI_POINTER_SLOTS - 1] = surface;
    return GUI_POINTER_SLOTS - 1;
}

void gui_paint_display(uint32_t* pixels, int32_t x_offset, int32_t pitch)
{
    if (run_state.load() == RUN_STATE_QUIT || !pixels)
        return;
    // Without dirty tracking a start-up paint ends after the clear, so the first two after a reset
    // only blank the target; with tracking the whole GUI is marked dirty and the paint goes on.
    if (gui_start_clears != 0) {
        clear_target(pixels, pitch);
        gui_start_clears--;
        if (!gui_dirty_tracking)
            return;
        gui_dirty_add(0, 0, gui_width, gui_height);
    }
    uint32_t* surface = pixels + x_offset;
    gui_surface.pixels = surface;
    gui_surface.pitch = pitch;
    gui_surface_x_offset = x_offset;
    gui_buffer_slot = take_slot(pixels, surface);
    // The old pointer comes off before anything is drawn, since its saved pixels would otherwise
    // overwrite the new picture.
    if (!gui_dirty_tracking)
        gui_pointer_restore(surface, pitch, gui_buffer_slot);

    mod_pfx_channel_load(pfx_gui_channel);
    if (gui_full_repaint > 0) {
        clear_target(pixels, pitch);
        gui_cells_clear(0, 0, gui_width / 8, gui_height / 8);
        win_main_show();
        gui_full_repaint--;
    }
    gui_refresh_all();
    mod_pfx_channel_store(pfx_gui_channel);

    if (win_menu_open || win_structure_open || win_about_open)
        gui_cells_shade(win_shade_rect.col, win_shade_rect.row, win_shade_rect.width, win_shade_rect.height);
    gui_cells_repaint(surface, pitch);
    // The target without the x offset is what take_slot compares next time; the slots hold the
    // offset surface.
    gui_last_target = pixels;
    if (!gui_dirty_tracking)
        gui_pointer_draw(surface, pitch, gui_buffer_slot);
}
