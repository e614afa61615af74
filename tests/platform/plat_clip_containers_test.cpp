// The clip reader over every container of video files it takes, each clip
// written here through FFmpeg's libraries: frames carry their number in
// twelve black and white blocks, so every picture a call gives is known.
// Forward, backward and jumping play each give frame n or the frame shown
// last, and the frames asked for arrive; a clip of variable frame rate
// shows at n the frame whose time is at or before n / fps; a damaged clip
// never shows a later frame for an earlier number. Calls that wait for the
// clip's worker end at their time while it is held back.
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/plat_clip.h"
#include "tests/clip_writer.h"
#include "tests/temp_dir.h"

namespace {

const int32_t kW = 64, kH = 48, kFps = 25;

// Frame k's number in 16 x 16 blocks, bit i in block i (four across,
// three down), white for 1.
uint32_t numbered(int32_t k, int32_t x, int32_t y)
{
    const int32_t bit = (y / 16) * 4 + x / 16;
    return (k >> bit) & 1 ? 0xE8E8E8u : 0x181818u;
}

// The number a given frame carries (bottom row first), -1 when a block is
// neither clearly black nor clearly white (a damaged picture).
int32_t number_of(const uint32_t* px)
{
    int32_t k = 0;
    for (int32_t bit = 0; bit < 12; bit++) {
        const int32_t bx = bit % 4, by = bit / 4;
        int64_t sum = 0;
        for (int32_t y = by * 16 + 4; y < by * 16 + 12; y++)
            for (int32_t x = bx * 16 + 4; x < bx * 16 + 12; x++)
                sum += (px[(size_t)(kH - 1 - y) * kW + x] >> 8) & 0xFF;
        const int64_t mean = sum / 64;
        if (mean > 176)
            k |= 1 << bit;
        else if (mean >= 80)
            return -1;
    }
    return k;
}

std::vector<uint32_t> pixels_of(const uint32_t* px)
{
    std::vector<uint32_t> v(px, px + (size_t)kW * kH);
    for (uint32_t& p : v)
        p &= 0xFFFFFF;
    return v;
}

// A clip of variable rate: 40 ms apart, 120 ms gaps from frame 10 to 16,
// and the last frame 3 s after the one before it (millisecond times).
int64_t vfr_time(int32_t k)
{
    int64_t t = 40 * (int64_t)k;
    if (k > 10)
        t += 80 * (int64_t)(std::min(k, 16) - 10);
    if (k == 39)
        t += 3000;
    return t;
}

struct clip_case {
    const char* name;
    const char* file;
    clip_coding coding;
    int32_t frames;
};

const clip_case kCases[] = {
    {"avi mpeg4", "c.avi", {"avi", "mpeg4", 12, 2}, 40},
    {"avi mjpeg", "j.avi", {"avi", "mjpeg", 1, 0}, 40},
    {"mp4 h264", "c.mp4", {"mp4", "libx264", 12, 2}, 40},
    {"mov mpeg4", "c.mov", {"mov", "mpeg4", 12, 2}, 40},
    {"matroska h264", "c.mkv", {"matroska", "libx264", 250, 3}, 40},
    {"webm vp8", "c.webm", {"webm", "libvpx", 12, 0}, 40},
    {"mpeg-ts mpeg2 one key frame", "c.ts", {"mpegts", "mpeg2video", 250, 2}, 40},
    {"mpeg-ts mpeg2", "g.ts", {"mpegts", "mpeg2video", 12, 2}, 40},
    {"mpeg-ts h264", "h.ts", {"mpegts", "libx264", 12, 2}, 40},
    {"mpeg-ps mpeg2", "c.mpg", {"mpeg", "mpeg2video", 12, 2}, 40},
    {"mpeg-ps mpeg2 one key frame", "o.mpg", {"mpeg", "mpeg2video", 250, 2}, 40},
    {"flv h264", "c.flv", {"flv", "libx264", 12, 2}, 40},
    {"flv sorenson", "s.flv", {"flv", "flv", 12, 0}, 40},
    {"ogg theora", "c.ogv", {"ogg", "libtheora", 12, 0}, 40},
    {"raw mjpeg", "c.mjpeg", {"mjpeg", "mjpeg", 1, 0}, 40},
    {"mp4 h264 variable rate", "v.mp4", {"mp4", "libx264", 12, 0, 1000, vfr_time}, 40},
    {"matroska h264 variable rate", "v.mkv", {"matroska", "libx264", 12, 2, 1000, vfr_time}, 40},
};

struct ClipContainers : TempDirTest {
    plat_clip_info info{};
    // The frame each number shows, from one forward pass: its pixels and
    // the number drawn in it.
    std::vector<std::vector<uint32_t>> ref;
    std::vector<int32_t> ref_number;

    // Frame k's time in seconds.
    static double time_of(const clip_case& k, int32_t f)
    {
        return k.coding.time_of ? (double)k.coding.time_of(f) / k.coding.time_den : (double)f / kFps;
    }
    // The frame shown at number n: the last one whose time is at or before n / fps.
    int32_t shown_at(const clip_case& k, int32_t n) const
    {
        int32_t f = 0;
        while (f + 1 < k.frames && time_of(k, f + 1) <= n / info.fps + 1e-6)
            f++;
        return f;
    }

    void SetUp() override
    {
        TempDirTest::SetUp();
        plat_clip_lib_init();
#if defined(__SANITIZE_THREAD__)
        // The codec's own threads hand frames over with atomics in code
        // built without the sanitizer, which cannot see their order: under
        // it the clips decode on their workers alone.
        plat_clip_set_threads_max(1);
#endif
    }
    void TearDown() override
    {
        plat_clip_set_threads_max(0);
        TempDirTest::TearDown();
    }

    plat_clip* open(const char* file)
    {
        plat_clip* c = nullptr;
        EXPECT_EQ(plat_clip_open(file, &c, &info), PLAT_CLIP_OK);
        if (c)
            plat_clip_set_time(c, 0);
        return c;
    }

    // Asks for n until it is given (at most `calls` calls, a pause of
    // `pause_us` after each that does not give it): each call gives frame
    // n, or the frame shown before it (none only while none was).
    void ask(plat_clip* c, int32_t n, int32_t calls, const char* play, int32_t pause_us = 0)
    {
        for (int32_t i = 0; i < calls; i++) {
            if (i > 0 && pause_us > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(pause_us));
            const int32_t before = plat_clip_shown(c);
            const uint32_t* px = plat_clip_frame(c, n);
            const int32_t now = plat_clip_shown(c);
            if (!px) {
                ASSERT_EQ(before, -1) << play << ": frame " << n << " call " << i << " gave none";
                continue;
            }
            ASSERT_TRUE(now == n || now == before)
                << play << ": frame " << n << " call " << i << " shows " << now << " (before " << before << ")";
            if (!ref.empty() && now >= 0 && now < (int32_t)ref.size()) {
                ASSERT_EQ(pixels_of(px), ref[now])
                    << play << ": frame " << n << " call " << i << " carries " << number_of(px) << ", not "
                    << ref_number[now];
            }
            if (now == n)
                return;
        }
        FAIL() << play << ": frame " << n << " not given in " << calls << " calls";
    }

    void every_frame(const clip_case& k);
};

// One clip of the table, written here: its length, then every frame forward,
// forward a frame a call, forward through the worker, backward and by jumps.
void ClipContainers::every_frame(const clip_case& k)
{
    ASSERT_TRUE(clip_write_coded(k.file, k.coding, kW, kH, k.frames, kFps, numbered));
    plat_clip* c = open(k.file);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(info.width, kW);
    EXPECT_EQ(info.height, kH);
    // The whole duration can be asked for: the last frame at its time, and
    // no number past the frame's time after it.
    const double end = time_of(k, k.frames - 1) + 1.0 / kFps;
    EXPECT_LE(time_of(k, k.frames - 1), (info.length - 1) / info.fps + 1e-6) << "length " << info.length;
    EXPECT_LE((info.length - 1) / info.fps, end + 1e-6) << "length " << info.length;

    // Forward, one call each: frame n is the frame shown at n / fps.
    for (int32_t n = 0; n < info.length; n++) {
        const uint32_t* px = plat_clip_frame(c, n);
        ASSERT_NE(px, nullptr) << "forward: frame " << n;
        ASSERT_EQ(plat_clip_shown(c), n);
        ref.push_back(pixels_of(px));
        ref_number.push_back(number_of(px));
        ASSERT_EQ(ref_number.back(), shown_at(k, n)) << "forward: frame " << n;
    }
    plat_clip_close(c);

    // Backward and by jumps, from a fresh handle each, at the least
    // allowance (a frame a call), the show's, and through the worker with a
    // call's wait of a microsecond (calls that end before their frame is
    // there still give frame n or the frame shown last, whatever the
    // machine's speed).
    std::vector<int32_t> backward, jumps;
    for (int32_t n = info.length - 1; n >= 0; n--)
        backward.push_back(n);
    uint32_t seed = 12345;
    for (int32_t i = 0; i < 40; i++) {
        seed = seed * 1103515245u + 12345u;
        jumps.push_back((int32_t)((seed >> 8) % (uint32_t)info.length));
    }
    const struct {
        const char* name;
        const std::vector<int32_t>* order;
    } plays[] = {{"backward", &backward}, {"jumps", &jumps}};
    const struct {
        int64_t pixels, us;
    } allowances[] = {{0, 0}, {PLAT_CLIP_DECODE_PIXELS, 0}, {PLAT_CLIP_DECODE_PIXELS, 1}};
    // Forward again where a call may decode a frame at most (the least
    // allowance): each call still gives its own frame, so play never falls
    // behind for good, holding one picture.
    {
        plat_clip* d = open(k.file);
        ASSERT_NE(d, nullptr);
        plat_clip_set_allowance(d, 0);
        for (int32_t n = 0; n < info.length; n++) {
            const uint32_t* px = plat_clip_frame(d, n);
            ASSERT_TRUE(px != nullptr && plat_clip_shown(d) == n)
                << "forward a frame a call: frame " << n << " shows " << plat_clip_shown(d);
            ASSERT_EQ(pixels_of(px), ref[n]) << "forward a frame a call: frame " << n;
        }
        plat_clip_close(d);
    }
    // Forward through the worker, each call waiting a microsecond: every
    // frame arrives as its own.
    {
        plat_clip* d = open(k.file);
        ASSERT_NE(d, nullptr);
        plat_clip_set_time(d, 1);
        for (int32_t n = 0; n < info.length; n++) {
            ask(d, n, 2000, "forward through the worker", 500);
            if (HasFatalFailure()) {
                plat_clip_close(d);
                return;
            }
        }
        plat_clip_close(d);
    }
    for (const auto& p : plays)
        for (const auto& a : allowances) {
            SCOPED_TRACE(a.pixels);
            SCOPED_TRACE(a.us);
            plat_clip* d = open(k.file);
            ASSERT_NE(d, nullptr);
            plat_clip_set_allowance(d, a.pixels);
            plat_clip_set_time(d, a.us);
            for (int32_t n : *p.order) {
                ask(d, n, a.us ? 2000 : 100, p.name, a.us ? 500 : 0);
                if (HasFatalFailure()) {
                    plat_clip_close(d);
                    return;
                }
            }
            plat_clip_close(d);
        }
}

TEST_F(ClipContainers, EveryContainerGivesEveryFrameForwardBackwardAndByJumps)
{
    for (const clip_case& k : kCases) {
        SCOPED_TRACE(k.name);
        info = plat_clip_info{};
        ref.clear();
        ref_number.clear();
        every_frame(k);
    }
}

// Damaged clips: a run of zeroes over the middle of an MJPEG clip in AVI and
// in Matroska (clusters of a few frames). Forward play from the start shows
// every frame before the run as itself and never a later frame for an
// earlier number; backward play and jumps give what forward play gave, or
// the frame shown last.
TEST_F(ClipContainers, AZeroedRunHoldsTheLastFrameNeverALaterOne)
{
    const clip_case cases[] = {
        {"avi mjpeg", "d.avi", {"avi", "mjpeg", 1, 0}, 80},
        {"matroska mjpeg", "d.mkv", {"matroska", "mjpeg", 1, 0, 0, nullptr, "cluster_time_limit=200"}, 80},
    };
    for (const clip_case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(clip_write_coded(k.file, k.coding, kW, kH, k.frames, kFps, numbered));
        std::vector<uint8_t> bytes = get_file(k.file);
        for (size_t i = bytes.size() * 35 / 100; i < bytes.size() * 50 / 100; i++)
            bytes[i] = 0;
        put_file(k.file, bytes);
        ref.clear();
        ref_number.clear();
        plat_clip* c = open(k.file);
        ASSERT_NE(c, nullptr);
        int32_t exact = 0, last = -1;
        for (int32_t n = 0; n < info.length; n++) {
            const uint32_t* px = nullptr;
            for (int32_t i = 0; i < 100 && plat_clip_shown(c) != n; i++)
                px = plat_clip_frame(c, n);
            ASSERT_EQ(plat_clip_shown(c), n) << "forward: frame " << n;
            ref.push_back(pixels_of(px));
            ref_number.push_back(number_of(px));
            const int32_t got = ref_number.back();
            if (got >= 0) {
                ASSERT_LE(got, n) << "forward: frame " << n;
                ASSERT_GE(got, last) << "forward: frame " << n;
                last = got;
            }
            exact += got == n;
            if (n < 8) {
                ASSERT_EQ(got, n);
            }
        }
        // The frames before the run and after it are their own.
        EXPECT_GE(exact, k.frames / 2);
        EXPECT_LT(exact, k.frames);
        plat_clip_close(c);
        std::vector<int32_t> order;
        for (int32_t n = info.length - 1; n >= 0; n -= 3)
            order.push_back(n);
        for (int32_t n = 1; n < info.length; n += 7)
            order.push_back(n);
        plat_clip* d = open(k.file);
        ASSERT_NE(d, nullptr);
        plat_clip_set_allowance(d, 0);
        for (int32_t n : order) {
            ask(d, n, 300, "backward and jumps");
            if (HasFatalFailure())
                break;
        }
        plat_clip_close(d);
    }
}

// A gate the clips' workers pass before each step of their decoding: shut,
// they wait at it.
struct step_gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = true;

    void set(bool o)
    {
        {
            std::lock_guard<std::mutex> l(m);
            open = o;
        }
        cv.notify_all();
    }
    static void pass(plat_clip*);
};
step_gate gate;

void step_gate::pass(plat_clip*)
{
    std::unique_lock<std::mutex> l(gate.m);
    gate.cv.wait(l, [] { return gate.open; });
}

struct ClipWorker : ClipContainers {
    void SetUp() override
    {
        ClipContainers::SetUp();
        gate.set(true);
        plat_clip_step_hook = step_gate::pass;
    }
    void TearDown() override
    {
        gate.set(true);
        plat_clip_step_hook = nullptr;
        ClipContainers::TearDown();
    }
};

// With the worker held back, a call waits its time and gives the frame shown
// last (none at first); the frames arrive once it goes on; a call with no
// time set decodes its frame itself.
TEST_F(ClipWorker, CallsEndAtTheirTimeWhileTheWorkerIsHeld)
{
    ASSERT_TRUE(clip_write_coded("w.mp4", clip_coding{"mp4", "libx264", 12, 2}, kW, kH, 40, kFps, numbered));
    plat_clip* c = open("w.mp4");
    ASSERT_NE(c, nullptr);
    plat_clip_set_time(c, 2000);
    gate.set(false);
    EXPECT_EQ(plat_clip_frame(c, 0), nullptr);
    EXPECT_EQ(plat_clip_shown(c), -1);
    gate.set(true);
    ask(c, 0, 2000, "frame 0 once the worker goes on", 500);
    EXPECT_EQ(number_of(plat_clip_frame(c, 0)), 0);

    // Held again (its step for the frame after 0 may still end): far
    // frames and the next one give frame 0 until it goes on.
    gate.set(false);
    for (int32_t n : {30, 31, 1}) {
        const uint32_t* px = plat_clip_frame(c, n);
        ASSERT_NE(px, nullptr);
        EXPECT_EQ(plat_clip_shown(c), 0) << "frame " << n;
        EXPECT_EQ(number_of(px), 0) << "frame " << n;
    }
    gate.set(true);
    ask(c, 31, 2000, "frame 31 once the worker goes on", 500);
    EXPECT_EQ(number_of(plat_clip_frame(c, 31)), 31);

    plat_clip_set_time(c, 0);
    gate.set(false);
    const uint32_t* px = plat_clip_frame(c, 5);
    EXPECT_EQ(plat_clip_shown(c), 5);
    EXPECT_EQ(px ? number_of(px) : -1, 5);
    gate.set(true);
    plat_clip_close(c);
}

// Handles closed while their workers are on their way to a far frame, a
// frame a step, or stand at the gate just let through.
TEST_F(ClipWorker, HandlesCloseWhileTheirWorkersDecode)
{
    ASSERT_TRUE(clip_write_coded("w.mkv", clip_coding{"matroska", "libx264", 250, 3}, kW, kH, 40, kFps, numbered));
    for (int32_t i = 0; i < 8; i++) {
        plat_clip* c = open("w.mkv");
        ASSERT_NE(c, nullptr);
        plat_clip_set_time(c, 1 + i * 200);
        plat_clip_set_allowance(c, 0);
        plat_clip_frame(c, 39 - i);
        plat_clip_frame(c, i);
        plat_clip_close(c);
    }
}

}  // namespace
