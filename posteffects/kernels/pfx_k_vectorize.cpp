// The vectorize kernel: the point pool, the insertion sweep and the colour
// split. Points are single precision. The pool's points lie on whole pixels
// (the super triangle's corners on half pixels) and many share a border row
// or column: there the in-circle question is answered exactly in integers,
// since a rounded answer lets a point on a line of earlier points, or a
// repeated point, leave flat triangles behind that later triangles overlap.
// Points off that grid take the cached circles in double precision; a
// triangle whose corners are collinear then gets an infinite or undefined
// circle and never completes and never takes a point.
#include "posteffects/kernels/pfx_k_vectorize.h"

#include <sanitizer/asan_interface.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/plat_rand.h"

pfx_vz_work pfx_vz;

// The points the work areas were made for (0: none). A set-up for no more
// points keeps them; the part beyond what its own count uses is closed to
// reads and writes under AddressSanitizer, so an overrun of the smaller
// areas is still reported.
static int32_t made_for;

// The bytes of each work area for n points, in the order of `areas`.
static void area_sizes(int32_t n, size_t out[4])
{
    const size_t un = (size_t)n;
    out[0] = (73 * un + 3) * sizeof(pfx_vz_point);
    out[1] = 3 * un * sizeof(pfx_vz_edge);
    out[2] = 18 * un;
    out[3] = 18 * un * sizeof(pfx_vz_triangle);
}

static void areas(void* out[4])
{
    out[0] = pfx_vz.points;
    out[1] = pfx_vz.edges;
    out[2] = pfx_vz.done;
    out[3] = pfx_vz.tris;
}

// Opens the first n points' worth of every area and closes the rest.
static void open_areas(int32_t n)
{
    void* at[4];
    size_t made[4], used[4];
    areas(at);
    area_sizes(made_for, made);
    area_sizes(n, used);
    for (int i = 0; i < 4; i++) {
        ASAN_UNPOISON_MEMORY_REGION(at[i], used[i]);
        ASAN_POISON_MEMORY_REGION((uint8_t*)at[i] + used[i], made[i] - used[i]);
    }
}

void pfx_k_vectorize_free()
{
    if (made_for > 0)
        open_areas(made_for);
    free(pfx_vz.points);
    free(pfx_vz.pool);
    free(pfx_vz.edges);
    free(pfx_vz.done);
    free(pfx_vz.tris);
    memset(&pfx_vz, 0, sizeof pfx_vz);
    made_for = 0;
}

static void super_triangle(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const float xmid = ((float)(x0 - 1) + (float)(x1 + 1)) * 0.5f;
    const float ymid = ((float)(y0 - 1) + (float)(y1 + 1)) * 0.5f;
    const float dx = (float)(x1 + 1) - (float)(x0 - 1), dy = (float)(y1 + 1) - (float)(y0 - 1);
    const float dmax = dx > dy ? dx : dy;
    pfx_vz.super[0] = {(float)((double)xmid - 2.0 * (double)dmax), ymid - dmax};
    pfx_vz.super[1] = {xmid, ymid + dmax};
    pfx_vz.super[2] = {(float)((double)xmid + 2.0 * (double)dmax), ymid - dmax};
}

// 2048 points up to 40 pixels beyond the bounds, then clamped; a draw that
// repeats an earlier point (as clamped) is drawn again while the bounds
// hold points enough, so a window never holds one point twice.
// The points drawn so far, as an open-addressed set of keys (0: empty;
// a key never is, see pool_key), twice the pool in size.
#define PFX_VZ_TAKEN (4 * PFX_VZ_POOL)
static uint64_t pool_taken[PFX_VZ_TAKEN];

static uint64_t pool_key(int32_t x, int32_t y)
{
    return ((uint64_t)(uint32_t)x << 32 | (uint32_t)y) + 1;
}

// The key's slot: where it is, or the empty slot where it would go.
static uint64_t* pool_slot(uint64_t key)
{
    uint32_t h = (uint32_t)((key * 0x9E3779B97F4A7C15ull) >> 40) % PFX_VZ_TAKEN;
    while (pool_taken[h] && pool_taken[h] != key)
        h = (h + 1) % PFX_VZ_TAKEN;
    return &pool_taken[h];
}

static void fill_pool(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    memset(pool_taken, 0, sizeof pool_taken);
    const bool room = ((int64_t)x1 - x0 + 1) * ((int64_t)y1 - y0 + 1) >= 2 * PFX_VZ_POOL;
    for (int i = 0; i < PFX_VZ_POOL; i++) {
        int32_t x, y;
        do {
            x = x0 + crt_rand() % (x1 - x0 + 80) - 40;
            y = y0 + crt_rand() % (y1 - y0 + 80) - 40;
            x = x < x0 ? x0 : x > x1 ? x1 : x;
            y = y < y0 ? y0 : y > y1 ? y1 : y;
        } while (room && *pool_slot(pool_key(x, y)));
        *pool_slot(pool_key(x, y)) = pool_key(x, y);
        pfx_vz.pool[i] = {(float)x, (float)y};
    }
    memcpy(pfx_vz.pool + PFX_VZ_POOL, pfx_vz.pool, PFX_VZ_WINDOW_MAX * sizeof(pfx_vz_point));
}

int32_t pfx_k_vectorize_setup(int32_t n, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (n < 1 || n > 1 << 20 || x1 < x0 || y1 < y0 || (int64_t)x1 - x0 > 1 << 24 || (int64_t)y1 - y0 > 1 << 24) {
        pfx_k_vectorize_free();
        return 0;
    }
    if (n > made_for) {
        pfx_k_vectorize_free();
        size_t bytes[4];
        area_sizes(n, bytes);
        pfx_vz.points = (pfx_vz_point*)malloc(bytes[0]);
        pfx_vz.pool = (pfx_vz_point*)malloc((PFX_VZ_POOL + PFX_VZ_WINDOW_MAX) * sizeof(pfx_vz_point));
        pfx_vz.edges = (pfx_vz_edge*)malloc(bytes[1]);
        pfx_vz.done = (uint8_t*)malloc(bytes[2]);
        pfx_vz.tris = (pfx_vz_triangle*)malloc(bytes[3]);
        if (!pfx_vz.points || !pfx_vz.pool || !pfx_vz.edges || !pfx_vz.done || !pfx_vz.tris) {
            pfx_k_vectorize_free();
            return 0;
        }
        made_for = n;
    }
    // Everything but the areas starts afresh, as after a free.
    pfx_vz_work kept = pfx_vz;
    memset(&pfx_vz, 0, sizeof pfx_vz);
    pfx_vz.points = kept.points;
    pfx_vz.pool = kept.pool;
    pfx_vz.edges = kept.edges;
    pfx_vz.done = kept.done;
    pfx_vz.tris = kept.tris;
    open_areas(n);
    pfx_vz.capacity = n;
    pfx_vz.x0 = x0;
    pfx_vz.y0 = y0;
    pfx_vz.x1 = x1;
    pfx_vz.y1 = y1;
    super_triangle(x0, y0, x1, y1);
    fill_pool(x0, y0, x1, y1);
    return 1;
}

int32_t pfx_k_vectorize_fits(int32_t w, int32_t h)
{
    return pfx_vz.capacity > 0 && pfx_vz.x0 >= 0 && pfx_vz.y0 >= 0 && pfx_vz.x1 < w && pfx_vz.y1 < h;
}

int pfx_k_vectorize_cmp_y(const void* a, const void* b)
{
    const float ya = ((const pfx_vz_point*)a)->y, yb = ((const pfx_vz_point*)b)->y;
    return ya < yb ? -1 : ya > yb ? 1 : 0;
}

static void circle(pfx_vz_triangle& t, const pfx_vz_point* p)
{
    const double x1 = p[t.p1].x, y1 = p[t.p1].y, x2 = p[t.p2].x, y2 = p[t.p2].y, x3 = p[t.p3].x, y3 = p[t.p3].y;
    const double ux = x2 - x1, uy = y2 - y1, vx = x3 - x1, vy = y3 - y1;
    const double e = (x1 + x2) * ux + (y1 + y2) * uy;
    const double f = (x1 + x3) * vx + (y1 + y3) * vy;
    const double g = 2.0 * ((y3 - y2) * ux - (x3 - x2) * uy);
    t.xc = (vy * e - uy * f) / g;
    t.yc = (f * ux - e * vx) / g;
    const double dx = x1 - t.xc, dy = y1 - t.yc;
    t.r2 = dx * dx + dy * dy;
}

// A coordinate on the half-pixel grid, doubled, in *out; false off the grid
// or beyond 2^19 pixels.
static bool on_grid(float v, int64_t* out)
{
    const double d = 2.0 * (double)v;
    if (!(d > -(double)(1 << 20) && d < (double)(1 << 20)) || d != (double)(int64_t)d)
        return false;
    *out = (int64_t)d;
    return true;
}

// 1 when point k lies strictly inside the circle through the triangle's
// corners, 0 when on it or outside (a flat triangle has no inside), -1 when
// a point is off the grid and the exact answer cannot be had.
static int in_circle_exact(const pfx_vz_triangle& t, const pfx_vz_point* p, int32_t k)
{
    int64_t ax, ay, bx, by, cx, cy, dx, dy;
    if (!on_grid(p[t.p1].x, &ax) || !on_grid(p[t.p1].y, &ay) || !on_grid(p[t.p2].x, &bx) ||
        !on_grid(p[t.p2].y, &by) || !on_grid(p[t.p3].x, &cx) || !on_grid(p[t.p3].y, &cy) ||
        !on_grid(p[k].x, &dx) || !on_grid(p[k].y, &dy))
        return -1;
    const int64_t turn = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    if (turn == 0)
        return 0;
    const int64_t adx = ax - dx, ady = ay - dy, bdx = bx - dx, bdy = by - dy, cdx = cx - dx, cdy = cy - dy;
    const __int128 det = (__int128)(adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) +
                         (__int128)(bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
                         (__int128)(cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
    return turn > 0 ? det > 0 : det < 0;
}

static pfx_vz_triangle triangle(int32_t a, int32_t b, int32_t c, uint32_t colour = 0)
{
    return {a, b, c, 0.0, 0.0, -1.0, colour};
}

// Removes triangle j: the last one takes its place.
static void remove_triangle(int32_t j, int32_t& nt)
{
    nt--;
    pfx_vz.tris[j] = pfx_vz.tris[nt];
    pfx_vz.done[j] = pfx_vz.done[nt];
}

// Inserts point k; the cavity's triangles go, the fan of its outline from
// the point comes. An insertion that does not fit the areas puts the
// removed triangles back (as uncached ones) and leaves the point out.
static void insert(int32_t k, int32_t& nt, int32_t tri_cap)
{
    pfx_vz_triangle* tris = pfx_vz.tris;
    pfx_vz_edge* edges = pfx_vz.edges;
    const pfx_vz_point* pts = pfx_vz.points;
    const int32_t edge_cap = 3 * pfx_vz.capacity;
    const double px = pts[k].x, py = pts[k].y;
    int32_t ne = 0;
    bool fits = true;
    for (int32_t j = 0; j < nt;) {
        if (pfx_vz.done[j]) {
            j++;
            continue;
        }
        pfx_vz_triangle& t = tris[j];
        if (t.r2 < 0.0f)
            circle(t, pts);
        const double dy = py - t.yc, dx = px - t.xc;
        // Points come in rising y: once one lies below the circle, so do
        // all later ones (a hair's margin keeps rounding on the safe side).
        if (dy > 0 && dy * dy > t.r2 * (1 + 1e-9) + 1e-9)
            pfx_vz.done[j] = 1;
        // A point well outside the cached circle is outside the exact one:
        // the cached centre and radius are off by far less than the margin
        // (2 pixels and a 200th of the radius) for any corners of the frame
        // and the super triangle. A circle that is not finite is never ruled
        // out here.
        const double d2 = dx * dx + dy * dy, r = std::sqrt(t.r2), reach = r * 1.005 + 2.0;
        if (d2 > reach * reach) {
            j++;
            continue;
        }
        const int exact = in_circle_exact(t, pts, k);
        if (exact < 0 ? t.r2 > d2 : exact == 1) {
            if (ne + 3 > edge_cap) {
                fits = false;
                break;
            }
            edges[ne++] = {t.p1, t.p2};
            edges[ne++] = {t.p2, t.p3};
            edges[ne++] = {t.p3, t.p1};
            remove_triangle(j, nt);
            continue;
        }
        j++;
    }
    // Shared edges (listed once each way) cancel; a cancelled edge keeps
    // its corners as ~a, ~b so that the cavity can still be put back.
    int32_t fan = ne;
    if (fits)
        for (int32_t i = 0; i < ne; i++)
            for (int32_t m = i + 1; m < ne && edges[i].a >= 0; m++)
                if (edges[m].a >= 0 && edges[i].a == edges[m].b && edges[i].b == edges[m].a) {
                    edges[i] = {~edges[i].a, ~edges[i].b};
                    edges[m] = {~edges[m].a, ~edges[m].b};
                    fan -= 2;
                }
    if (!fits || nt + fan > tri_cap) {
        auto corner = [](int32_t a) { return a < 0 ? ~a : a; };
        for (int32_t i = 0; i < ne; i += 3) {
            tris[nt] = triangle(corner(edges[i].a), corner(edges[i + 1].a), corner(edges[i + 2].a));
            pfx_vz.done[nt++] = 0;
        }
        return;
    }
    for (int32_t i = 0; i < ne; i++)
        if (edges[i].a >= 0) {
            tris[nt] = triangle(edges[i].a, edges[i].b, k);
            pfx_vz.done[nt++] = 0;
        }
}

// Colours triangle i from the frame and splits it by its corner colours;
// new points go at np on, new triangles at nt on.
static void colour_split(int32_t i, const uint32_t* src, int32_t width, int32_t& np, int32_t& nt)
{
    pfx_vz_point* pts = pfx_vz.points;
    pfx_vz_triangle* tris = pfx_vz.tris;
    const int32_t p1 = tris[i].p1, p2 = tris[i].p2, p3 = tris[i].p3;
    auto pixel = [&](int32_t p) { return src[(int64_t)(int32_t)pts[p].x + (int64_t)width * (int32_t)pts[p].y]; };
    const uint32_t c1 = pixel(p1), c2 = pixel(p2), c3 = pixel(p3);
    auto mid = [&](int32_t a, int32_t b) {
        pts[np] = {(pts[a].x + pts[b].x) * 0.5f, (pts[a].y + pts[b].y) * 0.5f};
        return np++;
    };
    auto add = [&](int32_t a, int32_t b, int32_t c, uint32_t colour) { tris[nt++] = triangle(a, b, c, colour); };
    if (c1 == c2 && c2 == c3) {
        tris[i].colour = c1;
    } else if (c1 == c2) {
        const int32_t m13 = mid(p1, p3), m23 = mid(p2, p3);
        tris[i] = triangle(p1, p2, m13, c1);
        add(m23, p2, m13, c1);
        add(m23, p3, m13, c3);
    } else if (c1 == c3) {
        const int32_t m12 = mid(p1, p2), m23 = mid(p2, p3);
        tris[i] = triangle(p1, p3, m12, c1);
        add(m23, p3, m12, c1);
        add(m23, p2, m12, c2);
    } else if (c2 == c3) {
        const int32_t m12 = mid(p1, p2), m13 = mid(p1, p3);
        tris[i] = triangle(p2, p3, m12, c2);
        add(m13, p3, m12, c2);
        add(m13, p1, m12, c1);
    } else {
        const int32_t m12 = mid(p1, p2), m13 = mid(p1, p3), m23 = mid(p2, p3);
        pts[np] = {((pts[p1].x + pts[p2].x) + pts[p3].x) / 3.0f, ((pts[p1].y + pts[p2].y) + pts[p3].y) / 3.0f};
        const int32_t m = np++;
        tris[i] = triangle(p1, m12, m13, c1);
        add(m, m12, m13, c1);
        add(p2, m23, m12, c2);
        add(m, m23, m12, c2);
        add(p3, m13, m23, c3);
        add(m, m13, m23, c3);
    }
}

void pfx_k_vectorize_triangulate(const uint32_t* src, int32_t width, pfx_vz_triangle** tris, int32_t* tri_count,
                                 pfx_vz_point** points, int32_t* point_count, int32_t count)
{
    *tris = nullptr;
    *points = nullptr;
    *tri_count = *point_count = 0;
    const int32_t n = pfx_vz.capacity;
    if (n < 1 || !src || width <= pfx_vz.x1 || pfx_vz.x0 < 0 || pfx_vz.y0 < 0)
        return;
    const int32_t most = n < PFX_VZ_WINDOW_MAX ? n : PFX_VZ_WINDOW_MAX;
    count = count < 0 ? 0 : count > most ? most : count;
    pfx_vz_point* pts = pfx_vz.points;

    pfx_vz.pool_pos %= PFX_VZ_POOL;
    if (pfx_vz.pool_pos < 0)
        pfx_vz.pool_pos += PFX_VZ_POOL;
    memcpy(pts, pfx_vz.pool + pfx_vz.pool_pos, (size_t)count * sizeof(pfx_vz_point));
    qsort(pts, (size_t)count, sizeof(pfx_vz_point), pfx_k_vectorize_cmp_y);
    pfx_vz.pool_pos += count >> 3;

    memcpy(pts + count, pfx_vz.super, sizeof pfx_vz.super);
    int32_t nt = 1;
    pfx_vz.tris[0] = triangle(count, count + 1, count + 2);
    pfx_vz.done[0] = 0;
    // Room for every triangle to be split into six.
    const int32_t sweep_cap = 3 * n;
    for (int32_t k = 0; k < count; k++)
        insert(k, nt, sweep_cap);
    for (int32_t j = 0; j < nt;) {
        const pfx_vz_triangle& t = pfx_vz.tris[j];
        if (t.p1 >= count || t.p2 >= count || t.p3 >= count)
            remove_triangle(j, nt);
        else
            j++;
    }
    int32_t np = count;
    const int32_t kept = nt;
    for (int32_t i = 0; i < kept; i++)
        colour_split(i, src, width, np, nt);
    *tris = pfx_vz.tris;
    *tri_count = nt;
    *points = pts;
    *point_count = np;
}
