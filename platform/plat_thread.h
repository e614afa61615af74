// Threads and locks. Threads are stopped cooperatively (the thread polls its
// own stop flag) and always joined; nothing is ever killed.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

typedef int (*plat_thread_fn)(void* arg);

struct plat_thread {
    void* handle;                 // owned std::thread, null when not running
    std::atomic<uint8_t> stop;    // raised by plat_thread_request_stop
};

// Starts fn(arg) on a new thread; 0 on success, -1 on failure.
int plat_thread_start(plat_thread* t, plat_thread_fn fn, void* arg);
void plat_thread_request_stop(plat_thread* t);
// Waits for the thread to end; returns its result (or -1 when none ran).
int plat_thread_join(plat_thread* t);
int plat_thread_running(const plat_thread* t);
// 1 once the thread's function has returned (a join then does not wait).
int plat_thread_finished(const plat_thread* t);
// Number of processors the system reports (at least 1).
int plat_cpu_count();

// A lock in place of a critical section.
typedef std::mutex plat_mutex;
