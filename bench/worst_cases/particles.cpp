// The particles source's heaviest seconds, tick and render of each frame at
// 40 frames a second (25 steps of every particle in flight a tick): around
// 3 s (the whole flock released, the dissolve squares growing over the
// intro), 4 s (the intro fading, the first particles sticking) and 5 s (the
// last and largest dissolve squares). The flock is flown there once, frame
// by frame with its renders (so that it sticks as in the show), and restored
// before each run of the 0.5 s around the time. Beside worst_ms the row
// reports the mean frame (`mean_ms`) and the animation time of the slowest
// (`worst_at`, ms), so that a spike shows whether it is a frame of its own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "bench/bench_particles.h"
#include "bench/bench_source.h"
#include "bench/bench_worst.h"
#include "sources/client_logo/particles_motion.h"
#include "sources/client_logo/particles_render.h"
#include "sources/client_logo/src_particles.h"

namespace {

const int32_t kStep = 25;  // ms a frame: 40 fps

struct particles_run : bench_source_frames {
    std::vector<particle> at[3];  // the flock at 2.75, 3.75 and 4.75 s
    particles_run()
    {
        bench_work_folder("particles", true);
        bench_particles_start();
        for (int32_t t = kStep; t <= 4750; t += kStep) {
            frame(t);
            if (t >= 2750 && t % 1000 == 750)
                at[t / 1000 - 2].assign(particles_flock, particles_flock + PARTICLES_COUNT);
        }
    }
    // One frame at t ms after the reset: the tick, then the render.
    void frame(int32_t t)
    {
        engine_time_ms = t;
        particles_step_all(kStep, 0);
        particles_draw(layer.data(), t);
        benchmark::DoNotOptimize(layer.data());
    }
};

particles_run& run()
{
    static particles_run r;
    return r;
}

void worst_particles(benchmark::State& state, int32_t second)
{
    particles_run& r = run();
    bench_worst worst;
    double sum_ms = 0;
    int32_t frames = 0, worst_at = 0;
    for (auto _ : state) {
        memcpy(particles_flock, r.at[second - 3].data(), sizeof particles_flock);
        for (int32_t t = second * 1000 - 250 + kStep; t <= second * 1000 + 250; t += kStep) {
            const double before = worst.worst_ms;
            const auto t0 = std::chrono::steady_clock::now();
            worst.step([&] { r.frame(t); });
            sum_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            frames++;
            if (worst.worst_ms > before)
                worst_at = t;
        }
    }
    worst.report(state);
    state.counters["mean_ms"] = frames ? sum_ms / frames : 0;
    state.counters["worst_at"] = worst_at;
}

void BM_WorstParticles3s(benchmark::State& state)
{
    worst_particles(state, 3);
}
BENCHMARK(BM_WorstParticles3s)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WorstParticles4s(benchmark::State& state)
{
    worst_particles(state, 4);
}
BENCHMARK(BM_WorstParticles4s)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WorstParticles5s(benchmark::State& state)
{
    worst_particles(state, 5);
}
BENCHMARK(BM_WorstParticles5s)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
