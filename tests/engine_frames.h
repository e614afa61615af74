// Frees the engine's frame-buffer set, so that one test process can allocate
// it (engine start, replay set-up) many times.
#pragma once
#include <cstdlib>

#include "app/mem.h"
#include "gfx/imgcache.h"
#include "mixer/fader_maps.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "posteffects/pfx_record.h"

inline void engine_frames_free()
{
    uint32_t** frames[] = {&mix_frame, &out_frame, &trans_out_frame, &trans_from_frame, &hold_frame};
    for (uint32_t** f : frames) {
        free(*f);
        *f = nullptr;
    }
    for (uint32_t*& f : fx_frames) {
        free(f);
        f = nullptr;
    }
    for (int i = 0; i < TMP_FRAME_COUNT; i++) {
        free(tmp_frames[i]);
        free(keep_frames[i]);
        tmp_frames[i] = keep_frames[i] = nullptr;
    }
    for (uint32_t*& f : delay_frames) {
        free(f);
        f = nullptr;
    }
    cur_frame = nullptr;
}

// Frees what the engine start allocates besides the frames (layer frames,
// slot instances, posteffects channels, the image cache), so that one test
// process can start the engine many times.
inline void engine_memory_free()
{
    engine_frames_free();
    for (uint32_t*& f : layer_frames) {
        free(f);
        f = nullptr;
    }
    for (mod_slot& s : mod_slots) {
        free(s.instance);
        s.instance = nullptr;
        s.module = MOD_NONE;
    }
    free(mod_swap_scratch);
    mod_swap_scratch = nullptr;
    for (pfx_record*& c : mod_pfx_channel) {
        free(c);
        c = nullptr;
    }
    gfx_imgcache_clear();
}
