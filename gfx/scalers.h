// Picture scalers, in two families that differ in small but visible ways.
//
// Both sample in 16.16 fixed point: the whole part of a position is a source
// column or row, bits 12..15 the sub-pixel step (sixteenths). The 2 x 2
// shrinkers average four samples per destination pixel, half a step apart,
// with a half step of (src - 1) x 65536 / (2 x dst). The bilinear scalers weigh
// four neighbours through a weight table; the gfx members step
// (src - 2) x 65536 / dst and never read the last source column or row, the
// img members step (src - 1) x 65536 / dst. Sizes and strides are in pixels;
// source and destination never overlap. A destination or source size below 1
// writes nothing; neighbours beyond a 1-pixel source are never read.
#pragma once
#include <cstddef>
#include <cstdint>

// The img family's weight table (same values as gfx_bilinear_weights).
extern uint8_t img_bilinear_weights[16][16][4];
void img_bilinear_weights_init();

// The img family's argument convention: destination (packed), its size, the
// source, its size and its stride in pixels (0 = source width).
typedef void (*img_scale_fn)(void* dst, int dst_w, int dst_h, const void* src, int src_w,
                             int src_h, int src_stride);

// img family. 32-bit pixels are bytes B, G, R, A.
void img_shrink_rgb32(void* dst, int dst_w, int dst_h, const void* src, int src_w, int src_h,
                      int src_stride);   // B, G, R; alpha untouched
void img_shrink_rgba32(void* dst, int dst_w, int dst_h, const void* src, int src_w, int src_h,
                       int src_stride);  // all four bytes
// 8-bit; its second column is the first plus the whole part of the half step,
// so below a 2 : 1 reduction only rows are averaged.
void img_shrink_gray8(void* dst, int dst_w, int dst_h, const void* src, int src_w, int src_h,
                      int src_stride);
void img_scale_bilinear32(void* dst, int dst_w, int dst_h, const void* src, int src_w, int src_h,
                          int src_stride);  // B, G, R; alpha set to 255
// Only the window x0 .. x0 + w - 1, y0 .. y0 + h - 1 of that dst_w x dst_h
// scale, each pixel as the whole scale writes it: destination pixel
// (x0 + i, y0 + j) goes to out[j x out_stride + i]. A window not inside the
// destination writes nothing. Made for small pictures drawn straight into a
// frame: no vector pass, no row set-up.
void img_scale_bilinear32_rect(uint32_t* out, size_t out_stride, int dst_w, int dst_h, const void* src, int src_w,
                               int src_h, int src_stride, int x0, int y0, int w, int h);

// gfx family: sources packed (stride = width) for the shrinkers.
void gfx_shrink32(uint32_t* dst, int dst_w, int dst_h, const uint32_t* src, int src_w, int src_h);
// 8-bit source; the average goes into B, G and R of a 32-bit destination.
void gfx_shrink8_grey(uint32_t* dst, int dst_w, int dst_h, const uint8_t* src, int src_w,
                      int src_h);
// Only columns x0 .. x0 + w - 1 and rows y0 .. y0 + h - 1 (cut to the
// destination) of the same shrinks, each pixel as the whole shrink writes it;
// the destination's other pixels stay as they are.
void gfx_shrink32_part(uint32_t* dst, int dst_w, int dst_h, const uint32_t* src, int src_w, int src_h, int x0,
                       int y0, int w, int h);
void gfx_shrink8_grey_part(uint32_t* dst, int dst_w, int dst_h, const uint8_t* src, int src_w, int src_h, int x0,
                           int y0, int w, int h);
// The same window written elsewhere: destination pixel (x0 + i, y0 + j) goes
// to out[j x out_stride + i] (the window cut to the destination first).
void gfx_shrink32_rect(uint32_t* out, size_t out_stride, int dst_w, int dst_h, const uint32_t* src, int src_w,
                       int src_h, int x0, int y0, int w, int h);
void gfx_shrink8_grey_rect(uint32_t* out, size_t out_stride, int dst_w, int dst_h, const uint8_t* src, int src_w,
                           int src_h, int x0, int y0, int w, int h);
// The 32-bit shrinks take eight pixels a step in vector lanes where the CPU
// has them (the same bytes as the plain loop); 0 keeps them on the plain loop.
extern uint8_t gfx_shrink_lanes;
// Bilinear members: strides 0 mean packed; a destination stride lets a
// sub-rectangle of a larger frame be filled.
void gfx_scale_bilinear32(uint32_t* dst, int dst_w, int dst_h, const uint32_t* src, int src_w,
                          int src_h, int src_stride, int dst_stride);  // alpha untouched
// Rows y0 .. y0 + rows - 1 (cut to the destination) of the packed
// gfx_scale_bilinear32 scale, each pixel as the whole scale writes it, at
// their own place in dst: a scale done in bands.
void gfx_scale_bilinear32_rows(uint32_t* dst, int dst_w, int dst_h, const uint32_t* src, int src_w, int src_h,
                               int y0, int rows);
void gfx_scale_bilinear_rgba32(uint32_t* dst, int dst_w, int dst_h, const uint32_t* src, int src_w,
                               int src_h, int src_stride, int dst_stride);
void gfx_scale_bilinear8(uint8_t* dst, int dst_w, int dst_h, const uint8_t* src, int src_w,
                         int src_h, int src_stride, int dst_stride);
// The 32-bit bilinear members take eight pixels a step in vector lanes where
// the CPU has them (the same bytes as the plain loop); 0 keeps them on the
// plain loop.
extern uint8_t gfx_bilinear_lanes;

// Sets every byte of a packed 8-bit plane to 255.
void gfx_fill8_max(uint8_t* dst, int width, int height);
