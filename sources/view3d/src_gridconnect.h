// The grid connection source: one grid model placed six times on the faces
// of a cube that turns with the engine clock, drawn as a web of anti-aliased
// lines between the screen positions of corresponding points of the six
// copies (type 0: the copies on opposite faces joined in pairs, the lines
// breathing; type 1: a ring through all six). Every frame is computed anew
// from the engine time and the instance's settings.
//
// The model, its object's matrix and vertices and the six point tables are
// one set for the whole process, so the render holds gridconnect_lock: two
// slots drawing the source on two workers draw one after the other.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "platform/plat_thread.h"
#include "r3d/model3d.h"
#include "r3d/vec2.h"

#define GRIDCONNECT_VIEWS 6
#define GRIDCONNECT_POINTS 1024
#define GRIDCONNECT_MODEL "gridconnect\\grid.3d"

// Ten words; words 4 and 8 are read and written by nothing.
struct gridconnect_state {
    int32_t type;       // 0 pairs, 1 ring
    int32_t col_bg_b, col_bg_g, col_bg_r;
    int32_t unused4;
    int32_t col_pen_b, col_pen_g, col_pen_r;
    int32_t unused8;
    int32_t distance;   // z of the camera, -1000..1000
};
static_assert(sizeof(gridconnect_state) == 40);

extern gridconnect_state gridconnect_block;
struct src_line_table;
extern const src_line_table gridconnect_lines;
extern model3d gridconnect_model;
extern vec2 gridconnect_points[GRIDCONNECT_VIEWS][GRIDCONNECT_POINTS];
extern plat_mutex gridconnect_lock;

void src_gridconnect_proc(uint8_t cmd, module_ctx* ctx);

// Fills the six point tables for engine time t (camera at z distance) and
// returns the points a table holds (at most GRIDCONNECT_POINTS); 0 without a
// model.
int32_t gridconnect_project(int32_t slot, int32_t distance, int32_t t);
// The frame at engine time t: the background, then the lines, as long as
// their points within the frame stay within one frame's pixels (the first
// line that would go past ends the frame). Returns the points counted (the
// budget when it ended the frame).
int64_t gridconnect_render(const gridconnect_state* st, uint32_t* frame, int32_t slot, int32_t t);
// A type-0 line between a and b with the factors fx, fy: the two ends moved
// apart by fx x (a - b) and fy x (a - b), truncated toward zero, as x0, y0,
// x1, y1.
void gridconnect_pair_line(vec2 a, vec2 b, double fx, double fy, int32_t out[4]);
// Loads the model anew (the one loaded before freed).
void gridconnect_load();
