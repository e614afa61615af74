#include "modules/mod_input.h"

#include <cstring>

#include "app/app_gui_mouse.h"
#include "modules/mod_slot.h"

static mod_env input_at_start()
{
    mod_env env{};
    env.kind = MOD_EVENT_NONE;
    return env;
}

mod_env mod_input = input_at_start();
uint8_t mod_host_input[MOD_HOST_INPUT_BYTES];

// Command 3 to the slot's module and, for a layer slot, to its channel (also
// when the slot is empty). Each call gets its own copy of the record.
static void route(int32_t slot)
{
    module_ctx ctx{};
    ctx.env = &mod_input;
    mod_slot_call(slot, MOD_CMD_INPUT, &ctx);
    if (mod_channel_valid(slot))
        mod_pfx_call(slot, MOD_CMD_INPUT, &ctx);
}

void mod_input_to_mouse_target(int32_t view)
{
    if (view >= MOD_VIEW_OF_SLOT && view <= MOD_VIEW_OF_SLOT + MOD_SLOT_TOOL)
        route(view - MOD_VIEW_OF_SLOT);
}

void mod_input_to_focus()
{
    engine_layer_mouse(&mod_input, -1);
    if (mod_key_focus >= 0 && mod_key_focus < MOD_CHANNELS) {
        route(mod_key_focus);
    } else if (mod_key_focus == MOD_FOCUS_BOTH) {
        route(0);
        route(1);
    } else if (mod_key_focus == MOD_FOCUS_TOOL) {
        route(MOD_SLOT_TOOL);
    }
}

void mod_input_clear()
{
    mod_input.kind = MOD_EVENT_NONE;
    mod_input.key = 0;
    mod_input.scan_code = 0;
    mod_input.wheel = 0;
    mod_input.enter = 0;
    memset(mod_input.joy_event, 0, sizeof mod_input.joy_event);
}
