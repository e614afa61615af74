// The tq-3d frame at 1920 x 1080 on a sphere of 8192 faces: one render of
// slot 0 per iteration, next to memcpy of one frame in the same run.
// Counters: "ms", milliseconds a frame; "x_frame", the frame's time over
// that of the frame copy.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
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

// Layers of frame-covering fans from depth 900 to 100 (the farthest first
// in the list; points are given as x, depth, height), each four triangles
// around a centre point in view whose other corners lie far outside it:
// every layer covers the whole frame. The layer count is the number after
// "sheets" in the entry's name.
int32_t load_sheets(const char* path, model3d* model)
{
    const char* name = strstr(path, "sheets");
    int32_t layers = name ? std::atoi(name + 6) : 0;
    if (layers < 1)
        return 0;
    model3d_set_name(model, path);
    model3d_object* o = nullptr;
    if (!mem_alloc(&o, sizeof *o, 1))
        return 0;
    if (!model3d_object_alloc(o, 5 * layers, 4 * layers)) {
        free(o);
        return 0;
    }
    const float rim[4][2] = {{-1000, -1000}, {1000, -1000}, {1000, 1000}, {-1000, 1000}};
    for (int32_t i = 0; i < layers; i++) {
        float z = 900.0f - 800.0f * (float)i / (float)layers;
        int32_t c = 5 * i;
        // Centres spread over the view, so their dots and merge lines differ.
        float cx = (float)(i * 37 % 64 - 32) / 160.0f * z, cy = (float)(i * 11 % 32 - 16) / 160.0f * z;
        model3d_object_point(o, c, cx, z, cy, 0.5f, 0.5f);
        for (int32_t k = 0; k < 4; k++)
            model3d_object_point(o, c + 1 + k, rim[k][0], z, rim[k][1], k == 1 || k == 2 ? 1.0f : 0.0f,
                                 k >= 2 ? 1.0f : 0.0f);
        for (int32_t k = 0; k < 4; k++)
            model3d_object_face(o, 4 * i + k, c, c + 1 + k, c + 1 + (k + 1) % 4);
    }
    r3d_compute_face_normals(o);
    model->object_count = 1;
    model->objects = o;
    return 1;
}

int32_t load_entry(const char* path, model3d* model)
{
    return strstr(path, "sheets") ? load_sheets(path, model) : load_sphere(path, model);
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
        const tq3d_loaders loaders = {load_entry, load_entry};
        const std::string list = "sphere.3d\r\nsheets4.3d\r\nsheets480.3d\r\nsheets4096.3d\r\n";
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

// The dearest frames a parameter line and the model list can load: both
// models on a list model of frame-covering fans (the argument: list entry 1
// has 4 layers, 16 faces, whose pixels spend the allowance; entry 2 has 480
// layers, 1920 faces, about the most crossing faces one style's cutting may
// take; entry 3 has 4096 layers, 16384 faces, more than any style may cut),
// each drawn textured, flat tinted over the texture, outlined and with dots
// at the largest sprite size, and merge lines and dots between their
// matching corners (the second model turned a quarter round). Every face
// covers a part of the frame and crosses its edges, so without a limit the
// work is faces x frame plus the cutting of every face for every style
// (entry 1: 74 ms; entry 3 with only the pixels priced: 862 ms); the
// frame's allowance of work is what ends it.
void BM_Tq3dAllowance(benchmark::State& state)
{
    dot_param_set saved[COLORS_DOT_SETS];
    memcpy(saved, dot_params, sizeof saved);
    for (auto& d : dot_params)
        d.size = 39;
    const int32_t entry = (int32_t)state.range(0);
    run(state, [entry](tq3d_state& st) {
        st.rot_yadd = 0;
        st.model = st.model2 = entry;
        st.model_tmap = st.model2_tmap = 1;
        st.model_flat = st.model2_flat = 1;
        st.model_flat_level = st.model2_flat_level = 128;
        st.model_on = st.model2_on = 1;
        st.model_dots = st.model2_dots = 1;
        st.merge_on = 1;
        st.merge_line = -1;
        st.merge_dots = 1;
        st.rot_z2 = 256;  // the second model a quarter turn round: long merge lines
    });
    memcpy(dot_params, saved, sizeof dot_params);
}
BENCHMARK(BM_Tq3dAllowance)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
