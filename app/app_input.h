// The input queues between the window system and the frame thread: window
// messages recorded by the window procedures, and key transitions recorded by
// the keyboard hook. Both are handed over whole to the frame thread once a
// frame, so that nothing recorded meanwhile is lost.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/plat_thread.h"

struct input_event {
    uint32_t hwnd;      // id of the window that received the message
    uint32_t message;
    uint32_t wparam;
    int32_t lparam;
};

struct key_event {
    uint8_t down;    // 1 pressed or repeated, 0 released
    uint8_t scan;    // low 8 bits of the scan code
    uint8_t flags;   // the hook's flags, low 4 bits (bit 0: extended key)
    uint8_t vk;      // low 8 bits of the virtual-key code
};

#define INPUT_QUEUE_SIZE 1024
#define KEY_BUFFER_SIZE 128

struct input_queue_rec {
    input_event entries[INPUT_QUEUE_SIZE];
    std::atomic<int32_t> count;   // entries 0..count-1 pending, oldest first
};

struct key_buffer_rec {
    key_event entries[KEY_BUFFER_SIZE];
    std::atomic<int32_t> count;
};

extern input_queue_rec input_queue;
extern key_buffer_rec key_buffer;
// Guards input_queue: held by whichever thread dispatches window messages.
extern plat_mutex msg_lock;

// Appends a window message; the caller holds msg_lock (or is the only thread
// that touches the queue). A full queue drops the message silently.
void app_queue_event(uint32_t hwnd, uint32_t message, uint32_t wparam, int32_t lparam);
// The pumps' test: 1 while the queue has room.
int app_input_has_room();
// Under msg_lock: copies the pending messages into out, empties the queue and
// returns their number.
int32_t app_take_events(input_event out[INPUT_QUEUE_SIZE]);
// Hands every pending message to app_handle_event, oldest first.
void app_drain_events();
// Drops every pending message (the engine does this once before its loop).
void app_clear_events();

// Appends a key transition; 0 when the buffer is full.
int app_record_key(const key_event* k);
// Copies the pending keys into out, empties the buffer, returns their number.
int32_t app_take_keys(key_event out[KEY_BUFFER_SIZE]);
