// Stand-in for the key actions until they are built: the keys are taken and
// Esc quits.
#include "app/app_keys.h"

#include "app/app_input.h"
#include "app/engine_state.h"
#include "platform/plat_keys.h"

uint8_t app_caps_mode;

void app_key_actions()
{
    key_event keys[KEY_BUFFER_SIZE];
    int32_t n = app_take_keys(keys);
    for (int32_t i = 0; i < n; i++)
        if (keys[i].down && keys[i].vk == PLAT_VK_ESCAPE)
            run_state.store(RUN_STATE_QUIT);
}
