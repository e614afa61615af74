// The windowed GUI's previews: the big 640 x 480 preview of the target the
// preview mode shows (or the four-way view's quarters), and, while the layer
// previews are on, the strip of the four layers at the GUI's left edge.
#pragma once
#include <cstdint>

// The frame that holds a mouse target's picture this frame (0 the output,
// 1 and 2 the crossfader mixes while the preview keeps one, 3..6 layers
// 0..3, 7 the tool slot); null when no frame holds it.
const uint32_t* app_preview_frame(int32_t target);

// Draws the previews into a surface of width x height pixels (rows packed).
// Each picture is the target's frame scaled bilinearly to the preview's
// width, black above and below it; a preview the surface cannot hold is
// left out.
void app_preview_paint(uint32_t* surface, int32_t width, int32_t height);
