// A full 1920 x 1080 frame blit and fill next to memcpy and memset of the
// same bytes; the "vs_memcpy" and "vs_memset" counters are the time ratios.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "bench/bench_ratio.h"
#include "gfx/gfx_blit.h"
#include "gfx/gfx_fill.h"

namespace {

const int32_t kW = 1920, kH = 1080;
const size_t kBytes = (size_t)kW * kH * 4;

// Both at the full frame size; bytes counted as read and written.
template <class A, class B>
void compare(benchmark::State& state, const char* counter, A a, B b)
{
    frame_width = kW;
    frame_height = kH;
    bench_ratio(state, counter, a, b);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kBytes * 2);
}

void BM_BlitFullFrame(benchmark::State& state)
{
    std::vector<uint32_t> src((size_t)kW * kH, 0x00336699), dst((size_t)kW * kH);
    picture pic{PIC_32BIT, kW, kH, src.data(), nullptr, nullptr, 0};
    compare(
        state, "vs_memcpy", [&] { gfx_blit(dst.data(), 0, 0, -1, -1, &pic, 0, 0); },
        [&] { memcpy(dst.data(), src.data(), kBytes); });
    benchmark::DoNotOptimize(dst.data());
}
BENCHMARK(BM_BlitFullFrame);

void BM_FillFullFrame(benchmark::State& state)
{
    std::vector<uint32_t> dst((size_t)kW * kH);
    const uint8_t colour[3] = {10, 20, 30};
    compare(
        state, "vs_memset", [&] { gfx_fill(dst.data(), colour); }, [&] { memset(dst.data(), 0x1E, kBytes); });
    benchmark::DoNotOptimize(dst.data());
}
BENCHMARK(BM_FillFullFrame);

}  // namespace
