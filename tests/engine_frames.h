// Frees the engine's frame-buffer set, so that one test process can allocate
// it (engine start, replay set-up) many times.
#pragma once
#include <cstdlib>

#include "app/mem.h"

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
