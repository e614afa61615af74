// Cost of one GLSL pass on a 1920 x 1080 frame as the engine runs it: the
// upload through the pixel buffers, the draw with an inverting shader, the
// read-back, the mix into the frame, the swap and the 1 ms rest after it.
// Needs an X display
// with OpenGL: run it under xvfb-run (Mesa's software renderer) or on a
// desktop; without one it reports an error and measures nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "app/engine_state.h"
#include "app/glshader.h"
#include "platform/plat_window.h"

namespace {

const int32_t W = 1920, H = 1080;

const char invert_shader[] =
    "uniform sampler2D image;uniform vec2 iResolution;"
    "void main(void){vec4 c=texture2D(image,gl_FragCoord.xy/iResolution.xy);"
    "gl_FragColor=vec4(vec3(1.0)-c.rgb,c.a);}";

bool gl_up()
{
    static int state = -1;
    if (state < 0) {
        const char* d = getenv("DISPLAY");
        if (d && *d)
            setenv("SDL_VIDEODRIVER", "x11", 1);
        frame_width = W;
        frame_height = H;
        state = plat_video_init() == 0 && glshaders_init(W, H) && gl_shader_build(0, invert_shader);
    }
    return state == 1;
}

// range(0): the mix level (255: the read-back is copied over the frame).
void BM_gl_pass_1080p(benchmark::State& state)
{
    if (!gl_up()) {
        state.SkipWithError("no X display with OpenGL");
        return;
    }
    glshader_state = glshader_state_rec{};
    glshader_state.shading_on = 1;
    glshader_state.mix_point = GL_MIX_OUTPUT;
    glshader_state.mix_level = (int32_t)state.range(0);
    std::vector<uint32_t> frame((size_t)W * H, 0x00336699u);
    int32_t time_ms = 0;
    for (auto _ : state) {
        gl_shader_apply(GL_MIX_OUTPUT, time_ms, frame.data(), 0);
        time_ms += 16;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * W * H * 4);
}

}  // namespace

BENCHMARK(BM_gl_pass_1080p)->Arg(255)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();
