// Square box average of the engine's output frame.
#pragma once
#include <cstdint>

// Pixel (x + c, y + c) of the channel's scratch frame becomes the mean of
// B, G and R over the 2c x 2c block with top-left (x, y) of out_frame (alpha
// 0), for x in 0..W-2c-1 and y in 0..H-2c-2; other scratch pixels keep what
// they held. Then out_frame and the scratch frame are exchanged. Means come
// from the block division tables, or by division where a table is missing
// or c is above 16. The frame argument is not used (the kernel always works
// on out_frame). Nothing happens for c below 1, a frame smaller than
// 2c + 1 in either direction or a missing scratch frame.
void pfx_k_box_average(uint32_t** frame, int32_t channel, int32_t c);
