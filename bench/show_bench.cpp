// The built-in show's own frames at 1920 x 1080: the show's data pack (the
// one appended to the built program), its configuration with the GL pass
// off, the sources its timeline places, the mixer and the posteffects, with
// no render workers and with three (4 cores), 1000 frames each. Counters:
// the median and 99th-percentile frame time in ms beside the 16.7 ms of a
// 60 fps frame ("x_60fps" is the 99th percentile against it), and
// "x_memcpy", the median frame against one frame's memcpy timed in the same
// frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_shell.h"
#include "app/engine_init.h"
#include "app/engine_state.h"
#include "app/engine_thread.h"
#include "app/engine_workers.h"
#include "config/confman.h"
#include "config/dpack.h"
#include "modules/mod_startup.h"
#include "modules/mod_table.h"
#include "platform/plat_rand.h"
#include "records/timeline.h"

namespace {

constexpr int FRAMES = 1000;
constexpr double FRAME_60FPS_MS = 1000.0 / 60;

// Starts the show once, in a temporary folder without loose files: false
// when the program's pack or the modules cannot be read.
bool show_started()
{
    static int started = -1;
    if (started >= 0)
        return started == 1;
    started = 0;
    char tmpl[] = "/tmp/zelvane-bench-show-XXXXXX";
    if (!mkdtemp(tmpl))
        return false;
    std::filesystem::current_path(tmpl);
    if (dpack_init_file(ZELVANE_BINARY_DIR "/zelvane") != 0 || dpack_directory.count <= 0)
        return false;
    mod_table = mod_table_rows;
    confman_clear();
    confman_load_builtin(APP_CONFIG_FILE);
    confman_remove("glgpu");
    for (const char* l : {"nosound", "noloader"})
        confman_add_line(l);
    app_settle_resolution();
    engine_init();
    // No display: the frames are made, not presented.
    display_primary_role = DISPLAY_ROLE_NONE;
    display_secondary_role = DISPLAY_ROLE_NONE;
    if (mod_init_all() != 1 || mod_init_posteffects() != 1)
        return false;
    crt_srand(1);
    timeline_start();
    started = 1;
    return true;
}

double ms_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, (size_t)(p * (double)v.size()))];
}

void BM_ShowFrame(benchmark::State& state)
{
    if (!show_started()) {
        state.SkipWithError("the show's pack or modules could not be started");
        return;
    }
    fps_nolimit = 1;
    fps25 = 0;
    render_cores = (uint8_t)state.range(0);
    show_running.store(1);
    run_state.store(RUN_STATE_RUNNING);
    engine_workers_start(render_cores);

    const size_t frame_bytes = (size_t)frame_width * frame_height * 4;
    std::vector<uint8_t> from(frame_bytes, 1), to(frame_bytes);
    std::vector<double> frames, copies;
    frames.reserve(FRAMES);
    copies.reserve(FRAMES);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engine_frame();
        frames.push_back(ms_since(t0));
        t0 = std::chrono::steady_clock::now();
        memcpy(to.data(), from.data(), frame_bytes);
        benchmark::ClobberMemory();
        copies.push_back(ms_since(t0));
    }
    engine_workers_stop();
    const double median = percentile(frames, 0.5), p99 = percentile(frames, 0.99);
    const double copy = percentile(copies, 0.5);
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = p99;
    state.counters["fps60_ms"] = FRAME_60FPS_MS;
    state.counters["x_60fps"] = p99 / FRAME_60FPS_MS;
    state.counters["x_memcpy"] = copy > 0 ? median / copy : 0;
}

}  // namespace

BENCHMARK(BM_ShowFrame)->Arg(0)->Arg(4)->ArgName("cores")->Iterations(FRAMES)->Unit(benchmark::kMillisecond)->UseRealTime();
