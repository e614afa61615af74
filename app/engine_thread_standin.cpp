// Stand-in for the engine thread until it is built: it comes up, takes the
// input each frame, presents a test pattern (colour bars over a moving
// gradient) in the windowed GUI, and shuts down when the run ends.
#include "app/engine_thread.h"

#include <mutex>
#include <vector>

#include "app/app_gui_window.h"
#include "app/app_input.h"
#include "app/app_keys.h"
#include "app/app_present.h"
#include "app/engine_state.h"
#include "app/mem.h"
#include "platform/plat_clock.h"
#include "platform/plat_msg.h"

static void test_pattern(uint32_t* frame, int32_t step)
{
    static const uint32_t bars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
    for (int32_t y = 0; y < frame_height; y++)
        for (int32_t x = 0; x < frame_width; x++)
            frame[(size_t)y * frame_width + x] = y < frame_height / 2
                                                     ? bars[(size_t)x * 8 / frame_width]
                                                     : (uint32_t)((x + step) & 255) << 8 | (uint32_t)(y & 255);
}

int engine_thread(void*)
{
    while (!engine_go.load() && run_state.load() != RUN_STATE_QUIT)
        plat_sleep_ms(1);
    show_ready.store(1);
    show_running.store(1);
    engine_up.fetch_add(1);
    app_clear_events();
    std::vector<uint32_t> frame((size_t)frame_width * frame_height);
    cur_frame = frame.data();
    if (gui_windowed.load()) {
        display_primary_role = DISPLAY_ROLE_GUI;
        display_secondary_role = DISPLAY_ROLE_NONE;
        app_gui_window_setup();
    }
    for (int32_t step = 0; run_state.load() != RUN_STATE_QUIT; step++) {
        {
            std::lock_guard<plat_mutex> hold(msg_lock);
            plat_pump(app_input_has_room);
        }
        app_drain_events();
        app_key_actions();
        test_pattern(cur_frame, step);
        app_present();
        plat_sleep_ms(20);
    }
    cur_frame = nullptr;
    show_ready.store(0);
    engine_up.fetch_sub(1);
    return 0;
}
