// Squeeze and 4 x 4 shrink: kernels of the library that no effect calls yet.
// The squeeze blacks out a render-size row except a centred band that shows
// the start of one of two rows stretched to the band; the shrinks scale a
// picture down averaging 4 x 4 samples per destination pixel.
#pragma once
#include <cstdint>

// dst = a row of frame_width pixels: black outside the band. pos 0 copies
// row_a, pos W copies row_b, W / 2 leaves the row black; pos is held to 0..W.
void pfx_k_squeeze_row(uint32_t* dst, const uint32_t* row_a, const uint32_t* row_b, int32_t pos);
// Every row squeezed with a position that slopes down the frame and bends
// with a sine; amount 0 copies frame_a (negative amounts count as 0).
void pfx_k_squeeze_frame(uint32_t* dst, const uint32_t* frame_a, const uint32_t* frame_b, int32_t amount);

// The 16-sample members of the img shrink family (img_scale_fn arguments):
// sample steps (src - 3) x 65536 / (4 x dst) in 16.16. The 32-bit member
// averages B, G, R and sets alpha to 255; the 8-bit member spaces its four
// columns by the whole-pixel part of the step (below 4 : 1 only the rows are
// averaged). Destinations below 1, sources below 3, a stride below the
// source width (0 means the width) or null pictures write nothing.
void img_shrink4x4_rgb32(void* dst, int dst_w, int dst_h, const void* src, int src_w, int src_h,
                         int src_stride);
void img_shrink4x4_gray8(void* dst, int dst_w, int dst_h, const void* src, int src_w, int src_h,
                         int src_stride);
