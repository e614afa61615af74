// The spectrum source's frame at 1920 x 1080: one render of slot 0 per
// iteration, next to memcpy of one frame in the same run. Counters: "ms",
// milliseconds a frame; "x_frame", the frame's time over that of the frame
// copy. The spectrum is a fixed ripple (bars of 5 to 49 pixels at the
// default gain) unless a case says otherwise; the models are the show's
// own, read from assets/spectrum/.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "bench/bench_ratio.h"
#include "bench/bench_source.h"
#include "gfx/coltab.h"
#include "r3d/model3d_file.h"
#include "sources/view3d/src_spectrum.h"
#include "tests/test_files.h"
#include "tests/test_paths.h"

namespace {

const int32_t kW = bench_source_w, kH = bench_source_h;

struct bench_spectrum : bench_source_frames {
    bench_spectrum()
    {
        // The models, as command 0 loads them but from the assets folder.
        module_ctx c{};
        src_spectrum_proc(MOD_CMD_INIT, &c);
        for (int32_t i = 0; i < SPECTRUM_MODEL_PAIRS; i++) {
            std::string name = spectrum_model_files[i];
            name.replace(0, strlen("spectrum\\"), "spectrum/");
            std::vector<uint8_t> bytes = test_read_file(std::string(test_source_dir()) + "/assets/" + name);
            model3d_parse(bytes.data(), bytes.size(), &spectrum_models[i].base);
            model3d_parse(bytes.data(), bytes.size(), &spectrum_models[i].work);
        }
    }
};

bench_spectrum& frames()
{
    static bench_spectrum f;
    return f;
}

void ripple(float scale)
{
    float* s = engine_spectrum();
    for (int i = 0; i < ENGINE_SPECTRUM_LEVELS; i++)
        s[i] = scale * 0.0001f * (float)(1 + (i * 7919) % 97);
}

// The defaults changed by setup; the angle turns 20 ms a frame.
template <class Setup>
void run(benchmark::State& state, Setup setup)
{
    bench_spectrum& f = frames();
    if (f.layer.empty() || spectrum_models[SPECTRUM_GEOSPHERE].work.object_count == 0) {
        state.SkipWithError("no geosphere model in assets/spectrum");
        return;
    }
    ripple(1.0f);
    spectrum_state st;
    spectrum_defaults(&st);
    st.mouse_x = kW / 2;
    st.mouse_y = kH / 2;
    setup(st);
    double total = bench_ratio(
        state, "x_frame",
        [&] {
            spectrum_tick(&st, 20);
            module_ctx c{};
            c.slot = 0;
            c.instance = &st;
            c.target = &f.target;
            src_spectrum_proc(MOD_CMD_RENDER, &c);
            benchmark::DoNotOptimize(f.target);
        },
        [&] { f.copy_frame(); });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
    ripple(0.0f);
}

// Mode 0 as it starts: the horizontal pattern over the kept frame, the pass.
void BM_SpectrumBarsDefault(benchmark::State& state)
{
    run(state, [](spectrum_state&) {});
}
BENCHMARK(BM_SpectrumBarsDefault)->Unit(benchmark::kMillisecond);

// Mode 0, all seven patterns (17,280 lines) on a cleared frame, the pass.
void BM_SpectrumBarsSeven(benchmark::State& state)
{
    run(state, [](spectrum_state& st) {
        st.patterns = 0x7F;
        st.clear = 1;
    });
}
BENCHMARK(BM_SpectrumBarsSeven)->Unit(benchmark::kMillisecond);

// The same at the largest gain with every level at 1: every bar runs
// across the frame.
void BM_SpectrumBarsSevenLoudest(benchmark::State& state)
{
    run(state, [](spectrum_state& st) {
        st.patterns = 0x7F;
        st.clear = 1;
        st.bar_gain = SPECTRUM_BAR_GAIN_MAX;
        st.level_floor = -1.0f;
    });
}
BENCHMARK(BM_SpectrumBarsSevenLoudest)->Unit(benchmark::kMillisecond);

// Mode 1: both brightness lines.
void BM_SpectrumLines(benchmark::State& state)
{
    run(state, [](spectrum_state& st) {
        st.mode = 1;
        st.line_mode = SPECTRUM_LINE_COLUMN | SPECTRUM_LINE_ROW;
        st.mouse_x = 320;
        st.mouse_y = 240;
    });
}
BENCHMARK(BM_SpectrumLines)->Unit(benchmark::kMillisecond);

// Mode 4: the geosphere reshaped by the ripple, cleared, faint outlines.
void BM_SpectrumGeosphere(benchmark::State& state)
{
    run(state, [](spectrum_state& st) {
        st.mode = 4;
        st.geosphere = 1;
        st.clear = 1;
        st.spin_z = 1;
    });
}
BENCHMARK(BM_SpectrumGeosphere)->Unit(benchmark::kMillisecond);

// Mode 4 at the largest deformation: faces many times the frame's size,
// clipped.
void BM_SpectrumGeosphereLargest(benchmark::State& state)
{
    run(state, [](spectrum_state& st) {
        st.mode = 4;
        st.geosphere = 1;
        st.clear = 1;
        st.deform_gain = SPECTRUM_DEFORM_MAX;
        st.outline_opacity = SPECTRUM_OPACITY_MAX;
    });
}
BENCHMARK(BM_SpectrumGeosphereLargest)->Unit(benchmark::kMillisecond);

}  // namespace
