// The 3D demo kit's embedded demo at 1280 x 720 with the generated "kit3d"
// set: scene 7 (one turning mesh), scene 9 (the 9,261-copy lattice) and the
// read-back alone (scene 8 draws nothing), one draw_frame per iteration.
// Counters: "ms", milliseconds a frame (against the 16.7 of 60 frames a
// second); "x_memcpy", the frame's time over the best memcpy of the
// 3,686,400 bytes it hands back. Needs an X display with OpenGL (xvfb-run:
// Mesa's software renderer); without one it measures nothing.
// BM_kit3d_obj_seam reads an OBJ text of n corners that all share three
// position indices (mg_obj_seam_text) from memory, n = 200,000 and twice
// that: "ms" a load, whose ratio between the two rows shows the reader's
// growth with the file (about 2 when linear). No display needed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/glshader.h"
#include "bench/bench_ratio.h"
#include "demokit/demo/kit3d_demo.h"
#include "demokit/figures/kit3d_body.h"
#include "platform/plat_window.h"
#include "tools/modelgen/modelgen_kit3d.h"
#include "tools/modelgen/modelgen_obj.h"

namespace fs = std::filesystem;

namespace {

struct kit3d_bench_host {
    bool up = false;
    std::unique_ptr<kit3d::kit3d_demo> demo;
    std::unique_ptr<kit3d::body> a, b;

    kit3d_bench_host()
    {
        const char* d = getenv("DISPLAY");
        if (!d || !*d)
            return;
        char tmpl[] = "/tmp/zelvane-kit3d-bench-XXXXXX";
        if (!mkdtemp(tmpl))
            return;
        fs::current_path(tmpl);
        if (!mg_kit3d_write_data(tmpl))
            return;
        setenv("SDL_VIDEODRIVER", "x11", 1);
        if (plat_video_init() != 0 || glshaders_init(64, 48) != 1)
            return;
        demo = std::make_unique<kit3d::kit3d_demo>();
        demo->load_assets(KIT3D_FRAME_W, KIT3D_FRAME_H);
        demo->load_set();
        a = std::make_unique<kit3d::body>(KIT3D_DEMO_FOLDER "walk_a.bvh");
        b = std::make_unique<kit3d::body>(KIT3D_DEMO_FOLDER "walk_b.bvh");
        demo->figures[0] = a.get();
        demo->figures[1] = b.get();
        up = demo->targets_complete;
    }
};

kit3d_bench_host& host()
{
    static kit3d_bench_host h;
    return h;
}

void run(benchmark::State& state, int32_t scene)
{
    kit3d_bench_host& h = host();
    if (!h.up) {
        state.SkipWithError("no X display with OpenGL");
        return;
    }
    const size_t bytes = (size_t)KIT3D_FRAME_W * KIT3D_FRAME_H * 4;
    std::vector<uint8_t> copy(bytes);
    float pos = 0.0f;
    double frames = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        h.demo->draw_frame(scene, pos, pos, 0.5f, 0.5f, 0.0f);
        benchmark::DoNotOptimize(h.demo->pixels[0][0]);
        frames += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        pos += 1.0f / 60.0f;
    }
    const double n = (double)state.iterations();
    const double per_frame = n > 0 ? frames / n : 0.0;
    const double base = bench_memcpy_best(copy.data(), h.demo->pixels[0], bytes);
    state.counters["ms"] = per_frame * 1000.0;
    state.counters["x_memcpy"] = base > 0 ? per_frame / base : 0.0;
}

void BM_kit3d_scene7(benchmark::State& state)
{
    run(state, 7);
}
void BM_kit3d_scene9(benchmark::State& state)
{
    run(state, 9);
}
void BM_kit3d_readback(benchmark::State& state)
{
    run(state, 8);
}

void BM_kit3d_obj_seam(benchmark::State& state)
{
    std::string text = mg_obj_seam_text((int32_t)state.range(0));
    double seconds = 0.0;
    size_t vertices = 0;
    for (auto _ : state) {
        FILE* f = fmemopen(text.data(), text.size(), "r");
        if (!f) {
            state.SkipWithError("no memory stream");
            return;
        }
        kit3d::kit3d_mesh m;
        m.mirror_vertices = false;
        auto t0 = std::chrono::steady_clock::now();
        m.load_file(f, false);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        fclose(f);
        vertices = m.vertices.size();
    }
    state.counters["ms"] = state.iterations() > 0 ? seconds / (double)state.iterations() * 1000.0 : 0.0;
    state.counters["vertices"] = (double)vertices;
}

}  // namespace

BENCHMARK(BM_kit3d_obj_seam)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_kit3d_scene7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_kit3d_scene9)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_kit3d_readback)->Unit(benchmark::kMillisecond)->UseRealTime();
