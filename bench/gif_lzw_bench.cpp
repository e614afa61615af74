// LZW coding of one 640 x 480 image of 8-bit indices: noise (the dictionary
// fills and clears over and over) and runs (long strings), in Mpixel/s and as
// a multiple of the time memcpy takes for the image's bytes ("x_memcpy").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/bench_ratio.h"
#include "gif/gif_lzw.h"
#include "gif/gif_model.h"

namespace {

// Codes one synthetic index image through stdio streams and times each direction alone. Both
// directions build the same kind of image; encoding discards its output, while decoding first
// encodes the image into memory and then replays those bytes.
const int W = 640, H = 480;

gif_image* make_image(bool noise)
{
    gif_image* im = gif_image_new();
    im->width = W;
    im->height = H;
    im->table_size_bits = 8;
    // One block holds all the pixels and the later row pointers point into it, so only rows[0] is
    // a pixel allocation of its own.
    im->rows = (uint8_t**)gif_alloc(H, sizeof(uint8_t*));
    im->rows[0] = (uint8_t*)gif_alloc((size_t)W * H, 1);
    uint32_t x = 12345;
    uint8_t c = 0;
    for (size_t i = 0; i < (size_t)W * H; i++) {
        x = x * 1103515245u + 12345u;
        // Without noise the index is redrawn at about one pixel in 23, so runs average some 23
        // pixels and carry on across row ends.
        if (noise || (x >> 16) % 23 == 0)
            c = (uint8_t)(x >> 20);
        im->rows[0][i] = c;
    }
    for (int y = 1; y < H; y++)
        im->rows[y] = im->rows[0] + (size_t)y * W;
    return im;
}

// Seconds memcpy takes for the image's bytes, best of a few runs.
double memcpy_seconds()
{
    // Measured on the first call only, so all the benchmarks here divide by the same figure.
    static double s = [] {
        std::vector<uint8_t> a((size_t)W * H, 1), b((size_t)W * H);
        return bench_memcpy_best(b.data(), a.data(), a.size());
    }();
    return s;
}

void counters(benchmark::State& state)
{
    double n = (double)state.iterations();
    state.counters["Mpixel/s"] = benchmark::Counter(n * W * H / 1e6, benchmark::Counter::kIsRate);
    // Inverting the rate gives elapsed / (n * memcpy time): 100 iterations in 2 s against a 0.0001
    // s copy give 200.
    state.counters["x_memcpy"] =
        benchmark::Counter(n * memcpy_seconds(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<uint8_t> encoded(const gif_image* im)
{
    char* buf = nullptr;
    size_t len = 0;
    FILE* f = open_memstream(&buf, &len);
    gif_lzw_encode_image(f, im);
    // The stream sets buf and len only on a flush or close, so this must come before the copy; buf
    // is then the caller's to free.
    fclose(f);
    std::vector<uint8_t> out(buf, buf + len);
    free(buf);
    return out;
}

void encode(benchmark::State& state, bool noise)
{
    gif_image* im = make_image(noise);
    memcpy_seconds();
    FILE* f = fopen("/dev/null", "wb");
    for (auto _ : state)
        gif_lzw_encode_image(f, im);
    fclose(f);
    counters(state);
    // Encodes once more outside the timed loop, to get the size of a single image.
    state.counters["bytes"] = (double)encoded(im).size();
    gif_image_free(im);
}

void decode(benchmark::State& state, bool noise)
{
    gif_image* im = make_image(noise);
    std::vector<uint8_t> data = encoded(im);
    memcpy_seconds();
    // The stream reads the vector's own buffer, so data must outlive f.
    FILE* f = fmemopen(data.data(), data.size(), "rb");
    for (auto _ : state) {
        // Each pass must start at the first coded byte, not where the last one stopped.
        rewind(f);
        gif_lzw_decode(f, im);
        benchmark::ClobberMemory();
    }
    fclose(f);
    counters(state);
    gif_image_free(im);
}

void BM_gif_encode_noise(benchmark::State& s) { encode(s, true); }
void BM_gif_encode_runs(benchmark::State& s) { encode(s, false); }
void BM_gif_decode_noise(benchmark::State& s) { decode(s, true); }
void BM_gif_decode_runs(benchmark::State& s) { decode(s, false); }

BENCHMARK(BM_gif_encode_noise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_gif_encode_runs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_gif_decode_noise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_gif_decode_runs)->Unit(benchmark::kMillisecond);

}  // namespace
