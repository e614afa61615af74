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

// mode 0 paint (add), 1 alpha (sprite), 2 erase (colour table).
void BM_PainterStamp(benchmark::State& state)
{
    coltab_build(nullptr, 0);
    frame_width = kW;
    frame_height = kH;
    std::vector<uint32_t> frame((size_t)kW * (kH + 1), 0x303030), kept(frame.size()), scratch(frame.size());
    keep_frames[0] = kept.data();
    fx_frames[0] = scratch.data();
    std::vector<uint8_t> blob((size_t)PAINTER_BLOB_SIZE * PAINTER_BLOB_SIZE);
    for (int32_t y = 0; y < PAINTER_BLOB_SIZE; y++)
        for (int32_t x = 0; x < PAINTER_BLOB_SIZE; x++) {
            double r = std::hypot(x - 256.0, y - 256.0) / 256.0;
            blob[(size_t)y * PAINTER_BLOB_SIZE + x] = (uint8_t)(r >= 1 ? 0 : 255 * (1 - r));
        }
    painter_blob_src = picture{PIC_8BIT, PAINTER_BLOB_SIZE, PAINTER_BLOB_SIZE, blob.data(), nullptr, nullptr, 0};
    gfx_pic_create32(&painter_blob[0], PAINTER_BLOB_SIZE, PAINTER_BLOB_SIZE);
    module_ctx ctx{};
    tool_painter_proc(MOD_CMD_RESET, &ctx);
    painter_state st = painter_block;
    st.keep = 0;
    st.mode = state.range(0) == 2 ? PAINTER_MODE_ERASE : PAINTER_MODE_PAINT;
    st.alpha_stamp = state.range(0) == 1;
    uint32_t* target = frame.data();
    std::vector<uint32_t> copy(kBrushBytes / 4);
    int32_t step = 0;
    bench_ratio(
        state, "vs_memcpy",
        [&] {
            st.pen_x = 600 + (step & 255);
            st.pen_y = 500;
            step++;
            module_ctx c{};
            c.instance = &st;
            c.target = &target;
            tool_painter_proc(MOD_CMD_RENDER, &c);
        },
        [&] { memcpy(copy.data(), painter_blob[0].pixels, kBrushBytes); });
    benchmark::DoNotOptimize(frame.data());
    benchmark::DoNotOptimize(copy.data());
    free(painter_blob[0].pixels);
    painter_blob[0] = picture{};
    painter_blob_src = picture{};
    keep_frames[0] = nullptr;
    fx_frames[0] = nullptr;
}
BENCHMARK(BM_PainterStamp)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
