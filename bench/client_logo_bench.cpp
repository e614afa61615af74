// The vexlogo frame at 1920 x 1080 on the show's committed pictures (the
// assets folder as loose files): one render of slot 1 per iteration at rest
// (6000 ms after the reset), mid-flight (2500 ms) and through the whole
// fly-in (each iteration 20 ms further, from 0 to 5120 and round again),
// next to memcpy of one frame in the same run. Counters: "ms", milliseconds
// a frame; "x_frame", the frame's time over that of the frame copy. The
// source has no settings, so no line changes what a frame costs.
// Beside them the drawing toolkit that the render does not call: the
// ribbon of the logo model's first 64-entry walk (its points 300 in front
// of the viewer) and the logo tiles at level 300. Of the particles source:
// the tick of all 19800 particles with n 20 and 255 (at 4 s, the flock
// flying) and
// the 2 x 2 reduction of a 3840 x 2160 working frame into the layer, and
// whole frames at 8 s (the flock flying and sticking) and 15 s (the reveal
// and the large shapes over it), alone and after a tick of n 255, the flock
// flown there once by 20 ms ticks and restored before each render.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "bench/bench_ratio.h"
#include "bench/bench_particles.h"
#include "bench/bench_source.h"
#include "gfx/coltab.h"
#include "gfx/gfxlib.h"
#include "gfx/gfx_ramp.h"
#include "sources/client_logo/particles_motion.h"
#include "sources/client_logo/particles_render.h"
#include "sources/client_logo/src_particles.h"
#include "sources/client_logo/src_vexlogo.h"
#include "sources/client_logo/vexlogo_ribbon.h"
#include "sources/client_logo/vexlogo_scene.h"
#include "sources/client_logo/vexlogo_tiles.h"

namespace {

const int32_t kW = bench_source_w, kH = bench_source_h;
const int kSlot = 1;

struct bench_vexlogo : bench_source_frames {
    bench_vexlogo()
    {
        gfx_factorials_init();
        bench_work_folder("vexlogo", true);
        module_ctx c{};
        c.name = "vexlogo";
        src_vexlogo_proc(MOD_CMD_INIT, &c);
        if (vexlogo_point_count <= 0)
            abort();
    }
};

bench_vexlogo& frames()
{
    static bench_vexlogo f;
    return f;
}

// step 0: every frame at the time given; else the time advances by step
// and wraps after the fly-in.
void run(benchmark::State& state, int32_t at, int32_t step)
{
    bench_vexlogo& f = frames();
    engine_time_ms = 0;
    module_ctx c{};
    c.slot = kSlot;
    src_vexlogo_proc(MOD_CMD_RESET, &c);
    vexlogo_state st = vexlogo_block;
    int32_t t = at;
    double total = bench_ratio(
        state, "x_frame",
        [&] {
            engine_time_ms = t;
            if (step)
                t = t + step > 5120 ? 0 : t + step;
            module_ctx r{};
            r.slot = kSlot;
            r.instance = &st;
            r.target = &f.target;
            src_vexlogo_proc(MOD_CMD_RENDER, &r);
            benchmark::DoNotOptimize(f.target);
        },
        [&] { f.copy_frame(); });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
    state.counters["points"] = vexlogo_point_count;
}

void BM_VexlogoRest(benchmark::State& state)
{
    run(state, 6000, 0);
}
BENCHMARK(BM_VexlogoRest)->Unit(benchmark::kMillisecond);

void BM_VexlogoMidFlight(benchmark::State& state)
{
    run(state, 2500, 0);
}
BENCHMARK(BM_VexlogoMidFlight)->Unit(benchmark::kMillisecond);

void BM_VexlogoFlyIn(benchmark::State& state)
{
    run(state, 0, 20);
}
BENCHMARK(BM_VexlogoFlyIn)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The toolkit's frames, each drawn over a cleared frame.
void toolkit(benchmark::State& state, void (*draw)(uint32_t*))
{
    bench_vexlogo& f = frames();
    double total = bench_ratio(
        state, "x_frame",
        [&] {
            memset(f.layer.data(), 0, (size_t)kW * kH * 4);
            draw(f.layer.data());
            benchmark::DoNotOptimize(f.layer.data());
        },
        [&] {
            memcpy(f.copy.data(), f.layer.data(), (size_t)kW * kH * 4);
            benchmark::DoNotOptimize(f.copy.data());
        });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}

void BM_VexlogoRibbon(benchmark::State& state)
{
    frames();
    if (vexlogo_model_logo.object_count < 1 || vexlogo_walk_entries < 64)
        abort();
    model3d_object* o = &vexlogo_model_logo.objects[0];
    for (int32_t i = 0; i < o->vertex_count; i++) {
        model3d_vertex* v = &o->vertices[i];
        v->cx = v->x;
        v->cy = v->y;
        v->cz = v->z + 300.0f;
    }
    vexlogo_elapsed = 1800;
    toolkit(state, [](uint32_t* frame) {
        vexlogo_draw_walk_ribbon(frame, 0, kSlot, &vexlogo_model_logo.objects[0], vexlogo_walks, 64, 0, 1.0f, 0.5f,
                                 30.0f);
    });
}
BENCHMARK(BM_VexlogoRibbon)->Unit(benchmark::kMillisecond);

void BM_VexlogoTiles300(benchmark::State& state)
{
    frames();
    toolkit(state, [](uint32_t* frame) { vexlogo_draw_tiles(frame, 300); });
}
BENCHMARK(BM_VexlogoTiles300)->Unit(benchmark::kMillisecond);

void BM_ParticlesTick(benchmark::State& state)
{
    const int32_t n = (int32_t)state.range(0);
    bench_vexlogo& f = frames();
    engine_time_ms = 0;
    particles_reset();
    const std::vector<particle> launched(particles_flock, particles_flock + PARTICLES_COUNT);
    int32_t frame = 0;
    double total = bench_ratio(
        state, "x_frame",
        [&] {
            // 4 s in, then 20 ms a tick; launched anew every 200 ticks so the
            // flock stays in flight.
            if (frame++ % 200 == 0)
                memcpy(particles_flock, launched.data(), sizeof particles_flock);
            engine_time_ms = 4000 + 20 * (frame % 200);
            particles_step_all(n, 0);
            benchmark::DoNotOptimize(particles_flock);
        },
        [&] {
            memcpy(f.copy.data(), f.layer.data(), (size_t)kW * kH * 4);
            benchmark::DoNotOptimize(f.copy.data());
        });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}
// 255: the most a tick can ask for (a long frame at a high slot speed).
BENCHMARK(BM_ParticlesTick)->Arg(20)->Arg(255)->Unit(benchmark::kMillisecond);

void BM_ParticlesReduction(benchmark::State& state)
{
    bench_vexlogo& f = frames();
    std::vector<uint32_t> work((size_t)4 * kW * kH);
    for (size_t i = 0; i < work.size(); i++)
        work[i] = (uint32_t)(i * 2654435761u);
    double total = bench_ratio(
        state, "x_frame",
        [&] {
            gfx_shrink_half(f.layer.data(), work.data(), kW, kH);
            benchmark::DoNotOptimize(f.layer.data());
        },
        [&] {
            memcpy(f.copy.data(), f.layer.data(), (size_t)kW * kH * 4);
            benchmark::DoNotOptimize(f.copy.data());
        });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}
BENCHMARK(BM_ParticlesReduction)->Unit(benchmark::kMillisecond);

// The flock as it stands at 8 s and at 15 s of a run at normal speed.
struct particles_flown {
    std::vector<particle> at8, at15;
    particles_flown()
    {
        frames();
        bench_particles_start();
        for (int32_t t = 20; t <= 15000; t += 20) {
            engine_time_ms = t;
            particles_step_all(20, 0);
            if (t == 8000)
                at8.assign(particles_flock, particles_flock + PARTICLES_COUNT);
        }
        at15.assign(particles_flock, particles_flock + PARTICLES_COUNT);
    }
};

void BM_ParticlesFrame(benchmark::State& state)
{
    bench_vexlogo& f = frames();
    static particles_flown flown;
    const int32_t at = (int32_t)state.range(0), n = (int32_t)state.range(1);
    const std::vector<particle>& flock = at < 15000 ? flown.at8 : flown.at15;
    double total = bench_ratio(
        state, "x_frame",
        [&] {
            memcpy(particles_flock, flock.data(), sizeof particles_flock);
            engine_time_ms = at;
            if (n > 0)
                particles_step_all(n, 0);
            particles_draw(f.layer.data(), at);
            benchmark::DoNotOptimize(f.layer.data());
        },
        [&] {
            memcpy(f.copy.data(), f.layer.data(), (size_t)kW * kH * 4);
            benchmark::DoNotOptimize(f.copy.data());
        });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}
// The frame alone, and with the most expensive tick before it (n 255).
BENCHMARK(BM_ParticlesFrame)
    ->Args({8000, 0})
    ->Args({15000, 0})
    ->Args({8000, 255})
    ->Args({15000, 255})
    ->Unit(benchmark::kMillisecond);

}  // namespace
