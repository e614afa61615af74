// The extra3d frame at 1920 x 1080 on the pin scenes' committed models: one
// tick of 20 ms and one render of slot 1 per iteration, for each of the
// eight styles (the only loadable settings are "type" and "phase"), next to
// memcpy of one frame in the same run. Counters: "ms", milliseconds a frame;
// "x_frame", the frame's time over that of the frame copy. Layer 0's
// previous frame holds a picture for the styles that bend it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "bench/bench_ratio.h"
#include "bench/bench_source.h"
#include "gfx/coltab.h"
#include "gfx/pix_ops.h"
#include "mixer/fader_maps.h"
#include "sources/extra3d/src_extra3d.h"

namespace {

const int32_t kW = bench_source_w, kH = bench_source_h;
const int kSlot = 1;

struct bench_extra3d : bench_source_frames {
    std::vector<uint32_t> prev;

    bench_extra3d() : bench_source_frames(kSlot)
    {
        prev.resize(layer.size());
        for (size_t i = 0; i < prev.size(); i++)
            prev[i] = (uint32_t)(i * 2654435761u);
        layer_frames[LAYER_FRAME_SECOND] = prev.data();
        // The models as loose files: "dat" is the assets folder.
        bench_work_folder("extra3d", true);
        module_ctx c{};
        c.name = "extra3d";
        src_extra3d_proc(MOD_CMD_INIT, &c);
    }
};

bench_extra3d& frames()
{
    static bench_extra3d f;
    return f;
}

void run(benchmark::State& state, const char* line, bool figures_near)
{
    bench_extra3d& f = frames();
    engine_time_ms = 0;
    module_ctx c{};
    c.slot = kSlot;
    src_extra3d_proc(MOD_CMD_RESET, &c);
    extra3d_state st = extra3d_block;
    c.instance = &st;
    c.line = line;
    src_extra3d_proc(MOD_CMD_LOAD_LINE, &c);
    if (figures_near)
        for (int k = 0; k < 4; k++)
            st.figure_z[k] = 125.0f + 100.0f * (float)k;
    double total = bench_ratio(
        state, "x_frame",
        [&] {
            engine_time_ms += 20;
            module_ctx r{};
            r.slot = kSlot;
            r.instance = &st;
            r.target = &f.target;
            r.arg = 20;
            src_extra3d_proc(MOD_CMD_TICK, &r);
            src_extra3d_proc(MOD_CMD_RENDER, &r);
            benchmark::DoNotOptimize(f.target);
        },
        [&] { f.copy_frame(); });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}

void BM_Extra3dHeadReveal(benchmark::State& state)
{
    run(state, "type,0", false);
}
BENCHMARK(BM_Extra3dHeadReveal)->Unit(benchmark::kMillisecond);

void BM_Extra3dHeadsMap(benchmark::State& state)
{
    run(state, "type,1", false);
}
BENCHMARK(BM_Extra3dHeadsMap)->Unit(benchmark::kMillisecond);

// The four figures placed before the camera (they start behind it).
void BM_Extra3dFigures(benchmark::State& state)
{
    run(state, "type,2", true);
}
BENCHMARK(BM_Extra3dFigures)->Unit(benchmark::kMillisecond);

void BM_Extra3dHeadSpikes(benchmark::State& state)
{
    run(state, "type,3", false);
}
BENCHMARK(BM_Extra3dHeadSpikes)->Unit(benchmark::kMillisecond);

void BM_Extra3dHeadsFlying(benchmark::State& state)
{
    run(state, "type,4", false);
}
BENCHMARK(BM_Extra3dHeadsFlying)->Unit(benchmark::kMillisecond);

void BM_Extra3dHeadBand(benchmark::State& state)
{
    run(state, "type,5", false);
}
BENCHMARK(BM_Extra3dHeadBand)->Unit(benchmark::kMillisecond);

void BM_Extra3dTitlesCycle(benchmark::State& state)
{
    run(state, "type,6", false);
}
BENCHMARK(BM_Extra3dTitlesCycle)->Unit(benchmark::kMillisecond);

void BM_Extra3dTitlesWindow(benchmark::State& state)
{
    run(state, "type,7", false);
}
BENCHMARK(BM_Extra3dTitlesWindow)->Unit(benchmark::kMillisecond);

// What the two head styles do to whole frames, without the heads: both
// scratch frames cleared, the displacement and the fold mix.
void BM_Extra3dHeadsFramePasses(benchmark::State& state)
{
    bench_extra3d& f = frames();
    const size_t bytes = (size_t)kW * kH * 4;
    double total = bench_ratio(
        state, "x_frame",
        [&] {
            memset(f.fx.data(), 0, bytes);
            memset(f.tmp.data(), 0, bytes);
            pix_displace(f.layer.data(), f.prev.data(), f.fx.data(), 128);
            pix_add_fold_mix(f.layer.data(), f.tmp.data(), 128, -1);
            benchmark::DoNotOptimize(f.layer.data());
        },
        [&] { f.copy_frame(); });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}
BENCHMARK(BM_Extra3dHeadsFramePasses)->Unit(benchmark::kMillisecond);

}  // namespace
