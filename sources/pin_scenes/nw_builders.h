// The scene builders, run once at start-up in a fixed order (disc for scene
// 0, sphere for 1, spread for 2, mask for 3, sphere again for 4): they share
// the calling thread's random sequence (crt_rand), so the order and number
// of draws define the scenes. Each takes its scene index.
#pragma once
#include <cstdint>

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
