#include "app/app_input.h"

#include <mutex>

#include "app/app_event.h"

input_queue_rec input_queue;
key_buffer_rec key_buffer;
plat_mutex msg_lock;

// The key buffer's own lock: the hook appends on the main thread while the
// frame thread takes the buffer.
static plat_mutex key_lock;

void app_queue_event(uint32_t hwnd, uint32_t message, uint32_t wparam, int32_t lparam)
{
    int32_t n = input_queue.count.load();
    if (n >= INPUT_QUEUE_SIZE)
        return;
    input_queue.entries[n] = {hwnd, message, wparam, lparam};
    input_queue.count.store(n + 1);
}

int app_input_has_room()
{
    return input_queue.count.load() < INPUT_QUEUE_SIZE;
}

// Copies the pending entries of a queue into out and empties it; the caller
// holds the queue's lock.
template <class T, int N>
static int32_t take_all(T (&entries)[N], std::atomic<int32_t>& count, T* out)
{
    int32_t n = count.load();
    for (int32_t i = 0; i < n; i++)
        out[i] = entries[i];
    count.store(0);
    return n;
}

int32_t app_take_events(input_event out[INPUT_QUEUE_SIZE])
{
    std::lock_guard<plat_mutex> hold(msg_lock);
    return take_all(input_queue.entries, input_queue.count, out);
}

void app_drain_events()
{
    static input_event taken[INPUT_QUEUE_SIZE];
    int32_t n = app_take_events(taken);
    for (int32_t i = 0; i < n; i++)
        app_handle_event(taken[i].hwnd, taken[i].message, taken[i].wparam, taken[i].lparam);
}

void app_clear_events()
{
    std::lock_guard<plat_mutex> hold(msg_lock);
    input_queue.count.store(0);
}

int app_record_key(const key_event* k)
{
    std::lock_guard<plat_mutex> hold(key_lock);
    int32_t n = key_buffer.count.load();
    if (n >= KEY_BUFFER_SIZE)
        return 0;
    key_buffer.entries[n] = *k;
    key_buffer.count.store(n + 1);
    return 1;
}

int32_t app_take_keys(key_event out[KEY_BUFFER_SIZE])
{
    std::lock_guard<plat_mutex> hold(key_lock);
    return take_all(key_buffer.entries, key_buffer.count, out);
}
