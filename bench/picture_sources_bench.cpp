// The picture sources' frames at 1920 x 1080: one render of a source in slot
// 0 per iteration (with its tick, where it has one, and the engine time 20 ms
// on), next to memcpy of one frame in the same run. Counters: "ms",
// milliseconds a frame; "x_frame", the frame's time over that of the frame
// copy.
#include <benchmark/benchmark.h>

#include <algorithm>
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
#include "gfx/bilinear_weights.h"
#include "gfx/coltab.h"
#include "gfx/scalers.h"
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

// A source's defaults in slot 0, changed by setup; each iteration ticks and
// renders it at an engine time 20 ms on.
template <class State, class Setup>
void run_source(benchmark::State& state, mod_proc proc, Setup setup)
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
    engine_time_ms = 1000;
    double total = bench_ratio(
        state, "x_frame",
        [&] {
            module_ctx c{};
            c.slot = 0;
            c.instance = st;
            c.target = &s.target;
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

// The backdrop read with the default displacement.
void BM_Picplasma(benchmark::State& state)
{
    run_source<picplasma_state>(state, src_picplasma_proc, [](picplasma_state&) {});
}
BENCHMARK(BM_Picplasma)->Unit(benchmark::kMillisecond);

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

// The backdrop's columns with their windows, silent sound.
void BM_Mtadist(benchmark::State& state)
{
    run_source<mtadist_state>(state, src_mtadist_proc, [](mtadist_state&) {});
}
BENCHMARK(BM_Mtadist)->Unit(benchmark::kMillisecond);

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

// picblur on the show's own pictures (the assets folder as the data
// folder, "picblur_dir" "morunda"): entry e selected, then setup. Pictures
// loaded on demand load in the first iteration.
template <class Setup>
void run_picblur(benchmark::State& state, int32_t e, Setup setup)
{
    static bool started = false;
    if (!started) {
        char tmpl[] = "/tmp/zelvane-bench-picblur-XXXXXX";
        if (!mkdtemp(tmpl))
            abort();
        std::filesystem::create_directory_symlink(std::string(test_source_dir()) + "/assets",
                                                  std::string(tmpl) + "/dat");
        std::filesystem::current_path(tmpl);
        scene();
        confman_add_line("picblur_dir=morunda");
        module_ctx ctx{};
        src_picblur_proc(MOD_CMD_INIT, &ctx);
        started = true;
    }
    run_source<picblur_state>(state, src_picblur_proc, [&](picblur_state& st) {
        src_picblur_select(&st, e);
        setup(st);
    });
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

// The slider at the dearest bank a line can give: hold 1, fade 0, so every
// tick of 20 ms jumps over several slides and loads both pictures anew (a
// JPEG decode and a fit to the frame each), of three w x h JPEG pictures
// written in the bench's own folder; then the render of the slide.
void BM_SliderWorst(benchmark::State& state)
{
    const int32_t w = (int32_t)state.range(0), h = (int32_t)state.range(1);
    scene();   // the render size the pictures are fitted to
    std::string dir = "/tmp/zelvane-bench-slider-XXXXXX";
    if (!mkdtemp(dir.data()))
        abort();
    std::filesystem::current_path(dir);
    std::filesystem::create_directories("dat/slider/worst");
    FILE* f = fopen("dat/slider/list.txt", "w");
    fputs("1 worst 1 0\n", f);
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
    slider_state st{};
    st.bank = -1;
    st.idx_a = st.idx_b = -1;
    src_slider_choose(&st, slider_bank_of_key('1'));
    time_slider(state, &st, true);
    src_slider_release(&st);
    slider_forget();
}
BENCHMARK(BM_SliderWorst)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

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
