// Disc packing of the vexlogo mask. Twelve levels of decreasing size scan
// the picture on a grid; a candidate disc is kept when a ring of probes lies
// wholly on opaque black (0xFF000000) and its square footprint overlaps no
// disc kept before. The pictures are read with their own row length and
// must cover the grid.
#pragma once
#include <cstdint>

#include "sources/client_logo/vexlogo_scene.h"

// The area sampled: w x h pixels of both pictures, each 32-bit with rows
// of stride pixels.
struct vexlogo_grid {
    const uint32_t* mask;
    int32_t mask_stride;
    const uint32_t* colour;
    int32_t colour_stride;
    int32_t w, h;
};

// The grid over two pictures at w x h: false (and the grid empty) when
// either is not a 32-bit picture of at least that size.
bool vexlogo_grid_of(vexlogo_grid* grid, const picture* mask, const picture* colour, int32_t w, int32_t h);

// The sampling: seeds the generator with 0x3537, fills samples[0 .. count)
// and logs "num: %d", or "out of data" when a disc is accepted with limit
// already kept. The spacing test looks only at the discs in the 3 x 3
// cells of 16 pixels around the candidate (with linear set, at every disc
// kept: the same answer, far slower).
void vexlogo_sample_mask(const vexlogo_grid* grid, vexlogo_sample* samples, int32_t* count_out, int32_t limit,
                         bool linear = false);
// The most discs the sampling can keep on a w x h grid, held to limit: one
// at most for each candidate position of each level.
int32_t vexlogo_sample_room(int32_t w, int32_t h, int32_t limit);
// The ring test and the spacing test of one candidate against the first
// count samples: 1 when both pass.
int32_t vexlogo_sample_fits(const vexlogo_grid* grid, int32_t x, int32_t y, int32_t size,
                            const vexlogo_sample* samples, int32_t count);
// The spacing test alone: true when the candidate's footprint overlaps that
// of one of the first count samples.
bool vexlogo_sample_overlaps(int32_t x, int32_t y, int32_t size, const vexlogo_sample* samples, int32_t count);
// Points from samples for a w x h screen: seeds the generator with 0x31337;
// each point lies at a random depth (nearer for larger discs) where the
// focal-4096 projection puts it back on its sample, radius = size on screen.
void vexlogo_samples_to_points(vexlogo_point* points, const vexlogo_sample* samples, int32_t count, int32_t w,
                               int32_t h);
