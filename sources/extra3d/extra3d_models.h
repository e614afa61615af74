// The extra3d model set, built once at start-up: seven 3DS models (only each
// one's first object is drawn), a walk table per model (32-vertex random
// walks from every corner of every face), seven tables of per-face start
// times and the camera. After start-up only the time tables change; they
// and everything the render pass writes are guarded by extra3d_render_lock.
#pragma once
#include <cstdint>

#include "platform/plat_thread.h"
#include "r3d/model3d.h"
#include "r3d/r3d_math.h"

#define EXTRA3D_MODELS 7
#define EXTRA3D_WALK_LEN 32
// Entries of a walk table a face: three walks of EXTRA3D_WALK_LEN.
#define EXTRA3D_WALKS_PER_FACE (3 * EXTRA3D_WALK_LEN)

enum {
    EXTRA3D_HEAD = 0,     // styles 0, 1, 4, 5
    EXTRA3D_FIGURE1 = 1,  // 1 to 4: style 2
    EXTRA3D_HEAD2 = 5,    // style 3
    EXTRA3D_TITLES = 6,   // styles 6 and 7
};

extern const char* const extra3d_model_files[EXTRA3D_MODELS];
extern model3d extra3d_models[EXTRA3D_MODELS];
// F(m) x EXTRA3D_WALKS_PER_FACE vertex numbers; null for a model without faces.
extern int32_t* extra3d_walk_tables[EXTRA3D_MODELS];
// extra3d_stamp_len entries each: engine times at which faces started, 0 for
// not started.
extern int32_t* extra3d_stamp_tables[EXTRA3D_MODELS];
// The largest face count of models 0 to 5 (the titles not counted).
extern int32_t extra3d_stamp_len;
extern r3d_mat4 extra3d_camera;
// Held by every render and by the lines that clear the time tables.
extern plat_mutex extra3d_render_lock;

// The first object of model m, or null when the model did not load or has
// none.
model3d_object* extra3d_object(int32_t m);
// F(m): the face count of that object; 0 without one, or without its walk
// table (which a failed allocation of any time table also takes away).
int32_t extra3d_face_count(int32_t m);

// Command 0: loads the models and builds the tables and the camera. A second
// call starts afresh.
void extra3d_load_models();
// The walks of an object of F faces into F x EXTRA3D_WALKS_PER_FACE entries.
void extra3d_build_walks(int32_t* table, const model3d_object* object);
// Zeroes stamp table k (0..6) over count entries (at most extra3d_stamp_len).
void extra3d_stamps_clear(int32_t k, int32_t count);
// Frees everything (tests).
void extra3d_models_free();
