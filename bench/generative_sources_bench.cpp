// The generative sources' frames at 1920 x 1080: one tick and render of a
// source in slot 0 per iteration, next to memcpy of one frame in the same
// run. Counters: "ms", milliseconds a frame; "x_frame", the frame's time
// over that of the frame copy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/engine_workers.h"
#include "app/mem.h"
#include "config/picture_load.h"
#include "config/dpack.h"
#include "bench/bench_ratio.h"
#include "bench/bench_source.h"
#include "bench/bench_worst.h"
#include "bench/bench_scratch.h"
#include "bench/bench_worst.h"
#include "gfx/coltab.h"
#include "platform/plat_rand.h"
#include "r3d/model3d_file.h"
#include "sources/generative/src_banner.h"
#include "sources/generative/src_black.h"
#include "sources/generative/src_copper.h"
#include "sources/generative/src_curves.h"
#include "sources/generative/src_korvalt.h"
#include "sources/generative/src_nightmural.h"
#include "sources/generative/src_plasma.h"
#include "sources/generative/src_poemviz.h"
#include "gfx/font_ttf.h"
#include "sources/generative/src_render.h"
#include "sources/generative/src_scratch.h"
#include "sources/generative/src_strings.h"
#include "sources/generative/src_typer.h"
#include "sources/generative/text_list.h"
#include "tests/test_paths.h"

namespace {

const int32_t kW = bench_source_w, kH = bench_source_h;

struct bench_frames : bench_source_frames {
    std::vector<uint32_t> ring;

    bench_frames() : bench_source_frames(0) { ring.assign(layer.size(), 0x00405060); }
};

bench_frames& frames()
{
    static bench_frames f;
    return f;
}

// A source's defaults in slot 0, changed by setup; each iteration calls
// each on the instance, then ticks it 20 ms and renders it.
template <class State, class Setup, class Each>
void run_source_each(benchmark::State& state, mod_proc proc, Setup setup, Each each)
{
    bench_frames& f = frames();
    crt_srand(1);
    module_ctx ctx{};
    ctx.slot = 0;
    proc(MOD_CMD_RESET, &ctx);
    State st;
    memcpy(&st, ctx.state_block, sizeof st);
    setup(st);
    double total = bench_ratio(
        state, "x_frame",
        [&] {
            module_ctx c{};
            c.slot = 0;
            c.arg = 20;
            c.instance = &st;
            c.target = &f.target;
            each(st);
            proc(MOD_CMD_TICK, &c);
            proc(MOD_CMD_RENDER, &c);
            benchmark::DoNotOptimize(f.target);
        },
        [&] { f.copy_frame(); });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}

template <class State, class Setup>
void run_source(benchmark::State& state, mod_proc proc, Setup setup)
{
    run_source_each<State>(state, proc, setup, [](State&) {});
}

// One colour over the whole frame.
void BM_BlackFill(benchmark::State& state)
{
    run_source<black_state>(state, src_black_proc, [](black_state& st) { st.levels = {200, 40, 90}; });
}
BENCHMARK(BM_BlackFill)->Unit(benchmark::kMillisecond);

// 32 pieces of five anti-aliased lines on a cleared frame.
void BM_Curves(benchmark::State& state)
{
    run_source<curves_state>(state, src_curves_proc, [](curves_state&) {});
}
BENCHMARK(BM_Curves)->Unit(benchmark::kMillisecond);

// 24 strokes of 4 x 99 short lines and 12 lines of five full-height columns.
void BM_Scratch(benchmark::State& state)
{
    run_source<scratch_state>(state, src_scratch_proc, [](scratch_state&) {});
}
BENCHMARK(BM_Scratch)->Unit(benchmark::kMillisecond);

// The strings over a spectrum of mid levels: type 0, five strings of about
// 9,500 lines and rings each; type 1, the dotted field, 19,000 black rings
// and 9,500 samples with a spike each (the wipe past every base).
void strings_bench(benchmark::State& state, int32_t type)
{
    float* spectrum = engine_spectrum();
    for (int32_t b = 0; b < 20; b++)
        spectrum[b] = 0.1f + 0.02f * (float)b;
    engine_time_ms = 5000;
    run_source<strings_state>(state, src_strings_proc, [type](strings_state& st) {
        st.type = type;
        st.type_time = 0;
    });
}
void BM_StringsFive(benchmark::State& state)
{
    strings_bench(state, 0);
}
BENCHMARK(BM_StringsFive)->Unit(benchmark::kMillisecond);
void BM_StringsSingle(benchmark::State& state)
{
    strings_bench(state, 1);
}
BENCHMARK(BM_StringsSingle)->Unit(benchmark::kMillisecond);

// The single string's worst: "fade" on, so the spikes grow by a unit every
// 160 ms since the "type" line, and a longer spike is a wider and longer
// needle to fill and edge (the frame's cost grows with it). They stop
// growing at 50 units, 8 s after the line: the argument is the seconds since
// that line, at the bound and an hour later (the same frame).
void BM_StringsLargest(benchmark::State& state)
{
    float* spectrum = engine_spectrum();
    for (int32_t b = 0; b < 20; b++)
        spectrum[b] = 0.1f + 0.02f * (float)b;
    const int64_t since = state.range(0) * 1000;
    engine_time_ms = 5000;
    run_source<strings_state>(state, src_strings_proc, [since](strings_state& st) {
        st.type = 1;
        st.fade = 1;
        st.type_time = (int32_t)(5000 - since);
    });
}
BENCHMARK(BM_StringsLargest)->Unit(benchmark::kMillisecond)->Arg(8)->Arg(3600);

// The render ring's entry of age 3 copied into the layer.
void BM_RenderCopy(benchmark::State& state)
{
    bench_frames& f = frames();
    uint32_t* saved[DELAY_FRAME_COUNT];
    memcpy(saved, delay_frames, sizeof saved);
    for (uint32_t*& d : delay_frames)
        d = f.ring.data();
    run_source<render_state>(state, src_render_proc, [](render_state& st) {
        st.fresh = 0;
        st.render_pos = 3;
    });
    memcpy(delay_frames, saved, sizeof saved);
}
BENCHMARK(BM_RenderCopy)->Unit(benchmark::kMillisecond);

// Runs f in a scratch folder whose "dat" leads to the show's assets (their
// files then load as loose files), then goes back and removes the folder.
template <class F> void with_assets_as_dat(const char* name, F f)
{
    namespace fs = std::filesystem;
    const fs::path home = fs::current_path();
    const fs::path scratch = fs::temp_directory_path() / (std::string("zelvane-bench-") + name);
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    fs::create_directory_symlink(std::string(test_source_dir()) + "/assets", scratch / "dat");
    fs::current_path(scratch);
    f();
    fs::current_path(home);
    fs::remove_all(scratch);
}

// The about screen's assets, loaded once: the show's files read as loose
// files (the model straight from its file). False when one did not load.
bool korvalt_assets()
{
    static const bool loaded = [] {
        frames();
        with_assets_as_dat("korvalt", [] {
            module_ctx init{};
            src_korvalt_proc(MOD_CMD_INIT, &init);
            uint8_t* bytes = nullptr;
            const int32_t n = dpack_read_file("dat/zelvane/korvalt/korvalt.3d", &bytes, 1);
            korvalt_model_ok =
                n > 0 && model3d_parse(bytes, (size_t)n, &korvalt_model) && korvalt_model.object_count > 0;
            free(bytes);
        });
        return korvalt_model_ok && korvalt_texture_ok && korvalt_font_ok && korvalt_logo_ok;
    }();
    return loaded;
}

// One frame of the about screen on the show's assets, on the engine thread
// alone.
void BM_AboutScreen(benchmark::State& state)
{
    if (!korvalt_assets()) {
        state.SkipWithError("the screen's assets did not load");
        return;
    }
    run_source<korvalt_state>(state, src_korvalt_proc, [](korvalt_state&) {});
}
BENCHMARK(BM_AboutScreen)->Unit(benchmark::kMillisecond);

// The about screen as the show runs it: the engine thread with the three
// render workers of a four-core show (idle while the screen is on, so they
// take parts of its passes), from the restart on, a tick of 17 ms and a
// render a frame. "worst_ms", the slowest frame, is held to 16.7 ms.
void BM_KorvaltFrame(benchmark::State& state)
{
    if (!korvalt_assets()) {
        state.SkipWithError("the screen's assets did not load");
        return;
    }
    bench_frames& f = frames();
    engine_workers_start(4);
    crt_srand(1);
    module_ctx reset{};
    src_korvalt_proc(MOD_CMD_RESET, &reset);
    bench_worst worst;
    for (auto _ : state) {
        module_ctx c{};
        c.slot = 0;
        c.arg = 17;
        c.target = &f.target;
        worst.step([&] {
            src_korvalt_proc(MOD_CMD_TICK, &c);
            src_korvalt_proc(MOD_CMD_RENDER, &c);
        });
        benchmark::DoNotOptimize(f.target);
    }
    worst.report(state);
    state.counters["workers"] = engine_workers_count();
    engine_workers_stop();
}
BENCHMARK(BM_KorvaltFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

// Two table bytes and a ramp entry a pixel.
void BM_Plasma(benchmark::State& state)
{
    frames();
    module_ctx init{};
    src_plasma_proc(MOD_CMD_INIT, &init);
    run_source<plasma_state>(state, src_plasma_proc, [](plasma_state&) {});
}
BENCHMARK(BM_Plasma)->Unit(benchmark::kMillisecond);

// The plasma's worst frame: an instance that asked for both tables again
// ("gen1" and "gen2"), so the tick builds two 1920 x 1920 tables (four
// sines a row and a column each, a table byte a pixel) before the render.
void BM_PlasmaWorst(benchmark::State& state)
{
    frames();
    module_ctx init{};
    src_plasma_proc(MOD_CMD_INIT, &init);
    run_source_each<plasma_state>(state, src_plasma_proc, [](plasma_state&) {},
                                  [](plasma_state& st) { st.regen1 = st.regen2 = 1; });
}
BENCHMARK(BM_PlasmaWorst)->Unit(benchmark::kMillisecond);

// Five bars over the cleared frame.
void BM_CopperDefaults(benchmark::State& state)
{
    run_source<copper_state>(state, src_copper_proc, [](copper_state&) {});
}
BENCHMARK(BM_CopperDefaults)->Unit(benchmark::kMillisecond);

// The panel's heaviest: 32 shaded bars of up to 192 lines both ways.
void BM_CopperShaded32(benchmark::State& state)
{
    run_source<copper_state>(state, src_copper_proc, [](copper_state& st) {
        st.bar_cnt = 32;
        st.bar_size = 128;
        st.amp2 = 64;
        st.shade = 1;
        st.shade_size = 256;
        st.dir_v = 1;
    });
}
BENCHMARK(BM_CopperShaded32)->Unit(benchmark::kMillisecond);

// The heaviest a state file can hold: bars as thick as loading lets them
// (a thickness of 20000 loads as 128), both ways, shaded, over a dimmed
// background; the render holds a pasted block's thickness the same way.
void BM_CopperLoadedWorst(benchmark::State& state)
{
    run_source<copper_state>(state, src_copper_proc, [](copper_state& st) {
        st.bar_cnt = 32;
        st.bar_size = 20000;
        st.amp2 = 0;
        st.shade = 1;
        st.shade_size = 20000;
        st.dir_v = 1;
        st.levels = 100;
    });
}
BENCHMARK(BM_CopperLoadedWorst)->Unit(benchmark::kMillisecond);

// Six opaque layers of 1900 x 1080 (the rock 2300 wide), three tiles each,
// through the sprite blit with alpha.
void BM_Nightmural(benchmark::State& state)
{
    frames();
    for (int32_t i = 0; i < NIGHTMURAL_LAYERS; i++) {
        picture& p = nightmural_layer[i];
        if (!p.pixels) {
            gfx_pic_create32(&p, i == 5 ? 2300 : 1900, 1080 + 440);
            uint32_t* px = pic_px32(&p);
            for (size_t k = 0; k < (size_t)p.width * p.height; k++)
                px[k] = 0xFF000000u | (uint32_t)(k * 2654435761u >> 8 & 0xFFFFFF);
        }
    }
    run_source<nightmural_state>(state, src_nightmural_proc, [](nightmural_state&) {});
}
BENCHMARK(BM_Nightmural)->Unit(benchmark::kMillisecond);

// The show's six layers (read as loose files from a scratch folder whose
// "dat" leads to the assets) for a minute of engine time at 25 frames a
// second, one tick and render a frame, each timed: counter "worst_ms", the
// slowest frame; "ms", the mean. The layers are given back at the end.
void BM_NightmuralShowMinute(benchmark::State& state)
{
    bench_frames& f = frames();
    for (picture& p : nightmural_layer)
        dpack_picture_release(&p);
    with_assets_as_dat("nightmural", [] {
        module_ctx init{};
        src_nightmural_proc(MOD_CMD_INIT, &init);
    });
    for (const picture& p : nightmural_layer)
        if (!p.pixels) {
            state.SkipWithError("the layers did not load");
            return;
        }
    module_ctx ctx{};
    src_nightmural_proc(MOD_CMD_RESET, &ctx);
    nightmural_state st;
    memcpy(&st, ctx.state_block, sizeof st);
    bench_worst worst;
    double total_ms = 0;
    int64_t frames_run = 0;
    for (auto _ : state)
        for (int32_t k = 0; k < 60 * 25; k++) {
            module_ctx c{};
            c.arg = 40;
            c.instance = &st;
            c.target = &f.target;
            const auto t0 = std::chrono::steady_clock::now();
            worst.step([&] {
                src_nightmural_proc(MOD_CMD_TICK, &c);
                src_nightmural_proc(MOD_CMD_RENDER, &c);
            });
            total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            frames_run++;
            benchmark::DoNotOptimize(f.target);
        }
    worst.report(state);
    state.counters["ms"] = frames_run ? total_ms / (double)frames_run : 0;
    for (picture& p : nightmural_layer)
        dpack_picture_release(&p);
}
BENCHMARK(BM_NightmuralShowMinute)->Iterations(1)->Unit(benchmark::kMillisecond);

// Poemviz: a text of 300 words (20 px Arial) started from its list in a
// folder of its own with the show's fonts, once.
// A folder of the text sources' own with the show's font, made once.
void text_folder()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    frames();
    const std::string tmpl = bench_scratch_folder("text");
    if (tmpl.empty())
        return;
    std::filesystem::current_path(tmpl);
    std::filesystem::create_directories("dat/fonts");
    std::filesystem::create_directories("dat/poemviz");
    std::filesystem::create_directories("dat/banner");
    for (const char* font : {"arial.ttf", "default.ttf"})
        std::filesystem::create_symlink(std::string(test_source_dir()) + "/assets/fonts/" + font,
                                        std::string("dat/fonts/") + font);
    font_ttf_init();
}

void poemviz_ready()
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    text_folder();
    const char* pool[] = {"lamp", "river", "boat", "wind", "salt", "bridge", "night", "signal", "orchard", "copper"};
    std::string text = "\xFF\xFE";
    for (int i = 0; i < 300; i++) {
        std::string w = std::string(pool[i % 10]) + (i % 12 == 11 ? ". " : " ");
        for (char c : w)
            text += std::string(1, c) + '\0';
    }
    std::ofstream("dat/poemviz/t.txt", std::ios::binary) << text;
    std::ofstream("dat/poemviz/list.txt", std::ios::binary) << "a t.txt name=t font=arial.ttf size=20\r\n";
    crt_srand(1);
    module_ctx ctx{};
    src_poemviz_proc(MOD_CMD_INIT, &ctx);
}

// The cloud in front of the viewer, turning, every word joined by a line and
// ringed by a circle.
void BM_Poemviz300Words(benchmark::State& state)
{
    poemviz_ready();
    run_source<poemviz_state>(state, src_poemviz_proc, [](poemviz_state& st) {
        st.text_index = 0;
        st.pos_z = 6000;
        st.rot_yadd = 7000;
        st.line = 1;
        st.circ = 1;
    });
}
BENCHMARK(BM_Poemviz300Words)->Unit(benchmark::kMillisecond);

// The heaviest a state can load: the largest glyphs, full discs of the
// largest radius and dotted lines around 300 words all in the depth range.
void BM_PoemvizLoadedWorst(benchmark::State& state)
{
    poemviz_ready();
    run_source<poemviz_state>(state, src_poemviz_proc, [](poemviz_state& st) {
        st.text_index = 0;
        st.pos_z = 6000;
        st.hor_s = -100000;
        st.hor_e = 100000;
        st.font_scale = 100000;
        st.line = 1;
        st.line_n = 1;
        st.circ = 1;
        st.circ_full = 1;
        st.circ_scale = 100000;
        st.scale = 100;
    });
}
BENCHMARK(BM_PoemvizLoadedWorst)->Unit(benchmark::kMillisecond);

// Banner: two lines of 60 characters (48 and 40 px Arial), both typing
// (each frame renders the typed part again into the slot's buffer).
void BM_BannerTwoLines(benchmark::State& state)
{
    static bool ready = false;
    if (!ready) {
        ready = true;
        text_folder();
        std::ofstream("dat/banner/a.txt", std::ios::binary) << std::string(60, 'W');
        std::ofstream("dat/banner/b.txt", std::ios::binary) << "the harbour lamps wake one by one, boats lean on the ropes";
        std::ofstream("dat/banner/list.txt", std::ios::binary)
            << "a a.txt name=a font=arial.ttf size=48\r\nb b.txt name=b font=arial.ttf size=40\r\n";
        module_ctx ctx{};
        src_banner_proc(MOD_CMD_INIT, &ctx);
    }
    engine_time_ms = 0;
    run_source<banner_state>(state, src_banner_proc, [](banner_state& st) {
        st.text_index = 0;
        st.text2_index = 1;
        st.show = st.show2 = 1;
        st.show_start = st.show2_start = -4000;   // most of the text typed
        st.pos2_x = 100;
        st.pos2_y = 200;
    });
}
BENCHMARK(BM_BannerTwoLines)->Unit(benchmark::kMillisecond);

// The most characters a one-line text of a size may hold within the text
// picture allowance (a glyph's advance taken as one and a half times its
// size, times the default spacing of 1.1).
int32_t banner_allowance_chars(int32_t size_px)
{
    const double px = (size_px < 1 ? 1 : size_px) * 96.0 / 72.0;
    const double rows = 1 + 2 * px + 32;
    return (int32_t)((TEXT_PICTURE_MAX / rows - 32) / (px * 1.5 * 1.1));
}

// The banner's worst: two banners both typing a one-line text that fills
// the text picture allowance at the argument's size ("size=" of the list
// line; 0, none, sets size 1). Each frame clears both pictures and sets the
// typed part again, glyph by glyph: small sizes hold the most glyphs (a
// hundred thousand at size 1), and a frame sets at most 4096 of them.
void BM_BannerAllowance(benchmark::State& state)
{
    const int32_t size_px = (int32_t)state.range(0);
    static int32_t ready = -1;
    if (ready != size_px) {
        ready = size_px;
        text_folder();
        const int32_t n = banner_allowance_chars(size_px);
        std::string a, b;
        for (int32_t i = 0; i < n; i++) {
            a += (char)('A' + i % 26);
            b += (char)('a' + i * 7 % 26);
        }
        std::ofstream("dat/banner/a.txt", std::ios::binary) << a;
        std::ofstream("dat/banner/b.txt", std::ios::binary) << b;
        std::ofstream("dat/banner/list.txt", std::ios::binary)
            << "a a.txt name=a font=arial.ttf size=" << size_px << "\r\nb b.txt name=b font=arial.ttf size=" << size_px
            << "\r\n";
        module_ctx ctx{};
        src_banner_proc(MOD_CMD_INIT, &ctx);
    }
    state.counters["chars"] = banner_allowance_chars(size_px);
    engine_time_ms = 0;
    run_source<banner_state>(state, src_banner_proc, [](banner_state& st) {
        st.text_index = 0;
        st.text2_index = 1;
        st.show = st.show2 = 1;
        st.show_start = st.show2_start = -4999;   // all but the last byte typed
        st.pos_x = 0;
        st.pos_y = 100;
        st.pos2_x = 0;
        st.pos2_y = 600;
    });
}
BENCHMARK(BM_BannerAllowance)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Arg(8)->Arg(13)->Arg(16)->Arg(24)->Arg(48)->Arg(255);

// The typer's largest text: both lines of 43 wide characters at the largest
// size (128), centred. The picture is set once, when the lines change; a
// frame clears the layer and copies the picture, clipped to the frame.
// The typer started in the text folder with its two lines full of wide
// characters, the second after a line break.
void typer_largest_lines()
{
    text_folder();
    module_ctx ctx{};
    src_typer_proc(MOD_CMD_INIT, &ctx);
    snprintf(typer_line1, sizeof typer_line1, "%s", std::string(TYPER_LINE_CHARS, 'W').c_str());
    snprintf(typer_line2, sizeof typer_line2, "|%s", std::string(TYPER_LINE_CHARS - 1, 'M').c_str());
}

void BM_TyperLargest(benchmark::State& state)
{
    typer_largest_lines();
    typer_size_set(TYPER_SIZE_MAX);
    if (!typer_pic.pixels) {
        state.SkipWithError("the typer's text was not set");
        return;
    }
    state.counters["pic_w"] = typer_pic.width;
    state.counters["pic_h"] = typer_pic.height;
    run_source<typer_state>(state, src_typer_proc, [](typer_state& st) { st.center = 1; });
}
BENCHMARK(BM_TyperLargest)->Unit(benchmark::kMillisecond);

// Setting the typer's largest text again (a line edited or the size
// changed), on the engine thread between frames.
void BM_TyperLargestEdit(benchmark::State& state)
{
    typer_largest_lines();
    bench_frames& f = frames();
    double total = bench_ratio(state, "x_frame", [] { typer_size_set(TYPER_SIZE_MAX); }, [&] { f.copy_frame(); });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}
BENCHMARK(BM_TyperLargestEdit)->Unit(benchmark::kMillisecond);

}  // namespace
