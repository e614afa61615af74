// Key actions: once a frame the frame thread works through the recorded keys,
// keeps the keyboard fields of the module input record up to date and routes
// each key to the PC emulator, a text prompt, the operator's key commands or
// the performance keys.
#pragma once
#include <cstdint>

#include "app/app_input.h"
#include "modules/module.h"

// The Caps Lock mode: set, keys are performance keys (triggers and the
// overcontrol module) even when the show is interactive.
extern uint8_t app_caps_mode;

// Installed by the mixer while it reads typed text; gets each typed character.
typedef void (*key_text_fn)(uint8_t c);
extern key_text_fn engine_key_text_receiver;

// The character a key types: 'A'..'Z' by Shift, 0x61..0x7A unchanged, the
// punctuation keys by their scan code, any other key its virtual-key code.
uint8_t app_key_char(uint8_t vk, uint8_t scan, uint8_t shift);

// Brings the modifier fields of rec in line with one key event; 1 when the
// key is a Shift key.
int app_key_modifiers(mod_env* rec, const key_event* k);

void app_key_actions();
