// MIDI control input: the first bytes make a configuration of MIDI map keys
// (a number, a word, another key or nothing as the value) and start the
// mapper; the rest are short messages through the input callback, engine
// ticks, and controller values 0..255 applied directly as a replay does.
// Modules in slots 0-3 and the posteffects channels read the live keys and
// their knobs; no flag may stay raised after an application or a tick.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "app/midi_in.h"
#include "config/confman.h"
#include "control/midi_input.h"
#include "control/midi_mapper.h"
#include "control/midi_touchpad.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "posteffects/pfx_record.h"
#include "records/rec_event.h"
#include "tests/fuzz/fuzz_reader.h"

namespace {

volatile int32_t fuzz_sink;
// Calls of slot 0's receiver in this input.
int32_t receiver_calls;

void fuzz_module(uint8_t cmd, module_ctx* ctx)
{
    if (cmd != MOD_CMD_INPUT || !ctx->env)
        return;
    int32_t sum = midi_touchpad_targets_slot(ctx->slot);
    // One receiver asks for the keys of every controller being applied and
    // for one other key, a new one each call; the others for the
    // touchpad's. (Every key on every call would be 107 x 107 name
    // comparisons a call.)
    const int32_t other = receiver_calls % MIDI_MAP_ROWS;
    for (const midi_map_entry* e = midi_map; ctx->slot == 0 && e->name; e++)
        if (mod_input.cc_changed[e->controller] || e - midi_map == other)
            sum += midi_map_changed(e->name) + midi_map_value(e->name);
    receiver_calls += ctx->slot == 0;
    sum += midi_map_value("midi_touchpad_x") + midi_map_value("midi_touchpad_y");
    for (int32_t k = 0; k < 32; k++)
        sum += ctx->env->knob_changed[k] ? ctx->env->knob_delta[k] : 0;
    int32_t v = 0;
    sum += midi_touchpad_param(ctx->slot & 3, &v, 'L', -5, 300) + v;
    fuzz_sink = sum;
}

module_desc fuzz_modules[] = {
    {fuzz_module, "plasma", "plasma", MOD_KIND_SOURCE, MOD_LOADED, nullptr, nullptr, nullptr, 0},
    {},
};

uint8_t fuzz_channel[sizeof(pfx_record)];

void flags_down()
{
    for (int32_t c = 0; c < 256; c++)
        if (mod_input.cc_changed[c])
            abort();
    for (int32_t k = 0; k < 32; k++)
        if (mod_input.knob_changed[k])
            abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    mod_table = fuzz_modules;
    for (int32_t s = 0; s <= MOD_SLOT_MASTER; s++)
        mod_slots[s].module = 0;
    mod_pfx_proc = fuzz_module;
    for (int32_t c = 0; c < MOD_CHANNELS; c++)
        mod_pfx_channel[c] = (pfx_record*)fuzz_channel;
    mod_key_focus = -1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_reader in{data, size};
    receiver_calls = 0;
    confman_clear();
    confman_add_line("interactive");
    confman_add_line("knob_a=33");
    midi_in_enabled = 1;
    // Up to 24 keys: a row of the map and how its value is written.
    int32_t keys = in.u8() % 25;
    for (int32_t i = 0; i < keys; i++) {
        const char* key = midi_map_table[in.u8() % MIDI_MAP_ROWS].name;
        char line[96];
        uint8_t how = in.u8();
        switch (how % 5) {
        case 0: snprintf(line, sizeof line, "%s=%d", key, (int8_t)in.u8() * 3); break;
        case 1: snprintf(line, sizeof line, "%s=knob_a", key); break;
        case 2: snprintf(line, sizeof line, "%s=nothing", key); break;
        case 3: snprintf(line, sizeof line, "%s", key); break;
        default: snprintf(line, sizeof line, "%s=%d", key, in.u8() % 24); break;
        }
        confman_add_line(line);
    }
    if (in.u8() & 1)
        confman_add_line("midi_touchpad_on");
    lpad_in_device = in.u8() % 4 == 0 ? 3 : -1;
    midi_mapper_init();
    mod_input.ctrl_left = mod_input.ctrl = in.u8() & 1;
    mod_input.alt_right = mod_input.alt = in.u8() & 1;
    rec_event_list.recording = 1;
    norecord = 0;
    engine_time_ms = 0;

    for (int32_t step = 0; step < 600 && in.n; step++) {
        uint8_t op = in.u8();
        if (op < 200) {
            uint8_t status = in.u8(), d1 = in.u8(), d2 = in.u8();
            app_midi_in_proc(nullptr, 0x3C3, op % 5, status | d1 << 8 | d2 << 16, 0);
        } else if (op < 240) {
            engine_time_ms += op - 200;
            midi_input_tick();
            flags_down();
        } else {
            uint8_t c = in.u8(), v = in.u8();
            midi_apply_controller(c, v);
            flags_down();
        }
        if (midi_touchpad.x > 127 || midi_touchpad.y > 127 || midi_touchpad.mode > 13)
            abort();
    }
    midi_input_tick();
    flags_down();
    rec_event_clear();
    return 0;
}
