// The face search that the sphere, spread and mask builders share: random
// points with room around them choose each face's three pins.
#include "platform/plat_rand.h"
#include "sources/pin_scenes/nw_builders.h"
#include "sources/pin_scenes/nw_data.h"
#include "sources/pin_scenes/nw_steps.h"

#define NW_FACE_TRIES 17
#define NW_FACE_ROOM 50.0f

void nw_disc_point_3d(void*, float* x, float* y, float* z)
{
    nw_disc_point(x, y);
    *z = 0;
}

int32_t nw_face_search(int32_t s, nw_point_fn point, void* arg)
{
    int32_t tries = 0;
    for (nw_face& f : nw_faces)
        for (int32_t t = 0; t < NW_FACE_TRIES; t++) {
            float x, y, z;
            point(arg, &x, &y, &z);
            tries++;
            nw_sort_from_point(s, x, y, z, 3);
            if (nw_sort_buf[0].key > NW_FACE_ROOM) {
                for (int32_t k = 0; k < 3; k++)
                    f.pin[s][k] = nw_sort_buf[k].id;
                break;
            }
        }
    return tries;
}
