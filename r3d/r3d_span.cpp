/*
 * Turns triangle edges into a column range for each frame row. The triangle set-up clears its
 * slot, checks the corners and walks three edges, each widening the row ranges and the slot's
 * lo..hi. That lo..hi range is what lets the next reset and the row pass touch few rows.
 */
#include "r3d/r3d_span.h"

#include "gfx/coltab.h"
#include "r3d/r3d_clip.h"

r3d_span_table_rec r3d_span_table;

namespace {

void clear_rows(int32_t slot, int32_t from, int32_t to)
{
    int32_t* mn = r3d_span_table.min_x[slot];
    int32_t* mx = r3d_span_table.max_x[slot];
    for (int32_t y = from; y < to; y++) {
        mn[y] = R3D_SPAN_EMPTY_MIN;
        mx[y] = R3D_SPAN_EMPTY_MAX;
    }
}

}  // namespace

void r3d_span_reset(int32_t slot)
{
    int32_t h = r3d_span_height();
    if (!r3d_span_slot_ok(slot) || !h)
        return;
    r3d_span_rows& u = r3d_span_table.used[slot];
    clear_rows(slot, u.lo < 0 ? 0 : u.lo, u.hi > h ? h : u.hi);
    // Rows never reset still hold zeros, which would read as a span at column 0. After a first
    // reset at height 480, one at 600 clears rows 480 to 599 here.
    if (u.ready < h) {
        clear_rows(slot, u.ready, h);
        u.ready = h;
    }
    // Spans left below row H-1 by a taller frame stay until a reset reaches them.
    if (u.hi > h) {
        if (u.lo < h)
            u.lo = h;
    } else {
        // An empty range with lo above hi, so the first edge recorded sets both ends.
        u.lo = R3D_SPAN_ROWS;
        u.hi = 0;
    }
}

int32_t r3d_span_edge(int32_t slot, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    int32_t h = r3d_span_height();
    if (!r3d_span_slot_ok(slot) || !h || r3d_clip_line(&x0, &y0, &x1, &y1) != 0)
        return 1;
    // Both end points now lie in the frame, so every product below fits.
    int32_t* mn = r3d_span_table.min_x[slot];
    int32_t* mx = r3d_span_table.max_x[slot];
    auto record = [&](int32_t row, int32_t x) {
        if (row < 0 || row >= h)
            return;
        if (x < mn[row])
            mn[row] = x;
        if (x > mx[row])
            mx[row] = x;
    };
    int32_t adx = x0 > x1 ? x0 - x1 : x1 - x0;
    int32_t ady = y0 > y1 ? y0 - y1 : y1 - y0;
    // From (0, 0) to (4, 2) the step is half a row, so columns 0 to 4 record rows 0, 1, 1, 2, 2.
    // Every column is recorded because a row's span needs its outermost ones.
    if (adx > ady) {
        // x-major: one point per column, the row in 16.16 from the middle of the first.
        int32_t step = (int32_t)(((int64_t)ady << 16) / adx);
        if (y0 > y1)
            step = -step;
        int32_t dx = x0 >= x1 ? -1 : 1;
        int32_t yf = (int32_t)((int64_t)y0 << 16) + 32768;
        for (int32_t i = 0, x = x0; i <= adx; i++, x += dx, yf += step)
            record(yf >> 16, x);
    } else {
        // y-major, 45 degrees and single points: one point per row.
        int32_t step = ady ? (int32_t)(((int64_t)adx << 16) / ady) : 0;
        if (x0 > x1)
            step = -step;
        int32_t dy = y0 >= y1 ? -1 : 1;
        int32_t xf = (int32_t)((int64_t)x0 << 16) + 32768;
        for (int32_t i = 0, y = y0; i <= ady; i++, y += dy, xf += step)
            record(y, xf >> 16);
    }
    r3d_span_rows& u = r3d_span_table.used[slot];
    // The step is truncated, so the walk never passes the far end and these rows cover all it
    // recorded; hi is exclusive, hence the 1.
    int32_t top = y0 < y1 ? y0 : y1, bottom = (y0 < y1 ? y1 : y0) + 1;
    if (top < u.lo)
        u.lo = top;
    if (bottom > u.hi)
        u.hi = bottom;
    return 0;
}

int32_t r3d_span_triangle(int32_t slot, const model3d_face* face, int32_t k)
{
    if (!r3d_span_slot_ok(slot) || !r3d_span_height())
        return 0;
    // Comes before the corner test so a rejected face cannot leave the previous triangle's spans
    // in the slot.
    r3d_span_reset(slot);
    int64_t kw = (int64_t)k * frame_width, kh = (int64_t)k * frame_height;
    for (const model3d_vertex* c : face->v)
        if (c->sx < -kw || c->sx >= kw || c->sy < -kh || c->sy >= kh)
            return 0;
    const model3d_vertex *p = face->v[0], *q = face->v[1], *r = face->v[2];
    // The results are ignored: an edge clipped away adds nothing, while the others still record
    // their parts.
    r3d_span_edge(slot, p->sx, p->sy, q->sx, q->sy);
    r3d_span_edge(slot, p->sx, p->sy, r->sx, r->sy);
    r3d_span_edge(slot, q->sx, q->sy, r->sx, r->sy);
    return 1;
}

const uint8_t* r3d_span_coltab_triangle(int32_t slot, const model3d_face* face, int32_t k)
{
    // Read once, so the pointer tested is the one returned.
    const uint8_t* table = coltab;
    if (!table) {
        r3d_span_reset(slot);
        return nullptr;
    }
    return r3d_span_triangle(slot, face, k) ? table : nullptr;
}
