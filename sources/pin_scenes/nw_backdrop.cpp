// The spectrum scene's backdrop on the cleared frame: a 21 x 21 grid of
// dotted white cells with a small cross in each, scaled by the camera's
// distance, and rings that follow the first 200 spectrum levels about the
// centre and about four points that move in toward the corners as the scene
// runs.
#include <algorithm>
#include <cmath>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_circle_octant.h"
#include "gfx/gfx_line.h"
#include "sources/pin_scenes/nw_draw.h"

#define NW_GRID_HALF 10.5f
#define NW_GRID_END 10.0f
#define NW_GRID_DOT 2
#define NW_CROSS_OPACITY 128
#define NW_RINGS 200
#define NW_STAGE_MS 3000
// Far beyond any frame: a ring this large could touch the frame only from a
// centre so far out that its walk would take seconds.
#define NW_RING_MAX (1 << 20)

namespace {

const uint8_t white[3] = {255, 255, 255};

// A ring that cannot touch the frame draws nothing: left out without its
// walk (which keeps a centre far out from taking the circle's points past 32
// bits).
void ring(uint32_t* frame, int32_t cx, int32_t cy, double radius, double opacity)
{
    const int32_t r = engine_trunc32(radius);
    if (r < 0 || r > NW_RING_MAX)
        return;
    const double x = cx, y = cy, w = frame_width, h = frame_height;
    const double near_x = x < 0 ? -x : x >= w ? x - (w - 1) : 0.0;
    const double near_y = y < 0 ? -y : y >= h ? y - (h - 1) : 0.0;
    const double far_x = std::max(std::fabs(x), std::fabs(w - 1 - x));
    const double far_y = std::max(std::fabs(y), std::fabs(h - 1 - y));
    if (near_x > r + 2.0 || near_y > r + 2.0 || (double)r > std::sqrt(far_x * far_x + far_y * far_y) + 2.0)
        return;
    gfx_circle(frame, cx, cy, r, white, (uint8_t)nw_wrap_level(opacity));
}

}  // namespace

float nw_backdrop_cell(float cam_z)
{
    return fabsf(cam_z) * 0.25f + 100.0f;
}

int32_t nw_backdrop_stage(int32_t now, int32_t scene_start)
{
    const int64_t stage = ((int64_t)now - scene_start) / NW_STAGE_MS + 1;
    return (int32_t)std::clamp<int64_t>(stage, INT32_MIN, INT32_MAX);
}

void nw_draw_backdrop(uint32_t* frame, const nw_state* st, const float* spectrum)
{
    const int32_t w = frame_width, h = frame_height;
    const int32_t cx = w / 2, cy = h / 2;
    const float s = nw_backdrop_cell(st->cam_z);
    for (float i = -NW_GRID_HALF; i < NW_GRID_END; i += 1.0f) {
        for (float j = -NW_GRID_HALF; j < NW_GRID_END; j += 1.0f) {
            const int32_t x0 = engine_trunc32(s * i + (float)cx), x1 = engine_trunc32(s * (i + 1.0f) + (float)cx);
            const int32_t y0 = engine_trunc32(s * j + (float)cy), y1 = engine_trunc32(s * (j + 1.0f) + (float)cy);
            const int32_t xa = engine_trunc32((i + 0.25) * s + cx), xm = engine_trunc32((i + 0.5) * s + cx),
                          xb = engine_trunc32((i + 0.75) * s + cx);
            const int32_t ya = engine_trunc32((j + 0.25) * s + cy), ym = engine_trunc32((j + 0.5) * s + cy),
                          yb = engine_trunc32((j + 0.75) * s + cy);
            gfx_line_aa_dotted(frame, x0, y0, x1, y0, NW_GRID_DOT, white, 255, 0);
            gfx_line_aa_dotted(frame, x0, y0, x0, y1, NW_GRID_DOT, white, 255, 0);
            gfx_line_aa(frame, xa, ym, xb, ym, white, NW_CROSS_OPACITY, 0);
            gfx_line_aa(frame, xm, ya, xm, yb, white, NW_CROSS_OPACITY, 0);
        }
    }
    // Stage 0 (the clock set back 3 s or more before the scene) puts the
    // corner rings infinitely far.
    const float stage = (float)nw_backdrop_stage(engine_time_ms, st->scene_start);
    const float qx = (float)(w / 8) / stage, qy = (float)(h / 8) / stage;
    const int32_t qx0 = engine_trunc32(qx), qy0 = engine_trunc32(qy);
    const int32_t qx1 = engine_trunc32((float)w - qx), qy1 = engine_trunc32((float)h - qy);
    for (int32_t k = 0; k < NW_RINGS; k++) {
        const double v = spectrum[k];
        ring(frame, cx, cy, v * 10000.0, v * 2500.0);
        ring(frame, qx0, qy0, v * 1000.0, v * 1500.0);
        ring(frame, qx1, qy0, v * 1000.0, v * 1500.0);
        ring(frame, qx0, qy1, v * 1000.0, v * 1500.0);
        ring(frame, qx1, qy1, v * 1000.0, v * 1500.0);
    }
}
