// The GLSL pass on a real GL context: SDL's X11 video with Mesa. Without an X
// display the tests are skipped (scripts/test gives them Xvfb). The frame size
// is the pass size, the settings start with shading on at the output mix
// point and level 255, and the buffers are primed with a cleared frame.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/glshader.h"
#include "modules/mod_input.h"
#include "tests/gl_host.h"
#include "platform/plat_window.h"
#include "tests/config/pack_test_util.h"
#include "tests/temp_dir.h"

// A shader that draws the frame as it is.
inline const char copy_shader[] =
    "uniform sampler2D image;uniform vec2 iResolution;"
    "void main(void){gl_FragColor=texture2D(image,gl_FragCoord.xy/iResolution.xy);}";

// Packs a shader list and shader files (name, text) into a data pack in the
// test folder and loads it.
inline void shader_pack(const std::string& dir, const std::string& list,
                        const std::vector<std::pair<std::string, std::string>>& files)
{
    std::filesystem::remove_all(dir + "/pack");
    TempDirTest::put_text("pack/zelvane/shaders/list.txt", list);
    for (const auto& f : files)
        TempDirTest::put_text("pack/zelvane/shaders/" + f.first, f.second);
    load_test_pack(dir, "pack");
}

struct GlTest : TempDirTest {
    static constexpr int32_t W = 40;
    static constexpr int32_t H = 30;
    static constexpr size_t N = (size_t)W * H;
    bool video = false;
    bool gl = false;

    void SetUp() override
    {
        TempDirTest::SetUp();
        memset(&dpack_directory, 0, sizeof dpack_directory);
        frame_width = W;
        frame_height = H;
        glshader_state = glshader_state_rec{};
        memset(glshader_table, 0, sizeof glshader_table);
        mod_input = mod_env{};
        gl_host_open(W, H, video, gl);
        if (IsSkipped() || HasFatalFailure())
            return;
        glshader_state.shading_on = 1;
        glshader_state.mix_level = 255;
        glshader_state.mix_point = GL_MIX_OUTPUT;
        std::vector<uint32_t> cleared(N, 0);
        gl_frame_upload(cleared.data());
    }
    void TearDown() override
    {
        gl_host_close(video, gl);
        TempDirTest::TearDown();
    }

    // One pass at the output mix point over a copy of the frame: the copy.
    static std::vector<uint32_t> pass(std::vector<uint32_t> frame, int32_t time_ms = 0)
    {
        gl_shader_apply(GL_MIX_OUTPUT, time_ms, frame.data(), 0);
        return frame;
    }
    // A frame of varied pixels, alpha included.
    static std::vector<uint32_t> pattern(uint32_t seed)
    {
        std::vector<uint32_t> f(N);
        uint32_t v = seed * 2654435761u + 12345u;
        for (size_t i = 0; i < N; i++) {
            v = v * 1664525u + 1013904223u;
            f[i] = v ^ (uint32_t)(i * 0x01030507u);
        }
        return f;
    }
    static std::vector<uint32_t> xor_all(std::vector<uint32_t> f, uint32_t mask)
    {
        for (uint32_t& p : f)
            p ^= mask;
        return f;
    }
};
