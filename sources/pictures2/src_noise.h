// The noise source: one picture shown as a disturbed signal. The picture is
// walked line by line from a start position that rolls through it; every
// output line starts a little further along the picture than the one before
// (a step in 1/256 pixel that drifts with a sine, jitters per frame and per
// line and can grow line by line); every frame mixes over the one before
// through the colour table, as trails (blend) or additively (burn). The
// picture is a fixed choice, a random one in most frames, or a recorded
// sequence of eight choices played one per tick; -1 .. -4 show layers.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "sources/frame/src_lines.h"
#include "sources/frame/src_pics.h"

#define NOISE_SEQ_LEN 8

struct noise_state {
    int32_t pic;                 // list entry, or -1 .. -4 for layers 1 to 4
    uint8_t pic_rand;            // a random list entry in most frames
    uint8_t pic_seq;             // play the recorded sequence
    int32_t seq[NOISE_SEQ_LEN];  // recorded choices
    uint8_t seq_rec;             // next position a digit key records into
    uint8_t seq_play;            // position shown while pic_seq is on
    double attr_pos;             // roll position: pixels into the picture
    int32_t attr_add;            // roll rate factor
    int32_t attr_addw;           // roll pixels a unit of attr_add
    int32_t attr_hadd;           // step a line, 1/256 pixel
    int32_t attr_hadd_freq;      // period of the step's sine, ms
    int32_t attr_hadd_amp;       // its amplitude, 1/256 pixel
    int32_t attr_hadd_rand;      // spread of a random step a frame
    int32_t attr_hadd_rand_line; // spread of a random step a line
    int32_t attr_hadd_line;      // growth of the step line by line
    int32_t attr_blur;           // weight of the previous frame
    int32_t attr_blur_rand;      // spread of a random addition to it a frame
    uint8_t attr_blur_type;      // 0 blend, 1 burn
    uint8_t attr_static;         // every frame starts at the first pixel
    uint8_t attr_solid;          // a walk past the end wraps (else restarts)
};

extern noise_state noise_block;
extern src_pic_list noise_pics;
extern const src_line_table noise_lines;

void src_noise_proc(uint8_t cmd, module_ctx* ctx);
// The panel's ">r<" links on the static block: 0 stops the roll, 1 the step.
void noise_reset_link(int32_t link);
// Command 11: the two panels, built once.
void noise_build_panels(module_ctx* ctx);
// Advances the roll position by elapsed ms and the sequence by one.
void noise_tick(noise_state* st, int32_t elapsed);
// Draws a frame into the slot's scratch frame and copies it into frame.
void noise_render(const noise_state* st, int32_t slot, uint32_t* frame);
