// The tq-3d frame at 1920 x 1080 on a sphere of 8192 faces: one render of
// slot 0 per iteration, next to memcpy of one frame in the same run.
// Counters: "ms", milliseconds a frame; "x_frame", the frame's time over
// that of the frame copy.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "bench/bench_ratio.h"
#include "gfx/coltab.h"
#include "gfx/gfxlib.h"
#include "gui/tool_colors.h"
#include "r3d/model3d_build.h"
#include "sources/view3d/src_tq_3d.h"
#include "sources/view3d/tq3d_list.h"

namespace {

const int32_t kW = 1920, kH = 1080;
const int32_t kRings = 64, kSegments = 64;  // 2 x 64 x 64 faces

// A sphere of radius 60 at depth 400, u and v around and along it.
int32_t load_sphere(const char* path, model3d* model)
{
    model3d_set_name(model, path);
    model3d_object* o = nullptr;
    if (!mem_alloc(&o, sizeof *o, 1))
        return 0;
    int32_t points = (kRings + 1) * (kSegments + 1);
    if (!model3d_object_alloc(o, points, 2 * kRings * kSegments)) {
        free(o);
        return 0;
    }
    for (int32_t r = 0; r <= kRings; r++)
        for (int32_t s = 0; s <= kSegments; s++) {
            double a = M_PI * r / kRings, b = 2 * M_PI * s / kSegments;
            float x = (float)(60 * std::sin(a) * std::cos(b)), y = (float)(60 * std::cos(a));
            float z = (float)(400 + 60 * std::sin(a) * std::sin(b));
            model3d_object_point(o, r * (kSegments + 1) + s, x, z, y, (float)s / kSegments, (float)r / kRings);
        }
    int32_t k = 0;
    for (int32_t r = 0; r < kRings; r++)
        for (int32_t s = 0; s < kSegments; s++) {
            int32_t p = r * (kSegments + 1) + s, q = p + kSegments + 1;
            model3d_object_face(o, k++, p, q, p + 1);
            model3d_object_face(o, k++, p + 1, q, q + 1);
        }
    r3d_compute_face_normals(o);
    model->object_count = 1;
    model->objects = o;
    return 1;
}

struct bench_tq3d {
    std::vector<uint32_t> layer, copy, scratch, keep, texels;
    picture texture{};
    uint32_t* target = nullptr;

    bench_tq3d()
    {
        frame_width = kW;
        frame_height = kH;
        coltab_build(nullptr, 0);
        gfx_dots_build();
        size_t n = (size_t)kW * (kH + 1);
        layer.assign(n, 0);
        copy.assign(n, 0);
        scratch.assign(n, 0);
        keep.assign(n, 0);
        target = layer.data();
        fx_frames[0] = scratch.data();
        keep_frames[0] = keep.data();
        texels.resize(256 * 256);
        for (size_t i = 0; i < texels.size(); i++)
            texels[i] = (uint32_t)(i * 2654435761u);
        texture.kind = PIC_32BIT;
        texture.width = texture.height = 256;
        texture.pixels = (uint8_t*)texels.data();
        const tq3d_loaders loaders = {load_sphere, load_sphere};
        const std::string list = "sphere.3d\r\n";
        tq3d_list_parse(list.data(), (int32_t)list.size(), &loaders);
        tq3d_textures[0] = &texture;
        tq3d_texture_count = 1;
    }
};

bench_tq3d& frames()
{
    static bench_tq3d f;
    return f;
}

// The defaults changed by setup, turning about y once every 4 s; each
// iteration draws the frame 20 ms later.
template <class Setup>
void run(benchmark::State& state, Setup setup)
{
    bench_tq3d& f = frames();
    tq3d_state st;
    tq3d_defaults(&st);
    st.rot_yadd = 4000;
    setup(st);
    engine_time_ms = 0;
    double total = bench_ratio(
        state, "x_frame",
        [&] {
            engine_time_ms += 20;
            module_ctx c{};
            c.slot = 0;
            c.instance = &st;
            c.target = &f.target;
            src_tq_3d_proc(MOD_CMD_RENDER, &c);
            benchmark::DoNotOptimize(f.target);
        },
        [&] {
            memcpy(f.copy.data(), f.layer.data(), (size_t)kW * kH * 4);
            benchmark::DoNotOptimize(f.copy.data());
        });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}

// The white anti-aliased wireframe of the defaults.
void BM_Tq3dWireframe(benchmark::State& state)
{
    run(state, [](tq3d_state&) {});
}
BENCHMARK(BM_Tq3dWireframe)->Unit(benchmark::kMillisecond);

// Flat faces shaded by their normals, no outline.
void BM_Tq3dFlat(benchmark::State& state)
{
    run(state, [](tq3d_state& st) {
        st.model_on = 0;
        st.model_flat = 1;
    });
}
BENCHMARK(BM_Tq3dFlat)->Unit(benchmark::kMillisecond);

// Textured faces from a 256 x 256 list texture.
void BM_Tq3dTextured(benchmark::State& state)
{
    run(state, [](tq3d_state& st) {
        st.model_on = 0;
        st.model_tmap = 1;
    });
}
BENCHMARK(BM_Tq3dTextured)->Unit(benchmark::kMillisecond);

// Dot sprites at every corner, a size per face number: the queue fills to
// its 16384 items (the linear search for repeats included) and is drawn.
void BM_Tq3dDots16384(benchmark::State& state)
{
    auto saved = dot_params[0];
    dot_params[0].size_amp = 20;
    dot_params[0].size_mul = 37;
    run(state, [](tq3d_state& st) {
        st.model_on = 0;
        st.model_dots = 1;
    });
    dot_params[0] = saved;
}
BENCHMARK(BM_Tq3dDots16384)->Unit(benchmark::kMillisecond);

// The merge lines between the sphere and its copy turned the other way.
void BM_Tq3dMerge(benchmark::State& state)
{
    run(state, [](tq3d_state& st) {
        st.model_on = 0;
        st.merge_on = 1;
        st.merge_line = -1;
        st.rot_yadd2 = -4000;
    });
}
BENCHMARK(BM_Tq3dMerge)->Unit(benchmark::kMillisecond);

}  // namespace
