// The capture colour converters: every device frame (rows top first) becomes
// a 32-bit frame stored bottom row first, the order the capture display
// paths read. YUV goes through fixed-point tables (BT.601, video-range luma,
// 16.16, no rounding term); RGB is copied. Only B, G and R are written,
// except by the 32-bit copy, which copies all four bytes.
#pragma once
#include <cstdint>

// 256 entries each, indexed by a byte: factor x (i - 16) for luma, factor x
// (i - 128) for chroma.
extern int32_t capture_y_table[256];
extern int32_t capture_u_blue_table[256];
extern int32_t capture_u_green_table[256];
extern int32_t capture_v_red_table[256];
extern int32_t capture_v_green_table[256];
// Indices -384 .. 639 (entry i + 384): 0 below 0, 255 above 255.
extern uint8_t capture_clamp_table[1024];

void capture_yuv_tables_init();
// Packed 4:2:2, w x h pixels (w even): order 0 Y0 U Y1 V (YUY2), 1 U Y0 V Y1
// (UYVY). Reads w x h x 2 bytes.
void capture_yuv422_to_rgb(const uint8_t* src, uint32_t* dst, int32_t w, int32_t h, int32_t order);
// Planar 4:2:0 (Y, then U and V of one sample per 2 x 2 block), w a multiple
// of 4, h even. Reads w x h x 3 / 2 bytes.
void capture_i420_to_rgb(const uint8_t* src, uint32_t* dst, int32_t w, int32_t h);
// Packed RGB by its depth: 16 (x rrrrr ggggg bbbbb, little-endian), 24 (B, G,
// R) or 32 (B, G, R, x); any other depth writes nothing. Reads w x h x
// bits / 8 bytes.
void capture_rgb_to_rgb(const uint8_t* src, uint32_t* dst, int32_t w, int32_t h, int32_t bits);
