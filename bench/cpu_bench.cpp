// The processor identification on this machine: the name lookup, and the
// one-second measure of the time-stamp counter (its result as a counter).
#include <benchmark/benchmark.h>

#include "app/cpu.h"

static void BM_CpuName(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(cpu_name());
}
BENCHMARK(BM_CpuName);

static void BM_CpuTscRate(benchmark::State& state)
{
    uint32_t rate = 0;
    for (auto _ : state)
        rate = cpu_tsc_rate();
    state.counters["rate"] = rate;
}
BENCHMARK(BM_CpuTscRate)->Iterations(1)->Unit(benchmark::kMillisecond);
