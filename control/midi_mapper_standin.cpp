// Stand-in for the MIDI mapper until it is built: no map; the touchpad's
// links and the source slot it aims at follow the touchpad state; a
// controller value reaches the modules (without relative knobs, touchpad or
// mixer keys).
#include "control/midi_mapper.h"
#include "control/midi_touchpad.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"

void midi_mapper_init()
{
}

int32_t midi_touchpad_param(int32_t channel, int32_t* value, uint8_t link, int32_t min, int32_t max)
{
    if (link != 76 && link != 77)
        return 0;
    if (midi_touchpad.on && midi_touchpad.target == channel) {
        int64_t axis = link == 76 ? midi_touchpad.x : midi_touchpad.y;
        *value = (int32_t)(min + axis * ((int64_t)max - min) / 127);
    }
    return 1;
}

void midi_apply_controller(uint8_t controller, uint8_t value)
{
    mod_env& in = mod_input;
    in.kind = MOD_EVENT_MIDI_CC;
    in.midi_controller = controller;
    in.midi_value = value;
    in.cc_value[controller] = value;
    in.cc_changed[controller] = 1;
    module_ctx ctx{};
    ctx.env = &mod_input;
    for (int32_t s = 0; s <= MOD_SLOT_MASTER; s++)
        mod_slot_call(s, MOD_CMD_INPUT, &ctx);
    for (int32_t c = 0; c < MOD_CHANNELS; c++)
        mod_pfx_call(c, MOD_CMD_INPUT, &ctx);
    in.cc_changed[controller] = 0;
}

int32_t midi_touchpad_targets_slot(int32_t slot)
{
    return midi_touchpad.on && midi_touchpad.slot_target == slot ? 1 : 0;
}
