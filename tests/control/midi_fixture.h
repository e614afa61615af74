// MIDI control input under test: fake modules in slots 0-3 and a fake
// posteffects entry note every input command with what it saw, the launch
// pad's messages join the same trace; the map, the touchpad, the relative
// banks, the ring and queues, the mixer, the configuration and the event
// list are kept and put back.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/midi_devices.h"
#include "app/midi_in.h"
#include "platform/plat_clock.h"
#include "platform/plat_thread.h"
#include "config/confman.h"
#include "control/lpad.h"
#include "control/midi_input.h"
#include "control/midi_mapper.h"
#include "control/midi_touchpad.h"
#include "mixer/mixer.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "records/rec_event.h"
#include "tests/mod_host_state.h"

// One input command as a module or channel saw it, or a launch-pad message.
struct midi_seen {
    char who;       // 's' a slot's module, 'P' a posteffects channel, 'L' the launch pad
    int32_t slot;   // slot or channel; the launch pad: the status byte
    int32_t kind;
    uint8_t controller, value, note, changed;   // changed: cc_changed of the controller
    int8_t knob_delta[32];
    uint8_t knob_changed[32];
    int32_t x, y;
};

inline std::vector<midi_seen> midi_trace;

template <char W>
void midi_fake_proc(uint8_t cmd, module_ctx* ctx)
{
    if (cmd != MOD_CMD_INPUT || !ctx->env)
        return;
    const mod_env* in = ctx->env;
    midi_seen s{W, ctx->slot, in->kind, in->midi_controller, in->midi_value, in->midi_note,
                mod_input.cc_changed[in->midi_controller], {}, {}, in->x, in->y};
    memcpy(s.knob_delta, in->knob_delta, sizeof s.knob_delta);
    memcpy(s.knob_changed, in->knob_changed, sizeof s.knob_changed);
    midi_trace.push_back(s);
}

// The launch pad's LED messages join the trace while this is set.
inline bool midi_trace_leds = false;

inline void midi_led_sink(plat_midi_out*, uint32_t m)
{
    if (midi_trace_leds)
        midi_trace.push_back(midi_seen{'L', (int32_t)(m & 0xFF), (int32_t)(m >> 8 & 0xFF), 0, (uint8_t)(m >> 16), 0, 0, {}, {}, 0, 0});
}

// The event list as "command args" lines.
inline std::vector<std::string> midi_events()
{
    std::vector<std::string> out;
    for (rec_event* e = rec_event_list.first; e != rec_event_list.end; e = e->next)
        out.push_back(e->command + " " + e->args + (e->done ? "" : " (waiting)"));
    return out;
}

struct MidiFixture : ::testing::Test {
    mod_host_saved host;
    midi_map_entry table[MIDI_MAP_ROWS + 1];
    const midi_map_entry* map;
    midi_touchpad_state pad;
    midi_relative_bank banks[MIDI_RELATIVE_BANKS];
    mixer_state_rec mixer;
    pfx_record* channels[MOD_CHANNELS];
    uint8_t channel_bytes[16];
    int32_t lpad_device, clock_device;
    plat_midi_out led_out{1, midi_led_sink};
    plat_midi_out* out_handle;
    uint8_t shown;
    module_desc rows[2];

    void SetUp() override
    {
        host.save();
        memcpy(table, midi_map_table, sizeof table);
        map = midi_map;
        pad = midi_touchpad;
        memcpy(banks, midi_relative_banks, sizeof banks);
        mixer = mixer_state;
        memcpy(channels, mod_pfx_channel, sizeof channels);
        lpad_device = lpad_in_device;
        out_handle = midi_out_handle;
        midi_out_handle = &led_out;
        midi_trace_leds = false;
        {
            std::lock_guard<std::mutex> hold(lpad_lock);
            lpad_clear();   // no pad selected
            lpad_page = 0;
        }
        clock_device = midi_clock_device;
        shown = gui_shown;

        memset(rows, 0, sizeof rows);
        rows[0] = {midi_fake_proc<'s'>, "fake", "fake", MOD_KIND_SOURCE, MOD_LOADED, nullptr, nullptr, nullptr, 0};
        mod_table = rows;
        mod_pfx_proc = midi_fake_proc<'P'>;
        for (int32_t c = 0; c < MOD_CHANNELS; c++)
            mod_pfx_channel[c] = (pfx_record*)channel_bytes;
        for (mod_slot& s : mod_slots) {
            s.module = MOD_NONE;
            s.pending_name[0] = 0;
        }
        for (int32_t s = 0; s <= MOD_SLOT_MASTER; s++)
            mod_slots[s].module = 0;
        mod_input = {};
        mod_input.kind = MOD_EVENT_NONE;
        mod_key_focus = -1;
        gui_shown = 0;
        lpad_in_device = -1;
        midi_clock_device = -1;
        midi_in_enabled = 1;
        engine_time_ms = 1000;
        rec_event_clear();
        rec_event_list.recording = 1;
        norecord = 0;
        configure({});
        midi_trace.clear();
    }
    void TearDown() override
    {
        app_midi_in_tick();   // nothing left queued for the next test
        midi_cc_ring = {};
        midi_note_queue = {};
        lpad_queue = {};
        rec_event_clear();
        confman_clear();
        {
            std::lock_guard<std::mutex> hold(lpad_lock);
            lpad_clear();
            lpad_page = 0;
            lpad_refresh_pending.store(0);
        }
        midi_out_handle = out_handle;
        midi_trace_leds = false;
        host.restore();
        memcpy(midi_map_table, table, sizeof table);
        midi_map = map;
        midi_touchpad = pad;
        memcpy(midi_relative_banks, banks, sizeof banks);
        mixer_state = mixer;
        memcpy(mod_pfx_channel, channels, sizeof channels);
        lpad_in_device = lpad_device;
        midi_clock_device = clock_device;
        gui_shown = shown;
        midi_trace.clear();
    }

    // A configuration of these lines (with "interactive", so the callback
    // takes input) and the mapper's start-up over it.
    static void configure(std::initializer_list<const char*> lines)
    {
        confman_clear();
        confman_add_line("interactive");
        for (const char* l : lines)
            confman_add_line(l);
        midi_mapper_init();
    }
    // A short message from an input that is neither the clock nor the launch pad.
    static void send(uint8_t status, uint8_t data1, uint8_t data2, int device = 1)
    {
        app_midi_in_proc(nullptr, 0x3C3, (uintptr_t)device, status | data1 << 8 | data2 << 16, 0);
    }
    static int ring_entries()
    {
        return (midi_cc_ring.write - midi_cc_ring.read + MIDI_CC_RING_SIZE) % MIDI_CC_RING_SIZE;
    }
    // The trace entries of one receiver kind.
    static std::vector<midi_seen> seen_by(char who)
    {
        std::vector<midi_seen> out;
        for (const midi_seen& s : midi_trace)
            if (s.who == who)
                out.push_back(s);
        return out;
    }
};
