// The vexlogo frame at 1920 x 1080 on the show's committed pictures (the
// assets folder as loose files): one render of slot 1 per iteration at rest
// (6000 ms after the reset), mid-flight (2500 ms) and through the whole
// fly-in (each iteration 20 ms further, from 0 to 5120 and round again),
// next to memcpy of one frame in the same run. Counters: "ms", milliseconds
// a frame; "x_frame", the frame's time over that of the frame copy. The
// source has no settings, so no line changes what a frame costs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "bench/bench_ratio.h"
#include "bench/bench_source.h"
#include "gfx/coltab.h"
#include "gfx/gfxlib.h"
#include "sources/client_logo/src_vexlogo.h"
#include "sources/client_logo/vexlogo_scene.h"

namespace {

const int32_t kW = bench_source_w, kH = bench_source_h;
const int kSlot = 1;

struct bench_vexlogo : bench_source_frames {
    bench_vexlogo()
    {
        gfx_factorials_init();
        bench_work_folder("vexlogo", true);
        module_ctx c{};
        c.name = "vexlogo";
        src_vexlogo_proc(MOD_CMD_INIT, &c);
        if (vexlogo_point_count <= 0)
            abort();
    }
};

bench_vexlogo& frames()
{
    static bench_vexlogo f;
    return f;
}

// step 0: every frame at the time given; else the time advances by step
// and wraps after the fly-in.
void run(benchmark::State& state, int32_t at, int32_t step)
{
    bench_vexlogo& f = frames();
    engine_time_ms = 0;
    module_ctx c{};
    c.slot = kSlot;
    src_vexlogo_proc(MOD_CMD_RESET, &c);
    vexlogo_state st = vexlogo_block;
    int32_t t = at;
    double total = bench_ratio(
        state, "x_frame",
        [&] {
            engine_time_ms = t;
            if (step)
                t = t + step > 5120 ? 0 : t + step;
            module_ctx r{};
            r.slot = kSlot;
            r.instance = &st;
            r.target = &f.target;
            src_vexlogo_proc(MOD_CMD_RENDER, &r);
            benchmark::DoNotOptimize(f.target);
        },
        [&] { f.copy_frame(); });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
    state.counters["points"] = vexlogo_point_count;
}

void BM_VexlogoRest(benchmark::State& state)
{
    run(state, 6000, 0);
}
BENCHMARK(BM_VexlogoRest)->Unit(benchmark::kMillisecond);

void BM_VexlogoMidFlight(benchmark::State& state)
{
    run(state, 2500, 0);
}
BENCHMARK(BM_VexlogoMidFlight)->Unit(benchmark::kMillisecond);

void BM_VexlogoFlyIn(benchmark::State& state)
{
    run(state, 0, 20);
}
BENCHMARK(BM_VexlogoFlyIn)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
