// The strings source: spectrum-driven strings in perspective. Type 0 draws
// five white beaded strings side by side, each swinging with four bands of
// its own, and selects the output shader every frame; any other type draws
// one smoothed string with needle spikes over a swaying dotted field. The
// strings follow the recent history of the spectrum levels, kept in the
// state block. Nothing is saved; "type" and "fade" lines load as read.
#pragma once
#include <cstdint>

#include "modules/module.h"

#define STRINGS_ROWS 5
#define STRINGS_HISTORY 256
#define STRINGS_SEGMENTS 95
#define STRINGS_CHAIN (2 * STRINGS_SEGMENTS + 1)
// Points a figure is built from: P(0) .. P(97).
#define STRINGS_POINTS 98
// Growing spikes stop growing this long after the "type" line (50 units):
// each spike's needle widens and lengthens with its length, so a frame's
// fill and edge work grows with it; by then the near spikes reach past the
// frame many times over.
#define STRINGS_GROWTH_MS 8000

// The time the growing spikes have grown, elapsed held to
// -STRINGS_GROWTH_MS .. STRINGS_GROWTH_MS.
inline int64_t strings_growth_ms(int64_t elapsed)
{
    return elapsed < -STRINGS_GROWTH_MS ? -STRINGS_GROWTH_MS : elapsed > STRINGS_GROWTH_MS ? STRINGS_GROWTH_MS : elapsed;
}

// One curve: segment s is the quadratic Bezier of chain points 2s, 2s + 1
// and 2s + 2 (x, y, z world units; x right, y up, z into the screen).
struct strings_figure {
    float segments;
    float chain[STRINGS_CHAIN][3];
};

struct strings_state {
    int32_t type;       // 0: five strings; other: the single string
    int32_t type_time;  // engine time of the last "type" line or reset
    int32_t fade;       // single string: 0 wipe, other growing spikes
    // Row r, entry 0 newest: type 0 keeps bands 4r .. 4r + 3 interleaved
    // (entry 4f + b), other types row 0 bands 0 .. 7 smoothed (entry 8f + b).
    float history[STRINGS_ROWS][STRINGS_HISTORY];
    strings_figure figures[STRINGS_ROWS];
};

extern strings_state strings_block;

void src_strings_proc(uint8_t cmd, module_ctx* ctx);

// One frame of spectrum levels pushed into the history (spectrum: at least
// 20 levels).
void strings_update_history(strings_state* st, const float* spectrum);
// Fills f from 98 values of a history row. spread: the single string's
// diagonal layout; otherwise the five strings' stacked one.
void strings_build_figure(strings_figure* f, float x_offset, float y_offset, const float* values, float scale,
                          bool spread);
// The figures of the current type rebuilt from the history.
void strings_setup_figures(strings_state* st);
// Clears the context's target frame and draws the instance's figures.
void strings_render(module_ctx* ctx);
