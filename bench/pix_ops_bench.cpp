// The whole-frame operations on 1920 x 1080 frames: pixels per second and
// time per byte touched as a multiple of memcpy's ("x_memcpy", 1 = as fast
// as copying), for the kernel set in use and for the reference loops.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "app/engine_state.h"
#include "app/mem.h"
#include "bench/bench_frames.h"
#include "gfx/img_blur.h"
#include "gfx/img_mix.h"
#include "gfx/pix_kernels.h"
#include "gfx/pix_ops.h"
#include "mixer/fader_luma.h"
#include "platform/plat_rand.h"
#include "posteffects/pfx_maps.h"
#include "sources/video/aviplay/aviplay.h"

namespace {

const int W = 1920, H = 1080;
// N counts pixels, 2,073,600 of them. Kernels that take byte pointers to 32-bit frames get 4 * N,
// those that take pixel pointers get N, and the 8-bit planes get N bytes.
const size_t N = (size_t)W * H;

// Owns every buffer the operations work on. fx_frames and the two picture structs keep raw
// pointers into these vectors, so none of them may be resized, and the object may not be copied,
// once the constructor has run.
struct Frames {
    std::vector<uint32_t> a, b, c, map32, smooth32, scratch[FX_FRAME_COUNT];
    std::vector<uint8_t> map8, map8b, table;
    std::vector<int32_t> offsets, zoom_offsets, fit_offsets, pair_offsets;
    // A 640 x 360 clip picture, as the clip player fits it to the frame.
    std::vector<uint32_t> clip;
    picture pic{}, pic_fullhd{};
    std::vector<uint32_t> pic_px;
    Frames()
    {
        // Set before the table builders below: calls such as pix_remap and img_shift_wrap are
        // given no frame size of their own.
        frame_width = W;
        frame_height = H;
        // One row more than the frame: N + W is 2,075,520 pixels.
        auto fill = [](std::vector<uint32_t>& f) { bench_random_frame(f, N + W); };
        fill(a);
        fill(b);
        fill(c);
        fill(map32);
        // A map as a picture gives one: colours that change slowly across
        // the frame.
        smooth32.resize(N + W);
        for (size_t i = 0; i < N + W; i++) {
            const uint32_t x = (uint32_t)(i % W), y = (uint32_t)(i / W);
            // Example: x = 800, y = 100 gives 100, 20 and 75 in the low three bytes, 0x004B1464.
            // The largest values are 239, 216 and 249, so the masks never wrap and there are no
            // sudden jumps inside a row.
            smooth32[i] = ((x / 8) & 0xFF) | ((y / 5) & 0xFF) << 8 | (((x + y) / 12) & 0xFF) << 16;
        }
        for (auto& s : scratch)
            fill(s);
        // Pointers are taken only after the fills, which size the vectors and so may move their
        // storage.
        for (int i = 0; i < FX_FRAME_COUNT; i++)
            fx_frames[i] = scratch[i].data();
        map8.resize(N + W);
        // Left at zero because it is only a destination, for scale8 and luma8.
        map8b.resize(N + W);
        for (auto& m : map8)
            m = (uint8_t)crt_rand();
        table.resize(256);
        // An identity table: each map byte looks up its own value.
        for (int i = 0; i < 256; i++)
            table[i] = (uint8_t)i;
        offsets.resize(N);
        // Byte offsets, hence the 4. 7919 shares no factor with N, so every source pixel is used
        // exactly once, in scattered order: neighbours lie 31,676 bytes apart, and i = 262 wraps
        // round to 4 * 1178 = 4712. The product passes 32 bits, so it is formed in size_t; the
        // result, at most 8,294,396, fits int32_t.
        for (size_t i = 0; i < N; i++)
            offsets[i] = (int32_t)(4 * ((i * 7919) % N));
        // The tables the callers of the remap build: the zoom posteffect's,
        // the clip player's fit of a smaller clip, and an offset pair's of
        // two slowly changing pictures pulled half way.
        zoom_offsets.resize(N);
        // The builder gets only an index and writes through pfx_zoom_maps, so the entry is pointed
        // at our vector for this one call and then put back.
        int32_t* zoom_was = pfx_zoom_maps[0];
        pfx_zoom_maps[0] = zoom_offsets.data();
        zoom_table_build(0, 240);
        pfx_zoom_maps[0] = zoom_was;
        fit_offsets.resize(N);
        aviplay_fill_fit_table(fit_offsets.data(), 640, 360, W, H);
        // Sized to the clip, not through fill: the byte count that remap_fit passes comes from
        // clip.size().
        bench_random_frame(clip, 640 * 360);
        std::vector<uint8_t> plane_x(N), plane_y(N);
        for (size_t i = 0; i < N; i++) {
            const double x = (double)(i % W), y = (double)(i / W);
            // Stays between 7.5 and 247.5, so the cast to a byte cannot overflow. One wave is
            // about 1571 pixels wide here and about 1257 rows high in the other plane.
            plane_x[i] = (uint8_t)(127.5 + 120 * std::sin(x * 0.004 + y * 0.002));
            plane_y[i] = (uint8_t)(127.5 + 120 * std::sin(y * 0.005 - x * 0.001));
        }
        pfx_offset_pair pair{};
        pair.first = {PIC_8BIT, W, H, plane_x.data(), nullptr, nullptr, 0};
        pair.second = {PIC_8BIT, W, H, plane_y.data(), nullptr, nullptr, 0};
        pair_offsets.resize(N);
        offset_table_build(&pair, pair_offsets.data(), 128, 0);
        fader_lumakey_tables(0, 0);
        pic_px.resize(256 * 256);
        fill(pic_px);
        pic.kind = PIC_32BIT;
        pic.width = 256;
        pic.height = 256;
        // Taken after the fill for the same reason as the fx_frames pointers. The picture uses
        // only the first 256 * 256 pixels.
        pic.pixels = pic_px.data();
        // The rotozoom source's pictures are frame-sized.
        pic_fullhd = {PIC_32BIT, W, H, b.data(), nullptr, nullptr, 0};
    }
};

Frames& frames()
{
    // Built on the first call, which comes during registration, and then shared. The operations
    // keep references to it, so it has to live as long as the program. Most of them write to c,
    // whose contents therefore carry over from one operation to the next.
    static Frames f;
    return f;
}

// Seconds memcpy takes per byte touched (read plus written), best of a few
// runs over one frame.
double memcpy_seconds_per_byte()
{
    static double s = [] {
        Frames& f = frames();
        // A copy reads 4 * N and writes 4 * N bytes, hence 8 * N. A best copy of 1.66 ms gives
        // about 0.1 ns per byte.
        return bench_memcpy_best(f.c.data(), f.a.data(), 4 * N) / (8.0 * N);
    }();
    return s;
}

// One operation: frame bytes it reads and writes per pixel, and the call.
struct Op {
    // Not owned: the characters must outlive the registered benchmark.
    const char* name;
    // Counts the destination twice where it is also an input: blend reads two frames and writes
    // one, 4 + 4 + 4 = 12, and blend_map adds a map byte, 13.
    int bytes_per_pixel;
    std::function<void(const pix_kernels*)> run;
};

void run_op(benchmark::State& state, const Op& op, const pix_kernels* k)
{
    // Makes the one-time memcpy measurement happen before the timed loop; the call further down
    // only returns the stored value.
    memcpy_seconds_per_byte();
    for (auto _ : state) {
        op.run(k);
        benchmark::ClobberMemory();
    }
    double px = (double)N * state.iterations();
    state.counters["Mpix/s"] = benchmark::Counter(px / 1e6, benchmark::Counter::kIsRate);
    // Rate and invert together give measured time over the time memcpy would need for the same
    // bytes. At 0.1 ns per byte a 12-byte operation is allowed about 2.49 ms a frame, so one that
    // takes 4.98 ms shows 2.
    state.counters["x_memcpy"] = benchmark::Counter(px * op.bytes_per_pixel * memcpy_seconds_per_byte(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

uint8_t* u8(std::vector<uint32_t>& f)
{
    return (uint8_t*)f.data();
}

std::vector<Op> kernel_ops()
{
    // Operations that work in place and would otherwise be fed their own result, such as grey and
    // threshold2, first copy a into c; that copy is part of their measured time.
    Frames& f = frames();
    return {
        {"memcpy", 8, [&](const pix_kernels*) { memcpy(f.c.data(), f.a.data(), 4 * N); }},
        {"blend", 12, [&](const pix_kernels* k) { k->blend(u8(f.c), u8(f.b), 100, 4 * N); }},
        {"blend_map", 13, [&](const pix_kernels* k) { k->blend_map(f.c.data(), f.b.data(), f.map8.data(), f.table.data(), N); }},
        {"blend_lumakey", 12, [&](const pix_kernels* k) { k->blend_lumakey(f.c.data(), f.b.data(), fader_lumakey_weights[0] + 600, N); }},
        {"invert_mix", 8, [&](const pix_kernels* k) { k->invert_mix(u8(f.c), 90, 4 * N); }},
        {"add_mix", 12, [&](const pix_kernels* k) { k->add_mix(u8(f.c), u8(f.b), 100, 4 * N); }},
        {"add_fold_mix", 12, [&](const pix_kernels* k) { k->add_fold_mix(u8(f.c), u8(f.b), 100, 4 * N); }},
        {"sub_fold_mix", 12, [&](const pix_kernels* k) { k->sub_fold_mix(u8(f.c), u8(f.b), 200, 4 * N); }},
        {"mul_mix", 12, [&](const pix_kernels* k) { k->mul_mix(u8(f.c), u8(f.b), 100, 4 * N); }},
        {"add", 12, [&](const pix_kernels* k) { k->add(u8(f.c), u8(f.a), u8(f.b), 4 * N); }},
        {"sub", 12, [&](const pix_kernels* k) { k->sub(u8(f.c), u8(f.a), u8(f.b), 4 * N); }},
        {"mul", 12, [&](const pix_kernels* k) { k->mul(u8(f.c), u8(f.a), u8(f.b), 4 * N); }},
        {"add_const", 8, [&](const pix_kernels* k) { k->add_const(f.c.data(), 0x01020304, N); }},
        {"tint", 8, [&](const pix_kernels* k) { k->tint(f.c.data(), 0x00C0C0C0, N); }},
        {"scale", 8, [&](const pix_kernels* k) { k->scale(u8(f.c), u8(f.a), 300, 4 * N); }},
        {"scale8", 2, [&](const pix_kernels* k) { k->scale(f.map8b.data(), f.map8.data(), 510, N); }},
        {"grey", 8, [&](const pix_kernels* k) { memcpy(f.c.data(), f.a.data(), 4 * N); k->grey(f.c.data(), N); }},
        {"luma8", 5, [&](const pix_kernels* k) { k->luma8(f.map8b.data(), f.a.data(), N); }},
        {"luma_to_alpha", 8, [&](const pix_kernels* k) { k->luma_to_alpha(f.c.data(), N); }},
        {"saturation", 8, [&](const pix_kernels* k) { memcpy(f.c.data(), f.a.data(), 4 * N); k->saturation(f.c.data(), 100, N); }},
        {"threshold2", 8, [&](const pix_kernels* k) { memcpy(f.c.data(), f.a.data(), 4 * N); k->threshold2(f.c.data(), 380, 0, ~0u, N); }},
        {"threshold2_rgb", 8, [&](const pix_kernels* k) { memcpy(f.c.data(), f.a.data(), 4 * N); k->threshold2_rgb(f.c.data(), 127, 0, ~0u, N); }},
        {"deint_halves", 12, [&](const pix_kernels* k) { k->halves(u8(f.c), u8(f.a), u8(f.b), 4 * N); }},
        {"displace", 12, [&](const pix_kernels* k) { k->displace(f.c.data(), f.a.data(), f.map32.data(), 100, W, H); }},
        {"displace_smooth", 12, [&](const pix_kernels* k) { k->displace(f.c.data(), f.a.data(), f.smooth32.data(), 100, W, H); }},
        {"box_h", 12, [&](const pix_kernels* k) { k->box_h(f.c.data(), f.a.data(), W, H, 9, W); }},
        {"box_v", 12, [&](const pix_kernels* k) { k->box_v(f.c.data(), f.a.data(), W, H, 9, W); }},
    };
}

// Operations with a single implementation, or whole calls built on the
// kernels in use.
std::vector<Op> call_ops()
{
    Frames& f = frames();
    std::vector<Op> ops = {
        {"remap", 12, [&](const pix_kernels*) { pix_remap(f.a.data(), f.c.data(), f.offsets.data()); }},
        {"remap_zoom", 12, [&](const pix_kernels*) { pix_remap(f.a.data(), f.c.data(), f.zoom_offsets.data()); }},
        {"remap_fit", 12, [&](const pix_kernels*) {
             // The offsets point into the smaller clip, so its size in bytes, 921,600, goes along.
             pix_remap_sized(f.clip.data(), f.clip.size() * 4, f.c.data(), f.fit_offsets.data());
         }},
        {"remap_offset_pair", 12, [&](const pix_kernels*) { pix_remap(f.a.data(), f.c.data(), f.pair_offsets.data()); }},
        {"shift_wrap", 8, [&](const pix_kernels*) { img_shift_wrap(f.c.data(), f.a.data(), 333, 77); }},
        {"rotozoom_wrap", 4, [&](const pix_kernels*) { img_rotozoom_wrap(f.c.data(), &f.pic, 960, 540, 0.7f, 1.3f); }},
        {"rotozoom_wrap_fullhd", 4, [&](const pix_kernels*) {
             // Same arguments as rotozoom_wrap, so the two differ only in the picture: 8,294,400
             // bytes here against 262,144.
             img_rotozoom_wrap(f.c.data(), &f.pic_fullhd, 960, 540, 0.7f, 1.3f);
         }},
        {"box_blur_hv", 24, [&](const pix_kernels*) { uint32_t* p = f.c.data(); img_box_blur_hv(&p, 9, 1); }},
    };
    // The position in this list is the mix type passed to img_mix_frames, so the order must follow
    // that numbering and the count must match names and the loop below.
    static const char* const types[] = {"cross", "lumakey", "lumashade", "colorize", "add",
                                        "addsatur", "dif", "offset", "lumacut", "lumacutinv"};
    // Static because Op keeps only the pointer from c_str(). The array never grows, so the strings
    // stay where they are.
    static std::string names[10];
    for (int t = 0; t < 10; t++) {
        names[t] = std::string("mix_") + types[t];
        ops.push_back({names[t].c_str(), t == PFX_MIX_OFFSET ? 20 : 12, [&f, t](const pix_kernels*) {
                           // Local pointers, made anew on each call: the mix gets their addresses,
                           // and whatever it does to them leaves the vectors in Frames as they
                           // were.
                           uint32_t* a = f.c.data();
                           uint32_t* b = f.b.data();
                           img_mix_frames(&a, &b, 100, (uint8_t)t, 0);
                       }});
    }
    // The offset mix with a map as a picture layer gives one.
    ops.push_back({"mix_offset_smooth", 20, [&f](const pix_kernels*) {
                       uint32_t* a = f.c.data();
                       uint32_t* b = f.smooth32.data();
                       img_mix_frames(&a, &b, 100, PFX_MIX_OFFSET, 0);
                   }});
    return ops;
}

int register_all()
{
    const pix_kernels* active = pix_kernels_active();
    for (const Op& op : kernel_ops()) {
        // The list is a temporary that ends with the loop; the library keeps its own copies of the
        // name and of op.
        benchmark::RegisterBenchmark((std::string(op.name) + "/" + active->name).c_str(), run_op, op, active)
            ->Unit(benchmark::kMillisecond);
        // The memcpy entry ignores the kernel set, so a reference run would only measure the same
        // thing twice.
        if (strcmp(op.name, "memcpy") != 0)
            benchmark::RegisterBenchmark((std::string(op.name) + "/ref").c_str(), run_op, op, &pix_kernels_ref)
                ->Unit(benchmark::kMillisecond);
    }
    for (const Op& op : call_ops())
        benchmark::RegisterBenchmark(op.name, run_op, op, active)->Unit(benchmark::kMillisecond);
    return 0;
}

// The initializer does the work: it registers everything before main starts. The value itself
// carries nothing.
const int registered = register_all();

}  // namespace
