// The genetron source: the first picture sampled on a coarse grid, every
// sampled pixel a rectangle in its own colour, placed by its bytes and the
// time, turned in 3D and projected back onto the frame, with a trail of
// squares cut from the second picture running from its corner. Both
// pictures have the render size: list pictures are gathered only at that
// size, and other layers' frames have it.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "sources/frame/src_lines.h"
#include "sources/frame/src_pics.h"

// The element types.
enum {
    GENETRON_GRID = 0,    // one rectangle a grid point
    GENETRON_ROWS = 1,    // one rectangle a picture row, from its grid points
    GENETRON_DRIFT = 2,   // grid points that wander on their own
};

#define GENETRON_DRIFT_MAX 2048   // 64 x 32 grid points

struct genetron_point {
    float x, y;
};

struct genetron_state {
    int32_t pic1, pic2;       // list entries, or -1 .. -4 for layers 1 to 4
    float pos_x, pos_y;       // offsets added to the sampled places, moved by the tick
    int32_t rot_time1, rot_time2, rot_time3;   // periods of the three turning sines, ms
    int32_t rot_ang1, rot_ang2, rot_ang3;      // their amplitudes, pi / 256 a unit
    int32_t rot_zrnd;         // depth of an element: 1 + its byte offset mod rot_zrnd
    int32_t rot_zpos;         // depth added before turning
    genetron_point drift_pos[GENETRON_DRIFT_MAX];   // places of the drifting elements
    int32_t len_x, len_y;     // grid columns and rows
    int32_t size_x, size_y;   // rectangle size factors, 1/512
    int32_t cross_x, cross_y; // speeds of pos_x, pos_y (1/1024 pixel a ms); drift: the still byte value
    int32_t row_len, row_wid; // trail length and square size factors
    int32_t cross2_x, cross2_y;   // the byte value at which a trail's source stands still
    int32_t cross3_x, cross3_y;   // the step between a trail's squares, 1/512 of their side
    int32_t pos_xspeed, pos_yspeed;   // drift gains, 1/256 pixel a frame and byte unit
    int32_t scale;            // zoom about the frame centre, 256 = 1:1
    int32_t type;             // GENETRON_*
    int32_t alfa;             // opacity of the trail squares
    uint8_t clear_bg;         // fill the frame with the colour first
    uint8_t keep_bg;          // start from and store into the slot's kept frame
    int32_t col_b, col_g, col_r;   // background colour
};

extern genetron_state genetron_block;
extern src_pic_list genetron_pics;
// Every row of the saved lines but pos_x and pos_y, which the source saves
// and loads itself.
extern const src_line_table genetron_lines;

void src_genetron_proc(uint8_t cmd, module_ctx* ctx);

// Moves pos_x and pos_y by elapsed milliseconds.
void genetron_tick(genetron_state* st, int32_t elapsed);
// The pixels a frame may draw in rectangles and trail squares (a square
// counted whole, clipped or not): 8 frames of 1920 x 1080 whatever the
// size. Loadable settings ask for up to 2048 elements of 255 squares of 63
// x 63 pixels, thousands of frames' worth; within the allowance a frame
// costs tens of ms at most. Drawing goes on in order while the allowance
// lasts; a rectangle or square that would overdraw it is left out.
#define GENETRON_WORK_MAX ((int64_t)8 * 1920 * 1080)
// The allowance the source's frames get: GENETRON_WORK_MAX unless a harness
// that renders many small frames sets a smaller one (the allowance's
// branches are the same at any value).
extern int64_t genetron_work_max;

// Draws a frame into frame, the layer frame of slot, drawing at most
// work_max pixels; returns the pixels drawn.
int64_t genetron_render(genetron_state* st, int32_t slot, uint32_t* frame, int64_t work_max = GENETRON_WORK_MAX);

// The panels (command 11): two windows titled "genetron".
void genetron_build_panels(module_ctx* ctx);
// "prev" (0) and "next" (1) of the picture links: through the list only.
void src_genetron_pic1_step(int32_t index);
void src_genetron_pic2_step(int32_t index);
// The background of the 65 x 65 pads: a grey cross through the centre,
// where both values are 0.
struct gui_xy_pad;
void src_genetron_pad_cross(gui_xy_pad* pad);
