#include "app/app_keyboard_hook.h"

#include <unistd.h>

#include "app/app_input.h"
#include "app/app_keys.h"
#include "app/engine_state.h"
#include "config/confman.h"

#define ESC_ABORT_LIMIT 5

std::atomic<uint8_t> screenshot_request{0};
std::atomic<int32_t> last_key_vk{0};
std::atomic<int32_t> last_key_scan{0};
int32_t esc_abort_count;
std::atomic<uint8_t> app_start_aborted{0};

// Esc before the show is ready aborts the start: the run ends as after a quit
// and the program exits with code 1. When the abort does not get through
// (the start hangs), the fifth Esc ends the process at once.
static void escape_during_start()
{
    if (run_state.load() == RUN_STATE_QUIT && !app_start_aborted.load())
        return;   // a quit is already under way: nothing to abort
    if (esc_abort_count >= ESC_ABORT_LIMIT)
        _exit(1);
    esc_abort_count++;
    app_start_aborted.store(1);
    run_state.store(RUN_STATE_QUIT);
}

int app_key_swallowed(const plat_key_record* rec)
{
    bool alt = (rec->flags & PLAT_KEY_ALTDOWN) != 0;
    bool win_key = rec->vk == PLAT_VK_LWIN || rec->vk == PLAT_VK_RWIN;
    if (gui_windowed.load()) {
        if (win_key && !setup_mode.load())
            return 1;
        return rec->vk == PLAT_VK_F12 || (rec->vk == PLAT_VK_F4 && alt);
    }
    if (!confman_has("app_switch_on"))
        return 1;
    return (alt && (rec->vk == PLAT_VK_TAB || rec->vk == PLAT_VK_ESCAPE)) || win_key;
}

intptr_t app_keyboard_hook(int code, uint32_t wparam, const plat_key_record* rec)
{
    if (code != 0)
        return plat_key_call_next(code, wparam, rec);
    bool up = (rec->flags & PLAT_KEY_UP) != 0;
    bool alt_tab = rec->vk == PLAT_VK_TAB && (rec->flags & PLAT_KEY_ALTDOWN);
    if (!alt_tab) {
        if (!app_inactive.load()) {
            key_event k{(uint8_t)(up ? 0 : 1), (uint8_t)rec->scan, (uint8_t)(rec->flags & 0x0F), (uint8_t)rec->vk};
            app_record_key(&k);
        }
        // Once the show is ready Esc acts through the key actions only, which
        // know about text fields and the quit question.
        if (rec->vk == PLAT_VK_ESCAPE && !show_ready.load())
            escape_during_start();
        if (rec->vk == PLAT_VK_SNAPSHOT && !up)
            screenshot_request.store(1);
    }
    last_key_vk.store((int32_t)rec->vk);
    last_key_scan.store((int32_t)rec->scan);
    if (app_key_swallowed(rec))
        return 1;
    return plat_key_call_next(code, wparam, rec);
}

void app_caps_sync()
{
    app_caps_mode = (uint8_t)plat_caps_lock_on();
}
