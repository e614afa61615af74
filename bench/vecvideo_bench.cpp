// The vector-video players and the grid connection source at 1920 x 1080 on
// the committed videos and models: one tick of 20 ms and one render of slot
// 1 per iteration, next to memcpy of one frame in the same run. Counters:
// "ms", milliseconds a frame; "x_frame", the frame's time over that of the
// frame copy. Rows cover the loadable settings that change the work: the
// video and the morph (vectvid), the display, fill period and fill opacity
// (geoplay), the line type and the camera distance (gridconnect); one more
// row times each frame of a minute of gridconnect at its defaults.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "bench/bench_ratio.h"
#include "bench/bench_worst.h"
#include "config/dpack.h"
#include "gfx/coltab.h"
#include "r3d/model3d_file.h"
#include "r3d/r3d_row_table.h"
#include "sources/video/vecvideo/src_geoplay.h"
#include "sources/video/vecvideo/src_vectvid.h"
#include "sources/view3d/src_gridconnect.h"
#include "tests/test_paths.h"

namespace {

const int32_t kW = 1920, kH = 1080;
const int kSlot = 1;

// A committed asset read whole ("\\" between folders).
int32_t read_asset(const char* name, uint8_t** out)
{
    std::string path = std::string(test_source_dir()) + "/assets/" + name;
    for (char& c : path)
        c = c == '\\' ? '/' : c;
    return dpack_read_file(path.c_str(), out, 1);
}

void load_model(const char* name, model3d* model)
{
    uint8_t* bytes = nullptr;
    const int32_t n = read_asset(name, &bytes);
    if (n < 0 || !model3d_parse(bytes, (size_t)n, model))
        abort();
    free(bytes);
}

struct bench_vecvideo {
    std::vector<uint32_t> layer, copy;
    uint32_t* target = nullptr;

    bench_vecvideo()
    {
        frame_width = kW;
        frame_height = kH;
        coltab_build(nullptr, 0);
        r3d_init_row_table();
        const size_t n = (size_t)kW * (kH + 1);
        layer.assign(n, 0);
        copy.assign(n, 0);
        target = layer.data();
        // The players' files straight from the assets folder (no pack here).
        for (int32_t i = 0; i < VECTVID_VIDEOS; i++) {
            vectvid_video& v = vectvid_videos[i];
            v.size = read_asset(i ? "demos/needlewood/aviplay3.vec" : "demos/needlewood/aviplay.vec", &v.bytes);
            v.frames = vec_tri_index_frames(v.bytes, v.size, v.index);
        }
        load_model("demos/needlewood/lotus.3d", &vectvid_model);
        load_model("gridconnect/grid.3d", &gridconnect_model);
        geoplay_read = read_asset;
        if (src_geoplay_load_list() == 0)
            abort();
    }
};

bench_vecvideo& frames()
{
    static bench_vecvideo f;
    return f;
}

// The source placed in the slot at engine time start with the lines, then
// ticked and drawn frame after frame from ahead ms later.
void run(benchmark::State& state, mod_proc proc, const std::vector<const char*>& lines, int32_t start = 0,
         int32_t ahead = 0)
{
    bench_vecvideo& f = frames();
    engine_time_ms = start;
    module_ctx c{};
    c.slot = kSlot;
    proc(MOD_CMD_RESET, &c);
    std::vector<uint8_t> st((uint8_t*)c.state_block, (uint8_t*)c.state_block + c.state_size);
    for (const char* l : lines) {
        module_ctx lc{};
        lc.slot = kSlot;
        lc.instance = st.data();
        lc.line = l;
        proc(MOD_CMD_LOAD_LINE, &lc);
    }
    engine_time_ms = start + ahead;
    const double total = bench_ratio(
        state, "x_frame",
        [&] {
            engine_time_ms += 20;
            module_ctx r{};
            r.slot = kSlot;
            r.instance = st.data();
            r.target = &f.target;
            r.arg = 20;
            proc(MOD_CMD_TICK, &r);
            proc(MOD_CMD_RENDER, &r);
            benchmark::DoNotOptimize(f.target);
        },
        [&] {
            memcpy(f.copy.data(), f.layer.data(), (size_t)kW * kH * 4);
            benchmark::DoNotOptimize(f.copy.data());
        });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}

// vectvid: the triangles where the video put them, then pulled to the lotus.
void BM_VectvidFlat(benchmark::State& state)
{
    run(state, src_vectvid_proc, {});
}
BENCHMARK(BM_VectvidFlat)->Unit(benchmark::kMillisecond);

void BM_VectvidMorphed(benchmark::State& state)
{
    run(state, src_vectvid_proc, {"vid,1"}, 0, 22125);
}
BENCHMARK(BM_VectvidMorphed)->Unit(benchmark::kMillisecond);

// One triangle frame of n records: frame-filling halves (big) or triangles
// of a pixel or two spread over the frame.
std::vector<uint8_t> tri_frame(int32_t n, bool big)
{
    std::vector<uint8_t> b;
    for (int32_t i = 0; i < n; i++) {
        const uint8_t x = (uint8_t)(i * 7 % 254), y = (uint8_t)(i / 254 * 3 % 254);
        const uint8_t shade = (uint8_t)(i * 13);
        const uint8_t halves[7] = {0, 0, 254, 0, (uint8_t)(i & 1 ? 254 : 0), 254, shade};
        const uint8_t dots[7] = {x, y, x, (uint8_t)(y + 1), (uint8_t)(x + 1), y, shade};
        b.insert(b.end(), big ? halves : dots, (big ? halves : dots) + 7);
    }
    b.insert(b.end(), VEC_END_MARKS, VEC_MARK);
    return b;
}

// vectvid on a video whose one frame holds more triangles than a frame's
// allowance takes (the file alone bounds a frame's records), each pulled
// to its face (the morph at its 95 %): range 0 = 1 the triangles fill half
// the frame each, 0 = they cover a pixel or two (the most records).
void BM_VectvidAllowance(benchmark::State& state)
{
    frames();
    const bool big = state.range(0) != 0;
    static std::vector<uint8_t> bytes;
    bytes = tri_frame(big ? 64 : 1 << 21, big);
    vectvid_video& v = vectvid_videos[0];
    const vectvid_video kept = v;
    v.bytes = bytes.data();
    v.size = (int32_t)bytes.size();
    v.frames = vec_tri_index_frames(v.bytes, v.size, v.index);
    run(state, src_vectvid_proc, {}, 0, 22125);
    v = kept;
}
BENCHMARK(BM_VectvidAllowance)->ArgName("big")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// geoplay: the blocks, the strokes as they load, and every stroke filled at
// half opacity (the most a setting can ask).
void BM_GeoplayBlocks(benchmark::State& state)
{
    run(state, src_geoplay_proc, {});
}
BENCHMARK(BM_GeoplayBlocks)->Unit(benchmark::kMillisecond);

void BM_GeoplayStrokes(benchmark::State& state)
{
    run(state, src_geoplay_proc, {"disp_type,1"});
}
BENCHMARK(BM_GeoplayStrokes)->Unit(benchmark::kMillisecond);

void BM_GeoplayStrokesAllFilled(benchmark::State& state)
{
    run(state, src_geoplay_proc, {"disp_type,1", "fill_freq,1", "fill_alfa,128"});
}
BENCHMARK(BM_GeoplayStrokesAllFilled)->Unit(benchmark::kMillisecond);

// One stroke frame: a stroke of n segments zigzagging corner to corner
// (big: each filled triangle half the frame, each line its diagonal) or
// stepping a pixel at a time, then the frame end with its thumbnail.
std::vector<uint8_t> stroke_frame(int32_t n, bool big)
{
    std::vector<uint8_t> b = {VEC_MARK, VEC_MARK, 0, 0, 254, 254, 200, 120, 40, 255};
    for (int32_t i = 0; i < n; i++) {
        const uint8_t x = big ? (uint8_t)(i & 1 ? 254 : 0) : (uint8_t)(i % 254);
        const uint8_t y = big ? (uint8_t)(i & 1 ? 254 : 0) ^ (uint8_t)(i & 2 ? 254 : 0) : (uint8_t)(i / 254 % 254);
        b.push_back(x);
        b.push_back(y);
    }
    b.insert(b.end(), VEC_END_MARKS, VEC_MARK);
    b.push_back(VEC_THUMB_W);
    b.push_back(VEC_THUMB_H);
    b.insert(b.end(), VEC_THUMB_W * VEC_THUMB_H * 3, 90);
    return b;
}

// geoplay's dearest settings (strokes, every stroke filled, the fill
// blended) on a video whose one frame holds more stroke work than a frame's
// allowance takes: range 0 = 1 half-frame triangles and frame diagonals,
// 0 = segments of a pixel (the most records).
void BM_GeoplayAllowance(benchmark::State& state)
{
    frames();
    const bool big = state.range(0) != 0;
    static std::vector<uint8_t> bytes;
    bytes = stroke_frame(big ? 256 : 1 << 22, big);
    geoplay_video& v = geoplay_videos[geoplay_count];
    v.bytes = bytes.data();
    v.size = (int32_t)bytes.size();
    v.frames = vec_stroke_index_frames(v.bytes, v.size, v.index);
    geoplay_count++;
    const std::string vid = "vid," + std::to_string(geoplay_count - 1);
    run(state, src_geoplay_proc, {"disp_type,1", "fill,1", "fill_freq,1", "fill_alfa,128", vid.c_str()});
    geoplay_count--;
    v = geoplay_video{};
}
BENCHMARK(BM_GeoplayAllowance)->ArgName("big")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// gridconnect: both line types over camera distances from the default to
// far off (the whole cube in view, the longest lines) and the far side.
void grid(benchmark::State& state, const char* type)
{
    const std::string distance = "distance," + std::to_string(state.range(0));
    run(state, src_gridconnect_proc, {type, distance.c_str()}, 2000);
}

void BM_GridconnectPairs(benchmark::State& state)
{
    grid(state, "type,0");
}
BENCHMARK(BM_GridconnectPairs)->Arg(-150)->Arg(-400)->Arg(-700)->Arg(-1000)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_GridconnectRing(benchmark::State& state)
{
    grid(state, "type,1");
}
BENCHMARK(BM_GridconnectRing)->Arg(-150)->Arg(-400)->Arg(-700)->Arg(-1000)->Arg(1000)->Unit(benchmark::kMillisecond);

// gridconnect at its defaults (pairs, distance -150) for a minute of engine
// time at 25 frames a second, each frame timed: counter "worst_ms", the
// slowest frame; "ms", the mean.
void BM_GridconnectDefaultMinute(benchmark::State& state)
{
    bench_vecvideo& f = frames();
    module_ctx c{};
    c.slot = kSlot;
    src_gridconnect_proc(MOD_CMD_RESET, &c);
    std::vector<uint8_t> st((uint8_t*)c.state_block, (uint8_t*)c.state_block + c.state_size);
    bench_worst worst;
    double total_ms = 0;
    int64_t renders = 0;
    for (auto _ : state)
        for (int32_t t = 0; t <= 60000; t += 40) {
            engine_time_ms = t;
            module_ctx r{};
            r.slot = kSlot;
            r.instance = st.data();
            r.target = &f.target;
            const auto t0 = std::chrono::steady_clock::now();
            worst.step([&] { src_gridconnect_proc(MOD_CMD_RENDER, &r); });
            total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            renders++;
            benchmark::DoNotOptimize(f.target);
        }
    worst.report(state);
    state.counters["ms"] = renders ? total_ms / (double)renders : 0;
}
BENCHMARK(BM_GridconnectDefaultMinute)->Iterations(1)->Unit(benchmark::kMillisecond);

}   // namespace
