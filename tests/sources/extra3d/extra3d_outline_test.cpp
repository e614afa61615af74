// The curved outlines one face at a time: the closed curve of three arcs and
// its opacity from the normal, and the flight of stamped faces along their
// turned normals with the age, the seven speeds, the shrink and the limit.
#include <cmath>
#include <vector>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_geom.h"
#include "gfx/gfx_line.h"
#include "tests/sources/extra3d/extra3d_fixture.h"

namespace {

const uint8_t white[3] = {255, 255, 255};

struct Extra3dOutline : Extra3dFaceTest {
    extra3d_test_face t;
    std::vector<int32_t> times = std::vector<int32_t>(40, 0);

    void SetUp() override
    {
        Extra3dFaceTest::SetUp();
        size(320, 240);
        const float p[3][3] = {{-20, -10, 400}, {20, -12, 420}, {2, 20, 380}};
        t.camera(p);
        t.normal(0.6f, 0, -0.8f);
        t.f.index = 5;
        extra3d_face_times = times.data();
        extra3d_stamp_len = 40;
        extra3d_fly_ms = 200;
        extra3d_fly_shrink = 0;
    }
};

struct p3 {
    float x, y, z;
};

// The 31 parameters of the curve: from 1.0, each step summed in double and
// kept as a float, while below 4.
std::vector<float> curve_params()
{
    std::vector<float> ts;
    for (float t = 1.0f; t < 4.0f; t = (float)((double)t + 0.1))
        ts.push_back(t);
    return ts;
}

// The curve of three corners drawn piece by piece at the opacity's low byte.
std::vector<uint32_t> curve(const p3 a[3], int32_t op, int32_t w, int32_t h, std::vector<p3>* points = nullptr)
{
    std::vector<uint32_t> out((size_t)w * (h + 1), 0);
    auto mid = [](p3 u, p3 v) { return p3{(u.x + v.x) * 0.5f, (u.y + v.y) * 0.5f, (u.z + v.z) * 0.5f}; };
    const p3 m12 = mid(a[1], a[2]), m20 = mid(a[2], a[0]), m01 = mid(a[0], a[1]);
    const p3 arc[3][3] = {{m12, a[2], m20}, {m20, a[0], m01}, {m01, a[1], m12}};
    float px = 0, py = 0;
    int j = 0;
    for (float t : curve_params()) {
        const int k = (int)floorf(t) - 1;
        const float u = t - floorf(t);
        float x = gfx_bezier2(arc[k][0].x, arc[k][1].x, arc[k][2].x, u);
        float y = gfx_bezier2(arc[k][0].y, arc[k][1].y, arc[k][2].y, u);
        float z = gfx_bezier2(arc[k][0].z, arc[k][1].z, arc[k][2].z, u);
        if (points)
            points->push_back({x, y, z});
        gfx_project(&x, &y, &z, 4096.0f);
        if (j++ > 0)
            gfx_line_aa(out.data(), engine_trunc32(px), engine_trunc32(py), engine_trunc32(x), engine_trunc32(y),
                        white, (uint8_t)op, 1);
        px = x;
        py = y;
    }
    return out;
}

// 31 points: the first and the last on the midpoint of corners 1 and 2.
TEST_F(Extra3dOutline, TheCurveClosesOnTheMidpointOfCornersOneAndTwo)
{
    const std::vector<float> ts = curve_params();
    ASSERT_EQ(ts.size(), 31u);
    EXPECT_GT(ts[10], 2.0f);
    EXPECT_LT(ts[20], 3.0f);
    EXPECT_LT(ts[30], 4.0f);
    EXPECT_GT(ts[30], 3.99f);
    const p3 a[3] = {{-20, -10, 400}, {20, -12, 420}, {2, 20, 380}};
    std::vector<p3> pts;
    curve(a, 255, 320, 240, &pts);
    EXPECT_EQ(pts[0].x, 11.0f);
    EXPECT_EQ(pts[0].y, 4.0f);
    EXPECT_EQ(pts[0].z, 400.0f);
    EXPECT_NEAR(pts[30].x, 11.0f, 1e-3);
    EXPECT_NEAR(pts[30].y, 4.0f, 1e-3);
    EXPECT_NEAR(pts[30].z, 400.0f, 1e-3);
}

// The opacity (1 - n.cz) x 255 reaches the line as its low byte: 0 turned
// away, 255 edge-on, 254 facing the viewer.
TEST_F(Extra3dOutline, OpacityFromTheNormalsCameraZ)
{
    const p3 a[3] = {{-20, -10, 400}, {20, -12, 420}, {2, 20, 380}};
    const struct {
        float cz;
        int32_t op;
    } cases[] = {{1.0f, 0}, {0.0f, 255}, {-1.0f, 510}, {0.5f, 127}, {-0.01f, 257}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cz);
        fill(frame(0), 0);
        t.normal(0.3f, 0, c.cz);
        extra3d_face_curve_outline(frame(0), 0, &t.f);
        EXPECT_TRUE(same(frame(0), curve(a, c.op, 320, 240).data()));
        if ((c.op & 255) == 0) {
            EXPECT_EQ(lit(frame(0)), 0);
        } else if ((c.op & 255) > 100) {
            EXPECT_GT(lit(frame(0)), 50);
        }
    }
    // A normal of a face without area, or a camera z above 1: nothing.
    fill(frame(0), 0);
    t.normal(NAN, NAN, NAN);
    extra3d_face_curve_outline(frame(0), 0, &t.f);
    extra3d_face_curve_explode(frame(0), 0, &t.f);
    t.normal(0, 0, 1.01f);
    extra3d_face_curve_outline(frame(0), 0, &t.f);
    EXPECT_EQ(lit(frame(0)), 0);
}

// Without a stamp the flying outline is the still one, and the normal's x
// and y still turn away from the axis on the first corner's side.
TEST_F(Extra3dOutline, UnstampedFacesDrawInPlaceAndTurnTheirNormal)
{
    std::vector<uint32_t> still(frame(0), frame(0) + 320 * 241);
    extra3d_face_curve_outline(still.data(), 0, &t.f);
    const struct {
        float c0x, c0y, nx, ny, want_x, want_y;
    } cases[] = {
        {-20, -10, 0.6f, 0.3f, -0.6f, -0.3f}, {-20, -10, -0.6f, -0.3f, -0.6f, -0.3f},
        {20, 10, -0.6f, -0.3f, 0.6f, 0.3f},   {20, 10, 0.6f, 0.3f, 0.6f, 0.3f},
        {0, 0, 0.6f, -0.3f, 0.6f, -0.3f},
    };
    for (const auto& c : cases) {
        extra3d_test_face f;
        const float p[3][3] = {{c.c0x, c.c0y, 400}, {20, -12, 420}, {2, 20, 380}};
        f.camera(p);
        f.normal(c.nx, c.ny, -0.5f);
        f.f.index = 3;
        extra3d_face_curve_explode(frame(0), 0, &f.f);
        EXPECT_EQ(f.n.cx, c.want_x);
        EXPECT_EQ(f.n.cy, c.want_y);
        EXPECT_EQ(f.n.cz, -0.5f);
    }
    fill(frame(0), 0);
    extra3d_face_curve_explode(frame(0), 0, &t.f);
    EXPECT_TRUE(same(frame(0), still.data()));
    EXPECT_EQ(t.n.cx, -0.6f);
}

// Stamped faces fly a units along the turned normal, a = (now - stamp) /
// (fly_ms - 3 (stamp mod 7)): stamps 1000 and 1001 at 200 ms a unit give
// 182 and 200; past 50 units a face is gone.
TEST_F(Extra3dOutline, StampedFacesFlyAlongTheirNormal)
{
    const struct {
        int32_t stamp, since;
        float age;   // negative: nothing drawn
    } cases[] = {
        {1000, 1820, 10.0f}, {1001, 2000, 10.0f}, {1001, 0, 0.0f}, {1001, 10000, 50.0f},
        {1001, 10001, -1},   {1000, 9100, 50.0f}, {1000, 9101, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp + c.since);
        times[5] = c.stamp;
        engine_time_ms = c.stamp + c.since;
        t.normal(0.6f, 0, -0.8f);
        fill(frame(0), 0);
        extra3d_face_curve_explode(frame(0), 0, &t.f);
        if (c.age < 0) {
            EXPECT_EQ(lit(frame(0)), 0);
            continue;
        }
        // Turned to -0.6: the first corner lies left of the axis.
        p3 a[3] = {{-20, -10, 400}, {20, -12, 420}, {2, 20, 380}};
        for (p3& q : a) {
            q.x = q.x + c.age * -0.6f;
            q.y = q.y + c.age * 0.0f;
            q.z = q.z + c.age * -0.8f;
        }
        const int32_t op = engine_trunc32((1.0f - -0.8f) * 255.0f);
        EXPECT_TRUE(same(frame(0), curve(a, op, 320, 240).data()));
        if (c.age <= 10.0f) {   // further out it has left the picture
            EXPECT_GT(lit(frame(0)), 50);
        }
    }
}

// Shrinking: at 50 units the face has collapsed into its centre; just past
// it, nothing.
TEST_F(Extra3dOutline, ShrinkingFacesEndAsAPoint)
{
    extra3d_fly_shrink = 1;
    times[5] = 1001;
    engine_time_ms = 11001;
    extra3d_face_curve_explode(frame(0), 0, &t.f);
    float gx = 0, gy = 0, gz = 0;
    const p3 a[3] = {{-20, -10, 400}, {20, -12, 420}, {2, 20, 380}};
    for (const p3& q : a) {
        gx += q.x + 50.0f * -0.6f;
        gy += q.y;
        gz += q.z + 50.0f * -0.8f;
    }
    gx /= 3;
    gy /= 3;
    gz /= 3;
    gfx_project(&gx, &gy, &gz, 4096.0f);
    int64_t n = 0;
    for (int32_t y = 0; y < 240; y++)
        for (int32_t x = 0; x < 320; x++)
            if (pixel(0, x, y) & 0xFFFFFF) {
                n++;
                EXPECT_LE(std::abs(x - (int32_t)gx), 1) << x << "," << y;
                EXPECT_LE(std::abs(y - (int32_t)gy), 1) << x << "," << y;
            }
    EXPECT_LE(n, 4);
    // Halfway it is smaller than the unshrunk face at the same age.
    fill(frame(0), 0);
    engine_time_ms = 1001 + 5000;
    extra3d_face_curve_explode(frame(0), 0, &t.f);
    const int64_t shrunk = lit(frame(0));
    extra3d_fly_shrink = 0;
    fill(frame(0), 0);
    extra3d_face_curve_explode(frame(0), 0, &t.f);
    EXPECT_LT(shrunk, lit(frame(0)));
    EXPECT_GT(shrunk, 0);
    fill(frame(0), 0);
    extra3d_fly_shrink = 1;
    engine_time_ms = 11002;
    extra3d_face_curve_explode(frame(0), 0, &t.f);
    EXPECT_EQ(lit(frame(0)), 0);
}

// The front-only flight: a face whose normal points toward the viewer
// neither draws nor turns; the others draw as the flying outline.
TEST_F(Extra3dOutline, FrontFlightSkipsFacesTowardTheViewer)
{
    times[5] = 1001;
    engine_time_ms = 3001;
    t.normal(0.6f, 0, -0.1f);
    extra3d_face_curve_explode_front(frame(0), 0, &t.f);
    EXPECT_EQ(lit(frame(0)), 0);
    EXPECT_EQ(t.n.cx, 0.6f);
    t.normal(0.6f, 0, 0.2f);
    extra3d_face_curve_explode_front(frame(0), 0, &t.f);
    EXPECT_EQ(t.n.cx, -0.6f);
    std::vector<uint32_t> front(frame(0), frame(0) + 320 * 241);
    fill(frame(0), 0);
    t.normal(0.6f, 0, 0.2f);
    extra3d_face_curve_explode(frame(0), 0, &t.f);
    EXPECT_TRUE(same(frame(0), front.data()));
    EXPECT_GT(lit(frame(0)), 50);
}

// A face numbered past the time tables, or no table: skipped, normal kept.
TEST_F(Extra3dOutline, FacesPastTheTimeTableAreSkipped)
{
    for (int32_t index : {40, 41, -1}) {
        t.f.index = index;
        t.normal(0.6f, 0, -0.8f);
        extra3d_face_curve_explode(frame(0), 0, &t.f);
        extra3d_face_curve_explode_front(frame(0), 0, &t.f);
        EXPECT_EQ(t.n.cx, 0.6f);
    }
    t.f.index = 5;
    extra3d_face_times = nullptr;
    extra3d_face_curve_explode(frame(0), 0, &t.f);
    EXPECT_EQ(lit(frame(0)), 0);
}

}  // namespace
