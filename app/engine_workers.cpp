#include "app/engine_workers.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <semaphore>

#include "app/engine_split.h"
#include "app/engine_state.h"
#include "mixer/fader_maps.h"
#include "mixer/mixer.h"
#include "modules/mod_slot.h"
#include "platform/plat_thread.h"

#define WORKERS_MAX ENGINE_WORKERS_MAX

// Each worker shares a bell and a "done" signal with the engine thread and
// nothing else. The engine rings the bell with the frame's layer job set, and
// the worker answers with "done" once it has rendered: so a worker renders
// exactly once per frame, between the engine's release and its wait. The
// bell also rings for a split (engine_split): a worker that wakes then helps
// with what is left of it. Each record has cache lines of its own: a
// worker's signals and times never share a line with another worker's.
struct alignas(64) render_worker {
    std::atomic<uint32_t> bell{0};
    std::atomic<uint8_t> layer_job{0};
    std::binary_semaphore done{0};
    plat_thread thread;
    int32_t layers[2];   // the layers it renders, in order; -1 for none
    int64_t render_ns;   // its rendering in the last frame
};

static render_worker workers[WORKERS_MAX];
static int worker_count;
static std::atomic<uint8_t> workers_stop{0};
static std::chrono::steady_clock::time_point released_at;
// The figures of the frame since the last release.
static engine_layer_times last_times;

// Only the thread that started the workers splits work, and not inside a
// split. During the layer phase a worker that has finished its layers helps
// with the engine thread's splits; one still rendering finds them done.
static thread_local bool split_owner;
static bool splitting;

// The split in hand. Its parts (chunks) are claimed through one word: the
// split's number in the high 32 bits, its chunk count in bits 16..31 and the
// next unclaimed chunk in bits 0..15. A worker that claims a chunk reads the
// record below, which the engine thread rewrites only after every chunk of
// the split is done; a worker that wakes after the split has nothing to
// claim and reads nothing. So the engine thread never waits for a worker
// that is late: it takes the chunks nobody has claimed itself.
struct split_job {
    engine_part_fn fn;
    void* ctx;
    size_t count, grain, grains;
    uint32_t chunks;
};
static split_job split;
static std::atomic<uint64_t> split_word{0};
static std::atomic<uint32_t> split_done{0};

// A split is cut into at most this many chunks, of at least this many
// grains, and only when it has this many grains. Small chunks let the
// threads that run take over the work of one that has lost its core: only
// the chunk it holds waits for it.
#define SPLIT_CHUNKS 64
#define SPLIT_CHUNK_GRAINS 16
#define SPLIT_MIN_GRAINS 128
// How long the engine thread spins on the workers' last chunks before it
// sleeps until the last one is done (leaving its core to a worker that
// waits for one).
#define SPLIT_SPIN_NS 50000

static int64_t ns_between(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(b - a).count();
}

static void render_layer(int32_t layer)
{
    mod_layer_render(layer, &layer_frames[layer]);
    mixer_state.layer_rendered[layer] = 1;
}

// Chunk i covers grains [i x grains / chunks, (i + 1) x grains / chunks);
// the last one ends at the count.
static size_t chunk_bound(const split_job& j, uint32_t i)
{
    return i == j.chunks ? j.count : (size_t)i * j.grains / j.chunks * j.grain;
}

// Claims and runs chunks of the split in hand until none is left; the
// number run.
static uint32_t split_help()
{
    uint32_t ran = 0;
    uint64_t word = split_word.load(std::memory_order_acquire);
    for (;;) {
        const uint32_t next = (uint32_t)(word & 0xFFFF), chunks = (uint32_t)(word >> 16 & 0xFFFF);
        if (next >= chunks)
            return ran;
        if (!split_word.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;
        split.fn(split.ctx, chunk_bound(split, next), chunk_bound(split, next + 1));
        // The last chunk done wakes the engine thread if it sleeps on them.
        if (split_done.fetch_add(1, std::memory_order_release) + 1 == chunks)
            split_done.notify_one();
        ran++;
        word = split_word.load(std::memory_order_acquire);
    }
}

static int worker_proc(void* arg)
{
    render_worker* w = (render_worker*)arg;
    uint32_t heard = 0;
    for (;;) {
        w->bell.wait(heard, std::memory_order_acquire);
        heard = w->bell.load(std::memory_order_acquire);
        if (workers_stop.load())
            return 0;
        if (w->layer_job.exchange(0, std::memory_order_acq_rel)) {
            // After a quit no worker renders any more; the frame still ends.
            const auto t0 = std::chrono::steady_clock::now();
            if (show_running.load() && run_state.load() != RUN_STATE_QUIT) {
                for (int32_t layer : w->layers)
                    if (layer >= 0)
                        render_layer(layer);
            }
            w->render_ns = ns_between(t0, std::chrono::steady_clock::now());
            w->done.release();
        }
        split_help();
    }
}

static void ring(render_worker* w)
{
    w->bell.fetch_add(1, std::memory_order_release);
    w->bell.notify_one();
}

void engine_workers_start(uint8_t cores)
{
    static const int32_t four_cores[WORKERS_MAX][2] = {{1, -1}, {2, -1}, {3, -1}};
    static const int32_t two_cores[1][2] = {{1, 3}};
    const int32_t(*plan)[2] = cores == 4 ? four_cores : two_cores;
    int n = cores == 4 ? 3 : cores == 2 ? 1 : 0;
    workers_stop.store(0);
    worker_count = 0;
    last_times = engine_layer_times{};
    split_owner = true;
    splitting = false;
    for (int i = 0; i < n; i++) {
        render_worker* w = &workers[i];
        w->layers[0] = plan[i][0];
        w->layers[1] = plan[i][1];
        w->layer_job.store(0);
        if (plat_thread_start(&w->thread, worker_proc, w) != 0)
            break;
        worker_count++;
    }
}

int engine_workers_count()
{
    return worker_count;
}

void engine_workers_release()
{
    released_at = std::chrono::steady_clock::now();
    last_times = engine_layer_times{};
    for (int i = 0; i < worker_count; i++) {
        workers[i].layer_job.store(1, std::memory_order_release);
        ring(&workers[i]);
    }
}

void engine_workers_wait()
{
    const auto waits = std::chrono::steady_clock::now();
    for (int i = 0; i < worker_count; i++)
        workers[i].done.acquire();
    last_times.own_ns = ns_between(released_at, waits);
    last_times.wait_ns = ns_between(waits, std::chrono::steady_clock::now());
    for (int i = 0; i < worker_count; i++)
        last_times.worker_ns[i] = workers[i].render_ns;
}

engine_layer_times engine_workers_times()
{
    return last_times;
}

// Until every chunk of the split is done: a short spin (a worker's last
// chunk usually ends soon), then asleep until the worker that ends the last
// one wakes it.
static void split_wait(uint32_t chunks, std::chrono::steady_clock::time_point since)
{
    for (int i = 0;; i++) {
        const uint32_t done = split_done.load(std::memory_order_acquire);
        if (done == chunks)
            return;
        if ((i & 63) == 63 && ns_between(since, std::chrono::steady_clock::now()) > SPLIT_SPIN_NS) {
            split_done.wait(done, std::memory_order_acquire);
            continue;
        }
#if defined(__x86_64__)
        __builtin_ia32_pause();
#endif
    }
}

void engine_split(size_t count, size_t grain, engine_part_fn fn, void* ctx)
{
    if (grain == 0)
        grain = 1;
    const size_t grains = count / grain;
    if (!split_owner || splitting || worker_count == 0 || grains < SPLIT_MIN_GRAINS) {
        fn(ctx, 0, count);
        return;
    }
    splitting = true;
    const auto t0 = std::chrono::steady_clock::now();
    size_t chunks = grains / SPLIT_CHUNK_GRAINS;
    if (chunks > SPLIT_CHUNKS)
        chunks = SPLIT_CHUNKS;
    split = split_job{fn, ctx, count, grain, grains, (uint32_t)chunks};
    split_done.store(0, std::memory_order_relaxed);
    const uint64_t number = (split_word.load(std::memory_order_relaxed) >> 32) + 1;
    split_word.store(number << 32 | (uint64_t)chunks << 16, std::memory_order_release);
    for (int i = 0; i < worker_count; i++)
        ring(&workers[i]);
    const uint32_t ran = split_help();
    // The chunks the workers claimed: wait for the last of them.
    const auto t1 = std::chrono::steady_clock::now();
    split_wait((uint32_t)chunks, t1);
    const auto t2 = std::chrono::steady_clock::now();
    splitting = false;
    last_times.splits++;
    last_times.split_ns += ns_between(t0, t2);
    last_times.split_wait_ns += ns_between(t1, t2);
    last_times.split_chunks_helped += (int32_t)(chunks - ran);
}

void engine_split_copy(void* dst, const void* src, size_t bytes)
{
    uint8_t* d = (uint8_t*)dst;
    const uint8_t* s = (const uint8_t*)src;
    engine_split_each(bytes, 64, [&](size_t b, size_t e) { memcpy(d + b, s + b, e - b); });
}

void engine_workers_stop()
{
    workers_stop.store(1);
    for (int i = 0; i < worker_count; i++)
        ring(&workers[i]);
    for (int i = 0; i < worker_count; i++)
        plat_thread_join(&workers[i].thread);
    worker_count = 0;
    split_owner = false;
}
