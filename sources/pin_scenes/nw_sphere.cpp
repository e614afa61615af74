// The sphere builder (scenes 1 and 4): pins on a thin shell about the
// origin, links scattered through a box after a fixed seed, faces whose
// normals point away from the centre, and the pins' direction angles.
#include "gfx/gfx_geom.h"
#include "platform/plat_rand.h"
#include "sources/pin_scenes/nw_builders.h"
#include "sources/pin_scenes/nw_data.h"
#include "sources/pin_scenes/nw_steps.h"

#define NW_SPHERE_SEED 61888u
#define NW_SHELL_RADIUS 10240
#define NW_SHELL_DEPTH 120
#define NW_FACE_RADIUS 10240.0f
// A whole turn in 32768 steps.
#define NW_SHELL_ANGLE_STEP 0.00019174759844970703f

void nw_shell_point(float rho, float* x, float* y, float* z)
{
    const float a1 = (float)crt_rand() * NW_SHELL_ANGLE_STEP;
    const float a2 = (float)crt_rand() * NW_SHELL_ANGLE_STEP;
    const float a3 = (float)crt_rand() * NW_SHELL_ANGLE_STEP;
    gfx_rotate3d(x, y, z, rho, 0, 0, a1, a2, a3);
}

void nw_sphere_candidate(void*, float* x, float* y, float* z)
{
    const int32_t r0 = crt_rand();
    nw_shell_point((float)(NW_SHELL_RADIUS + r0 % NW_SHELL_DEPTH), x, y, z);
}

static void face_point(void*, float* x, float* y, float* z)
{
    nw_shell_point(NW_FACE_RADIUS, x, y, z);
}

void nw_sphere_links(int32_t s)
{
    for (nw_link& l : nw_links) {
        const int32_t r1 = crt_rand();
        const int32_t r2 = crt_rand();
        const int32_t r3 = crt_rand();
        const int32_t r4 = crt_rand();
        const int32_t r5 = crt_rand();
        const int32_t r6 = crt_rand();
        l.home_x[s] = (float)(2 * (r1 % 18600 - 9300));
        l.home_y[s] = (float)(2 * (r2 % 18600 - 9300));
        l.home_z[s] = (float)(2 * (r3 % 20960));
        l.anchor_x[s] = l.home_x[s] - 2560.0f + (float)(r4 % 5120);
        l.anchor_y[s] = l.home_y[s] - 2560.0f + (float)(r5 % 5120);
        l.anchor_z[s] = l.home_z[s] - 2560.0f + (float)(r6 % 5120);
        l.hit = 0;
    }
}

void nw_build_sphere(int32_t s)
{
    nw_place_pins(s, nw_sphere_candidate, nullptr);
    nw_build_neighbours(s);
    crt_srand(NW_SPHERE_SEED);
    nw_sphere_links(s);
    nw_face_search(s, face_point, nullptr);
    nw_orient_faces(s, 1);
    nw_pin_angles(s);
}
