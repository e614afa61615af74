// Live recording: the operator's keys for the layers and every change of a
// named mixer value become events of the event list (done, so they do not run
// again in the run that recorded them). Keys are also handed on: a layer key
// to the focused layer's module and channel (or to the tool), every other
// press to the mixer's keys.
#pragma once
#include <cstdint>
#include <string>

// The key of the current input record was pressed or released.
void rec_key_down();
void rec_key_up();
// The index 0 to 3 of the source slot whose name or short name is the text
// ("down"/"s1" .. "master"/"mst"), else -1.
int32_t rec_slot_index(const char* text);
// The held modifiers as recorded events write them: "lctrl", "rctrl",
// "lalt", "ralt", "shift" in that order, then "-" when any is held.
std::string rec_modifier_words();
