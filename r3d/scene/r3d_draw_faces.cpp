/*
 * Sorts an object's visible faces from far to near and hands them one by one to the channel's face
 * callback. The culling must have set the face states, and the lists for the clipped variant, and
 * the corners of inside faces must already be projected. The clipped variant adds cut copies of
 * the crossing faces and keeps its sort buffer per channel; the plain one takes only inside faces
 * near the screen and allocates its buffer per call.
 */
#include "r3d/scene/r3d_draw_faces.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "app/mem.h"
#include "r3d/scene/r3d_clip_faces.h"

r3d_face_callback r3d_face_cb[R3D_CALLBACK_CHANNELS];
r3d_face_ref* r3d_sort_buf[R3D_CHANNELS];

// The shrunk copy of each thread: two threads' callbacks may shrink at once.
thread_local model3d_face r3d_shrunk_face;
// The shrunk face's corner pointers lead here, so a result holds only until the same thread
// shrinks another face.
thread_local model3d_vertex r3d_shrunk_vertex[3];

namespace {

// The largest cz of the corners; not a number when one of them is not.
float face_depth(const model3d_face* f)
{
    float a = f->v[0]->cz, b = f->v[1]->cz, c = f->v[2]->cz;
    // Tested explicitly because std::max compares with <, so whether it returned the NaN would
    // depend on the corner order.
    if (std::isnan(a) || std::isnan(b) || std::isnan(c))
        return NAN;
    return std::max(a, std::max(b, c));
}

r3d_face_ref make_ref(model3d_object* object, model3d_face* face, int32_t order)
{
    face->depth = face_depth(face);
    // A NaN key would break the strict ordering std::sort requires. Infinity places such a face
    // first, while face->depth keeps the NaN.
    return {object, face, std::isnan(face->depth) ? INFINITY : face->depth, order};
}

void sort_refs(r3d_face_ref* refs, int32_t n)
{
    std::sort(refs, refs + n, [](const r3d_face_ref& a, const r3d_face_ref& b) {
        return r3d_face_depth_cmp(&a, &b) < 0;
    });
}

r3d_face_callback callback_of(int32_t channel)
{
    return channel >= 0 && channel < R3D_CALLBACK_CHANNELS ? r3d_face_cb[channel] : nullptr;
}

// How many of the n sorted faces a mode and share draw.
int32_t faces_to_draw(int32_t mode, int32_t share, int32_t n)
{
    if (mode == R3D_DRAW_ALL)
        return n;
    if (mode != R3D_DRAW_SHARE)
        return 0;
    // The share is in ten-thousandths, rounded down: 2500 of 7 faces gives 17500 / 10000 = 1. The
    // 64-bit product cannot overflow.
    int64_t k = (int64_t)share * n / 10000;
    return (int32_t)(k < 0 ? 0 : k > n ? n : k);
}

bool on_screen(const model3d_vertex* v, int64_t w, int64_t h)
{
    return v->sx >= -8 * w && v->sx < 8 * w && v->sy >= -8 * h && v->sy < 8 * h;
}

}  // namespace

void r3d_set_face_callback(int32_t channel, r3d_face_callback callback)
{
    if (channel >= 0 && channel < R3D_CALLBACK_CHANNELS)
        r3d_face_cb[channel] = callback;
}

int32_t r3d_face_depth_cmp(const r3d_face_ref* a, const r3d_face_ref* b)
{
    if (a->key != b->key)
        return a->key > b->key ? -1 : 1;
    // Equal depths keep the order in which the faces were collected, which std::sort alone does
    // not promise.
    if (a->order != b->order)
        return a->order < b->order ? -1 : 1;
    return 0;
}

void r3d_draw_faces_clipped(uint32_t* frame, int32_t channel, model3d_object* object, int32_t mode, int32_t share)
{
    if (!r3d_channel_ok(channel))
        return;
    r3d_clip_node* list = r3d_copy_crossing_faces(object);
    r3d_clip_crossing_faces(channel, &list);

    // The clipped list is counted after cutting, since one crossing face can become several
    // triangles or none.
    int64_t wanted = (int64_t)std::max(object->n_faces_paint, 0) + r3d_clip_list_count(list);
    // Over the limit, clipped faces are dropped first, because the paint list is copied ahead of
    // them.
    int32_t n = (int32_t)std::min<int64_t>(wanted, R3D_SORT_MAX);
    r3d_face_ref* refs = r3d_sort_buf[channel];
    // Allocated once at full size and then reused by later calls on this channel.
    if (!refs && !mem_alloc(&refs, (size_t)R3D_SORT_MAX * sizeof(r3d_face_ref), 1)) {
        r3d_free_crossing_faces(list);
        return;
    }
    r3d_sort_buf[channel] = refs;

    int32_t filled = 0;
    for (int32_t i = 0; i < object->n_faces_paint && filled < n; i++, filled++)
        refs[filled] = make_ref(object, object->paint_list[i], filled);
    for (r3d_clip_node* node = list; node && filled < n; node = node->next, filled++)
        refs[filled] = make_ref(object, node->face, filled);
    sort_refs(refs, n);

    r3d_face_callback cb = callback_of(channel);
    if (cb) {
        int32_t count = faces_to_draw(mode, share, n);
        // Drawing starts at the farthest face, so a partial share leaves out the nearest ones.
        for (int32_t i = 0; i < count; i++)
            cb(frame, channel, refs[i].face);
    }
    // The refs may point into these nodes, so the list is freed only after the last callback.
    r3d_free_crossing_faces(list);
}

void r3d_draw_faces(uint32_t* frame, int32_t channel, model3d_object* object)
{
    if (!r3d_channel_ok(channel))
        return;
    int32_t inside = 0;
    // Counts an upper bound for the allocation; the screen test below may keep fewer.
    for (int32_t i = 0; i < object->face_count; i++)
        inside += object->faces[i].state == R3D_FACE_INSIDE;
    if (!inside)
        return;
    r3d_face_ref* refs;
    if (!mem_alloc(&refs, (size_t)inside * sizeof(r3d_face_ref), 0))
        return;
    int64_t w = frame_width, h = frame_height;
    int32_t n = 0;
    for (int32_t i = 0; i < object->face_count; i++) {
        model3d_face* f = &object->faces[i];
        if (f->state == R3D_FACE_INSIDE && on_screen(f->v[0], w, h) && on_screen(f->v[1], w, h) &&
            on_screen(f->v[2], w, h)) {
            refs[n] = make_ref(object, f, n);
            n++;
        }
    }
    sort_refs(refs, n);
    if (r3d_face_callback cb = callback_of(channel))
        for (int32_t i = 0; i < n; i++)
            cb(frame, channel, refs[i].face);
    free(refs);
}

model3d_face* r3d_face_shrink(const model3d_face* face, float factor)
{
    model3d_face* s = &r3d_shrunk_face;
    *s = *face;
    for (int i = 0; i < 3; i++) {
        r3d_shrunk_vertex[i] = *face->v[i];
        s->v[i] = &r3d_shrunk_vertex[i];
    }
    // The sum is taken in 64 bits, as three int32_t coordinates can overflow.
    float mx = (float)((int64_t)face->v[0]->sx + face->v[1]->sx + face->v[2]->sx) / 3.0f;
    float my = (float)((int64_t)face->v[0]->sy + face->v[1]->sy + face->v[2]->sy) / 3.0f;
    for (int i = 0; i < 3; i++) {
        model3d_vertex* v = &r3d_shrunk_vertex[i];
        // Moves the corner towards the centroid: x of 0, 30 and 60 with factor 0.5 has its mean at
        // 30 and becomes 15, 30 and 45. Only sx and sy change; depth and texture values stay as
        // copied.
        v->sx = engine_trunc32(((double)v->sx - mx) * factor + mx);
        v->sy = engine_trunc32(((double)v->sy - my) * factor + my);
    }
    return s;
}
