// The "motion" transition: the live output recorded while the beat clock
// runs at 10 beats a minute, then the recording played backwards under the
// live output, which takes over. The tempo it slowed is given back when the
// transition ends.
#include "mixer/xfade_motion.h"

#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "config/confman.h"
#include "gfx/pix_ops.h"
#include "mixer/xfade.h"

#define MOTION_BPM 10

int32_t xfade_motion_max = 1;
uint32_t* xfade_motion_frames[XFADE_MOTION_FRAMES_MAX];
int32_t xfade_motion_times[XFADE_MOTION_FRAMES_MAX];
int32_t xfade_motion_count;

// The tempo before the transition slowed it; held while tempo_held is set.
static int32_t tempo_before;
static uint8_t tempo_held;

void xfade_motion_init()
{
    for (uint32_t*& f : xfade_motion_frames) {
        free(f);
        f = nullptr;
    }
    xfade_motion_count = 0;
    xfade_motion_max = 1;
    if (confman_has("preset_xfmotion_frames"))
        xfade_motion_max = confman_get_int_clamped("preset_xfmotion_frames", 1, XFADE_MOTION_FRAMES_MAX);
    for (int32_t i = 0; i < xfade_motion_max; i++)
        mem_alloc(&xfade_motion_frames[i], engine_frame_pixels() * 4, 1);
}

void xfade_motion_start(uint32_t*)
{
    xfade_motion_count = 0;
    if (!tempo_held) {
        tempo_before = bpm;
        tempo_held = 1;
    }
}

void xfade_motion_end()
{
    if (!tempo_held)
        return;
    tempo_held = 0;
    // A tempo the operator set meanwhile stays.
    if (bpm == MOTION_BPM)
        bpm = tempo_before;
}

void xfade_motion_step(uint32_t* dest, uint32_t*, const uint32_t* to, int32_t e, int32_t d, int32_t)
{
    const size_t bytes = engine_frame_pixels() * 4;
    const int32_t half = d / 2;
    if (e < half) {
        bpm = MOTION_BPM;
        // A full buffer (or a frame that could not be had) shows the live
        // output one frame late: the work frame holds it after the exchange.
        const int32_t n = xfade_motion_count;
        if (n >= xfade_motion_max || n >= XFADE_MOTION_FRAMES_MAX || !xfade_motion_frames[n])
            return;
        memcpy(xfade_motion_frames[n], to, bytes);
        xfade_motion_times[n] = e;
        xfade_motion_count = n + 1;
        memcpy(dest, to, bytes);
        return;
    }
    const int32_t e2 = e - half;
    int32_t i = xfade_motion_count - 1;
    while (i >= 0 && e2 < xfade_motion_times[i])
        i--;
    if (i < 0) {
        log_msg("full motion buffer");
        return;
    }
    memcpy(dest, xfade_motion_frames[xfade_motion_count - 1 - i], bytes);
    pix_add_mix(dest, to, half > 0 ? xfade_level(e2, half) : 255, -1);
}
