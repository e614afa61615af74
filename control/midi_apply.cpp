/*
 * Carries one controller change through its consumers while its flag in the shared mod_input is
 * up. The value and flag are stored first, because the touchpad, the mixer and the modules all
 * look there. The flags fall only after the last module call, so a change is seen once.
 */
#include <cstring>

#include "control/midi_mapper.h"
#include "control/midi_touchpad.h"
#include "mixer/mixer.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"

midi_relative_bank midi_relative_banks[MIDI_RELATIVE_BANKS];

// The first bound bank holding the controller takes it as a signed step:
// 65..127 step +1..+63, 0..64 step -64..-1 (64 is -64).
static bool midi_relative_step(uint8_t c, uint8_t v)
{
    for (int32_t b = 0; b < MIDI_RELATIVE_BANKS; b++) {
        const midi_relative_bank& bank = midi_relative_banks[b];
        if (!bank.bound || c < bank.base || c - bank.base >= MIDI_RELATIVE_KNOBS)
            continue;
        // Bank 1 with base 20 takes controller 22 as index 1 * 8 + 2 = 10.
        int32_t i = b * MIDI_RELATIVE_KNOBS + (c - bank.base);
        mod_input.knob_delta[i] = v >= 65 ? (int8_t)(v & 63) : (int8_t)(v | 0xC0);
        mod_input.knob_changed[i] = 1;
        return true;
    }
    return false;
}

void midi_apply_controller(uint8_t controller, uint8_t value)
{
    mod_env& in = mod_input;
    in.kind = MOD_EVENT_MIDI_CC;
    in.midi_controller = controller;
    in.midi_value = value;
    in.cc_value[controller] = value;
    in.cc_changed[controller] = 1;
    // A controller claimed by a relative bank never reaches the touchpad.
    if (!midi_relative_step(controller, value) && midi_touchpad.configured)
        midi_touchpad_apply();
    mixer_midi_control();
    module_ctx ctx{};
    ctx.env = &mod_input;
    for (int32_t s = 0; s <= MOD_SLOT_MASTER; s++)
        mod_slot_call(s, MOD_CMD_INPUT, &ctx);
    for (int32_t c = 0; c < MOD_CHANNELS; c++)
        mod_pfx_call(c, MOD_CMD_INPUT, &ctx);
    // Only the flags are cleared; cc_value keeps the last value.
    memset(in.knob_changed, 0, sizeof in.knob_changed);
    in.cc_changed[controller] = 0;
}
