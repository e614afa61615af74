/*
 * Loads the models and builds the tables sized by their face counts, in a fixed order: models,
 * walk tables, the common stamp length, stamp tables, then the walks themselves. The walk table
 * doubles as the sign that a model may be drawn, because extra3d_face_count gives 0 without one;
 * taking the walk tables away is how a failed allocation switches the models off. Loading and
 * freeing both hold the render lock, so a render holding it never meets half-built tables.
 */
#include "sources/extra3d/extra3d_models.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "app/mem.h"
#include "r3d/model3d_build.h"
#include "r3d/scene/r3d_walk.h"
#include "r3d/tds_reader.h"

// The order must match the model numbers in the header: the head is 0, the second head 5, the
// titles 6.
const char* const extra3d_model_files[EXTRA3D_MODELS] = {
    "demos\\needlewood\\head.3ds",         "demos\\needlewood\\human_angle.3ds",
    "demos\\needlewood\\human_angle2.3ds", "demos\\needlewood\\human_angle3.3ds",
    "demos\\needlewood\\human_angle4.3ds", "demos\\needlewood\\head2.3ds",
    "demos\\needlewood\\titles.3ds",
};

model3d extra3d_models[EXTRA3D_MODELS];
int32_t* extra3d_walk_tables[EXTRA3D_MODELS];
int32_t* extra3d_stamp_tables[EXTRA3D_MODELS];
int32_t extra3d_stamp_len;
r3d_mat4 extra3d_camera;
plat_mutex extra3d_render_lock;

// The pointer leads into the model's own storage and is dead after the next load or free.
model3d_object* extra3d_object(int32_t m)
{
    if (m < 0 || m >= EXTRA3D_MODELS || extra3d_models[m].object_count < 1 || !extra3d_models[m].objects)
        return nullptr;
    return &extra3d_models[m].objects[0];
}

// Faces of the first object, or 0.
static int32_t object_faces(int32_t m)
{
    const model3d_object* o = extra3d_object(m);
    return o && o->face_count > 0 ? o->face_count : 0;
}

int32_t extra3d_face_count(int32_t m)
{
    return m >= 0 && m < EXTRA3D_MODELS && extra3d_walk_tables[m] ? object_faces(m) : 0;
}

void extra3d_build_walks(int32_t* table, const model3d_object* object)
{
    if (table && object && object->face_count > 0)
        r3d_mesh_random_walk(table, object, EXTRA3D_WALK_LEN);
}

// Takes no lock itself; the caller holds extra3d_render_lock.
void extra3d_stamps_clear(int32_t k, int32_t count)
{
    if (k < 0 || k >= EXTRA3D_MODELS || !extra3d_stamp_tables[k])
        return;
    if (count > extra3d_stamp_len)
        count = extra3d_stamp_len;
    if (count > 0)
        memset(extra3d_stamp_tables[k], 0, (size_t)count * sizeof(int32_t));
}

void extra3d_models_free()
{
    std::lock_guard<plat_mutex> hold(extra3d_render_lock);
    for (int32_t m = 0; m < EXTRA3D_MODELS; m++) {
        model3d_free(&extra3d_models[m]);
        // Emptied as well as freed, so that extra3d_object returns null until the next load.
        extra3d_models[m] = {};
        free(extra3d_walk_tables[m]);
        extra3d_walk_tables[m] = nullptr;
        free(extra3d_stamp_tables[m]);
        extra3d_stamp_tables[m] = nullptr;
    }
    extra3d_stamp_len = 0;
}

void extra3d_load_models()
{
    // Runs before the lock is taken here because it takes the same lock itself.
    extra3d_models_free();
    std::lock_guard<plat_mutex> hold(extra3d_render_lock);
    for (int32_t m = 0; m < EXTRA3D_MODELS; m++)
        tds_load(extra3d_model_files[m], &extra3d_models[m]);
    // A model that did not load, has no faces or no walk table counts 0
    // faces: no walks, nothing drawn.
    for (int32_t m = 0; m < EXTRA3D_MODELS; m++) {
        int32_t f = object_faces(m);
        if (f > 0)
            mem_alloc(&extra3d_walk_tables[m], (size_t)f * EXTRA3D_WALKS_PER_FACE * sizeof(int32_t), 1);
    }
    // Needs the walk tables in place, since a model without one counts 0 faces.
    extra3d_stamp_len = 0;
    for (int32_t m = 0; m < EXTRA3D_TITLES; m++)
        if (extra3d_face_count(m) > extra3d_stamp_len)
            extra3d_stamp_len = extra3d_face_count(m);
    // Never empty, so every table is there for the styles to point at.
    int all = 1;
    // The & form still makes every allocation after one has failed.
    for (int32_t m = 0; m < EXTRA3D_MODELS; m++)
        all &= mem_alloc(&extra3d_stamp_tables[m],
                         (size_t)(extra3d_stamp_len > 0 ? extra3d_stamp_len : 1) * sizeof(int32_t), 1);
    // Without every time table no model draws.
    if (!all) {
        for (int32_t m = 0; m < EXTRA3D_MODELS; m++) {
            free(extra3d_walk_tables[m]);
            extra3d_walk_tables[m] = nullptr;
        }
        extra3d_stamp_len = 0;
    }
    // Comes after the failure branch, so tables taken away there are null and skipped.
    for (int32_t m = 0; m < EXTRA3D_MODELS; m++)
        extra3d_build_walks(extra3d_walk_tables[m], extra3d_object(m));
    r3d_mat_identity(&extra3d_camera);
    r3d_mat_translate(&extra3d_camera, 0, 0, -70);
}
