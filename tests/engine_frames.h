#pragma once
#include <cstdlib>

#include "app/mem.h"
#include "gfx/imgcache.h"
#include "mixer/fader_maps.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "posteffects/pfx_record.h"

// Frees what the engine start allocates: the frames, the layer frames, the
// slot instances, the posteffects channels and the image cache, so that one test
// process can start the engine many times.
inline void engine_memory_free()
{
    engine_frames_release();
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
