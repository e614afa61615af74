// The emulated PC on our BIOS, idle at its prompt (waiting for a key with
// ticks coming): one slice of 65536 steps, and the ms-dos source's render
// at 1920 x 1080 (a slice, the memory copy, 2000 cells and the cursor),
// each next to the copy of one frame in the same run. Counters: "steps_s",
// steps a second of the slice; "ms", milliseconds a frame; "x_frame", the
// time over that of the frame copy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "tests/test_paths.h"
#include "bench/bench_ratio.h"
#include "bench/bench_source.h"
#include "pcemu/pcemu_core.h"
#include "pcemu/pcemu_mem.h"
#include "pcemu/pcemu_pc.h"
#include "pcemu/src_ms_dos.h"

namespace {

void boot_to_prompt()
{
    static bool booted = false;
    if (booted)
        return;
    booted = true;
    bench_work_folder("pcemu", false);
    std::filesystem::copy_file(std::string(test_binary_dir()) + "/bios", "bios");
    module_ctx ctx{};
    src_ms_dos_proc(MOD_CMD_INIT, &ctx);
    for (int i = 0; i < 4; i++)
        pcemu_run_slice();
}

void BM_PcemuIdleSlice(benchmark::State& state)
{
    bench_source_frames f;
    boot_to_prompt();
    double total = bench_ratio(
        state, "x_frame", [] { pcemu_run_slice(); }, [&] { f.copy_frame(); });
    state.counters["steps_s"] = total > 0 ? 65536.0 * (double)state.iterations() / total : 0;
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}
BENCHMARK(BM_PcemuIdleSlice)->Unit(benchmark::kMillisecond);

// The ms-dos source's render once an iteration, next to a frame copy.
void render_frames(benchmark::State& state, bench_source_frames& f)
{
    double total = bench_ratio(
        state, "x_frame",
        [&] {
            module_ctx c{};
            c.target = &f.target;
            src_ms_dos_proc(MOD_CMD_RENDER, &c);
            benchmark::DoNotOptimize(f.target);
        },
        [&] { f.copy_frame(); });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}

void BM_PcemuRender(benchmark::State& state)
{
    bench_source_frames f;
    boot_to_prompt();
    render_frames(state, f);
}
BENCHMARK(BM_PcemuRender)->Unit(benchmark::kMillisecond);

// Guest loops at 0000:7C00 for the busy frames, each repeating one of the
// interpreter's dearer steps as long as a slice lasts.
struct guest_loop {
    const char* name;
    std::vector<uint8_t> code;
};
const guest_loop kLoops[] = {
    // DX:AX / BX eight times (DX stays below BX), then back.
    {"div", {0xB8, 0xFF, 0xFF, 0xBA, 0x01, 0x00, 0xBB, 0x03, 0x00, 0xF7, 0xF3, 0xF7, 0xF3, 0xF7, 0xF3, 0xF7, 0xF3,
             0xF7, 0xF3, 0xF7, 0xF3, 0xF7, 0xF3, 0xF7, 0xF3, 0xEB, 0xEE}},
    // INT 60h eight times, its vector at an IRET.
    {"int", {0xCD, 0x60, 0xCD, 0x60, 0xCD, 0x60, 0xCD, 0x60, 0xCD, 0x60, 0xCD, 0x60, 0xCD, 0x60, 0xCD, 0x60, 0xEB,
             0xEE}},
    // REP MOVSW of 65535 words from 3000:0000 to 2000:0000, again and again.
    {"movsw", {0xB9, 0xFF, 0xFF, 0xF3, 0xA5, 0xEB, 0xF9}},
    // REPE CMPSW over equal (zero) words: a whole count every time.
    {"cmpsw", {0xB9, 0xFF, 0xFF, 0x31, 0xF6, 0x31, 0xFF, 0xF3, 0xA7, 0xEB, 0xF5}},
    // The host's clock service eight times.
    {"clock", {0x0F, 0x01, 0x0F, 0x01, 0x0F, 0x01, 0x0F, 0x01, 0x0F, 0x01, 0x0F, 0x01, 0x0F, 0x01, 0x0F, 0x01, 0xEB,
               0xEE}},
    // A line feed through the BIOS's teletype: the screen scrolls each time.
    {"teletype", {0xB8, 0x0A, 0x0E, 0xCD, 0x10, 0xEB, 0xF9}},
    // Mode 3 set again and again through the BIOS: the host logs every set
    // (thousands of lines a slice), the dearest loop found.
    {"mode", {0xB8, 0x03, 0x00, 0xCD, 0x10, 0xEB, 0xF9}},
};

// Points the machine at a guest loop: code at 0000:7C00, stack at
// 0000:7000, DS 3000 and ES 2000 for the string loops, vector 60h at an
// IRET at 0000:7D00.
void start_loop(const guest_loop& loop)
{
    std::lock_guard<std::mutex> hold(pcemu_lock);
    std::copy(loop.code.begin(), loop.code.end(), pcemu_mem + 0x7C00);
    pcemu_mem[0x7D00] = 0xCF;
    pcemu_wr16(0x60 * 4, 0x7D00);
    pcemu_wr16(0x60 * 4 + 2, 0x0000);
    pcemu_set_reg(PCEMU_CS, 0);
    pcemu_set_reg(PCEMU_SS, 0);
    pcemu_set_reg(PCEMU_SP, 0x7000);
    pcemu_set_reg(PCEMU_DS, 0x3000);
    pcemu_set_reg(PCEMU_ES, 0x2000);
    pcemu_set_flag(PCEMU_DF, 0);
    pcemu_cpu.ip = 0x7C00;
    pcemu_cpu.rep_prefix_left = 0;
    pcemu_cpu.seg_prefix_left = 0;
}

// The worst frame a typed or loaded program can give: the render (its
// slice of 65536 steps, the memory copy, 2000 cells and the cursor) while
// the guest runs the loop of the argument over the whole slice.
void BM_PcemuBusyFrame(benchmark::State& state)
{
    bench_source_frames f;
    boot_to_prompt();
    const guest_loop& loop = kLoops[state.range(0)];
    start_loop(loop);
    state.SetLabel(loop.name);
    render_frames(state, f);
}
BENCHMARK(BM_PcemuBusyFrame)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

}  // namespace
