// The data sources' frames at 1920 x 1080 (izocube, crypto): one render of a source in slot 0
// per iteration, next to memcpy of one frame in the same run. Counters:
// "ms", milliseconds a frame; "x_frame", the frame's time over that of the
// frame copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "app/engine_state.h"
#include "bench/bench_ratio.h"
#include "gfx/coltab.h"
#include "platform/plat_rand.h"
#include "sources/data/cubrik/cubrik_file.h"
#include "sources/data/cubrik/src_cubrik.h"
#include "sources/crypto/crypto_input.h"
#include "sources/crypto/src_crypto.h"
#include "sources/data/btcriver/src_btcriver.h"
#include "sources/data/src_izocube.h"

namespace {

const int32_t kW = 1920, kH = 1080;

// Renders the instance into a layer frame in slot 0 once an iteration (step
// called before each), next to a frame copy: the counters "x_frame" and
// "ms".
template <class Step>
void render_frames(benchmark::State& state, mod_proc proc, void* instance, Step step)
{
    std::vector<uint32_t> layer((size_t)kW * (kH + 1)), copy((size_t)kW * (kH + 1));
    uint32_t* target = layer.data();
    double total = bench_ratio(
        state, "x_frame",
        [&] {
            module_ctx c{};
            c.slot = 0;
            c.instance = instance;
            c.target = &target;
            step();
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
// 20 ms a frame. big: the size, edge and height waves at the panel's
// largest amplitude (1024).
void izocube_bench(benchmark::State& state, int32_t size, bool big)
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
    st.size = size;
    if (big)
        for (izocube_wave* w : {&st.size_a, &st.size_x, &st.size_y, &st.size_z})
            w->am = 1024;
    const int32_t colours[3][3] = {{20, 60, 220}, {220, 140, 30}, {90, 230, 240}};
    memcpy(st.col1, colours[0], sizeof st.col1);
    memcpy(st.col2, colours[1], sizeof st.col2);
    memcpy(st.col3, colours[2], sizeof st.col3);
    int32_t t = 1000;
    render_frames(state, src_izocube_proc, &st, [&] { engine_time_ms = (t += 20); });
}
// Size 64 with the defaults' size wave on top.
void BM_Izocube1024(benchmark::State& state)
{
    izocube_bench(state, 64, false);
}
BENCHMARK(BM_Izocube1024)->Unit(benchmark::kMillisecond);
// Size 512, every wave amplitude at the panel's largest.
void BM_IzocubePanelMax(benchmark::State& state)
{
    izocube_bench(state, 512, true);
}
BENCHMARK(BM_IzocubePanelMax)->Unit(benchmark::kMillisecond);
// The dearest frame lines can load: "size" (read without a range) at the
// argument, the waves still at the panel's largest, 1024 cubes. From a size
// near the frame's every cube covers most of it, so the cubes' count would
// make the work 1024 frames' fills; the frame's allowance of
// IZOCUBE_WORK_FRAMES frames of cube work is what ends it.
void BM_IzocubeAllowance(benchmark::State& state)
{
    izocube_bench(state, (int32_t)state.range(0), true);
}
BENCHMARK(BM_IzocubeAllowance)->Arg(300)->Arg(1100)->Arg(2200)->Arg(100000)->Unit(benchmark::kMillisecond);

// The voxel editor started as the host starts it: the grid seeded, the
// block's defaults as an instance.
cubrik_state cubrik_started()
{
    module_ctx ctx{};
    src_cubrik_proc(MOD_CMD_INIT, &ctx);
    src_cubrik_proc(MOD_CMD_RESET, &ctx);
    return cubrik_block;
}

// The voxel editor: the grid as seeded (200 slabs of 27 x 20 x 1 on level
// 0), or level 0 full of 1 x 1 x 1 boxes, at the default view and scale.
void cubrik_bench(benchmark::State& state, bool full)
{
    frame_width = kW;
    frame_height = kH;
    coltab_build(nullptr, 0);
    cubrik_state st = cubrik_started();
    if (full)
        for (int32_t k = 0; k < 65536; k++)
            cubrik_cell_put(k, izo_cell{0, 1, 1, 1, k % 32, 1, k % 13, 0});
    render_frames(state, src_cubrik_proc, &st, [] {});
    cubrik_grid_free();
}
void BM_CubrikSeeded(benchmark::State& state)
{
    cubrik_bench(state, false);
}
BENCHMARK(BM_CubrikSeeded)->Unit(benchmark::kMillisecond);
void BM_CubrikFullLevel0(benchmark::State& state)
{
    cubrik_bench(state, true);
}
BENCHMARK(BM_CubrikFullLevel0)->Unit(benchmark::kMillisecond);

// The largest boxes the file can hold at the largest scale, level 0 full:
// the frame's allowance ends the drawing.
void BM_CubrikHugeBoxes(benchmark::State& state)
{
    frame_width = kW;
    frame_height = kH;
    coltab_build(nullptr, 0);
    std::vector<uint32_t> layer((size_t)kW * (kH + 1));
    cubrik_state st = cubrik_started();
    st.scale = 320;
    st.view_x = st.view_y = 100000;
    for (int32_t k = 0; k < 65536; k++)
        cubrik_cell_put(k, izo_cell{0, 255, 255, 255, 0, 1, 0, 0});
    for (auto _ : state)
        src_cubrik_render(&st, layer.data());
    cubrik_grid_free();
}
BENCHMARK(BM_CubrikHugeBoxes)->Unit(benchmark::kMillisecond);

// A save of 65536 cells (level 0 full), in a folder of its own.
void BM_CubrikSave65536(benchmark::State& state)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zelvane-bench-cubrik";
    std::filesystem::create_directories(dir);
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    if (!cubrik_grid_alloc())
        state.SkipWithError("no grid");
    for (int32_t k = 0; k < 65536; k++)
        cubrik_cell_put(k, izo_cell{0, 1, 2, 3, k % 32, 1 + k % 33, 0, k % 256});
    cubrik_palette pal{};
    for (auto _ : state) {
        src_cubrik_save(&pal);
        state.PauseTiming();
        std::filesystem::remove_all("dat");
        state.ResumeTiming();
    }
    cubrik_grid_free();
    std::filesystem::current_path(was);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CubrikSave65536)->Unit(benchmark::kMillisecond);

// The crypto frame: the reset's puzzle in an instance of its own, one render
// per iteration (the word codes around the figure, walked cell by cell with
// six line distances each, the columns, outlines and bars).
void BM_CryptoFrame(benchmark::State& state)
{
    frame_width = kW;
    frame_height = kH;
    module_ctx ctx{};
    src_crypto_proc(MOD_CMD_RESET, &ctx);
    static src_crypto_state st;
    memcpy(&st, ctx.state_block, sizeof st);
    int32_t t = 1000;
    render_frames(state, src_crypto_proc, &st, [&] { engine_time_ms = (t += 20); });
}
BENCHMARK(BM_CryptoFrame)->Unit(benchmark::kMillisecond);

// One key press on a crypto instance, then its frame.
void crypto_key(src_crypto_state* st, uint8_t key)
{
    mod_env env{};
    env.kind = MOD_EVENT_KEY_DOWN;
    env.key = key;
    module_ctx c{};
    c.slot = 0;
    c.instance = st;
    c.env = &env;
    src_crypto_proc(MOD_CMD_INPUT, &c);
}

// The crypto source's dearest key: 'D' runs the reverse search inside the
// frame's input, from the last position of a walk taken over the whole key
// (space pressed until the walk ends), up to its budget of calls; 'S' turns
// every node. The walked instance is copied back before each press, so
// every frame searches the same graph. key: the key pressed each frame.
void crypto_key_bench(benchmark::State& state, uint8_t key)
{
    frame_width = kW;
    frame_height = kH;
    module_ctx ctx{};
    src_crypto_proc(MOD_CMD_RESET, &ctx);
    static src_crypto_state walked, st;
    memcpy(&walked, ctx.state_block, sizeof walked);
    for (int32_t i = 0; i < 100000 && walked.path_pos < CRYPTO_KEY_BITS; i++)
        crypto_key(&walked, ' ');
    state.counters["path_pos"] = walked.path_pos;
    {
        memcpy(&st, &walked, sizeof st);
        int32_t calls = CRYPTO_SOLVE_CALLS;
        const int32_t p = st.path_pos >= CRYPTO_KEY_BITS ? CRYPTO_KEY_BITS - 1 : st.path_pos;
        state.counters["found"] = src_crypto_solve(&st, p, 0, -1, &calls);
        state.counters["calls"] = CRYPTO_SOLVE_CALLS - calls;
    }
    int32_t t = 1000;
    render_frames(state, src_crypto_proc, &st, [&] {
        memcpy(&st, &walked, sizeof st);
        crypto_key(&st, key);
        engine_time_ms = (t += 20);
    });
}
void BM_CryptoWorst(benchmark::State& state)
{
    crypto_key_bench(state, 'D');
}
BENCHMARK(BM_CryptoWorst)->Unit(benchmark::kMillisecond);
void BM_CryptoTurnAll(benchmark::State& state)
{
    crypto_key_bench(state, 'S');
}
BENCHMARK(BM_CryptoTurnAll)->Unit(benchmark::kMillisecond);

// The transaction river: 64 rows of one second spread over the frame, all
// fading (discs and rings of both amounts drifting); the engine time steps
// 20 ms a frame, and a row that has faded comes due again in the next pass.
// amount: both amounts of every row (the largest, 2147483647, gives discs of
// radius 84 and rings of 47).
void btcriver_bench(benchmark::State& state, int32_t amount)
{
    frame_width = kW;
    frame_height = kH;
    static std::vector<btcriver_row> rows(65);
    for (int32_t i = 0; i < 64; i++) {
        btcriver_row& r = rows[i];
        r = {};
        r.time_s = 100;
        r.amount = r.amount2 = amount;
        r.x = 100 + (i % 8) * 230;
        r.y = 80 + (i / 8) * 120;
        r.drift = (i * 37) % kW;
    }
    rows[64] = {};
    rows[64].time_s = 101;
    btcriver_spread_seconds(rows.data(), 65);
    btcriver_rows = rows.data();
    btcriver_count = 65;
    std::vector<uint32_t> layer((size_t)kW * (kH + 1));
    uint32_t* target = layer.data();
    btcriver_state st{};
    btcriver_reset(&st, 0);
    int32_t t = 1000;
    // Into the steady state: every row in the fade list.
    for (int32_t k = 0; k < 60; k++)
        btcriver_render(&st, target, 0, t += 20);
    render_frames(state, src_btcriver_proc, &st, [&] { engine_time_ms = (t += 20); });
    btcriver_rows = nullptr;
    btcriver_count = 0;
}
// 5.5 units: discs of radius 20, rings of 50.
void BM_Btcriver64Fading(benchmark::State& state)
{
    btcriver_bench(state, 550000000);
}
BENCHMARK(BM_Btcriver64Fading)->Unit(benchmark::kMillisecond);
void BM_Btcriver64FadingLargest(benchmark::State& state)
{
    btcriver_bench(state, 2147483647);
}
BENCHMARK(BM_Btcriver64FadingLargest)->Unit(benchmark::kMillisecond);

}  // namespace
