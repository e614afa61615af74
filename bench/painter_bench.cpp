// The painter's stamp at 1920 x 1080: the brush built from the blob (table
// and 512 x 512 look-ups) plus one stamp through the render, next to a
// memcpy of the 1 MB brush; the "vs_memcpy" counter is the time ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "bench/bench_ratio.h"
#include "gfx/coltab.h"
#include "gui/tools/tool_painter.h"

namespace {

const int32_t kW = 1920, kH = 1080;
const size_t kBrushBytes = (size_t)PAINTER_BLOB_SIZE * PAINTER_BLOB_SIZE * 4;

// The painter in slot 0 at 1920 x 1080 after its reset: the layer, the kept
// and scratch frames, the blob (a cone, 255 at the centre down to 0 at
// radius 256) and its brush; step renders once with the pointer moved.
struct painter_scene {
    std::vector<uint32_t> frame, kept, scratch;
    std::vector<uint8_t> blob;
    painter_state st;
    uint32_t* target;
    int32_t moves = 0;
    painter_scene()
    {
        coltab_build(nullptr, 0);
        frame_width = kW;
        frame_height = kH;
        frame.assign((size_t)kW * (kH + 1), 0x303030);
        kept.assign(frame.size(), 0);
        scratch.assign(frame.size(), 0);
        keep_frames[0] = kept.data();
        fx_frames[0] = scratch.data();
        blob.assign((size_t)PAINTER_BLOB_SIZE * PAINTER_BLOB_SIZE, 0);
        for (int32_t y = 0; y < PAINTER_BLOB_SIZE; y++)
            for (int32_t x = 0; x < PAINTER_BLOB_SIZE; x++) {
                double r = std::hypot(x - 256.0, y - 256.0) / 256.0;
                blob[(size_t)y * PAINTER_BLOB_SIZE + x] = (uint8_t)(r >= 1 ? 0 : 255 * (1 - r));
            }
        painter_blob_src = picture{PIC_8BIT, PAINTER_BLOB_SIZE, PAINTER_BLOB_SIZE, blob.data(), nullptr, nullptr, 0};
        gfx_pic_create32(&painter_blob[0], PAINTER_BLOB_SIZE, PAINTER_BLOB_SIZE);
        module_ctx ctx{};
        tool_painter_proc(MOD_CMD_RESET, &ctx);
        st = painter_block;
        target = frame.data();
    }
    ~painter_scene()
    {
        free(painter_blob[0].pixels);
        painter_blob[0] = picture{};
        painter_blob_src = picture{};
        keep_frames[0] = nullptr;
        fx_frames[0] = nullptr;
    }
    void step()
    {
        st.pen_x = 600 + (moves & 255);
        st.pen_y = 500;
        moves++;
        module_ctx c{};
        c.instance = &st;
        c.target = &target;
        tool_painter_proc(MOD_CMD_RENDER, &c);
        benchmark::DoNotOptimize(target);
    }
};

// mode 0 paint (add), 1 alpha (sprite), 2 erase (colour table).
void BM_PainterStamp(benchmark::State& state)
{
    painter_scene sc;
    sc.st.keep = 0;
    sc.st.mode = state.range(0) == 2 ? PAINTER_MODE_ERASE : PAINTER_MODE_PAINT;
    sc.st.alpha_stamp = state.range(0) == 1;
    std::vector<uint32_t> copy(kBrushBytes / 4);
    bench_ratio(
        state, "vs_memcpy", [&] { sc.step(); },
        [&] { memcpy(copy.data(), painter_blob[0].pixels, kBrushBytes); });
    benchmark::DoNotOptimize(copy.data());
}
BENCHMARK(BM_PainterStamp)->Arg(0)->Arg(1)->Arg(2);

// The painter's dearest frame: the pointer moved every frame, so the whole
// 512 x 512 brush is built again and stamped in alpha mode (the sprite blit
// with the blob as alpha) at the largest ramp and full strength, with the
// painting kept (the kept frame copied in before and out after), next to a
// copy of one frame: "ms" a frame and "x_frame".
void BM_PainterWorst(benchmark::State& state)
{
    painter_scene sc;
    sc.st.keep = 1;
    sc.st.mode = PAINTER_MODE_PAINT;
    sc.st.alpha_stamp = 1;
    sc.st.size = PAINTER_RAMP_MAX;
    sc.st.alfa = 255;
    std::vector<uint32_t> copy(sc.frame.size());
    double total = bench_ratio(
        state, "x_frame", [&] { sc.step(); },
        [&] {
            memcpy(copy.data(), sc.frame.data(), (size_t)kW * kH * 4);
            benchmark::DoNotOptimize(copy.data());
        });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}
BENCHMARK(BM_PainterWorst)->Unit(benchmark::kMillisecond);

}  // namespace
