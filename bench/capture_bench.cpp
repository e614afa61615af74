// The capture source's costs: each colour conversion of one device frame at
// 640 x 480 and 1920 x 1080, the 640 x 480 display paths, the remap of a
// 640 x 480 device onto a 1920 x 1080 frame, and whole renders at 1920 x
// 1080 (with every switch on, and from a 1920 x 1080 device), each next to
// memcpy of one frame of the same size in the same run. Counters: "ms",
// milliseconds an operation; "x_frame", its time over the frame copy's.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "bench/bench_frames.h"
#include "bench/bench_ratio.h"
#include "config/confman.h"
#include "gfx/bilinear_weights.h"
#include "gfx/scalers.h"
#include "sources/video/capture/capture_convert.h"
#include "sources/video/capture/src_capture.h"
#include "tests/capture_fake.h"

namespace {

void report(benchmark::State& state, double total)
{
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}

std::vector<uint8_t> random_bytes(size_t n)
{
    std::vector<uint32_t> words;
    bench_random_frame(words, (n + 3) / 4);
    std::vector<uint8_t> b(n);
    memcpy(b.data(), words.data(), n);
    return b;
}

enum { CONV_YUY2, CONV_UYVY, CONV_I420, CONV_RGB16, CONV_RGB24, CONV_RGB32 };

void BM_CaptureConvert(benchmark::State& state)
{
    const int32_t w = (int32_t)state.range(0), h = (int32_t)state.range(1), kind = (int32_t)state.range(2);
    capture_yuv_tables_init();
    const std::vector<uint8_t> src = random_bytes((size_t)w * h * 4);
    std::vector<uint32_t> dst((size_t)w * h), copy((size_t)w * h), from((size_t)w * h);
    const double total = bench_ratio(
        state, "x_frame",
        [&] {
            switch (kind) {
            case CONV_YUY2:
                capture_yuv422_to_rgb(src.data(), dst.data(), w, h, 0);
                break;
            case CONV_UYVY:
                capture_yuv422_to_rgb(src.data(), dst.data(), w, h, 1);
                break;
            case CONV_I420:
                capture_i420_to_rgb(src.data(), dst.data(), w, h);
                break;
            default:
                capture_rgb_to_rgb(src.data(), dst.data(), w, h, kind == CONV_RGB16 ? 16 : kind == CONV_RGB24 ? 24 : 32);
                break;
            }
            benchmark::DoNotOptimize(dst.data());
        },
        [&] {
            memcpy(copy.data(), from.data(), copy.size() * 4);
            benchmark::DoNotOptimize(copy.data());
        });
    report(state, total);
}
BENCHMARK(BM_CaptureConvert)
    ->ArgNames({"w", "h", "fmt"})
    ->ArgsProduct({{640}, {480}, {CONV_YUY2, CONV_UYVY, CONV_I420, CONV_RGB16, CONV_RGB24, CONV_RGB32}})
    ->ArgsProduct({{1920}, {1080}, {CONV_YUY2, CONV_UYVY, CONV_I420, CONV_RGB16, CONV_RGB24, CONV_RGB32}})
    ->Unit(benchmark::kMillisecond);

// The source started on a fake device of the given size at the render
// size, one instance placed, one frame delivered.
struct capture_scene {
    std::vector<uint32_t> layer, scratch, scratch2, copy;
    uint32_t* target = nullptr;
    std::unique_ptr<capture_fake_scope> dev;
    capture_state st{};

    capture_scene(int32_t render_w, int32_t render_h, int32_t dev_w, int32_t dev_h,
                  const std::vector<const char*>& lines)
    {
        frame_width = render_w;
        frame_height = render_h;
        resolution_index = render_w == 640 && render_h == 480 ? RES_640X480 : RES_CUSTOM;
        gfx_bilinear_weights_init();
        img_bilinear_weights_init();
        const size_t n = (size_t)render_w * (render_h + 1);
        layer.assign(n, 0);
        scratch.assign(n, 0);
        scratch2.assign(n, 0);
        copy.assign(n, 0);
        fx_frames[0] = scratch.data();
        tmp_frames[0] = scratch2.data();
        target = layer.data();
        confman_clear();
        for (const char* l : lines)
            confman_add_line(l);
        dev = std::make_unique<capture_fake_scope>(PLAT_CAPTURE_YUYV, dev_w, dev_h);
        module_ctx ctx{};
        src_capture_proc(MOD_CMD_INIT, &ctx);
        src_capture_proc(MOD_CMD_RESET, &ctx);
        st = capture_block;
        dev->fake.push(random_bytes((size_t)dev_w * dev_h * 2));
    }
    ~capture_scene()
    {
        module_ctx ctx{};
        src_capture_proc(MOD_CMD_SHUTDOWN, &ctx);
        confman_clear();
    }
    void render()
    {
        module_ctx c{};
        c.slot = 0;
        c.instance = &st;
        c.target = &target;
        src_capture_proc(MOD_CMD_RENDER, &c);
        benchmark::DoNotOptimize(target);
    }
    void copy_frame()
    {
        memcpy(copy.data(), layer.data(), (size_t)frame_width * frame_height * 4);
        benchmark::DoNotOptimize(copy.data());
    }
};

void run(benchmark::State& state, capture_scene& s)
{
    engine_time_ms = 0;
    const double total = bench_ratio(
        state, "x_frame",
        [&] {
            engine_time_ms++;
            s.render();
        },
        [&] { s.copy_frame(); });
    report(state, total);
}

// The 640 x 480 paths: a 640 x 480 device copied, a 320 x 240 one in each
// display style (range 0).
void BM_CaptureDisplay640(benchmark::State& state)
{
    const int32_t mode = (int32_t)state.range(0);
    capture_scene s(640, 480, mode < 0 ? 640 : 320, mode < 0 ? 480 : 240, {});
    s.st.display_mode = mode < 0 ? 0 : mode;
    run(state, s);
}
BENCHMARK(BM_CaptureDisplay640)->ArgName("style")->DenseRange(-1, 3)->Unit(benchmark::kMillisecond);

// Remap at 1920 x 1080 from a device of range 0 x range 1.
void BM_CaptureRemap1080(benchmark::State& state)
{
    capture_scene s(1920, 1080, (int32_t)state.range(0), (int32_t)state.range(1), {});
    run(state, s);
}
BENCHMARK(BM_CaptureRemap1080)
    ->ArgNames({"w", "h"})
    ->Args({640, 480})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

// The heaviest loadable settings at 1920 x 1080: flip, 16:9, the centre zoom
// and deinterlacing of a 1920 x 1080 device.
void BM_CaptureEverySwitch1080(benchmark::State& state)
{
    capture_scene s(1920, 1080, 1920, 1080,
                    {"capture_flip_vert", "capture_16:9", "capture_wide_full", "capture_deinterlace"});
    run(state, s);
}
BENCHMARK(BM_CaptureEverySwitch1080)->Unit(benchmark::kMillisecond);

// The same switches with the largest device the driver takes (4096 x 2160):
// the deinterlacing and the remap read the device frame, the rest is at
// the render size. Range 0: the centre zoom's 1:1 window (1) or the whole
// picture through the remap (0).
void BM_CaptureEverySwitchLargest(benchmark::State& state)
{
    capture_scene s(1920, 1080, CAPTURE_WIDTH_MAX, CAPTURE_HEIGHT_MAX,
                    {"capture_flip_vert", "capture_16:9", "capture_wide_full", "capture_deinterlace"});
    s.st.zoom = (uint8_t)state.range(0);
    run(state, s);
}
BENCHMARK(BM_CaptureEverySwitchLargest)->ArgName("zoom")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace
