// The vexlogo source's scene: built once at start-up from the pictures and
// models of the "vexlogo" folder and shared by every instance. The mask
// picture is packed with discs (vexlogo_sample.h), each disc becomes a point
// in depth that projects back onto it, and four eased curves drive the
// fly-in of the render.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gfx/picture.h"
#include "platform/plat_thread.h"
#include "r3d/model3d.h"
#include "r3d/r3d_math.h"

// The most points the sampling keeps.
#define VEXLOGO_POINT_LIMIT 131072
// Entries a curve table has room for; the render's curves use 1025.
#define VEXLOGO_CURVE_ROOM 1056
#define VEXLOGO_CURVE_STEPS 1025
#define VEXLOGO_FOCAL 4096.0f

// One accepted disc of the mask: centre, size and the colour picture's
// pixel at the centre.
struct vexlogo_sample {
    int32_t x, y;
    int32_t size;
    uint8_t r, g, b;
};

// One disc of the cloud. x, y, z, radius and the colour are fixed by the
// build; rx, ry, rz (moved) and sx, sy (on screen) are the render's working
// values, guarded by vexlogo_lock.
struct vexlogo_point {
    float x, y, z;
    float radius;
    float rx, ry, rz;
    float sx, sy;
    uint8_t r, g, b;
};

struct vexlogo_curve_point {
    double x, y;
};

extern picture vexlogo_pic_logo;
extern picture vexlogo_pic_point_color;
extern picture vexlogo_pic_colors;
extern picture vexlogo_pic_spare;
extern picture vexlogo_pic_mask;
extern model3d vexlogo_model_logo;
extern model3d vexlogo_model_b;
extern model3d vexlogo_model_c;

extern int32_t vexlogo_point_count;
extern vexlogo_point* vexlogo_points;
// Point numbers in drawing order: initial z falling, equal z in point order.
extern int32_t* vexlogo_order;
// The mesh walks of the logo model's first object (vexlogo_walk.h), 64
// vertex numbers a walk, walks back to back: vexlogo_walk_entries in all.
extern int32_t* vexlogo_walks;
extern size_t vexlogo_walk_entries;
extern r3d_mat4 vexlogo_matrix;
extern vexlogo_curve_point vexlogo_curve_rise[VEXLOGO_CURVE_ROOM];
extern vexlogo_curve_point vexlogo_curve_depth[VEXLOGO_CURVE_ROOM];
extern vexlogo_curve_point vexlogo_curve_turn[VEXLOGO_CURVE_ROOM];
extern vexlogo_curve_point vexlogo_curve_slide[VEXLOGO_CURVE_ROOM];
// Milliseconds since the drawing instance started, written by the render.
extern float vexlogo_elapsed;

// Held by the build, the render and the nearest-point search: the points'
// working fields and vexlogo_elapsed are one set for the whole module.
extern plat_mutex vexlogo_lock;

// The files the build reads.
extern const char* const vexlogo_picture_files[5];
extern const char* const vexlogo_model_files[3];

// Loads the pictures and models, samples the mask at the render size, makes
// the points, their drawing order, the walks, the matrix and the curves. A
// second call starts over from the files.
void vexlogo_build_scene();
// The points, their order and the curves from the two pictures alone (the
// build's steps 3, 4 and 7): what the tests and the fuzz target drive.
void vexlogo_build_points(const picture* mask, const picture* colour);
// The points given (count of them, copied) as the scene's cloud, with their
// drawing order and the curves; the pictures and models stay as they are.
void vexlogo_scene_set(const vexlogo_point* points, int32_t count);
// The walks of the logo model's first object, continuing the generator's
// sequence: none without an object or a face.
void vexlogo_build_walks();
// Releases everything the build made and leaves the scene empty.
void vexlogo_scene_free();

// The comparator of the drawing order: -1 when point *a lies deeper (larger
// initial z) than point *b, 0 when level, 1 otherwise.
int vexlogo_point_depth_cmp(const void* a, const void* b);
// The point nearest to (x, y) on screen, leaving out point skip (negative:
// none), strictly between min_dist and max_dist away; -1 when none. Ties
// keep the lower number.
int32_t vexlogo_nearest_point(int32_t skip, float x, float y, int32_t min_dist, int32_t max_dist);
