// One empty engine frame (no source in any slot) at 1920 x 1080: the engine's
// own cost per frame, with no render workers and with three (4 cores),
// printed as frames per second.
#include <benchmark/benchmark.h>

#include "app/engine_state.h"
#include "app/engine_thread.h"
#include "app/engine_workers.h"
#include "config/confman.h"
#include "mixer/fader_maps.h"
#include "records/replay.h"

static void BM_EngineEmptyFrame(benchmark::State& state)
{
    frame_width = 1920;
    frame_height = 1080;
    confman_clear();
    replay_setup();
    fader_init();
    fps_nolimit = 1;
    render_cores = (uint8_t)state.range(0);
    show_running.store(1);
    run_state.store(RUN_STATE_RUNNING);
    engine_workers_start(render_cores);
    for (auto _ : state)
        engine_frame();
    engine_workers_stop();
    state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EngineEmptyFrame)->Arg(0)->Arg(4)->ArgName("cores")->Unit(benchmark::kMillisecond)->UseRealTime();
