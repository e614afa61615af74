// Fixtures of the tq-3d drawing tests: the 3D scene fixture (640 x 480,
// channel tables restored) with the face parameters and item lists of the
// four slots emptied before and after each test, the dot sprites built, and
// a column of points for the vertex steps.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "gfx/gfxlib.h"
#include "sources/view3d/tq3d_face.h"
#include "tests/r3d/r3d_test_object.h"

struct Tq3dFixture : R3dSceneFixture {
    int32_t saved_time = 0;

    void SetUp() override
    {
        R3dSceneFixture::SetUp();
        saved_time = engine_time_ms;
        engine_time_ms = 0;
        gfx_dots_build();
        clear_slots();
    }
    void TearDown() override
    {
        clear_slots();
        engine_time_ms = saved_time;
        R3dSceneFixture::TearDown();
    }
    static void clear_slots()
    {
        for (int s = 0; s < TQ3D_SLOTS; s++) {
            tq_3d_face_params[s] = tq_3d_face_param{};
            tq_3d_items[s].count = 0;
        }
    }
};

// Points (0, y, 1) .. for y = 0 .. top, numbered from 0, without faces.
struct point_column : test_object {
    explicit point_column(int32_t top) : test_object(column(top), {}) {}
    static std::vector<std::array<float, 3>> column(int32_t top)
    {
        std::vector<std::array<float, 3>> p;
        for (int32_t y = 0; y <= top; y++)
            p.push_back({1.0f, (float)y, 2.0f});
        return p;
    }
};
