// The span table and the steps every span filler shares: a filler resets its
// slot, tests the corners, walks the three edges into the slot's rows (the
// smallest and largest x touched in each frame row), then acts on the pixels
// between the two in every row that holds a span.
//
// Each slot is used by one call at a time; render workers pass their own
// slots (the slot of the module context they render for) and so fill
// triangles at the same time without a lock. Everything a call changes lives
// in its slot.
#pragma once
#include <cstdint>

#include "app/engine_state.h"
#include "r3d/model3d.h"

#define R3D_SPAN_SLOTS 10
#define R3D_SPAN_ROWS FRAME_SIZE_MAX  // rows per slot: row y is row y of the render frame
#define R3D_SPAN_EMPTY_MIN 777777     // min_x of a row no edge touched
#define R3D_SPAN_EMPTY_MAX (-777777)  // max_x of a row no edge touched

// Per slot: rows 0..ready-1 have been reset at least once (the table starts
// zero-filled), and of those only rows lo..hi-1 may hold spans; every other
// reset row reads empty. A reset therefore rewrites only those rows.
struct r3d_span_rows {
    int32_t ready;
    int32_t lo, hi;
};

struct r3d_span_table_rec {
    int32_t min_x[R3D_SPAN_SLOTS][R3D_SPAN_ROWS];  // smallest x recorded in the row since the reset
    int32_t max_x[R3D_SPAN_SLOTS][R3D_SPAN_ROWS];  // largest x recorded in the row since the reset
    r3d_span_rows used[R3D_SPAN_SLOTS];
};

extern r3d_span_table_rec r3d_span_table;

// The render height when a slot can serve it (1..R3D_SPAN_ROWS), else 0.
inline int32_t r3d_span_height()
{
    int32_t h = frame_height;
    return h > 0 && h <= R3D_SPAN_ROWS && frame_width > 0 ? h : 0;
}

inline bool r3d_span_slot_ok(int32_t slot)
{
    return slot >= 0 && slot < R3D_SPAN_SLOTS;
}

// Rows 0..H-1 of the slot read empty afterwards; rows H and above keep what
// they hold. A slot outside 0..9 is left alone.
void r3d_span_reset(int32_t slot);

// Walks the edge (x0, y0)-(x1, y1), clipped to the frame, into the slot's
// rows: each of its points widens its row's span to take in its x. Returns 1
// when the clipper rejected the edge (or the slot is outside 0..9) and nothing
// was recorded, else 0.
int32_t r3d_span_edge(int32_t slot, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// Set-up of one triangle (the face's three corners at sx, sy): the reset, the
// range test (every corner with sx in [-k x W, k x W) and sy in [-k x H,
// k x H)), then the edges first to second, first to third, second to third.
// Returns 1 when the filler goes on to the rows; 0 when a corner failed the
// test (rows 0..H-1 then stay empty) or the slot or frame size cannot be
// served (nothing touched).
int32_t r3d_span_triangle(int32_t slot, const model3d_face* face, int32_t k);

// The set-up of a filler that acts through the colour-mixing table: the
// table, or null when there is nothing to draw (coltab not built yet, the
// slot's rows then reset so they read empty, or r3d_span_triangle gave 0).
const uint8_t* r3d_span_coltab_triangle(int32_t slot, const model3d_face* face, int32_t k);

// The row rule: 1 with the inclusive columns first..last of row y that a
// filler acts on, or 0 when the row is skipped (empty, or wholly beside the
// frame).
inline int32_t r3d_span_row(int32_t slot, int32_t y, int32_t* first, int32_t* last)
{
    int32_t mn = r3d_span_table.min_x[slot][y], mx = r3d_span_table.max_x[slot][y];
    int32_t w = frame_width;
    if (mn == R3D_SPAN_EMPTY_MIN || mx == R3D_SPAN_EMPTY_MAX || mn > mx || mx < 0 || mn >= w)
        return 0;
    *first = mn < 0 ? 0 : mn;
    *last = mx > w - 1 ? w - 1 : mx;
    return 1;
}

// The row pass after a set-up that returned 1: act (y, first, last) for every
// row from the top down that the row rule gives a range. Rows that cannot
// hold a span are not visited.
template <class Act>
inline void r3d_span_each_row(int32_t slot, Act act)
{
    const r3d_span_rows& u = r3d_span_table.used[slot];
    int32_t h = r3d_span_height();
    int32_t y0 = u.lo < 0 ? 0 : u.lo, y1 = u.hi > h ? h : u.hi;
    for (int32_t y = y0; y < y1; y++) {
        int32_t first, last;
        if (r3d_span_row(slot, y, &first, &last))
            act(y, first, last);
    }
}
