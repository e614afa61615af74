// Times two operations once each per benchmark iteration and reports the
// first's time as a multiple of the second's in a counter, so speed is given
// against a baseline (memcpy, memset) measured in the same run. Returns the
// first operation's total time in seconds.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>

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
