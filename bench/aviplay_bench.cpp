// The clip player at 1920 x 1080: one render of a held frame per iteration
// (the placement through the fit table, a 1:1 copy, the doubling of a clip
// half the frame's width, each with the hold copy), the decoding of the next
// frame of a 1920 x 1080 MP4 clip, and the dearest settings on the largest
// clip taken, next to memcpy of one frame in the same run. Counters: "ms",
// milliseconds an iteration; "x_frame", its time over that of the frame copy.
// Three rows held to a frame's time report the slowest render, "worst_ms":
// backward play of a long group of pictures, a clip whose frames are far
// larger than its header says, and backward play of an MPEG transport
// stream. The clip reader alone is played as the show plays a clip, a call
// every 16.7 ms: forward, and backward next to calls that decode
// themselves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "bench/bench_ratio.h"
#include "bench/bench_source.h"
#include "bench/bench_worst.h"
#include "config/confman.h"
#include "gfx/bilinear_weights.h"
#include "gfx/coltab.h"
#include "gfx/scalers.h"
#include "platform/plat_clip.h"
#include "sources/video/aviplay/aviplay.h"
#include "tests/clip_writer.h"

namespace {

const int32_t kW = bench_source_w, kH = bench_source_h;
// The worst row's clip: two seconds from one key frame (the first frames
// of a long group of pictures).
const int32_t kWorstFrames = 50;
// The long-GOP clip: 1920 x 1080, one key frame every 250 frames (so all of
// these hang on the first), as a clip made with an encoder's defaults.
const int32_t kLongGopFrames = 210;
// The clip of small header and large frames: two 64 x 48 frames, then
// 3840 x 2160 ones in the same bare MPEG-4 stream.
const int32_t kLargeFrames = 16;
// The transport stream: 1920 x 1080 MPEG-2, a key frame every 12 frames,
// two B-frames, as a broadcast recording.
const int32_t kTsFrames = 48;

struct bench_scene : bench_source_frames {
    std::vector<uint32_t> keep;

    bench_scene() : bench_source_frames(0)
    {
        gfx_bilinear_weights_init();
        img_bilinear_weights_init();
        keep.assign(layer.size(), 0);
        keep_frames[0] = keep.data();

        bench_work_folder("aviplay", false);
        std::filesystem::create_directories("dat/aviplay");
        // 640 x 360 goes through the fit table, 1920 x 1080 is copied 1:1,
        // 960 x 540 doubled.
        if (!clip_write_avi("dat/aviplay/fit.avi", 640, 360, 4, 25) ||
            !clip_write_avi("dat/aviplay/full.avi", 1920, 1080, 4, 25) ||
            !clip_write_avi("dat/aviplay/half.avi", 960, 540, 4, 25) ||
            !clip_write_encoded("dat/aviplay/full.mp4", "mp4", 1920, 1080, 24, 25) ||
            !clip_write_encoded("dat/aviplay/worst.mp4", "mp4", 4096, 2160,
                                kWorstFrames, 25, clip_pattern, kWorstFrames) ||
            !clip_write_encoded("dat/aviplay/longgop.mp4", "mp4", 1920, 1080, kLongGopFrames, 25, clip_pattern,
                                250) ||
            !clip_write_grown("dat/aviplay/large.m4v", 3840, 2160, kLargeFrames) ||
            !clip_write_coded("dat/aviplay/stream.ts", clip_coding{"mpegts", "mpeg2video", 12, 2}, 1920, 1080,
                              kTsFrames, 25))
            abort();
        std::ofstream("dat/aviplay/list.txt", std::ios::binary)
            << "0 q fit.avi\r\n0 w full.avi\r\n0 e half.avi\r\n0 r full.mp4 name=mp4\r\n"
            << "0 t worst.mp4 name=worst deinterlace\r\n0 y longgop.mp4 name=longgop\r\n"
            << "0 u large.m4v name=large\r\n0 i stream.ts name=ts\r\n";
        confman_clear();
        gui_shown = 0;
        module_ctx ctx{};
        src_aviplay_proc(MOD_CMD_INIT, &ctx);
    }
};

bench_scene& scene()
{
    static bench_scene s;
    return s;
}

// An instance of slot 0 playing the named clip; released at the end.
struct instance {
    aviplay_state st{};
    module_ctx ctx{};
    explicit instance(const char* clip)
    {
        src_aviplay_proc(MOD_CMD_RESET, &ctx);
        st = aviplay_block;
        ctx.slot = 0;
        ctx.instance = &st;
        ctx.line = clip;
        src_aviplay_proc(MOD_CMD_LOAD_LINE, &ctx);
    }
    ~instance() { src_aviplay_proc(MOD_CMD_RELEASE, &ctx); }
};

// One render of the instance into the scene's layer frame.
void render_once(bench_scene& s, instance& in)
{
    module_ctx c{};
    c.slot = 0;
    c.instance = &in.st;
    c.target = &s.target;
    src_aviplay_proc(MOD_CMD_RENDER, &c);
    benchmark::DoNotOptimize(s.target);
}

void run_render(benchmark::State& state, const char* clip, bool paint = false, bool record = false)
{
    bench_scene& s = scene();
    instance in(clip);
    engine_time_ms = 1000;
    in.st.frame = 2;
    if (paint) {
        in.st.paint = 1;
        in.st.vec_record = record;
        in.st.xfade = 0;
    }
    double total = bench_ratio(state, "x_frame", [&] { render_once(s, in); }, [&] { s.copy_frame(); });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}

void BM_AviplayFit(benchmark::State& state)
{
    run_render(state, "file,fit");
}
void BM_AviplayOneToOne(benchmark::State& state)
{
    run_render(state, "file,full");
}
void BM_AviplayDoubled(benchmark::State& state)
{
    run_render(state, "file,half");
}

// Paint mode: the strokes painted over the 1:1 frame; with recording they
// are also written to the vector video with the frame end.
void BM_AviplayPaint(benchmark::State& state)
{
    run_render(state, "file,full", true);
}
void BM_AviplayPaintRecord(benchmark::State& state)
{
    run_render(state, "file,full", true, true);
    src_aviplay_vec_close(0);
}

// The dearest settings a list and the keys can give: a clip of the most
// pixels the reader takes (4096 x 2160), encoded with a single key frame,
// deinterlaced, placed through the fit table, painted, recorded and
// cross-faded. Each frame is a field before the last one shown, among the
// last eight frames of the clip (backward play; the jitter and a scrub
// backward do the same): the clip's worker goes back to the key frame and
// decodes forward while the render waits at most its time. Range 0:
// paint mode off (0) or on (1); the painter's work follows the picture (how
// far its neighbour searches go before they find a like colour).
void BM_AviplayWorst(benchmark::State& state)
{
    bench_scene& s = scene();
    instance in("file,worst");
    engine_time_ms = 1000;
    in.st.paint = (int32_t)state.range(0);
    in.st.vec_record = 1;
    in.st.xfade = 1;
    in.st.xfade_time = 1000;
    in.st.xfade_start = 999;
    const int32_t hi = in.st.loop_end * 2 + 1;
    int32_t k = 0;
    auto render = [&] {
        in.st.frame = hi - 2 * (k++ % 8);
        render_once(s, in);
    };
    // The first frame also makes the clip's buffers and the decoder's.
    render();
    double total = bench_ratio(state, "x_frame", render, [&] { s.copy_frame(); });
    src_aviplay_vec_close(0);
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}

// The next frame of the MP4 clip decoded and converted by the call itself
// (a seek back at the end).
void BM_AviplayDecode(benchmark::State& state)
{
    bench_scene& s = scene();
    instance in("file,mp4");
    plat_clip_set_time(in.st.reader.clip, 0);   // decoded by the call itself
    int32_t n = 0;
    double total = bench_ratio(
        state, "x_frame",
        [&] {
            benchmark::DoNotOptimize(avi_reader_frame(&in.st.reader, n));
            n = (n + 1) % in.st.reader.length;
        },
        [&] { s.copy_frame(); });
    state.counters["ms"] = state.iterations() ? total * 1000 / (double)state.iterations() : 0;
}

// A play held to a frame's time: from a freshly opened reader of the clip,
// renders(n) renders (n: the clip's frames), render k at frame_at(k, n).
// worst_ms: the slowest render.
template <class Renders, class FrameAt>
void worst_play(benchmark::State& state, const char* clip, Renders renders, FrameAt frame_at)
{
    bench_scene& s = scene();
    bench_worst worst;
    for (auto _ : state) {
        instance in(clip);
        const int32_t n = in.st.frame_count;
        for (int32_t k = 0; k < renders(n); k++) {
            in.st.frame = frame_at(k, n);
            worst.step([&] { render_once(s, in); });
        }
    }
    worst.report(state);
}

// Backward play of the long-GOP clip from frame 200, one frame back a
// render (40 ms ticks of a 25 fps clip), 100 renders: the clip's worker
// decodes from the key frame while each render waits at most its time and
// holds the last right frame until it gets there.
void BM_ClipBackwardLongGop(benchmark::State& state)
{
    worst_play(state, "file,longgop", [](int32_t) { return 100; }, [](int32_t k, int32_t) { return 200 - k; });
}

// The clip whose header says 64 x 48 and whose frames are 3840 x 2160,
// played forward, then backward from its end, one frame a render.
void BM_ClipLargeFramesSmallHeader(benchmark::State& state)
{
    worst_play(state, "file,large", [](int32_t n) { return 2 * n; },
               [](int32_t k, int32_t n) { return k < n ? k : 2 * n - 1 - k; });
}

// The transport stream played backward from its end, one frame a render:
// each frame is reached from its key frame (found by the open's scan)
// by the clip's worker.
void BM_ClipTransportStream(benchmark::State& state)
{
    worst_play(state, "file,ts", [](int32_t n) { return n; }, [](int32_t k, int32_t n) { return n - 1 - k; });
}


// Forward play as the show plays a clip: from a freshly opened reader with
// its default time, a frame asked every 16.7 ms of wall time, 240 renders,
// frame k x speed at render k (a 60 fps clip at speed 1 or 2). The clips are
// H.264 (x264 "veryfast", CRF 23, two B-frames, one key frame in 250) of a
// moving test picture made here, 1920 x 1080 and 3840 x 2160 at 60 fps
// ("1080p60.mp4" and "4k60.mp4"; with ZELVANE_BENCH_CLIPS set, those of
// that folder, made there when missing: clips made elsewhere can be played
// in their place). Counters: `first_picture`, the
// first render that showed a frame; `exact`, renders that showed the frame
// they asked for; `distinct`, different frames shown; `longest_still`, the
// most renders in a row after the first picture without a new frame;
// `past`, renders that showed a frame past the one asked for (never
// allowed); `worst_ms`, the slowest call; `kb_a_frame`, the clip's size
// over its frames (what it costs to decode). `first_picture`, `exact` and
// `distinct` are means over the iterations; `longest_still`, `past` and
// `worst_ms`, the worst of any.
const int32_t kPlayRenders = 240;
const int32_t kPlayFrames = 2 * kPlayRenders + 20;

// The test picture: colour bars under a tile of waves and coarse grain,
// the tile turning (a quarter of a degree a frame) and breathing (10 %
// either way) about the frame's centre while it drifts 7/3 and 5/4 pixels a
// frame, and a bright bar sweeping across. A turn and a zoom are no block's
// motion, so every frame codes the grain's change as real footage codes its
// own: at x264 "veryfast", CRF 23, a clip of these pictures takes about 16 KB
// a 1920 x 1080 frame and 54 KB a 3840 x 2160 one, as the ffmpeg program's
// "testsrc2" pictures take at those settings (15.5 and 55 KB). A tile that
// only drifted coded in 3.5 and 7 KB, and its clips decoded several times
// faster than real ones.
void play_picture(int32_t n, uint32_t* px, int32_t w, int32_t h)
{
    const int32_t side = 1024;
    static const std::vector<uint8_t> tile = [] {
        std::vector<uint8_t> t((size_t)side * side);
        for (int32_t y = 0; y < side; y++)
            for (int32_t x = 0; x < side; x++) {
                uint32_t g = (uint32_t)x * 0x9E3779B1u ^ (uint32_t)y * 0x85EBCA77u;
                g ^= g >> 15;
                g *= 0x2C1B3C6Du;
                g ^= g >> 12;
                const double v = 128 + 55 * std::sin(x * 6.283185307 / 64) * std::cos(y * 6.283185307 / 48) +
                                 35 * std::sin((x + 2 * y) * 6.283185307 / 128) +
                                 (double)((int32_t)(g & 255) - 128) * 26.0 / 128.0;
                t[(size_t)y * side + x] = (uint8_t)std::clamp(v, 0.0, 255.0);
            }
        return t;
    }();
    static const uint32_t bars[8] = {0xC0C0C0, 0x00C0C0, 0xC0C000, 0x00C000,
                                     0xC000C0, 0x0000C0, 0xC00000, 0x101010};
    const int32_t dx = n * 7 / 3, dy = n * 5 / 4;
    const int32_t sweep = (n * 24) % (w + 256) - 128;
    // The tile's step along a row, 16.16 fixed point: turned by the angle,
    // shrunk or grown by the zoom.
    const double angle = n * 0.004, zoom = 1.0 + 0.1 * std::sin(n / 30.0);
    const double ca = std::cos(angle) / zoom, sa = std::sin(angle) / zoom;
    const int64_t du = (int64_t)(ca * 65536), dv = (int64_t)(sa * 65536);
    for (int32_t y = 0; y < h; y++) {
        uint32_t* row = px + (size_t)y * w;
        const double cy = y - h / 2.0;
        int64_t u = (int64_t)((-w / 2.0 * ca - cy * sa + dx) * 65536);
        int64_t v = (int64_t)((-w / 2.0 * sa + cy * ca + dy) * 65536);
        for (int32_t x = 0; x < w; x++, u += du, v += dv) {
            const uint32_t bar = bars[(x * 8) / w];
            const uint32_t g = tile[(size_t)((v >> 16) & (side - 1)) * side + ((u >> 16) & (side - 1))];
            uint32_t p = 0;
            for (int32_t c = 0; c < 24; c += 8) {
                uint32_t c8 = ((bar >> c & 0xFF) + g) >> 1;
                if (x >= sweep && x < sweep + 128)
                    c8 = 255 - (c8 >> 1);
                p |= c8 << c;
            }
            row[x] = p;
        }
    }
}

// The H.264 coding of the play clips: x264 "veryfast", CRF 23, two
// B-frames, one key frame in 250.
clip_coding play_coding()
{
    clip_coding k{"mp4", "libx264", 250, 2};
    k.bit_rate = 0;
    k.qmax = 0;
    k.codec_options = "crf=23";
    k.threads = 0;
    return k;
}

// A clip of the test picture: made once a run in the bench's folder, or
// kept in the folder ZELVANE_BENCH_CLIPS names (made there when missing).
std::string made_clip(const char* name, const clip_coding& k, int32_t w, int32_t h, int32_t frames, int32_t fps)
{
    std::string path;
    if (const char* dir = getenv("ZELVANE_BENCH_CLIPS")) {
        path = std::string(dir) + "/" + name;
    } else {
        scene();
        path = std::string("dat/aviplay/") + name;
    }
    if (!std::filesystem::exists(path) && !clip_write_filled(path, k, w, h, frames, fps, play_picture))
        abort();
    return path;
}

// The play clip of a size (60 fps).
std::string play_clip(const char* name, int32_t w, int32_t h)
{
    return made_clip(name, play_coding(), w, h, kPlayFrames, 60);
}

// The clip opened, or the row skipped with an error (null).
plat_clip* open_or_skip(benchmark::State& state, const std::string& file, plat_clip_info* info)
{
    plat_clip* c = nullptr;
    if (plat_clip_open(file.c_str(), &c, info) != PLAT_CLIP_OK)
        state.SkipWithError("the clip does not open");
    return c;
}

// One play as the show plays a clip, on an open handle: a frame asked every
// 16.7 ms of wall time, kPlayRenders renders, frame_at(k) at render k. What
// it showed: the first render with a picture and when (ms from the first
// call), renders that showed the frame asked for, new frames shown, the most
// renders in a row on one frame after the first picture, renders past the
// frame asked for, renders before it or after the frame shown before (in
// backward play), the slowest call and the whole play's time.
struct paced_result {
    int32_t first_at = -1, exact = 0, distinct = 0, longest = 0, past = 0, back_wrong = 0;
    double first_ms = 0, slowest = 0, took_ms = 0;
};

template <class FrameAt>
paced_result paced_play(plat_clip* c, FrameAt frame_at)
{
    using ms = std::chrono::duration<double, std::milli>;
    paced_result p;
    const auto start = std::chrono::steady_clock::now();
    int32_t before = -1, run = 0;
    for (int32_t k = 0; k < kPlayRenders; k++) {
        std::this_thread::sleep_until(start + std::chrono::microseconds((int64_t)k * 16667));
        const int32_t n = frame_at(k);
        const auto t0 = std::chrono::steady_clock::now();
        plat_clip_frame(c, n);
        const auto t1 = std::chrono::steady_clock::now();
        p.slowest = std::max(p.slowest, ms(t1 - t0).count());
        const int32_t shown = plat_clip_shown(c);
        if (shown >= 0 && p.first_at < 0) {
            p.first_at = k;
            p.first_ms = ms(t1 - start).count();
        }
        p.exact += shown == n;
        p.past += shown > n;
        p.back_wrong += shown >= 0 && (shown < n || (before >= 0 && shown > before));
        if (shown >= 0 && shown != before) {
            p.distinct++;
            run = 0;
        } else if (p.first_at >= 0) {
            p.longest = std::max(p.longest, ++run);
        }
        before = shown;
    }
    p.took_ms = ms(std::chrono::steady_clock::now() - start).count();
    return p;
}

// Paced plays over a row's iterations: `first_picture`, `exact` and
// `distinct` are means; `longest_still`, `worst_ms` and (backward) `wrong`
// the worst of any; (forward) `past` the sum; (backward) `first_ms` a mean.
struct paced_tally {
    double first = 0, first_ms = 0, exact = 0, distinct = 0, still = 0, past = 0, wrong = 0, worst = 0;
    int64_t runs = 0;

    void add(const paced_result& p)
    {
        first += p.first_at < 0 ? kPlayRenders : p.first_at;
        first_ms += p.first_at < 0 ? p.took_ms : p.first_ms;
        exact += p.exact;
        distinct += p.distinct;
        still = std::max(still, (double)p.longest);
        past += p.past;
        wrong = std::max(wrong, (double)p.back_wrong);
        worst = std::max(worst, p.slowest);
        runs++;
    }
    void report(benchmark::State& state, bool backward) const
    {
        const double r = runs ? (double)runs : 1;
        state.counters["first_picture"] = first / r;
        if (backward)
            state.counters["first_ms"] = first_ms / r;
        state.counters["exact"] = exact / r;
        state.counters["distinct"] = distinct / r;
        state.counters["longest_still"] = still;
        state.counters[backward ? "wrong" : "past"] = backward ? wrong : past;
        state.counters["worst_ms"] = worst;
    }
};

void clip_play(benchmark::State& state, const char* name, int32_t w, int32_t h)
{
    const std::string file = play_clip(name, w, h);
    const int32_t speed = (int32_t)state.range(0);
    paced_tally tally;
    int32_t length = kPlayFrames;
    for (auto _ : state) {
        plat_clip_info info{};
        plat_clip* c = open_or_skip(state, file, &info);
        if (!c)
            return;
        length = std::max(info.length, 1);
        const paced_result p =
            paced_play(c, [&](int32_t k) { return (int32_t)((double)k * speed * info.fps / 60.0 + 1e-6); });
        plat_clip_close(c);
        tally.add(p);
    }
    tally.report(state, false);
    // What the clip costs to decode, by its size: kilobytes a frame.
    std::error_code e;
    state.counters["kb_a_frame"] = (double)std::filesystem::file_size(file, e) / 1024.0 / length;
}

void BM_ClipPlay1080p60(benchmark::State& state)
{
    clip_play(state, "1080p60.mp4", 1920, 1080);
}
void BM_ClipPlay4K60(benchmark::State& state)
{
    clip_play(state, "4k60.mp4", 3840, 2160);
}

// Where a clip's first picture goes: `open_ms`, the open's own time;
// `first_ms`, from the open's return until a call for frame 0 (one a
// millisecond, the default time) shows it, the worker's first steps with the
// codec's threads; `alone_ms`, the same frame decoded by one call on its own
// thread (time 0) from a fresh handle. Arg: the codec threads at most (1 or
// the default, 4). Means over the iterations.
void clip_first(benchmark::State& state, const char* name, int32_t w, int32_t h)
{
    const std::string file = play_clip(name, w, h);
    plat_clip_set_threads_max((int)state.range(0));
    double open_ms = 0, first_ms = 0, alone_ms = 0;
    int64_t runs = 0;
    using ms = std::chrono::duration<double, std::milli>;
    for (auto _ : state) {
        plat_clip* c = nullptr;
        plat_clip_info info{};
        auto t0 = std::chrono::steady_clock::now();
        if (plat_clip_open(file.c_str(), &c, &info) != PLAT_CLIP_OK) {
            state.SkipWithError("the clip does not open");
            break;
        }
        auto t1 = std::chrono::steady_clock::now();
        open_ms += ms(t1 - t0).count();
        while (plat_clip_frame(c, 0), plat_clip_shown(c) != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        first_ms += ms(std::chrono::steady_clock::now() - t1).count();
        plat_clip_close(c);
        if (plat_clip_open(file.c_str(), &c, &info) != PLAT_CLIP_OK)
            break;
        plat_clip_set_time(c, 0);
        t0 = std::chrono::steady_clock::now();
        plat_clip_frame(c, 0);
        alone_ms += ms(std::chrono::steady_clock::now() - t0).count();
        plat_clip_close(c);
        runs++;
    }
    plat_clip_set_threads_max(0);
    plat_clip_wait_closed(2000);
    const double r = runs ? (double)runs : 1;
    state.counters["open_ms"] = open_ms / r;
    state.counters["first_ms"] = first_ms / r;
    state.counters["alone_ms"] = alone_ms / r;
}

void BM_ClipFirstPicture1080p60(benchmark::State& state)
{
    clip_first(state, "1080p60.mp4", 1920, 1080);
}
void BM_ClipFirstPicture4K60(benchmark::State& state)
{
    clip_first(state, "4k60.mp4", 3840, 2160);
}

// Backward play as the show plays a clip: from a freshly opened reader with
// its default time, from the last frame at speed 1 (frame last - k x fps /
// 60 at render k), a frame asked every 16.7 ms of wall time, 240 renders.
// The clips (range `clip`), of the test picture: 0, JPEG 2000 1280 x 720,
// 25 fps, 6 s ("j2k720.mov"); 1, ProRes (profile 2, 4:2:2 10-bit) 3840 x
// 2160, 25 fps, 5 s ("p4k.mov"); 2, H.264 3840 x 2160, 60 fps, 4 s, one key
// frame ("4k60_4s.mp4"); 3, the 1080p60 play clip (H.264, one key frame in
// 250); with ZELVANE_BENCH_CLIPS set, those of that folder by these names,
// made there when missing. Counters: `first_picture` and
// `first_ms`, the first render that showed a frame and when, from the first
// call; `exact`, `distinct`, `longest_still` and `worst_ms` as in the forward
// rows; `wrong`, renders that showed a frame before the one asked for or
// after the one shown before (never allowed). Next to them, the
// same reader with no time set (each call decodes itself) from a fresh
// handle: `t0_last_ms`, calls for the last frame until it shows;
// `t0_distinct`, calls a frame back each from the last, for as long as the
// play took, different frames shown. Means over the iterations; `wrong`,
// `longest_still` and `worst_ms` the worst of any.
struct back_clip {
    const char* name;
    int32_t w, h, fps, frames;
};

const back_clip kBackClips[] = {
    {"j2k720.mov", 1280, 720, 25, 150},
    {"p4k.mov", 3840, 2160, 25, 125},
    {"4k60_4s.mp4", 3840, 2160, 60, 240},
    {"1080p60.mp4", 1920, 1080, 60, kPlayFrames},
};

std::string back_clip_file(int32_t i)
{
    const back_clip& b = kBackClips[i];
    if (i == 3)
        return play_clip(b.name, b.w, b.h);
    clip_coding k = play_coding();
    if (i == 0) {
        k = clip_coding{"mov", "jpeg2000", 1, 0};
        k.pixel_format = "yuv420p";
    } else if (i == 1) {
        k = clip_coding{"mov", "prores_ks", 1, 0};
        k.codec_options = "profile=2";
        k.pixel_format = "yuv422p10le";
    }
    k.bit_rate = 0;
    k.qmax = 0;
    k.threads = 0;
    return made_clip(b.name, k, b.w, b.h, b.frames, b.fps);
}

void BM_ClipBackward(benchmark::State& state)
{
    const std::string file = back_clip_file((int32_t)state.range(0));
    using ms = std::chrono::duration<double, std::milli>;
    paced_tally tally;
    double t0_last = 0, t0_distinct = 0;
    for (auto _ : state) {
        plat_clip_info info{};
        plat_clip* c = open_or_skip(state, file, &info);
        if (!c)
            return;
        const int32_t last = info.length - 1;
        const paced_result p =
            paced_play(c, [&](int32_t k) { return std::max(0, last - (int32_t)((double)k * info.fps / 60.0 + 1e-6)); });
        plat_clip_close(c);

        // The same reader with no time set: the last frame, then a frame back a call.
        double last_ms = 0;
        std::set<int32_t> seen0;
        if (plat_clip_open(file.c_str(), &c, &info) == PLAT_CLIP_OK) {
            plat_clip_set_time(c, 0);
            const auto s0 = std::chrono::steady_clock::now();
            while (plat_clip_frame(c, last), plat_clip_shown(c) != last) {
                if (ms(std::chrono::steady_clock::now() - s0).count() > 60000)
                    break;
            }
            last_ms = ms(std::chrono::steady_clock::now() - s0).count();
            plat_clip_close(c);
        }
        if (plat_clip_open(file.c_str(), &c, &info) == PLAT_CLIP_OK) {
            plat_clip_set_time(c, 0);
            const auto s0 = std::chrono::steady_clock::now();
            for (int32_t n = last; n >= 0 && ms(std::chrono::steady_clock::now() - s0).count() < p.took_ms; n--) {
                plat_clip_frame(c, n);
                if (plat_clip_shown(c) >= 0)
                    seen0.insert(plat_clip_shown(c));
            }
            plat_clip_close(c);
        }
        tally.add(p);
        t0_last += last_ms;
        t0_distinct += (double)seen0.size();
    }
    plat_clip_wait_closed(2000);
    tally.report(state, true);
    const double r = tally.runs ? (double)tally.runs : 1;
    state.counters["t0_last_ms"] = t0_last / r;
    state.counters["t0_distinct"] = t0_distinct / r;
}

BENCHMARK(BM_AviplayFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AviplayOneToOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AviplayDoubled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AviplayPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AviplayPaintRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AviplayWorst)->ArgName("paint")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AviplayDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipBackwardLongGop)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipLargeFramesSmallHeader)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipTransportStream)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipPlay1080p60)->ArgName("speed")->DenseRange(1, 2)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipPlay4K60)->ArgName("speed")->DenseRange(1, 2)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipFirstPicture1080p60)->ArgName("threads")->Arg(1)->Arg(4)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipFirstPicture4K60)->ArgName("threads")->Arg(1)->Arg(4)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipBackward)->ArgName("clip")->DenseRange(0, 3)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
