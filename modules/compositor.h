// The frame compositor: the output frame made of the layers each frame.
#pragma once
#include <cstdint>

#define MOD_HOST_INPUT_BYTES 128

// The module host's input block.
extern uint8_t mod_host_input[MOD_HOST_INPUT_BYTES];
// The info overlay: the info picture is added onto the output.
extern uint8_t badge_on;

// While set the output shows the maker-logo screen instead of the mix.
extern uint8_t logo_screen;

// Composes this frame's output; renders every layer it needs that no one
// rendered yet.
void frame_render(int32_t elapsed_ms);
// Empties the on-screen message list.
void osd_lines_clear();
