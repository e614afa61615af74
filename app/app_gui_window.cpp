/*
 * Paints the windowed GUI into a memory surface and copies it to the main window, either whole or
 * by a list of dirty rectangles. Setup must succeed before a frame can be shown, which
 * app_gui_window_up records. Added rectangles are copied by the flush; gui_full_redraw overrides
 * the list, so nothing is collected while it is set.
 */
#include "app/app_gui_window.h"

#include "app/app_preview.h"
#include "app/app_windows.h"
#include "app/engine_state.h"
#include "app/frame_copy.h"
#include "app/log.h"
#include "app/mem.h"
#include "gui/gui_kit.h"
#include "gui/gui_preview.h"
#include "gui/kit/core/gui_paint.h"
#include "gui/win_main.h"
#include "platform/plat_surface.h"

uint32_t* app_gui_surface;
uint8_t app_gui_window_up;
int32_t app_dirty_count;
int32_t app_dirty_list[APP_DIRTY_MAX][4];

static plat_surface* window_surface;

int32_t app_gui_window_setup()
{
    // A repeated setup frees the earlier surface first, and app_gui_window_up stays 0 if this one
    // fails.
    app_gui_window_close();
    app_dirty_count = 0;
    gui_width = frame_width;
    gui_height = frame_height;
    window_surface = plat_surface_create(app_main_window.load(), frame_width, frame_height);
    app_gui_surface = plat_surface_pixels(window_surface);
    if (!app_gui_surface)
        return -1;
    app_gui_window_up = 1;
    log_msg("> gui windowed <");
    plat_cursor_arrow();
    return 0;
}

void app_gui_window_close()
{
    plat_surface_destroy(window_surface);
    window_surface = nullptr;
    app_gui_surface = nullptr;
    app_gui_window_up = 0;
}

static bool dirty_room()
{
    return !gui_full_redraw.load() && app_dirty_count < APP_DIRTY_MAX;
}

static void dirty_store(int32_t x, int32_t y, int32_t w, int32_t h)
{
    int32_t* r = app_dirty_list[app_dirty_count++];
    r[0] = x;
    r[1] = y;
    r[2] = w;
    r[3] = h;
}

void app_dirty_rect_add(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (dirty_room())
        dirty_store(x, y, w, h);
}

void app_dirty_rect_merge(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (!dirty_room())
        return;
    if (app_dirty_count > 0) {
        int32_t* last = app_dirty_list[app_dirty_count - 1];
        // {0, 0, 32, 16} followed by x = 32 on the same rows with width 32 becomes {0, 0, 64, 16}.
        // Only the last entry is tried, so the order of calls matters.
        if ((int64_t)last[0] + last[2] == x && last[1] == y && last[3] == h) {
            last[2] += w;
            return;
        }
    }
    dirty_store(x, y, w, h);
}

static void copy_whole()
{
    const int32_t all[1][4] = {{0, 0, frame_width, frame_height}};
    plat_surface_update(window_surface, all, 1);
}

void app_dirty_rect_flush()
{
    if (gui_full_redraw.load()) {
        copy_whole();
        gui_full_redraw.store(0);
        return;
    }
    plat_surface_update(window_surface, app_dirty_list, app_dirty_count);
}

void app_gui_window_show_frame()
{
    if (!app_gui_window_up)
        return;
    if (win_main_built && gui_ready.load()) {
        // The main screen, its previews under the overlay views left alone.
        if (!topbar_cover[0])
            app_preview_paint(app_gui_surface, frame_width, frame_height);
        // The whole surface is copied below, so rectangles listed earlier are no longer needed.
        app_dirty_count = 0;
        gui_paint_display(app_gui_surface, 0, frame_width * 4);
    } else {
        // Surface pixels take 4 bytes each, so a packed row is frame_width * 4 bytes.
        frame_copy_to_surface((uint8_t*)app_gui_surface, out_frame, frame_width * 4);
    }
    copy_whole();
}
