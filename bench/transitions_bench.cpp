// One step of each preset transition type, and the output stage, at
// 1920 x 1080 halfway through a transition of 1000 ms (e = 500). Counters:
// ms per step, and "x_memcpy", the step's time against one memcpy of a frame
// in the same iterations. The output stage runs all four parts: shift by
// (10, 4), the output mask, master level 128 and 60 + 60 blank rows.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "bench/bench_frames.h"
#include "bench/bench_ratio.h"
#include "gfx/coltab.h"
#include "mixer/mixer.h"
#include "mixer/xfade.h"
#include "mixer/xfade_blow.h"
#include "modules/compositor_output.h"

namespace {

// Times a single transition step and the output stage against a plain frame copy. Each benchmark
// first calls frames() to set the engine's frame size and refill the shared buffers, then passes
// its work and copy_frame to bench_ratio, and turns the returned total into the ms counter through
// report.
const int W = 1920, H = 1080;
std::vector<uint32_t> old_f, live_f, work_f, copy_from, copy_to;

void frames()
{
    frame_width = W;
    frame_height = H;
    if (!coltab)
        coltab_build(nullptr, 0);
    // The engine frames get one row more than the visible height; the copy buffers hold exactly W
    // x H pixels.
    bench_random_frame(old_f, (size_t)W * (H + 1));
    bench_random_frame(live_f, (size_t)W * (H + 1));
    bench_random_frame(work_f, (size_t)W * (H + 1));
    copy_from.assign((size_t)W * H, 1);
    copy_to.assign((size_t)W * H, 0);
}

void copy_frame()
{
    memcpy(copy_to.data(), copy_from.data(), copy_to.size() * 4);
    // Makes the compiler treat the copied pixels as read, so the memcpy cannot be dropped.
    benchmark::ClobberMemory();
}

void report(benchmark::State& state, double t)
{
    // t is the total in seconds over all iterations: 0.5 s over 100 iterations gives 5 ms. With no
    // iterations the counter is 0 instead of a division by zero.
    state.counters["ms"] = state.iterations() ? t * 1000 / (double)state.iterations() : 0;
}

void BM_TransitionStep(benchmark::State& state)
{
    frames();
    const xfade_desc& row = xfade_types[state.range(0)];
    state.SetLabel(row.name);
    // Preparation stays outside the timed lambda, so only step is measured.
    if (state.range(0) == XFADE_BLOW)
        xfade_blow_init();
    // start is optional in a table row; where present it gets the old frame before the first step.
    if (row.start)
        row.start(old_f.data());
    const int32_t param = state.range(0) == XFADE_BLOCK_MOVE ? 100 : 0;
    double t = bench_ratio(state, "x_memcpy",
                           [&] {
                               // work_f is not refilled between iterations, so each step runs over
                               // the previous one's output.
                               row.step(work_f.data(), old_f.data(), live_f.data(), 500, 1000, param);
                               benchmark::ClobberMemory();
                           },
                           copy_frame);
    report(state, t);
}

void BM_OutputStage(benchmark::State& state)
{
    frames();
    std::vector<uint32_t> out, scratch, mask;
    bench_random_frame(out, (size_t)W * (H + 1));
    bench_random_frame(scratch, (size_t)W * (H + 1));
    bench_random_frame(mask, (size_t)W * H);
    // The globals are pointed at local vectors below, so the old values must be put back before
    // those vectors are freed.
    uint32_t* const saved_out = out_frame;
    uint32_t* const saved_fx = fx_frames[0];
    const picture saved_mask = output_shader;
    out_frame = out.data();
    fx_frames[0] = scratch.data();
    output_shader = picture{PIC_32BIT, W, H, mask.data(), nullptr, nullptr, 0};
    output_shift_x = 10;
    output_shift_y = 4;
    // The reset comes first so that it cannot overwrite the settings that follow.
    mixer_reset();
    mixer_state.master_level = 128;
    mixer_state.output_scanline_blank = 1;
    mixer_state.output_scanline_blank_top_hei = 60;
    mixer_state.output_scanline_blank_bottom_hei = 60;
    double t = bench_ratio(state, "x_memcpy",
                           [] {
                               output_finish();
                               benchmark::ClobberMemory();
                           },
                           copy_frame);
    report(state, t);
    out_frame = saved_out;
    fx_frames[0] = saved_fx;
    output_shader = saved_mask;
    output_shift_x = output_shift_y = 0;
}

}  // namespace

// Each Arg is an index into xfade_types, read back through state.range(0).
BENCHMARK(BM_TransitionStep)
    ->Arg(XFADE_CROSS)
    ->Arg(XFADE_ADDS)
    ->Arg(XFADE_ADDS_BLUR)
    ->Arg(XFADE_STRIPE_SHIFT)
    ->Arg(XFADE_BLOCK_MOVE)
    ->Arg(XFADE_BLOW)
    ->ArgName("type")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OutputStage)->Unit(benchmark::kMillisecond)->UseRealTime();
