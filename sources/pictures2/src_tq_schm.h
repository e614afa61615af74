// The tq-schm source: one picture of the image cache (its scheme) or another
// layer's output, moved by one of seven types: a vertical wrap-around
// scroll, a pan-and-zoom crop, nothing, a horizontal, vertical or two-way
// crop pulse, and a grid of pulsing tiles. v1 .. v9 drive the motion.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "sources/frame/src_lines.h"
#include "sources/frame/src_pics.h"

enum tq_schm_type : int32_t {
    TQ_SCHM_SCROLL = 0,
    TQ_SCHM_PAN_ZOOM = 1,
    TQ_SCHM_NONE = 2,
    TQ_SCHM_PULSE_H = 3,
    TQ_SCHM_PULSE_V = 4,
    TQ_SCHM_PULSE_HV = 5,
    TQ_SCHM_TILES = 6,
};
#define TQ_SCHM_TYPES 7

struct tq_schm_state {
    int32_t scheme;        // list entry, or -1 .. -4 for layers 1 to 4
    int32_t start_ms;      // where the scroll's elapsed time starts
    int32_t off_x;         // scroll offset in rows (0); crop's left edge (3, 5)
    int32_t off_y;         // crop's top edge (4, 5)
    int32_t type;          // tq_schm_type
    int32_t v1, v2, v3, v4, v5, v6, v7, v8, v9;
    int32_t pan_x, pan_y;  // pan-and-zoom crop corner
    int32_t crop_w, crop_h;
    uint8_t keep_bg;       // saved and loaded; nothing draws by it
};

extern tq_schm_state tq_schm_block;
extern src_pic_list tq_schm_pics;
extern const src_line_table tq_schm_lines;

void src_tq_schm_proc(uint8_t cmd, module_ctx* ctx);
// The tick: offsets, crop and pan of the motion types from the engine time.
void tq_schm_tick(tq_schm_state* st);
// The panel's links on the static block: prev (0) and next (1) scheme;
// fx-- (0) and fx++ (1), which also give type 6 its 4 x 3 tile preset.
void tq_schm_scheme_link(int32_t link);
void tq_schm_type_link(int32_t link);
// The type keys' steps: Z down (6 below 0), X up modulo 7.
int32_t tq_schm_type_down(int32_t type);
int32_t tq_schm_type_up(int32_t type);
// Command 11: the two panels, built once.
void tq_schm_build_panels(module_ctx* ctx);
// Draws the scheme into frame for the source rendering in slot.
void tq_schm_render(const tq_schm_state* st, int32_t slot, uint32_t* frame);
