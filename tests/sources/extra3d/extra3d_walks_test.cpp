// The mesh-walk curves and spikes one face at a time: how many arcs a walk
// gives, the faces each walk callback draws with which opacities and
// spreads, the stamps of the face window, and the spike's wedge.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_geom.h"
#include "gfx/gfx_line.h"
#include "r3d/scene/r3d_walk.h"
#include "tests/sources/extra3d/extra3d_fixture.h"

namespace {

const int32_t CH = 2;
const int32_t FACES = 300;

// 32 points in a row along camera x at depth 2000 (step 0.1), 9 units
// apart: 18.432 pixels at 640 x 480, point j at column 12.8 + 18.432 j.
// Every face's walks run 0..31 (walks 0 and 2) and 31..0 (walk 1).
struct Extra3dWalks : Extra3dFaceTest {
    std::vector<model3d_vertex> verts = std::vector<model3d_vertex>(32);
    std::vector<model3d_face> faces = std::vector<model3d_face>(FACES);
    model3d_object obj{};
    std::vector<int32_t> table = std::vector<int32_t>((size_t)FACES * EXTRA3D_WALKS_PER_FACE);
    std::vector<int32_t> times = std::vector<int32_t>(FACES, 0);
    model3d_vertex normal;

    void SetUp() override
    {
        Extra3dFaceTest::SetUp();
        size(640, 480);
        for (int32_t j = 0; j < 32; j++) {
            verts[j].cx = -150.0f + 9.0f * (float)j;
            verts[j].cy = 0;
            verts[j].cz = 2000;
        }
        normal.cz = 0.5f;
        for (int32_t i = 0; i < FACES; i++) {
            faces[i].v[0] = &verts[0];
            faces[i].v[1] = &verts[1];
            faces[i].v[2] = &verts[2];
            faces[i].normal = &normal;
            faces[i].index = i;
            for (int32_t j = 0; j < 32; j++) {
                table[(size_t)i * 96 + j] = j;
                table[(size_t)i * 96 + 32 + j] = 31 - j;
                table[(size_t)i * 96 + 64 + j] = j;
            }
        }
        obj.vertex_count = 32;
        obj.face_count = FACES;
        obj.vertices = verts.data();
        obj.faces = faces.data();
        extra3d_slot_object[CH] = &obj;
        extra3d_slot_walks[CH] = table.data();
        extra3d_slot_amount[CH] = 0;
        extra3d_face_times = times.data();
        extra3d_stamp_len = FACES;
    }
    // The rightmost column with picture, -1 for none.
    int32_t right_end()
    {
        for (int32_t x = 639; x >= 0; x--)
            for (int32_t y = 0; y < 480; y++)
                if (pixel(0, x, y) & 0xFFFFFF)
                    return x;
        return -1;
    }
    std::vector<uint32_t> walk(const int32_t* w, int32_t count, int32_t opacity, float spread)
    {
        std::vector<uint32_t> out((size_t)640 * 481, 0);
        extra3d_face_walk_curve(out.data(), &obj, w, count, opacity, spread);
        return out;
    }
    const int32_t* walk_of(int32_t face, int32_t w) { return table.data() + (size_t)face * 96 + (size_t)w * 32; }
};

// A walk of 32 entries gives 29 arcs, one of 16 gives 13; a first outside
// vertex j ends it after j - 2 arcs, so vertices 1 and 2 leave nothing.
// The curve ends near the middle of the arc count's points A + 0.5 (the
// last sample a step before).
TEST_F(Extra3dWalks, ArcsOfAWalk)
{
    const int32_t path[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                              16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    const struct {
        int32_t count, outside, arcs;
    } cases[] = {{32, -1, 29}, {16, -1, 13}, {31, -1, 28}, {4, -1, 1}, {3, -1, 0}, {32, 1, 0},
                 {32, 2, 0},   {32, 3, 1},   {32, 10, 8},  {32, 30, 28}, {32, 31, 29}, {32, 0, 29}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " " + std::to_string(c.outside));
        if (c.outside >= 0)
            verts[c.outside].outside = 1;
        fill(frame(0), 0);
        extra3d_face_walk_curve(frame(0), &obj, path, c.count, 255, 0);
        if (c.outside >= 0)
            verts[c.outside].outside = 0;
        const int32_t end = right_end();
        if (c.arcs == 0) {
            EXPECT_EQ(end, -1);
            continue;
        }
        // Arc 0 ends at point 1.5 with its x going 2u - u^2 / 2; the others
        // run straight from k + 0.5 to k + 1.5.
        const float lo = c.arcs == 1 ? 1.39f : (float)c.arcs + 0.39f;
        const float hi = (float)c.arcs + 0.5f;
        EXPECT_GE(end, (int32_t)(12.8f + 18.432f * lo) - 1);
        EXPECT_LE(end, (int32_t)(12.8f + 18.432f * hi) + 1);
    }
}

// The fan-out factor: 1 up to point 8, then growing with each point's
// eighth and sixteenth, each growth summed in double.
TEST_F(Extra3dWalks, FanOutFactorAlongTheCurve)
{
    const struct {
        float spread;
        int32_t point;
        double factor;
    } cases[] = {{1, 8, 1.0},   {1, 9, 1.001},  {1, 16, 1.008}, {1, 32, 1.128},
                 {1, 60, 1.616}, {-1, 9, 0.999}, {-1, 60, 0.384}, {0, 60, 1.0}};
    for (const auto& c : cases) {
        float g = 1.0f;
        for (int32_t k = 0; k < c.point; k++)
            g = r3d_walk_fan_step(g, k, c.spread);
        EXPECT_NEAR(g, c.factor, 2e-5) << c.spread << " " << c.point;
    }
}

// The window of faces first..first + window: the walks of a face in it are
// drawn at 255 with the slot's spread; a face without a stamp gets the
// engine time first (time 0 leaves it unstamped). The plane's window takes
// the low eight bits of the face number.
TEST_F(Extra3dWalks, FaceWindowDrawsAndStamps)
{
    extra3d_face_first = 10;
    extra3d_face_window = 5;
    extra3d_slot_amount[CH] = 0.5f;
    extra3d_sweep_x = verts[0].cx;   // the plane at the first corner: 255
    engine_time_ms = 777;
    times[12] = 55;
    for (int32_t i : {9, 10, 12, 15, 16, 265, 266, 271, 272}) {
        SCOPED_TRACE(i);
        const bool in = i >= 10 && i <= 15;
        const bool in_plane = in || (i >= 266 && i <= 271);
        std::vector<uint32_t> want((size_t)640 * 481, 0);
        for (int32_t w = 0; w < 3; w++)
            extra3d_face_walk_curve(want.data(), &obj, walk_of(i, w), 32, 255, 0.5f);
        fill(frame(0), 0);
        extra3d_face_walks_window(frame(0), CH, &faces[i]);
        if (in)
            EXPECT_TRUE(same(frame(0), want.data()));
        else
            EXPECT_EQ(lit(frame(0)), 0);
        EXPECT_EQ(times[i], i == 12 ? 55 : in ? 777 : 0);
        fill(frame(0), 0);
        extra3d_face_walks_plane(frame(0), CH, &faces[i]);
        if (in_plane)
            EXPECT_TRUE(same(frame(0), want.data()));
        else
            EXPECT_EQ(lit(frame(0)), 0);
    }
    // Stamped at time 0: still 0, stamped again later.
    engine_time_ms = 0;
    times[13] = 0;
    extra3d_face_walks_window(frame(0), CH, &faces[13]);
    EXPECT_EQ(times[13], 0);
    engine_time_ms = 40;
    extra3d_face_walks_window(frame(0), CH, &faces[13]);
    EXPECT_EQ(times[13], 40);

    // First 252: the plane finds only the keys 252 to 255.
    extra3d_face_first = 252;
    int32_t drawn = 0;
    for (int32_t i = 0; i < FACES; i++) {
        fill(frame(0), 0);
        extra3d_face_walks_plane(frame(0), CH, &faces[i]);
        drawn += lit(frame(0)) > 0;
    }
    EXPECT_EQ(drawn, 4);
}

// The plane's opacity falls by 7 a unit of camera x between the first
// corner and the sweep, 0 from 255/7 on.
TEST_F(Extra3dWalks, PlaneOpacityFallsWithTheDistance)
{
    extra3d_face_first = 0;
    extra3d_face_window = 5;
    const struct {
        float away;
        int32_t opacity;
    } cases[] = {{0, 255}, {10, 185}, {-10, 185}, {36.4f, 0}, {36.5f, 0}, {200, 0}, {1.1f, 247}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        extra3d_sweep_x = verts[0].cx + c.away;
        fill(frame(0), 0);
        extra3d_face_walks_plane(frame(0), CH, &faces[3]);
        std::vector<uint32_t> want((size_t)640 * 481, 0);
        for (int32_t w = 0; w < 3; w++)
            extra3d_face_walk_curve(want.data(), &obj, walk_of(3, w), 32, c.opacity, 0);
        EXPECT_TRUE(same(frame(0), want.data()));
        EXPECT_EQ(lit(frame(0)) > 0, c.opacity > 1);
    }
}

// The cycle: group (time >> 6) mod 15 of the face numbers mod 16, 64 ms a
// group; group 15 never; walk 0 only at 96.
TEST_F(Extra3dWalks, CycleThroughFifteenOfSixteenGroups)
{
    extra3d_slot_amount[CH] = 0;
    const std::vector<uint32_t> want = walk(walk_of(0, 0), 32, 96, 0);
    for (int32_t t : {0, 63, 64, 127, 128, 895, 896, 959, 960, 1023, 1024, 5000}) {
        engine_time_ms = t;
        const int32_t group = (t / 64) % 15;
        for (int32_t i = 0; i < 48; i++) {
            fill(frame(0), 0);
            extra3d_face_walk_cycle(frame(0), CH, &faces[i]);
            if (i % 16 == group)
                EXPECT_TRUE(same(frame(0), want.data())) << t << " " << i;
            else
                ASSERT_EQ(lit(frame(0)), 0) << t << " " << i;
        }
    }
    for (int32_t t = 0; t < 2000; t += 16) {
        engine_time_ms = t;
        fill(frame(0), 0);
        extra3d_face_walk_cycle(frame(0), CH, &faces[15]);
        extra3d_face_walk_cycle(frame(0), CH, &faces[31]);
        ASSERT_EQ(lit(frame(0)), 0) << t;
    }
}

// The tumble at time 0: walk 0 at 192 - 192 z of the object normal, walks 1
// and 2 at |192 x| and |192 y|, 16 entries, spread index / 50 + the slot's.
TEST_F(Extra3dWalks, TumbleOpacitiesFromTheTurnedNormal)
{
    normal.x = 0.6f;
    normal.y = -0.48f;
    normal.z = 0.64f;
    extra3d_slot_amount[CH] = 0.25f;
    engine_time_ms = 0;
    extra3d_face_walks_tumble(frame(0), CH, &faces[25]);
    std::vector<uint32_t> want((size_t)640 * 481, 0);
    const int32_t op[3] = {(int32_t)(192.0f - 0.64f * 192.0f), 115, 92};
    for (int32_t w = 0; w < 3; w++)
        extra3d_face_walk_curve(want.data(), &obj, walk_of(25, w), 16, op[w], 25.0f / 50.0f + 0.25f);
    EXPECT_TRUE(same(frame(0), want.data()));
    EXPECT_GT(lit(frame(0)), 100);
    // Later the normal has turned: other opacities.
    engine_time_ms = 900;
    fill(frame(0), 0);
    extra3d_face_walks_tumble(frame(0), CH, &faces[25]);
    EXPECT_FALSE(same(frame(0), want.data()));
    // A normal toward the viewer, or not a number: nothing.
    fill(frame(0), 0);
    normal.cz = -0.01f;
    extra3d_face_walks_tumble(frame(0), CH, &faces[25]);
    normal.cz = NAN;
    extra3d_face_walks_tumble(frame(0), CH, &faces[25]);
    EXPECT_EQ(lit(frame(0)), 0);
}

// The spike: even stamped faces with a normal not toward the viewer; the
// tip a / d units from the centre against the normal; opacity twice the
// depth, its low byte.
struct Extra3dSpike : Extra3dFaceTest {
    extra3d_test_face t;
    std::vector<int32_t> times = std::vector<int32_t>(400, 0);

    void SetUp() override
    {
        Extra3dFaceTest::SetUp();
        size(320, 240);
        extra3d_face_times = times.data();
        extra3d_stamp_len = 400;
        extra3d_fly_ms = 800;
        t.normal(0, -1, 0);
    }
    void at_depth(float z)
    {
        const float p[3][3] = {{-3, -1, z}, {3, -1, z}, {0, 2, z}};
        t.camera(p);
    }
    // The two lines as the spike draws them for age a (after the divisor).
    std::vector<uint32_t> wedge(float a, float z, uint8_t op)
    {
        std::vector<uint32_t> out((size_t)320 * 241, 0);
        const float gx = ((-3.0f + 3.0f) + 0.0f) / 3.0f, gy = ((-1.0f + -1.0f) + 2.0f) / 3.0f, gz = ((z + z) + z) / 3.0f;
        float tx = gx - 0.0f * a, ty = gy - -1.0f * a, tz = gz - 0.0f * a;
        float r1x, r1y, r2x, r2y, r1z = gz, r2z = gz;
        gfx_rotate2d(&r1x, &r1y, gx, gy, tx, ty, 0.03f);
        gfx_rotate2d(&r2x, &r2y, gx, gy, tx, ty, -0.03f);
        gfx_project(&tx, &ty, &tz, 4096.0f);
        gfx_project(&r1x, &r1y, &r1z, 4096.0f);
        gfx_project(&r2x, &r2y, &r2z, 4096.0f);
        const uint8_t white[3] = {255, 255, 255};
        gfx_line_aa(out.data(), engine_trunc32(r1x), engine_trunc32(r1y), engine_trunc32(tx), engine_trunc32(ty),
                    white, op, 0);
        gfx_line_aa(out.data(), engine_trunc32(r2x), engine_trunc32(r2y), engine_trunc32(tx), engine_trunc32(ty),
                    white, op, 0);
        return out;
    }
};

TEST_F(Extra3dSpike, WedgeFromStampedEvenFaces)
{
    const struct {
        int32_t index, stamp, since;
        float depth;
        float a;   // the tip's distance; negative: nothing
    } cases[] = {
        {0, 7, 1600, 127.9f, 1.0f},      // d = 2: a / 2
        {64, 7, 2400, 127.9f, 1.0f},     // d = 3
        {128, 7, 1600, 100.0f, 1.0f},    // d = 2 again
        {256, 14, 4800, 100.0f, 1.0f},   // d = 6
        {320, 21, 5600, 100.0f, 1.0f},   // d = 7
        {2, 1000, 782 * 3, 100.0f, 1.5f}, // 1000 mod 7 = 6: 782 ms a unit
        {0, 7, 80000, 100.0f, 50.0f},    // 100 units: still drawn
        {0, 7, 80001, 100.0f, -1},       // past 100
        {1, 7, 1600, 100.0f, -1},        // odd
        {3, 7, 1600, 100.0f, -1},
        {4, 0, 1600, 100.0f, -1},        // never stamped
        {400, 7, 1600, 100.0f, -1},      // past the time table
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        fill(frame(0), 0);
        if (c.index < 400)
            times[c.index] = c.stamp;
        t.f.index = c.index;
        at_depth(c.depth);
        engine_time_ms = c.stamp + c.since;
        extra3d_face_spike(frame(0), 0, &t.f);
        if (c.a < 0) {
            EXPECT_EQ(lit(frame(0)), 0);
            continue;
        }
        EXPECT_TRUE(same(frame(0), wedge(c.a, c.depth, (uint8_t)(int32_t)(c.depth * 2.0f)).data()));
        EXPECT_GT(lit(frame(0)), 10);
    }
}

// Opacity 255 at a centre depth of 127.9, 0 at 128; a normal toward the
// viewer draws nothing.
TEST_F(Extra3dSpike, OpacityRunsUpWithDepth)
{
    times[0] = 7;
    t.f.index = 0;
    engine_time_ms = 7 + 1600;
    at_depth(127.9f);
    extra3d_face_spike(frame(0), 0, &t.f);
    EXPECT_TRUE(same(frame(0), wedge(1.0f, 127.9f, 255).data()));
    EXPECT_GT(lit(frame(0)), 10);
    fill(frame(0), 0);
    at_depth(128.0f);
    extra3d_face_spike(frame(0), 0, &t.f);
    EXPECT_EQ(lit(frame(0)), 0);
    at_depth(100.0f);
    t.normal(0, -1, -0.01f);
    extra3d_face_spike(frame(0), 0, &t.f);
    EXPECT_EQ(lit(frame(0)), 0);
}

}  // namespace
