#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "platform/plat_rand.h"
#include "r3d/scene/r3d_transform.h"
#include "r3d/scene/r3d_walk.h"
#include "tests/r3d/r3d_test_object.h"

namespace {

struct R3dTransform : R3dSceneFixture {};

// An object 1000 ahead of the camera, or the camera 1000 behind the object,
// put the same points on the same pixels, in both orders of calls.
TEST_F(R3dTransform, ProjectionOfAnObjectAtDepth1000)
{
    r3d_mat4 placed = identity, moved_camera = identity;
    r3d_mat_translate(&placed, 0, 0, 1000);
    r3d_mat_translate(&moved_camera, 0, 0, -1000);
    struct {
        const r3d_mat4* object_matrix;
        const r3d_mat4* camera;
    } cases[] = {{&placed, &identity}, {&identity, &moved_camera}};
    for (auto& c : cases)
        for (int simple = 0; simple < 2; simple++) {
            test_object t({{0, 0, 0}, {100, 50, 0}, {-60, 30, 0}}, {{0, 1, 2}});
            t->matrix = *c.object_matrix;
            clip(0, 500, 2000);
            if (simple) {
                r3d_cull_simple(0, t.get(), c.camera);
                r3d_transform_all(t.get(), c.camera, nullptr);
                r3d_project_all(t.get());
                EXPECT_EQ(t.vx(1).outside, 1);  // beyond the right side of the view
            } else {
                r3d_cull_build_lists(0, t.get(), c.camera);
                EXPECT_EQ(t->n_vertices_listed, 3);  // two inside, one outside corner
                EXPECT_EQ(t->n_faces_clip, 1);
                r3d_transform_listed(t.get(), c.camera);
                r3d_project_listed(t.get());
            }
            // The point off the view: listed with its crossing face, or
            // transformed on its own.
            if (simple) {
                t.vx(1).outside = 0;
                r3d_transform_all(t.get(), c.camera, nullptr);
                r3d_project_all(t.get());
            }
            EXPECT_EQ(t.vx(0).sx, 320);
            EXPECT_EQ(t.vx(0).sy, 240);
            EXPECT_EQ(t.vx(1).sx, 729);  // 409.6 + 320
            EXPECT_EQ(t.vx(1).sy, 35);   // 240 - 204.8
            EXPECT_FLOAT_EQ(t.vx(1).cz, 1000.0f);
            EXPECT_EQ(t.vx(1).x, 100.0f);  // the vertex keeps its object-space position
        }
}

// A face normal is rotated, never moved: the translation leaves it (0, 0, 1),
// a quarter turn about x turns it with the points.
TEST_F(R3dTransform, NormalKeepsItsDirection)
{
    test_object t({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}});
    model3d_vertex* n = t.face(0).normal;
    ASSERT_EQ(n->kind, R3D_VERTEX_NORMAL);
    ASSERT_FLOAT_EQ(n->z, 1.0f);
    r3d_mat_translate(&t->matrix, 0, 0, 1000);
    clip(0, 500, 2000);
    r3d_cull_build_lists(0, t.get(), &identity);
    ASSERT_EQ(t->n_normals_listed, 1);
    r3d_transform_listed(t.get(), &identity);
    EXPECT_EQ(n->cx, 0.0f);
    EXPECT_EQ(n->cy, 0.0f);
    EXPECT_EQ(n->cz, 1.0f);

    n->cz = 0;
    r3d_transform_all(t.get(), &identity, nullptr);
    EXPECT_EQ(n->cz, 1.0f);

    r3d_mat_rotate_x(&t->matrix, (float)M_PI_2);
    r3d_transform_all(t.get(), &identity, nullptr);
    EXPECT_NEAR(n->cx, 0.0f, 1e-6);
    EXPECT_NEAR(std::fabs(n->cy), 1.0f, 1e-6);
    EXPECT_NEAR(n->cz, 0.0f, 1e-6);
    EXPECT_NEAR(n->cx * n->cx + n->cy * n->cy + n->cz * n->cz, 1.0f, 1e-6);
}

std::vector<int32_t> deformed;

void lift_y(int32_t index, float*, float* y, float*, float, float oy, float)
{
    deformed.push_back(index);
    *y = oy + 10;
}

// The deform callback moves the transformed copy only; points flagged outside
// are neither deformed nor transformed.
TEST_F(R3dTransform, DeformMovesTheCopyOnly)
{
    test_object t({{0, 0, 0}, {20, 0, 0}, {0, 20, 0}, {0, 0, 0}}, {{0, 1, 2}});
    r3d_mat_translate(&t->matrix, 0, 0, 1000);
    t.vx(3).outside = 1;
    t.vx(3).cx = 7;
    deformed.clear();
    r3d_transform_all(t.get(), &identity, lift_y);
    r3d_project_all(t.get());
    EXPECT_EQ(deformed, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(t.vx(0).y, 0.0f);
    EXPECT_EQ(t.vx(0).cy, 10.0f);
    EXPECT_EQ(t.vx(0).sy, 199);  // 240 - 10 x 4096 / 1000 = 199.04
    EXPECT_EQ(t.vx(3).cx, 7.0f);
    // The normal is rotated, not deformed.
    EXPECT_EQ(t.face(0).normal->cz, 1.0f);
}

// Truncation toward zero; a depth of 0 or a value that is not a number gives
// the most negative integer, which every filler rejects.
TEST_F(R3dTransform, ProjectionTruncatesTowardZero)
{
    struct {
        float cx, cy, cz;
        int32_t sx, sy;
    } cases[] = {
        {-320.7f, 0, 4096, 0, 240},   // -0.7 -> 0, not -1
        {-321.5f, 0, 4096, -1, 240},  // -1.5 -> -1
        {0, 240.9f, 4096, 320, 0},    // -0.9 -> 0
        {1, 1, 0, INT32_MIN, INT32_MIN},
        {0, 0, 0, INT32_MIN, INT32_MIN},  // 0 / 0
        {1e30f, 0, 1e-10f, INT32_MIN, 240},
        {NAN, 0, 100, INT32_MIN, 240},
    };
    for (auto& c : cases) {
        model3d_vertex v{};
        v.cx = c.cx;
        v.cy = c.cy;
        v.cz = c.cz;
        r3d_project_vertex(&v);
        EXPECT_EQ(v.sx, c.sx) << c.cx << " " << c.cz;
        EXPECT_EQ(v.sy, c.sy) << c.cy << " " << c.cz;
    }
}

// A camera without an inverse leaves every vertex as it was.
TEST_F(R3dTransform, SingularCameraTransformsNothing)
{
    test_object t({{0, 0, 0}, {20, 0, 0}, {0, 20, 0}}, {{0, 1, 2}});
    r3d_mat4 flat = identity;
    flat.m[2][2] = 0;
    t.vx(1).cx = 5;
    t->n_vertices_listed = 1;
    t->vertex_list[0] = &t.vx(1);
    r3d_transform_listed(t.get(), &flat);
    r3d_transform_all(t.get(), &flat, nullptr);
    EXPECT_EQ(t.vx(1).cx, 5.0f);
    EXPECT_EQ(t.vx(0).cz, 0.0f);
}

TEST_F(R3dTransform, FaceSettersAndStats)
{
    test_object t({{0, 0, 0}, {20, 0, 0}, {0, 20, 0}}, {{0, 1, 2}, {2, 1, 0}});
    picture tex{};
    const uint8_t rgb[3] = {1, 2, 3};
    r3d_set_face_texture(t.get(), &tex);
    r3d_set_face_color(t.get(), rgb);
    r3d_set_face_param(t.get(), -9);
    for (int k = 0; k < 2; k++) {
        EXPECT_EQ(t.face(k).texture, &tex);
        EXPECT_EQ(t.face(k).color[0] * 100 + t.face(k).color[1] * 10 + t.face(k).color[2], 123);
        EXPECT_EQ(t.face(k).param, -9);
    }
    r3d_print_object_stats(t.get());
}

// One face of three corners, 3 steps: each corner starts a walk of three
// entries, each a corner of the face and different from the one before.
TEST_F(R3dTransform, WalkOverOneFace)
{
    test_object t({{0, 0, 0}, {20, 0, 0}, {0, 20, 0}}, {{0, 1, 2}});
    crt_srand(5);
    std::vector<int32_t> out(9 + 4, -7);
    r3d_mesh_random_walk(out.data(), t.get(), 3);
    for (int w = 0; w < 3; w++) {
        EXPECT_EQ(out[w * 3], w);
        for (int s = 1; s < 3; s++) {
            EXPECT_GE(out[w * 3 + s], 0);
            EXPECT_LE(out[w * 3 + s], 2);
            EXPECT_NE(out[w * 3 + s], out[w * 3 + s - 1]);
        }
    }
    for (int i = 9; i < 13; i++)
        EXPECT_EQ(out[i], -7);  // nothing past face_count x 3 x steps

    // Steps of 1 or less: the corners alone.
    std::vector<int32_t> one(3 + 1, -7);
    r3d_mesh_random_walk(one.data(), t.get(), 0);
    EXPECT_EQ(one, (std::vector<int32_t>{0, 1, 2, -7}));
}

// A walk on a face whose corners are all one vertex repeats its entry to the
// end instead of searching for another corner for ever; a face with a corner
// twice still leads on.
TEST_F(R3dTransform, WalkStopsOnAOneVertexFace)
{
    test_object t({{0, 0, 0}, {20, 0, 0}, {0, 20, 0}, {20, 20, 0}}, {{0, 1, 2}, {3, 3, 3}, {1, 1, 2}});
    crt_srand(1);
    const int32_t steps = 40;
    std::vector<int32_t> out(3 * 3 * steps + 1, -7);
    r3d_mesh_random_walk(out.data(), t.get(), steps);
    EXPECT_EQ(out.back(), -7);
    // The walks starting on the one-vertex face stay on vertex 3; the others
    // never reach it and never repeat an entry.
    for (int w = 0; w < 9; w++)
        for (int s = 0; s < steps; s++) {
            int32_t e = out[w * steps + s];
            if (w >= 3 && w < 6) {
                ASSERT_EQ(e, 3);
            } else {
                ASSERT_TRUE(e >= 0 && e <= 2);
                if (s)
                    ASSERT_NE(e, out[w * steps + s - 1]);
            }
        }
}

// The curve through a path: count 3 or max_points 257 draws nothing; count 4
// draws one segment, from the first point toward the midpoint of the next
// two, and nothing near the later points.
TEST_F(R3dTransform, WalkCurveSegments)
{
    test_object t({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{0, 1, 2}});
    // Camera space set directly: a path going right at depth 800.
    const float xs[4] = {-60, -30, 0, 60};
    for (int j = 0; j < 4; j++) {
        t.vx(j).cx = xs[j];
        t.vx(j).cy = 0;
        t.vx(j).cz = 800;
    }
    const int32_t path[4] = {0, 1, 2, 3};
    test_frame f(640, 480);
    r3d_draw_walk_curve(f.px(), t.get(), path, 3, 255, 0, 16);
    EXPECT_EQ(f.count_not(0), 0);
    r3d_draw_walk_curve(f.px(), t.get(), path, 4, 255, 0, 257);
    EXPECT_EQ(f.count_not(0), 0);
    const int32_t bad_path[4] = {0, 99, 2, 3};
    r3d_draw_walk_curve(f.px(), t.get(), bad_path, 4, 255, 0, 16);
    EXPECT_EQ(f.count_not(0), 0);
    const int32_t bad_start[4] = {-1, 1, 2, 3};
    r3d_draw_walk_curve(f.px(), t.get(), bad_start, 4, 255, 0, 16);
    EXPECT_EQ(f.count_not(0), 0);

    r3d_draw_walk_curve(f.px(), t.get(), path, 4, 255, 0, 256);
    // x from -60 to -15 at depth 800: columns 320 - 307.2 = 12 to 320 - 76.8 = 243.
    int drawn = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            if (f.at(x, y)) {
                drawn++;
                EXPECT_TRUE(x >= 12 && x <= 244 && y >= 239 && y <= 241) << x << "," << y;
            }
    EXPECT_GT(drawn, 200);
    EXPECT_TRUE(f.guards_intact());

    // A vertex flagged outside ends the control points there: nothing.
    test_frame g(640, 480);
    t.vx(1).outside = 1;
    r3d_draw_walk_curve(g.px(), t.get(), path, 4, 255, 0, 16);
    EXPECT_EQ(g.count_not(0), 0);
}

TEST_F(R3dTransform, WireEdgesKeepOrderedPairsOnce)
{
    r3d_wire_edges.count = 0;
    r3d_wire_edge_add(1, 2);
    r3d_wire_edge_add(2, 1);
    r3d_wire_edge_add(1, 2);
    EXPECT_EQ(r3d_wire_edges.count, 2);
    r3d_wire_edges.count = R3D_WIRE_EDGES_MAX;
    r3d_wire_edge_add(7, 8);
    EXPECT_EQ(r3d_wire_edges.count, R3D_WIRE_EDGES_MAX);
    r3d_wire_edges.count = 0;
}

}  // namespace
