// Line primitives on render-size 32-bit frames. End points may lie anywhere:
// every member clips to the frame and draws what is left. Solid members write
// whole pixels (alpha 0); the mixing members change B, G, R and keep alpha.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "r3d/model3d.h"

// Per-point colour of gfx_line_aa_fn: receives the byte offset of the pixel
// from the start of cur_frame, the point's x and y, the user value and the
// param value; returns A<<24 | R<<16 | G<<8 | B, A being the point's opacity.
typedef uint32_t (*gfx_line_fn)(int32_t offset, int32_t x, int32_t y, int32_t user, int32_t param);

// Solid lines: every point, or every step-th point.
void gfx_line(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb colour);
void gfx_line_dotted(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t step,
                     gfx_rgb colour);
// Mixed through coltab at level 0..127 (larger levels count as 127).
void gfx_line_mix(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb colour,
                  uint8_t level);

// Anti-aliased: each point mixes two pixels by the minor coordinate's
// fraction, scaled by opacity. End points are kept off the last column and
// row. skip_first leaves out the point at the smaller major coordinate.
// On AVX2, x-major lines of every point (gfx_line_aa, r3d_line_aa of step 1,
// the face outlines) mix four points a step where they share a row; 0 keeps
// every point on its own (the reference). The same bytes either way.
extern uint8_t gfx_line_aa_lanes;
void gfx_line_aa(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb colour,
                 uint8_t opacity, uint8_t skip_first);
void gfx_line_aa_dotted(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t step,
                        gfx_rgb colour, uint8_t opacity, uint8_t skip_first);
void r3d_line_aa(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t step,
                 gfx_rgb colour, uint8_t opacity);
// Anti-aliased with colour and opacity asked from fn for every point; the
// opacity is also added to the alpha bytes (saturating).
void gfx_line_aa_fn(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_line_fn fn,
                    int32_t user, uint8_t param, uint8_t skip_first);

// Into cur_frame, every second or third point.
void gfx_line_out_step2(int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb colour);
void gfx_line_out_mix_step2(int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb colour, uint8_t level);
void gfx_line_out_step3(int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb colour);

// Outlines of a projected face: vertex 0 to 1, 0 to 2, 2 to 1.
void gfx_face_outline_aa(uint32_t* frame, const model3d_face* face, gfx_rgb colour);
void gfx_face_outline_aa_alpha(uint32_t* frame, const model3d_face* face, gfx_rgb colour, uint8_t opacity);
void gfx_face_outline_aa_dotted(uint32_t* frame, const model3d_face* face, int32_t step, gfx_rgb colour,
                                uint8_t opacity);
