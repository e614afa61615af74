// Paths over a mesh: a random walk from vertex to vertex along the faces, a
// smooth curve drawn along such a path, and a table of wire edges.
#pragma once
#include <cstdint>

#include "r3d/model3d.h"

// One walk from every corner of every face, in face and corner order: the
// corner's index, then steps - 1 steps, each to another corner of one of the
// first 8 faces (in face order) that share the current vertex, a face other
// than the one the last step took when 8 draws allow it. No face is current
// before the first step, so it may take the start face too. A walk that
// reaches a face offering no other vertex (its three corners one point)
// repeats its last entry to its end. out takes face_count x 3 x max(steps, 1)
// entries; random numbers come from crt_rand.
void r3d_mesh_random_walk(int32_t* out, const model3d_object* object, int32_t steps);

// A white anti-aliased curve at the low byte of (level x 128) >> 8 through the
// camera-space positions of the path's vertices (indices into the object's
// vertex array): the points and the midpoints after them, up to 2 x max_points
// control points, stopping at a vertex flagged outside or an index outside the
// array; the points move away from the first one by a factor growing with
// spread; quadratic Bezier segments, sampled more finely for a near curve.
// Nothing is drawn when 2 x max_points exceeds 512 or the path gives no whole
// segment (count 3 or less).
void r3d_draw_walk_curve(uint32_t* frame, const model3d_object* object, const int32_t* path, int32_t count,
                         int32_t level, float spread, int32_t max_points);

// The curve's fan-out factor after point k (starting from 1 at point 0):
// it grows by (k >> 3) x 0.001 x spread, then by (k >> 4) x 0.005 x spread.
float r3d_walk_fan_step(float factor, int32_t k, float spread);

#define R3D_WIRE_EDGES_MAX 50000

struct r3d_wire_edge_table {
    int32_t count;
    int32_t pair[R3D_WIRE_EDGES_MAX][2];
};

// Process-wide, filled by one thread; empty at start-up.
extern r3d_wire_edge_table r3d_wire_edges;

// Appends the ordered pair (a, b) unless it is already there or the table is
// full.
void r3d_wire_edge_add(int32_t a, int32_t b);
