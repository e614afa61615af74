// The grid launch pad's LEDs.
#pragma once
#include <atomic>
#include <cstdint>

// Set when the LEDs must be sent again; cleared by lpad_leds_refresh.
extern std::atomic<uint8_t> lpad_led_request;

void lpad_leds_refresh();
void lpad_leds_off();
