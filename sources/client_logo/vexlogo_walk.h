// Walks over the logo model: random paths from vertex to vertex along the
// faces, the control polygon a walk makes in camera space, and the walk
// drawn as a thin writhing curve. The ribbon (vexlogo_ribbon.h) shares the
// polygon.
#pragma once
#include <cstddef>
#include <cstdint>

#include "r3d/model3d.h"

// What the scene build walks: every fourth face of the logo's first object,
// its first corner only, 64 vertices a walk.
#define VEXLOGO_WALK_LENGTH 64
#define VEXLOGO_WALK_FACE_STEP 4
#define VEXLOGO_WALK_CORNER_STEP 3
// A step chooses among the first this many faces round the vertex.
#define VEXLOGO_WALK_NEAR 8
// The most points of a walk's control polygon.
#define VEXLOGO_POLYGON_MAX 129

// Entries vexlogo_mesh_walk writes for the object: one walk per start face
// and start corner, max(walk_length, 1) entries each (steps below 1 count
// as 1). 0 without faces.
size_t vexlogo_walk_room(const model3d_object* object, int32_t face_step, int32_t corner_step,
                         int32_t walk_length);

// Writes the walks (vertex numbers) to out, which has vexlogo_walk_room
// entries, start faces 0, face_step, ... and in each corners 0, corner_step,
// ... (up to 2). A step collects the first 8 faces that have the current
// vertex as a corner (a face whose three corners are one vertex is never
// collected), draws one, drawing again up to 7 times while it is the face
// the last step took (face 0 before the first step), then draws corners of
// it until one is not the current vertex. A walk with nowhere to go (its
// vertex in no other face) repeats its vertex to the end. Draws from
// crt_rand without seeding it.
void vexlogo_mesh_walk(int32_t* out, const model3d_object* object, int32_t face_step, int32_t corner_step,
                       int32_t walk_length);

// A walk's control polygon in camera space: the first vertex, then for each
// inner entry its vertex and the midpoint toward the next, stopping at a
// vertex outside a clip plane, at an entry that is not one of the object's
// points, or at 129 points. segments = (count - 2) >> 1 quadratic pieces;
// step is the curve's parameter step by the mean depth.
struct vexlogo_polygon {
    float p[VEXLOGO_POLYGON_MAX][3];
    int32_t count;
    float mean_depth;
    float step;
    int32_t segments;
};

// The polygon of the walk (length entries); count 0 when its first entry is
// not one of the object's points.
void vexlogo_walk_polygon(vexlogo_polygon* poly, const model3d_object* object, const int32_t* walk,
                          int32_t length);

// Point k of the polygon's chain of quadratic pieces at parameter u
// (0 <= u < segments).
void vexlogo_polygon_at(const vexlogo_polygon* poly, float u, float out[3]);

// Swells and twists the polygon's middle for the clock t (ms) and the phase:
// point 0 never moves.
void vexlogo_polygon_writhe(vexlogo_polygon* poly, int32_t t, int32_t phase);

// The polygon's pieces sampled at its step, projected at focal 4096 and
// joined by anti-aliased lines (red 0, green 64, blue 192) at the opacity,
// first pixels left out; a line with an end at depth 40 or less is not
// drawn.
void vexlogo_polygon_draw(uint32_t* frame, const vexlogo_polygon* poly, uint8_t opacity);

// The walk as an anti-aliased curve (red 0, green 64, blue 192) at half the
// opacity (0..255), writhing with engine_time_ms; pieces with an end at
// depth 40 or less are left out. The object's vertices hold this frame's
// camera-space positions and outside flags.
void vexlogo_draw_walk_curve(uint32_t* frame, int32_t phase, const model3d_object* object, const int32_t* walk,
                             int32_t length, int32_t opacity);
