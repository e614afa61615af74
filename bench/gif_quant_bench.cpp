// The box quantizer on one 640 x 480 frame of 32-bit pixels, and one
// recorder grab of that frame (quantizer plus the frame's records), in
// Mpixel/s and as a multiple of the time memcpy takes for the frame's bytes
// ("x_memcpy"). The quantizer's progress lines go to /dev/null meanwhile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "bench/bench_ratio.h"
#include "gif/gif_model.h"
#include "gif/gif_quant.h"
#include "gif/gif_rec.h"

namespace {

const int W = 640, H = 480;

// A smooth gradient with some noise, as a grabbed output frame looks.
std::vector<uint32_t> make_frame()
{
    std::vector<uint32_t> f((size_t)W * H);
    uint32_t x = 12345;
    for (int y = 0; y < H; y++)
        for (int i = 0; i < W; i++) {
            x = x * 1103515245u + 12345u;
            int n = (int)((x >> 24) & 15);
            uint32_t r = (uint32_t)std::min(i * 255 / W + n, 255), g = (uint32_t)std::min(y * 255 / H + n, 255);
            f[(size_t)y * W + i] = r << 16 | g << 8 | (uint32_t)((i + y) & 255);
        }
    return f;
}

double memcpy_seconds()
{
    static double s = [] {
        std::vector<uint32_t> a((size_t)W * H, 1), b((size_t)W * H);
        return bench_memcpy_best(b.data(), a.data(), a.size() * sizeof(uint32_t));
    }();
    return s;
}

void counters(benchmark::State& state)
{
    double n = (double)state.iterations();
    state.counters["Mpixel/s"] = benchmark::Counter(n * W * H / 1e6, benchmark::Counter::kIsRate);
    state.counters["x_memcpy"] =
        benchmark::Counter(n * memcpy_seconds(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Sends stderr to /dev/null for its lifetime.
struct quiet_stderr {
    int saved = dup(2);
    quiet_stderr()
    {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(null);
    }
    ~quiet_stderr()
    {
        dup2(saved, 2);
        close(saved);
    }
};

void BM_gif_quantize(benchmark::State& state)
{
    std::vector<uint32_t> frame = make_frame();
    std::vector<uint8_t> indices(frame.size());
    std::vector<gif_color> entries(256);
    gif_palette pal{256, entries.data()};
    memcpy_seconds();
    {
        quiet_stderr quiet;
        for (auto _ : state) {
            gif_quantize((const uint8_t*)frame.data(), W * H, indices.data(), &pal);
            benchmark::ClobberMemory();
        }
    }
    counters(state);
}

void BM_gif_rec_add_frame(benchmark::State& state)
{
    std::vector<uint32_t> frame = make_frame();
    memcpy_seconds();
    {
        quiet_stderr quiet;
        gif_rec_start(W, H, 0);
        int n = 0;
        for (auto _ : state) {
            // A fresh recording now and then, so memory stays small.
            if (++n % 64 == 0)
                gif_rec_start(W, H, 0);
            gif_rec_add_frame(frame.data(), 4);
        }
        gif_rec_free();
    }
    counters(state);
}

BENCHMARK(BM_gif_quantize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_gif_rec_add_frame)->Unit(benchmark::kMillisecond);

}  // namespace
