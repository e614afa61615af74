// The luma grid: a net of anti-aliased lines over a render-size frame, its
// corner and centre points moved by the brightness of the frame under them.
#pragma once
#include <cstdint>

// Draws the net over frame (cleared first, after sampling, when clear is not
// 0): corners from (pos_x, pos_y) moved by level_x, level_y in 1/256 pixel
// per brightness step, centres from (pos2_x, pos2_y) moved by level2_x,
// level2_y; colour is red, green, blue; opacity's low byte is the lines'
// opacity. Each call keeps its point tables to itself, so two slots may
// draw at once.
void img_luma_grid_lines(uint32_t* frame, uint8_t clear, int32_t pos_x, int32_t pos_y, int32_t level_x,
                         int32_t level_y, int32_t pos2_x, int32_t pos2_y, int32_t level2_x, int32_t level2_y,
                         const uint8_t* colour, int32_t opacity);
