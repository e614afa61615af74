// The scene builders, run once at start-up in a fixed order (disc for scene
// 0, sphere for 1, spread for 2, mask for 3, sphere again for 4): they share
// the calling thread's random sequence (crt_rand), so the order and number
// of draws define the scenes. Each takes its scene index.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

void nw_build_disc(int32_t s);
void nw_build_sphere(int32_t s);
void nw_build_spread(int32_t s);
void nw_build_mask(int32_t s);

// A random point of the wide disc, z 0: three draws (angle, then two radius
// draws whose sum is squared), so points gather near the centre.
void nw_disc_point(float* x, float* y);

// A candidate position of best-candidate placement.
typedef void (*nw_candidate_fn)(void* arg, float* x, float* y, float* z);
// Places the 2048 pins of scene s in order: each takes the first of 33
// candidates whose distance to the nearest pin already placed, cut to a
// whole number, is greatest (pin 0 its first candidate).
void nw_place_pins(int32_t s, nw_candidate_fn candidate, void* arg);

// The disc builder's own steps after its pins and neighbours: the 256 links
// (six draws each) and the face search, which returns how many tries it
// made (three draws each).
void nw_disc_links(int32_t s);
int32_t nw_disc_faces(int32_t s);
// One try of a face: pin a nearest a random disc point, b the first pin
// more than 100 from a, and c the first pin off the slope of a and b; true
// when such a c was found (otherwise c is the 400th nearest pin).
bool nw_disc_face_try(int32_t s, int32_t pin[3]);

// A point of the face search.
typedef void (*nw_point_fn)(void* arg, float* x, float* y, float* z);
// The face search of the sphere, spread and mask builders: each of the 400
// faces makes up to 17 tries of a point from point_fn; the first point whose
// nearest pin is farther than 50.0 gives the face that point's three nearest
// pins, nearest first. A face whose tries all fail keeps its pins. Returns
// the number of tries.
int32_t nw_face_search(int32_t s, nw_point_fn point, void* arg);
// A disc point with z 0, as a point of the face search.
void nw_disc_point_3d(void* arg, float* x, float* y, float* z);

// A point on the sphere of radius rho about the origin: three angle draws,
// (rho, 0, 0) turned by them.
void nw_shell_point(float rho, float* x, float* y, float* z);
// A pin candidate of the sphere scenes: a radius draw (10240..10359), then a
// shell point of that radius.
void nw_sphere_candidate(void* arg, float* x, float* y, float* z);
// The 256 links of a sphere scene after the generator is seeded 61888.
void nw_sphere_links(int32_t s);

// The spread placement's score of the point (x, y, 0): the sum of its
// distances to the first count placed pins, each cut to a whole number,
// divided by count in whole numbers. The pins are those of the last
// nw_spread_pins call, or of nw_spread_load.
int32_t nw_spread_score(int32_t count, float x, float y);
// Pin 0 at (-960, -540, 0), then pins 1..2047 of scene s each the first of
// 33 candidates with the greatest score (two draws a candidate).
void nw_spread_pins(int32_t s);
// Loads count pins (x, y) as the placed pins of nw_spread_score.
void nw_spread_load(int32_t count, const float* x, const float* y);

// The mask: an 8-bit picture of exactly 1920 x 1080 with at least one byte
// in 4096 zero; anything else leaves scene 3 empty.
bool nw_mask_usable(const picture* pic);
// One walk of mask candidates: random pixels until a zero byte, at most
// NW_MASK_TESTS_MAX tests per pin (33 candidates); past that the walk is
// stuck and every further candidate is the origin, without draws.
#define NW_MASK_TESTS_MAX (1u << 24)
struct nw_mask_walk {
    const uint8_t* pixels;   // 1920 x 1080
    uint32_t calls;          // candidates made
    uint32_t tests;          // mask tests for the current pin
    bool stuck;
};
void nw_mask_candidate(void* arg, float* x, float* y, float* z);
// Every field of scene s the spread and mask builders write, zeroed: all
// pins at the origin.
void nw_clear_scene(int32_t s);
