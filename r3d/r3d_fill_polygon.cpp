#include "r3d/r3d_fill_polygon.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <vector>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/coltab.h"
#include "gfx/gfx_pixel.h"

namespace {

// Crossing lists of polygons up to this many points live on the stack, for
// bands of this many rows.
const int32_t kLocalCrossings = 64;
const int32_t kBandRows = 32;

// The crossing of edge a-b with row n, x truncated toward zero.
int32_t crossing(const vec2& a, const vec2& b, float fn)
{
    return engine_trunc32(a.x + (fn - a.y) / (b.y - a.y) * (b.x - a.x));
}

// Appends the crossings of edge a-b (a the later point) with rows first to
// last to their lists (row n's at xs[(n - first) x stride], found[n - first]
// of them so far). An edge crosses row n when one end lies below n and the
// other at or above it: rows floor(low) + 1 to floor(high); none for a NaN.
// Four rows go through one vector division: the same float operations as
// crossing(), and a truncation that gives INT32_MIN beyond the int range
// or for a NaN, as engine_trunc32 does.
void edge_crossings(const vec2& a, const vec2& b, int32_t first, int32_t last, int32_t stride, int32_t* xs,
                    int32_t* found)
{
    const float lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
    if (std::isnan(a.y) || std::isnan(b.y))
        return;
    const double from = std::max((double)first, std::floor((double)lo) + 1.0);
    const double to = std::min((double)last, std::floor((double)hi));
    if (from > to)
        return;
    int32_t n = (int32_t)from;
    const int32_t end = (int32_t)to;
    const __m128 ax = _mm_set1_ps(a.x), ay = _mm_set1_ps(a.y), dy = _mm_set1_ps(b.y - a.y),
                 dx = _mm_set1_ps(b.x - a.x);
    alignas(16) int32_t four[4];
    for (; n + 3 <= end; n += 4) {
        const __m128 fn = _mm_cvtepi32_ps(_mm_setr_epi32(n, n + 1, n + 2, n + 3));
        const __m128 x = _mm_add_ps(ax, _mm_mul_ps(_mm_div_ps(_mm_sub_ps(fn, ay), dy), dx));
        _mm_store_si128((__m128i*)four, _mm_cvttps_epi32(x));
        for (int32_t k = 0; k < 4; k++) {
            const int32_t r = n + k - first;
            xs[(size_t)r * stride + found[r]++] = four[k];
        }
    }
    for (; n <= end; n++) {
        const int32_t r = n - first;
        xs[(size_t)r * stride + found[r]++] = crossing(a, b, (float)n);
    }
}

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

// Walks the spans of the polygon within rows top to bottom: span(row, first
// column, last column), cut to the frame, rows top down and each row's spans
// left to right. A row's crossings do not depend on the rows walked with it.
template <class Span>
void polygon_spans(int32_t w, int32_t h, const vec2* points, int32_t count, int32_t top, int32_t bottom,
                   Span&& span)
{
    if (count < 1 || w < 1 || h < 1)
        return;
    // Crossings are gathered edge by edge for a band of rows at a time
    // (each edge visits only the rows it crosses, four rows to a vector
    // division), in edge order within each row as a walk along the row
    // would find them; each row is then sorted and its pairs are spans.
    int32_t first_row, last_row;
    row_range(points, count, h, &first_row, &last_row);
    first_row = std::max(first_row, top);
    last_row = std::min(last_row, bottom);
    std::vector<int32_t> more;
    int32_t local[kBandRows * kLocalCrossings];
    int32_t* xs = local;
    if (count > kLocalCrossings) {
        more.resize((size_t)kBandRows * (size_t)count);
        xs = more.data();
    }
    int32_t found[kBandRows];
    for (int32_t band = first_row; band <= last_row; band += kBandRows) {
        const int32_t band_last = std::min(last_row, band + kBandRows - 1);
        std::fill_n(found, band_last - band + 1, 0);
        for (int32_t j = 0; j < count; j++)
            edge_crossings(points[j], points[j == 0 ? count - 1 : j - 1], band, band_last, count, xs, found);
        for (int32_t n = band; n <= band_last; n++) {
            int32_t* row_xs = xs + (size_t)(n - band) * count;
            const int32_t row_found = found[n - band];
            if (row_found == 2) {
                // The common row of a convex shape: one pair.
                if (row_xs[1] < row_xs[0])
                    std::swap(row_xs[0], row_xs[1]);
            } else {
                std::sort(row_xs, row_xs + row_found);
            }
            for (int32_t i = 0; i + 1 < row_found; i += 2) {
                const int32_t a = row_xs[i], b = row_xs[i + 1];
                if (a >= w)
                    break;
                if (b <= 0)
                    continue;
                span(n, std::max(a, 0), std::min(b, w - 1));
            }
        }
    }
}

}  // namespace

void r3d_polygon_spans(int32_t w, int32_t h, const vec2* points, int32_t count,
                       void (*span)(void* ctx, int32_t row, int32_t a, int32_t b), void* ctx)
{
    polygon_spans(w, h, points, count, 0, h - 1, [&](int32_t row, int32_t a, int32_t b) { span(ctx, row, a, b); });
}

void r3d_fill_polygon(uint32_t* frame, gfx_rgb rgb, const vec2* points, int32_t count, int32_t level)
{
    r3d_fill_polygon_on(frame, frame_width, frame_height, rgb, points, count, level);
}

void r3d_fill_polygon_on(uint32_t* frame, int32_t w, int32_t h, gfx_rgb rgb, const vec2* points, int32_t count,
                         int32_t level)
{
    r3d_fill_polygon_rows(frame, w, h, rgb, points, count, level, 0, h - 1);
}

void r3d_fill_polygon_rows(uint32_t* band, int32_t w, int32_t h, gfx_rgb rgb, const vec2* points, int32_t count,
                           int32_t level, int32_t top, int32_t bottom)
{
    if (count < 1 || w < 1 || h < 1 || top > bottom)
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
    polygon_spans(w, h, points, count, top, bottom, [&](int32_t n, int32_t a, int32_t b) {
        uint32_t* row = band + (size_t)(n - top) * (size_t)w;
        if (level == 255) {
            std::fill(row + a, row + b + 1, value);
            return;
        }
        for (uint32_t* p = row + a; p <= row + b; p++) {
            gfx_coltab_mix_pixel(p, mixed, rows.keep);
            *p |= 0xFF000000u;
        }
    });
}
