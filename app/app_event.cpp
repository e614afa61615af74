/*
 * Turns one queued window message at a time into mouse state, a GUI command or a step of the focus
 * cycle. Mouse messages only update win_mouse, which the GUI mouse reads once a frame. Losing the
 * focus releases the GUI displays and sets app_minimised; activation or a restore command then
 * builds them again through app_input_calls. Both also set app_focus_time, against which the next
 * kill-focus is measured.
 */
#include "app/app_event.h"

#include "app/app_input_calls.h"
#include "app/app_windows.h"
#include "app/engine_state.h"
#include "app/log.h"
#include "gui/gui_input.h"
#include "gui/gui_kit.h"
#include "platform/plat_msg.h"
#include "platform/plat_window.h"

win_mouse_rec win_mouse;

static int32_t low_signed(uint32_t v)
{
    // The cast to 16 bits restores the sign: 0xFFFE becomes -2, as for a pointer left of the
    // window.
    return (int16_t)(v & 0xFFFF);
}

static int32_t high_signed(uint32_t v)
{
    return (int16_t)(v >> 16);
}

static void mouse_message(uint32_t wparam, int32_t lparam)
{
    win_mouse.x = low_signed((uint32_t)lparam);
    win_mouse.y = high_signed((uint32_t)lparam);
    const int32_t left = (wparam & PLAT_MK_LBUTTON) ? 1 : 0;
    const int32_t right = (wparam & PLAT_MK_RBUTTON) ? 1 : 0;
    const int32_t middle = (wparam & PLAT_MK_MBUTTON) ? 1 : 0;
    // Only a change from up to down sets a bit: a held button gives 1 & ~1 = 0, a new press 1 & ~0
    // = 1. The old states must therefore be overwritten after this.
    win_mouse.pressed |= (left & ~win_mouse.left) | (right & ~win_mouse.right) << 1 |
                         (middle & ~win_mouse.middle) << 2;
    win_mouse.left = left;
    win_mouse.right = right;
    win_mouse.middle = middle;
}

static void app_command(int32_t lparam)
{
    if (!gui_shown)
        return;
    gui_input_state.kind = GUI_EVENT_APPCOMMAND;
    gui_input_state.app_command = (uint16_t)((uint32_t)lparam >> 16);
    app_input_calls.gui_input();
}

static void activate(uint32_t wparam)
{
    // Recreating the GUI displays already ends with the focus restore, so only the other branch
    // calls it.
    if (wparam == 1 && app_minimised.load()) {
        app_input_calls.display_recreate_gui();
        if (gui_ready.load())
            app_input_calls.display_recreate_output();
    } else {
        app_focus_restore();
    }
    app_focus_time = engine_time_ms;
}

static void restore(uint32_t wparam)
{
    if (wparam != PLAT_SC_RESTORE || !app_minimised.load())
        return;
    app_focus_time = engine_time_ms;
    app_input_calls.display_recreate_gui();
}

// The show lost the keyboard to no window: the GUI displays go back to the
// desktop, the output displays keep running.
static void focus_lost(uint32_t wparam, int32_t lparam)
{
    // A loss 400 ms after activation is ignored, one at 500 ms counts. A nonzero wparam names the
    // window that takes the focus.
    if ((int64_t)engine_time_ms - app_focus_time < APP_FOCUS_GUARD_MS || app_minimised.load() || wparam != 0 ||
        lparam != 0)
        return;
    log_msg("d release");
    if (!gui_windowed && !gui_only) {
        if (display_primary_role == DISPLAY_ROLE_GUI)
            app_input_calls.display_release(0);
        if (display_secondary_role == DISPLAY_ROLE_GUI)
            app_input_calls.display_release(1);
    }
    plat_window* output = app_output_window.load();
    plat_window_set_title(output, "[ MORUNDA ]");
    plat_window_hide(output);
    // From here a second kill-focus returns early, and activate and restore may rebuild the
    // displays.
    app_minimised.store(1);
    if (!gui_windowed)
        plat_cursor_show(1);
    else
        plat_mouse_release();
}

void app_handle_event(uint32_t hwnd, uint32_t message, uint32_t wparam, int32_t lparam)
{
    switch (message) {
    case PLAT_WM_MOUSEWHEEL:
        // A turn of 240 gives 2 steps, -120 gives -1, and less than one step gives 0.
        win_mouse.wheel = high_signed(wparam) / APP_WHEEL_STEP;
        break;
    case PLAT_WM_APPCOMMAND:
        app_command(lparam);
        break;
    case PLAT_WM_ACTIVATE:
        activate(wparam);
        break;
    case PLAT_WM_SYSCOMMAND:
        restore(wparam);
        break;
    case PLAT_WM_KILLFOCUS:
        focus_lost(wparam, lparam);
        break;
    default:
        if (message >= PLAT_WM_MOUSEMOVE && message <= PLAT_WM_MBUTTONDOWN)
            mouse_message(wparam, lparam);
        break;
    }
}
