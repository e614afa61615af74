// The data sources' frames at 1920 x 1080 (izocube, crypto): one render of a source in slot 0
// per iteration, next to memcpy of one frame in the same run. Counters:
// "ms", milliseconds a frame; "x_frame", the frame's time over that of the
// frame copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "bench/bench_ratio.h"
#include "gfx/coltab.h"
#include "platform/plat_rand.h"
#include "sources/crypto/src_crypto.h"
#include "sources/data/src_izocube.h"

namespace {

const int32_t kW = 1920, kH = 1080;

// Renders of proc on the instance in slot 0, the engine time stepping 20 ms
// a frame from 1000, against a frame copy; sets "ms" and "x_frame".
void render_ratio(benchmark::State& state, mod_proc proc, void* instance)
{
    std::vector<uint32_t> layer((size_t)kW * (kH + 1)), copy((size_t)kW * (kH + 1));
    uint32_t* target = layer.data();
    int32_t t = 1000;
    double total = bench_ratio(
        state, "x_frame",
        [&] {
            module_ctx c{};
            c.slot = 0;
            c.instance = instance;
            c.target = &target;
            engine_time_ms = (t += 20);
            proc(MOD_CMD_RENDER, &c);
            benchmark::DoNotOptimize(target);
        },
        [&] {
            memcpy(copy.data(), layer.data(), (size_t)kW * kH * 4);
            benchmark::DoNotOptimize(copy.data());
        });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}

// The isometric cubes: 1024 coloured cubes, drifting; the engine time steps
// 20 ms a frame. big: every length at the panel's largest.
void izocube_bench(benchmark::State& state, bool big)
{
    frame_width = kW;
    frame_height = kH;
    coltab_build(nullptr, 0);
    crt_srand(1);
    module_ctx ctx{};
    src_izocube_proc(MOD_CMD_RESET, &ctx);
    izocube_state st;
    memcpy(&st, ctx.state_block, sizeof st);
    st.num = 1024;
    st.size = big ? 512 : 64;
    if (big)
        for (izocube_wave* w : {&st.size_a, &st.size_x, &st.size_y, &st.size_z})
            w->am = 1024;
    const int32_t colours[3][3] = {{20, 60, 220}, {220, 140, 30}, {90, 230, 240}};
    memcpy(st.col1, colours[0], sizeof st.col1);
    memcpy(st.col2, colours[1], sizeof st.col2);
    memcpy(st.col3, colours[2], sizeof st.col3);
    render_ratio(state, src_izocube_proc, &st);
}
// Size 64 with the defaults' size wave on top.
void BM_Izocube1024(benchmark::State& state)
{
    izocube_bench(state, false);
}
BENCHMARK(BM_Izocube1024)->Unit(benchmark::kMillisecond);
void BM_IzocubePanelMax(benchmark::State& state)
{
    izocube_bench(state, true);
}
BENCHMARK(BM_IzocubePanelMax)->Unit(benchmark::kMillisecond);

// The crypto frame: the reset's puzzle in an instance of its own, one render
// per iteration (a clear layer until its puzzle is drawn).
void BM_CryptoFrame(benchmark::State& state)
{
    frame_width = kW;
    frame_height = kH;
    module_ctx ctx{};
    src_crypto_proc(MOD_CMD_RESET, &ctx);
    static src_crypto_state st;
    memcpy(&st, ctx.state_block, sizeof st);
    render_ratio(state, src_crypto_proc, &st);
}
BENCHMARK(BM_CryptoFrame)->Unit(benchmark::kMillisecond);

}  // namespace
