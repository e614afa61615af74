// The module host's process-wide state for tests that drive modules through
// it: what a test changes is kept and put back (slots, table, posteffects
// entry, frame size, output and scratch frames, input record, engine time),
// and what the host's start-up allocated is freed.
#pragma once
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "config/confman.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "modules/mod_startup.h"
#include "modules/mod_table.h"
#include "posteffects/pfx_record.h"

struct mod_host_saved {
    mod_slot slots[MOD_SLOTS];
    module_desc* table;
    mod_proc pfx;
    int32_t width, height, time;
    uint32_t* cur;
    uint32_t* fx[FX_FRAME_COUNT];
    mod_env input;

    void save()
    {
        memcpy(slots, mod_slots, sizeof slots);
        table = mod_table;
        pfx = mod_pfx_proc;
        width = frame_width;
        height = frame_height;
        time = engine_time_ms;
        cur = cur_frame;
        memcpy(fx, fx_frames, sizeof fx);
        input = mod_input;
    }
    void restore()
    {
        memcpy(mod_slots, slots, sizeof slots);
        mod_table = table;
        mod_pfx_proc = pfx;
        frame_width = width;
        frame_height = height;
        engine_time_ms = time;
        cur_frame = cur;
        memcpy(fx_frames, fx, sizeof fx);
        mod_input = input;
    }
};

// Frees what the host's start-up allocated and puts its values back to their
// start; the configuration is emptied.
inline void mod_host_free()
{
    for (mod_slot& s : mod_slots) {
        free(s.instance);
        s.instance = nullptr;
    }
    free(mod_swap_scratch);
    mod_swap_scratch = nullptr;
    for (pfx_record*& c : mod_pfx_channel) {
        free(c);
        c = nullptr;
    }
    mod_key_focus = 0;
    master_with_fx = 0;
    mod_state_max = 0;
    mod_tool_count = 0;
    mod_overcontrol = 0;
    mod_pfx_work = nullptr;
    mod_pfx_record_size = 0;
    confman_clear();
}
