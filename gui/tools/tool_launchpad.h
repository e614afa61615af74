// The launchpad tool: from the first tool slot it picks a random flagged
// record pad of the launch pad at an interval (with a random extension and
// an optional preset transition), and follows three bands of the spectrum
// into the random, sine or frequency value of the three cross-fader
// generators. Its one panel "LAUNCHPAD" edits the settings.
#pragma once
#include <cstdint>

#include "modules/module.h"

#define LAUNCHPAD_BANDS 3
// Spectrum levels summed per band.
#define LAUNCHPAD_BAND_LEVELS 256
#define LAUNCHPAD_POS_MAX 768
// Band values written into a generator stay within 0..128.
#define LAUNCHPAD_VALUE_MAX 128
// The transition's parameter.
#define LAUNCHPAD_FADE_PARAM 100

struct launchpad_state {
    uint8_t randomize;
    uint8_t crossfade;
    int32_t time;        // ms, 100..30000
    int32_t trnd;        // ms of random extension, 1..10000 on the panel (0 at start: none)
    uint8_t fade_type;   // 0 cross, 1 adds, 2 blow
    int32_t fade;        // ms, 100..5000
    uint8_t fft;
    int32_t mul[LAUNCHPAD_BANDS];      // 0..10000
    int32_t pos[LAUNCHPAD_BANDS];      // first level of the band, 0..768
    uint8_t target[LAUNCHPAD_BANDS];   // 0 random amount, 1 sine amount, 2 frequency
};

extern launchpad_state launchpad_block;
// Engine time of the last random trigger (0 at start) and the interval
// drawn at the last tick.
extern int32_t launchpad_last_trigger;
extern int32_t launchpad_cur_interval;

// The module entry: command 0 sets the defaults (and the tool flag), 2 runs
// the tick, 11 builds the panel; every command hands back the state block.
void tool_launchpad_proc(uint8_t cmd, module_ctx* ctx);
// Once a frame, on the settings of the state block.
void tool_launchpad_tick();
