// The extra3d tests' fixture: the source harness with the pin scenes'
// models (committed under assets/) copied into "dat/", the face callbacks
// and outside calls put back after each test, the model set freed and the
// layer-read marks cleared. Recording callbacks note every face they are
// handed with the target, channel and clip distances of the moment.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "mixer/mixer.h"
#include "r3d/scene/r3d_cull.h"
#include "r3d/scene/r3d_draw_faces.h"
#include "sources/extra3d/extra3d_faces.h"
#include "sources/extra3d/extra3d_models.h"
#include "sources/extra3d/extra3d_render.h"
#include "sources/extra3d/src_extra3d.h"
#include "tests/sources/source_harness.h"
#include "tests/test_paths.h"

// One face as a recording callback saw it.
struct extra3d_seen {
    int32_t cb;       // position in extra3d_face_set
    uint32_t* target;
    int32_t channel;
    int32_t near, far;
    int32_t model;    // the model whose first object holds the face, or -1
    float tx;         // that object's translation x
    int32_t face;
};

inline std::vector<extra3d_seen> extra3d_seen_faces;
// Called by every recording callback after it noted the face (or null).
inline int32_t (*extra3d_seen_paint)(int32_t cb, uint32_t* frame, int32_t channel, model3d_face* face);

inline int32_t extra3d_model_of(const model3d_face* f)
{
    for (int32_t m = 0; m < EXTRA3D_MODELS; m++) {
        const model3d_object* o = extra3d_object(m);
        if (o && f >= o->faces && f < o->faces + o->face_count)
            return m;
    }
    return -1;
}

template <int CB>
int32_t extra3d_record(uint32_t* frame, int32_t channel, model3d_face* face)
{
    int32_t m = extra3d_model_of(face);
    float tx = m >= 0 ? extra3d_object(m)->matrix.m[3][0] : 0.0f;
    extra3d_seen_faces.push_back({CB, frame, channel, r3d_near_dist[channel], r3d_far_dist[channel], m, tx, face->index});
    return extra3d_seen_paint ? extra3d_seen_paint(CB, frame, channel, face) : 0;
}

enum {
    CB_STREAKS,
    CB_GRADED_REVEAL,
    CB_GRADED_BAND,
    CB_SHADE_MAP,
    CB_BLACK,
    CB_CURVE_OUTLINE,
    CB_CURVE_EXPLODE,
    CB_CURVE_EXPLODE_FRONT,
    CB_SPIKE,
    CB_WALKS_WINDOW,
    CB_WALKS_TUMBLE,
    CB_WALK_CYCLE,
    CB_WALKS_PLANE,
};

inline const extra3d_face_set extra3d_recorders = {
    extra3d_record<CB_STREAKS>,       extra3d_record<CB_GRADED_REVEAL>, extra3d_record<CB_GRADED_BAND>,
    extra3d_record<CB_SHADE_MAP>,     extra3d_record<CB_BLACK>,         extra3d_record<CB_CURVE_OUTLINE>,
    extra3d_record<CB_CURVE_EXPLODE>, extra3d_record<CB_CURVE_EXPLODE_FRONT>, extra3d_record<CB_SPIKE>,
    extra3d_record<CB_WALKS_WINDOW>,  extra3d_record<CB_WALKS_TUMBLE>,  extra3d_record<CB_WALK_CYCLE>,
    extra3d_record<CB_WALKS_PLANE>,
};

inline std::vector<int32_t> extra3d_shaders_selected;
inline void extra3d_record_shader(int32_t index)
{
    extra3d_shaders_selected.push_back(index);
}

struct Extra3dTest : SourceTest {
    extra3d_face_set saved_faces;
    extra3d_calls saved_calls;
    int32_t saved_near[R3D_CHANNELS], saved_far[R3D_CHANNELS];
    r3d_face_callback saved_cb[R3D_CALLBACK_CHANNELS];

    void SetUp() override
    {
        SourceTest::SetUp();
        saved_faces = extra3d_faces;
        saved_calls = extra3d_call;
        memcpy(saved_near, r3d_near_dist, sizeof saved_near);
        memcpy(saved_far, r3d_far_dist, sizeof saved_far);
        memcpy(saved_cb, r3d_face_cb, sizeof saved_cb);
        extra3d_call.shader_select = extra3d_record_shader;
        extra3d_seen_faces.clear();
        extra3d_seen_paint = nullptr;
        extra3d_shaders_selected.clear();
        memset(mixer_state.layer_reads, 0, sizeof mixer_state.layer_reads);
    }
    void TearDown() override
    {
        extra3d_models_free();
        extra3d_faces = saved_faces;
        extra3d_call = saved_calls;
        memcpy(r3d_near_dist, saved_near, sizeof saved_near);
        memcpy(r3d_far_dist, saved_far, sizeof saved_far);
        memcpy(r3d_face_cb, saved_cb, sizeof saved_cb);
        extra3d_seen_faces.clear();
        extra3d_seen_paint = nullptr;
        memset(mixer_state.layer_reads, 0, sizeof mixer_state.layer_reads);
        SourceTest::TearDown();
    }
    // The committed models under "dat/demos/needlewood/".
    static void copy_models()
    {
        std::filesystem::create_directories("dat/demos/needlewood");
        for (const char* name : {"head", "human_angle", "human_angle2", "human_angle3", "human_angle4", "head2",
                                 "titles"})
            std::filesystem::copy_file(std::string(test_source_dir()) + "/assets/demos/needlewood/" + name + ".3ds",
                                       std::string("dat/demos/needlewood/") + name + ".3ds");
    }
    // Started as the host starts it, with or without its models.
    void start_source(bool with_models = true)
    {
        if (with_models)
            copy_models();
        start(src_extra3d_proc, "extra3d");
    }
    extra3d_state* st(int32_t slot = 0) { return state<extra3d_state>(slot); }
};

// The face callbacks alone: the per-frame values they read kept as found,
// and faces made of free-standing vertices.
struct Extra3dFaceTest : SourceTest {
    float saved_reveal = 0, saved_sweep = 0;
    model3d_object* saved_object[EXTRA3D_SLOTS];
    const int32_t* saved_walks[EXTRA3D_SLOTS];
    float saved_amount[EXTRA3D_SLOTS];
    int32_t* saved_times = nullptr;
    int32_t saved_first = 0, saved_window = 0, saved_fly = 0, saved_shrink = 0, saved_len = 0;

    void SetUp() override
    {
        SourceTest::SetUp();
        saved_reveal = extra3d_reveal;
        saved_sweep = extra3d_sweep_x;
        memcpy(saved_object, extra3d_slot_object, sizeof saved_object);
        memcpy(saved_walks, extra3d_slot_walks, sizeof saved_walks);
        memcpy(saved_amount, extra3d_slot_amount, sizeof saved_amount);
        saved_times = extra3d_face_times;
        saved_first = extra3d_face_first;
        saved_window = extra3d_face_window;
        saved_fly = extra3d_fly_ms;
        saved_shrink = extra3d_fly_shrink;
        saved_len = extra3d_stamp_len;
    }
    void TearDown() override
    {
        extra3d_reveal = saved_reveal;
        extra3d_sweep_x = saved_sweep;
        memcpy(extra3d_slot_object, saved_object, sizeof saved_object);
        memcpy(extra3d_slot_walks, saved_walks, sizeof saved_walks);
        memcpy(extra3d_slot_amount, saved_amount, sizeof saved_amount);
        extra3d_face_times = saved_times;
        extra3d_face_first = saved_first;
        extra3d_face_window = saved_window;
        extra3d_fly_ms = saved_fly;
        extra3d_fly_shrink = saved_shrink;
        extra3d_stamp_len = saved_len;
        SourceTest::TearDown();
    }
    // Pixels of a render-size frame whose colour is not black.
    int64_t lit(const uint32_t* f)
    {
        int64_t n = 0;
        for (size_t i = 0; i < (size_t)width() * height(); i++)
            n += (f[i] & 0xFFFFFF) != 0;
        return n;
    }
    bool same(const uint32_t* a, const uint32_t* b)
    {
        return memcmp(a, b, (size_t)width() * height() * 4) == 0;
    }
};

// A face of its own three corners and normal.
struct extra3d_test_face {
    model3d_vertex c[3];
    model3d_vertex n;
    model3d_face f;

    extra3d_test_face()
    {
        for (int k = 0; k < 3; k++)
            f.v[k] = &c[k];
        f.normal = &n;
    }
    extra3d_test_face(const extra3d_test_face&) = delete;
    // Camera-space corners.
    void camera(const float p[3][3])
    {
        for (int k = 0; k < 3; k++) {
            c[k].cx = p[k][0];
            c[k].cy = p[k][1];
            c[k].cz = p[k][2];
        }
    }
    // Screen corners.
    void screen(const int32_t p[3][2])
    {
        for (int k = 0; k < 3; k++) {
            c[k].sx = p[k][0];
            c[k].sy = p[k][1];
        }
    }
    void normal(float x, float y, float z)
    {
        n.cx = x;
        n.cy = y;
        n.cz = z;
    }
};
