// The fader types at position 128 and the four luma operations on 1920 x 1080
// frames: pixels per second, and "x_memcpy", the time against memcpy of the
// same bytes (the frame bytes the operation reads and writes, counted as a
// copy reads and writes them) in the same iterations (1 = as fast as copying).
// The map types read map 0 (random bytes), the colour key has a few colours
// keyed and input B's layer frame, "movebox" has the mouse at the centre.
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "bench/bench_frames.h"
#include "bench/bench_ratio.h"
#include "gfx/coltab.h"
#include "mixer/fader_luma.h"
#include "mixer/fader_maps.h"
#include "mixer/faders/fader_types.h"
#include "mixer/mixer.h"
#include "modules/mod_input.h"

namespace {

const int W = 1920, H = 1080;
const size_t N = (size_t)W * H;

struct Frames {
    std::vector<uint32_t> a, b, scratch[FX_FRAME_COUNT], copy_from, copy_to, layer;
    std::vector<uint8_t> map, keyed;
    Frames()
    {
        frame_width = W;
        frame_height = H;
        auto fill = [](std::vector<uint32_t>& f) { bench_random_frame(f, N + W); };
        fill(a);
        fill(b);
        for (int i = 0; i < FX_FRAME_COUNT; i++) {
            fill(scratch[i]);
            fx_frames[i] = scratch[i].data();
        }
        copy_from.resize(3 * N);
        copy_to.resize(3 * N);
        fill(layer);
        layer_frames[1] = layer.data();
        map.resize(N);
        for (size_t i = 0; i < N; i++)
            map[i] = (uint8_t)b[i];
        fader_maps[0].map = picture{};
        fader_maps[0].map.kind = PIC_8BIT;
        fader_maps[0].map.width = W;
        fader_maps[0].map.height = H;
        fader_maps[0].map.pixels = map.data();
        fader_map_count = 1;
        keyed.assign(COLORKEY_SET_BYTES, 0);
        for (size_t i = 0; i < keyed.size(); i += 97)
            keyed[i] = 1;
        colorkey_set = keyed.data();
        coltab_build(nullptr, 0);
        mixer_reset();
        // Input A is the mix frame, so "offset" hands its result over by
        // exchanging pointers as in the show.
        cur_frame = mix_frame = a.data();
        fader_input_a = [] { return cur_frame; };
        fader_input_b = [] { return frames().b.data(); };
    }
    static Frames& frames()
    {
        static Frames f;
        return f;
    }
};

// One operation and the frame bytes it reads and writes per pixel.
void run(benchmark::State& state, int bytes_per_pixel, const std::function<void()>& op)
{
    Frames& f = Frames::frames();
    const size_t copy_bytes = N * bytes_per_pixel / 2;   // a copy reads and writes each byte
    bench_ratio(state, "x_memcpy", op, [&] {
        memcpy(f.copy_to.data(), f.copy_from.data(), copy_bytes);
        benchmark::ClobberMemory();
    });
    state.counters["Mpix/s"] = benchmark::Counter((double)N * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

void fader_type(benchmark::State& state, const char* name, const char* param, int bytes_per_pixel)
{
    Frames::frames();
    // Here, not in Frames(): the input record is set up by its own start-up.
    mod_input.x = W / 2;
    mod_input.y = H / 2;
    const fader_proc proc = fader_types[fader_type_find(name)].proc;
    run(state, bytes_per_pixel, [&] {
        fader_ctx ctx{};
        ctx.position = 128;
        ctx.blend_slot = 1;
        snprintf(ctx.param, sizeof ctx.param, "%s", param);
        proc(FADER_CMD_BLEND, &ctx);
        benchmark::ClobberMemory();
    });
}

int register_all()
{
    struct {
        const char* name;
        const char* param;
        int bytes;
    } types[] = {
        {"cross", "", 12},     {"add", "", 12},      {"addsatur", "", 12},    {"dif", "", 12},
        {"colorize", "", 12},  {"alfa", "", 12},     {"offset", "", 24},      {"lumakey", "luma", 12},
        {"lumashade", "luma", 12}, {"lumacut", "luma", 12}, {"lumacutinv", "luma", 12},
        {"map", "", 12},       {"mapalfa", "", 12},  {"mapalfarot", "", 12},  {"colorkey", "", 12},
        {"stripe", "4", 4},    {"fatstripe", "", 4}, {"1hstripe", "", 4},     {"1vstripe", "", 4},
        {"hstripes", "", 4},   {"vstripes", "", 4},  {"strobo", "", 4},       {"flash", "", 4},
        {"shift1", "", 8},     {"shift2", "", 8},    {"movebox", "", 8},
    };
    for (auto& t : types)
        benchmark::RegisterBenchmark((std::string("type/") + t.name).c_str(), fader_type, t.name, t.param, t.bytes)
            ->Unit(benchmark::kMillisecond);

    Frames& f = Frames::frames();
    struct {
        const char* name;
        int bytes;
        std::function<void()> op;
    } ops[] = {
        {"lumashade", 12, [&f] { fader_lumashade(4, cur_frame, f.b.data(), 128); }},
        {"lumacut", 12, [&f] { fader_lumacut(cur_frame, f.b.data(), 128); }},
        {"lumacut_inv", 12, [&f] { fader_lumacut_inv(cur_frame, f.b.data(), 128); }},
        {"luma_outline", 8, [&f] { fader_luma_outline(cur_frame, f.b.data(), 128, 0xFF0000); }},
    };
    fader_lumakey_tables(4, 0);
    for (auto& o : ops)
        benchmark::RegisterBenchmark((std::string("op/") + o.name).c_str(),
                                     [o](benchmark::State& s) { run(s, o.bytes, o.op); })
            ->Unit(benchmark::kMillisecond);
    return 0;
}

const int registered = register_all();

}  // namespace
