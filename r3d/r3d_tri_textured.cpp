#include "r3d/r3d_tri_textured.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/engine_state.h"
#include "app/engine_trunc.h"

r3d_tex_rows_rec r3d_tex_rows[R3D_TEX_SLOTS];
uint8_t r3d_tex_four = 1;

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

namespace {

// One row's span as r3d_tex_span draws it: the columns first .. end - 1 of
// the frame row at row_start, and uw, vw and w at the first with their steps.
struct tex_span {
    int32_t first, end, row_start;
    double ua, va, wa, du, dv, dw;
};

// Works out the span of r3d_tex_span's arguments; false when it draws nothing.
bool span_setup(double xa, double xb, double ua, double ub, double va, double vb, double wa, double wb,
                int32_t row_start, int32_t skip, tex_span* s)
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
        return false;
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
        return false;
    *s = {first, (int32_t)end, row_start, ua, va, wa, du, dv, dw};
    return true;
}

// Depth 1 all along (pictures drawn flat): dividing by 1 changes nothing.
inline bool span_flat(const tex_span& s)
{
    return s.wa == 1.0 && s.dw == 0;
}

void span_draw(uint32_t* frame, const r3d_tex_rows_rec* rows, tex_span s)
{
    const uint32_t* const* row = rows->row;
    int32_t last_col = rows->width - 1, last_row = rows->height - 1;
    uint32_t* p = frame + s.row_start;
    double ua = s.ua, va = s.va, wa = s.wa;
    if (span_flat(s)) {
        for (int32_t x = s.first; x < s.end; x++, ua += s.du, va += s.dv)
            p[x] = row[clamp_to(engine_trunc32(va), last_row)][clamp_to(engine_trunc32(ua), last_col)];
        return;
    }
    for (int32_t x = s.first; x < s.end; x++) {
        int32_t col = clamp_to(engine_trunc32(ua / wa), last_col);
        int32_t r = clamp_to(engine_trunc32(va / wa), last_row);
        p[x] = row[r][col];
        ua += s.du;
        va += s.dv;
        wa += s.dw;
    }
}

// Whether every position a flat span's walk reads (its first pixel to its
// last) truncates to a texel inside a side of `side` texels without the
// clamp: the walk adds a fixed step, so its positions run monotonically from
// the first to about first + n x step, and the margin of half a texel covers
// the rounding of n additions many times over (NaN and huge values fail).
inline bool walk_inside(double first, double step, int32_t n, int32_t side)
{
    const double last = first + step * n, lo = -0.5, hi = side - 0.5;
    return first >= lo && first <= hi && last >= lo && last <= hi;
}

// What a step of the flat walk needs besides the positions.
struct flat_consts {
    __m128i zero, width, last_col, last_row;
};

// One step of G groups of four lanes: each lane's texel into at (PLAIN: its
// index in the pixels; else column in the low half, row in the high half,
// clamped), then every lane one step on.
template <int G, bool PLAIN>
__attribute__((target("avx2"))) inline void flat_step(__m256d (&u)[G], __m256d (&v)[G], const __m256d (&du)[G],
                                                      const __m256d (&dv)[G], const flat_consts& c,
                                                      uint32_t (&at)[G][8])
{
    for (int g = 0; g < G; g++) {
        __m128i col = _mm256_cvttpd_epi32(u[g]), r = _mm256_cvttpd_epi32(v[g]);
        u[g] = _mm256_add_pd(u[g], du[g]);
        v[g] = _mm256_add_pd(v[g], dv[g]);
        if (PLAIN) {
            _mm_store_si128((__m128i*)at[g], _mm_add_epi32(_mm_mullo_epi32(r, c.width), col));
        } else {
            col = _mm_min_epi32(_mm_max_epi32(col, c.zero), c.last_col);
            r = _mm_min_epi32(_mm_max_epi32(r, c.zero), c.last_row);
            _mm256_store_si256((__m256i*)at[g], _mm256_setr_m128i(col, r));
        }
    }
}

// Flat spans of 4 x G rows at once, one row a lane (four lanes a group):
// each lane adds its own steps one pixel after the other, as span_draw does,
// so every pixel takes the same texel. The vector truncation gives the most
// negative integer outside the 32-bit range and for NaN, as engine_trunc32
// does. With PLAIN every walk stays inside the texture and the rows it reads
// sit in the table where the texture's own rows are, so each texel is read
// at row x width + column of the pixels, worked out in the lanes; otherwise
// the texels are clamped and read through the row table. Indices are
// unsigned (never negative): no sign extension on the way to the addresses.
// The texel reads stay scalar: the CPU's gather is slower than the loads
// here. Two groups side by side give the core more independent reads at a
// time.
template <int G, bool PLAIN>
__attribute__((target("avx2"))) void span_draw_flat(uint32_t* frame, const r3d_tex_rows_rec* rows, const tex_span* s)
{
    __m256d du[G], dv[G], u[G], v[G];
    for (int g = 0; g < G; g++) {
        const tex_span* t = s + 4 * g;
        du[g] = _mm256_setr_pd(t[0].du, t[1].du, t[2].du, t[3].du);
        dv[g] = _mm256_setr_pd(t[0].dv, t[1].dv, t[2].dv, t[3].dv);
        u[g] = _mm256_setr_pd(t[0].ua, t[1].ua, t[2].ua, t[3].ua);
        v[g] = _mm256_setr_pd(t[0].va, t[1].va, t[2].va, t[3].va);
    }
    const flat_consts c = {_mm_setzero_si128(), _mm_set1_epi32(rows->width), _mm_set1_epi32(rows->width - 1),
                           _mm_set1_epi32(rows->height - 1)};
    const uint32_t* const* row = rows->row;
    const uint32_t* px = rows->pixels;
    uint32_t* p[4 * G];
    int32_t len[4 * G], most = 0, all = INT32_MAX;
    for (int j = 0; j < 4 * G; j++) {
        p[j] = frame + s[j].row_start + s[j].first;
        len[j] = s[j].end - s[j].first;
        most = std::max(most, len[j]);
        all = std::min(all, len[j]);
    }
    int32_t k = 0;
    for (; k < all; k++) {
        alignas(32) uint32_t at[G][8];
        flat_step<G, PLAIN>(u, v, du, dv, c, at);
        for (int g = 0; g < G; g++)
            for (int j = 0; j < 4; j++)
                p[4 * g + j][k] = PLAIN ? px[at[g][j]] : row[at[g][4 + j]][at[g][j]];
    }
    // Lanes past their span's end keep stepping but read nothing.
    for (; k < most; k++) {
        alignas(32) uint32_t at[G][8];
        flat_step<G, PLAIN>(u, v, du, dv, c, at);
        for (int g = 0; g < G; g++)
            for (int j = 0; j < 4; j++)
                if (k < len[4 * g + j])
                    p[4 * g + j][k] = PLAIN ? px[at[g][j]] : row[at[g][4 + j]][at[g][j]];
    }
}

// Whether the n spans' walks all stay inside the texture and every row they
// can read is the texture's own row in the table (it always is, unless the
// table was changed by hand). Looking costs one comparison a row, done only
// while the rows are fewer than the pixels to draw.
bool spans_plain(const r3d_tex_rows_rec* rows, const tex_span* s, int n)
{
    double lo = rows->height, hi = -1;
    int64_t pixels = 0;
    for (int j = 0; j < n; j++) {
        const int32_t len = s[j].end - s[j].first;
        if (!walk_inside(s[j].ua, s[j].du, len, rows->width) || !walk_inside(s[j].va, s[j].dv, len, rows->height))
            return false;
        const double b = s[j].va + s[j].dv * len;
        lo = std::min(lo, std::min(s[j].va, b));
        hi = std::max(hi, std::max(s[j].va, b));
        pixels += len;
    }
    // Both ends lie in -0.5 .. height - 0.5; a row either side for the
    // rounding of the walk.
    const int64_t r0 = std::max<int64_t>(0, (int64_t)lo - 1);
    const int64_t r1 = std::min<int64_t>(rows->height - 1, (int64_t)hi + 1);
    if (r1 - r0 > pixels)
        return false;
    for (int64_t r = r0; r <= r1; r++)
        if (rows->row[r] != rows->pixels + r * rows->width)
            return false;
    return true;
}

// The first n spans (4 or 8) through the vector walk.
__attribute__((target("avx2"))) void span_draw_flat_n(uint32_t* frame, const r3d_tex_rows_rec* rows,
                                                      const tex_span* s, int n)
{
    const bool plain = spans_plain(rows, s, n);
    if (n == 8)
        plain ? span_draw_flat<2, true>(frame, rows, s) : span_draw_flat<2, false>(frame, rows, s);
    else
        plain ? span_draw_flat<1, true>(frame, rows, s) : span_draw_flat<1, false>(frame, rows, s);
}

}  // namespace

void r3d_tex_span(uint32_t* frame, const r3d_tex_rows_rec* rows, double xa, double xb, double ua, double ub,
                  double va, double vb, double wa, double wb, int32_t row_start, int32_t skip)
{
    tex_span s;
    if (span_setup(xa, xb, ua, ub, va, vb, wa, wb, row_start, skip, &s))
        span_draw(frame, rows, s);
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
    // Flat spans go eight rows at a time through the vector walk when the
    // texture lies apart from the frame.
    static const bool vector = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    const uint32_t* texels = pic_px32(tex);
    const bool apart = texels + (size_t)tex->width * (size_t)tex->height <= frame ||
                       frame + (size_t)fw * (size_t)fh <= texels;
    const bool four = r3d_tex_four && vector && apart;
    tex_span spans[8];
    int n = 0;
    for (; y < end; y++) {
        lw += g_long;
        sw += y < mid.y ? g_upper : g_lower;
        tex_span& s = spans[n];
        if (!span_setup(lw.x, sw.x, lw.uw, sw.uw, lw.vw, sw.vw, lw.w, sw.w, (int32_t)(y * fw), 0, &s))
            continue;
        if (!four || !span_flat(s)) {
            span_draw(frame, &rows, s);
            continue;
        }
        if (++n == 8) {
            span_draw_flat_n(frame, &rows, spans, 8);
            n = 0;
        }
    }
    // What is left: four more rows in the vector walk, the rest row by row.
    int i = 0;
    if (n >= 4) {
        span_draw_flat_n(frame, &rows, spans, 4);
        i = 4;
    }
    for (; i < n; i++)
        span_draw(frame, &rows, spans[i]);
}
