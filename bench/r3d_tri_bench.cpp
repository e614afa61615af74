// Flat and blended triangles on a 1920 x 1080 frame, right-angled with two
// sides of 16, 128 and 1024 pixels at scattered places: triangles per second
// ("tri/s") and the time against memset of the same covered bytes, timed in
// the same iterations ("vs_memset", 1 = as fast as the memset).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "gfx/coltab.h"
#include "platform/plat_rand.h"
#include "r3d/r3d_tri_blend_color.h"
#include "r3d/r3d_tri_flat.h"

namespace {

const int32_t kW = 1920, kH = 1080;
const int kBatch = 64;

struct Tri {
    model3d_vertex v[3]{};
    model3d_face f{};
};

void BM_Triangle(benchmark::State& state)
{
    const int32_t side = (int32_t)state.range(0);
    const bool blend = state.range(1) != 0;
    frame_width = kW;
    frame_height = kH;
    if (!coltab)
        coltab_build(nullptr, 0);
    std::vector<uint32_t> frame((size_t)kW * kH, 0x00336699);
    static const uint8_t colour[3] = {200, 120, 40};

    // Places, and the pixels one triangle covers (the same at every place).
    std::vector<Tri> tris(kBatch);
    crt_srand(5);
    for (Tri& t : tris) {
        int32_t x = crt_rand() % (kW - side), y = crt_rand() % (kH - side);
        const int32_t c[6] = {x, y, x + side, y, x, y + side};
        for (int i = 0; i < 3; i++) {
            t.v[i].sx = c[2 * i];
            t.v[i].sy = c[2 * i + 1];
            t.f.v[i] = &t.v[i];
        }
    }
    r3d_tri_flat(frame.data(), 0, &tris[0].f, colour);
    size_t covered = 0;
    for (uint32_t p : frame)
        covered += p != 0x00336699;
    size_t bytes = covered * 4;

    double t_tri = 0, t_memset = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (Tri& t : tris) {
            if (blend)
                r3d_tri_blend_color(frame.data(), 0, &t.f, colour, 128);
            else
                r3d_tri_flat(frame.data(), 0, &t.f, colour);
        }
        benchmark::ClobberMemory();
        auto t1 = std::chrono::steady_clock::now();
        for (Tri& t : tris) {
            size_t at = (size_t)t.v[0].sy * kW + t.v[0].sx;
            memset(frame.data() + at, 0x5A, std::min(bytes, (frame.size() - at) * 4));
        }
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        t_tri += std::chrono::duration<double>(t1 - t0).count();
        t_memset += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["tri/s"] = benchmark::Counter((double)state.iterations() * kBatch / t_tri);
    state.counters["vs_memset"] = t_memset > 0 ? t_tri / t_memset : 0;
    state.counters["pixels"] = (double)covered;
}

BENCHMARK(BM_Triangle)
    ->ArgNames({"side", "blend"})
    ->ArgsProduct({{16, 128, 1024}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
