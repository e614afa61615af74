#include "r3d/r3d_tri_textured.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/engine_state.h"
#include "app/engine_trunc.h"

r3d_tex_rows_rec r3d_tex_rows[R3D_TEX_SLOTS];

namespace {

// What the walkers carry along an edge: x, uw, vw and w.
struct edge_val {
    double x, uw, vw, w;

    edge_val& operator+=(const edge_val& o)
    {
        x += o.x;
        uw += o.uw;
        vw += o.vw;
        w += o.w;
        return *this;
    }
    edge_val times(double n) const { return {x * n, uw * n, vw * n, w * n}; }
};

struct corner {
    int32_t y;
    edge_val at;
};

// The change per row from a to b; nothing for an edge on one row.
edge_val gradient(const corner& a, const corner& b)
{
    if (a.y == b.y)
        return {0, 0, 0, 0};
    double dy = (double)b.y - a.y;
    return {(b.at.x - a.at.x) / dy, (b.at.uw - a.at.uw) / dy, (b.at.vw - a.at.vw) / dy, (b.at.w - a.at.w) / dy};
}

void build_rows(r3d_tex_rows_rec& rows, const picture* tex)
{
    const uint32_t* px = pic_px32(tex);
    if (rows.pixels == px && rows.width == tex->width && rows.height == tex->height)
        return;
    for (int32_t y = 0; y < tex->height; y++)
        rows.row[y] = px + (size_t)y * (size_t)tex->width;
    rows.pixels = px;
    rows.width = tex->width;
    rows.height = tex->height;
}

inline int32_t clamp_to(int32_t v, int32_t last)
{
    return v < 0 ? 0 : (v > last ? last : v);
}

}  // namespace

void r3d_tex_span(uint32_t* frame, const r3d_tex_rows_rec* rows, double xa, double xb, double ua, double ub,
                  double va, double vb, double wa, double wb, int32_t row_start, int32_t skip)
{
    int32_t w = frame_width;
    if (xa > xb) {
        std::swap(xa, xb);
        std::swap(ua, ub);
        std::swap(va, vb);
        std::swap(wa, wb);
    }
    // Written so that NaN ends draw nothing as well.
    if (!(xb - xa > 0) || !(xb > 0) || !(xa < w))
        return;
    double len = xb - xa + 1;
    double du = (ub - ua) / len, dv = (vb - va) / len, dw = (wb - wa) / len;
    int32_t start = engine_trunc32(xa);
    // Added in 64 bits, so a span wider than the 32-bit range (a corner far
    // out on the left) still ends at its right end.
    int64_t end = (int64_t)start + (int64_t)std::min(len, 1099511627776.0);
    int32_t first = start;
    if (start < 0) {
        first = 0;
        ua += du * -xa;
        va += dv * -xa;
        wa += dw * -xa;
    }
    if (end > w)
        end = w;
    if ((skip & 255) || end <= first)
        return;
    const uint32_t* const* row = rows->row;
    int32_t last_col = rows->width - 1, last_row = rows->height - 1;
    uint32_t* p = frame + row_start;
    if (wa == 1.0 && dw == 0) {
        // Depth 1 all along (pictures drawn flat): dividing by 1 changes nothing.
        for (int32_t x = first; x < (int32_t)end; x++, ua += du, va += dv)
            p[x] = row[clamp_to(engine_trunc32(va), last_row)][clamp_to(engine_trunc32(ua), last_col)];
        return;
    }
    for (int32_t x = first; x < (int32_t)end; x++) {
        int32_t col = clamp_to(engine_trunc32(ua / wa), last_col);
        int32_t r = clamp_to(engine_trunc32(va / wa), last_row);
        p[x] = row[r][col];
        ua += du;
        va += dv;
        wa += dw;
    }
}

void r3d_tri_textured(uint32_t* frame, int32_t slot, const model3d_face* face, int32_t skip)
{
    slot &= 0xFFFFFF;
    if (slot >= R3D_TEX_SLOTS)
        return;
    const picture* tex = face->texture;
    if (!tex || !tex->pixels || tex->width < 1 || tex->height < 1 || tex->height > R3D_TEX_ROWS)
        return;
    r3d_tex_rows_rec& rows = r3d_tex_rows[slot];
    build_rows(rows, tex);
    int32_t fw = frame_width, fh = frame_height;
    if ((skip & 255) || fw < 1 || fh < 1 || fw > FRAME_SIZE_MAX || fh > FRAME_SIZE_MAX)
        return;

    corner c[3];
    float span_u = (float)(tex->width - 1), span_v = (float)(tex->height - 1);
    for (int i = 0; i < 3; i++) {
        const model3d_vertex* v = face->v[i];
        if (!(v->cz > 0) || !std::isfinite(v->cz))
            return;
        double w = 1.0 / v->cz;
        c[i] = {v->sy, {(double)v->sx, (double)(v->u * span_u) * w, (double)(v->v * span_v) * w, w}};
    }
    // Top, middle, bottom; corners on one row keep their order.
    auto order = [](corner& a, corner& b) {
        if (a.y > b.y)
            std::swap(a, b);
    };
    order(c[0], c[1]);
    order(c[1], c[2]);
    order(c[0], c[1]);
    const corner &top = c[0], &mid = c[1], &bottom = c[2];
    edge_val g_long = gradient(top, bottom), g_upper = gradient(top, mid), g_lower = gradient(mid, bottom);

    // The long walker follows top to bottom, the short one top to middle and
    // middle to bottom (from the middle at once when the top edge is flat).
    edge_val lw = top.at, sw = top.y == mid.y ? mid.at : top.at;
    int64_t y = top.y;
    if (y < 0) {
        // Rows above the frame: the walkers carried over them in one step.
        int64_t stop = std::min<int64_t>(bottom.y, 0);
        int64_t upper = std::max<int64_t>(0, std::min<int64_t>(mid.y, stop) - y);
        int64_t lower = stop - y - upper;
        lw += g_long.times((double)(stop - y));
        if (upper)
            sw += g_upper.times((double)upper);
        if (lower)
            sw += g_lower.times((double)lower);
        y = stop;
    }
    int64_t end = std::min<int64_t>(bottom.y, fh);
    for (; y < end; y++) {
        lw += g_long;
        sw += y < mid.y ? g_upper : g_lower;
        r3d_tex_span(frame, &rows, lw.x, sw.x, lw.uw, sw.uw, lw.vw, sw.vw, lw.w, sw.w, (int32_t)(y * fw), 0);
    }
}
