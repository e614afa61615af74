// The vectorize kernel: a Delaunay mesh of a sliding window of random points,
// each triangle coloured from the frame's pixels at its corners and split
// where those differ.
//
// The set-up makes a pool of 2048 random points within its bounds (about 40
// in every (x1 - x0 + 80) on each border column and row), repeats the first
// 1024 after them, and sizes the work areas for `points` points. Each
// triangulation takes `count` pool points from the cursor, moves the cursor
// by count / 8, inserts the points in rising y (Bowyer-Watson, circles
// cached in the triangles, the in-circle question answered exactly for
// points on the half-pixel grid, so that points on one line and repeated
// points never leave flat or overlapping triangles), drops the triangles of the
// enclosing super triangle and splits every triangle whose corner colours
// differ so that each corner colour covers the part nearest its corner.
//
// The work areas and the cursor are one set for the process: callers
// serialise the triangulation and the use of its results.
#pragma once
#include <cstdint>

struct pfx_vz_point {
    float x, y;
};

struct pfx_vz_triangle {
    int32_t p1, p2, p3;   // corner indices in the point array
    double xc, yc;        // circle centre, cached
    double r2;            // squared radius; negative until computed
    uint32_t colour;      // a frame pixel (B, G, R, A)
};

struct pfx_vz_edge {
    int32_t a, b;         // (-1, -1): cancelled
};

#define PFX_VZ_POOL 2048
#define PFX_VZ_WINDOW_MAX 1024

struct pfx_vz_work {
    pfx_vz_point* pool;       // PFX_VZ_POOL + PFX_VZ_WINDOW_MAX points
    int32_t pool_pos;         // the cursor
    pfx_vz_point super[3];
    pfx_vz_point* points;     // 73 n + 3
    pfx_vz_triangle* tris;    // 18 n
    uint8_t* done;            // 18 n completed flags
    pfx_vz_edge* edges;       // 3 n cavity edges
    int32_t capacity;         // n; 0 without work areas
    int32_t x0, y0, x1, y1;   // the bounds of the points
};

extern pfx_vz_work pfx_vz;

// Makes the work areas for n points within the inclusive bounds (drawing
// the pool from crt_rand); areas made earlier for at least n points are
// kept (only their first n points' worth is used), smaller ones freed and
// made again. 1 on success; 0 when the bounds are empty, n is below 1 or an
// allocation failed (the work areas are then freed).
int32_t pfx_k_vectorize_setup(int32_t points, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// 1 when the work areas exist and their points lie inside a w x h frame.
int32_t pfx_k_vectorize_fits(int32_t w, int32_t h);

// Triangulates count points (brought into 0..min(n, 1024)) and colours the
// triangles from src (rows `width` pixels apart; it must hold every point
// of the bounds). The outputs are the work areas' arrays and counts, until
// the next call; without work areas, or with a width that does not reach
// the bounds, both counts are 0 and the arrays null. An insertion whose
// cavity would not fit the edge area, or whose triangles would not fit the
// triangle area, is skipped.
void pfx_k_vectorize_triangulate(const uint32_t* src, int32_t width, pfx_vz_triangle** tris, int32_t* tri_count,
                                 pfx_vz_point** points, int32_t* point_count, int32_t count);

// qsort comparator of two pfx_vz_point by y: -1, 0 or 1.
int pfx_k_vectorize_cmp_y(const void* a, const void* b);

// Frees the work areas, the pool included.
void pfx_k_vectorize_free();
