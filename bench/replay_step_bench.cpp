// The replay step over a long show's event list: 10^6 events, all done, so a
// frame's walk only passes over them. Counters: `ns/event`, and `x_scan`, the
// time of one walk over the time memchr takes to scan 10^6 bytes for a byte
// that is not there, measured in the same run (best of 30 scans).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "records/rec_event.h"
#include "records/replay.h"

namespace {

const int32_t EVENTS = 1000000;

double scan_seconds()
{
    static double s = [] {
        std::vector<uint8_t> bytes(EVENTS, 0);
        double best = 1e9;
        for (int i = 0; i < 30; i++) {
            auto t0 = std::chrono::steady_clock::now();
            const void* hit = memchr(bytes.data(), 1, bytes.size());
            benchmark::DoNotOptimize(hit);
            auto t1 = std::chrono::steady_clock::now();
            best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
        }
        return best;
    }();
    return s;
}

int32_t never(rec_event*)
{
    return 0;
}

void BM_ReplayStepDoneEvents(benchmark::State& state)
{
    rec_event_clear();
    rec_event_list.recording = 1;
    for (int32_t i = 0; i < EVENTS; i++)
        rec_event_append(i, "mixer", "cross_fade,64", 1);
    for (auto _ : state)
        replay_step(EVENTS, never, never);
    double n = (double)state.iterations();
    state.counters["ns/event"] = benchmark::Counter(n * EVENTS / 1e9, benchmark::Counter::kIsRate |
                                                                           benchmark::Counter::kInvert);
    state.counters["x_scan"] =
        benchmark::Counter(n * scan_seconds(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    rec_event_clear();
}
BENCHMARK(BM_ReplayStepDoneEvents)->Unit(benchmark::kMillisecond);

} // namespace
