// The filled extra3d face styles one face at a time: the streaks, the graded
// reveal, the band-graded facets, the displacement colour code and the black
// faces, and the facets of the subdivision in their edge order.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/engine_state.h"
#include "gfx/gfx_geom.h"
#include "gfx/gfx_line.h"
#include "r3d/r3d_tri_flat.h"
#include "tests/sources/extra3d/extra3d_fixture.h"

namespace {

const uint8_t white[3] = {255, 255, 255};
const int32_t CH = 1;

struct Extra3dFacets : Extra3dFaceTest {};

// A flat triangle of three screen points as the leaves are filled.
void tri(uint32_t* frame, float x0, float y0, float x1, float y1, float x2, float y2, const uint8_t c[3])
{
    extra3d_test_face t;
    const int32_t p[3][2] = {{(int32_t)x0, (int32_t)y0}, {(int32_t)x1, (int32_t)y1}, {(int32_t)x2, (int32_t)y2}};
    t.screen(p);
    r3d_tri_flat(frame, CH, &t.f, c);
}

// The facets of a subdivision as the edge order gives them: (corners, the
// level of the first).
struct leaf {
    float p[6];
    int32_t level;
};

void leaves(std::vector<leaf>& out, float x0, float y0, int32_t l0, float x1, float y1, int32_t l1, float x2, float y2,
            int32_t l2, int32_t depth, int32_t max_depth)
{
    const int32_t d = depth + 1;
    if (d >= 8 || d >= max_depth) {
        out.push_back({{x0, y0, x1, y1, x2, y2}, l0});
        return;
    }
    if (d % 3 == 1) {
        float mx = (x0 + x2) * 0.5f, my = (y0 + y2) * 0.5f;
        int32_t lm = (l0 + l2) / 2;
        leaves(out, x0, y0, l0, x1, y1, l1, mx, my, lm, d, max_depth);
        leaves(out, mx, my, lm, x1, y1, l1, x2, y2, l2, d, max_depth);
    } else if (d % 3 == 2) {
        float mx = (x1 + x2) * 0.5f, my = (y1 + y2) * 0.5f;
        int32_t lm = (l1 + l2) / 2;
        leaves(out, x0, y0, l0, x1, y1, l1, mx, my, lm, d, max_depth);
        leaves(out, x0, y0, l0, mx, my, lm, x2, y2, l2, d, max_depth);
    } else {
        float mx = (x0 + x1) * 0.5f, my = (y0 + y1) * 0.5f;
        int32_t lm = (l0 + l1) / 2;
        leaves(out, x0, y0, l0, mx, my, lm, x2, y2, l2, d, max_depth);
        leaves(out, mx, my, lm, x1, y1, l1, x2, y2, l2, d, max_depth);
    }
}

void fill_leaves(uint32_t* frame, const std::vector<leaf>& ls, const uint8_t colour[3])
{
    for (const leaf& l : ls) {
        uint8_t c[3];
        for (int i = 0; i < 3; i++)
            c[i] = (uint8_t)((colour[i] * l.level) >> 8);
        tri(frame, l.p[0], l.p[1], l.p[2], l.p[3], l.p[4], l.p[5], c);
    }
}

// Depth 1 to maximum depth 4 by hand: P1-P2 is split first, then P0-P1 of
// each half; the facets take their first corner's level.
TEST_F(Extra3dFacets, SubdivisionSplitsTheEdgesInTurn)
{
    size(240, 240);
    const uint8_t grey[3] = {200, 200, 200};
    extra3d_face_subdivide(frame(0), CH, 10, 10, 64, 210, 10, 255, 10, 210, 128, grey, 1, 4);
    std::vector<uint32_t> want((size_t)240 * 241, 0);
    auto at = [](int32_t l) {
        static uint8_t c[3];
        c[0] = c[1] = c[2] = (uint8_t)((200 * l) >> 8);
        return c;
    };
    tri(want.data(), 10, 10, 110, 10, 110, 110, at(64));     // P0, mid P0-P1, mid P1-P2
    tri(want.data(), 110, 10, 210, 10, 110, 110, at(159));   // (64 + 255) / 2
    tri(want.data(), 10, 10, 60, 60, 10, 210, at(64));       // P0, mid P0-Ma, P2
    tri(want.data(), 60, 60, 110, 110, 10, 210, at(127));    // (64 + 191) / 2
    EXPECT_TRUE(same(frame(0), want.data()));

    // Maximum depth n gives 2^(n - 2) facets (one for 1 and 2; 64 from 8 on).
    const struct {
        int32_t max_depth, count;
    } counts[] = {{1, 1}, {2, 1}, {3, 2}, {5, 8}, {7, 32}, {8, 64}, {12, 64}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.max_depth);
        fill(frame(0), 0);
        std::vector<leaf> ls;
        leaves(ls, 5.5f, 3.25f, 255, 231.5f, 40.75f, 9, 77.25f, 236.5f, 170, 1, c.max_depth);
        EXPECT_EQ((int32_t)ls.size(), c.count);
        std::vector<uint32_t> ref((size_t)240 * 241, 0);
        fill_leaves(ref.data(), ls, white);
        extra3d_face_subdivide(frame(0), CH, 5.5f, 3.25f, 255, 231.5f, 40.75f, 9, 77.25f, 236.5f, 170, white, 1,
                               c.max_depth);
        EXPECT_TRUE(same(frame(0), ref.data()));
    }
}

// A facet is filled with exactly the pixels of the flat filler, inside the
// frame, across its borders, tall or a single point, one over another.
TEST_F(Extra3dFacets, FacetsFillTheFlatFillersPixels)
{
    size(160, 200);
    std::vector<uint32_t> want((size_t)160 * 201, 0);
    uint32_t seed = 12345;
    auto next = [&](int32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (int32_t)((seed >> 8) % (uint32_t)n);
    };
    for (int32_t i = 0; i < 3000; i++) {
        const int32_t size = i % 3 == 0 ? 8 : i % 3 == 1 ? 40 : 220;
        const int32_t cx = next(180) - 10, cy = next(220) - 10;
        float p[6];
        for (int k = 0; k < 3; k++) {
            p[2 * k] = (float)(cx + next(size) - size / 2) + 0.25f * (float)next(4);
            p[2 * k + 1] = (float)(cy + next(size) - size / 2) + 0.25f * (float)next(4);
        }
        if (i % 97 == 0)
            p[2] = p[4] = p[0], p[3] = p[5] = p[1];   // one point
        const uint8_t c[3] = {(uint8_t)next(256), (uint8_t)next(256), (uint8_t)next(256)};
        extra3d_face_subdivide(frame(0), CH, p[0], p[1], 256, p[2], p[3], 0, p[4], p[5], 0, c, 1, 2);
        tri(want.data(), p[0], p[1], p[2], p[3], p[4], p[5], c);
    }
    EXPECT_TRUE(same(frame(0), want.data()));
    EXPECT_GT(lit(frame(0)), 20000);
}

// Streaks: faces 4k only, from the centre sideways away from the middle
// column, 300 pixels plus 30 a unit of reveal less the rows from the middle.
TEST_F(Extra3dFacets, StreaksPointSidewaysFromFacesOfFour)
{
    size(1000, 800);
    const struct {
        int32_t index;
        int32_t cx, cy;   // centre of the corners
        float depth, reveal;
        int32_t x_end;    // 0: nothing drawn
    } cases[] = {
        {0, 600, 400, 31, 0, 900},     // 300 to the right
        {8, 400, 400, 31, 0, 100},     // left of the middle: to the left
        {4, 600, 50, 31, 0, 550},      // 350 rows away: -50, toward the middle
        {12, 600, 400, 32, 1, 930},    // at the reveal distance: drawn, 30 longer
        {16, 600, 400, 32, 0.5f, 0},   // beyond it
        {1, 600, 400, 31, 0, 0},
        {2, 600, 400, 31, 0, 0},
        {3, 600, 400, 31, 0, 0},
        {6, 600, 400, 31, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        fill(frame(0), 0);
        extra3d_test_face t;
        const int32_t s[3][2] = {{c.cx - 10, c.cy - 5}, {c.cx + 10, c.cy - 5}, {c.cx, c.cy + 10}};
        const float p[3][3] = {{0, 0, c.depth}, {0, 0, c.depth}, {0, 0, c.depth}};
        t.screen(s);
        t.camera(p);
        t.f.index = c.index;
        extra3d_reveal = c.reveal;
        extra3d_face_streaks(frame(0), CH, &t.f);
        std::vector<uint32_t> want((size_t)1000 * 801, 0);
        if (c.x_end) {
            gfx_line_aa(want.data(), c.cx, c.cy, c.x_end, c.cy + 1, white, 255, 0);
            gfx_line_aa(want.data(), c.cx, c.cy + 2, c.x_end, c.cy + 1, white, 255, 0);
            int32_t lo = 1000, hi = -1;
            for (int32_t y = 0; y < 800; y++)
                for (int32_t x = 0; x < 1000; x++)
                    if (frame(0)[(size_t)y * 1000 + x] & 0xFFFFFF) {
                        lo = std::min(lo, x);
                        hi = std::max(hi, x);
                    }
            EXPECT_EQ(lo, std::min(c.cx, c.x_end));
            EXPECT_EQ(hi, std::max(c.cx, c.x_end));
        }
        EXPECT_TRUE(same(frame(0), want.data()));
    }
}

// The reveal: dim and flat just past the face, then two halves graded from
// 32 at the first corner, ever finer up to 64 facets a half.
TEST_F(Extra3dFacets, GradedRevealFillsFlatThenGradedHalves)
{
    size(320, 320);
    extra3d_test_face t;
    const int32_t s[3][2] = {{100, 100}, {300, 120}, {150, 300}};
    const float p[3][3] = {{0, 0, 30}, {0, 0, 31}, {0, 0, 32}};   // D = 0
    t.screen(s);
    t.camera(p);
    t.normal(0, 0, -1);   // grey 253
    const uint8_t g[3] = {253, 253, 253};
    auto level = [](int32_t l) {
        static uint8_t c[3];
        c[0] = c[1] = c[2] = (uint8_t)((253 * l) >> 8);
        return c;
    };
    const struct {
        float reveal;
        int32_t facets;   // 0: flat at one eighth
    } cases[] = {{0.0f, 0}, {0.2f, 0}, {0.3f, 2}, {0.5f, 4}, {1.0f, 8}, {7.5f, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reveal);
        fill(frame(0), 0);
        extra3d_reveal = c.reveal;
        extra3d_face_graded_reveal(frame(0), CH, &t.f);
        std::vector<uint32_t> want((size_t)320 * 321, 0);
        if (c.facets == 0) {
            const uint8_t dim[3] = {31, 31, 31};
            r3d_tri_flat(want.data(), CH, &t.f, dim);
        } else if (c.facets == 2) {
            tri(want.data(), 100, 100, 300, 120, 125, 200, level(32));
            tri(want.data(), 125, 200, 300, 120, 150, 300, level(143));
        } else {
            std::vector<leaf> ls;
            leaves(ls, 100, 100, 32, 300, 120, 128, 125, 200, 143, 1, c.facets);
            leaves(ls, 125, 200, 143, 300, 120, 128, 150, 300, 255, 1, c.facets);
            EXPECT_EQ(ls.size(), (size_t)2 << (c.facets - 2));
            fill_leaves(want.data(), ls, g);
        }
        EXPECT_TRUE(same(frame(0), want.data()));
    }
    // Not yet reached, or a normal of a face without area: nothing.
    fill(frame(0), 0);
    extra3d_reveal = -0.001f;
    extra3d_face_graded_reveal(frame(0), CH, &t.f);
    extra3d_reveal = 5;
    t.normal(NAN, NAN, NAN);
    extra3d_face_graded_reveal(frame(0), CH, &t.f);
    EXPECT_EQ(lit(frame(0)), 0);
}

// The band: corner levels from the camera x (corners 0 and 1) and y (corner
// 2) against the sweep, the grey from the normal turned by the time.
TEST_F(Extra3dFacets, GradedBandLevelsFollowTheSweep)
{
    size(320, 320);
    extra3d_test_face t;
    const int32_t s[3][2] = {{20, 30}, {300, 60}, {90, 290}};
    const float p[3][3] = {{2, 100, 50}, {12, -100, 50}, {-100, 22, 50}};
    t.screen(s);
    t.camera(p);
    t.normal(0, 0, 0.25f);
    t.n.x = 0.6f;
    t.n.y = 0.8f;
    t.n.z = 0;   // unturned at time 0: grey 253
    engine_time_ms = 0;
    const struct {
        float sweep;
        int32_t l0, l1, l2;
    } cases[] = {
        {1000, 0, 255, 0},   // far from every corner
        {2, 255, 50, 155},
        {-38, 55, 250, 0},
    };
    const uint8_t g[3] = {253, 253, 253};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sweep);
        fill(frame(0), 0);
        extra3d_sweep_x = c.sweep;
        extra3d_face_graded_band(frame(0), CH, &t.f);
        std::vector<leaf> ls;
        const int32_t lm = (c.l0 + c.l2) / 2;
        leaves(ls, 20, 30, c.l0, 300, 60, c.l1, 55, 160, lm, 1, 8);
        leaves(ls, 55, 160, lm, 300, 60, c.l1, 90, 290, c.l2, 1, 8);
        std::vector<uint32_t> want((size_t)320 * 321, 0);
        fill_leaves(want.data(), ls, g);
        EXPECT_TRUE(same(frame(0), want.data()));
        EXPECT_GT(lit(frame(0)), 1000);
    }
    // Turned by the time: the grey of the third output of the turn.
    engine_time_ms = 700;
    float rx, ry, rz;
    gfx_rotate3d(&rx, &ry, &rz, 0.6f, 0.8f, 0, 700.0f / 400.0f, 700.0f / 555.0f, 700.0f / 333.0f);
    int32_t sh = std::abs((int32_t)(rz * 255.0f)) ^ 255;
    const uint8_t turned = (uint8_t)((255 * ((sh * 255) >> 8)) >> 8);
    EXPECT_NE(turned, 253);
    fill(frame(0), 0);
    extra3d_sweep_x = 1000;
    extra3d_face_graded_band(frame(0), CH, &t.f);
    std::vector<leaf> ls;
    leaves(ls, 20, 30, 0, 300, 60, 255, 55, 160, 0, 1, 8);
    leaves(ls, 55, 160, 0, 300, 60, 255, 90, 290, 0, 1, 8);
    std::vector<uint32_t> want((size_t)320 * 321, 0);
    const uint8_t tg[3] = {turned, turned, turned};
    fill_leaves(want.data(), ls, tg);
    EXPECT_TRUE(same(frame(0), want.data()));

    // A normal with a negative camera z, or not a number: nothing.
    fill(frame(0), 0);
    t.normal(0, 0, -0.001f);
    extra3d_face_graded_band(frame(0), CH, &t.f);
    t.normal(0, 0, NAN);
    extra3d_face_graded_band(frame(0), CH, &t.f);
    EXPECT_EQ(lit(frame(0)), 0);
}

// The displacement code of faces turned left, and the black faces; both
// draw faces turned away from the viewer too.
TEST_F(Extra3dFacets, ShadeMapColoursAndBlackFaces)
{
    size(64, 48);
    extra3d_test_face t;
    const int32_t s[3][2] = {{2, 2}, {60, 4}, {10, 44}};
    t.screen(s);
    const uint32_t before = 0x11223344u;
    const struct {
        bool black;
        float cx, cz;
        uint32_t want;
    } cases[] = {
        {false, 0.0f, -1, 0x00FDFAF4u},  {false, -0.25f, 0.5f, 0x00BE7CF9u}, {false, -0.5f, 0, 0x007EFDFAu},
        {false, -1.0f, 0, 0x00000000u},  {false, 0.25f, -1, before},         {false, 0.0001f, 0, before},
        {false, NAN, 0, before},         {true, 0.7f, 0.7f, 0x00000000u},    {true, -0.3f, -0.9f, 0x00000000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cx);
        fill(frame(0), before);
        t.normal(c.cx, 0, c.cz);
        if (c.black)
            extra3d_face_black(frame(0), CH, &t.f);
        else
            extra3d_face_shade_map(frame(0), CH, &t.f);
        EXPECT_EQ(pixel(0, 20, 15), c.want);
        EXPECT_EQ(pixel(0, 63, 47), before);
    }
}

}  // namespace
