/*
 * Runs known frames through the GL shader pass and compares what comes back pixel by pixel.
 * gl_shader_apply hands a frame to the current program and mixes an earlier result into the
 * caller's buffer, so a frame's own result appears two passes later and tests repeat passes to
 * reach it. The GlTest cases run with GL up, the GlOff cases check that the same calls fail or
 * leave the frame alone without it, and the last case does the whole cycle on an engine thread.
 * glshader_state and mod_input carry the settings into the pass.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/engine_state.h"
#include "app/gl_window.h"
#include "app/glshader.h"
#include "modules/mod_input.h"
#include "platform/plat_clock.h"
#include "platform/plat_msg.h"
#include "platform/plat_thread.h"
#include "platform/plat_window.h"
#include "platform/plat_window_sdl.h"
#include "tests/app/gl_fixture.h"

namespace {

// Alpha passes through unchanged, so the expected result is a plain xor of the frame: 0x11223344
// becomes 0x11DDCCBB.
const char invert_shader[] =
    "uniform sampler2D image;uniform vec2 iResolution;"
    "void main(void){vec4 c=texture2D(image,gl_FragCoord.xy/iResolution.xy);"
    "gl_FragColor=vec4(vec3(1.0)-c.rgb,c.a);}";

// Red: param1 x 512, green: iTime x 20, blue: the pass width, alpha: the
// pointer's x + y; each as a whole byte.
const char uniform_shader[] =
    "uniform vec2 iResolution;uniform vec2 iMouse;uniform float iTime;uniform vec4 iParam;"
    "void main(void){gl_FragColor=vec4(floor(iParam.x*512.0+0.5)/255.0,iTime*20.0/255.0,"
    "iResolution.x/255.0,(iMouse.x+iMouse.y)/255.0);}";

// The three colour bytes of a pixel laid out as alpha, red, green, blue from the top byte down.
const uint32_t RGB = 0x00FFFFFFu;

TEST_F(GlTest, InvertAtFullLevelReplacesTheFrameTwoPassesLate)
{
    // One pass of the delay lies before the drawing and one after it. The first pass still draws
    // the cleared frame, which the second returns inverted; f0 is drawn in the second and returned
    // by the third.
    ASSERT_EQ(gl_shader_build(0, invert_shader), 1);
    std::vector<uint32_t> f0 = pattern(1), f1 = pattern(2), f2 = pattern(3), f3 = pattern(4);
    EXPECT_EQ(pass(f0), std::vector<uint32_t>(N, 0)) << "the read-back primed with the cleared frame";
    EXPECT_EQ(pass(f1), std::vector<uint32_t>(N, RGB)) << "the cleared frame inverted";
    EXPECT_EQ(pass(f2), xor_all(f0, RGB)) << "frame 0 inverted, alpha kept";
    EXPECT_EQ(pass(f3), xor_all(f1, RGB));
}

TEST_F(GlTest, UniformsReachTheShader)
{
    ASSERT_EQ(gl_shader_build(0, uniform_shader), 1);
    mod_input.view_x[GLSHADER_MOUSE_VIEW] = 5;
    mod_input.view_y[GLSHADER_MOUSE_VIEW] = 7;
    glshader_state.params[0] = 100;
    // The values of this pass come back with the next one: 3000 ms is iTime 3, times 20 gives
    // green 60, and the pointer's 5 + 7 gives alpha 12.
    pass(pattern(1), 3000);
    mod_input.view_x[GLSHADER_MOUSE_VIEW] = 20;
    glshader_state.params[0] = -512;
    std::vector<uint32_t> second = pass(pattern(2), 5000);
    EXPECT_EQ(second, std::vector<uint32_t>(N, 0x0C643C28u)) << "a=12 r=100 g=60 b=40, drawn in the first pass";
    // Only fetches what the second pass drew: 5 s x 20 gives green 100, 20 + 7 gives alpha 27, and
    // the parameter -512 makes red negative, which is stored as 0. The time 0 given here does not
    // show.
    std::vector<uint32_t> third = pass(pattern(3), 0);
    EXPECT_EQ(third, std::vector<uint32_t>(N, 0x1B006428u)) << "a=27 r=0 (param clamps at 0) g=100 b=40";
    EXPECT_EQ(glshader_state.mouse_x, 20);
    EXPECT_EQ(glshader_table[0].params[0], -512) << "each pass stores the live parameters into the entry";
}

TEST_F(GlTest, OnlyTheChosenMixPointRuns)
{
    glshader_state.mix_point = GL_MIX_SRC2;
    // The read-back is still cleared at this point, so a pass that runs turns the frame to zeros
    // and a skipped one leaves the pattern.
    std::vector<uint32_t> f = pattern(5);
    for (uint8_t point = 0; point < 8; point++) {
        if (point == GL_MIX_SRC2)
            continue;
        std::vector<uint32_t> g = f;
        gl_shader_apply(point, 0, g.data(), 0);
        EXPECT_EQ(g, f) << "mix point " << (int)point;
    }
    gl_shader_apply(GL_MIX_SRC2, 0, f.data(), 0);
    EXPECT_EQ(f, std::vector<uint32_t>(N, 0)) << "the pass ran and mixed the primed read-back in";

    glshader_state.shading_on = 0;
    std::vector<uint32_t> g = pattern(6);
    gl_shader_apply(GL_MIX_SRC2, 0, g.data(), 0);
    EXPECT_EQ(g, pattern(6)) << "shading off";
    // With shading off a null frame only has to be left alone.
    gl_shader_apply(GL_MIX_SRC2, 0, nullptr, 0);
}

// floor((d x (256 - f) + s x f) / 256) on every byte.
uint32_t blend(uint32_t d, uint32_t s, int f)
{
    uint32_t out = 0;
    for (int b = 0; b < 32; b += 8) {
        uint32_t x = (d >> b) & 255, y = (s >> b) & 255;
        // The weights add up to 256, so a byte cannot overflow into its neighbour. Because f stops
        // at 255, s is not quite reached: d = 0, s = 255, f = 255 gives 65025 / 256 = 254.
        out |= ((x * (uint32_t)(256 - f) + y * (uint32_t)f) / 256) << b;
    }
    return out;
}

TEST_F(GlTest, CrossFaderMixesTheReadBackBothWays)
{
    ASSERT_EQ(gl_shader_build(0, invert_shader), 1);
    struct Case {
        int level;
        uint8_t dir;
    };
    // Full level replaces the frame, as the invert test shows, so the blend formulas are checked
    // at levels up to 254.
    for (Case c : {Case{100, 0}, Case{100, 1}, Case{0, 0}, Case{254, 1}}) {
        // Two passes at full level push out the results of the round before. The read-back of the
        // third pass is then pattern 7 inverted, whatever the last case left.
        glshader_state.mix_level = 255;
        pass(pattern(7));
        pass(pattern(7));
        glshader_state.mix_level = c.level;
        glshader_state.mix_dir = c.dir;
        std::vector<uint32_t> f = pattern(8);
        std::vector<uint32_t> got = pass(f);
        for (size_t i = 0; i < N; i++) {
            // For a frame byte 40, a result byte 200 and level 100, up gives (40 x 156 + 200 x
            // 100) / 256 = 102, then (102 x 156 + 200 x 100) / 256 = 140. Down gives (200 x 101 +
            // 40 x 155) / 256 = 103. Each step rounds down, so the two blends cannot be joined
            // into one.
            uint32_t r = pattern(7)[i] ^ RGB;
            // Up: the result over the frame, then the frame blended toward it
            // again. Down: the frame over the result, copied into the frame.
            uint32_t want = c.dir ? blend(r, f[i], 255 - c.level) : blend(blend(f[i], r, c.level), r, c.level);
            ASSERT_EQ(got[i], want) << "level " << c.level << " dir " << (int)c.dir << " pixel " << i;
        }
    }
}

TEST_F(GlTest, SnapshotTakesTheShaderResult)
{
    ASSERT_EQ(gl_shader_build(0, invert_shader), 1);
    // The filler differs from the expected 0x00FFFFFF, so a snapshot that was not written would
    // show.
    std::vector<uint32_t> snap(N, 0xDEADBEEFu);
    glshader_state.snapshot = snap.data();
    // The size is in bytes, four for each pixel.
    glshader_state.snapshot_size = N * 4;
    glshader_state.mix_level = 0;
    pass(pattern(1));
    // Raised for one pass only, which serves it, clears it and sets snapshot_ready. The copy holds
    // the shader's result before mixing, since level 0 keeps that result out of the frame.
    glshader_state.snapshot_request = 1;
    std::vector<uint32_t> f = pattern(2);
    EXPECT_EQ(pass(f), f) << "level 0 with the cross fader leaves the frame";
    EXPECT_EQ(snap, std::vector<uint32_t>(N, RGB)) << "the cleared frame inverted";
    EXPECT_EQ(glshader_state.snapshot_request, 0);
    EXPECT_EQ(glshader_state.snapshot_ready, 1);
}

TEST_F(GlTest, FailedShaderKeepsTheSlotsProgram)
{
    ASSERT_EQ(gl_shader_build(0, invert_shader), 1);
    // A build that fails returns 0 and must leave the program already in the slot in use, which
    // the three passes at the end prove.
    EXPECT_EQ(gl_shader_build(0, "void main(void){ this is not GLSL }"), 0);
    EXPECT_EQ(gl_shader_build(0, "void main(void){gl_FragColor=vec4(0);"), 0) << "unterminated";
    EXPECT_EQ(gl_shader_build(GLSHADER_MAX + 1, invert_shader), 0) << "no such slot";
    EXPECT_EQ(gl_shader_build(-1, invert_shader), 0);
    EXPECT_EQ(gl_shader_build(1, nullptr), 0);
    std::vector<uint32_t> f0 = pattern(3);
    pass(f0);
    pass(f0);
    EXPECT_EQ(pass(f0), xor_all(f0, RGB)) << "the slot still inverts";
}

TEST_F(GlTest, BuiltInPassThroughCompiles)
{
    // Slot 0 holds the built-in program after start: at 1920 x 1080 scale it
    // samples the lower left corner of this small frame, texel (0, 0) here.
    std::vector<uint32_t> f = pattern(9);
    pass(f);
    pass(f);
    // The pass is 40 pixels wide, so its last column samples at 39.5 / 1920 x 40 = 0.82 texels,
    // still inside the first texel.
    std::vector<uint32_t> got = pass(f);
    EXPECT_EQ(got, std::vector<uint32_t>(N, f[0]));
}

TEST_F(GlTest, PassesKeepTheirContextBesideARenderer)
{
    ASSERT_EQ(gl_shader_build(0, invert_shader), 1);
    // A display device's accelerated renderer makes its own GL context
    // current on the same thread.
    plat_window* other = plat_window_create("device", 0, 0, 64, 48, PLAT_WIN_OPENGL,
                                            [](plat_window*, uint32_t, uint32_t, int32_t) -> int32_t { return 0; });
    ASSERT_NE(other, nullptr);
    SDL_Renderer* r = SDL_CreateRenderer(plat_window_sdl(other), -1, SDL_RENDERER_ACCELERATED);
    ASSERT_NE(r, nullptr);
    // Clearing and presenting leaves the renderer's context current. A pass that relied on its own
    // context still being current would then work in the wrong one.
    auto draw_other = [r] {
        SDL_SetRenderDrawColor(r, 10, 20, 30, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
    };
    std::vector<uint32_t> f0 = pattern(1), f1 = pattern(2), f2 = pattern(3);
    draw_other();
    EXPECT_EQ(pass(f0), std::vector<uint32_t>(N, 0));
    draw_other();
    EXPECT_EQ(pass(f1), std::vector<uint32_t>(N, RGB));
    draw_other();
    EXPECT_EQ(pass(f2), xor_all(f0, RGB));
    SDL_DestroyRenderer(r);
}

TEST_F(GlTest, ShutdownEndsTheGpuPath)
{
    EXPECT_NE(gl_window_handle, nullptr);
    gl_shutdown();
    gl = false;
    EXPECT_EQ(gl_window_handle, nullptr);
    // After the shutdown the pass, the build and the upload must each return without GL, and the
    // frame must stay as it was.
    std::vector<uint32_t> f = pattern(1);
    gl_shader_apply(GL_MIX_OUTPUT, 0, f.data(), 0);
    EXPECT_EQ(f, pattern(1));
    EXPECT_EQ(gl_shader_build(0, invert_shader), 0);
    gl_frame_upload(f.data());
}

// Without "glgpu" nothing of GL starts: the pass does nothing whatever the
// settings say.
TEST(GlOff, PassWithoutGlLeavesTheFrame)
{
    glshader_state = glshader_state_rec{};
    glshader_state.shading_on = 1;
    glshader_state.mix_level = 255;
    std::vector<uint32_t> f(64, 0x11223344u);
    // Shading is on at full level and the chosen point matches each call, so only the missing GL
    // can hold the pass back.
    for (uint8_t point = 0; point < 8; point++) {
        glshader_state.mix_point = point;
        gl_shader_apply(point, 0, f.data(), 0);
    }
    EXPECT_EQ(f, std::vector<uint32_t>(64, 0x11223344u));
    EXPECT_EQ(gl_shader_build(0, invert_shader), 0);
}

// Without GL (SDL's dummy video, or no video at all) the start fails cleanly
// and leaves no window.
TEST(GlOff, StartWithoutGlFails)
{
    EXPECT_EQ(glshaders_init(64, 48), 0) << "no video";
    // SDL picks its video driver when video starts, so this has to come before plat_video_init.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(plat_video_init(), 0);
    EXPECT_EQ(glshaders_init(64, 48), 0);
    EXPECT_EQ(gl_window_handle, nullptr);
    EXPECT_EQ(gl_win.window, nullptr);
    EXPECT_EQ(glshaders_init(0, 48), 0);
    EXPECT_EQ(glshaders_init(64, FRAME_SIZE_MAX + 1), 0);
    plat_video_quit();
}

// What the engine thread was given and what its passes gave back.
struct EngineRun {
    std::vector<uint32_t> frame;
    // Written by the engine thread and read by the main thread only after the join, so it needs no
    // lock.
    std::vector<uint32_t> got;
};

int engine_passes(void* arg)
{
    EngineRun* run = (EngineRun*)arg;
    // A GL context is current on one thread at a time, so the start, the build, the passes and the
    // shutdown all stay in this function.
    if (!glshaders_init(32, 16))
        return 0;
    gl_shader_build(0, invert_shader);
    glshader_state.shading_on = 1;
    glshader_state.mix_level = 255;
    for (int i = 0; i < 3; i++) {
        // The pass works in place, so each round starts again from the untouched frame; the third
        // one leaves it inverted.
        run->got = run->frame;
        gl_shader_apply(GL_MIX_OUTPUT, 0, run->got.data(), 0);
    }
    gl_shutdown();
    return 1;
}

// The engine thread starts GL and runs the passes while the main thread
// carries out the window work.
TEST(GlEngineThread, PassRunsOnTheEngineThread)
{
    if (!gl_display())
        GTEST_SKIP() << "needs an X display with GL (scripts/test runs the tests under Xvfb)";
    // The environment lasts for the whole process, and an earlier test may have left the dummy
    // driver set.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(plat_video_init(), 0);
    frame_width = 32;
    frame_height = 16;
    glshader_state = glshader_state_rec{};
    EngineRun run;
    run.frame.resize(32 * 16);
    for (size_t i = 0; i < run.frame.size(); i++)
        run.frame[i] = (uint32_t)i * 0x00010203u;
    plat_thread engine{};
    ASSERT_EQ(plat_thread_start(&engine, engine_passes, &run), 0);
    // The engine thread's window work is done by this pump. Going straight to the join would leave
    // that work waiting.
    while (!plat_thread_finished(&engine)) {
        plat_pump([] { return 1; });
        plat_sleep_ms(1);
    }
    EXPECT_EQ(plat_thread_join(&engine), 1) << "GL started on the engine thread";
    plat_video_quit();
    ASSERT_EQ(run.got.size(), run.frame.size());
    for (size_t i = 0; i < run.frame.size(); i++)
        ASSERT_EQ(run.got[i], run.frame[i] ^ RGB) << i;
}

}  // namespace
