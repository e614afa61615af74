// Picture scalers between 1920 x 1080 and 640 x 480 (and the 2560 x 1440
// shrinks of picblur's zoom, and a full-HD bilinear scale at equal size), in
// Mpixel/s of destination pixels.
#include <benchmark/benchmark.h>

#include <vector>

#include "gfx/bilinear_weights.h"
#include "gfx/scalers.h"

namespace {

enum { GFX_BILINEAR, IMG_BILINEAR, IMG_SHRINK };

void run(benchmark::State& state, int kind, int sw, int sh, int dw, int dh, uint8_t lanes = 1)
{
    gfx_shrink_lanes = lanes;
    gfx_bilinear_lanes = lanes;
    gfx_bilinear_weights_init();
    img_bilinear_weights_init();
    std::vector<uint32_t> src((size_t)sw * sh), dst((size_t)dw * dh);
    for (size_t i = 0; i < src.size(); i++)
        src[i] = (uint32_t)(i * 2654435761u);
    for (auto _ : state) {
        if (kind == GFX_BILINEAR)
            gfx_scale_bilinear32(dst.data(), dw, dh, src.data(), sw, sh, 0, 0);
        else if (kind == IMG_BILINEAR)
            img_scale_bilinear32(dst.data(), dw, dh, src.data(), sw, sh, 0);
        else
            img_shrink_rgb32(dst.data(), dw, dh, src.data(), sw, sh, 0);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.counters["Mpixel/s"] = benchmark::Counter((double)dw * dh * state.iterations() / 1e6,
                                                    benchmark::Counter::kIsRate);
}

void BM_gfx_bilinear_down(benchmark::State& s) { run(s, GFX_BILINEAR, 1920, 1080, 640, 480); }
void BM_gfx_bilinear_up(benchmark::State& s) { run(s, GFX_BILINEAR, 640, 480, 1920, 1080); }
void BM_img_bilinear_down(benchmark::State& s) { run(s, IMG_BILINEAR, 1920, 1080, 640, 480); }
void BM_img_bilinear_up(benchmark::State& s) { run(s, IMG_BILINEAR, 640, 480, 1920, 1080); }
void BM_img_shrink_down(benchmark::State& s) { run(s, IMG_SHRINK, 1920, 1080, 640, 480); }
void BM_img_shrink_up(benchmark::State& s) { run(s, IMG_SHRINK, 640, 480, 1920, 1080); }
// picblur's zoom between its two sizes, in the vector lanes and on the plain
// loop (below 2 : 1 the lanes take the rows).
void BM_img_shrink_near(benchmark::State& s) { run(s, IMG_SHRINK, 2560, 1440, 2240, 1260); }
void BM_img_shrink_near_plain(benchmark::State& s) { run(s, IMG_SHRINK, 2560, 1440, 2240, 1260, 0); }

// tq-schm's pan-and-zoom at its widest crop: a full-HD picture to a full-HD
// frame, in the vector lanes and on the plain loop.
void BM_img_bilinear_same(benchmark::State& s) { run(s, IMG_BILINEAR, 1920, 1080, 1920, 1080); }
void BM_img_bilinear_same_plain(benchmark::State& s) { run(s, IMG_BILINEAR, 1920, 1080, 1920, 1080, 0); }

BENCHMARK(BM_gfx_bilinear_down);
BENCHMARK(BM_gfx_bilinear_up);
BENCHMARK(BM_img_bilinear_down);
BENCHMARK(BM_img_bilinear_up);
BENCHMARK(BM_img_shrink_down);
BENCHMARK(BM_img_shrink_up);
BENCHMARK(BM_img_shrink_near);
BENCHMARK(BM_img_shrink_near_plain);
BENCHMARK(BM_img_bilinear_same);
BENCHMARK(BM_img_bilinear_same_plain);

}  // namespace
