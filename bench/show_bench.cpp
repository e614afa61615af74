// The built-in show's own frames over its whole timeline: the show's data
// pack (the one appended to the built program), its configuration with the
// GL pass off and no display, the sources its timeline places, the mixer,
// the posteffects and the scene fades. The show's clock runs in fixed steps
// (the "fps25" clock at a frame rate chosen per size), so every run covers
// every state of the timeline and the fades between them whatever a frame
// costs; each benchmark plays the timeline once from its start, after one
// quick pass over it (2 frames a second) made before the first.
//
// Arguments: the frame width (1920: 1920 x 1080, 3840: 3840 x 2160), the
// number of render workers (0, or 3: four render cores) and the GUI flag (0:
// the show's default lines, no GUI anywhere; 1: the windowed show's, "win",
// whose start-up sets gui_shown so that the work that only feeds the GUI,
// previews and thumbnails, runs every frame). The engine's frames are
// allocated and the modules started once, for one size and one flag, so one
// process measures one of each; run the others with --benchmark_filter
// (bench/README.md shows how).
//
// Counters of each run: the median and 99th-percentile frame time in ms of
// the whole timeline, "x_60fps" (the 99th percentile over the 16.7 ms of a
// 60 fps frame) and "x_memcpy" (the median frame over one frame's memcpy
// timed after every frame), "split_copy_x" (the same copy cut among the
// engine thread and the workers, engine_split, over the plain one: below 1
// where the machine's memory lets threads copy faster together) and
// "page_faults" (the process's minor page faults during the timed frames:
// a frame-sized buffer first touched inside a frame would add about 2000 at
// 1920 x 1080). After the runs the bench prints a table per state: median
// and 99th percentile of each worker count, and the workers' speed-up
// (median with workers over median without); then, for the run with
// workers, where each state's frames went (engine_workers_times): the engine
// thread's own layers, its wait for the workers, the slowest worker, the
// rest of the frame, the splits and the chunks the workers took of them,
// and the state's page faults.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/app_shell.h"
#include "bench/bench_scratch.h"
#include "app/engine_init.h"
#include "app/engine_split.h"
#include "app/engine_state.h"
#include "app/engine_thread.h"
#include "app/engine_workers.h"
#include "config/confman.h"
#include "config/dpack.h"
#include "gui/gui_kit.h"
#include "gui/kit/core/gui_state.h"
#include "gui/win_main.h"
#include "modules/mod_startup.h"
#include "modules/mod_table.h"
#include "platform/plat_rand.h"
#include "records/timeline.h"
#include "tests/test_paths.h"

namespace {

constexpr double FRAME_60FPS_MS = 1000.0 / 60;
// How long the last state plays before the run ends, ms.
constexpr int32_t LAST_STATE_MS = 16000;

// The show's clock rate per size: every frame of a 60 fps show would take
// minutes at 3840 x 2160 on a shared machine; 30 and 15 steps a second
// still give every fade (1 s and longer) 30 or 15 frames. ZELVANE_SHOW_FPS
// overrides both.
int32_t clock_fps(int32_t width)
{
    if (const char* e = getenv("ZELVANE_SHOW_FPS"))
        if (atoi(e) > 0)
            return atoi(e);
    return width > 1920 ? 15 : 30;
}

int32_t started_width, started_gui;

// Starts the show once, in a temporary folder without loose files: false
// when the program's pack or the modules cannot be read.
bool show_started(int32_t width, int32_t gui)
{
    static int started = -1;
    if (started >= 0)
        return started == 1 && width == started_width && gui == started_gui;
    started = 0;
    started_width = width;
    started_gui = gui;
    const std::string tmpl = bench_scratch_folder("show");
    if (tmpl.empty())
        return false;
    std::filesystem::current_path(tmpl);
    if (dpack_init_file((std::string(test_binary_dir()) + "/zelvane").c_str()) != 0 || dpack_directory.count <= 0)
        return false;
    mod_table = mod_table_rows;
    confman_clear();
    app_arg_windowed = gui ? 1 : 0;
    confman_load_builtin(APP_CONFIG_FILE);
    confman_remove("glgpu");
    confman_remove("resolution");
    for (const char* l : {"nosound", "noloader"})
        confman_add_line(l);
    char size[64];
    snprintf(size, sizeof size, "resolution_x=%d", width);
    confman_add_line(size);
    snprintf(size, sizeof size, "resolution_y=%d", width * 9 / 16);
    confman_add_line(size);
    app_settle_resolution();
    if (frame_width != width)
        return false;
    engine_init();
    if (gui_shown != gui)
        return false;
    // No display: the frames are made, not presented.
    display_primary_role = DISPLAY_ROLE_NONE;
    display_secondary_role = DISPLAY_ROLE_NONE;
    if (mod_init_all() != 1 || mod_init_posteffects() != 1)
        return false;
    // The windowed show builds its main screen on a window's surface of the
    // frame size once the modules are up: the panels' previews exist.
    if (gui) {
        static std::vector<uint32_t> surface;
        surface.assign((size_t)frame_width * frame_height, 0);
        gui_width = frame_width;
        gui_height = frame_height;
        gui_surface.pixels = surface.data();
        gui_surface.pitch = frame_width * 4;
        win_main_build();
    }
    started = 1;
    return true;
}

// The timeline from its start: its inserts and fades posted afresh.
int32_t timeline_restart()
{
    timeline_halt();
    timeline_begin();
    int32_t end = 0;
    for (int32_t i = 0; i < timeline_row_count; i++)
        end = std::max(end, timeline_rows[i].time);
    return end + LAST_STATE_MS;
}

// One pass over the timeline at 2 frames a second before the first run, so
// that no run pays for what the show does once (its states' first inserts,
// pictures decoded on first use) and the runs compare alike.
void warm_up()
{
    static bool done;
    if (done)
        return;
    done = true;
    fps25 = 1;
    fps_video = 2;
    render_cores = 0;
    const int32_t end = timeline_restart();
    while (engine_time_ms < end)
        engine_frame();
}

long minor_faults()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

double ms_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, (size_t)(p * (double)v.size()))];
}

// The timeline's state playing at engine time t: the last row begun.
int state_at(int32_t t)
{
    int s = 0;
    for (int32_t i = 0; i < timeline_row_count; i++)
        if (timeline_rows[i].active && timeline_rows[i].time <= t)
            s = i;
    return s;
}

// A frame's time and where it went: the engine thread's own layers, its
// wait for the workers, the slowest worker's rendering (all 0 without
// workers) and the rest of the frame (clock, compositor, everything after).
struct state_times {
    std::vector<double> frames, own, wait, worker, rest, split, split_wait, splits, helped;
    long faults = 0;   // minor page faults of the process during the state's frames
};

// Per size, worker count and GUI flag, the frame times of every state.
std::map<std::tuple<int32_t, int32_t, int32_t>, std::vector<state_times>> results;

void BM_ShowTimeline(benchmark::State& state)
{
    const int32_t width = (int32_t)state.range(0), workers = (int32_t)state.range(1), gui = (int32_t)state.range(2);
    if (!show_started(width, gui)) {
        state.SkipWithError(started_width != width || started_gui != gui
                                ? "one frame size and GUI flag per process: use --benchmark_filter"
                                : "the show's pack or modules could not be started");
        return;
    }
    fps_nolimit = 1;
    show_running.store(1);
    run_state.store(RUN_STATE_RUNNING);
    warm_up();
    crt_srand(1);
    fps25 = 1;
    fps_video = clock_fps(width);
    render_cores = (uint8_t)(workers == 3 ? 4 : workers == 1 ? 2 : 0);
    const int32_t end = timeline_restart();
    engine_workers_start(render_cores);

    const size_t frame_bytes = (size_t)frame_width * frame_height * 4;
    std::vector<uint8_t> from(frame_bytes, 1), to(frame_bytes);
    std::vector<double> frames, copies, split_copies;
    std::vector<state_times> states((size_t)std::max(1, timeline_row_count));
    for (auto _ : state) {
        while (engine_time_ms < end) {
            const long faults = minor_faults();
            auto t0 = std::chrono::steady_clock::now();
            engine_frame();
            const double ms = ms_since(t0);
            frames.push_back(ms);
            state_times& st = states[(size_t)state_at(engine_time_ms)];
            const engine_layer_times lt = engine_workers_times();
            const double own = (double)lt.own_ns / 1e6, wait = (double)lt.wait_ns / 1e6;
            double slowest = 0;
            for (int64_t w : lt.worker_ns)
                slowest = std::max(slowest, (double)w / 1e6);
            st.faults += minor_faults() - faults;
            st.frames.push_back(ms);
            st.own.push_back(own);
            st.wait.push_back(wait);
            st.worker.push_back(slowest);
            st.rest.push_back(ms - own - wait);
            st.split.push_back((double)lt.split_ns / 1e6);
            st.split_wait.push_back((double)lt.split_wait_ns / 1e6);
            st.splits.push_back(lt.splits);
            st.helped.push_back(lt.split_chunks_helped);
            t0 = std::chrono::steady_clock::now();
            memcpy(to.data(), from.data(), frame_bytes);
            benchmark::ClobberMemory();
            copies.push_back(ms_since(t0));
            // The same copy cut among the engine thread and the workers.
            t0 = std::chrono::steady_clock::now();
            engine_split_each(frame_bytes, 64, [&](size_t b, size_t e) { memcpy(to.data() + b, from.data() + b, e - b); });
            benchmark::ClobberMemory();
            split_copies.push_back(ms_since(t0));
        }
    }
    engine_workers_stop();
    results[{width, workers, gui}] = states;
    const double median = percentile(frames, 0.5), p99 = percentile(frames, 0.99);
    const double copy = percentile(copies, 0.5);
    state.counters["frames"] = (double)frames.size();
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = p99;
    state.counters["worst_ms"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    state.counters["x_60fps"] = p99 / FRAME_60FPS_MS;
    state.counters["x_memcpy"] = copy > 0 ? median / copy : 0;
    // Below 1 when the machine's memory lets the workers copy faster together.
    state.counters["split_copy_x"] = copy > 0 ? percentile(split_copies, 0.5) / copy : 0;
    long faults = 0;
    for (const state_times& st : states)
        faults += st.faults;
    state.counters["page_faults"] = (double)faults;
}

// The per-state tables of one size and GUI flag, in the Markdown of
// bench/README.md.
void print_size(int32_t width, int32_t gui)
{
    auto none = results.find({width, 0, gui}), three = results.find({width, 3, gui});
    if (none == results.end() && three == results.end())
        return;
    printf("\n%d x %d, GUI flag %d, clock %d fps (16.7 ms: a 60 fps frame)\n\n", width, width * 9 / 16, gui,
           clock_fps(width));
    printf("| state | preset | frames | median 0 | p99 0 | median 3 | p99 3 | speed-up |\n");
    printf("|---|---|---|---|---|---|---|---|\n");
    const size_t n = (none != results.end() ? none : three)->second.size();
    for (size_t s = 0; s < n; s++) {
        auto cell = [&](decltype(none) it, double p) {
            return it == results.end() ? 0.0 : percentile(it->second[s].frames, p);
        };
        const double m0 = cell(none, 0.5), m3 = cell(three, 0.5);
        const size_t count = (none != results.end() ? none : three)->second[s].frames.size();
        std::string name = s < (size_t)timeline_row_count ? timeline_rows[s].preset : "";
        printf("| %zu | %s | %zu | %.1f | %.1f | %.1f | %.1f | %.2f |\n", s + 1, name.c_str(), count, m0,
               cell(none, 0.99), m3, cell(three, 0.99), m0 > 0 ? m3 / m0 : 0.0);
    }
    if (three == results.end())
        return;
    printf("\nWith 3 workers, medians in ms: the engine thread's own layers, its wait for the workers, "
           "the slowest worker, the rest of the frame\n\n");
    printf("| state | own | wait | slowest worker | rest | splits | split | split wait | chunks by workers | faults |\n"
           "|---|---|---|---|---|---|---|---|---|---|\n");
    for (size_t s = 0; s < n; s++) {
        const state_times& st = three->second[s];
        printf("| %zu | %.2f | %.2f | %.2f | %.2f | %.0f | %.2f | %.2f | %.0f | %ld |\n", s + 1,
               percentile(st.own, 0.5), percentile(st.wait, 0.5), percentile(st.worker, 0.5),
               percentile(st.rest, 0.5), percentile(st.splits, 0.5), percentile(st.split, 0.5),
               percentile(st.split_wait, 0.5), percentile(st.helped, 0.5), st.faults);
    }
}

void print_states()
{
    for (int32_t width : {1920, 3840})
        for (int32_t gui : {0, 1})
            print_size(width, gui);
}

}  // namespace

BENCHMARK(BM_ShowTimeline)
    ->Args({1920, 0, 0})
    ->Args({1920, 3, 0})
    ->Args({1920, 0, 1})
    ->Args({1920, 3, 1})
    ->Args({3840, 0, 0})
    ->Args({3840, 3, 0})
    ->ArgNames({"width", "workers", "gui"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_states();
    return 0;
}
