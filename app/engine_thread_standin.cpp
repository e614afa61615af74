// Stand-in for the engine thread until it is built: it comes up, takes the
// input each frame and shuts down when the run ends.
#include "app/engine_thread.h"

#include <mutex>

#include "app/app_input.h"
#include "app/app_keys.h"
#include "app/engine_state.h"
#include "platform/plat_clock.h"
#include "platform/plat_msg.h"

int engine_thread(void*)
{
    while (!engine_go.load() && run_state.load() != RUN_STATE_QUIT)
        plat_sleep_ms(1);
    show_ready.store(1);
    show_running.store(1);
    engine_up.fetch_add(1);
    app_clear_events();
    while (run_state.load() != RUN_STATE_QUIT) {
        {
            std::lock_guard<plat_mutex> hold(msg_lock);
            plat_pump(app_input_has_room);
        }
        app_drain_events();
        app_key_actions();
        plat_sleep_ms(20);
    }
    show_ready.store(0);
    engine_up.fetch_sub(1);
    return 0;
}
