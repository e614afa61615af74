// Poemviz with the largest text: 200,000 words (six-letter words, arial at
// size 24), and with the largest glyphs; every word joined to the one before by a line and ringed by a
// circle; the engine time steps 16 ms a frame and the words drift one tick
// a frame. "load_ms" is the load of the text (its words split and rendered),
// which is also a step of the row.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/engine_state.h"
#include "bench/bench_source.h"
#include "bench/bench_worst.h"
#include "gfx/font_ttf.h"
#include "sources/generative/src_poemviz.h"
#include "sources/generative/text_list.h"

namespace {

void put(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A text of count words of letters letters each, at the font size, shown
// with lines and circles.
void poemviz_worst(benchmark::State& state, int32_t count, int32_t letters_a_word, int32_t size)
{
    bench_source_frames frames;
    bench_work_folder("poemviz", false);
    std::filesystem::create_directories("dat");
    std::filesystem::create_directory_symlink(std::string(test_source_dir()) + "/assets/fonts", "dat/fonts");
    std::string text = "\xFF\xFE";
    auto unit = [&](char c) { text += c, text += '\0'; };
    const char* letters = "abcdefghijklmnopqrstuvwxyz";
    for (int32_t i = 0; i < count; i++) {
        for (int32_t c = 0; c < letters_a_word; c++)
            unit(letters[(i * 7 + c * 3) % 26]);
        if (i % 10 == 9)
            unit('.');
        unit(' ');
    }
    put("dat/poemviz/words.txt", text);
    put("dat/poemviz/list.txt", "a words.txt name=words font=arial.ttf size=" + std::to_string(size) + "\r\n");
    font_ttf_init();
    bench_worst worst;
    module_ctx ctx{};
    worst.step([&] { src_poemviz_proc(MOD_CMD_INIT, &ctx); });
    state.counters["load_ms"] = worst.worst_ms;
    state.counters["words"] = poemviz_texts.count ? poemviz_texts.entries[0].word_count : 0;
    src_poemviz_proc(MOD_CMD_RESET, &ctx);
    static poemviz_state st;
    memcpy(&st, &poemviz_block, sizeof st);
    for (const char* l : {"banner,words", "line,1", "circ,1"}) {
        module_ctx c{};
        c.instance = &st;
        c.line = l;
        src_poemviz_proc(MOD_CMD_LOAD_LINE, &c);
    }
    int32_t t = 1000;
    for (auto _ : state) {
        module_ctx c{};
        c.slot = 0;
        c.instance = &st;
        c.target = &frames.target;
        worst.step([&] {
            engine_time_ms = (t += 16);
            c.arg = 16;
            src_poemviz_proc(MOD_CMD_TICK, &c);
            src_poemviz_proc(MOD_CMD_RENDER, &c);
            benchmark::DoNotOptimize(frames.target);
        });
    }
    worst.report(state);
    text_list_forget(&poemviz_texts);
    poemviz_forget();
    font_ttf_done();
}

void BM_WorstPoemvizWords(benchmark::State& state)
{
    poemviz_worst(state, 200000, 6, 24);
}
BENCHMARK(BM_WorstPoemvizWords)->Iterations(60)->Unit(benchmark::kMillisecond);

// The largest glyphs: words of 9 and of 22 letters at size 255 (the latter
// each over the largest picture, so drawn as nothing).
void BM_WorstPoemvizLargeWords(benchmark::State& state)
{
    poemviz_worst(state, 2000, (int32_t)state.range(0), 255);
}
BENCHMARK(BM_WorstPoemvizLargeWords)->Arg(9)->Arg(22)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
