// The 3D sphere: the frame as a height field seen from its centre, every
// pixel pushed outward along its ray by its brightness (or darkness) and its
// distance from the centre, the sample nearer the centre winning.
#pragma once
#include <cstdint>

#include "posteffects/pfx_record.h"

#define PFX_SPHERE_RAYS 512
#define PFX_SPHERE_RADII 512
// Distances the search can reach: a sample at radius k shows at most at
// distance 2k + 1.
#define PFX_SPHERE_REACH (2 * PFX_SPHERE_RADII)

// The polar maps, built once for the frame size of the start-up.
struct pfx_sphere_map_set {
    int32_t built_w, built_h;   // the frame size they were built for (0: none)
    int32_t* angle;          // W x H: the pixel's ray x 512 (0 at the centre)
    int32_t* dist;           // W x H: the pixel's distance from the centre, truncated
    int32_t* ray;            // 512 rays x 512 radii: pixel index, or -1 outside the frame
    int32_t ray_len[PFX_SPHERE_RAYS];   // leading valid entries of each ray
    // Per channel, rewritten by each call: the lifted radius of every ray
    // sample (laid out like ray), and for each ray and distance the radius
    // of the sample that shows there, or -1.
    int32_t* height[PFX_CHANNELS];
    int16_t* hit[PFX_CHANNELS];   // 512 rays x PFX_SPHERE_REACH distances
};

extern pfx_sphere_map_set pfx_sphere_maps;

// Allocates and builds the maps for the current frame size; a second call
// replaces them. A failed allocation leaves no maps, and the kernel then
// leaves frames alone.
void pfx_k_3dsphere_init();

// Maps the frame of channel 0..3 onto a sphere of size 1..255, type 0 light,
// any other dark, into the channel's scratch frame, which is then exchanged
// with *frame. Pixels no sample reaches keep the scratch frame's content.
// Size 0, missing maps or maps of another frame size leave the frame.
void pfx_k_3dsphere(uint32_t** frame, int32_t channel, uint8_t size, uint8_t type);
