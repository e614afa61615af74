// Key actions: the frame thread works through the recorded keys.
#pragma once
#include <cstdint>

// The Caps Lock mode (operator or performance keys).
extern uint8_t app_caps_mode;

void app_key_actions();
