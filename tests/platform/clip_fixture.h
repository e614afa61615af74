// What the clip reader's tests share: their fixture, clips whose frames
// carry their number, and a gate that holds a clip's worker between its
// steps. A frame's number is drawn in twelve 16 x 16 blocks (four across,
// three down), white for a 1, so every picture a call gives is known; a
// test holds the worker at the gate and lets it through a step at a time,
// so what the calls see does not hang on the machine's speed.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/plat_clip.h"
#include "tests/temp_dir.h"

// The numbered frames' size and rate.
const int32_t kClipW = 64, kClipH = 48, kClipFps = 25;

// Frame k's pixel (x, y), top row first: bit i of k in block i.
inline uint32_t clip_numbered(int32_t k, int32_t x, int32_t y)
{
    const int32_t bit = (y / 16) * 4 + x / 16;
    return (k >> bit) & 1 ? 0xE8E8E8u : 0x181818u;
}

// The number a given frame carries (bottom row first; the blocks in the
// top left corner of a frame w x h), -1 when a block is neither clearly
// black nor clearly white (a damaged picture).
inline int32_t clip_number_of(const uint32_t* px, int32_t w = kClipW, int32_t h = kClipH)
{
    int32_t k = 0;
    for (int32_t bit = 0; bit < 12; bit++) {
        const int32_t bx = bit % 4, by = bit / 4;
        int64_t sum = 0;
        for (int32_t y = by * 16 + 4; y < by * 16 + 12; y++)
            for (int32_t x = bx * 16 + 4; x < bx * 16 + 12; x++)
                sum += (px[(size_t)(h - 1 - y) * w + x] >> 8) & 0xFF;
        const int64_t mean = sum / 64;
        if (mean > 176)
            k |= 1 << bit;
        else if (mean >= 80)
            return -1;
    }
    return k;
}

// A frame's pixels without the unused byte.
inline std::vector<uint32_t> clip_pixels_of(const uint32_t* px, int32_t w = kClipW, int32_t h = kClipH)
{
    std::vector<uint32_t> v(px, px + (size_t)w * h);
    for (uint32_t& p : v)
        p &= 0xFFFFFF;
    return v;
}

// The gate the clips' workers pass before each step of their decoding
// (plat_clip_step_hook). Open, it lets every step through; shut, a worker
// waits at it; step() lets one step through and waits until the worker is
// back at the gate (its step done, what it made shown to the calls).
struct clip_step_gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = true;
    int32_t tokens = 0;
    int64_t passes = 0;
    int32_t waiting = 0;

    void set(bool o)
    {
        {
            std::lock_guard<std::mutex> l(m);
            open = o;
            tokens = 0;
        }
        cv.notify_all();
    }
    // One step through the shut gate; false when no worker came back to the
    // gate within five seconds (it had nothing more to do).
    bool step()
    {
        std::unique_lock<std::mutex> l(m);
        const int64_t before = passes;
        tokens++;
        cv.notify_all();
        return cv.wait_for(l, std::chrono::seconds(5), [&] { return passes > before && waiting > 0; });
    }
    // One step through the shut gate, then until the worker is back at the
    // gate or `rests` says it has nothing more to do; false when neither
    // comes within five seconds.
    template <class Rests>
    bool step_or_rest(Rests rests)
    {
        int64_t before;
        {
            std::lock_guard<std::mutex> l(m);
            before = passes;
            tokens++;
        }
        cv.notify_all();
        for (int32_t i = 0; i < 5000; i++) {
            {
                std::unique_lock<std::mutex> l(m);
                if (cv.wait_for(l, std::chrono::milliseconds(1), [&] { return passes > before && waiting > 0; }))
                    return true;
                if (passes == before)
                    continue;
            }
            if (rests())
                return true;
        }
        return false;
    }
    // Steps let through so far.
    int64_t passed()
    {
        std::lock_guard<std::mutex> l(m);
        return passes;
    }
    // Whether a worker waits at the shut gate, within five seconds.
    bool holds()
    {
        std::unique_lock<std::mutex> l(m);
        return cv.wait_for(l, std::chrono::seconds(5), [&] { return waiting > 0; });
    }
    // Whether the workers fall quiet: no step for a tenth of a second, within
    // five seconds.
    bool quiet()
    {
        std::unique_lock<std::mutex> l(m);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            const int64_t before = passes;
            if (!cv.wait_for(l, std::chrono::milliseconds(100), [&] { return passes != before; }))
                return true;
        }
        return false;
    }
    void pass()
    {
        std::unique_lock<std::mutex> l(m);
        waiting++;
        cv.notify_all();
        cv.wait(l, [&] { return open || tokens > 0; });
        if (!open)
            tokens--;
        waiting--;
        passes++;
        cv.notify_all();
    }
};

inline clip_step_gate& clip_gate()
{
    static clip_step_gate gate;
    return gate;
}

inline void clip_gate_pass(plat_clip*)
{
    clip_gate().pass();
}

// Where the gate holds a worker: before each step (holding no lock), or
// inside it as it begins to decode (holding the lock of the decoding).
enum clip_gate_place { CLIP_GATE_BEFORE_STEP, CLIP_GATE_IN_DECODING };

// Holds the clips' workers at the gate for a test's time (the gate open at
// first, before each step); the gate is opened and taken away at the end.
struct clip_gate_scope {
    clip_gate_scope() { put(CLIP_GATE_BEFORE_STEP); }
    // Moves the gate (opened) to `at`; no worker may be at it.
    void put(clip_gate_place at)
    {
        clip_gate().set(true);
        plat_clip_step_hook = at == CLIP_GATE_BEFORE_STEP ? clip_gate_pass : nullptr;
        plat_clip_decode_hook = at == CLIP_GATE_IN_DECODING ? clip_gate_pass : nullptr;
    }
    ~clip_gate_scope()
    {
        clip_gate().set(true);
        plat_clip_step_hook = nullptr;
        plat_clip_decode_hook = nullptr;
    }
};

// Whether the handle's worker comes to rest (no step under way, none left
// to take) within five seconds; the gate must be open.
inline bool clip_rests(plat_clip* c)
{
    for (int32_t i = 0; i < 5000; i++) {
        if (plat_clip_worker_rests(c))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A call for frame n watched from outside: one that has not ended within
// five seconds fails the test, and the gate is opened so that it can end.
inline const uint32_t* clip_watched_call(plat_clip* c, int32_t n)
{
    std::future<const uint32_t*> call = std::async(std::launch::async, [c, n] { return plat_clip_frame(c, n); });
    if (call.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "the call for frame " << n << " did not end within 5 s";
        clip_gate().set(true);
    }
    return call.get();
}

// A test's own folder, the library started; under the thread sanitizer
// the clips decode on their workers alone: the codec's own threads hand
// frames over with atomics in code built without the sanitizer, which
// cannot see their order.
struct ClipFixture : TempDirTest {
    void SetUp() override
    {
        TempDirTest::SetUp();
        plat_clip_lib_init();
#if defined(__SANITIZE_THREAD__)
        plat_clip_set_threads_max(1);
#endif
    }
    void TearDown() override
    {
        // The workers of the test's closed handles have freed them before
        // the next test begins (none of them steps into its gate).
        clip_gate().set(true);
        EXPECT_TRUE(plat_clip_wait_closed(5000)) << "a closed handle's worker did not free it";
        plat_clip_set_threads_max(0);
        TempDirTest::TearDown();
    }
};
