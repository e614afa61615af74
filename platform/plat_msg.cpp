/*
 * Pumps events and routes window messages to the thread that created each window. On the main
 * thread plat_pump turns SDL events into messages for plat_deliver, which calls the window
 * procedure at once or keeps the message in posted until the owning thread pumps. Dropped paths
 * live in a small slot table under drop_lock, and a message that cannot be delivered gives its
 * drop back. Termination signals just set a flag for the program to poll.
 */
#include "platform/plat_msg.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/plat_event.h"
#include "platform/plat_main.h"

// Messages kept for windows of other threads; beyond this many the newest are
// dropped (a thread that stopped pumping must not eat the memory).
#define PLAT_POSTED_MAX 4096
#define PLAT_DROP_SLOTS 16

static std::mutex posted_lock;
static std::deque<plat_msg> posted;

static std::mutex drop_lock;
static char* drop_paths[PLAT_DROP_SLOTS];
static uint32_t drop_handles[PLAT_DROP_SLOTS];

static std::atomic<int> quit_signalled{0};

static void discard(const plat_msg* m)
{
    if (m->message == PLAT_WM_DROPFILES)
        plat_drop_finish(m->wparam);
}

void plat_deliver(const plat_msg* m)
{
    // Queued messages pass here again, since their window may have been destroyed while they
    // waited.
    if (!plat_window_alive(m->w)) {
        discard(m);
        return;
    }
    if (plat_window_owned_here(m->w)) {
        plat_window_proc(m->w)(m->w, m->message, m->wparam, m->lparam);
        return;
    }
    // discard below takes drop_lock while this lock is held; the drop functions never take
    // posted_lock, so the two cannot deadlock.
    std::lock_guard<std::mutex> hold(posted_lock);
    if (posted.size() >= PLAT_POSTED_MAX) {
        discard(m);
        return;
    }
    posted.push_back(*m);
}

// The oldest message kept for a window of the calling thread.
static bool take_posted(plat_msg* out)
{
    std::lock_guard<std::mutex> hold(posted_lock);
    for (auto it = posted.begin(); it != posted.end(); ++it) {
        if (plat_window_owned_here(it->w)) {
            *out = *it;
            posted.erase(it);
            return true;
        }
    }
    return false;
}

void plat_pump(plat_room_fn room)
{
    if (!plat_on_main()) {
        plat_msg m;
        // room() must come first: take_posted removes the message, so one taken without room would
        // be lost.
        while (room() && take_posted(&m))
            plat_deliver(&m);
        return;
    }
    plat_main_service();
    SDL_Event e;
    while (room() && SDL_PollEvent(&e)) {
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
            plat_key_event(&e.key);
            continue;
        }
        plat_msg out[2];
        int n = plat_translate_event(&e, out);
        for (int i = 0; i < n; i++)
            plat_deliver(&out[i]);
    }
}

// A drop handle is the slot number + 1 in its low 5 bits and a sequence
// number above, so that a handle finished twice never frees a later drop.
static uint32_t drop_seq;

// Call with drop_lock held; the pointer returned leads into the shared table.
static char** drop_slot(uint32_t drop)
{
    uint32_t slot = drop & 0x1F;
    if (slot < 1 || slot > PLAT_DROP_SLOTS || drop_handles[slot - 1] != drop)
        return nullptr;
    return &drop_paths[slot - 1];
}

uint32_t plat_drop_new(const char* path)
{
    if (!path)
        return 0;
    std::lock_guard<std::mutex> hold(drop_lock);
    for (int i = 0; i < PLAT_DROP_SLOTS; i++) {
        if (!drop_paths[i]) {
            drop_paths[i] = strdup(path);
            if (!drop_paths[i])
                return 0;
            drop_seq = (drop_seq + 1) & 0x07FFFFFF;
            // The first drop gets sequence 1 in slot 0, so its handle is (1 << 5) | 1 = 33. The
            // slot part is at least 1, which keeps 0 free to mean failure.
            drop_handles[i] = (drop_seq << 5) | (uint32_t)(i + 1);
            return drop_handles[i];
        }
    }
    return 0;
}

uint32_t plat_drop_file(uint32_t drop, uint32_t index, char* out, size_t out_size)
{
    std::lock_guard<std::mutex> hold(drop_lock);
    char** slot = drop_slot(drop);
    const char* path = slot ? *slot : nullptr;
    if (index == 0xFFFFFFFFu)
        return path ? 1 : 0;
    if (out && out_size)
        out[0] = 0;
    if (!path || index != 0 || !out || out_size == 0)
        return 0;
    size_t n = strlen(path);
    // One byte is kept for the terminator: out_size 4 cuts "a.txt" to "a.t" and returns 3.
    if (n >= out_size)
        n = out_size - 1;
    memcpy(out, path, n);
    out[n] = 0;
    return (uint32_t)n;
}

void plat_drop_finish(uint32_t drop)
{
    std::lock_guard<std::mutex> hold(drop_lock);
    char** slot = drop_slot(drop);
    if (slot) {
        free(*slot);
        *slot = nullptr;
        drop_handles[(drop & 0x1F) - 1] = 0;
    }
}

// Runs in signal context, where locks and allocation are off limits, hence the bare atomic store.
static void on_quit_signal(int)
{
    quit_signalled.store(1);
}

void plat_quit_signals_install()
{
    struct sigaction sa {};
    sa.sa_handler = on_quit_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

int plat_quit_requested()
{
    return quit_signalled.load();
}
