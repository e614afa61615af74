// The keyboard hook: the only source of keys. It records every key in the key
// buffer while the program is in the foreground, raises the PrintScreen
// request, aborts a start-up on Esc and decides which keys the system may
// still see.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/plat_keys.h"

// PrintScreen was pressed; consumed by the engine tick and the mixer keys.
extern std::atomic<uint8_t> screenshot_request;
// The last key seen (any event), for the module host.
extern std::atomic<int32_t> last_key_vk;
extern std::atomic<int32_t> last_key_scan;
// Esc events counted while a start-up is being aborted.
extern int32_t esc_abort_count;
// Set when Esc aborted the start-up: the program then ends with exit code 1.
extern std::atomic<uint8_t> app_start_aborted;

intptr_t app_keyboard_hook(int code, uint32_t wparam, const plat_key_record* rec);
// 1 when the system must not see the key.
int app_key_swallowed(const plat_key_record* rec);
// Brings the caps mode in line with the keyboard's Caps Lock.
void app_caps_sync();
