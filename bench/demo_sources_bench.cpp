// The b20 source's frame at 1920 x 1080: one render of one 20 ms step per
// iteration, its channels kept running by their letter keys pressed at a
// fixed period each (the star rings every 10 frames, so up to 16 rings are
// alive; the trees, tumbling points, spiral, circles and rays before they
// stop), next to memcpy of one frame in the same run. Counters: "ms", milliseconds a frame;
// "x_frame", the frame's time over that of the frame copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <utility>
#include <vector>

#include "app/engine_state.h"
#include "bench/bench_ratio.h"
#include "gfx/coltab.h"
#include "platform/plat_rand.h"
#include "sources/b20/src_b20.h"
#include "sources/b20/src_b20intro.h"

namespace {

const int32_t kW = 1920, kH = 1080;

struct bench_b20 {
    std::vector<uint32_t> layer, copy;
    uint32_t* target = nullptr;
    bench_b20()
    {
        frame_width = kW;
        frame_height = kH;
        coltab_build(nullptr, 0);
        layer.assign((size_t)kW * (kH + 1), 0);
        copy.assign(layer.size(), 0);
        target = layer.data();
    }
};

bench_b20& frames()
{
    static bench_b20 f;
    return f;
}

// Times frame() once an iteration next to a copy of the layer: the
// counters "x_frame" and "ms".
template <class Frame>
void time_frames(benchmark::State& state, Frame frame)
{
    bench_b20& f = frames();
    double total = bench_ratio(state, "x_frame", frame, [&] {
        memcpy(f.copy.data(), f.layer.data(), (size_t)kW * kH * 4);
        benchmark::DoNotOptimize(f.copy.data());
    });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}

// keys: each letter pressed every period frames, from frame 0; size: the
// size a note gives channel 7 (a letter key gives 0).
void run(benchmark::State& state, const std::vector<std::pair<uint8_t, int32_t>>& keys, int32_t size = 0)
{
    bench_b20& f = frames();
    src_b20_forget();
    crt_srand(1);
    engine_time_ms = 0;
    mod_env env{};
    module_ctx c{};
    c.env = &env;
    src_b20_proc(MOD_CMD_RESET, &c);
    src_b20_state st = src_b20_block;
    c.instance = &st;
    c.target = &f.target;
    int64_t k = 0;
    time_frames(state, [&] {
        env.kind = MOD_EVENT_KEY_DOWN;
        for (auto [key, period] : keys)
            if (k % period == 0) {
                env.key = key;
                src_b20_proc(MOD_CMD_INPUT, &c);
                src_b20_channels[7].size = size;
            }
        env.kind = MOD_EVENT_NONE;
        k++;
        c.arg = 0;
        src_b20_proc(MOD_CMD_TICK, &c);
        src_b20_proc(MOD_CMD_RENDER, &c);
        benchmark::DoNotOptimize(f.target);
    });
}

// Channels 1, 2, 10, 12 and 13: the trail, star rings, branches, tumbling
// points and cross-hairs.
void BM_B20FirstChannels(benchmark::State& state)
{
    run(state, {{'B', 30}, {'C', 10}, {'K', 14}, {'M', 16}, {'N', 8}});
}
BENCHMARK(BM_B20FirstChannels)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// All eleven channels, the rays at size 112 restarted as soon as a burst
// allows (every 57 frames).
void BM_B20AllChannels(benchmark::State& state)
{
    run(state,
        {{'B', 30}, {'C', 10}, {'D', 6}, {'F', 20}, {'G', 5}, {'H', 57}, {'I', 78}, {'J', 3}, {'K', 14}, {'M', 16},
         {'N', 8}},
        112);
}
BENCHMARK(BM_B20AllChannels)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The curled rays alone at size 112: 32 rays of up to 5 points a pixel.
void BM_B20Rays(benchmark::State& state)
{
    run(state, {{'H', 57}}, 112);
}
BENCHMARK(BM_B20Rays)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The b20intro's dearest moments (it has no settings): the argument is the
// time since the reset in ms. Just before 1.6 s every segment is drawn at
// its largest (the design about 1.6 frames wide, most lines clipped); after
// it, rings of up to 124 pixels flicker at the segments' ends.
void BM_B20IntroWorst(benchmark::State& state)
{
    bench_b20& f = frames();
    crt_srand(1);
    engine_time_ms = 0;
    module_ctx c{};
    src_b20intro_proc(MOD_CMD_RESET, &c);
    src_b20intro_state st = src_b20intro_block;
    c.instance = &st;
    c.target = &f.target;
    const int32_t at = (int32_t)state.range(0);
    time_frames(state, [&] {
        engine_time_ms = st.start_time + at;
        src_b20intro_proc(MOD_CMD_TICK, &c);
        src_b20intro_proc(MOD_CMD_RENDER, &c);
        benchmark::DoNotOptimize(f.target);
    });
}
BENCHMARK(BM_B20IntroWorst)->Unit(benchmark::kMillisecond)->Arg(1599)->Arg(2400)->Arg(3100);

}  // namespace
