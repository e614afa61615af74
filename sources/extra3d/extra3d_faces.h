// What the extra3d face callbacks draw with: the per-frame values the render
// pass leaves for them, the thirteen callbacks, and the record the styles
// take them from (tests put their own callbacks there).
#pragma once
#include <cstdint>

#include "r3d/model3d.h"
#include "r3d/scene/r3d_draw_faces.h"

#define EXTRA3D_SLOTS 4

// Set by the styles before they draw, read by the callbacks; a style that
// does not set a value leaves what an earlier frame stored. The three
// per-slot values are indexed by the render channel (the slot).
extern float extra3d_reveal;        // style 0: reveal distance
extern float extra3d_sweep_x;       // styles 5, 7: camera-space x of a sweeping band
extern model3d_object* extra3d_slot_object[EXTRA3D_SLOTS];
extern const int32_t* extra3d_slot_walks[EXTRA3D_SLOTS];   // a walk table of the model drawn
extern float extra3d_slot_amount[EXTRA3D_SLOTS];           // each callback's own use
extern int32_t* extra3d_face_times;  // styles 2-4: the face-time table of the pass
extern int32_t extra3d_face_first;   // first face (file order) of the face window
extern int32_t extra3d_face_window;  // faces after the first that belong to it
extern int32_t extra3d_fly_ms;       // base duration of a face's fly-out
extern int32_t extra3d_fly_shrink;   // 1: faces also shrink while they fly

int32_t extra3d_face_streaks(uint32_t* frame, int32_t channel, model3d_face* face);
int32_t extra3d_face_graded_reveal(uint32_t* frame, int32_t channel, model3d_face* face);
int32_t extra3d_face_graded_band(uint32_t* frame, int32_t channel, model3d_face* face);
int32_t extra3d_face_shade_map(uint32_t* frame, int32_t channel, model3d_face* face);
int32_t extra3d_face_black(uint32_t* frame, int32_t channel, model3d_face* face);
int32_t extra3d_face_curve_outline(uint32_t* frame, int32_t channel, model3d_face* face);
int32_t extra3d_face_curve_explode(uint32_t* frame, int32_t channel, model3d_face* face);
int32_t extra3d_face_curve_explode_front(uint32_t* frame, int32_t channel, model3d_face* face);
int32_t extra3d_face_spike(uint32_t* frame, int32_t channel, model3d_face* face);
int32_t extra3d_face_walks_window(uint32_t* frame, int32_t channel, model3d_face* face);
int32_t extra3d_face_walks_tumble(uint32_t* frame, int32_t channel, model3d_face* face);
int32_t extra3d_face_walk_cycle(uint32_t* frame, int32_t channel, model3d_face* face);
int32_t extra3d_face_walks_plane(uint32_t* frame, int32_t channel, model3d_face* face);

// Grades the screen triangle P0 P1 P2 (levels 0..255 at the corners) into
// facets by halving an edge per depth in turn (P1-P2, P0-P1, P0-P2, ...) down
// to depth 8 or max_depth; each facet is filled through the span-table slot
// in the colour scaled by the level of its first corner. A call with depth 1
// and maximum depth n gives 2^(n-2) facets.
void extra3d_face_subdivide(uint32_t* frame, int32_t slot, float x0, float y0, int32_t level0, float x1, float y1,
                            int32_t level1, float x2, float y2, int32_t level2, const uint8_t colour[3],
                            int32_t depth, int32_t max_depth);
// One white curve along a walk of the object's vertices (at most count
// entries, up to 32), fanned out from its first vertex by spread, at half the
// opacity.
void extra3d_face_walk_curve(uint32_t* frame, const model3d_object* object, const int32_t* walk, int32_t count,
                             int32_t opacity, float spread);

// The callbacks the styles install.
struct extra3d_face_set {
    r3d_face_callback streaks, graded_reveal, graded_band, shade_map, black, curve_outline, curve_explode,
        curve_explode_front, spike, walks_window, walks_tumble, walk_cycle, walks_plane;
};

extern extra3d_face_set extra3d_faces;
