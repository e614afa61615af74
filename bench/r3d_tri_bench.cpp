// Triangles on a 1920 x 1080 frame, right-angled with two sides of 16, 128
// and 1024 pixels at scattered places: triangles per second ("tri/s") and the
// time against a plain store of the same covered bytes, timed in the same
// iterations (1 = as fast as the store). Flat and blended fills go against
// memset ("vs_memset"); textured (depth 1 and in perspective) and tinted ones
// against memcpy ("vs_memcpy").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "bench/bench_ratio.h"
#include "gfx/coltab.h"
#include "platform/plat_rand.h"
#include "r3d/r3d_tri_blend_color.h"
#include "r3d/r3d_tri_flat.h"
#include "r3d/r3d_tri_textured.h"
#include "r3d/r3d_tri_tint.h"

namespace {

const int32_t kW = 1920, kH = 1080;
const int kBatch = 64;

struct Tri {
    model3d_vertex v[3]{};
    model3d_face f{};
};

// kBatch right-angled triangles with sides of the given length at scattered
// places, u and v running 0..1 along the two sides.
std::vector<Tri> place(int32_t side)
{
    std::vector<Tri> tris(kBatch);
    crt_srand(5);
    for (Tri& t : tris) {
        int32_t x = crt_rand() % (kW - side), y = crt_rand() % (kH - side);
        const int32_t c[6] = {x, y, x + side, y, x, y + side};
        for (int i = 0; i < 3; i++) {
            t.v[i] = {.cz = 1.0f, .sx = c[2 * i], .sy = c[2 * i + 1]};
            t.v[i].u = i == 1 ? 1.0f : 0.0f;
            t.v[i].v = i == 2 ? 1.0f : 0.0f;
            t.f.v[i] = &t.v[i];
        }
    }
    return tris;
}

void set_frame()
{
    frame_width = kW;
    frame_height = kH;
    if (!coltab)
        coltab_build(nullptr, 0);
}

// The bytes one triangle covers (the same at every place): draw paints it
// with fourth bytes 0 over a frame of fourth bytes 255.
template <class Draw>
size_t covered_bytes(std::vector<uint32_t>& frame, Draw draw)
{
    std::fill(frame.begin(), frame.end(), 0xFF336699);
    draw();
    size_t covered = 0;
    for (uint32_t p : frame)
        covered += p >> 24 != 255;
    return covered * 4;
}

// Draws every triangle (draw), then stores the bytes one triangle covers at
// each triangle's place (store(at, bytes)), timed apart in each iteration;
// counter names the store's ratio.
template <class Draw, class Store>
void time_against(benchmark::State& state, const char* counter, std::vector<Tri>& tris,
                  std::vector<uint32_t>& frame, size_t bytes, Draw draw, Store store)
{
    double t_tri = bench_ratio(
        state, counter,
        [&] {
            for (Tri& t : tris)
                draw(t);
            benchmark::ClobberMemory();
        },
        [&] {
            for (Tri& t : tris) {
                size_t at = (size_t)t.v[0].sy * kW + t.v[0].sx;
                store(frame.data() + at, std::min(bytes, (frame.size() - at) * 4));
            }
            benchmark::ClobberMemory();
        });
    state.counters["tri/s"] = benchmark::Counter((double)state.iterations() * kBatch / t_tri);
    state.counters["pixels"] = (double)(bytes / 4);
}

void BM_Triangle(benchmark::State& state)
{
    const int32_t side = (int32_t)state.range(0);
    const bool blend = state.range(1) != 0;
    set_frame();
    std::vector<uint32_t> frame((size_t)kW * kH, 0x00336699);
    static const uint8_t colour[3] = {200, 120, 40};
    std::vector<Tri> tris = place(side);
    size_t bytes = covered_bytes(frame, [&] { r3d_tri_flat(frame.data(), 0, &tris[0].f, colour); });
    time_against(
        state, "vs_memset", tris, frame, bytes,
        [&](Tri& t) {
            if (blend)
                r3d_tri_blend_color(frame.data(), 0, &t.f, colour, 128);
            else
                r3d_tri_flat(frame.data(), 0, &t.f, colour);
        },
        [](uint32_t* at, size_t n) { memset(at, 0x5A, n); });
}

BENCHMARK(BM_Triangle)
    ->ArgNames({"side", "blend"})
    ->ArgsProduct({{16, 128, 1024}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

enum { KIND_TEXTURED = 0, KIND_PERSPECTIVE = 1, KIND_TINT = 2 };

// Textured from a 512 x 512 picture (every corner at depth 1, or at depths
// 1, 2 and 3) and tinted triangles.
void BM_TextureTint(benchmark::State& state)
{
    const int32_t side = (int32_t)state.range(0);
    const int kind = (int)state.range(1);
    set_frame();
    std::vector<uint32_t> frame((size_t)kW * kH, 0x00336699);
    std::vector<uint32_t> texels(512 * 512);
    for (size_t i = 0; i < texels.size(); i++)
        texels[i] = (uint32_t)(i * 2654435761u) & 0x00FFFFFF;
    picture tex = {PIC_32BIT, 512, 512, texels.data(), nullptr, nullptr, 0};
    static const uint8_t colour[3] = {200, 120, 40};
    std::vector<Tri> tris = place(side);
    for (Tri& t : tris) {
        t.f.texture = &tex;
        if (kind == KIND_PERSPECTIVE)
            for (int i = 0; i < 3; i++)
                t.v[i].cz = 1.0f + i;
    }
    size_t bytes = covered_bytes(frame, [&] {
        if (kind == KIND_TINT)
            r3d_tri_tint(frame.data(), 0, &tris[0].f, colour);
        else
            r3d_tri_textured(frame.data(), 0, &tris[0].f, 0);
    });
    std::vector<uint32_t> source(bytes / 4, 0x00A5A5A5);

    time_against(
        state, "vs_memcpy", tris, frame, bytes,
        [&](Tri& t) {
            if (kind == KIND_TINT)
                r3d_tri_tint(frame.data(), 0, &t.f, colour);
            else
                r3d_tri_textured(frame.data(), 0, &t.f, 0);
        },
        [&](uint32_t* at, size_t n) { memcpy(at, source.data(), n); });
}

BENCHMARK(BM_TextureTint)
    ->ArgNames({"side", "kind"})
    ->ArgsProduct({{16, 128, 1024}, {KIND_TEXTURED, KIND_PERSPECTIVE, KIND_TINT}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
