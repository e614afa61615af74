// Objects for the culling, transform and drawing tests: points given in the
// model's own coordinates (no axis swap), faces as point triples, built with
// the loaders' steps; a fixture on a 640 x 480 render size that keeps the
// channel tables as it found them; and a face callback that records what it
// is handed.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "r3d/model3d_build.h"
#include "r3d/scene/r3d_cull.h"
#include "r3d/scene/r3d_draw_faces.h"
#include "r3d/scene/r3d_transform.h"
#include "tests/gfx/gfx_test_frame.h"

struct test_object {
    model3d_object o{};

    test_object(const std::vector<std::array<float, 3>>& points, const std::vector<std::array<int32_t, 3>>& faces)
    {
        EXPECT_EQ(model3d_object_alloc(&o, (int32_t)points.size(), (int32_t)faces.size()), 1);
        for (size_t j = 0; j < points.size(); j++) {
            model3d_vertex* v = &o.vertices[j];
            v->x = points[j][0];
            v->y = points[j][1];
            v->z = points[j][2];
            v->shade = 255;
            v->index = (int32_t)j;
        }
        for (size_t k = 0; k < faces.size(); k++)
            model3d_object_face(&o, (int32_t)k, faces[k][0], faces[k][1], faces[k][2]);
        r3d_compute_face_normals(&o);
    }
    ~test_object() { model3d_object_release(&o); }
    test_object(const test_object&) = delete;
    test_object& operator=(const test_object&) = delete;

    model3d_vertex& vx(int32_t j) { return o.vertices[j]; }
    model3d_face& face(int32_t k) { return o.faces[k]; }
    model3d_object* operator->() { return &o; }
    model3d_object* get() { return &o; }
};

// One face as the callback saw it.
struct seen_face {
    int32_t channel;
    int32_t index;
    float depth;
    model3d_vertex v[3];
    const model3d_face* face;  // valid only for faces of the object itself
};

inline std::vector<seen_face> seen_faces;

inline int32_t record_face(uint32_t*, int32_t channel, model3d_face* f)
{
    seen_face s{channel, f->index, f->depth, {*f->v[0], *f->v[1], *f->v[2]}, f};
    seen_faces.push_back(s);
    return 0;
}

// 640 x 480, channel tables and callbacks restored after each test.
struct R3dSceneFixture : GfxFixture {
    int32_t saved_near[R3D_CHANNELS], saved_far[R3D_CHANNELS];
    r3d_face_callback saved_cb[R3D_CALLBACK_CHANNELS];
    r3d_mat4 identity;

    void SetUp() override
    {
        GfxFixture::SetUp();
        size(640, 480);
        memcpy(saved_near, r3d_near_dist, sizeof saved_near);
        memcpy(saved_far, r3d_far_dist, sizeof saved_far);
        memcpy(saved_cb, r3d_face_cb, sizeof saved_cb);
        r3d_mat_identity(&identity);
        seen_faces.clear();
    }
    void TearDown() override
    {
        memcpy(r3d_near_dist, saved_near, sizeof saved_near);
        memcpy(r3d_far_dist, saved_far, sizeof saved_far);
        memcpy(r3d_face_cb, saved_cb, sizeof saved_cb);
        seen_faces.clear();
        GfxFixture::TearDown();
    }
    void clip(int32_t channel, int32_t near, int32_t far)
    {
        r3d_set_near_clip(channel, near);
        r3d_set_far_clip(channel, far);
    }
    // The listing order: cull, transform and project the listed vertices,
    // draw clipped.
    void draw_listed(int32_t channel, model3d_object* o, const r3d_mat4* camera, int32_t mode = R3D_DRAW_ALL,
                     int32_t share = 0)
    {
        r3d_cull_build_lists(channel, o, camera);
        r3d_transform_listed(o, camera);
        r3d_project_listed(o);
        r3d_draw_faces_clipped(nullptr, channel, o, mode, share);
    }
    // The simple order.
    void draw_simple(int32_t channel, model3d_object* o, const r3d_mat4* camera)
    {
        r3d_cull_simple(channel, o, camera);
        r3d_transform_all(o, camera, nullptr);
        r3d_project_all(o);
        r3d_draw_faces(nullptr, channel, o);
    }
};
