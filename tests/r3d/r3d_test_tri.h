// Triangles for the span-filler tests: three vertex records and a face that
// points to them, and readers of the span table's rows.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "r3d/model3d.h"
#include "r3d/r3d_span.h"

struct test_tri {
    model3d_vertex v[3]{};
    model3d_face f{};

    test_tri(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx, int32_t cy)
    {
        const int32_t c[6] = {ax, ay, bx, by, cx, cy};
        for (int i = 0; i < 3; i++) {
            v[i].sx = c[2 * i];
            v[i].sy = c[2 * i + 1];
            f.v[i] = &v[i];
        }
    }
    test_tri(const test_tri& o) : test_tri(o.v[0].sx, o.v[0].sy, o.v[1].sx, o.v[1].sy, o.v[2].sx, o.v[2].sy) {}
    test_tri& operator=(const test_tri& o)
    {
        for (int i = 0; i < 3; i++) {
            v[i].sx = o.v[i].sx;
            v[i].sy = o.v[i].sy;
        }
        return *this;
    }
};

inline bool span_empty(int32_t slot, int32_t y)
{
    return r3d_span_table.min_x[slot][y] == R3D_SPAN_EMPTY_MIN && r3d_span_table.max_x[slot][y] == R3D_SPAN_EMPTY_MAX;
}

inline bool span_is(int32_t slot, int32_t y, int32_t first, int32_t last)
{
    return r3d_span_table.min_x[slot][y] == first && r3d_span_table.max_x[slot][y] == last;
}

// A copy of the whole span table, put back when it goes, so a test that
// writes into the table directly leaves no trace for the next.
struct span_table_keeper {
    std::vector<uint8_t> saved;
    span_table_keeper() : saved(sizeof r3d_span_table)
    {
        memcpy(saved.data(), &r3d_span_table, sizeof r3d_span_table);
    }
    ~span_table_keeper() { memcpy(&r3d_span_table, saved.data(), sizeof r3d_span_table); }
    bool unchanged() const { return memcmp(saved.data(), &r3d_span_table, sizeof r3d_span_table) == 0; }
};

// Brings a slot back to its state at start-up (zero-filled, never used).
inline void span_slot_fresh(int32_t slot)
{
    memset(r3d_span_table.min_x[slot], 0, sizeof r3d_span_table.min_x[slot]);
    memset(r3d_span_table.max_x[slot], 0, sizeof r3d_span_table.max_x[slot]);
    r3d_span_table.used[slot] = {};
}
