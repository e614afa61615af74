// Three colour levels of a source, as black fills its layer with them (other
// sources keep them with the same keys, knobs, lines and sliders without
// drawing with them). Keys without Control set one level: Q W E R T red,
// A S D F G green, Z X C V B blue, to 0, 64, 128, 192, 255 along the row.
// Knobs 0, 1 and 2 step red, green and blue; a stepped level is brought into
// 0..255 only where it is drawn.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "sources/frame/src_lines.h"
#include "sources/frame/src_panel.h"

struct src_levels {
    int32_t red_level;
    int32_t green_level;
    int32_t blue_level;
};

// Keys and knobs of one input event (command 3); other events change nothing.
void src_levels_input(const module_ctx* ctx, src_levels* levels);
// The fill colour, 0x00RRGGBB: each level first clamped to 0..255 and stored
// back.
uint32_t src_levels_colour(src_levels* levels);

// The level lines of a state record S whose src_levels is member: saved
// "red_level", "green_level", "blue_level"; loaded under those keys and
// "red", "green", "blue", clamped to 0..255.
#define SRC_LEVEL_LINES(S, member)                                                         \
    SRC_I32(S, "red_level", member.red_level, 0, 255),                                   \
        SRC_I32(S, "green_level", member.green_level, 0, 255),                           \
        SRC_I32(S, "blue_level", member.blue_level, 0, 255),                             \
        SRC_I32_ALIAS(S, "red", member.red_level, 0, 255),                               \
        SRC_I32_ALIAS(S, "green", member.green_level, 0, 255),                           \
        SRC_I32_ALIAS(S, "blue", member.blue_level, 0, 255)

// The three sliders of the levels in the static block (r, g, b at columns
// 1, 7 and 13, five cells wide, 0..255).
#define SRC_LEVEL_SLIDERS(levels)                                                            \
    SRC_SLIDER(1, 0, "  r", 5, 0, 255, &(levels).red_level),                                \
        SRC_SLIDER(7, 0, "  g", 5, 0, 255, &(levels).green_level),                          \
        SRC_SLIDER(13, 0, "  b", 5, 0, 255, &(levels).blue_level)
