#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "r3d/r3d_tri_textured.h"
#include "tests/gfx/gfx_test_frame.h"
#include "tests/r3d/r3d_test_tri.h"

namespace {

const uint32_t BG = 0xFFEEDDCCu;

// The texel of column c, row r in the test textures.
uint32_t texel(int32_t c, int32_t r)
{
    return (uint32_t)r << 16 | (uint32_t)c;
}

struct test_tex {
    std::vector<uint32_t> px;
    picture pic{};

    test_tex(int32_t w, int32_t h) : px((size_t)w * h)
    {
        for (int32_t r = 0; r < h; r++)
            for (int32_t c = 0; c < w; c++)
                px[(size_t)r * w + c] = texel(c, r);
        pic.kind = PIC_32BIT;
        pic.width = w;
        pic.height = h;
        pic.pixels = px.data();
    }
    test_tex(const test_tex&) = delete;
};

// A triangle at depth 1 with u = v = 0 at every corner, textured.
struct tex_tri : test_tri {
    tex_tri(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx, int32_t cy, picture* tex)
        : test_tri(ax, ay, bx, by, cx, cy)
    {
        for (model3d_vertex& c : v)
            c.cz = 1.0f;
        f.texture = tex;
    }
    tex_tri& uv(int i, float u, float vv)
    {
        v[i].u = u;
        v[i].v = vv;
        return *this;
    }
};

struct R3dTriTextured : GfxFixture {
    void SetUp() override
    {
        GfxFixture::SetUp();
        size(64, 48);
    }
};

TEST_F(R3dTriTextured, RowsOfTheTriangle)
{
    test_tex one(1, 1);
    struct Case {
        int32_t c[6];
        std::vector<test_span> spans;
    };
    const Case cases[] = {
        // Three corners on one row.
        {{0, 5, 9, 5, 20, 5}, {}},
        {{0, 0, 8, 4, 0, 8}, {{0, 0, 2}, {1, 0, 4}, {2, 0, 6}, {3, 0, 8}, {4, 0, 6}, {5, 0, 4}, {6, 0, 2}}},
        // Flat bottom.
        {{0, 0, 0, 4, 8, 4}, {{0, 0, 2}, {1, 0, 4}, {2, 0, 6}, {3, 0, 8}}},
        // Flat top: the top edge is never a row of its own.
        {{0, 0, 8, 0, 0, 4}, {{0, 0, 6}, {1, 0, 4}, {2, 0, 2}}},
        // Corners in another order give the same rows.
        {{8, 4, 0, 8, 0, 0}, {{0, 0, 2}, {1, 0, 4}, {2, 0, 6}, {3, 0, 8}, {4, 0, 6}, {5, 0, 4}, {6, 0, 2}}},
        // Partly outside: only what covers the frame.
        {{60, 44, 70, 44, 60, 54}, {{44, 60, 63}, {45, 60, 63}, {46, 60, 63}, {47, 60, 63}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.c[0] * 1000 + k.c[1]);
        test_frame f(64, 48, BG);
        tex_tri t(k.c[0], k.c[1], k.c[2], k.c[3], k.c[4], k.c[5], &one.pic);
        r3d_tri_textured(f.px(), 0, &t.f, 0);
        expect_spans(f, BG, texel(0, 0), k.spans);
    }
}

TEST_F(R3dTriTextured, SpanEndsAndTheirValues)
{
    test_tex wide(40, 1);
    test_frame f(64, 48, BG);
    tex_tri t(0, 0, 0, 0, 0, 0, &wide.pic);
    r3d_tri_textured(f.px(), 1, &t.f, 0);
    const r3d_tex_rows_rec* rows = &r3d_tex_rows[1];
    ASSERT_EQ(f.count_not(BG), 0);

    // 2.7 to 5.2: pixels 2, 3 and 4, the first with the values at 2.7
    // (column 10), each next one a step of 7 / 3.5 further.
    r3d_tex_span(f.px(), rows, 2.7, 5.2, 10.5, 17.5, 0, 0, 1, 1, 64, 0);
    // -2.5 to 3.2 (given right end first): pixels 0 to 3, the first with the
    // values at x = 0 (column 5.5).
    r3d_tex_span(f.px(), rows, 3.2, -2.5, 13.9, 0.5, 0, 0, 1, 1, 128, 0);
    // Nothing for an empty span or one beside the frame.
    r3d_tex_span(f.px(), rows, 5, 5, 0, 0, 0, 0, 1, 1, 192, 0);
    r3d_tex_span(f.px(), rows, -9, 0, 0, 0, 0, 0, 1, 1, 192, 0);
    r3d_tex_span(f.px(), rows, 64, 70, 0, 0, 0, 0, 1, 1, 192, 0);
    r3d_tex_span(f.px(), rows, NAN, 9, 0, 0, 0, 0, 1, 1, 192, 0);
    // The skip byte.
    r3d_tex_span(f.px(), rows, 0, 9, 0, 0, 0, 0, 1, 1, 192, 0x301);
    for (int32_t x = 0; x < 64; x++) {
        uint32_t want1 = x == 2 ? texel(10, 0) : x == 3 ? texel(12, 0) : x == 4 ? texel(14, 0) : BG;
        uint32_t want2 = x < 4 ? texel(5 + 2 * x, 0) : BG;
        EXPECT_EQ(f.at(x, 1), want1) << x;
        EXPECT_EQ(f.at(x, 2), want2) << x;
    }
    EXPECT_EQ(f.count_not(BG), 7);

    // Perspective: w from 1 to 0.25 along the span.
    test_frame g(64, 48, BG);
    r3d_tex_span(g.px(), rows, 0, 3, 0, 2, 0, 0, 1, 0.25, 0, 0);
    const int32_t cols[] = {0, 0, 1, 3};
    for (int32_t x = 0; x < 4; x++)
        EXPECT_EQ(g.at(x, 0), texel(cols[x], 0)) << x;
    EXPECT_EQ(g.count_not(BG), 4);
}

TEST_F(R3dTriTextured, NineWideTextureAndOneRowTexture)
{
    test_tex nine(9, 1);
    test_frame f(64, 48, BG);
    // Depth 1 throughout; the span from 0 to 8 with u from 0 to 1.
    tex_tri t(0, 0, 8, 0, 0, 8, &nine.pic);
    r3d_tri_textured(f.px(), 2, &t.f, 1);
    r3d_tex_span(f.px(), &r3d_tex_rows[2], 0, 8, 0, 8, 0, 0, 1, 1, 0, 0);
    const int32_t cols[] = {0, 0, 1, 2, 3, 4, 5, 6, 7};
    for (int32_t x = 0; x < 9; x++)
        EXPECT_EQ(f.at(x, 0), texel(cols[x], 0)) << x;
    EXPECT_EQ(f.count_not(BG), 9);

    // A texture of one row: every row index reads it.
    test_frame g(64, 48, BG);
    tex_tri flat(0, 0, 0, 20, 40, 20, &nine.pic);
    flat.uv(0, 0, 0).uv(1, 0, 1).uv(2, 1, 1.5f);
    r3d_tri_textured(g.px(), 2, &flat.f, 0);
    int covered = 0;
    for (int32_t y = 0; y < 48; y++)
        for (int32_t x = 0; x < 64; x++)
            if (g.at(x, y) != BG) {
                ASSERT_EQ(g.at(x, y) >> 16, 0u) << x << "," << y;
                covered++;
            }
    EXPECT_GT(covered, 300);
    // The last pixel of a span is a step short of the right end's values.
    EXPECT_EQ(g.at(40, 19), texel(7, 0));
}

TEST_F(R3dTriTextured, PerspectiveFromTheCornersDepth)
{
    test_tex nine(9, 1);
    // Flat bottom: row 3 shows the bottom edge, from depth 1 at x = 0 to
    // depth 4 at x = 8.
    auto row3 = [&](float far_z) {
        test_frame f(64, 48, BG);
        tex_tri t(0, 0, 0, 4, 8, 4, &nine.pic);
        t.uv(2, 1, 0);
        t.v[2].cz = far_z;
        r3d_tri_textured(f.px(), 0, &t.f, 0);
        std::vector<uint32_t> r;
        for (int32_t x = 0; x < 10; x++)
            r.push_back(f.at(x, 3));
        return r;
    };
    std::vector<uint32_t> deep, level;
    for (int32_t c : {0, 0, 0, 0, 1, 1, 2, 3, 5})
        deep.push_back(texel(c, 0));
    for (int32_t c : {0, 0, 1, 2, 3, 4, 5, 6, 7})
        level.push_back(texel(c, 0));
    deep.push_back(BG);
    level.push_back(BG);
    EXPECT_EQ(row3(4.0f), deep);
    EXPECT_EQ(row3(1.0f), level);
}

TEST_F(R3dTriTextured, SkipLeavesTheFrameAndBuildsTheRows)
{
    test_tex tex(5, 7);
    test_frame f(64, 48, BG);
    tex_tri t(0, 0, 30, 10, 5, 40, &tex.pic);
    t.uv(1, 1, 0).uv(2, 0, 1);
    r3d_tri_textured(f.px(), 4, &t.f, 0x7001);
    EXPECT_EQ(f.count_not(BG), 0);
    const r3d_tex_rows_rec& rows = r3d_tex_rows[4];
    EXPECT_EQ(rows.pixels, tex.px.data());
    EXPECT_EQ(rows.width, 5);
    EXPECT_EQ(rows.height, 7);
    for (int32_t y = 0; y < 7; y++)
        EXPECT_EQ(rows.row[y], tex.px.data() + 5 * y) << y;

    // Only the low byte counts.
    r3d_tri_textured(f.px(), 4, &t.f, 0x100);
    EXPECT_GT(f.count_not(BG), 400);
}

TEST_F(R3dTriTextured, RowsRebuiltOnlyForAnotherTexture)
{
    test_tex tex(4, 4);
    tex_tri t(0, 0, 0, 40, 40, 40, &tex.pic);
    t.uv(1, 0, 1).uv(2, 1, 1);
    test_frame f(64, 48, BG);
    r3d_tri_textured(f.px(), 5, &t.f, 0);
    r3d_tex_rows_rec& rows = r3d_tex_rows[5];
    const uint32_t* kept = rows.row[3];
    // Same texture: the table stays as it is, row 3 reads row 0.
    rows.row[3] = rows.row[0];
    r3d_tri_textured(f.px(), 5, &t.f, 0);
    EXPECT_EQ(f.at(1, 39) >> 16, 0u);
    // The same pixels taken as 4 x 3: rebuilt.
    tex.pic.height = 3;
    r3d_tri_textured(f.px(), 5, &t.f, 0);
    EXPECT_EQ(rows.row[2], tex.px.data() + 8);
    EXPECT_EQ(rows.height, 3);
    EXPECT_EQ(f.at(1, 39) >> 16, 2u);
    rows.row[3] = kept;
}

TEST_F(R3dTriTextured, TexelsClampedToTheTexture)
{
    // Taller than a frame; v = 1.5 reads the last row, u outside 0..1 the
    // first or last column.
    test_tex tall(3, 9001);
    test_frame f(64, 48, BG);
    tex_tri t(0, 0, 63, 0, 0, 47, &tall.pic);
    t.uv(0, -0.5f, 1.5f).uv(1, -0.5f, 1.5f).uv(2, -0.5f, 1.5f);
    r3d_tri_textured(f.px(), 6, &t.f, 0);
    tex_tri r(63, 47, 63, 0, 0, 47, &tall.pic);
    r.uv(0, 2.0f, 1.5f).uv(1, 2.0f, 1.5f).uv(2, 2.0f, 1.5f);
    r3d_tri_textured(f.px(), 6, &r.f, 0);
    int left = 0, right = 0;
    for (int32_t i = 0; i < 64 * 48; i++) {
        uint32_t p = f.px()[i];
        if (p == BG)
            continue;
        ASSERT_EQ(p >> 16, 9000u) << i;
        left += (p & 0xFFFF) == 0;
        right += (p & 0xFFFF) == 2;
    }
    EXPECT_GT(left, 1000);
    EXPECT_GT(right, 800);

    // The whole height read at v = 0..1: the bottom edge reads the last rows.
    test_frame g(64, 48, BG);
    tex_tri d(0, 0, 0, 45, 45, 45, &tall.pic);
    d.uv(1, 0, 1).uv(2, 1, 1);
    r3d_tri_textured(g.px(), 6, &d.f, 0);
    EXPECT_EQ(g.at(0, 0), texel(0, 200));
    EXPECT_EQ(g.at(0, 44), texel(0, 9000));
}

TEST_F(R3dTriTextured, NothingForBadFacesAndSlots)
{
    test_tex tex(4, 4);
    std::vector<uint32_t> px(16);
    picture none{}, no_pixels = tex.pic, thin = tex.pic, flat = tex.pic, huge = tex.pic;
    no_pixels.pixels = nullptr;
    thin.width = 0;
    flat.height = -3;
    huge.height = R3D_TEX_ROWS + 1;
    struct Case {
        const char* what;
        picture* tex;
        float cz;
        int32_t slot;
    };
    const Case cases[] = {
        {"no texture", nullptr, 1, 0},    {"empty record", &none, 1, 0},   {"no pixels", &no_pixels, 1, 0},
        {"width 0", &thin, 1, 0},         {"height -3", &flat, 1, 0},      {"too tall", &huge, 1, 0},
        {"cz 0", &tex.pic, 0, 0},         {"cz -1", &tex.pic, -1, 0},      {"cz NaN", &tex.pic, NAN, 0},
        {"cz inf", &tex.pic, INFINITY, 0}, {"slot 10", &tex.pic, 1, 10},   {"slot -1", &tex.pic, 1, -1},
        {"slot 2^24 - 1", &tex.pic, 1, 0xFFFFFF},
    };
    for (const Case& k : cases) {
        test_frame f(64, 48, BG);
        tex_tri t(0, 0, 60, 5, 10, 40, k.tex);
        t.v[1].cz = k.cz;
        r3d_tri_textured(f.px(), k.slot, &t.f, 0);
        EXPECT_EQ(f.count_not(BG), 0) << k.what;
    }

    // Only the low 24 bits of the slot count.
    test_frame a(64, 48, BG), b(64, 48, BG);
    tex_tri t(0, 0, 60, 5, 10, 40, &tex.pic);
    t.uv(1, 1, 0).uv(2, 0, 1);
    r3d_tri_textured(a.px(), 3, &t.f, 0);
    r3d_tex_rows[3] = {};
    r3d_tri_textured(b.px(), 0x7F000003, &t.f, 0);
    EXPECT_EQ(a.buf, b.buf);
    EXPECT_EQ(r3d_tex_rows[3].pixels, tex.px.data());
}

// A corner near the most negative x: spans wider than 2^31 pixels end where
// the right edge is.
TEST_F(R3dTriTextured, SpansWiderThanThe32BitRange)
{
    test_tex one(1, 1);
    test_frame f(64, 48, BG);
    // The far corner 2^31 pixels left of the others (every step exact).
    tex_tri t(INT32_MIN + 20, 8, 20, 0, 20, 40, &one.pic);
    r3d_tri_textured(f.px(), 0, &t.f, 0);
    r3d_tex_span(f.px(), &r3d_tex_rows[0], -2147483000.0, 5.0, 0, 0, 0, 0, 1, 1, 45 * 64, 0);
    // Every row from the left border to x = 20, row 7 (the far corner's,
    // 2^31 + 1 pixels wide) too; the last row's span has no width.
    std::vector<test_span> want = {{45, 0, 5}};
    for (int32_t y = 0; y <= 38; y++)
        want.push_back({y, 0, 20});
    expect_spans(f, BG, texel(0, 0), want);
}

// Rows above the frame are stepped over at once: the triangle moved up by 32
// rows shows the lower half of the same triangle drawn 32 rows lower (every
// gradient here is exact in binary).
TEST_F(R3dTriTextured, RowsAboveTheFrameSteppedOverAtOnce)
{
    test_tex tex(33, 33);
    struct Case {
        int32_t c[6];
    };
    const Case cases[] = {{{0, 0, 48, 16, 0, 64}}, {{0, 0, 48, 0, 0, 64}}};
    for (const Case& k : cases) {
        auto draw = [&](int32_t shift, int32_t h) {
            size(64, h);
            test_frame f(64, h, BG);
            tex_tri t(k.c[0], k.c[1] - shift, k.c[2], k.c[3] - shift, k.c[4], k.c[5] - shift, &tex.pic);
            t.uv(0, 0, 0).uv(1, 0.75f, 0.25f).uv(2, 0, 1);
            r3d_tri_textured(f.px(), 7, &t.f, 0);
            return f;
        };
        test_frame whole = draw(0, 64), cut = draw(32, 32);
        EXPECT_EQ(std::vector<uint32_t>(whole.px() + 32 * 64, whole.px() + 64 * 64),
                  std::vector<uint32_t>(cut.px(), cut.px() + 32 * 64))
            << k.c[3];
        EXPECT_GT(cut.count_not(BG), 300);
    }
}

// Rows at depth 1 go four at a time through the vector walk: every pixel is
// the one the row walk draws, for turned and scaled pictures, corners far
// outside the frame (texels clamped), rows of every length, textures from
// one texel up, faces at other depths beside them, and a texture that is the
// frame itself (left to the row walk).
TEST_F(R3dTriTextured, FourRowWalkDrawsWhatTheRowWalkDraws)
{
    test_tex small(1, 1), odd(9, 7), big(97, 61);
    picture* texes[] = {&small.pic, &odd.pic, &big.pic};
    uint32_t seed = 12345;
    auto next = [&](int32_t lo, int32_t hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + (int32_t)((seed >> 8) % (uint32_t)(hi - lo + 1));
    };
    const int32_t sizes[][2] = {{64, 48}, {301, 203}};
    int64_t drawn = 0;
    for (const auto& sz : sizes) {
        size(sz[0], sz[1]);
        for (int i = 0; i < 120; i++) {
            SCOPED_TRACE(i);
            const int32_t reach = i % 3 == 0 ? 4 * sz[0] : sz[0];
            tex_tri t(next(-reach, reach), next(-reach, reach), next(-reach, reach), next(-reach, reach),
                      next(-reach, reach), next(-reach, reach), texes[i % 3]);
            for (int c = 0; c < 3; c++) {
                t.uv(c, (float)next(-200, 1200) / 1000.0f, (float)next(-200, 1200) / 1000.0f);
                if (i % 5 == 4)
                    t.v[c].cz = (float)next(500, 3000) / 1000.0f;
            }
            test_frame a(sz[0], sz[1], BG), b(sz[0], sz[1], BG);
            r3d_tex_four = 1;
            r3d_tri_textured(a.px(), 3, &t.f, 0);
            r3d_tex_four = 0;
            r3d_tri_textured(b.px(), 3, &t.f, 0);
            r3d_tex_four = 1;
            ASSERT_EQ(a.buf, b.buf);
            drawn += a.count_not(BG);
        }
    }
    EXPECT_GT(drawn, 200000);
    // The frame as its own texture.
    size(64, 48);
    test_frame a(64, 48, BG), b(64, 48, BG);
    for (int32_t y = 0; y < 48; y++)
        for (int32_t x = 0; x < 64; x++)
            a.at(x, y) = b.at(x, y) = texel(x, y);
    auto as_texture = [](test_frame& f) {
        picture p{};
        p.kind = PIC_32BIT;
        p.width = 64;
        p.height = 48;
        p.pixels = f.px();
        return p;
    };
    picture pa = as_texture(a), pb = as_texture(b);
    tex_tri ta(-20, 3, 70, 10, 5, 60, &pa), tb(-20, 3, 70, 10, 5, 60, &pb);
    ta.uv(0, 0.9f, 0.1f).uv(1, 0.1f, 0.3f).uv(2, 0.5f, 0.95f);
    tb.uv(0, 0.9f, 0.1f).uv(1, 0.1f, 0.3f).uv(2, 0.5f, 0.95f);
    r3d_tri_textured(a.px(), 4, &ta.f, 0);
    r3d_tex_four = 0;
    r3d_tri_textured(b.px(), 5, &tb.f, 0);
    r3d_tex_four = 1;
    EXPECT_EQ(a.buf, b.buf);
    int changed = 0;
    for (int32_t y = 0; y < 48; y++)
        for (int32_t x = 0; x < 64; x++)
            changed += a.at(x, y) != texel(x, y);
    EXPECT_GT(changed, 1000);
}

// Turned and scaled quads, as the turned pictures draw them, over a table of
// angles and scales on a large and a small texture: walks that stay inside
// the texture (read at row x width + column) and walks that run off its
// edges (clamped, read through the row table) give every pixel the row walk
// gives. Then the table changed by hand (two rows' addresses swapped): the
// vector walk reads through it as the row walk does.
TEST_F(R3dTriTextured, TurnedQuadsDrawWhatTheRowWalkDraws)
{
    test_tex large(700, 400), small(37, 23);
    size(301, 203);
    struct Case {
        double angle, scale;
        float uv_lo, uv_hi;
    };
    const Case cases[] = {{0.0, 1.0, 0.0f, 0.99f},   {0.184, 0.996, 0.0f, 0.99f}, {0.614, 1.95, 0.0f, 0.99f},
                          {1.5707963, 0.4, 0.0f, 0.99f}, {2.7, 0.21, 0.0f, 0.99f}, {-0.9, 3.7, 0.0f, 0.99f},
                          {3.14159, 1.0, 0.0f, 0.99f}, {1e-4, 0.5, -0.3f, 1.2f}, {0.785, 0.3, 0.1f, 1.05f},
                          {-2.2, 1.3, -0.02f, 0.5f}};
    auto quad = [](picture* tex, const Case& c, tex_tri* first, tex_tri* second) {
        const double hw = tex->width * c.scale / 2, hh = tex->height * c.scale / 2;
        const double co = cos(c.angle), si = sin(c.angle);
        const double corner[4][2] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}};
        int32_t q[4][2];
        for (int i = 0; i < 4; i++) {
            q[i][0] = 150 + (int32_t)(co * corner[i][0] - si * corner[i][1]);
            q[i][1] = 101 + (int32_t)(si * corner[i][0] + co * corner[i][1]);
        }
        *first = tex_tri(q[0][0], q[0][1], q[1][0], q[1][1], q[2][0], q[2][1], tex);
        *second = tex_tri(q[1][0], q[1][1], q[2][0], q[2][1], q[3][0], q[3][1], tex);
        first->uv(0, c.uv_lo, c.uv_lo).uv(1, c.uv_hi, c.uv_lo).uv(2, c.uv_lo, c.uv_hi);
        second->uv(0, c.uv_hi, c.uv_lo).uv(1, c.uv_lo, c.uv_hi).uv(2, c.uv_hi, c.uv_hi);
    };
    int64_t drawn = 0;
    for (picture* tex : {&large.pic, &small.pic})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << tex->width << " angle " << c.angle << " scale " << c.scale);
            tex_tri first(0, 0, 0, 0, 0, 0, tex), second(0, 0, 0, 0, 0, 0, tex);
            quad(tex, c, &first, &second);
            test_frame a(301, 203, BG), b(301, 203, BG);
            for (uint8_t four : {1, 0}) {
                r3d_tex_four = four;
                r3d_tri_textured((four ? a : b).px(), 2, &first.f, 0);
                r3d_tri_textured((four ? a : b).px(), 2, &second.f, 0);
            }
            r3d_tex_four = 1;
            ASSERT_EQ(a.buf, b.buf);
            drawn += a.count_not(BG);
        }
    EXPECT_GT(drawn, 300000);
    // Rows 180 and 220 of the large texture swapped in slot 2's table.
    tex_tri first(0, 0, 0, 0, 0, 0, &large.pic), second(0, 0, 0, 0, 0, 0, &large.pic);
    quad(&large.pic, cases[1], &first, &second);
    test_frame a(301, 203, BG), b(301, 203, BG), plain(301, 203, BG);
    r3d_tri_textured(plain.px(), 2, &first.f, 0);
    r3d_tex_rows_rec& rows = r3d_tex_rows[2];
    std::swap(rows.row[180], rows.row[220]);
    for (uint8_t four : {1, 0}) {
        r3d_tex_four = four;
        r3d_tri_textured((four ? a : b).px(), 2, &first.f, 0);
    }
    r3d_tex_four = 1;
    std::swap(rows.row[180], rows.row[220]);
    EXPECT_EQ(a.buf, b.buf);
    EXPECT_NE(a.buf, plain.buf);
}

}  // namespace
