// The spectrum source's tests: the source harness with the source started
// (models from a pack of the test folder's "assets/", or from the program's
// own pack), the engine's spectrum and the module-wide tables emptied
// before and after each test, and the 3D channels' settings put back.
#pragma once
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_numeric.h"
#include "config/dpack.h"
#include "r3d/scene/r3d_cull.h"
#include "r3d/scene/r3d_draw_faces.h"
#include "sources/view3d/src_spectrum.h"
#include "tests/model3d_writer.h"
#include "tests/sources/source_harness.h"
#include "tests/config/pack_test_util.h"
#include "tests/test_paths.h"

struct SpectrumTest : SourceTest {
    int32_t saved_near[R3D_CHANNELS], saved_far[R3D_CHANNELS];
    r3d_face_callback saved_cb[R3D_CALLBACK_CHANNELS];

    void SetUp() override
    {
        SourceTest::SetUp();
        memcpy(saved_near, r3d_near_dist, sizeof saved_near);
        memcpy(saved_far, r3d_far_dist, sizeof saved_far);
        memcpy(saved_cb, r3d_face_cb, sizeof saved_cb);
        memset(&dpack_directory, 0, sizeof dpack_directory);
        quiet();
    }
    void TearDown() override
    {
        quiet();
        spectrum_models_clear();
        spectrum_block = {};
        memset(spectrum_levels, 0, sizeof spectrum_levels);
        memcpy(r3d_near_dist, saved_near, sizeof saved_near);
        memcpy(r3d_far_dist, saved_far, sizeof saved_far);
        memcpy(r3d_face_cb, saved_cb, sizeof saved_cb);
        memset(&dpack_directory, 0, sizeof dpack_directory);
        SourceTest::TearDown();
    }
    static void quiet() { std::fill(engine_spectrum(), engine_spectrum() + ENGINE_SPECTRUM_LEVELS, 0.0f); }
    static float* levels() { return engine_spectrum(); }

    spectrum_state* st(int32_t slot = 0) { return state<spectrum_state>(slot); }
    void begin(int32_t slot = 0)
    {
        start(src_spectrum_proc, "spectrum");
        place(src_spectrum_proc, slot);
    }
    void press(uint8_t k, int32_t slot = 0) { key(src_spectrum_proc, slot, k); }
    void mouse(int32_t x, int32_t y, int32_t slot = 0)
    {
        env.kind = MOD_EVENT_POINTER;
        env.x = x;
        env.y = y;
        call(src_spectrum_proc, MOD_CMD_INPUT, slot);
        env.kind = MOD_EVENT_NONE;
    }
    // Knob k of the slot's row turned by d, with the control keys given.
    void knob(int32_t k, int8_t d, uint8_t right = 0, uint8_t left = 0, int32_t slot = 0)
    {
        env.kind = MOD_EVENT_MIDI_CC;
        memset(env.knob_changed, 0, sizeof env.knob_changed);
        env.knob_changed[slot * 8 + k] = 1;
        env.knob_delta[slot * 8 + k] = d;
        env.ctrl_right = right;
        env.ctrl_left = left;
        call(src_spectrum_proc, MOD_CMD_INPUT, slot);
        memset(env.knob_changed, 0, sizeof env.knob_changed);
        env.ctrl_right = env.ctrl_left = 0;
        env.kind = MOD_EVENT_NONE;
    }
    void draw(int32_t slot = 0) { render(src_spectrum_proc, slot); }

    // A ".3d" file of the source's set in the test's assets, points given
    // as the model holds them (x, y up, z).
    static void put_model(const std::string& name, const std::vector<std::array<float, 3>>& points,
                          const std::vector<std::array<uint16_t, 3>>& faces)
    {
        model3d_writer_object o;
        for (const auto& p : points)
            o.points.push_back({p[0], p[2], p[1], 0.0f, 0.0f});
        o.faces = faces;
        put_file("assets/spectrum/" + name, model3d_write({o}));
    }
    // The test's assets as the pack the models load from.
    void pack_models() { load_test_pack(dir, "assets"); }
    // The show's own models: the pack appended to the program.
    static void program_pack()
    {
        ASSERT_EQ(dpack_init_file((std::string(test_binary_dir()) + "/zelvane").c_str()), 0);
    }
    // Pixels with colour.
    int64_t lit(int32_t slot = 0)
    {
        return std::count_if(frame(slot), frame(slot) + (size_t)width() * height(),
                             [](uint32_t p) { return (p & 0xFFFFFFu) != 0; });
    }
};
