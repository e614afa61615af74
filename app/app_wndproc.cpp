// The window procedures: they only record, never run engine code. Keys do
// not arrive here: the keyboard hook is the only key source.
#include "app/app_input.h"
#include "app/app_windows.h"
#include "app/engine_state.h"
#include "config/confman.h"
#include "gui/gui_kit.h"
#include "mixer/preset.h"
#include "platform/plat_msg.h"

#define DROP_PATH_SIZE 260

static void queue(plat_window* w, uint32_t message, uint32_t wparam, int32_t lparam)
{
    app_queue_event(plat_window_id(w), message, wparam, lparam);
}

// Mouse messages (not the middle button's release, nor double clicks of it)
// are queued and answered 0; the rest go to the default handling.
static int32_t mouse_or_default(plat_window* w, uint32_t message, uint32_t wparam, int32_t lparam)
{
    // The range relies on consecutive message numbers: move, then press, release and double click
    // of the left and right buttons, then the middle press.
    if ((message >= PLAT_WM_MOUSEMOVE && message <= PLAT_WM_MBUTTONDOWN) || message == PLAT_WM_MOUSEWHEEL) {
        queue(w, message, wparam, lparam);
        return 0;
    }
    return plat_window_default(w, message, wparam, lparam);
}

int32_t app_gui_wndproc(plat_window* w, uint32_t message, uint32_t wparam, int32_t lparam)
{
    switch (message) {
    case PLAT_WM_SYSCOMMAND:
        if (wparam == PLAT_SC_CLOSE) {
            run_state.store(RUN_STATE_QUIT);
            return 0;
        }
        break;
    case PLAT_WM_ERASEBKGND:
        gui_full_redraw.store(1);
        return 0;
    case PLAT_WM_MOVE:
        gui_full_redraw.store(1);
        break;
    // Returning 1 marks the cursor as handled, so the default handling does not put the window
    // class's cursor back.
    case PLAT_WM_SETCURSOR:
        plat_cursor_arrow();
        return 1;
    default:
        return mouse_or_default(w, message, wparam, lparam);
    }
    return plat_window_default(w, message, wparam, lparam);
}

static void take_drop(uint32_t drop)
{
    // The index 0xFFFFFFFF asks for the number of dropped files instead of a name.
    uint32_t n = plat_drop_file(drop, 0xFFFFFFFFu, nullptr, 0);
    for (uint32_t i = 0; i < n; i++) {
        char path[DROP_PATH_SIZE] = {};
        if (plat_drop_file(drop, i, path, sizeof path) > 0)
            preset_drop_file(path);
    }
    // The drop handle ends here, so every name must have been read before this call.
    plat_drop_finish(drop);
}

int32_t app_show_wndproc(plat_window* w, uint32_t message, uint32_t wparam, int32_t lparam)
{
    // Until show_ready is set, nothing is queued or recorded, and even a close request gets the
    // default handling.
    if (!show_ready.load())
        return plat_window_default(w, message, wparam, lparam);
    switch (message) {
    case PLAT_WM_MOVE:
        gui_full_redraw.store(1);
        break;
    case PLAT_WM_ACTIVATE:
    case PLAT_WM_KILLFOCUS:
        // Queued for the engine, and still passed on, because the default handling does its own
        // focus work.
        queue(w, message, wparam, lparam);
        break;
    case PLAT_WM_ERASEBKGND:
        gui_full_redraw.store(1);
        return 0;
    case PLAT_WM_SETCURSOR:
        if (gui_ready.load())
            plat_cursor_arrow();
        return 1;
    // Swallowing the system keys also keeps the default handling from opening the window menu on
    // Alt or turning Alt+F4 into a close request.
    case PLAT_WM_KEYDOWN:
    case PLAT_WM_KEYUP:
    case PLAT_WM_CHAR:
    case PLAT_WM_SYSKEYDOWN:
    case PLAT_WM_SYSKEYUP:
        return 0;
    case PLAT_WM_SYSCOMMAND:
        if (wparam == PLAT_SC_RESTORE) {
            queue(w, message, wparam, lparam);
            // Leaves the switch instead of returning, so the default handling really restores the
            // window.
            break;
        }
        if (wparam == PLAT_SC_CLOSE) {
            if (confman_has("fastquit")) {
                run_state.store(RUN_STATE_QUIT);
            } else {
                // Ask, unless a quit is already decided.
                uint8_t running = RUN_STATE_RUNNING;
                // Only RUNNING changes to ASK_QUIT. A plain store could turn a QUIT set elsewhere
                // back into a question; a second close while asking changes nothing.
                run_state.compare_exchange_strong(running, RUN_STATE_ASK_QUIT);
            }
            return 0;
        }
        break;
    case PLAT_WM_DROPFILES:
        take_drop(wparam);
        break;
    case PLAT_WM_APPCOMMAND:
        queue(w, message, wparam, lparam);
        return 0;
    default:
        return mouse_or_default(w, message, wparam, lparam);
    }
    return plat_window_default(w, message, wparam, lparam);
}
