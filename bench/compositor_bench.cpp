// One engine frame of three pattern layers mixed by "cross" at 96 (fader 1)
// and 64 (fader 2) at 1920 x 1080: without render workers frame_render
// renders the three layers itself, with three (4 cores) the workers render
// them. Counters: ms per frame, and "x_memcpy", the frame's time against
// memcpy of the frame bytes it moves (each layer written once, each blend
// reading two frames and writing one, the master chain's copy, and with
// workers the engine thread's copy of layer 0), copied in the same iterations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "app/engine_thread.h"
#include "app/engine_workers.h"
#include "bench/bench_ratio.h"
#include "config/confman.h"
#include "mixer/fader_maps.h"
#include "mixer/mixer.h"
#include "modules/mod_slot.h"
#include "modules/mod_startup.h"
#include "modules/mod_table.h"
#include "records/replay.h"

namespace {

void no_effects(uint8_t, module_ctx* ctx)
{
    static uint8_t work[16];
    ctx->state_block = work;
    ctx->state_size = sizeof work;
}

// The layers' source: a ramp from black to the slot's colour in diagonal
// stripes that move with the engine time, each row one copy of a window of
// the ramp (so a layer costs about a frame's copy).
#define PATTERN_PERIOD 256

void pattern_proc(uint8_t cmd, module_ctx* ctx)
{
    static uint8_t state[16];
    static const uint8_t colour[3][3] = {{255, 96, 0}, {0, 255, 128}, {64, 128, 255}};
    if (cmd == MOD_CMD_RENDER && ctx->target && *ctx->target) {
        uint32_t* frame = *ctx->target;
        const uint8_t* c = colour[(uint32_t)ctx->slot % 3];
        uint32_t ramp[2 * PATTERN_PERIOD];
        for (uint32_t v = 0; v < PATTERN_PERIOD; v++)
            ramp[v] = ramp[v + PATTERN_PERIOD] =
                0xFF000000u | (c[0] * v / 255) << 16 | (c[1] * v / 255) << 8 | c[2] * v / 255;
        const int64_t t = (int64_t)engine_time_ms / 8, dir = (ctx->slot & 1) ? -1 : 1;
        for (int32_t y = 0; y < frame_height; y++) {
            uint32_t* row = frame + (size_t)y * frame_width;
            const int32_t start = (int32_t)(((dir * (y + t)) % PATTERN_PERIOD + PATTERN_PERIOD) % PATTERN_PERIOD);
            for (int32_t x = 0; x < frame_width; x += PATTERN_PERIOD)
                memcpy(row + x, ramp + start, (size_t)std::min(frame_width - x, PATTERN_PERIOD) * 4);
        }
    }
    ctx->state_block = state;
    ctx->state_size = (int32_t)sizeof state;
}

module_desc pattern_table[] = {
    {pattern_proc, "pattern", "pattern", MOD_KIND_SOURCE, MOD_NOT_LOADED, nullptr, nullptr, nullptr, 0},
    {},
};

void BM_CompositorFrame(benchmark::State& state)
{
    frame_width = 1920;
    frame_height = 1080;
    confman_clear();
    confman_add_line("source_pattern");
    mod_table = pattern_table;
    mod_pfx_proc = no_effects;
    replay_setup();
    fader_init();
    mixer_reset();
    if (mod_init_all() != 1 || mod_init_posteffects() != 1) {
        state.SkipWithError("module start-up failed");
        return;
    }
    for (int32_t s = 0; s < 3; s++) {
        mod_slot_release(s);
        mod_slots[s].module = 0;
        mod_slot_reset(s);
    }
    mixer_state.cross_fade = 96;
    mixer_state.cross_fade2 = 64;
    mixer_state.cross_fade3 = 0;
    fps_nolimit = 1;
    render_cores = (uint8_t)state.range(0);
    show_running.store(1);
    run_state.store(RUN_STATE_RUNNING);
    engine_workers_start(render_cores);

    // Frame passes: 3 layers written, 2 blends of 3, the chain's copy of 2,
    // and with workers layer 0 copied (2); a copy reads and writes its bytes.
    const size_t frame_bytes = (size_t)1920 * 1080 * 4;
    const size_t passes = render_cores ? 13 : 11;
    std::vector<uint8_t> from(passes * frame_bytes / 2), to(from.size());
    double t = bench_ratio(state, "x_memcpy", [] { engine_frame(); },
                           [&] {
                               memcpy(to.data(), from.data(), from.size());
                               benchmark::ClobberMemory();
                           });
    engine_workers_stop();
    state.counters["ms"] = state.iterations() ? t * 1000 / (double)state.iterations() : 0;
}

}  // namespace

BENCHMARK(BM_CompositorFrame)->Arg(0)->Arg(4)->ArgName("cores")->Unit(benchmark::kMillisecond)->UseRealTime();
