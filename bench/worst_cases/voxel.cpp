// The voxel editor's load of a large "izoload.dat", as the editor writes
// it, read into the grid as the panel's load button asks: a share every
// tick of the slot (cubrik_tick), the grid of the load before emptied in
// shares too. worst_ms is the slowest tick. A full level: 65,536 cells
// spread over all 33 objects; huge: 32 levels, 2,097,152 cells (57 MB).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/bench_source.h"
#include "bench/bench_worst.h"
#include "config/file_ops.h"
#include "sources/data/cubrik/cubrik_file.h"
#include "sources/data/cubrik/cubrik_grid.h"
#include "sources/data/cubrik/cubrik_load.h"
#include "sources/data/cubrik/src_cubrik.h"

namespace {

void voxel_load(benchmark::State& state, int32_t cells)
{
    bench_work_folder("voxel", false);
    std::filesystem::create_directory("dat");
    if (!cubrik_grid_alloc()) {
        state.SkipWithError("no grid");
        return;
    }
    cubrik_grid_clear();
    for (int32_t k = 0; k < cells; k++)
        cubrik_cell_put(k, izo_cell{0, 27, 20, 3, k % 32, 1 + k % 33, 0, k % 256});
    cubrik_palette pal{};
    char written[FILE_PATH_MAX];
    if (src_cubrik_save(&pal, written, sizeof written) != 0) {
        state.SkipWithError("not saved");
        return;
    }
    std::filesystem::rename(std::filesystem::path("dat") / written, "dat/" CUBRIK_LOAD_NAME);
    state.counters["bytes"] = (double)std::filesystem::file_size("dat/" CUBRIK_LOAD_NAME);
    cubrik_state st{};
    int64_t ticks = 0, loads = 0;
    bench_worst worst;
    for (auto _ : state) {
        worst.step([&] { st.load_ticket = cubrik_load_begin(&st.palette); });
        while (cubrik_load_busy()) {
            worst.step([&] { cubrik_tick(&st); });
            ticks++;
        }
        loads++;
    }
    state.counters["ticks"] = loads ? (double)ticks / (double)loads : 0;
    worst.report(state);
    cubrik_grid_free();
}

void BM_WorstVoxelLoad(benchmark::State& state)
{
    voxel_load(state, 65536);
}
BENCHMARK(BM_WorstVoxelLoad)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_WorstVoxelLoadHuge(benchmark::State& state)
{
    voxel_load(state, 32 * 65536);
}
BENCHMARK(BM_WorstVoxelLoadHuge)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
