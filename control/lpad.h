// The grid launch pad: its messages, its start-up with the launcher list and
// its LEDs.
#pragma once
#include <atomic>
#include <cstdint>

// Set when the LEDs must be sent again; cleared by lpad_leds_refresh.
extern std::atomic<uint8_t> lpad_led_request;

void lpad_leds_refresh();
void lpad_leds_off();
// One message from the launch pad, on the engine thread.
void lpad_handle_message(int32_t status, int32_t data1, int32_t data2);
// Start-up of an attached launch pad: LEDs, sub-pages and the launcher list.
void lpad_launcher_load();

// Test seam of the stand-in until the launch pad is built: sees every
// message handed to lpad_handle_message (null: nobody looks).
extern void (*lpad_message_seen)(int32_t status, int32_t data1, int32_t data2);
