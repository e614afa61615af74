// The spectrum source's loudest setting: mode 0 with all seven bar patterns
// on a cleared frame, the largest bar gain and every level lifted to the
// top, so that every bar runs across the frame; the centre (the layer's
// mouse point) at the middle and at (1600, 540), the costliest centre. Each
// run renders 100 frames, the pattern turning 20 ms a frame, after one
// untimed frame. The bars of such a frame would draw about 15 million
// points; SPECTRUM_BAR_POINTS_MAX holds them to 4 million.
#include <benchmark/benchmark.h>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "bench/bench_source.h"
#include "bench/bench_worst.h"
#include "sources/view3d/src_spectrum.h"

namespace {

void worst_spectrum(benchmark::State& state, int32_t x, int32_t y)
{
    static bench_source_frames f;
    module_ctx c{};
    src_spectrum_proc(MOD_CMD_INIT, &c);
    float* s = engine_spectrum();
    for (int i = 0; i < ENGINE_SPECTRUM_LEVELS; i++)
        s[i] = 0.0001f * (float)(1 + (i * 7919) % 97);
    spectrum_state st;
    spectrum_defaults(&st);
    st.patterns = 0x7F;
    st.clear = 1;
    st.bar_gain = SPECTRUM_BAR_GAIN_MAX;
    st.level_floor = -1.0f;
    st.mouse_x = x;
    st.mouse_y = y;
    const auto frame = [&] {
        spectrum_tick(&st, 20);
        module_ctx r{};
        r.slot = 0;
        r.instance = &st;
        r.target = &f.target;
        src_spectrum_proc(MOD_CMD_RENDER, &r);
        benchmark::DoNotOptimize(f.target);
    };
    // One frame untimed: the layer's pages and the bar list come into being.
    frame();
    bench_worst worst;
    for (auto _ : state) {
        for (int32_t k = 0; k < 100; k++)
            worst.step(frame);
    }
    worst.report(state);
    for (int i = 0; i < ENGINE_SPECTRUM_LEVELS; i++)
        s[i] = 0.0f;
}

void BM_WorstSpectrumLoudest(benchmark::State& state)
{
    worst_spectrum(state, (int32_t)state.range(0), (int32_t)state.range(1));
}
BENCHMARK(BM_WorstSpectrumLoudest)->Args({960, 540})->Args({1600, 540})->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
