// Mode 4 of the spectrum source: a model whose every vertex takes the mean
// level of five bins chosen by its height, swelling away from (or turning
// about) the vertical axis by it, drawn as faint white face outlines in
// front of the source's camera.
#include <algorithm>
#include <cmath>

#include "app/engine_state.h"
#include "gfx/gfx_fill.h"
#include "r3d/scene/r3d_cull.h"
#include "r3d/scene/r3d_draw_faces.h"
#include "r3d/scene/r3d_transform.h"
#include "sources/frame/src_frame.h"
#include "sources/view3d/src_spectrum.h"

// The height index runs from -20 (bins 20..24) to 979 (bins 1019..1023),
// so the five bins stay in the table however far a vertex lies from 0.
#define HEIGHT_INDEX_MIN (-20)
#define HEIGHT_INDEX_MAX (SPECTRUM_LEVELS - 45)

int32_t spectrum_height_index(const spectrum_state* st, float y)
{
    int64_t h = st->mirror_bins ? src_trunc64(std::fabs(y) * 4.0f) : src_trunc64(y * 4.0f + 410.0f);
    if (st->invert_bins)
        h = (st->mirror_bins ? 410 : 820) - h;
    return (int32_t)std::clamp<int64_t>(h, HEIGHT_INDEX_MIN, HEIGHT_INDEX_MAX);
}

spectrum_model_pair* spectrum_chosen_pair(const spectrum_state* st)
{
    if (st->pyramid)
        return &spectrum_models[SPECTRUM_PYRAMID];
    if (st->geosphere)
        return &spectrum_models[SPECTRUM_GEOSPHERE];
    return &spectrum_models[SPECTRUM_SPHERE];
}

// Every vertex record of the work object (face normals included) from the
// same record of the base object and its level.
static void reshape(const spectrum_state* st, const model3d_object* base, model3d_object* work, float lo,
                    float range)
{
    const int32_t n = std::min(base->vertex_count, work->vertex_count);
    const float* l = spectrum_levels;
    for (int32_t k = 0; k < n; k++) {
        model3d_vertex* w = &work->vertices[k];
        const model3d_vertex* b = &base->vertices[k];
        const int32_t h = spectrum_height_index(st, w->y);
        const float sum = l[h + 40] + l[h + 41] + l[h + 42] + l[h + 43] + l[h + 44];
        const float L = (sum / 5.0f * 1000.0f - lo) * st->deform_gain / range;
        if (st->twist) {
            const float c = std::cos(L), s = std::sin(L);
            w->x = b->x * c - b->z * s;
            w->z = b->z * c + b->x * s;
        } else {
            w->x = b->x * L;
            w->z = b->z * L;
        }
    }
}

void spectrum_draw_object(spectrum_state* st, int32_t channel, uint32_t* target)
{
    if (st->clear)
        gfx_clear(target);

    float smin = 1.0f, smax = 0.0f;
    for (float v : spectrum_levels) {
        smin = v < smin ? v : smin;
        smax = v > smax ? v : smax;
    }
    const float lo = smin * 1000.0f;
    const float range = smax * 1000.0f - lo;

    spectrum_model_pair* pair = spectrum_chosen_pair(st);
    if (pair->work.object_count <= 0 || !pair->work.objects)
        return;
    model3d_object* w = &pair->work.objects[0];
    if (range != 0.0f && w->vertex_count > 0 && pair->base.object_count > 0 && pair->base.objects)
        reshape(st, &pair->base.objects[0], w, lo, range);

    r3d_mat_identity(&w->matrix);
    r3d_mat_translate(&w->matrix, 0.0f, 0.0f, -175.0f);
    if (st->spin_z)
        r3d_mat_rotate_z(&w->matrix, (float)((double)(st->mouse_x - 320.0) * -SRC_HALF_PI / 320.0));
    if (st->spin_x)
        r3d_mat_rotate_x(&w->matrix, (float)((double)(st->mouse_y - 240.0) * SRC_PI / 240.0));

    const int64_t my = st->mouse_y;
    r3d_set_near_clip(channel, st->clip_follow ? src_clamp32(my + 10) : 50);
    r3d_set_far_clip(channel, st->clip_follow ? src_clamp32(2 * my + 50) : 500);
    r3d_set_face_callback(channel, spectrum_face_outline);
    if (channel >= 0 && channel < R3D_CALLBACK_CHANNELS)
        spectrum_outline_opacity[channel] = st->outline_opacity;

    r3d_cull_build_lists(channel, w, &spectrum_camera);
    r3d_transform_listed(w, &spectrum_camera);
    r3d_project_listed(w);
    r3d_draw_faces_clipped(target, channel, w, R3D_DRAW_ALL, 0);
}
