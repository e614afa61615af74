// The picture sources' frames at 1920 x 1080: one render of a source in slot
// 0 per iteration, next to memcpy of one frame in the same run. Counters:
// "ms", milliseconds a frame; "x_frame", the frame's time over that of the
// frame copy.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "bench/bench_ratio.h"
#include "gfx/coltab.h"
#include "sources/frame/src_pics.h"
#include "sources/pictures1/src_alfapic.h"

namespace {

const int32_t kW = 1920, kH = 1080;

struct bench_scene {
    std::vector<uint32_t> layer, scratch, copy;
    std::vector<uint32_t> backdrop_px, sprite_px;
    picture backdrop{}, sprite{};
    uint32_t* target = nullptr;

    bench_scene()
    {
        frame_width = kW;
        frame_height = kH;
        coltab_build(nullptr, 0);
        size_t n = (size_t)kW * (kH + 1);
        layer.assign(n, 0);
        scratch.assign(n, 0);
        copy.assign(n, 0);
        fx_frames[0] = scratch.data();
        target = layer.data();
        backdrop_px.resize((size_t)kW * kH);
        for (int32_t y = 0; y < kH; y++)
            for (int32_t x = 0; x < kW; x++)
                backdrop_px[(size_t)y * kW + x] = 0xFF000000u | (uint32_t)(x & 255) << 16 | (uint32_t)(y & 255) << 8 | 0x40;
        sprite_px.resize(512 * 512);
        for (int32_t y = 0; y < 512; y++)
            for (int32_t x = 0; x < 512; x++) {
                double r = std::hypot(x - 255.5, y - 255.5) / 256.0;
                uint32_t a = r >= 1 ? 0 : (uint32_t)(255 * (1 - r * r));
                sprite_px[(size_t)y * 512 + x] = a << 24 | 0x00E08020;
            }
        backdrop = {PIC_32BIT, kW, kH, backdrop_px.data(), nullptr, nullptr, 0};
        sprite = {PIC_32BIT, 512, 512, sprite_px.data(), nullptr, nullptr, 0};
        src_pics_forget(&alfapic_pics);
        src_pics_append(&alfapic_pics, &sprite);
        src_pics_append(&alfapic_pics, &backdrop);
    }
};

bench_scene& scene()
{
    static bench_scene s;
    return s;
}

// Alfapic's defaults with the sprite over the backdrop, changed by setup.
template <class Setup>
void run_alfapic(benchmark::State& state, Setup setup)
{
    bench_scene& s = scene();
    module_ctx ctx{};
    src_alfapic_proc(MOD_CMD_RESET, &ctx);
    alfapic_state st = alfapic_block;
    st.pic1 = 0;
    st.pic2 = 1;
    st.xx1 = 700;
    st.yy1 = 300;
    setup(st);
    engine_time_ms = 1000;
    double total = bench_ratio(
        state, "x_frame",
        [&] {
            module_ctx c{};
            c.slot = 0;
            c.instance = &st;
            c.target = &s.target;
            src_alfapic_proc(MOD_CMD_RENDER, &c);
            benchmark::DoNotOptimize(s.target);
        },
        [&] {
            memcpy(s.copy.data(), s.layer.data(), (size_t)kW * kH * 4);
            benchmark::DoNotOptimize(s.copy.data());
        });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}

void BM_AlfapicFlat(benchmark::State& state)
{
    run_alfapic(state, [](alfapic_state&) {});
}
BENCHMARK(BM_AlfapicFlat)->Unit(benchmark::kMillisecond);

void BM_AlfapicBlended(benchmark::State& state)
{
    run_alfapic(state, [](alfapic_state& st) {
        st.blend_mode = 1;
        st.level = 128;
        st.blend = 0;
    });
}
BENCHMARK(BM_AlfapicBlended)->Unit(benchmark::kMillisecond);

void BM_AlfapicRotated(benchmark::State& state)
{
    run_alfapic(state, [](alfapic_state& st) {
        st.roto1 = 1;
        st.roto2 = 1;
        st.roto1_angle = 100;
        st.roto2_angle = 30;
        st.roto1_scale = 200;
        st.x1 = st.y1 = st.x2 = st.y2 = 512;
        st.xx1 = st.yy1 = 0;
    });
}
BENCHMARK(BM_AlfapicRotated)->Unit(benchmark::kMillisecond);

}  // namespace
