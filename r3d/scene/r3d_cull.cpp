/*
 * Decides which points and faces of an object are in view by testing its untransformed vertices
 * against the view planes, which are moved once per call into the object's own space. Both culling
 * calls build these planes in the channel's r3d_planes entry, flag the points, then derive each
 * face's state from its corners' flags, so the flags must be complete before the face loop starts.
 * One call also fills the object's lists, while the other only splits the faces into inside and
 * hidden. The near and far distances are read on each call and must be set beforehand.
 */
#include "r3d/scene/r3d_cull.h"

#include <cmath>

#include "app/engine_state.h"
#include "r3d/scene/r3d_transform.h"

int32_t r3d_near_dist[R3D_CHANNELS] = {500};
int32_t r3d_far_dist[R3D_CHANNELS] = {2000};
r3d_plane r3d_planes[R3D_CHANNELS][R3D_PLANE_COUNT];

namespace {

// The order the planes are tried in: the depth limits reject most points.
const int32_t test_order[R3D_PLANE_COUNT] = {R3D_PLANE_NEAR,   R3D_PLANE_FAR,    R3D_PLANE_LEFT,
                                             R3D_PLANE_RIGHT,  R3D_PLANE_BOTTOM, R3D_PLANE_TOP};

// Takes 64 bits because vertex_count + 2 x face_count can exceed int32_t; a negative sum gives no
// room.
int32_t list_room(int64_t wanted)
{
    return (int32_t)(wanted < 0 ? 0 : wanted < MODEL3D_LIST_MAX ? wanted : MODEL3D_LIST_MAX);
}

// Leaves out one trailing vertex per face: 20 vertices with 12 faces leave 8 points.
int32_t point_count(const model3d_object* object)
{
    int32_t n = object->vertex_count - object->face_count;
    return n < 0 ? 0 : n;
}

// The planes of the channel moved into the object's space: camera x
// inverse(object matrix). 0 for a channel outside the tables or a matrix
// without an inverse: the object's, or the camera's, which the transform
// needs.
int32_t object_space_planes(int32_t channel, const model3d_object* object, const r3d_mat4* camera)
{
    if (!r3d_channel_ok(channel))
        return 0;
    r3d_mat4 inv, m;
    // The camera's inverse serves only as a test and is overwritten. The object's must come
    // second, because inv is multiplied with the camera below.
    if (!invert_matrix(camera, &inv) || !invert_matrix(&object->matrix, &inv))
        return 0;
    r3d_mat_mul(&inv, camera, &m);
    r3d_build_planes(channel, &m);
    return 1;
}

// Nothing of the object is in view this frame.
void hide_all(model3d_object* object, int32_t points_end, bool skip_normals)
{
    object->n_vertices_listed = object->n_normals_listed = object->n_faces_paint = object->n_faces_clip = 0;
    for (int32_t i = 0; i < points_end; i++)
        if (!skip_normals || object->vertices[i].kind != R3D_VERTEX_NORMAL)
            object->vertices[i].outside = 1;
    for (int32_t i = 0; i < object->face_count; i++)
        object->faces[i].state = R3D_FACE_HIDDEN;
}

}  // namespace

void r3d_set_near_clip(int32_t channel, int32_t distance)
{
    if (r3d_channel_ok(channel))
        r3d_near_dist[channel] = distance;
}

void r3d_set_far_clip(int32_t channel, int32_t distance)
{
    if (r3d_channel_ok(channel))
        r3d_far_dist[channel] = distance;
}

void r3d_build_planes(int32_t channel, const r3d_mat4* m)
{
    if (!r3d_channel_ok(channel))
        return;
    // Half the view angle, less the margin. With a width of 1024 and the focal length 4096, the
    // edge lies at x = 0.125 z; the margin makes it about 0.124 z, so at z = 1000 the left and
    // right planes keep x within about 124 instead of 125.
    float a = (float)(atan2((double)frame_width * 0.5, (double)R3D_FOCAL) - 0.001);
    float b = (float)(atan2((double)frame_height * 0.5, (double)R3D_FOCAL) - 0.001);
    float ca = cosf(a), sa = sinf(a), cb = cosf(b), sb = sinf(b);
    const r3d_plane camera_planes[R3D_PLANE_COUNT] = {
        {ca, 0.0f, sa, 0.0f},
        {-ca, 0.0f, sa, 0.0f},
        {0.0f, cb, sb, 0.0f},
        {0.0f, -cb, sb, 0.0f},
        {0.0f, 0.0f, 1.0f, -(float)r3d_near_dist[channel]},
        {0.0f, 0.0f, -1.0f, (float)r3d_far_dist[channel]},
    };
    for (int i = 0; i < R3D_PLANE_COUNT; i++)
        r3d_plane_transform(&camera_planes[i], &r3d_planes[channel][i], m);
}

uint8_t r3d_point_outside(const r3d_plane* planes, float x, float y, float z)
{
    for (int i = 0; i < R3D_PLANE_COUNT; i++) {
        const r3d_plane* p = &planes[test_order[i]];
        // Written as a negated >= so that a distance that is not a number counts as outside.
        if (!(p->nx * x + p->ny * y + p->nz * z + p->d >= 0.0f))
            return 1;
    }
    return 0;
}

void r3d_cull_build_lists(int32_t channel, model3d_object* object, const r3d_mat4* camera)
{
    if (!object_space_planes(channel, object, camera)) {
        hide_all(object, object->vertex_count, true);
        return;
    }
    object->n_vertices_listed = object->n_normals_listed = object->n_faces_paint = object->n_faces_clip = 0;
    r3d_plane planes[R3D_PLANE_COUNT];
    for (int i = 0; i < R3D_PLANE_COUNT; i++)
        planes[i] = r3d_planes[channel][i];
    int32_t vertex_room = list_room((int64_t)object->vertex_count + 2 * (int64_t)object->face_count);
    int32_t face_room = list_room(object->face_count);

    for (int32_t i = 0; i < object->vertex_count; i++) {
        model3d_vertex* v = &object->vertices[i];
        if (v->kind == R3D_VERTEX_NORMAL)
            continue;
        v->outside = r3d_point_outside(planes, v->x, v->y, v->z);
        if (!v->outside && object->n_vertices_listed < vertex_room)
            object->vertex_list[object->n_vertices_listed++] = v;
    }

    for (int32_t i = 0; i < object->face_count; i++) {
        model3d_face* f = &object->faces[i];
        // The flags are 0 or 1, so each corner gets its own bit: corners 0 and 2 outside give 1 |
        // 4 = 5, a crossing face.
        int mask = f->v[0]->outside | f->v[1]->outside << 1 | f->v[2]->outside << 2;
        if (mask == 7) {
            f->state = R3D_FACE_HIDDEN;
            continue;
        }
        if (mask == 0) {
            // A full list drops the face from paint_list, yet its state is still set below.
            if (object->n_faces_paint < face_room)
                object->paint_list[object->n_faces_paint++] = f;
            f->state = R3D_FACE_INSIDE;
        } else {
            // A crossing face has one or two corners outside, hence the 2 x face_count in
            // vertex_room. A corner shared by several crossing faces is listed once for each of
            // them.
            for (int c = 0; c < 3; c++)
                if (f->v[c]->outside && object->n_vertices_listed < vertex_room)
                    object->vertex_list[object->n_vertices_listed++] = f->v[c];
            f->state = R3D_FACE_CLIP;
            object->n_faces_clip++;
        }
        if (f->normal && object->n_normals_listed < face_room)
            object->normal_list[object->n_normals_listed++] = f->normal;
    }
}

void r3d_cull_simple(int32_t channel, model3d_object* object, const r3d_mat4* camera)
{
    int32_t points = point_count(object);
    if (!object_space_planes(channel, object, camera)) {
        hide_all(object, points, false);
        return;
    }
    r3d_plane planes[R3D_PLANE_COUNT];
    for (int i = 0; i < R3D_PLANE_COUNT; i++)
        planes[i] = r3d_planes[channel][i];
    for (int32_t i = 0; i < points; i++) {
        model3d_vertex* v = &object->vertices[i];
        v->outside = r3d_point_outside(planes, v->x, v->y, v->z);
    }
    for (int32_t i = 0; i < object->face_count; i++) {
        model3d_face* f = &object->faces[i];
        // One outside corner is enough to hide the face; no face is marked for clipping here.
        f->state = f->v[0]->outside | f->v[1]->outside | f->v[2]->outside ? R3D_FACE_HIDDEN : R3D_FACE_INSIDE;
    }
}
