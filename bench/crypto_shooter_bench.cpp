// The crypto shooter scene at 1920 x 1080 on the show's own pictures (the
// assets folder read as loose files): one 20 ms tick and one frame drawn over
// a cleared frame per iteration, the scene started again every 12 seconds,
// next to memcpy of one frame in the same run. Counters: "ms", milliseconds
// a frame; "x_frame", the frame's time over that of the frame copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "tests/test_paths.h"
#include "app/engine_state.h"
#include "bench/bench_ratio.h"
#include "gfx/coltab.h"
#include "gfx/gfx_fill.h"
#include "platform/plat_rand.h"
#include "sources/crypto/crypto_shooter.h"
#include "sources/crypto/src_crypto.h"

namespace {

const int32_t kW = 1920, kH = 1080;

void BM_CryptoShooterFrame(benchmark::State& state)
{
    namespace fs = std::filesystem;
    frame_width = kW;
    frame_height = kH;
    coltab_build(nullptr, 0);
    const fs::path home = fs::current_path();
    const fs::path scratch = fs::temp_directory_path() / "zelvane-bench-crypto-shooter";
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    fs::create_directory_symlink(std::string(test_source_dir()) + "/assets", scratch / "dat");
    fs::current_path(scratch);
    src_crypto_reset(&crypto_block, kW, kH, src_crypto_phrase);
    engine_time_ms = 0;
    src_crypto_shooter_init();
    fs::current_path(home);
    fs::remove_all(scratch);
    if (!crypto_shooter_pics[SHOOTER_PIC_TERRAIN].pixels) {
        state.SkipWithError("the scene's pictures did not load");
        return;
    }
    crypto_block.scene_start = 0;
    const auto start = std::make_unique<src_crypto_state>(crypto_block);

    std::vector<uint32_t> frame((size_t)kW * (kH + 1)), copy((size_t)kW * (kH + 1));
    const double total = bench_ratio(
        state, "x_frame",
        [&] {
            if (engine_time_ms >= 12000) {
                crypto_block = *start;
                engine_time_ms = 0;
            }
            engine_time_ms += 20;
            src_crypto_shooter_tick(&crypto_block, 20);
            gfx_clear(frame.data());
            src_crypto_shooter_render(frame.data(), &crypto_block);
            benchmark::DoNotOptimize(frame.data());
        },
        [&] {
            memcpy(copy.data(), frame.data(), (size_t)kW * kH * 4);
            benchmark::DoNotOptimize(copy.data());
        });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}
BENCHMARK(BM_CryptoShooterFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
