// The picture sources' frames at 1920 x 1080: one render of a source in slot
// 0 per iteration (with its tick, where it has one, and the engine time 20 ms
// on), next to memcpy of one frame in the same run. Counters: "ms",
// milliseconds a frame; "x_frame", the frame's time over that of the frame
// copy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/mem.h"
#include "config/confman.h"
#include "bench/bench_ratio.h"
#include "bench/bench_scratch.h"
#include "gfx/bilinear_weights.h"
#include "gfx/coltab.h"
#include "gfx/img_mix.h"
#include "gfx/scalers.h"
#include "gif/gif_file.h"
#include "gif/gif_model.h"
#include "sources/frame/src_pics.h"
#include "sources/pictures1/src_alfapic.h"
#include "sources/pictures1/src_picblock.h"
#include "sources/pictures1/src_picblur.h"
#include "sources/pictures1/src_picliner.h"
#include "sources/pictures1/src_picmaze.h"
#include "sources/pictures1/src_picplasma.h"
#include "sources/pictures1/src_picslicer.h"
#include "sources/pictures1/src_picwave.h"
#include "sources/pictures1/src_rotozoom.h"
#include "sources/pictures2/src_genetron.h"
#include "sources/pictures2/src_lumatron.h"
#include "sources/pictures2/src_mtadist.h"
#include "sources/pictures2/src_noise.h"
#include "sources/pictures2/src_shifter.h"
#include "sources/pictures2/src_slider.h"
#include "sources/pictures2/src_tq_schm.h"
#include "sources/pictures2/src_twister.h"
#include "tests/png_writer.h"
#include "tests/test_paths.h"

namespace {

const int32_t kW = 1920, kH = 1080;

struct bench_scene {
    std::vector<uint32_t> layer, scratch, scratch2, keep, copy;
    std::vector<uint32_t> backdrop_px, sprite_px, plasma_px;
    std::vector<uint8_t> mask_px;
    picture backdrop{}, sprite{}, plasma{};
    uint32_t* target = nullptr;

    bench_scene()
    {
        frame_width = kW;
        frame_height = kH;
        coltab_build(nullptr, 0);
        gfx_bilinear_weights_init();
        img_bilinear_weights_init();
        size_t n = (size_t)kW * (kH + 1);
        layer.assign(n, 0);
        scratch.assign(n, 0);
        scratch2.assign(n, 0);
        keep.assign(n, 0);
        copy.assign(n, 0);
        fx_frames[0] = scratch.data();
        tmp_frames[0] = scratch2.data();
        keep_frames[0] = keep.data();
        target = layer.data();
        backdrop_px.resize((size_t)kW * kH);
        for (int32_t y = 0; y < kH; y++)
            for (int32_t x = 0; x < kW; x++)
                backdrop_px[(size_t)y * kW + x] = 0xFF000000u | (uint32_t)(x & 255) << 16 | (uint32_t)(y & 255) << 8 | 0x40;
        sprite_px.resize(512 * 512);
        for (int32_t y = 0; y < 512; y++)
            for (int32_t x = 0; x < 512; x++) {
                double r = std::hypot(x - 255.5, y - 255.5) / 256.0;
                uint32_t a = r >= 1 ? 0 : (uint32_t)(255 * (1 - r * r));
                sprite_px[(size_t)y * 512 + x] = a << 24 | 0x00E08020;
            }
        // A second full-HD picture, of soft colour waves with alpha.
        plasma_px.resize((size_t)kW * kH);
        for (int32_t y = 0; y < kH; y++)
            for (int32_t x = 0; x < kW; x++) {
                auto wave = [](double v) { return (uint32_t)(127.5 + 127.5 * std::sin(v)); };
                plasma_px[(size_t)y * kW + x] = wave(x * 0.011 + y * 0.004) << 24 | wave(x * 0.007) << 16 |
                                                 wave(y * 0.013 + 1) << 8 | wave((x + y) * 0.005 + 2);
            }
        backdrop = {PIC_32BIT, kW, kH, backdrop_px.data(), nullptr, nullptr, 0};
        plasma = {PIC_32BIT, kW, kH, plasma_px.data(), nullptr, nullptr, 0};
        sprite = {PIC_32BIT, 512, 512, sprite_px.data(), nullptr, nullptr, 0};
        src_pics_forget(&alfapic_pics);
        src_pics_append(&alfapic_pics, &sprite);
        src_pics_append(&alfapic_pics, &backdrop);
        // The other sources take the backdrop and the sprite from the cache.
        for (src_pic_list* l : {&picblock_pics, &picmaze_pics, &picwave_pics, &picplasma_pics, &picliner_pics,
                                 &noise_pics, &tq_schm_pics, &mtadist_pics, &rotozoom_pics, &picslicer_pics}) {
            src_pics_forget(l);
            src_pics_append(l, &backdrop);
            src_pics_append(l, &sprite);
        }
        // genetron and lumatron take full-HD pictures only.
        for (src_pic_list* l : {&genetron_pics, &lumatron_pics}) {
            src_pics_forget(l);
            src_pics_append(l, &backdrop);
            src_pics_append(l, &plasma);
        }
        // picblock's buffers, and a round mask like the show's.
        module_ctx ctx{};
        src_picblock_proc(MOD_CMD_INIT, &ctx);
        mask_px.resize(320 * 320);
        for (int32_t y = 0; y < 320; y++)
            for (int32_t x = 0; x < 320; x++) {
                double r = std::min(1.0, std::hypot(x - 159.5, y - 159.5) / 160.0);
                mask_px[(size_t)y * 320 + x] = (uint8_t)(255 * (1 - r * r) * (1 - r * r));
            }
        picblock_mask = {PIC_8BIT, 320, 320, mask_px.data(), nullptr, nullptr, 0};
    }
};

bench_scene& scene()
{
    static bench_scene s;
    return s;
}

// A list picture of w x h made once: red and green count the columns and
// rows, the blue byte is scattered (picplasma's steps, long and short, in
// no order a prefetcher follows).
picture* large_picture(int32_t w, int32_t h)
{
    struct made {
        std::vector<uint32_t> px;
        picture pic;
    };
    static std::vector<made*> pictures;
    for (made* m : pictures)
        if (m->pic.width == w && m->pic.height == h)
            return &m->pic;
    made* m = new made;
    m->px.resize((size_t)w * h);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            m->px[(size_t)y * w + x] = 0xFF000000u | (uint32_t)(x & 255) << 16 | (uint32_t)(y & 255) << 8 |
                                       (((uint32_t)x * 2654435761u ^ (uint32_t)y * 40503u) >> 13 & 255);
    m->pic = {PIC_32BIT, w, h, m->px.data(), nullptr, nullptr, 0};
    pictures.push_back(m);
    return &m->pic;
}

// The index of pic in a source's list, appended the first time.
int32_t list_index(src_pic_list* list, picture* pic)
{
    for (int32_t i = 0; i < src_pics_count(list); i++)
        if (src_pics_entry(list, i) == pic)
            return i;
    src_pics_append(list, pic);
    return src_pics_count(list) - 1;
}

// Alfapic's defaults with the sprite over the backdrop, changed by setup.
template <class Setup>
void run_alfapic(benchmark::State& state, Setup setup)
{
    bench_scene& s = scene();
    module_ctx ctx{};
    src_alfapic_proc(MOD_CMD_RESET, &ctx);
    alfapic_state st = alfapic_block;
    st.pic1 = 0;
    st.pic2 = 1;
    st.xx1 = 700;
    st.yy1 = 300;
    setup(st);
    engine_time_ms = 1000;
    double total = bench_ratio(
        state, "x_frame",
        [&] {
            module_ctx c{};
            c.slot = 0;
            c.instance = &st;
            c.target = &s.target;
            src_alfapic_proc(MOD_CMD_RENDER, &c);
            benchmark::DoNotOptimize(s.target);
        },
        [&] {
            memcpy(s.copy.data(), s.layer.data(), (size_t)kW * kH * 4);
            benchmark::DoNotOptimize(s.copy.data());
        });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}

void BM_AlfapicFlat(benchmark::State& state)
{
    run_alfapic(state, [](alfapic_state&) {});
}
BENCHMARK(BM_AlfapicFlat)->Unit(benchmark::kMillisecond);

void BM_AlfapicBlended(benchmark::State& state)
{
    run_alfapic(state, [](alfapic_state& st) {
        st.blend_mode = 1;
        st.level = 128;
        st.blend = 0;
    });
}
BENCHMARK(BM_AlfapicBlended)->Unit(benchmark::kMillisecond);

void BM_AlfapicRotated(benchmark::State& state)
{
    run_alfapic(state, [](alfapic_state& st) {
        st.roto1 = 1;
        st.roto2 = 1;
        st.roto1_angle = 100;
        st.roto2_angle = 30;
        st.roto1_scale = 200;
        st.x1 = st.y1 = st.x2 = st.y2 = 512;
        st.xx1 = st.yy1 = 0;
    });
}
BENCHMARK(BM_AlfapicRotated)->Unit(benchmark::kMillisecond);

// Both pictures turned and scaled (units of 1/102.4) into frames of their
// own on a cleared frame, mixed by the dearest mode (offset, past its middle
// level: a displacement, a blend and a frame copy).
void run_alfapic_turned_mix(benchmark::State& state, int32_t scale1, int32_t scale2)
{
    run_alfapic(state, [&](alfapic_state& st) {
        st.clear_bg = 1;
        st.blend_mode = 1;
        st.blend = 7;
        st.level = 200;
        st.roto1 = st.roto2 = 1;
        st.roto1_angle = 100;
        st.roto2_angle = 30;
        st.roto1_scale = scale1;
        st.roto2_scale = scale2;
        st.x1 = st.y1 = st.x2 = st.y2 = 512;
        st.xx1 = st.yy1 = 0;
    });
}

// Each quad scaled to cover the frame at any angle.
void BM_AlfapicWorst(benchmark::State& state)
{
    run_alfapic_turned_mix(state, 1000, 1000);
}
BENCHMARK(BM_AlfapicWorst)->Unit(benchmark::kMillisecond);

// The largest scales a line can load (the ends of the int32 range): corners
// far outside any frame, each quad still one frame of texels.
void BM_AlfapicLargest(benchmark::State& state)
{
    run_alfapic_turned_mix(state, 2147483647, -2147483647 - 1);
}
BENCHMARK(BM_AlfapicLargest)->Unit(benchmark::kMillisecond);

// A source's defaults in slot 0, changed by setup; each iteration ticks and
// renders it at an engine time 20 ms on from start_ms (the tick told tick_ms
// elapsed), after each, where given.
template <class State, class Setup>
void run_source(benchmark::State& state, mod_proc proc, Setup setup, int32_t tick_ms = 0,
                void (*each)(State&) = nullptr, int64_t start_ms = 1000)
{
    bench_scene& s = scene();
    module_ctx ctx{};
    ctx.slot = 0;
    proc(MOD_CMD_RESET, &ctx);
    // Large blocks (picwave's row table) live on the heap.
    std::vector<uint8_t> bytes((size_t)ctx.state_size);
    memcpy(bytes.data(), ctx.state_block, bytes.size());
    State* st = (State*)bytes.data();
    setup(*st);
    engine_time_ms = start_ms;
    double total = bench_ratio(
        state, "x_frame",
        [&] {
            module_ctx c{};
            c.slot = 0;
            c.instance = st;
            c.target = &s.target;
            c.arg = tick_ms;
            if (each)
                each(*st);
            proc(MOD_CMD_TICK, &c);
            proc(MOD_CMD_RENDER, &c);
            engine_time_ms += 20;
            benchmark::DoNotOptimize(s.target);
        },
        [&] {
            memcpy(s.copy.data(), s.layer.data(), (size_t)kW * kH * 4);
            benchmark::DoNotOptimize(s.copy.data());
        });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
    // The instance leaves the slot: what it holds (picblur's uses of
    // on-demand entries) goes back, so the next run starts as this one did.
    module_ctx c{};
    c.slot = 0;
    c.instance = st;
    proc(MOD_CMD_RELEASE, &c);
}

// A new 20..39 x 60..119 block every frame, piled on the kept frame.
void BM_PicblockKeep(benchmark::State& state)
{
    run_source<picblock_state>(state, src_picblock_proc, [](picblock_state&) {});
}
BENCHMARK(BM_PicblockKeep)->Unit(benchmark::kMillisecond);

// A new 320 x 320 round block every frame.
void BM_PicblockRound(benchmark::State& state)
{
    run_source<picblock_state>(state, src_picblock_proc, [](picblock_state& st) { st.round = 1; });
}
BENCHMARK(BM_PicblockRound)->Unit(benchmark::kMillisecond);

// Picblock at its most expensive loadable settings: a new block every frame
// (v9 19: the period turns each 20 ms frame, and fade_pic draws it at a
// rising or falling opacity), the largest block (800 x 800), cut from a
// region as large as the picture (v5, v6 past its size) of the largest
// picture (16384 x 16384), the shaded edges, and the kept frame cleared and
// copied in and out.
void BM_PicblockWorst(benchmark::State& state)
{
    scene();
    int32_t big = list_index(&picblock_pics, large_picture(16384, 16384));
    run_source<picblock_state>(state, src_picblock_proc, [big](picblock_state& st) {
        st.photo = big;
        st.v1 = st.v2 = 100000;
        st.v5 = st.v6 = 100000;
        st.v7 = st.v8 = 100000;
        st.v9 = 19;
        st.shad = 1;
        st.fade_pic = 1;
        st.keep_bg = 1;
        st.clear_bg = 1;
    });
}
BENCHMARK(BM_PicblockWorst)->Unit(benchmark::kMillisecond);

// 80 walkers laying strips of two pictures mixed half and half, kept.
void BM_PicmazeStrips(benchmark::State& state)
{
    run_source<picmaze_state>(state, src_picmaze_proc, [](picmaze_state& st) {
        st.pic2 = 1;
        st.v12 = 128;
        st.v9 = 40;
    });
}
BENCHMARK(BM_PicmazeStrips)->Unit(benchmark::kMillisecond);

// 40 lines between pairs of walkers, coloured from both pictures.
void BM_PicmazeLines(benchmark::State& state)
{
    run_source<picmaze_state>(state, src_picmaze_proc, [](picmaze_state& st) {
        st.type = 1;
        st.pic2 = 1;
        st.v1 = st.v2 = 128;
        st.v12 = 128;
    });
}
BENCHMARK(BM_PicmazeLines)->Unit(benchmark::kMillisecond);

// 255 walkers' strips and the circles between every close pair.
void BM_PicmazeOverlay255(benchmark::State& state)
{
    run_source<picmaze_state>(state, src_picmaze_proc, [](picmaze_state& st) {
        st.slides = 255;
        st.overlay = 1;
        st.pic2 = 1;
        st.v12 = 128;
    });
}
BENCHMARK(BM_PicmazeOverlay255)->Unit(benchmark::kMillisecond);

// The overlay at its worst: 255 walkers on one place, every pair close, the
// largest circles (within the work a frame may take).
void BM_PicmazeCirclesWorst(benchmark::State& state)
{
    bench_scene& s = scene();
    module_ctx ctx{};
    ctx.slot = 0;
    src_picmaze_proc(MOD_CMD_RESET, &ctx);
    std::vector<uint8_t> bytes((size_t)ctx.state_size);
    memcpy(bytes.data(), ctx.state_block, bytes.size());
    picmaze_state* st = (picmaze_state*)bytes.data();
    st->slides = 255;
    st->overlay = 1;
    st->v13 = 100000;
    for (picmaze_walker& w : st->walkers) {
        w.x = kW / 2;
        w.y = kH / 2;
    }
    int64_t work = 0;
    double total = bench_ratio(
        state, "x_frame", [&] { work = picmaze_circles(st, s.target); },
        [&] {
            memcpy(s.copy.data(), s.layer.data(), (size_t)kW * kH * 4);
            benchmark::DoNotOptimize(s.copy.data());
        });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
    state.counters["radii"] = (double)work;
}
BENCHMARK(BM_PicmazeCirclesWorst)->Unit(benchmark::kMillisecond);

// The wave of the backdrop over the sprite, with 16 overlay lines.
void BM_PicwaveOverlay(benchmark::State& state)
{
    run_source<picwave_state>(state, src_picwave_proc, [](picwave_state& st) {
        st.pic2 = 1;
        st.overlay = 1;
    });
}
BENCHMARK(BM_PicwaveOverlay)->Unit(benchmark::kMillisecond);

// Picwave at its most expensive loadable settings, which its walk's
// allowance bounds: the step wave held at its trough (v2 = v4 = 4 and an
// engine time 3 ms past a multiple of 4), so the walk moves one column a
// segment; picture A as wide as the frame, so every segment blits 22 pixels
// of both pictures (cros 0 keeps the weight off 0 and 255), until the walk
// has taken PICWAVE_WORK_MAX; picture B twice the frame's height, so each
// segment reads its row through both vertical waves; the 64 overlay lines.
// A wider picture A spends more of the allowance on segments off the frame,
// which blit nothing.
void BM_PicwaveAllowance(benchmark::State& state)
{
    scene();
    int32_t tall = list_index(&picwave_pics, large_picture(kW, 2 * kH));
    run_source<picwave_state>(
        state, src_picwave_proc,
        [tall](picwave_state& st) {
            st.pic1 = 0;
            st.pic2 = tall;
            st.v2 = st.v4 = 4;
            st.v5 = 64;
            st.cros = 0;
            st.overlay = 1;
            st.v11 = 64;
        },
        0, nullptr, 1003);
}
BENCHMARK(BM_PicwaveAllowance)->Unit(benchmark::kMillisecond);

// The backdrop read with the default displacement.
void BM_Picplasma(benchmark::State& state)
{
    run_source<picplasma_state>(state, src_picplasma_proc, [](picplasma_state&) {});
}
BENCHMARK(BM_Picplasma)->Unit(benchmark::kMillisecond);

// Picplasma at its most expensive loadable settings: the largest picture
// (16384 x 16384) with scattered blue bytes, read with the panel's largest
// displacement height (v3 64, v7 64, v8 1024: d 128), so each row's reads
// stream through about eight rows of the picture, a quarter of a kilobyte
// apart on average. Heights loaded past the panel are held at the frame's
// width (1920 here); their reads land further apart but touch fewer lines,
// and measure cheaper.
void BM_PicplasmaWorst(benchmark::State& state)
{
    scene();
    int32_t big = list_index(&picplasma_pics, large_picture(16384, 16384));
    run_source<picplasma_state>(state, src_picplasma_proc, [big](picplasma_state& st) {
        st.pic = big;
        st.v3 = 64;
        st.v7 = 64;
        st.v8 = 1024;
    });
}
BENCHMARK(BM_PicplasmaWorst)->Unit(benchmark::kMillisecond);

// 64 columns of the backdrop (as wide as the frame: an up-and-down swing)
// on the kept frame.
void BM_PiclinerColumns(benchmark::State& state)
{
    run_source<picliner_state>(state, src_picliner_proc, [](picliner_state& st) {
        st.lines = 64;
        st.shift_depth = 512;
        st.shift_period = 3000;
    });
}
BENCHMARK(BM_PiclinerColumns)->Unit(benchmark::kMillisecond);

// 64 bands 11 rows tall, each at its own opacity.
void BM_PiclinerBands(benchmark::State& state)
{
    run_source<picliner_state>(state, src_picliner_proc, [](picliner_state& st) {
        st.lines = 64;
        st.hor = 0;
        st.ver = 1;
        st.alpha_base = 60;
        st.alpha_lag = 40;
    });
}
BENCHMARK(BM_PiclinerBands)->Unit(benchmark::kMillisecond);

// Picliner at its most expensive loadable settings: "v1" (lines) at its
// load maximum 100000, both the columns and the bands, pulsing opacities,
// on the kept frame.
void BM_PiclinerWorst(benchmark::State& state)
{
    run_source<picliner_state>(state, src_picliner_proc, [](picliner_state& st) {
        st.lines = 100000;
        st.hor = 1;
        st.ver = 1;
        st.shift_depth = 512;
        st.shift_period = 3000;
        st.alpha_base = 60;
        st.alpha_lag = 40;
    });
}
BENCHMARK(BM_PiclinerWorst)->Unit(benchmark::kMillisecond);

// The backdrop's line walk with a drifting step, blended over the last frame.
void BM_NoiseBlend(benchmark::State& state)
{
    run_source<noise_state>(state, src_noise_proc, [](noise_state& st) {
        st.attr_hadd = 90;
        st.attr_hadd_amp = 300;
        st.attr_hadd_freq = 700;
        st.attr_hadd_rand_line = 50;
    });
}
BENCHMARK(BM_NoiseBlend)->Unit(benchmark::kMillisecond);

void BM_NoiseBurn(benchmark::State& state)
{
    run_source<noise_state>(state, src_noise_proc, [](noise_state& st) {
        st.attr_blur_type = 1;
        st.attr_blur = 60;
        st.attr_blur_rand = 10;
        st.attr_hadd = 90;
    });
}
BENCHMARK(BM_NoiseBurn)->Unit(benchmark::kMillisecond);

// Every switch of the line walk at its dearest: burn with the previous
// frame's weight swinging past 127 (rows that lighten stay lookups a byte),
// a random step a frame and a line, a step growing line by line, and the
// walk wrapping through the backdrop.
void BM_NoiseWorst(benchmark::State& state)
{
    run_source<noise_state>(state, src_noise_proc, [](noise_state& st) {
        st.attr_blur_type = 1;
        st.attr_blur = 127;
        st.attr_blur_rand = 100000;
        st.attr_hadd = 100000;
        st.attr_hadd_amp = 100000;
        st.attr_hadd_freq = 1;
        st.attr_hadd_rand = 100000;
        st.attr_hadd_rand_line = 100000;
        st.attr_hadd_line = 100000;
        st.attr_add = 100000;
        st.attr_addw = 100;
        st.attr_solid = 1;
    });
}
BENCHMARK(BM_NoiseWorst)->Unit(benchmark::kMillisecond);

// The backdrop scrolled up, wrapping.
void BM_TqSchmScroll(benchmark::State& state)
{
    run_source<tq_schm_state>(state, src_tq_schm_proc, [](tq_schm_state&) {});
}
BENCHMARK(BM_TqSchmScroll)->Unit(benchmark::kMillisecond);

// A breathing crop of the backdrop scaled to the frame.
void BM_TqSchmPanZoom(benchmark::State& state)
{
    run_source<tq_schm_state>(state, src_tq_schm_proc, [](tq_schm_state& st) { st.type = TQ_SCHM_PAN_ZOOM; });
}
BENCHMARK(BM_TqSchmPanZoom)->Unit(benchmark::kMillisecond);

// The panel's 4 x 3 tile preset.
void BM_TqSchmTiles(benchmark::State& state)
{
    run_source<tq_schm_state>(state, src_tq_schm_proc, [](tq_schm_state& st) {
        st.type = TQ_SCHM_TILES;
        st.v1 = 256;
        st.v2 = 4;
        st.v3 = 3;
    });
}
BENCHMARK(BM_TqSchmTiles)->Unit(benchmark::kMillisecond);

// A picture wide enough for the panel's most tile columns: 16384 x 128, so
// that 4096 columns by 128 rows still have picture cells of 4 x 1 pixels.
int32_t tq_schm_wide_entry()
{
    static std::vector<uint32_t> px;
    static picture wide{};
    static int32_t entry = -1;
    if (entry < 0) {
        scene();
        px.resize((size_t)16384 * 128);
        for (int32_t y = 0; y < 128; y++)
            for (int32_t x = 0; x < 16384; x++)
                px[(size_t)y * 16384 + x] = 0xFF000000u | (uint32_t)(x & 255) << 16 | (uint32_t)(y * 2) << 8 | (x >> 6 & 255);
        wide = {PIC_32BIT, 16384, 128, px.data(), nullptr, nullptr, 0};
        entry = src_pics_count(&tq_schm_pics);
        src_pics_append(&tq_schm_pics, &wide);
    }
    return entry;
}

// The tile grid of scheme with amplitude v1 over v2 x v3 cells, the tile
// sine's period 1 s and a phase step of 1 between tiles.
void run_tq_schm_tiles(benchmark::State& state, int32_t scheme, int32_t v1, int32_t v2, int32_t v3)
{
    run_source<tq_schm_state>(state, src_tq_schm_proc, [&](tq_schm_state& st) {
        st.scheme = scheme;
        st.type = TQ_SCHM_TILES;
        st.v1 = v1;
        st.v2 = v2;
        st.v3 = v3;
        st.v6 = 1000;
        st.v7 = 1;
    });
}

// The dearest tiles a line or the panel can ask for: the most that each show
// in a column of their own, 1920 columns (one pixel a cell) by 128 rows of
// the backdrop (245760 tiles, each its own sine and bilinear scale), swinging
// up to twice their cell (amplitude 512).
void BM_TqSchmTilesWorst(benchmark::State& state)
{
    run_tq_schm_tiles(state, 0, 512, 1920, 128);
}
BENCHMARK(BM_TqSchmTilesWorst)->Unit(benchmark::kMillisecond);

// The most tiles a line can ask for: 4096 columns by 128 rows (524288 tiles,
// each its own sine) from the wide picture, up to twice their cell. Cells
// under a pixel wide put a row's tiles in one column, where only those
// higher than every later one show.
void BM_TqSchmTilesWorstNarrowCells(benchmark::State& state)
{
    run_tq_schm_tiles(state, tq_schm_wide_entry(), 512, 4096, 128);
}
BENCHMARK(BM_TqSchmTilesWorstNarrowCells)->Unit(benchmark::kMillisecond);

// The largest tiles a line can ask for: amplitude 100000 over a 128 x 128
// grid of the backdrop. Every tile would swing up to the whole frame (16384
// frame-sized scales); the amplitude is taken at 512, so each reaches twice
// its cell.
void BM_TqSchmTilesLargest(benchmark::State& state)
{
    run_tq_schm_tiles(state, 0, 100000, 128, 128);
}
BENCHMARK(BM_TqSchmTilesLargest)->Unit(benchmark::kMillisecond);

// The backdrop's columns with their windows, silent sound.
void BM_Mtadist(benchmark::State& state)
{
    run_source<mtadist_state>(state, src_mtadist_proc, [](mtadist_state&) {});
}
BENCHMARK(BM_Mtadist)->Unit(benchmark::kMillisecond);

// The largest amplitudes (windows swinging over the whole height of a
// 4096 x 4096 picture), the longest lag a column, divisors of 1 under a loud
// spectrum and the largest pushes: every column reads its own level, so the
// source columns and windows scatter over the picture and each pixel is a
// far gather.
void BM_MtadistWorst(benchmark::State& state)
{
    static std::vector<uint32_t> px;
    static picture big{};
    static int32_t entry = -1;
    if (entry < 0) {
        scene();
        px.resize((size_t)4096 * 4096);
        for (size_t i = 0; i < px.size(); i++)
            px[i] = 0xFF000000u | (uint32_t)(i * 2654435761u >> 8);
        big = {PIC_32BIT, 4096, 4096, px.data(), nullptr, nullptr, 0};
        entry = src_pics_count(&mtadist_pics);
        src_pics_append(&mtadist_pics, &big);
    }
    float* levels = engine_spectrum();
    for (int32_t i = 0; i < 1024; i++)
        levels[i] = 0.5f + 0.005f * (float)(i % 97);
    run_source<mtadist_state>(state, src_mtadist_proc, [](mtadist_state& st) {
        st.pic = entry;
        st.div1_add = 1;
        st.div1_mul = 0;
        st.div2_mul = 0;
        st.time1_mul = 64;
        st.time1_amp = 2048;
        st.time2_amp = 2048;
        st.time2_fft_mul = 30000;
        st.hor_fft_mul = 60000;
        st.hor_shift_speed = 1;
    });
    memset(levels, 0, 1024 * sizeof(float));
}
BENCHMARK(BM_MtadistWorst)->Unit(benchmark::kMillisecond);

// genetron's elements from the backdrop with trails from the plasma, as
// the defaults draw them: a 12 x 6 grid, rows, or drifting grid points.
void run_genetron(benchmark::State& state, int32_t type, int32_t len_x, int32_t len_y, int32_t row_len)
{
    run_source<genetron_state>(state, src_genetron_proc, [&](genetron_state& st) {
        st.pic2 = 1;
        st.type = type;
        st.len_x = len_x;
        st.len_y = len_y;
        st.row_len = row_len;
    });
}

void BM_GenetronGrid(benchmark::State& state)
{
    run_genetron(state, GENETRON_GRID, 12, 6, 32);
}
BENCHMARK(BM_GenetronGrid)->Unit(benchmark::kMillisecond);

void BM_GenetronRows(benchmark::State& state)
{
    run_genetron(state, GENETRON_ROWS, 12, 6, 32);
}
BENCHMARK(BM_GenetronRows)->Unit(benchmark::kMillisecond);

void BM_GenetronDrift(benchmark::State& state)
{
    run_genetron(state, GENETRON_DRIFT, 12, 6, 32);
}
BENCHMARK(BM_GenetronDrift)->Unit(benchmark::kMillisecond);

// The most elements with the longest trails.
void BM_GenetronWorst(benchmark::State& state)
{
    run_genetron(state, GENETRON_GRID, 64, 32, 256);
}
BENCHMARK(BM_GenetronWorst)->Unit(benchmark::kMillisecond);

// Two keyed pictures moving across the frame.
void BM_Lumatron(benchmark::State& state)
{
    run_source<lumatron_state>(state, src_lumatron_proc, [](lumatron_state& st) {
        st.pic2 = 1;
        st.hi1 = 180;
        st.lo2 = 100;
        st.hi2 = 255;
        st.vx1 = 3;
        st.vy2 = -2;
    });
}
BENCHMARK(BM_Lumatron)->Unit(benchmark::kMillisecond);

// The dearest loadable lumatron: both pictures keyed over their whole
// luminance range (every pixel drawn twice), the frame kept, the overlay on,
// and both moving at the panel's fastest, +-32 pixels a millisecond, over
// 20 ms ticks, so that the pictures land at new places, across the edges,
// every frame. Nothing else a line or the panel sets adds work.
void BM_LumatronWorst(benchmark::State& state)
{
    run_source<lumatron_state>(
        state, src_lumatron_proc,
        [](lumatron_state& st) {
            st.pic2 = 1;
            st.lo1 = st.lo2 = 0;
            st.hi1 = st.hi2 = 255;
            st.keep_bg = 1;
            st.overlay = 1;
            st.vx1 = 32;
            st.vy1 = -32;
            st.vx2 = -32;
            st.vy2 = 32;
        },
        20);
}
BENCHMARK(BM_LumatronWorst)->Unit(benchmark::kMillisecond);

// picblur on the show's own pictures (the assets folder as the data
// folder, "picblur_dir" "morunda"): entry e selected, then setup. Pictures
// loaded on demand load in the first iteration.
void picblur_start()
{
    static bool started = false;
    if (!started) {
        const std::string tmpl = bench_scratch_folder("picblur");
        if (tmpl.empty())
            abort();
        // The data folder: a copy of the assets' pictures (under 1 MB), with
        // room for the files a row writes (never into the assets).
        const std::filesystem::path dat = std::string(tmpl) + "/dat";
        std::filesystem::create_directory(dat);
        std::filesystem::copy(std::string(test_source_dir()) + "/assets/pictures", dat / "pictures",
                              std::filesystem::copy_options::recursive);
        std::filesystem::current_path(tmpl);
        scene();
        confman_add_line("picblur_dir=morunda");
        module_ctx ctx{};
        src_picblur_proc(MOD_CMD_INIT, &ctx);
        started = true;
    }
}

template <class Setup>
void run_picblur(benchmark::State& state, int32_t e, Setup setup, void (*each)(picblur_state&) = nullptr)
{
    picblur_start();
    run_source<picblur_state>(
        state, src_picblur_proc,
        [&](picblur_state& st) {
            src_picblur_select(&st, e);
            setup(st);
        },
        0, each);
}

// The full-HD stage picture as it is.
void BM_PicblurAsIs(benchmark::State& state)
{
    run_picblur(state, 0, [](picblur_state&) {});
}
BENCHMARK(BM_PicblurAsIs)->Unit(benchmark::kMillisecond);

// The 2560 x 1440 picture shrunk again every frame by the scale swing.
void BM_PicblurZoomSwing(benchmark::State& state)
{
    run_picblur(state, 1, [](picblur_state& st) { st.scale_anim = 1; });
}
BENCHMARK(BM_PicblurZoomSwing)->Unit(benchmark::kMillisecond);

// The tall picture fitted to the frame width once, then panned.
void BM_PicblurFit(benchmark::State& state)
{
    run_picblur(state, 5, [](picblur_state&) {});
}
BENCHMARK(BM_PicblurFit)->Unit(benchmark::kMillisecond);

// The 480 x 270 loop of 24 frames placed on a cleared frame.
void BM_PicblurGif(benchmark::State& state)
{
    run_picblur(state, 3, [](picblur_state&) {});
}
BENCHMARK(BM_PicblurGif)->Unit(benchmark::kMillisecond);

// The stage picture with fire, flash and a colour cut that clears low bits.
void BM_PicblurFireFlashCut(benchmark::State& state)
{
    run_picblur(state, 0, [](picblur_state& st) {
        st.fire = 1;
        st.flash = 1;
        st.color_cut_type = 1;
        st.color_cut = 3;
    });
}
BENCHMARK(BM_PicblurFireFlashCut)->Unit(benchmark::kMillisecond);

// The slider's frames of st in slot 0 (each with its tick of 20 ms when
// tick), next to the frame copy.
void time_slider(benchmark::State& state, slider_state* st, bool tick)
{
    bench_scene& s = scene();
    double total = bench_ratio(
        state, "x_frame",
        [&] {
            if (tick)
                src_slider_tick(st, 0, 20);
            src_slider_render(st, 0, s.target);
            benchmark::DoNotOptimize(s.target);
        },
        [&] {
            memcpy(s.copy.data(), s.layer.data(), (size_t)kW * kH * 4);
            benchmark::DoNotOptimize(s.copy.data());
        });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}

// A 4096 x 4096 picture (the size the lists' pictures reach) added to the
// entries as an announced picture; its entry number.
int32_t picblur_large_entry()
{
    picblur_start();
    static std::vector<uint32_t> px;
    static int32_t entry = -1;
    if (entry < 0) {
        const int32_t side = 4096;
        px.resize((size_t)side * side);
        for (int32_t y = 0; y < side; y++)
            for (int32_t x = 0; x < side; x++)
                px[(size_t)y * side + x] = 0xFF000000u | (uint32_t)((x ^ y) & 255) << 16 | (uint32_t)(x & 255) << 8 |
                                           (uint32_t)(y & 255);
        static picture pic{PIC_32BIT, side, side, px.data(), nullptr, nullptr, 0};
        module_ctx ctx{};
        ctx.picture_item = &pic;
        src_picblur_proc(MOD_CMD_PICTURE_ADDED, &ctx);
        entry = picblur_count() - 1;
    }
    return entry;
}

// The dearest loadable picblur frame: a picture much larger than the frame
// zoomed by the swing (shrunk again every frame, below half its size, where
// the shrink takes its samples one by one), with every switch on: fire,
// flash, blur flash, the colour cut drawn at random each frame, the
// threshold cut (three sums a pixel), jitter and orbit at the panel's
// largest.
void BM_PicblurWorst(benchmark::State& state)
{
    run_picblur(state, 0, [](picblur_state& st) {
        src_picblur_select(&st, picblur_large_entry());
        st.scale_anim = 1;
        st.scale = 255;
        st.scale_anim_min = 0;
        st.scale_anim_time = 2;
        st.fire = 1;
        st.flash = 1;
        st.blur_flash = 1;
        st.blur = 127;
        st.color_cut_rand = 1;
        st.color_cut_type = 2;
        st.rand_size = 999;
        st.rot_size = 999;
    });
}
BENCHMARK(BM_PicblurWorst)->Unit(benchmark::kMillisecond);

// A GIF of `frames` full-HD frames (a few colours in moving bands) in the
// bench's data folder, as a "load" line's value adds it; its entry number.
int32_t picblur_gif_entry(int32_t frames)
{
    static int32_t entry = -1;
    if (entry >= 0)
        return entry;
    const int32_t w = 1920, h = 1080;
    gif_file* f = gif_file_new();
    f->screen->width = w;
    f->screen->height = h;
    f->screen->color_resolution = 8;
    f->screen->has_global_table = 1;
    f->screen->table_size_bits = 8;
    f->screen->palette->entries = (gif_color*)gif_alloc(256, sizeof(gif_color));
    f->screen->palette->count = 256;
    for (int32_t i = 0; i < 256; i++)
        f->screen->palette->entries[i] = gif_color{255, (uint8_t)i, (uint8_t)(255 - i), (uint8_t)(i * 7)};
    for (int32_t k = 0; k < frames; k++) {
        gif_block* b = gif_block_new();
        b->introducer = GIF_INTRODUCER_IMAGE;
        gif_image* im = gif_image_new();
        im->width = w;
        im->height = h;
        im->rows = (uint8_t**)gif_alloc((size_t)h, sizeof(uint8_t*));
        im->rows[0] = (uint8_t*)gif_alloc((size_t)w * h, 1);
        for (int32_t y = 0; y < h; y++) {
            im->rows[y] = im->rows[0] + (size_t)y * w;
            for (int32_t x = 0; x < w; x++)
                im->rows[y][x] = (uint8_t)((x / 64 + y / 32 + k) & 15);
        }
        b->image = im;
        gif_file_add_block(f, b);
    }
    std::filesystem::create_directories("dat/bench");
    if (gif_file_write("dat/bench/large.gif", f) != 1)
        abort();
    gif_file_free(f);
    const int32_t before = picblur_count();
    src_picblur_add_entry("g bench/large.gif");
    if (picblur_count() != before + 1)
        abort();
    entry = before;
    return entry;
}

// One take of an on-demand GIF entry: the entry selected again (its frames
// freed with the last use) and rendered, as keys stepping entries every
// frame do. The GIF has the most full-HD frames the decoded-frame budget
// holds (60 of 8.3 MB).
void BM_PicblurEntryLoad(benchmark::State& state)
{
    picblur_start();
    run_picblur(state, picblur_gif_entry(60), [](picblur_state&) {},
                [](picblur_state& st) { src_picblur_select(&st, st.entry); });
}
BENCHMARK(BM_PicblurEntryLoad)->Unit(benchmark::kMillisecond);

// The slider's bank 1 of the two full-HD pictures, held by the instance as
// the tick leaves them, rendered at phase ms of a 2000 + 1000 ms slide in
// mode: the hold copies the first picture, the fade mixes in the second.
void run_slider(benchmark::State& state, int64_t phase, uint8_t mode)
{
    bench_scene& s = scene();
    slider_bank& b = slider_banks[1];
    b = slider_bank{};
    b.key = '1';
    b.loaded = 1;
    b.count = 2;
    b.hold_ms = 2000;
    b.fade_ms = 1000;
    b.mode = mode;
    slider_state st{};
    st.bank = 1;
    st.hold_ms = b.hold_ms;
    st.fade_ms = b.fade_ms;
    st.phase = phase;
    st.pic_a = s.backdrop;
    st.idx_a = 0;
    st.pic_b = s.plasma;
    st.idx_b = 1;
    st.scroll = 1;
    time_slider(state, &st, false);
    b = slider_bank{};
}

void BM_SliderHold(benchmark::State& state)
{
    run_slider(state, 500, SLIDER_MODE_CROSS);
}
BENCHMARK(BM_SliderHold)->Unit(benchmark::kMillisecond);

void BM_SliderCross(benchmark::State& state)
{
    run_slider(state, 2500, SLIDER_MODE_CROSS);
}
BENCHMARK(BM_SliderCross)->Unit(benchmark::kMillisecond);

void BM_SliderAdd(benchmark::State& state)
{
    run_slider(state, 2500, SLIDER_MODE_ADD);
}
BENCHMARK(BM_SliderAdd)->Unit(benchmark::kMillisecond);

void BM_SliderLuma(benchmark::State& state)
{
    run_slider(state, 2500, SLIDER_MODE_LUMA);
}
BENCHMARK(BM_SliderLuma)->Unit(benchmark::kMillisecond);

// A folder of its own made the working folder, with the slider's bank 1
// (the given times) of three w x h JPEG pictures; the slider's tables read.
// The folder, for slider_jpeg_bank_end.
std::string slider_jpeg_bank(int32_t w, int32_t h, const char* times)
{
    std::string dir = "/tmp/zelvane-bench-slider-XXXXXX";
    if (!mkdtemp(dir.data()))
        abort();
    std::filesystem::current_path(dir);
    std::filesystem::create_directories("dat/slider/worst");
    FILE* f = fopen("dat/slider/list.txt", "w");
    fprintf(f, "1 worst %s\n", times);
    fclose(f);
    f = fopen("dat/slider/worst/list.txt", "w");
    std::vector<uint8_t> rgb((size_t)w * h * 3);
    for (int32_t k = 0; k < 3; k++) {
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                uint8_t* q = &rgb[((size_t)y * w + x) * 3];
                q[0] = (uint8_t)(x * (k + 1) + (y >> 2));
                q[1] = (uint8_t)(y * (k + 2) ^ (x >> 3));
                q[2] = (uint8_t)((x * y) >> (6 + k));
            }
        char path[64];
        snprintf(path, sizeof path, "dat/slider/worst/p%d.jpg", (int)k);
        stbi_write_jpg(path, w, h, 3, rgb.data(), 90);
        fprintf(f, "p%d.jpg\n", (int)k);
    }
    fclose(f);
    slider_forget();
    slider_io = slider_io_files;
    src_slider_read_banks();
    return dir;
}

// The tables emptied, the bank's folder gone, the working folder back.
void slider_jpeg_bank_end(const std::string& dir, const std::filesystem::path& was)
{
    slider_forget();
    std::filesystem::current_path(was);
    std::filesystem::remove_all(dir);
}

// The slider at the dearest bank a line can give: hold 1, fade 0, so every
// tick of 20 ms jumps over several slides and loads both pictures anew (a
// JPEG decode and a fit to the frame each), of three w x h JPEG pictures
// written in the bench's own folder; then the render of the slide. A load
// larger than a tick's allowance is carried over ticks, so here each tick
// spends at most the allowance on loads that the next slide drops.
void BM_SliderWorst(benchmark::State& state)
{
    scene();   // the render size the pictures are fitted to
    const std::filesystem::path was = std::filesystem::current_path();
    const std::string dir = slider_jpeg_bank((int32_t)state.range(0), (int32_t)state.range(1), "1 0");
    slider_state st{};
    st.bank = -1;
    st.idx_a = st.idx_b = -1;
    src_slider_choose(&st, slider_bank_of_key('1'));
    time_slider(state, &st, true);
    src_slider_release(&st);
    slider_jpeg_bank_end(dir, was);
}
BENCHMARK(BM_SliderWorst)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

// Slides of 2 s (hold 1000, fade 1000) of three w x h JPEG pictures, ticks
// of 20 ms from the bank's choice on: the loads of the largest pictures
// are carried over ticks to the end. "ms" is the mean tick with its render,
// "max_ms" the slowest one ("max_x_frame" against the best copy of a
// frame): what a carried load costs the frame it runs in.
void BM_SliderLargest(benchmark::State& state)
{
    bench_scene& s = scene();
    const std::filesystem::path was = std::filesystem::current_path();
    const std::string dir = slider_jpeg_bank((int32_t)state.range(0), (int32_t)state.range(1), "1000 1000");
    slider_state st{};
    st.bank = -1;
    st.idx_a = st.idx_b = -1;
    src_slider_choose(&st, slider_bank_of_key('1'));
    double slowest = 0;
    const double total = bench_ratio(
        state, "x_frame",
        [&] {
            const auto t0 = std::chrono::steady_clock::now();
            src_slider_tick(&st, 0, 20);
            src_slider_render(&st, 0, s.target);
            benchmark::DoNotOptimize(s.target);
            slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        },
        [&] {
            memcpy(s.copy.data(), s.layer.data(), (size_t)kW * kH * 4);
            benchmark::DoNotOptimize(s.copy.data());
        });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
    state.counters["max_ms"] = slowest * 1000;
    state.counters["max_x_frame"] = slowest / bench_memcpy_best(s.copy.data(), s.layer.data(), (size_t)kW * kH * 4);
    src_slider_release(&st);
    slider_jpeg_bank_end(dir, was);
}
BENCHMARK(BM_SliderLargest)->Args({3840, 2160})->Args({7680, 4320})->Unit(benchmark::kMillisecond);

}  // namespace

// Rotozoom: both pictures wrapped over the frame, turning and swinging their
// zoom, mixed at a swinging level (mode 4, add).
void BM_RotozoomTwoWrapsAndMix(benchmark::State& state)
{
    run_source<rotozoom_state>(state, src_rotozoom_proc, [](rotozoom_state& st) {
        st.p2 = 1;
        st.blend = 4;
        st.alfa = 120;
        st.alfa_a = 100;
        st.alfa_t = 4000;
        st.anp1 = 3000;
        st.anp2 = 5000;
        st.zmt1 = 2000;
        st.zma1 = 64;
        st.zms2 = 90;
    });
}
BENCHMARK(BM_RotozoomTwoWrapsAndMix)->Unit(benchmark::kMillisecond);

// The dearest loadable rotozoom: both pictures wrapped (a level strictly
// between 0 and 255) and mixed by the offset mode past its middle (a
// displacement, a blend and a copy, the dearest mix), each wrap of a
// 4096 x 4096 list picture (the largest the lists load) turned by 45
// degrees and minified as far as "zms*" reach (the whole int32 range: every
// screen pixel far from its neighbours' in the picture).
void BM_RotozoomWorst(benchmark::State& state)
{
    static std::vector<uint32_t> px;
    static picture large{};
    if (!large.pixels) {
        const int32_t side = 4096;
        px.resize((size_t)side * side);
        for (int32_t y = 0; y < side; y++)
            for (int32_t x = 0; x < side; x++)
                px[(size_t)y * side + x] = 0xFF000000u | (uint32_t)((x + y) & 255) << 16 | (uint32_t)(x & 255) << 8 |
                                           (uint32_t)(y & 255);
        large = {PIC_32BIT, side, side, px.data(), nullptr, nullptr, 0};
        scene();
        src_pics_append(&rotozoom_pics, &large);
    }
    run_source<rotozoom_state>(state, src_rotozoom_proc, [](rotozoom_state& st) {
        st.p1 = st.p2 = src_pics_count(&rotozoom_pics) - 1;
        st.blend = PFX_MIX_OFFSET;
        st.alfa = 200;
        st.ans1 = st.ans2 = 32;
        st.zms1 = st.zms2 = INT32_MAX;
    });
}
BENCHMARK(BM_RotozoomWorst)->Unit(benchmark::kMillisecond);

// Twister: the 1280 x 720 tunnel field (the rest of the frame cleared), with
// its tables built without a bump picture.
void BM_TwisterField1280x720(benchmark::State& state)
{
    static std::vector<uint32_t> texture_px;
    static picture texture{};
    if (texture_px.empty()) {
        texture_px.resize((size_t)TWISTER_TEXTURE_SIDE * TWISTER_TEXTURE_SIDE);
        for (int32_t y = 0; y < TWISTER_TEXTURE_SIDE; y++)
            for (int32_t x = 0; x < TWISTER_TEXTURE_SIDE; x++)
                texture_px[(size_t)y * TWISTER_TEXTURE_SIDE + x] = 0xFF000000u | (uint32_t)(x ^ y) << 8 | (uint32_t)x;
        texture = {PIC_32BIT, TWISTER_TEXTURE_SIDE, TWISTER_TEXTURE_SIDE, texture_px.data(), nullptr, nullptr, 0};
        src_pics_forget(&twister_pics);
        src_pics_append(&twister_pics, &texture);
        twister_tables_build();
    }
    run_source<twister_state>(state, src_twister_proc, [](twister_state&) {});
}
BENCHMARK(BM_TwisterField1280x720)->Unit(benchmark::kMillisecond);

// Twister at its most expensive loadable settings: the spectrum push on (a
// sum over the levels every frame); the field is the same work whatever is
// loaded.
void BM_TwisterWorst(benchmark::State& state)
{
    float* levels = engine_spectrum();
    for (int32_t i = 0; i < 1024; i++)
        levels[i] = 0.001f * (float)(i % 97);
    run_source<twister_state>(state, src_twister_proc, [](twister_state& st) {
        st.fft = 1;
        st.hi = 255;
    });
    memset(levels, 0, 1024 * sizeof(float));
}
BENCHMARK(BM_TwisterWorst)->Unit(benchmark::kMillisecond);

// Picslicer: both passes with swinging sizes, shade over the bands, a skip
// pattern, opacity, levels and the net over the result.
void BM_PicslicerBothShadeGrid(benchmark::State& state)
{
    run_source<picslicer_state>(state, src_picslicer_proc, [](picslicer_state& st) {
        st.dir_h = 1;
        st.v3 = 40;
        st.shade = 1;
        st.skip = 3;
        st.photo_alfa = 200;
        st.levels = 220;
        st.overlay = 1;
    });
}
BENCHMARK(BM_PicslicerBothShadeGrid)->Unit(benchmark::kMillisecond);

// Picslicer at its most expensive loadable settings: one-pixel slices both
// ways with a shade as wide as the range allows (held to its allowance).
void BM_PicslicerWorst(benchmark::State& state)
{
    run_source<picslicer_state>(state, src_picslicer_proc, [](picslicer_state& st) {
        st.dir_h = 1;
        st.v1 = 0;
        st.v9 = 100000;
        st.shade = 1;
        st.photo_alfa = 200;
        st.overlay = 1;
    });
}
BENCHMARK(BM_PicslicerWorst)->Unit(benchmark::kMillisecond);

// Shifter: every stage, with maps built at the frame size.
void BM_ShifterEveryStage(benchmark::State& state)
{
    static std::vector<uint8_t> twirl_x, twirl_y, shift;
    if (shift.empty()) {
        scene();   // the render size
        twirl_x.resize((size_t)kW * kH);
        twirl_y.resize(twirl_x.size());
        shift.resize(twirl_x.size());
        for (size_t i = 0; i < shift.size(); i++) {
            twirl_x[i] = (uint8_t)(i * 7);
            twirl_y[i] = (uint8_t)(i / kW * 3);
            shift[i] = (uint8_t)(i % kW);
        }
        shifter_maps_build(twirl_x.data(), twirl_y.data(), shift.data());
    }
    run_source<shifter_state>(state, src_shifter_proc, [](shifter_state& st) {
        st.fade_speed = 120;
        st.shift_x = 3;
        st.step_y = 0.5f;
        st.clear_count = 200;
        st.twirl = 1;
        st.shift = 1;
        st.fire = 1;
    });
}
BENCHMARK(BM_ShifterEveryStage)->Unit(benchmark::kMillisecond);

// Shifter at its most expensive loadable settings: every stage, a clear
// every frame, a fade past the weighing rows and a drift on both axes.
void BM_ShifterWorst(benchmark::State& state)
{
    run_source<shifter_state>(state, src_shifter_proc, [](shifter_state& st) {
        st.fade_speed = 100000;
        st.fade_satur = 100000;
        st.step_x = 7.25f;
        st.step_y = 3.5f;
        st.shift_x = 64;
        st.shift_y = -64;
        st.clear_count = 1;
        st.twirl = 1;
        st.shift = 1;
        st.fire = 1;
    });
}
BENCHMARK(BM_ShifterWorst)->Unit(benchmark::kMillisecond);
