// The slowest step of a bench run, reported as the row's `worst_ms` counter:
// a row times each frame (or load step) with bench_worst_step and sets the
// counter once at the end. Shared by every row that is held to a frame
// budget (the worst cases, the clip player, the maker-logo screen).
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

struct bench_worst {
    double worst_ms = 0;

    // Runs one step and keeps the slowest time seen.
    template <class F> void step(F&& f)
    {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        worst_ms = std::max(worst_ms, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }

    // The counter, in milliseconds (not averaged over iterations).
    void report(benchmark::State& state) const { state.counters["worst_ms"] = worst_ms; }
};
