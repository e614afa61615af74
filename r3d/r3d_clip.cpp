#include "r3d/r3d_clip.h"

#include "app/engine_state.h"
#include "app/engine_trunc.h"

namespace {

int32_t clamp_to(int32_t v, int32_t last)
{
    return v < 0 ? 0 : (v > last ? last : v);
}

// Moves one end point onto the frame edges named by its outcode, in the order
// right, left, top, bottom, each step starting from where the previous left it.
void move_point(int32_t* x, int32_t* y, int code, float dx, float dy, int32_t w, int32_t h)
{
    if (code & R3D_CLIP_RIGHT) {
        float v = ((float)((int64_t)w - 1 - *x) / dx) * dy + (float)*y;
        *x = w - 1;
        *y = clamp_to(engine_trunc32(v), h - 1);
    }
    if (code & R3D_CLIP_LEFT) {
        float v = ((float)(0 - (int64_t)*x) / dx) * dy + (float)*y;
        *x = 0;
        *y = clamp_to(engine_trunc32(v), h - 1);
    }
    if (code & R3D_CLIP_TOP) {
        float v = ((float)(0 - (int64_t)*y) / dy) * dx + (float)*x;
        *x = clamp_to(engine_trunc32(v), w - 1);
        *y = 0;
    }
    if (code & R3D_CLIP_BOTTOM) {
        float v = ((float)((int64_t)h - 1 - *y) / dy) * dx + (float)*x;
        *x = clamp_to(engine_trunc32(v), w - 1);
        *y = h - 1;
    }
}

}  // namespace

int32_t r3d_clip_crossing(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1)
{
    int32_t w = frame_width, h = frame_height;
    int32_t x[2] = {*x0, *x1}, y[2] = {*y0, *y1};
    // The slope comes from the end points as passed in and serves every step.
    float dx = (float)((int64_t)x[1] - x[0]);
    float dy = (float)((int64_t)y[1] - y[0]);

    // Three passes, each moving the first end point and then the second.
    for (int move = 0; move < 6; move++) {
        int c[2] = {r3d_clip_code_of(x[0], y[0], w, h), r3d_clip_code_of(x[1], y[1], w, h)};
        if (!(c[0] | c[1])) {
            *x0 = x[0];
            *y0 = y[0];
            *x1 = x[1];
            *y1 = y[1];
            return 0;
        }
        if (c[0] & c[1])
            return -1;
        int end = move & 1;
        if (c[end])
            move_point(&x[end], &y[end], c[end], dx, dy, w, h);
    }
    return -1;
}

