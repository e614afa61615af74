// The transaction river under its heaviest tables: 65,536 rows (the most a
// table holds) within one second, every amount the largest (discs of radius
// 84 and rings of 47 for both amounts), at places spread over the frame;
// and the same rows in descending time order, so every row is due at once.
// The engine time steps 16 ms a frame; a run is long enough for the whole
// burst to be shown and its fades to run out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "app/engine_state.h"
#include "bench/bench_source.h"
#include "bench/bench_worst.h"
#include "sources/data/btcriver/src_btcriver.h"

namespace {

void btcriver_worst(benchmark::State& state, bool descending)
{
    bench_source_frames frames;
    static std::vector<btcriver_row> rows;
    rows.assign(BTCRIVER_ROWS_MAX, btcriver_row{});
    uint32_t seed = 7;
    for (int32_t i = 0; i < BTCRIVER_ROWS_MAX; i++) {
        btcriver_row& r = rows[(size_t)i];
        seed = seed * 1103515245u + 12345u;
        r.time_s = i + 1 < BTCRIVER_ROWS_MAX ? 100 : 101;
        r.amount = r.amount2 = 2147483647;
        r.x = (int32_t)((seed >> 8) % (uint32_t)bench_source_w);
        r.y = (int32_t)((seed >> 4) % (uint32_t)bench_source_h);
        r.drift = (int32_t)(seed % (uint32_t)bench_source_w);
    }
    btcriver_spread_seconds(rows.data(), BTCRIVER_ROWS_MAX);
    if (descending)
        std::reverse(rows.begin(), rows.end());
    btcriver_rows = rows.data();
    btcriver_count = BTCRIVER_ROWS_MAX;
    btcriver_state st{};
    btcriver_reset(&st, 0);
    int32_t t = 0;
    bench_worst worst;
    for (auto _ : state)
        worst.step([&] {
            btcriver_render(&st, frames.target, 0, t += 16);
            benchmark::DoNotOptimize(frames.target);
        });
    worst.report(state);
    state.counters["cursor"] = st.cursor;
    btcriver_rows = nullptr;
    btcriver_count = 0;
}

void BM_WorstBtcriverBurst(benchmark::State& state)
{
    btcriver_worst(state, false);
}
BENCHMARK(BM_WorstBtcriverBurst)->Iterations(1400)->Unit(benchmark::kMillisecond);

void BM_WorstBtcriverDescending(benchmark::State& state)
{
    btcriver_worst(state, true);
}
BENCHMARK(BM_WorstBtcriverDescending)->Iterations(1400)->Unit(benchmark::kMillisecond);

}  // namespace
