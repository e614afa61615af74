// The voxel editor's load of a full level: "izoload.dat" with the palette
// and 65,536 cells (level 0 every cell, spread over all 33 objects), as the
// editor writes it, read into the grid as the panel's load button does.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/bench_source.h"
#include "bench/bench_worst.h"
#include "config/file_ops.h"
#include "sources/data/cubrik/cubrik_file.h"
#include "sources/data/cubrik/cubrik_grid.h"

namespace {

void BM_WorstVoxelLoad(benchmark::State& state)
{
    bench_work_folder("voxel", false);
    std::filesystem::create_directory("dat");
    if (!cubrik_grid_alloc()) {
        state.SkipWithError("no grid");
        return;
    }
    for (int32_t k = 0; k < 65536; k++)
        cubrik_cell_put(k, izo_cell{0, 27, 20, 3, k % 32, 1 + k % 33, 0, k % 256});
    cubrik_palette pal{};
    char written[FILE_PATH_MAX];
    if (src_cubrik_save(&pal, written, sizeof written) != 0) {
        state.SkipWithError("not saved");
        return;
    }
    std::filesystem::rename(std::filesystem::path("dat") / written, "dat/" CUBRIK_LOAD_NAME);
    state.counters["bytes"] = (double)std::filesystem::file_size("dat/" CUBRIK_LOAD_NAME);
    int32_t right[3], left[3], top[3];
    bench_worst worst;
    for (auto _ : state)
        worst.step([&] { benchmark::DoNotOptimize(src_cubrik_load(&pal, 0, right, left, top)); });
    worst.report(state);
    cubrik_grid_free();
}
BENCHMARK(BM_WorstVoxelLoad)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
