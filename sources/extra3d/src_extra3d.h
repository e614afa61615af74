// The extra3d source: the pin scenes' heads, human figures and titles drawn
// with one of eight per-face styles. The entry answers reset, tick, render,
// the "type" and "phase" lines and the panel; the model set is built at
// start-up (extra3d_models.h), the frame by extra3d_render.h.
#pragma once
#include <cstdint>

#include "modules/module.h"

#define EXTRA3D_FIGURES 4
#define EXTRA3D_WINDOWS 7

// The state block; every field 32 bits.
struct extra3d_state {
    int32_t type;         // drawing style 0..255; styles 0..7 draw
    int32_t phase;        // 0..255: the side style 5 shows
    int32_t start_time;   // engine time of the last reset
    float figure_z[EXTRA3D_FIGURES];     // style 2: depth of figures 1 to 4
    float face_first[EXTRA3D_WINDOWS];   // first face of each face window
    float sweep;          // style 5
    int32_t sweep_back;   // style 5: 0 rising, 1 falling
    int32_t frame_count;  // frames drawn in styles 1 and 3
};

extern extra3d_state extra3d_block;
struct src_line_table;
extern const src_line_table extra3d_line_table;

void src_extra3d_proc(uint8_t cmd, module_ctx* ctx);

// The body of command 6: "type" (0..255, with what a style starts from) and
// "phase" (0..255); other keys change nothing.
void extra3d_load_line(extra3d_state* st, const char* line);
// The body of command 2: advances the style's values by t ms.
void extra3d_tick(extra3d_state* st, uint8_t t);
