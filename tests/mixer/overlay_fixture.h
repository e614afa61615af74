// The overlay tests' fixture: a render size with an output frame of its own
// (and a spare row), the real colour-mixing table, the table's rows, the
// engine time and the spectrum put back after each test.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/mem.h"
#include "app/parse.h"
#include "gfx/coltab.h"
#include "gfx/imgcache.h"
#include "mixer/overlay.h"
#include "tests/test_paths.h"

#define OVERLAY_ROWS 7

struct OverlayTest : ::testing::Test {
    int32_t saved_w = 0, saved_h = 0, saved_time = 0;
    uint32_t* saved_out = nullptr;
    overlay_type saved_rows[OVERLAY_ROWS + 1];
    std::vector<uint32_t> frame;
    std::vector<float> saved_spectrum;

    void SetUp() override
    {
        if (!coltab) {
            ASSERT_EQ(coltab_build(nullptr, 0), 0);
        }
        saved_w = frame_width;
        saved_h = frame_height;
        saved_time = engine_time_ms;
        saved_out = out_frame;
        memcpy(saved_rows, overlay_types, sizeof saved_rows);
        float* spec = engine_spectrum();
        saved_spectrum.assign(spec, spec + ENGINE_SPECTRUM_LEVELS);
        memset(spec, 0, ENGINE_SPECTRUM_LEVELS * sizeof(float));
        overlay_count = 0;
        overlay_pic = nullptr;
        resize(64, 8, 0);
        engine_time_ms = 0;
    }
    void TearDown() override
    {
        memcpy(overlay_types, saved_rows, sizeof saved_rows);
        overlay_count = 0;
        overlay_pic = nullptr;
        memcpy(engine_spectrum(), saved_spectrum.data(), ENGINE_SPECTRUM_LEVELS * sizeof(float));
        frame_width = saved_w;
        frame_height = saved_h;
        engine_time_ms = saved_time;
        out_frame = saved_out;
        parse_define_clear();
    }
    void resize(int32_t w, int32_t h, uint32_t fill)
    {
        frame_width = w;
        frame_height = h;
        frame.assign((size_t)w * (h + 1), fill);
        out_frame = frame.data();
    }
    // Runs the frame's overlay walk at engine time t.
    void step_at(int32_t t)
    {
        engine_time_ms = t;
        overlay_frame_step();
    }
    static overlay_type* row(const char* name)
    {
        for (overlay_type* r = overlay_types; r->name; r++)
            if (!strcmp(r->name, name))
                return r;
        return nullptr;
    }
    // Pixels of the frame (the spare row left out) that differ from v.
    int32_t count_not(uint32_t v) const
    {
        int32_t n = 0;
        for (size_t i = 0; i < (size_t)frame_width * frame_height; i++)
            n += frame[i] != v;
        return n;
    }
};

inline std::string overlay_golden(const char* name)
{
    return std::string(test_source_dir()) + "/tests/data/mixer/overlays/" + name + ".tga";
}
