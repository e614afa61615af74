#include "r3d/r3d_fill_polygon.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/coltab.h"
#include "gfx/gfx_pixel.h"

namespace {

// Crossing lists up to this many points live on the stack.
const int32_t kLocalCrossings = 64;

// The rows that any edge can cross: those from just below the highest point
// down to the lowest, within the frame; first > last when there are none.
void row_range(const vec2* points, int32_t count, int32_t h, int32_t* first, int32_t* last)
{
    float lo = INFINITY, hi = -INFINITY;
    for (int32_t j = 0; j < count; j++) {
        lo = std::min(lo, points[j].y);
        hi = std::max(hi, points[j].y);
    }
    // A row n is crossed only when lo < n <= hi.
    *first = lo < 0 ? 0 : (lo >= (float)h ? h : (int32_t)std::floor(lo) + 1);
    *last = hi >= (float)h ? h - 1 : (hi < 0 ? -1 : (int32_t)std::floor(hi));
}

}  // namespace

void r3d_fill_polygon(uint32_t* frame, gfx_rgb rgb, const vec2* points, int32_t count, int32_t level)
{
    r3d_fill_polygon_on(frame, frame_width, frame_height, rgb, points, count, level);
}

void r3d_fill_polygon_on(uint32_t* frame, int32_t w, int32_t h, gfx_rgb rgb, const vec2* points, int32_t count,
                         int32_t level)
{
    if (count < 1 || w < 1 || h < 1)
        return;
    level &= 255;
    const uint8_t* table = coltab;
    if (level != 255 && !table)
        return;
    uint32_t value = gfx_rgb_value(rgb);
    coltab_rows rows = {};
    uint8_t mixed[3] = {};  // the colour's side of the mix, bytes B, G, R
    if (level != 255) {
        rows = coltab_mix_rows(table, level >> 1);
        mixed[0] = rows.put[rgb[2]];
        mixed[1] = rows.put[rgb[1]];
        mixed[2] = rows.put[rgb[0]];
    }

    // A row crosses each edge at most once.
    int32_t local[kLocalCrossings];
    std::vector<int32_t> more;
    int32_t* xs = local;
    if (count > kLocalCrossings) {
        more.resize((size_t)count);
        xs = more.data();
    }

    int32_t first_row, last_row;
    row_range(points, count, h, &first_row, &last_row);
    for (int32_t n = first_row; n <= last_row; n++) {
        float fn = (float)n;
        int32_t found = 0;
        for (int32_t j = 0; j < count; j++) {
            const vec2& a = points[j];
            const vec2& b = points[j == 0 ? count - 1 : j - 1];
            if (!((a.y < fn && b.y >= fn) || (b.y < fn && a.y >= fn)))
                continue;
            float x = a.x + (fn - a.y) / (b.y - a.y) * (b.x - a.x);
            xs[found++] = engine_trunc32(x);
        }
        std::sort(xs, xs + found);
        uint32_t* row = frame + (size_t)n * (size_t)w;
        for (int32_t i = 0; i + 1 < found; i += 2) {
            int32_t a = xs[i], b = xs[i + 1];
            if (a >= w)
                break;
            if (b <= 0)
                continue;
            a = std::max(a, 0);
            b = std::min(b, w - 1);
            if (level == 255) {
                std::fill(row + a, row + b + 1, value);
                continue;
            }
            for (uint32_t* p = row + a; p <= row + b; p++) {
                gfx_coltab_mix_pixel(p, mixed, rows.keep);
                *p |= 0xFF000000u;
            }
        }
    }
}
