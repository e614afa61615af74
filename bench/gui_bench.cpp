// The GUI kit's two heavy paths next to memcpy of the same bytes in the same
// run: a full repaint of a 1920 x 1080 cell screen (every cell changed, one
// pass) and a 640 x 480 picture copy onto the GUI surface. The "vs_memcpy"
// counters are the time ratios.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "app/app_gui_window.h"
#include "bench/bench_ratio.h"
#include "gui/kit/core/gui_blit.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_font_art.h"
#include "gui/kit/core/gui_state.h"

namespace {

const int32_t kW = 1920, kH = 1080;

void gui_start(std::vector<uint32_t>& surface)
{
    surface.assign((size_t)kW * kH, 0);
    gui_width = kW;
    gui_height = kH;
    gui_state_init();
    gui_cells_init(kW, kH);
    gui_font_make(gui_font);
    gui_surface.pixels = surface.data();
    gui_surface.pitch = kW * 4;
}

template <class A, class B>
void compare(benchmark::State& state, size_t bytes, A a, B b)
{
    bench_ratio(state, "vs_memcpy", a, b);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
}

void BM_CellsFullRepaint(benchmark::State& state)
{
    std::vector<uint32_t> surface, copy((size_t)kW * kH);
    gui_start(surface);
    const int32_t cols = kW / 8, rows = kH / 8;
    size_t bytes = (size_t)cols * 8 * rows * 8 * 4;
    uint8_t colour = 0;
    compare(
        state, bytes,
        [&] {
            gui_cells_fill(0, 0, cols, rows, 'A', colour++);
            app_dirty_count = 0;
            gui_cells_repaint(surface.data(), kW * 4);
        },
        [&] { memcpy(copy.data(), surface.data(), bytes); });
    benchmark::DoNotOptimize(copy.data());
}
BENCHMARK(BM_CellsFullRepaint);

void BM_Blit640x480(benchmark::State& state)
{
    std::vector<uint32_t> surface, src((size_t)640 * 480, 0x00336699), copy((size_t)640 * 480);
    gui_start(surface);
    picture pic{PIC_32BIT, 640, 480, src.data(), nullptr, nullptr, 0};
    compare(
        state, src.size() * 4,
        [&] {
            app_dirty_count = 0;
            gui_blit(100, 50, -1, -1, &pic, 0, 0);
        },
        [&] { memcpy(copy.data(), src.data(), src.size() * 4); });
    benchmark::DoNotOptimize(surface.data());
}
BENCHMARK(BM_Blit640x480);

}  // namespace
