/*
 * Rebuilds or releases displays by role: a device is looked up, released and created again on the
 * output window. The role tests keep output and GUI displays apart, so one kind can be renewed
 * while the other runs on. Recreating the GUI displays ends by restoring the focus, even when none
 * was rebuilt.
 */
#include "app/app_windows.h"
#include "app/disp.h"
#include "app/engine_state.h"
#include "app/log.h"

#define DISP_RECREATE_ATTEMPTS 4

void app_display_recreate(int32_t index)
{
    disp_device* d = disp_find(&display_list, index);
    if (!d)
        return;
    disp_release(d);
    // A failed surface creation starts over from disp_create, four times at most.
    for (int attempt = 0; attempt < DISP_RECREATE_ATTEMPTS; attempt++) {
        disp_create(d, app_output_window.load(), index == 0 ? 1 : 0);
        if (disp_create_surfaces(d) == 0)
            return;
    }
}

void disp_recreate_output()
{
    log_msg("recreate output");
    if (display_primary_role == DISPLAY_ROLE_OUTPUT)
        app_display_recreate(0);
    if (display_secondary_role == DISPLAY_ROLE_OUTPUT)
        app_display_recreate(1);
}

void disp_recreate()
{
    log_msg("d recreate");
    if (!gui_windowed.load() && !gui_only) {
        if (display_primary_role == DISPLAY_ROLE_GUI)
            app_display_recreate(0);
        if (display_secondary_role == DISPLAY_ROLE_GUI)
            app_display_recreate(1);
    }
    app_focus_restore();
}

void disp_release_all_req()
{
    disp_release_all(&display_list);
}
