// The emulated PC on our BIOS, idle at its prompt (waiting for a key with
// ticks coming): one slice of 65536 steps, and the ms-dos source's render
// at 1920 x 1080 (a slice, the memory copy, 2000 cells and the cursor),
// each next to the copy of one frame in the same run. Counters: "steps_s",
// steps a second of the slice; "ms", milliseconds a frame; "x_frame", the
// time over that of the frame copy.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "tests/test_paths.h"
#include "bench/bench_ratio.h"
#include "bench/bench_source.h"
#include "pcemu/pcemu_core.h"
#include "pcemu/pcemu_pc.h"
#include "pcemu/src_ms_dos.h"

namespace {

void boot_to_prompt()
{
    static bool booted = false;
    if (booted)
        return;
    booted = true;
    bench_work_folder("pcemu", false);
    std::filesystem::copy_file(std::string(test_binary_dir()) + "/bios", "bios");
    module_ctx ctx{};
    src_ms_dos_proc(MOD_CMD_INIT, &ctx);
    for (int i = 0; i < 4; i++)
        pcemu_run_slice();
}

void BM_PcemuIdleSlice(benchmark::State& state)
{
    bench_source_frames f;
    boot_to_prompt();
    double total = bench_ratio(
        state, "x_frame", [] { pcemu_run_slice(); }, [&] { f.copy_frame(); });
    state.counters["steps_s"] = total > 0 ? 65536.0 * (double)state.iterations() / total : 0;
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}
BENCHMARK(BM_PcemuIdleSlice)->Unit(benchmark::kMillisecond);

void BM_PcemuRender(benchmark::State& state)
{
    bench_source_frames f;
    boot_to_prompt();
    double total = bench_ratio(
        state, "x_frame",
        [&] {
            module_ctx c{};
            c.target = &f.target;
            src_ms_dos_proc(MOD_CMD_RENDER, &c);
            benchmark::DoNotOptimize(f.target);
        },
        [&] { f.copy_frame(); });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}
BENCHMARK(BM_PcemuRender)->Unit(benchmark::kMillisecond);

}  // namespace
