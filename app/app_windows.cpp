/*
 * Keeps the window handles and monitor list shared through the header, and restores input and
 * focus when the program becomes active again. app_monitors_read refills the list through its
 * callback. app_focus_restore resets the modifier keys on every call, but recaptures the mouse and
 * asks for a repaint only after a minimise.
 */
#include "app/app_windows.h"

#include "app/engine_state.h"
#include "gui/gui_kit.h"
#include "modules/mod_input.h"

std::atomic<plat_window*> app_main_window{nullptr};
std::atomic<plat_window*> app_output_window{nullptr};
monitor_rects_rec monitor_rects;
std::atomic<uint8_t> gui_full_redraw{0};
int32_t app_focus_time = -1;

int app_monitor_enum_cb(const plat_rect* rect, void*)
{
    // With the default in entry 0, seven real monitors fit; further ones are dropped.
    if (monitor_rects.count < MONITOR_RECTS_MAX)
        monitor_rects.rects[monitor_rects.count++] = *rect;
    return 1;
}

void app_monitors_read()
{
    monitor_rects.rects[0] = {0, 0, 1024, 768};
    monitor_rects.count = 1;
    plat_monitor_enum(app_monitor_enum_cb, nullptr);
}

void app_focus_restore()
{
    if (!gui_windowed.load())
        plat_cursor_show(0);
    mod_input.modifiers = 0;
    mod_input.shift = 0;
    mod_input.ctrl = 0;
    mod_input.ctrl_left = 0;
    mod_input.ctrl_right = 0;
    mod_input.alt = 0;
    mod_input.alt_left = 0;
    mod_input.alt_right = 0;
    // The flag is cleared below, so the rest runs once per minimise.
    if (!app_minimised.load())
        return;
    app_minimised.store(0);
    gui_full_repaint = gui_repaint_count;
    plat_window* main_window = app_main_window.load();
    plat_mouse_capture(main_window);
    if (gui_windowed.load()) {
        plat_cursor_arrow();
        plat_cursor_show(1);
        plat_window* output = app_output_window.load();
        if (output)
            plat_window_focus(output);
        plat_window_raise(main_window);
    }
}
