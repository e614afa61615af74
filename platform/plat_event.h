// Turning SDL's events into window messages and key records (the pump's
// translation, kept apart so it can be tested without a screen).
#pragma once
#include <SDL.h>

#include "platform/plat_msg.h"

// Writes the messages of one event into out (at most 2) and returns their
// number; 0 for events that are not window messages (keys among them).
int plat_translate_event(const SDL_Event* e, plat_msg out[2]);

// Hands a key event to the keyboard hook (plat_keys.h); a key the hook
// passes on that is an application command also reaches the focused window.
void plat_key_event(const SDL_KeyboardEvent* k);
