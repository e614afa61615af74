// Whole-frame shift and rotozoom with wrap-around, and frame mixing by mix
// type. Frames are render-size 32-bit frames (frame_width x frame_height).
#pragma once
#include <cstdint>

#include "gfx/picture.h"

// The frame mix types, in the order of their choice list
// "cross|lumakey|lumashade|colorize|add|addsatur|dif|offset|lumacut|lumacutinv".
enum pfx_mix_type : uint8_t {
    PFX_MIX_CROSS = 0,
    PFX_MIX_LUMAKEY = 1,
    PFX_MIX_LUMASHADE = 2,
    PFX_MIX_COLORIZE = 3,
    PFX_MIX_ADD = 4,
    PFX_MIX_ADDSATUR = 5,
    PFX_MIX_DIF = 6,
    PFX_MIX_OFFSET = 7,
    PFX_MIX_LUMACUT = 8,
    PFX_MIX_LUMACUTINV = 9,
    PFX_MIX_ALFA = 10,   // the overlay's own: its picture drawn by its alpha
};

// dst(x, y) = src((x - dx) mod W, (y + dy) mod H): the picture moves dx
// pixels right and dy rows up. dst and src are different buffers.
void img_shift_wrap(uint32_t* dst, const uint32_t* src, int dx, int dy);

// Fills every pixel of dst with the 32-bit picture rotated by angle
// (radians), zoomed (below 1 enlarges) and repeated endlessly, stepping
// 16.16 texture positions; (cx, cy) places the picture's centre.
void img_rotozoom_wrap(uint32_t* dst, const picture* pic, int cx, int cy, float angle, float zoom);

// The same walk worked out once (steps, start position, frame size), so a
// frame can be drawn in bands of rows: img_rotozoom_rows draws rows y0 ..
// y1 - 1 of dst exactly as img_rotozoom_wrap draws them.
struct img_rotozoom_walk {
    const uint32_t* px;
    int32_t pw, ph;      // picture size
    int32_t w, h;        // frame size at img_rotozoom_begin
    int64_t w16, h16;    // picture size in 16.16
    int64_t ru, rv;      // position of the frame's first pixel
    int64_t sux, svx;    // step a pixel, below a picture size
    int64_t suy, svy;    // step a row, below a picture size
    // Positions within the picture as 32-bit lanes: lane k of lane_u and
    // lane_v is k pixel steps, then eight steps and a distance ahead.
    int32_t lane_u[8], lane_v[8];
    int32_t step8_u, step8_v, early_u, early_v;
};
// False, and nothing to draw, for a missing, 8-bit or empty picture or an
// empty frame.
bool img_rotozoom_begin(img_rotozoom_walk* wk, const picture* pic, int cx, int cy, float angle, float zoom);
void img_rotozoom_rows(const img_rotozoom_walk* wk, uint32_t* dst, int y0, int y1);

// The mix step of every frame mix: mixes oth into dst by type at level
// 0..255 (any direction already turned into the operands), through the
// luma-key tables of `slot`. The offset type displaces dst by oth into work,
// and from level `upper` on blends work toward oth by 2 x level - 256 (the
// frame mixer's upper half starts at 127, the posteffects' at 128); its
// result is in work. Returns the frame holding the result: work for offset
// (null without work), dst for the others; a type above 9 mixes nothing.
uint32_t* img_mix_step(int slot, uint32_t* dst, const uint32_t* oth, uint32_t* work, int level, uint8_t type,
                       int upper);

// Mixes the frames *a and *b by type at level 0..255. dir 0 mixes *b into
// *a; otherwise *a is mixed into *b at 255 - level (lumashade keeps the
// level) and *b is then copied into *a. Either way *a ends with the result.
// The offset type builds its result in channel 0's scratch frame.
void img_mix_frames(uint32_t** a, uint32_t** b, int level, uint8_t type, uint8_t dir);

float img_sinf(float x);
float img_cosf(float x);
