// Present cost of a 1920 x 1080 frame: the copy into a locked display buffer
// next to a plain memcpy of the same bytes. The ratio counter is the copy's
// time over memcpy's, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

#include "app/engine_state.h"
#include "app/frame_copy.h"

namespace {

const int32_t W = 1920, H = 1080;

double seconds_per(int rounds, const std::function<void()>& fn)
{
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; i++)
        fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / rounds;
}

void BM_present_copy_1080p(benchmark::State& state)
{
    frame_width = W;
    frame_height = H;
    std::vector<uint32_t> src((size_t)W * H, 0x12345678u);
    // A display buffer: 64-byte aligned, pitch a little above the row.
    const int32_t pitch = W * 4 + 256;
    std::vector<uint8_t> store((size_t)pitch * H + 64);
    uint8_t* dst = store.data() + (64 - (uintptr_t)store.data() % 64) % 64;
    std::vector<uint8_t> plain((size_t)W * H * 4, 1);
    for (auto _ : state) {
        frame_copy_to_surface(dst, src.data(), pitch);
        benchmark::ClobberMemory();
    }
    seconds_per(2, [&] { memcpy(plain.data(), src.data(), plain.size()); });
    double copy = seconds_per(20, [&] { frame_copy_to_surface(dst, src.data(), pitch); });
    double mem = seconds_per(20, [&] {
        memcpy(plain.data(), src.data(), plain.size());
        benchmark::ClobberMemory();
    });
    state.counters["ratio_to_memcpy"] = copy / mem;
    state.SetBytesProcessed((int64_t)state.iterations() * W * H * 4);
}

void BM_memcpy_1080p(benchmark::State& state)
{
    std::vector<uint32_t> src((size_t)W * H, 0x12345678u);
    std::vector<uint8_t> dst((size_t)W * H * 4);
    for (auto _ : state) {
        memcpy(dst.data(), src.data(), dst.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * W * H * 4);
}

}  // namespace

BENCHMARK(BM_present_copy_1080p);
BENCHMARK(BM_memcpy_1080p);
