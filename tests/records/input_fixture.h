// Operator input under test: fake modules in a table of their own and a fake
// posteffects entry note every call with the input record and key focus as
// the call saw them; the host's slots, the input record, the focus, the
// triggers and the music-module reports are kept and put back.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "control/midi_input.h"
#include "gui/win_pfx.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "records/replay.h"
#include "records/trig.h"
#include "tests/mod_host_state.h"
#include "tests/records/script_fixture.h"

// One module call: the row's letter ('P' the posteffects entry), the
// command, the slot or channel, and what the call saw.
struct input_call {
    char who;
    uint8_t cmd;
    uint8_t slot;
    int32_t kind;
    uint8_t key;
    int32_t scan;
    uint8_t shift, ctrl, lctrl, rctrl, alt, lalt, ralt;
    int32_t focus;
    std::string line;
    uint8_t midi_controller, midi_value, cc_changed;

    // "<who><slot>:<command>", as in "p1:3".
    std::string brief() const { return std::string(1, who) + std::to_string(slot) + ":" + std::to_string(cmd); }
};

inline std::vector<input_call> input_calls_seen;

inline std::vector<std::string> input_briefs()
{
    std::vector<std::string> out;
    for (const input_call& c : input_calls_seen)
        out.push_back(c.brief());
    return out;
}

template <char W>
void input_fake_proc(uint8_t cmd, module_ctx* ctx)
{
    const mod_env* in = ctx->env ? ctx->env : &mod_input;
    input_call c{W, cmd, ctx->slot, in->kind, in->key, in->scan_code, in->shift, in->ctrl, in->ctrl_left,
                 in->ctrl_right, in->alt, in->alt_left, in->alt_right, mod_key_focus, "", in->midi_controller,
                 in->midi_value, in->cc_changed[in->midi_controller]};
    if (cmd == MOD_CMD_LOAD_LINE && ctx->line)
        c.line = ctx->line;
    input_calls_seen.push_back(c);
}

// Module indices of the fake table.
enum { FAKE_PLASMA = 0, FAKE_COPPER = 1, FAKE_BLACK = 2, FAKE_TOOL = 3 };

struct InputFixture : ScriptFixture {
    mod_host_saved host;
    int32_t focus;
    pfx_record* channels[MOD_CHANNELS];
    uint8_t redraw, sync;
    script_module_pos_rec pos;
    script_instrument instruments[SCRIPT_INSTRUMENTS];
    const midi_map_entry* map;
    module_desc rows[5];
    uint8_t channel_bytes[16];

    void SetUp() override
    {
        ScriptFixture::SetUp();
        host.save();
        focus = mod_key_focus;
        memcpy(channels, mod_pfx_channel, sizeof channels);
        redraw = pfx_windows_redraw;
        sync = bpm_sync;
        pos = script_module_pos;
        memcpy(instruments, script_instruments, sizeof instruments);
        map = midi_map;
        memset(rows, 0, sizeof rows);
        rows[FAKE_PLASMA] = {input_fake_proc<'p'>, "plasma", "plasma", MOD_KIND_SOURCE, MOD_LOADED, nullptr, nullptr,
                             nullptr, 0};
        rows[FAKE_COPPER] = {input_fake_proc<'c'>, "copper", "copper", MOD_KIND_SOURCE, MOD_NOT_LOADED, nullptr,
                             nullptr, nullptr, 0};
        rows[FAKE_BLACK] = {input_fake_proc<'b'>, "black", "black", MOD_KIND_SOURCE, MOD_LOADED, nullptr, nullptr,
                            nullptr, 0};
        rows[FAKE_TOOL] = {input_fake_proc<'t'>, "painter", "painter", MOD_KIND_TOOL, MOD_LOADED, nullptr, nullptr,
                           nullptr, 0};
        mod_table = rows;
        mod_pfx_proc = input_fake_proc<'P'>;
        for (int32_t c = 0; c < MOD_CHANNELS; c++)
            mod_pfx_channel[c] = (pfx_record*)channel_bytes;
        for (mod_slot& s : mod_slots) {
            s.module = MOD_NONE;
            s.pending_name[0] = 0;
        }
        mod_input = {};
        mod_input.kind = MOD_EVENT_NONE;
        mod_key_focus = 5;
        gui_shown = 0;
        pfx_windows_redraw = 0;
        script_module_pos = {-1, -1};
        memset(script_instruments, 0, sizeof script_instruments);
        trig_clear();
        trig_fail_countdown = 0;
        input_calls_seen.clear();
    }
    void TearDown() override
    {
        trig_clear();
        trig_fail_countdown = 0;
        host.restore();
        mod_key_focus = focus;
        memcpy(mod_pfx_channel, channels, sizeof channels);
        pfx_windows_redraw = redraw;
        bpm_sync = sync;
        script_module_pos = pos;
        memcpy(script_instruments, instruments, sizeof instruments);
        midi_map = map;
        input_calls_seen.clear();
        ScriptFixture::TearDown();
    }

    // Modules in the four source slots and the tool slot.
    static void fill_slots()
    {
        mod_slots[0].module = FAKE_PLASMA;
        mod_slots[1].module = FAKE_BLACK;
        mod_slots[2].module = FAKE_PLASMA;
        mod_slots[3].module = FAKE_BLACK;
        mod_slots[MOD_SLOT_TOOL].module = FAKE_TOOL;
    }
};
