// The per-frame present step: the secondary display, then the primary, each
// by its role; failing output displays are re-created now and then.
#include "app/app_present.h"

#include "app/app_gui_window.h"
#include "app/app_windows.h"
#include "app/disp.h"
#include "app/engine_state.h"
#include "gui/gui_kit.h"

#define APP_RECREATE_GAP_MS 250

int32_t app_last_recreate_ms = -1;

// 1 when an output display failed.
static int present_display(int32_t index, int32_t role)
{
    if (role == DISPLAY_ROLE_GUI) {
        if (app_gui_window_up)
            app_gui_window_show_frame();
        else if (!app_minimised.load())
            disp_present(disp_find(&display_list, index));
        return 0;
    }
    if (role == DISPLAY_ROLE_OUTPUT)
        return disp_present(disp_find(&display_list, index)) != 0;
    return 0;
}

void app_present()
{
    int failed = present_display(1, display_secondary_role);
    failed |= present_display(0, display_primary_role);
    if (failed && (int64_t)engine_time_ms > (int64_t)app_last_recreate_ms + APP_RECREATE_GAP_MS) {
        if (!gui_ready.load())
            disp_recreate_output();
        app_last_recreate_ms = engine_time_ms;
    }
}
