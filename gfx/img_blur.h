// Box blurs of a render-size frame through a channel's scratch frame
// (fx_frames[channel]). The caller passes the address of its frame pointer:
// the horizontal and vertical blurs leave it naming the blurred buffer and
// the scratch entry naming the old one; the blur in both directions leaves
// both pointers as they were, with the blurred picture in the caller's buffer.
//
// n is the number of pixels averaged; the margins the box cannot reach get
// the posteffects' border fills (pfx_k_mirror_cols, pfx_k_mirror_rows). n = 0,
// a width below 2 (n / 2) + 2 (horizontal) or a height below n + 1
// (vertical) leaves everything as it is.
#pragma once
#include <cstdint>

void img_box_blur_h(uint32_t** frame, uint8_t n, int channel);
void img_box_blur_v(uint32_t** frame, uint8_t n, int channel);
void img_box_blur_hv(uint32_t** frame, uint8_t n, int channel);
