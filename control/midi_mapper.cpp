/*
 * Builds the control bindings from the configuration. The map rows are filled first, since the
 * touchpad's log line and the relative banks look their controllers up in them.
 */
#include "control/midi_mapper.h"

#include "app/log.h"
#include "config/confman.h"
#include "control/lpad.h"
#include "control/midi_input.h"
#include "control/midi_touchpad.h"

// Indexed by bank, so the order must match the layer slots.
static const char* const midi_relative_keys[MIDI_RELATIVE_BANKS] = {
    "midi_relative_source1", "midi_relative_source2", "midi_relative_source3", "midi_relative_master"};

// The configured number of a map key: the value itself, or the value of the
// configured key it names.
static uint8_t midi_mapper_number(const char* key)
{
    // One step of naming is followed: if the value is "knob_a" and knob_a is configured as 21, the
    // result is 21. The number is narrowed to 8 bits.
    const char* value = confman_get(key);
    if (value && value[0] && confman_has(value))
        return (uint8_t)confman_get_int(value);
    return (uint8_t)confman_get_int(key);
}

void midi_mapper_init()
{
    log_msg("> midi_mapper < init");
    midi_cc_ring = {};
    for (midi_map_entry* e = midi_map_table; e->name; e++) {
        e->controller = 0;
        e->enabled = 0;
        if (!confman_has(e->name))
            continue;
        e->controller = midi_mapper_number(e->name);
        e->enabled = 1;
    }
    // Must precede the lookups below, which scan whatever table this points to.
    midi_map = midi_map_table;

    midi_touchpad_reset();
    lpad_refresh_pending.store(0);
    // Comes after the reset, which would clear these fields again.
    if (confman_has("midi_touchpad_on")) {
        midi_touchpad.configured = 1;
        midi_touchpad.mode = 1;
        midi_touchpad.button = 0;
        log_msg("> midi_mapper < touchpad on (%d+%d @ %d)", midi_map_controller("midi_touchpad_x"),
                midi_map_controller("midi_touchpad_y"), midi_map_controller("midi_touchpad_onoff"));
    }

    for (int32_t b = 0; b < MIDI_RELATIVE_BANKS; b++) {
        midi_relative_banks[b] = {};
        int32_t c = midi_map_controller(midi_relative_keys[b]);
        if (c >= 0)
            midi_relative_banks[b] = {(uint8_t)c, 1};
    }

    if (lpad_in_device != -1)
        lpad_launcher_load();
}
