// A fake capture device for tests, benchmarks and fuzzing: installed in
// place of the V4L2 operations, it connects at the indices it is told,
// answers format requests like a driver (formats it lacks are answered with
// its own), and delivers frames either when a test pushes one or from a
// thread of its own at a given rate. One fake at a time.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/plat_capture.h"

struct capture_fake {
    plat_capture_format format{};        // the device's own format
    std::vector<uint32_t> also;          // further codes it takes when asked
    int32_t connect_index = 0;           // the index that connects (-1: none)
    int refuse_stream = 0;
    int refuse_set = 0;                  // set_format answers 0
    std::vector<int32_t> tried;          // the indices asked for, in order
    std::vector<uint32_t> asked;         // the codes asked for, in order
    int32_t rate_asked = 0;
    plat_capture_frame_fn fn = nullptr;
    int open = 0;
    int streaming = 0;
    // The thread's frames: every period, the frame bytes (the length given).
    std::vector<uint8_t> frame;
    std::chrono::microseconds period{0};
    std::atomic<uint8_t> stop{0};
    std::atomic<uint32_t> delivered{0};
    std::thread thread;

    // Delivers one frame now, on the calling thread.
    void push(const std::vector<uint8_t>& bytes, uint32_t length)
    {
        if (fn && streaming)
            fn(bytes.data(), length);
    }
    void push(const std::vector<uint8_t>& bytes) { push(bytes, (uint32_t)bytes.size()); }
};

inline capture_fake* capture_fake_now;

inline int capture_fake_connect(int32_t index)
{
    capture_fake* f = capture_fake_now;
    f->tried.push_back(index);
    f->open = f->connect_index >= 0 && index == f->connect_index;
    return f->open;
}

inline int capture_fake_get_format(plat_capture_format* out)
{
    *out = capture_fake_now->format;
    return capture_fake_now->open;
}

inline int capture_fake_set_format(plat_capture_format* want)
{
    capture_fake* f = capture_fake_now;
    f->asked.push_back(want->fourcc);
    if (!f->open || f->refuse_set)
        return 0;
    bool known = want->fourcc == f->format.fourcc;
    for (uint32_t c : f->also)
        known = known || want->fourcc == c;
    if (!known) {
        *want = f->format;
        return 1;
    }
    const uint32_t code = want->fourcc;
    const int32_t w = f->format.width, h = f->format.height;
    *want = f->format;
    want->fourcc = code;
    const uint32_t bpl = code == PLAT_CAPTURE_YUYV || code == PLAT_CAPTURE_UYVY || code == PLAT_CAPTURE_RGB555 ? 2 * w
                         : code == PLAT_CAPTURE_YU12                                                             ? w
                         : code == PLAT_CAPTURE_BGR24                                                            ? 3 * w
                         : code == PLAT_CAPTURE_XBGR32                                                           ? 4 * w
                                                                                                                 : 0;
    want->bytes_per_line = bpl;
    want->image_bytes = code == PLAT_CAPTURE_YU12 ? (uint32_t)(w * h * 3 / 2) : bpl * (uint32_t)h;
    return 1;
}

inline int capture_fake_set_rate(int32_t fps)
{
    capture_fake_now->rate_asked = fps;
    return 1;
}

inline int capture_fake_stream(plat_capture_frame_fn fn)
{
    capture_fake* f = capture_fake_now;
    if (!f->open || f->refuse_stream)
        return 0;
    f->fn = fn;
    f->streaming = 1;
    if (f->period.count() > 0) {
        f->stop.store(0);
        f->thread = std::thread([f] {
            auto next = std::chrono::steady_clock::now();
            while (!f->stop.load()) {
                f->fn(f->frame.data(), (uint32_t)f->frame.size());
                f->delivered.fetch_add(1);
                next += f->period;
                std::this_thread::sleep_until(next);
            }
        });
    }
    return 1;
}

inline void capture_fake_close()
{
    capture_fake* f = capture_fake_now;
    if (!f)
        return;
    f->stop.store(1);
    if (f->thread.joinable())
        f->thread.join();
    f->streaming = 0;
    f->open = 0;
    f->fn = nullptr;
}

inline const plat_capture_backend capture_fake_backend = {capture_fake_connect, capture_fake_get_format,
                                                          capture_fake_set_format, capture_fake_set_rate,
                                                          capture_fake_stream, capture_fake_close};

// Installs a fake for a scope and puts the V4L2 operations back after it.
struct capture_fake_scope {
    capture_fake fake;
    explicit capture_fake_scope(uint32_t fourcc, int32_t w, int32_t h)
    {
        fake.format.width = w;
        fake.format.height = h;
        fake.format.fourcc = fourcc;
        plat_capture_format f = fake.format;
        capture_fake_now = &fake;
        fake.open = 1;
        capture_fake_set_format(&f);
        fake.asked.clear();
        fake.open = 0;
        fake.format = f;
        plat_capture_device = &capture_fake_backend;
    }
    ~capture_fake_scope()
    {
        capture_fake_close();
        plat_capture_device = &plat_capture_v4l2;
        capture_fake_now = nullptr;
    }
};
