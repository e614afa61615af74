// Triangles for the filler tests: three vertex records and a face that
// points to them, readers of the span table's rows, and frame checks by rows.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "r3d/model3d.h"
#include "r3d/r3d_span.h"
#include "tests/gfx/gfx_test_frame.h"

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
    // Copies take the vertex records and the face, pointing to their own
    // vertices.
    test_tri(const test_tri& o) { *this = o; }
    test_tri& operator=(const test_tri& o)
    {
        f = o.f;
        for (int i = 0; i < 3; i++) {
            v[i] = o.v[i];
            f.v[i] = &v[i];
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

// The inclusive columns first..last of row y.
struct test_span {
    int32_t y, first, last;
};

// 1 for every pixel of a w x h frame that lies in the spans.
inline std::vector<uint8_t> span_mask(int32_t w, int32_t h, const std::vector<test_span>& spans)
{
    std::vector<uint8_t> m((size_t)w * h, 0);
    for (const test_span& s : spans)
        for (int32_t x = s.first; x <= s.last; x++)
            m[(size_t)s.y * w + x] = 1;
    return m;
}

// The pixels for which covered(pixel) holds are exactly those of the spans;
// the guard words are intact.
template <class Covered>
inline void expect_covered(test_frame& f, Covered covered, const std::vector<test_span>& spans)
{
    std::vector<uint8_t> in = span_mask(f.w, f.h, spans);
    for (int32_t y = 0; y < f.h; y++)
        for (int32_t x = 0; x < f.w; x++)
            ASSERT_EQ(covered(f.at(x, y)), in[(size_t)y * f.w + x] != 0) << "pixel " << x << "," << y;
    EXPECT_TRUE(f.guards_intact());
}

// Every pixel of the spans holds value and every other one bg.
inline void expect_spans(test_frame& f, uint32_t bg, uint32_t value, const std::vector<test_span>& spans)
{
    std::vector<uint8_t> in = span_mask(f.w, f.h, spans);
    for (int32_t y = 0; y < f.h; y++)
        for (int32_t x = 0; x < f.w; x++)
            ASSERT_EQ(f.at(x, y), in[(size_t)y * f.w + x] ? value : bg) << "pixel " << x << "," << y;
    EXPECT_TRUE(f.guards_intact());
}

// The spans the row rule gives for the slot's rows.
inline std::vector<test_span> slot_spans(int32_t slot)
{
    std::vector<test_span> s;
    for (int32_t y = 0; y < frame_height; y++) {
        int32_t a, b;
        if (r3d_span_row(slot, y, &a, &b))
            s.push_back({y, a, b});
    }
    return s;
}
