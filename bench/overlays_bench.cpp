// The effect overlays' draws over a 1920 x 1080 output frame at full level:
// fade, flash, rgb_split, a 1920 x 1080 picture with a tint, and the
// spectrum star of fft_lines on a synthetic spectrum. "x_memcpy" is each
// draw's time against memcpy of one frame in the same iterations.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "bench/bench_frames.h"
#include "bench/bench_ratio.h"
#include "gfx/coltab.h"
#include "gfx/picture.h"
#include "mixer/overlay.h"

namespace {

const int W = 1920, H = 1080;
const size_t N = (size_t)W * H;

struct Frames {
    std::vector<uint32_t> out, copy;
    picture pic{};
    Frames()
    {
        frame_width = W;
        frame_height = H;
        coltab_build(nullptr, 0);
        bench_random_frame(out, N + W);
        copy = out;
        gfx_pic_create32(&pic, W, H);
        std::vector<uint32_t> px;
        bench_random_frame(px, N);
        memcpy(pic.pixels, px.data(), N * 4);
        float* s = engine_spectrum();
        for (int i = 0; i < 512; i++)
            s[i] = 0.06f / (1.0f + (float)i * 0.05f) + 0.004f * (float)((i * 7) % 5);
    }
};

Frames& frames()
{
    static Frames f;
    return f;
}

void run(benchmark::State& state, overlay_draw_fn draw, int32_t param)
{
    Frames& f = frames();
    bench_ratio(
        state, "x_memcpy", [&] { draw(f.out.data(), nullptr, OVERLAY_LEVEL_MAX, param); },
        [&] { memcpy(f.copy.data(), f.out.data(), N * 4); });
}

void BM_Fade(benchmark::State& state)
{
    run(state, overlay_fade_draw, 0);
}

void BM_Flash(benchmark::State& state)
{
    run(state, overlay_flash_draw, 0);
}

void BM_RgbSplit(benchmark::State& state)
{
    run(state, overlay_rgb_split_draw, 0);
}

void BM_Pic(benchmark::State& state)
{
    overlay_pic = &frames().pic;
    run(state, overlay_pic_draw, 0xff8080);
    overlay_pic = nullptr;
}

void BM_FftLines(benchmark::State& state)
{
    run(state, overlay_fft_lines_draw, 960 + (540 << 10));
}

}  // namespace

BENCHMARK(BM_Fade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Flash)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RgbSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FftLines)->Unit(benchmark::kMillisecond);
