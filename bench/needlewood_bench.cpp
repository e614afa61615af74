// The needlewood source: command 0, which builds the five pin scenes (the
// mask from the committed assets, which serve as "dat"), run once (counter
// "s": seconds of the whole command); and the frames of scenes 0 to 3 at
// 1920 x 1080 in slot 1, each iteration one tick of 20 ms and one render,
// next to memcpy of one frame in the same run: the ripple from 5000 ms (its
// waves rising), the burst from 8000 ms (swollen, filled, in view), the
// plane and the spectrum from 1000 ms, and the spectrum with its camera held
// near the field.
// Counters: "ms", milliseconds of a tick and render; "x_frame",
// their time over that of the frame copy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "bench/bench_ratio.h"
#include "bench/bench_scratch.h"
#include "gfx/coltab.h"
#include "sources/pin_scenes/nw_data.h"
#include "sources/pin_scenes/src_needlewood.h"
#include "tests/test_paths.h"

namespace {

const int32_t kW = 1920, kH = 1080;
const int kSlot = 1;

// The scenes, built once for every benchmark of the program.
void build_once(double* seconds)
{
    static bool built = false;
    static double took = 0;
    if (!built) {
        const std::string dir = bench_scratch_folder("needlewood");
        if (dir.empty())
            abort();
        std::filesystem::current_path(dir);
        std::filesystem::create_directory_symlink(std::string(test_source_dir()) + "/assets", "dat");
        module_ctx c{};
        c.name = "needlewood";
        const auto t0 = std::chrono::steady_clock::now();
        src_needlewood_proc(MOD_CMD_INIT, &c);
        const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
        took = d.count();
        built = true;
    }
    if (seconds)
        *seconds = took;
}

void BM_NeedlewoodInit(benchmark::State& state)
{
    for (auto _ : state) {
        double s = 0;
        build_once(&s);
        state.counters["s"] = s;
    }
}
BENCHMARK(BM_NeedlewoodInit)->Iterations(1)->Unit(benchmark::kMillisecond);

// One tick of 20 ms and one render of the instance at time t.
void frame_at(nw_state* st, uint32_t** target, int32_t t, float near)
{
    engine_time_ms = t;
    if (near != 0.0f)
        st->cam_z = near;
    module_ctx k{};
    k.slot = kSlot;
    k.instance = st;
    k.arg = 20;
    src_needlewood_proc(MOD_CMD_TICK, &k);
    module_ctx r{};
    r.slot = kSlot;
    r.instance = st;
    r.target = target;
    src_needlewood_proc(MOD_CMD_RENDER, &r);
}

// The scene played from its reset to from_ms in 20 ms frames, then timed
// frame by frame. near: the camera put back to this depth before every tick
// (0: left to the scene); links: the links drawn too.
void run_scene(benchmark::State& state, int32_t scene, int32_t from_ms, float near = 0.0f, bool links = false)
{
    build_once(nullptr);
    frame_width = kW;
    frame_height = kH;
    coltab_build(nullptr, 0);
    std::vector<uint32_t> layer((size_t)kW * (kH + 1), 0), copy(layer.size(), 0);
    uint32_t* target = layer.data();
    engine_time_ms = 0;
    module_ctx c{};
    c.slot = kSlot;
    src_needlewood_proc(MOD_CMD_RESET, &c);
    nw_state st = nw_block;
    const std::string line = "scene," + std::to_string(scene);
    module_ctx l{};
    l.instance = &st;
    l.line = line.c_str();
    src_needlewood_proc(MOD_CMD_LOAD_LINE, &l);
    if (links)
        st.links_on = 1;
    int32_t t = 0;
    while (t < from_ms)
        frame_at(&st, &target, t += 20, near);
    double total = bench_ratio(
        state, "x_frame",
        [&] {
            frame_at(&st, &target, t += 20, near);
            benchmark::DoNotOptimize(target);
        },
        [&] {
            memcpy(copy.data(), layer.data(), (size_t)kW * kH * 4);
            benchmark::DoNotOptimize(copy.data());
        });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}

void BM_NeedlewoodRipple(benchmark::State& state)
{
    run_scene(state, 0, 5000);
}
BENCHMARK(BM_NeedlewoodRipple)->Unit(benchmark::kMillisecond);

void BM_NeedlewoodBurst(benchmark::State& state)
{
    run_scene(state, 1, 8000);
}
BENCHMARK(BM_NeedlewoodBurst)->Unit(benchmark::kMillisecond);

// The burst as the show's preset has it draws its faces and links already.
void BM_NeedlewoodGrowth(benchmark::State& state)
{
    run_scene(state, 4, 3000, 0.0f, true);
}
BENCHMARK(BM_NeedlewoodGrowth)->Unit(benchmark::kMillisecond);

void BM_NeedlewoodPlane(benchmark::State& state)
{
    run_scene(state, 2, 1000);
}
BENCHMARK(BM_NeedlewoodPlane)->Unit(benchmark::kMillisecond);

void BM_NeedlewoodSpectrum(benchmark::State& state)
{
    run_scene(state, 3, 1000);
}
BENCHMARK(BM_NeedlewoodSpectrum)->Unit(benchmark::kMillisecond);

// The spectrum scene with every level at N / 100: the backdrop's 1000 rings
// grow with the levels (at 1.0 the corner rings are 1000 pixels wide).
void BM_NeedlewoodSpectrumLoud(benchmark::State& state)
{
    float* level = engine_spectrum();
    std::vector<float> saved(level, level + ENGINE_SPECTRUM_LEVELS);
    std::fill(level, level + ENGINE_SPECTRUM_LEVELS, (float)state.range(0) / 100.0f);
    run_scene(state, 3, 1000);
    std::copy(saved.begin(), saved.end(), level);
}
BENCHMARK(BM_NeedlewoodSpectrumLoud)->Arg(10)->Arg(100)->Arg(250)->Unit(benchmark::kMillisecond);

// The spectrum scene's camera approaches the flat field and passes it after
// about 9.3 s: the frames just before, where the fills grow largest (the
// argument: the camera's distance).
void BM_NeedlewoodSpectrumNear(benchmark::State& state)
{
    run_scene(state, 3, 1000, -(float)state.range(0));
}
BENCHMARK(BM_NeedlewoodSpectrumNear)->Arg(300)->Arg(100)->Arg(60)->Arg(30)->Arg(10)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
