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
#include <map>
#include <mutex>
#include <string>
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

// Frame k's number in the top left corner over moving grain: frames of
// 320 x 240 take some kilobytes each (several system packets of an MPEG
// stream, and a clip cut short ends inside a picture).
inline uint32_t clip_grained(int32_t k, int32_t x, int32_t y)
{
    if (x < kClipW && y < kClipH)
        return clip_numbered(k, x, y);
    uint32_t g = (uint32_t)(x + 3 * k) * 0x9E3779B1u ^ (uint32_t)(y + 2 * k) * 0x85EBCA77u;
    g ^= g >> 15;
    return 0x404040u + (g & 0x3F3F3F);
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

// What the reader may show for a call, by its one rule (plat_clip.h), given
// the calls before it on the handle: the frame asked for, or the frame
// shown last (none only while none was); a call that waits for the worker
// may also show a frame the worker found on its way: in forward play (n at
// most PLAT_CLIP_FORWARD_MAX after the frame asked before) one after the
// frame shown and before n, not before the frame this forward play began
// at; in backward play (n at most as far before it) one before the frame
// shown and after n, not after the frame this backward play began at. A
// jump begins a play at its frame, and until a frame is shown the frame
// shown before it bounds neither. A call that decodes itself (no time set)
// shows n or the frame shown last. Every clip test that judges what a
// call shows asks this rule.
struct clip_rule {
    bool worker = true;   // the calls wait for the worker (a time is set)
    int32_t asked = -1;   // the frame asked for before
    int32_t floor = -1;   // the frame forward play began at
    int32_t ceil = -1;    // the frame backward play began at
    bool fresh = true;    // a jump began the play and no frame was shown since

    void reset(bool by_worker) { *this = clip_rule{by_worker}; }
    // Whether a call for n shows a frame allowed by the rule: `now` after
    // `before` (-1: none); the play is taken on (the frame asked for, and a
    // frame shown ends a jump's fresh start). Empty when kept, else why not.
    std::string judge(int32_t n, int32_t before, int32_t now)
    {
        if (n != asked) {
            const bool forward = asked >= 0 && n > asked && n - asked <= PLAT_CLIP_FORWARD_MAX;
            const bool backward = asked >= 0 && n < asked && asked - n <= PLAT_CLIP_FORWARD_MAX;
            if (!forward)
                floor = n;
            if (!backward)
                ceil = n;
            if (!forward && !backward)
                fresh = true;
            asked = n;
        }
        const bool on_the_way = worker && ((now >= 0 && now < n && now >= floor && (fresh || now > before)) ||
                                           (now > n && now <= ceil && (fresh || before < 0 || now < before)));
        const bool kept = now == n || now == before || on_the_way;
        if (now != before)
            fresh = false;
        if (kept)
            return std::string();
        return "frame " + std::to_string(n) + " shows " + std::to_string(now) + " (before " +
               std::to_string(before) + ", forward play from " + std::to_string(floor) + ", backward play from " +
               std::to_string(ceil) + (worker ? "" : ", no time set") + ")";
    }
};

// The orders of asking that find a reader's faults, for a clip of
// `length` frames: the last frame first, then `random` frames at random
// (the decoder at the stream's end before any seek, then seeks that must
// land where each frame's own picture is found); forward from frame 0;
// backward from the end.
struct clip_orders {
    std::vector<int32_t> last_first, forward, backward;
};
inline clip_orders clip_orders_of(int32_t length, int32_t random, uint32_t seed)
{
    clip_orders o;
    o.last_first.push_back(length - 1);
    for (int32_t i = 0; i < random; i++) {
        seed = seed * 1103515245u + 12345u;
        o.last_first.push_back((int32_t)((seed >> 8) % (uint32_t)length));
    }
    for (int32_t n = 0; n < length; n++) {
        o.forward.push_back(n);
        o.backward.push_back(length - 1 - n);
    }
    return o;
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
    // The rule each handle's calls are judged by: set at its open (with the
    // time it is opened with) and when its time changes.
    std::map<const plat_clip*, clip_rule> rules;
    void judge_from_open(const plat_clip* c, int64_t us) { rules[c].reset(us > 0); }
    void judge_time(const plat_clip* c, int64_t us) { rules[c].worker = us > 0; }

    // A call for n (watched, or a plain one), judged by the handle's rule:
    // empty when what it shows keeps it, else why not; *px its pixels.
    std::string judge_call(plat_clip* c, int32_t n, const uint32_t** px, bool watched = true)
    {
        const int32_t before = plat_clip_shown(c);
        *px = watched ? clip_watched_call(c, n) : plat_clip_frame(c, n);
        const int32_t now = plat_clip_shown(c);
        std::string why = rules[c].judge(n, before, now);
        if (why.empty() && (*px == nullptr) != (now < 0))
            why = "frame " + std::to_string(n) + (*px ? " gives pixels while none is shown" : " gives no pixels");
        return why;
    }
    // Plays `order` on a fresh handle of `file` with no time set and an
    // allowance that reaches any frame: every call keeps the rule, gives
    // its own frame, and its picture carries that number (in the top left
    // corner of the clip's frame). Empty when all do, else how many calls
    // did not and the first of them.
    std::string play_own_pictures(const char* file, const std::vector<int32_t>& order)
    {
        plat_clip* c = nullptr;
        plat_clip_info info{};
        if (plat_clip_open(file, &c, &info) != PLAT_CLIP_OK)
            return "not opened";
        plat_clip_set_time(c, 0);
        plat_clip_set_allowance(c, INT64_MAX);
        judge_from_open(c, 0);
        int32_t wrong = 0;
        std::string first;
        for (const int32_t n : order) {
            const uint32_t* px = nullptr;
            std::string why = judge_call(c, n, &px, false);
            const int32_t shown = plat_clip_shown(c), number = px ? clip_number_of(px, info.width, info.height) : -2;
            if (why.empty() && (shown != n || number != n))
                why = "frame " + std::to_string(n) + " shows " + std::to_string(shown) + " with the picture of " +
                      std::to_string(number);
            if (!why.empty() && !wrong++)
                first = why;
        }
        plat_clip_close(c);
        rules.erase(c);
        return wrong ? std::to_string(wrong) + " of " + std::to_string(order.size()) + " calls wrong, first: " + first
                     : std::string();
    }
    // A call for n (watched, or a plain one) judged by the rule (a call
    // that breaks it fails the test); its pixels.
    const uint32_t* call(plat_clip* c, int32_t n, bool watched = true)
    {
        const uint32_t* px = nullptr;
        const std::string why = judge_call(c, n, &px, watched);
        if (!why.empty())
            ADD_FAILURE() << why;
        return px;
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

// Frame n's number in the top left corner of a larger frame, over grain of
// each frame's own (noise: the pictures' slices carry data of their own,
// and no picture is much smaller than its key frame).
inline uint32_t clip_on_noise(int32_t n, int32_t x, int32_t y)
{
    if (x < kClipW && y < kClipH)
        return clip_numbered(n, x, y);
    uint32_t g = (uint32_t)x * 0x9E3779B1u ^ (uint32_t)y * 0x85EBCA77u ^ (uint32_t)n * 0xC2B2AE35u;
    g ^= g >> 15;
    g *= 0x2C1B3C6Du;
    g ^= g >> 12;
    return g & 0xFFFFFFu;
}
