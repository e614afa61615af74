// The needlewood source's start-up: command 0 builds the five pin scenes
// (the mask from the committed assets, which serve as "dat"), run once.
// Counter "s": seconds of the whole command.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "sources/pin_scenes/src_needlewood.h"

namespace {

void BM_NeedlewoodInit(benchmark::State& state)
{
    char dir[] = "/tmp/zelvane-bench-needlewood-XXXXXX";
    if (!mkdtemp(dir))
        abort();
    std::filesystem::current_path(dir);
    std::filesystem::create_directory_symlink(std::string(ZELVANE_SOURCE_DIR) + "/assets", "dat");
    for (auto _ : state) {
        module_ctx c{};
        c.name = "needlewood";
        const auto t0 = std::chrono::steady_clock::now();
        src_needlewood_proc(MOD_CMD_INIT, &c);
        const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
        state.counters["s"] = d.count();
    }
}
BENCHMARK(BM_NeedlewoodInit)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
