// The vectorize kernel: the pool, the window and its cursor, the mesh (empty
// circles, the hull covered once), the colour split by corner colours, the
// bounded cavity and a failed set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "platform/plat_rand.h"
#include "posteffects/kernels/pfx_k_vectorize.h"

namespace {

struct Mesh {
    pfx_vz_triangle* tris = nullptr;
    pfx_vz_point* points = nullptr;
    int32_t tri_count = -1, point_count = -1;
};

struct VectorizeTest : ::testing::Test {
    int w = 160, h = 120;
    std::vector<uint32_t> frame;

    void SetUp() override
    {
        crt_srand(5);
        ASSERT_EQ(pfx_k_vectorize_setup(1000, 0, 0, w - 1, h - 1), 1);
        frame.assign((size_t)w * (h + 1), 0x00336699u);
    }
    void TearDown() override { pfx_k_vectorize_free(); }
    Mesh run(int32_t count, int32_t width = 0)
    {
        Mesh m;
        pfx_k_vectorize_triangulate(frame.data(), width ? width : w, &m.tris, &m.tri_count, &m.points,
                                    &m.point_count, count);
        return m;
    }
    // Places the first pool points (and their copy) and starts the window at 0.
    static void place(const std::vector<pfx_vz_point>& pts)
    {
        for (size_t i = 0; i < pts.size(); i++)
            pfx_vz.pool[i] = pfx_vz.pool[i + PFX_VZ_POOL] = pts[i];
        pfx_vz.pool_pos = 0;
    }
    // No circle holds another point, the triangles all turn the same way
    // and no directed edge comes twice, so none overlap; together they cover
    // the points' hull but for slivers along it that the super triangle's
    // corners took away.
    void expect_delaunay(const Mesh& m, int count)
    {
        ASSERT_EQ(m.point_count, count);
        ASSERT_GT(m.tri_count, 0);
        double sum = 0;
        int sign = 0;
        for (int i = 0; i < m.tri_count; i++) {
            const pfx_vz_triangle& t = m.tris[i];
            ASSERT_TRUE(t.p1 < count && t.p2 < count && t.p3 < count && t.p1 >= 0 && t.p2 >= 0 && t.p3 >= 0);
            EXPECT_EQ(t.colour, 0x00336699u);
            const double a = area(m, t);
            if (a != 0) {
                if (!sign)
                    sign = a > 0 ? 1 : -1;
                ASSERT_EQ(a > 0 ? 1 : -1, sign) << "triangle " << i << " of " << count;
            }
            sum += std::fabs(a) / 2;
            // The circle through the corners, in double precision.
            const pfx_vz_point &p = m.points[t.p1], &q = m.points[t.p2], &r = m.points[t.p3];
            const double d = 2 * (p.x * ((double)q.y - r.y) + q.x * ((double)r.y - p.y) + r.x * ((double)p.y - q.y));
            if (std::fabs(d) < 1e-9)
                continue;
            const double p2 = (double)p.x * p.x + (double)p.y * p.y, q2 = (double)q.x * q.x + (double)q.y * q.y,
                         r2 = (double)r.x * r.x + (double)r.y * r.y;
            const double cx = (p2 * (q.y - r.y) + q2 * (r.y - p.y) + r2 * (p.y - q.y)) / d;
            const double cy = (p2 * (r.x - q.x) + q2 * (p.x - r.x) + r2 * (q.x - p.x)) / d;
            const double rad = (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy);
            for (int k = 0; k < count; k++) {
                const double dx = m.points[k].x - cx, dy = m.points[k].y - cy;
                ASSERT_GE(dx * dx + dy * dy, rad * (1 - 1e-4) - 1e-2) << "point " << k << " in triangle " << i;
            }
        }
        // The hull (monotone chain) of the window's points.
        std::vector<pfx_vz_point> pts(m.points, m.points + count), hull;
        std::sort(pts.begin(), pts.end(),
                  [](const pfx_vz_point& a, const pfx_vz_point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
        auto cross = [](const pfx_vz_point& o, const pfx_vz_point& a, const pfx_vz_point& b) {
            return ((double)a.x - o.x) * ((double)b.y - o.y) - ((double)a.y - o.y) * ((double)b.x - o.x);
        };
        for (int pass = 0; pass < 2; pass++) {
            size_t start = hull.size();
            for (const pfx_vz_point& p : pts) {
                while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0)
                    hull.pop_back();
                hull.push_back(p);
            }
            hull.pop_back();
            std::reverse(pts.begin(), pts.end());
        }
        double hull_area = 0;
        for (size_t i = 0; i < hull.size(); i++)
            hull_area += cross(pfx_vz_point{0, 0}, hull[i], hull[(i + 1) % hull.size()]) / 2;
        EXPECT_LE(sum, std::fabs(hull_area) * (1 + 1e-9)) << count << " points";
        EXPECT_GE(sum, std::fabs(hull_area) * 0.97) << count << " points";
        std::set<std::pair<int, int>> edges;
        for (int i = 0; i < m.tri_count; i++) {
            const pfx_vz_triangle& t = m.tris[i];
            for (auto e : {std::pair{t.p1, t.p2}, {t.p2, t.p3}, {t.p3, t.p1}})
                ASSERT_TRUE(edges.insert(e).second) << "edge " << e.first << " " << e.second << " twice";
        }
    }
    static double area(const Mesh& m, const pfx_vz_triangle& t)
    {
        const pfx_vz_point &a = m.points[t.p1], &b = m.points[t.p2], &c = m.points[t.p3];
        return ((double)b.x - a.x) * ((double)c.y - a.y) - ((double)c.x - a.x) * ((double)b.y - a.y);
    }
};

TEST_F(VectorizeTest, ThePoolLiesWithinTheBoundsAndRepeatsItsStart)
{
    int left = 0, right = 0;
    for (int i = 0; i < PFX_VZ_POOL; i++) {
        const pfx_vz_point& p = pfx_vz.pool[i];
        ASSERT_TRUE(p.x >= 0 && p.x <= w - 1 && p.y >= 0 && p.y <= h - 1);
        ASSERT_EQ(p.x, std::floor(p.x));
        left += p.x == 0;
        right += p.x == w - 1;
    }
    for (int i = 0; i < PFX_VZ_WINDOW_MAX; i++)
        ASSERT_TRUE(pfx_vz.pool[PFX_VZ_POOL + i].x == pfx_vz.pool[i].x && pfx_vz.pool[PFX_VZ_POOL + i].y == pfx_vz.pool[i].y);
    // About 40 in every 240 draws land on each border column, more than it
    // has places: the repeats are drawn again, so each column fills almost
    // up and no point comes twice.
    EXPECT_GT(left, h * 3 / 4);
    EXPECT_LE(left, h);
    EXPECT_GT(right, h * 3 / 4);
    std::set<std::pair<float, float>> seen;
    for (int i = 0; i < PFX_VZ_POOL; i++)
        ASSERT_TRUE(seen.insert({pfx_vz.pool[i].x, pfx_vz.pool[i].y}).second) << i;
    EXPECT_EQ(pfx_vz.pool_pos, 0);
    // The super triangle holds the bounds.
    EXPECT_FLOAT_EQ(pfx_vz.super[1].x, 79.5f);
    EXPECT_FLOAT_EQ(pfx_vz.super[1].y, 59.5f + 161.0f);
    EXPECT_FLOAT_EQ(pfx_vz.super[0].x, 79.5f - 322.0f);
    EXPECT_FLOAT_EQ(pfx_vz.super[2].y, 59.5f - 161.0f);
}

TEST_F(VectorizeTest, TheWindowAndItsCursor)
{
    pfx_vz.pool_pos = 2000;
    std::vector<pfx_vz_point> want(pfx_vz.pool + 2000, pfx_vz.pool + 2048);
    want.insert(want.end(), pfx_vz.pool, pfx_vz.pool + 952);
    Mesh m = run(1000);
    auto less = [](const pfx_vz_point& a, const pfx_vz_point& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); };
    std::vector<pfx_vz_point> got(m.points, m.points + 1000);
    for (size_t i = 1; i < got.size(); i++)
        ASSERT_LE(got[i - 1].y, got[i].y) << "sorted in rising y";
    std::sort(want.begin(), want.end(), less);
    std::sort(got.begin(), got.end(), less);
    for (size_t i = 0; i < want.size(); i++)
        ASSERT_TRUE(got[i].x == want[i].x && got[i].y == want[i].y) << i;
    EXPECT_EQ(pfx_vz.pool_pos, 2125);
    run(200);
    EXPECT_EQ(pfx_vz.pool_pos, 77 + 25);
    run(1000);
    EXPECT_EQ(pfx_vz.pool_pos, 102 + 125);
}

TEST_F(VectorizeTest, NoPointsNoMesh)
{
    Mesh m = run(0);
    EXPECT_EQ(m.tri_count, 0);
    EXPECT_EQ(m.point_count, 0);
    EXPECT_EQ(pfx_vz.pool_pos, 0);
}

// Points in general position (the pool's own lie on a grid, many on the
// border lines and some on each other, where the single-precision tests
// decide) on a uniform frame: no splits; every circle is empty of the other
// points, the triangles all turn the same way and no directed edge comes
// twice, so none overlap. They cover the points' hull but for slivers along
// it that the super triangle's corners took away.
TEST_F(VectorizeTest, TheMeshIsDelaunayAndCoversTheHull)
{
    std::vector<pfx_vz_point> pts(PFX_VZ_WINDOW_MAX);
    for (auto& p : pts)
        p = {(float)(crt_rand() % 15900) / 100.0f + 0.005f, (float)(crt_rand() % 11900) / 100.0f + 0.003f};
    for (int count : {3, 10, 200, 1000}) {
        place(pts);
        expect_delaunay(run(count), count);
    }
}

// One triangle of three placed points, its corners coloured case by case.
TEST_F(VectorizeTest, CornerColoursSplitTheTriangle)
{
    place({{10, 10}, {50, 12}, {30, 40}});
    Mesh base = run(3);
    ASSERT_EQ(base.tri_count, 1);
    const pfx_vz_triangle t = base.tris[0];
    const pfx_vz_point c[3] = {base.points[t.p1], base.points[t.p2], base.points[t.p3]};
    auto paint = [&](uint32_t a, uint32_t b, uint32_t d) {
        frame.assign(frame.size(), 0);
        frame[(size_t)c[0].y * w + (size_t)c[0].x] = a;
        frame[(size_t)c[1].y * w + (size_t)c[1].x] = b;
        frame[(size_t)c[2].y * w + (size_t)c[2].x] = d;
        pfx_vz.pool_pos = 0;
        return run(3);
    };
    auto mid = [&](int i, int j) {
        return pfx_vz_point{(c[i].x + c[j].x) * 0.5f, (c[i].y + c[j].y) * 0.5f};
    };
    auto same = [](const pfx_vz_point& a, const pfx_vz_point& b) { return a.x == b.x && a.y == b.y; };
    // Each expected triangle as point indices: 0..2 the corners p1..p3,
    // 3 on the new points in order.
    struct Case {
        uint32_t c1, c2, c3;
        std::vector<std::pair<int, int>> mids;   // 3 = centre
        std::vector<std::array<int, 4>> tris;    // corners and colour (0..2 = c1..c3)
    };
    const uint32_t A = 0x00102030u, B = 0x00405060u, C = 0x00708090u;
    const Case cases[] = {
        {A, A, A, {}, {{0, 1, 2, 0}}},
        {A, A, B, {{0, 2}, {1, 2}}, {{0, 1, 3, 0}, {4, 1, 3, 0}, {4, 2, 3, 2}}},
        {A, B, A, {{0, 1}, {1, 2}}, {{0, 2, 3, 0}, {4, 2, 3, 0}, {4, 1, 3, 1}}},
        {B, A, A, {{0, 1}, {0, 2}}, {{1, 2, 3, 1}, {4, 2, 3, 1}, {4, 0, 3, 0}}},
        {A, B, C, {{0, 1}, {0, 2}, {1, 2}, {3, 3}},
         {{0, 3, 4, 0}, {6, 3, 4, 0}, {1, 5, 3, 1}, {6, 5, 3, 1}, {2, 4, 5, 2}, {6, 4, 5, 2}}},
        // Colours that differ only in alpha differ.
        {A, A, A | 0xFF000000u, {{0, 2}, {1, 2}}, {{0, 1, 3, 0}, {4, 1, 3, 0}, {4, 2, 3, 2}}},
    };
    for (const Case& k : cases) {
        Mesh m = paint(k.c1, k.c2, k.c3);
        ASSERT_EQ(m.point_count, 3 + (int)k.mids.size());
        ASSERT_EQ(m.tri_count, (int)k.tris.size());
        const int corner[3] = {t.p1, t.p2, t.p3};
        const uint32_t colour[3] = {k.c1, k.c2, k.c3};
        for (size_t i = 0; i < k.mids.size(); i++) {
            auto [a, b] = k.mids[i];
            pfx_vz_point want = a == 3 ? pfx_vz_point{((c[0].x + c[1].x) + c[2].x) / 3.0f, ((c[0].y + c[1].y) + c[2].y) / 3.0f}
                                       : mid(a, b);
            EXPECT_TRUE(same(m.points[3 + i], want)) << "new point " << i;
        }
        for (size_t i = 0; i < k.tris.size(); i++) {
            const pfx_vz_triangle& got = m.tris[i];
            int want[3];
            for (int j = 0; j < 3; j++)
                want[j] = k.tris[i][j] < 3 ? corner[k.tris[i][j]] : k.tris[i][j];
            EXPECT_EQ(got.p1, want[0]) << "triangle " << i;
            EXPECT_EQ(got.p2, want[1]) << "triangle " << i;
            EXPECT_EQ(got.p3, want[2]) << "triangle " << i;
            EXPECT_EQ(got.colour, colour[k.tris[i][3]]) << "triangle " << i;
        }
    }
}

// A split keeps the area: the pieces cover each triangle once.
TEST_F(VectorizeTest, SplitsKeepTheArea)
{
    Mesh plain = run(500);
    double want = 0;
    for (int i = 0; i < plain.tri_count; i++)
        want += std::fabs(area(plain, plain.tris[i]));
    const int plain_count = plain.tri_count;
    for (size_t i = 0; i < frame.size(); i++)
        frame[i] = (uint32_t)(i * 2654435761u >> 30);   // four colours
    pfx_vz.pool_pos = 0;
    Mesh split = run(500);
    double got = 0;
    for (int i = 0; i < split.tri_count; i++)
        got += std::fabs(area(split, split.tris[i]));
    EXPECT_GT(split.tri_count, plain_count);
    EXPECT_NEAR(got, want, 1e-6 * want);
}

TEST_F(VectorizeTest, AFailedSetUpGivesNothing)
{
    EXPECT_EQ(pfx_k_vectorize_setup(0, 0, 0, w - 1, h - 1), 0);
    EXPECT_EQ(pfx_k_vectorize_fits(w, h), 0);
    EXPECT_EQ(pfx_vz.pool, nullptr);
    Mesh m = run(300);
    EXPECT_EQ(m.tri_count, 0);
    EXPECT_EQ(m.tris, nullptr);
    EXPECT_EQ(pfx_k_vectorize_setup(10, 5, 0, 4, 10), 0) << "empty bounds";
    // Bounds that the frame does not hold.
    ASSERT_EQ(pfx_k_vectorize_setup(10, 0, 0, w - 1, h - 1), 1);
    EXPECT_EQ(pfx_k_vectorize_fits(w, h), 1);
    EXPECT_EQ(pfx_k_vectorize_fits(w - 1, h), 0);
    EXPECT_EQ(pfx_k_vectorize_fits(w, h - 1), 0);
    EXPECT_EQ(run(10, w - 1).tri_count, 0);
}

// A set-up for fewer points keeps the areas made for more and gives the
// mesh, pool and cursor that a set-up from nothing gives; one for more
// points makes them again.
TEST_F(VectorizeTest, ASmallerSetUpKeepsTheAreasAndMeshesAsAFreshOne)
{
    frame.assign(frame.size(), 0);
    for (size_t i = 0; i < frame.size(); i++)
        frame[i] = (uint32_t)(i * 2654435761u) >> 30;
    auto mesh_of = [&](int32_t n, int32_t count, bool fresh) {
        if (fresh)
            pfx_k_vectorize_free();
        crt_srand(11);
        EXPECT_EQ(pfx_k_vectorize_setup(n, 0, 0, w - 1, h - 1), 1);
        Mesh m = run(count);
        std::vector<int32_t> out = {m.tri_count, m.point_count, pfx_vz.pool_pos, pfx_vz.capacity};
        for (int i = 0; i < m.tri_count; i++)
            out.insert(out.end(), {m.tris[i].p1, m.tris[i].p2, m.tris[i].p3, (int32_t)m.tris[i].colour});
        for (int i = 0; i < m.point_count; i++)
            out.insert(out.end(), {(int32_t)(m.points[i].x * 2), (int32_t)(m.points[i].y * 2)});
        return out;
    };
    struct Case {
        int32_t n, count;
    } cases[] = {{1000, 900}, {300, 300}, {40, 1000}, {8, 8}};
    for (const Case& c : cases) {
        const std::vector<int32_t> fresh = mesh_of(c.n, c.count, true);
        ASSERT_EQ(pfx_k_vectorize_setup(1000, 0, 0, w - 1, h - 1), 1);
        const pfx_vz_triangle* tris = pfx_vz.tris;
        const std::vector<int32_t> kept = mesh_of(c.n, c.count, false);
        EXPECT_EQ(pfx_vz.tris, tris) << c.n;
        EXPECT_EQ(kept, fresh) << c.n;
        EXPECT_GT(fresh[0], 0) << c.n;
    }
    ASSERT_EQ(pfx_k_vectorize_setup(1100, 0, 0, w - 1, h - 1), 1);
    EXPECT_EQ(pfx_vz.capacity, 1100);
    EXPECT_GT(run(1024).tri_count, 0);
}

TEST_F(VectorizeTest, CountsBeyondTheCapacityAreHeldToIt)
{
    ASSERT_EQ(pfx_k_vectorize_setup(50, 0, 0, w - 1, h - 1), 1);
    Mesh m = run(5000);
    EXPECT_EQ(pfx_vz.pool_pos, 50 >> 3);
    EXPECT_GT(m.tri_count, 0);
    for (int i = 0; i < m.tri_count; i++)
        ASSERT_TRUE(m.tris[i].p1 < m.point_count && m.tris[i].p2 < m.point_count && m.tris[i].p3 < m.point_count);
    run(-4);
    EXPECT_EQ(pfx_vz.pool_pos, 50 >> 3);
}

// Six points on a ring and one inside it: the cavity of the last point is
// the ring's inside, which a capacity of the window's seven points holds, so
// the point enters with room for 7 as with room for 1000 and the meshes are
// the same.
TEST_F(VectorizeTest, TheCavityFitsTheWindowsCapacity)
{
    std::vector<pfx_vz_point> ring;
    const double g = 60 * M_PI / 180;
    for (int i = 0; i < 6; i++) {
        const double a = M_PI / 2 + g + (2 * M_PI - 2 * g) * i / 5;
        ring.push_back({(float)(80 + 50 * std::cos(a)), (float)(55 + 50 * std::sin(a))});
    }
    ring.push_back({80.0f, 92.5f});
    auto uses_last = [](const Mesh& m) {
        int n = 0;
        for (int i = 0; i < m.tri_count; i++)
            n += m.tris[i].p1 == 6 || m.tris[i].p2 == 6 || m.tris[i].p3 == 6;
        return n;
    };
    place(ring);
    Mesh roomy = run(7);
    EXPECT_EQ(roomy.tri_count, 5);
    EXPECT_EQ(uses_last(roomy), 5);
    std::vector<pfx_vz_triangle> want(roomy.tris, roomy.tris + roomy.tri_count);

    ASSERT_EQ(pfx_k_vectorize_setup(7, 0, 0, w - 1, h - 1), 1);
    place(ring);
    Mesh tight = run(7);
    ASSERT_EQ(tight.tri_count, (int)want.size());
    for (size_t i = 0; i < want.size(); i++)
        EXPECT_TRUE(tight.tris[i].p1 == want[i].p1 && tight.tris[i].p2 == want[i].p2 && tight.tris[i].p3 == want[i].p3);
}

// The show's own points: whole pixels, many on the border rows and columns
// and in the corners, so many on one line. Every window of them meshes
// without flat or overlapping triangles, at the effect's counts.
TEST_F(VectorizeTest, ThePoolsPointsMeshSoundly)
{
    for (auto [fw, fh] : {std::pair{160, 120}, {640, 480}}) {
        w = fw;
        h = fh;
        frame.assign((size_t)w * (h + 1), 0x00336699u);
        crt_srand(11);
        ASSERT_EQ(pfx_k_vectorize_setup(1000, 0, 0, w - 1, h - 1), 1);
        for (int count : {200, 600, 1000})
            for (int32_t start : {0, 900, 2040}) {
                pfx_vz.pool_pos = start;
                Mesh m = run(count);
                SCOPED_TRACE(testing::Message() << w << "x" << h << " " << count << " from " << start);
                expect_delaunay(m, count);
                if (HasFatalFailure())
                    return;
                for (int i = 0; i < m.tri_count; i++)
                    ASSERT_NE(area(m, m.tris[i]), 0) << "flat triangle " << i;
            }
    }
}

// Collinear and coinciding points: the circles come out infinite or
// undefined, nothing is read or written out of place.
TEST_F(VectorizeTest, CollinearAndCoincidingPoints)
{
    place({{10, 10}, {20, 10}, {30, 10}, {40, 10}, {10, 10}, {10, 10}, {25, 50}, {25, 50}});
    Mesh m = run(8);
    EXPECT_GE(m.point_count, 8);
    for (int i = 0; i < m.tri_count; i++)
        ASSERT_TRUE(m.tris[i].p1 < m.point_count && m.tris[i].p2 < m.point_count && m.tris[i].p3 < m.point_count);
    // The same again: the same mesh.
    std::vector<pfx_vz_triangle> first(m.tris, m.tris + m.tri_count);
    pfx_vz.pool_pos = 0;
    Mesh again = run(8);
    ASSERT_EQ(again.tri_count, (int)first.size());
    for (size_t i = 0; i < first.size(); i++)
        EXPECT_TRUE(first[i].p1 == again.tris[i].p1 && first[i].p2 == again.tris[i].p2 && first[i].p3 == again.tris[i].p3);
}

}  // namespace
