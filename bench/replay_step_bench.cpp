// The replay step over a long show's event list of 10^6 events: all done (a
// recording: the walk starts at the cursor, past them), all waiting in time
// order (a replayed log: the walk stops at the first one not due), and in
// file order with one pair out of time order (waiting: the walk goes to the
// end; run: the walk stops early again).
// Also events recorded at the engine time while 10^6 replayed events wait.
// Counters: `ns/event` (a frame's time over the 10^6 events) and `x_scan`,
// a frame's time over the time memchr takes to scan 10^6 bytes for a byte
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

void counters(benchmark::State& state)
{
    double n = (double)state.iterations();
    state.counters["ns/event"] = benchmark::Counter(n * EVENTS / 1e9, benchmark::Counter::kIsRate |
                                                                           benchmark::Counter::kInvert);
    state.counters["x_scan"] =
        benchmark::Counter(n * scan_seconds(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// 10^6 events at 1 ms apart from time 1, done or waiting; swapped: the first
// two change places.
void fill(uint8_t done, bool swapped)
{
    rec_event_clear();
    rec_event_list.recording = 1;
    for (int32_t i = 0; i < EVENTS; i++)
        rec_event_append(swapped && i < 2 ? 2 - i : i + 1, "mixer", "cross_fade,64", done);
}

void BM_ReplayStepDoneEvents(benchmark::State& state)
{
    fill(1, false);
    for (auto _ : state)
        replay_step(EVENTS, never, never);
    counters(state);
    rec_event_clear();
}
BENCHMARK(BM_ReplayStepDoneEvents)->Unit(benchmark::kNanosecond);

void BM_ReplayStepWaitingEvents(benchmark::State& state)
{
    fill(0, false);
    for (auto _ : state)
        replay_step(0, never, never);
    counters(state);
    rec_event_clear();
}
BENCHMARK(BM_ReplayStepWaitingEvents)->Unit(benchmark::kNanosecond);

void BM_ReplayStepOutOfOrder(benchmark::State& state)
{
    fill(0, true);
    for (auto _ : state)
        replay_step(0, never, never);
    counters(state);
    rec_event_clear();
}
BENCHMARK(BM_ReplayStepOutOfOrder)->Unit(benchmark::kMillisecond);

// The pair out of order has run: the walk stops early again.
void BM_ReplayStepOutOfOrderPassed(benchmark::State& state)
{
    fill(0, true);
    replay_step(2, never, never);
    for (auto _ : state)
        replay_step(2, never, never);
    counters(state);
    rec_event_clear();
}
BENCHMARK(BM_ReplayStepOutOfOrderPassed)->Unit(benchmark::kNanosecond);

// One recorded change a frame: added (done) at the engine time in front of
// the waiting events, then the frame's step.
void BM_RecordWhileReplaying(benchmark::State& state)
{
    fill(0, false);
    for (auto _ : state) {
        rec_event_add(0, "mixer", "cross_fade,65", 1);
        replay_step(0, never, never);
    }
    counters(state);
    rec_event_clear();
}
// A fixed count: every pass adds an event.
BENCHMARK(BM_RecordWhileReplaying)->Unit(benchmark::kNanosecond)->Iterations(100000);

} // namespace
