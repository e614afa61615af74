/*
 * Runs a function on a std::thread whose box, held through handle, carries the result back to the
 * joiner. A start must be paired with a join, which frees the box and lets the same plat_thread
 * start again.
 */
#include "platform/plat_thread.h"

#include <SDL.h>

#include <thread>
#include <unistd.h>

struct thread_box {
    std::thread th;
    int result = -1;
    std::atomic<uint8_t> finished{0};
};

int plat_thread_start(plat_thread* t, plat_thread_fn fn, void* arg)
{
    if (t->handle)
        return -1;
    // Cleared before the thread exists, so it cannot see a stop meant for an earlier run.
    t->stop.store(0);
    thread_box* box = new (std::nothrow) thread_box;
    if (!box)
        return -1;
    try {
        box->th = std::thread([box, fn, arg] {
            box->result = fn(arg);
            // SDL keeps data per thread (its error text, the current GL
            // context) that only its own threads give back when they end.
            SDL_TLSCleanup();
            // Set last, once the result is stored and SDL's data is released.
            box->finished.store(1);
        });
    } catch (...) {
        delete box;
        return -1;
    }
    t->handle = box;
    return 0;
}

void plat_thread_request_stop(plat_thread* t)
{
    t->stop.store(1);
}

int plat_thread_join(plat_thread* t)
{
    thread_box* box = (thread_box*)t->handle;
    if (!box)
        return -1;
    if (box->th.joinable())
        box->th.join();
    int result = box->result;
    delete box;
    t->handle = nullptr;
    return result;
}

// Stays 1 after the function has returned, until the join.
int plat_thread_running(const plat_thread* t)
{
    return t->handle != nullptr;
}

int plat_thread_finished(const plat_thread* t)
{
    const thread_box* box = (const thread_box*)t->handle;
    return box && box->finished.load();
}

int plat_cpu_count()
{
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n < 1 ? 1 : (int)n;
}
