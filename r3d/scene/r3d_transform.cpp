/*
 * Turns an object's vertices into camera-space positions and then into whole screen coordinates,
 * with both results stored in the vertices themselves. Both transform functions build one matrix
 * per call and push points and normals through it; the projection functions then read the cx, cy,
 * cz left there, so they must run after the transform. The rest writes one value to every face or
 * logs counts.
 */
#include "r3d/scene/r3d_transform.h"

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "app/log.h"

namespace {

// K = object matrix x inverse(camera); 0 when the camera has no inverse.
int32_t camera_space_matrix(const model3d_object* object, const r3d_mat4* camera, r3d_mat4* k)
{
    r3d_mat4 inv;
    if (!invert_matrix(camera, &inv))
        return 0;
    // Vectors are rows here, so the object matrix must act first and the inverse camera second;
    // swapping the two would move points by the camera before placing the object.
    r3d_mat_mul(&inv, &object->matrix, k);
    return 1;
}

// Takes the position as arguments rather than from v, so that a deformed copy can be transformed
// while v keeps its own x, y, z.
void to_camera(model3d_vertex* v, float x, float y, float z, const r3d_mat4* k)
{
    const float(*m)[4] = k->m;
    v->cx = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
    v->cy = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
    v->cz = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
}

// The length is not restored to 1: a K that scales by 2 turns (0, 0, 1) into a vector of length 2.
void normal_to_camera(model3d_vertex* v, const r3d_mat4* k)
{
    const float(*m)[4] = k->m;
    float x = v->x, y = v->y, z = v->z;
    v->cx = x * m[0][0] + y * m[1][0] + z * m[2][0];
    v->cy = x * m[0][1] + y * m[1][1] + z * m[2][1];
    v->cz = x * m[0][2] + y * m[1][2] + z * m[2][2];
}

}  // namespace

void r3d_transform_listed(model3d_object* object, const r3d_mat4* camera)
{
    r3d_mat4 k;
    if (!camera_space_matrix(object, camera, &k))
        return;
    for (int32_t i = 0; i < object->n_vertices_listed; i++) {
        model3d_vertex* v = object->vertex_list[i];
        to_camera(v, v->x, v->y, v->z, &k);
    }
    for (int32_t i = 0; i < object->n_normals_listed; i++)
        normal_to_camera(object->normal_list[i], &k);
}

void r3d_transform_all(model3d_object* object, const r3d_mat4* camera, r3d_deform_fn deform)
{
    r3d_mat4 k;
    if (!camera_space_matrix(object, camera, &k))
        return;
    model3d_vertex* vs = object->vertices;
    for (int32_t i = 0; i < object->vertex_count; i++) {
        model3d_vertex* v = &vs[i];
        // A skipped point keeps the cx, cy, cz of an earlier call.
        if (v->kind != R3D_VERTEX_POINT || v->outside)
            continue;
        float x = v->x, y = v->y, z = v->z;
        if (deform)
            deform(v->index, &x, &y, &z, v->x, v->y, v->z);
        to_camera(v, x, y, z, &k);
    }
    // Normals wait until every deform call is done and use their stored x, y, z, so the deformed
    // copies never reach them.
    for (int32_t i = 0; i < object->vertex_count; i++)
        if (vs[i].kind == R3D_VERTEX_NORMAL && !vs[i].outside)
            normal_to_camera(&vs[i], &k);
}

void r3d_project_vertex(model3d_vertex* v)
{
    float half_w = (float)frame_width * 0.5f, half_h = (float)frame_height * 0.5f;
    // With W = 800, cx = 10 and cz = 100 this is trunc(409.6 + 400) = 809. The sign of cz is not
    // tested: a negative one mirrors the point about the screen centre.
    v->sx = engine_trunc32(v->cx * R3D_FOCAL / v->cz + half_w);
    // Subtracted because cy grows upward and sy downward.
    v->sy = engine_trunc32(half_h - v->cy * R3D_FOCAL / v->cz);
}

void r3d_project_listed(model3d_object* object)
{
    for (int32_t i = 0; i < object->n_vertices_listed; i++)
        r3d_project_vertex(object->vertex_list[i]);
}

void r3d_project_all(model3d_object* object)
{
    for (int32_t i = 0; i < object->vertex_count; i++)
        r3d_project_vertex(&object->vertices[i]);
}

void r3d_set_face_texture(model3d_object* object, picture* texture)
{
    for (int32_t i = 0; i < object->face_count; i++)
        object->faces[i].texture = texture;
}

void r3d_set_face_color(model3d_object* object, const uint8_t rgb[3])
{
    for (int32_t i = 0; i < object->face_count; i++)
        for (int c = 0; c < 3; c++)
            object->faces[i].color[c] = rgb[c];
}

void r3d_set_face_param(model3d_object* object, int32_t value)
{
    for (int32_t i = 0; i < object->face_count; i++)
        object->faces[i].param = value;
}

void r3d_print_object_stats(const model3d_object* object)
{
    int32_t clipped = 0;
    // The comparison adds 1 or 0; the other figures are read from the object as they stand.
    for (int32_t i = 0; i < object->face_count; i++)
        clipped += object->faces[i].state == R3D_FACE_CLIP;
    log_msg("face_num: %d vertex_num: %d\n", object->face_count, object->vertex_count);
    log_msg("face_paint: %d face_clip: %d vertex_rot: %d\n", object->n_faces_paint, clipped,
            object->n_vertices_listed + object->n_normals_listed);
}
