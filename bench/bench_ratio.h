// Times two operations once each per benchmark iteration and reports the
// first's time as a multiple of the second's in a counter, so speed is given
// against a baseline (memcpy, memset) measured in the same run. Returns the
// first operation's total time in seconds.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>

template <class A, class B>
double bench_ratio(benchmark::State& state, const char* counter, A a, B b)
{
    double ta = 0, tb = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        a();
        auto t1 = std::chrono::steady_clock::now();
        b();
        auto t2 = std::chrono::steady_clock::now();
        ta += std::chrono::duration<double>(t1 - t0).count();
        tb += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters[counter] = tb > 0 ? ta / tb : 0;
    return ta;
}

// Seconds the fastest of 30 copies of `bytes` from src to dst takes: the
// memcpy baseline the benchmarks' "x_memcpy" counters divide by.
inline double bench_memcpy_best(void* dst, const void* src, size_t bytes)
{
    double best = 1e9;
    for (int i = 0; i < 30; i++) {
        auto t0 = std::chrono::steady_clock::now();
        memcpy(dst, src, bytes);
        benchmark::ClobberMemory();
        auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}
