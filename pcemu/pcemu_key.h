// The PC emulator's keyboard: while the emulator captures the keyboard, the
// key actions feed it one keystroke at a time.
#pragma once
#include <cstdint>

// Set while the emulator takes the keyboard.
extern uint8_t pcemu_key_capture;

// The keystroke waiting for the emulated keyboard.
extern uint8_t pcemu_key_ascii;
extern uint8_t pcemu_key_scan;
extern uint8_t pcemu_key_pending;

// Posts one keystroke: with ctrl a letter becomes its control code and the
// scan code is dropped; a keystroke fed while another waits replaces it.
void pcemu_key_feed(uint8_t ascii, uint8_t scan, uint8_t ctrl, uint8_t alt);
