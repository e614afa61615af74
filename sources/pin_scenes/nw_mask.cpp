// The mask builder (scene 3, the spectrum scene): pins spread evenly over
// the zero bytes of the module's picture, laid one pixel a unit over the
// 1920 x 1080 rectangle, then neighbours and faces as in the plane scene.
// It continues the random sequence where the spread builder left it.
#include "app/log.h"
#include "platform/plat_rand.h"
#include "sources/pin_scenes/nw_builders.h"
#include "sources/pin_scenes/nw_data.h"
#include "sources/pin_scenes/nw_steps.h"

#define NW_MASK_W 1920
#define NW_MASK_H 1080
#define NW_CANDIDATES 33
// At least one byte in this many must be zero, or the walk would take
// hours.
#define NW_MASK_SHARE 4096

bool nw_mask_usable(const picture* pic)
{
    if (pic->kind != PIC_8BIT || pic->width != NW_MASK_W || pic->height != NW_MASK_H || !pic->pixels)
        return false;
    const uint8_t* px = pic_px8(pic);
    int64_t zeros = 0;
    for (int32_t i = 0; i < NW_MASK_W * NW_MASK_H; i++)
        zeros += px[i] == 0;
    return zeros * NW_MASK_SHARE >= (int64_t)NW_MASK_W * NW_MASK_H && zeros > 0;
}

void nw_mask_candidate(void* arg, float* x, float* y, float* z)
{
    nw_mask_walk* w = (nw_mask_walk*)arg;
    if (w->calls++ % NW_CANDIDATES == 0)
        w->tests = 0;
    *x = *y = *z = 0.0f;
    while (!w->stuck) {
        if (w->tests >= NW_MASK_TESTS_MAX) {
            w->stuck = true;
            break;
        }
        w->tests++;
        const int32_t x0 = crt_rand() % NW_MASK_W;
        const int32_t y0 = crt_rand() % NW_MASK_H;
        if (w->pixels[y0 * NW_MASK_W + x0] == 0) {
            *x = (float)(x0 - NW_MASK_W / 2);
            *y = (float)(NW_MASK_H / 2 - y0);
            return;
        }
    }
}

void nw_build_mask(int32_t s)
{
    if (!nw_mask_usable(&nw_picture)) {
        nw_clear_scene(s);
        log_msg("WARNING (needlewood) >> mask needs an 8-bit 1920x1080 picture with black pixels, scene %d left empty",
                (int)s);
        return;
    }
    nw_mask_walk walk = {pic_px8(&nw_picture), 0, 0, false};
    nw_place_pins(s, nw_mask_candidate, &walk);
    if (walk.stuck) {
        nw_clear_scene(s);
        log_msg("WARNING (needlewood) >> mask search found no black pixel, scene %d left empty", (int)s);
        return;
    }
    nw_build_neighbours(s);
    nw_face_search(s, nw_disc_point_3d, nullptr);
    nw_orient_faces(s, 0);
}
