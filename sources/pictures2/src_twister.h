// The twister source: a 1024 x 1024 picture mapped onto a twisted tunnel.
// Each pixel of a 1280 x 720 field looks the picture up by its direction
// (row) and its bumped distance (column) from a centre travelling round the
// middle; the centre of each pixel is advanced by a step taken from the bump
// of the pixel before it, which twists the rings. A running phase moves the
// centres; the sound spectrum can push the picture along the depth.
//
// It has no row in the module table: its entry answers the module commands
// like every source, for whoever calls it.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "sources/frame/src_lines.h"
#include "sources/frame/src_pics.h"

#define TWISTER_PICS_MAX 64
#define TWISTER_TEXTURE_SIDE 1024
#define TWISTER_FIELD_W 1280
#define TWISTER_FIELD_H 720
#define TWISTER_TABLE 2048
#define TWISTER_BUMP_SIDE 1536

struct twister_state {
    int32_t pic;   // picture table entry
    int32_t hi;    // gain of the spectrum offset
    uint8_t fft;   // push the picture by the spectrum sum
};

extern twister_state twister_block;
extern src_pic_list twister_pics;
extern const src_line_table twister_lines;
// The phase (wraps at 1023) and its truncated part, which the render uses.
extern float twister_phase;
extern int32_t twister_phase_int;

void src_twister_proc(uint8_t cmd, module_ctx* ctx);

// Builds the tables from "twister\d.tga" (a picture other than 8-bit
// 1536 x 1536 leaves only the distance term in the bump).
void twister_tables_build();
// Table lookups, for tests: the centre, depth and step tables at i
// (0 .. 2047), the bump at (|dx|, |dy|) and the angle at (x, y) of the
// 1536 x 1536 grid.
int32_t twister_centre_x(int32_t i);
int32_t twister_centre_y(int32_t i);
int32_t twister_depth(int32_t i);
int32_t twister_step(int32_t i);
int32_t twister_bump(int32_t dx, int32_t dy);
int32_t twister_angle(int32_t x, int32_t y);

// Draws the tunnel into frame (render size): the 1280 x 720 field clipped
// to the frame, the rest of the frame cleared.
void twister_render(const twister_state* st, uint32_t* frame);
// The same with the field's rows walked `bands` at a time side by side
// (1: one walk down the whole field; at most 16), a row's guessed walk
// compared with the true one over its first `kept` pixels (0 .. 1280);
// every choice draws the same pixels.
void twister_render_bands(const twister_state* st, uint32_t* frame, int32_t bands, int32_t kept);
void twister_build_panel(module_ctx* ctx);
