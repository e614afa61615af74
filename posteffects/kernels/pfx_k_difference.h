// The difference kernels: what changed in a channel's picture since the
// previous call, against the channel's previous-frame buffer (the freeze
// frame), which each call leaves holding the frame as it came in.
#pragma once
#include <cstdint>

enum pfx_diff_type : uint8_t {
    PFX_DIFF_NORMAL = 0,   // only what grew brighter
    PFX_DIFF_LIGHT = 1,    // brightened by what grew
    PFX_DIFF_SHADOW = 2,   // the darker of the two frames
};
#define PFX_DIFF_TYPES 3

// Byte by byte (alpha too), with F the frame and P the previous buffer on
// entry and d = max(F - P, 0): normal writes d, light min(F + d, 255),
// shadow F - d; then P becomes F. A null frame is the engine's output frame.
// Other types, or no previous buffer, change nothing.
void pfx_k_difference(uint32_t* prev, uint8_t type, uint32_t* frame);

// The grey form: d = max(F.B - P.B, 0) from the difference table, and the
// frame pixel becomes grey v in B, G and R with alpha 0: v = d (normal),
// coltab[128 + d / 2][F.B] (light) or coltab[127 - d / 2][F.B] (shadow);
// then P becomes F. Nothing changes without the difference table or the
// colour table, for other types or without a previous buffer.
void pfx_k_difference_prev(uint32_t* prev, uint8_t type, uint32_t* frame);
