#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/mem.h"
#include "platform/plat_rand.h"
#include "r3d/scene/r3d_clip_faces.h"
#include "tests/r3d/r3d_test_object.h"

namespace {

struct R3dCull : R3dSceneFixture {
    void SetUp() override
    {
        R3dSceneFixture::SetUp();
        r3d_set_face_callback(0, record_face);
    }
};

// Orientation of a face on the screen: the sign of the cross product of its
// edges from the first corner.
int64_t winding(const model3d_vertex* a, const model3d_vertex* b, const model3d_vertex* c)
{
    int64_t w = ((int64_t)b->sx - a->sx) * ((int64_t)c->sy - a->sy) - ((int64_t)b->sy - a->sy) * ((int64_t)c->sx - a->sx);
    return (w > 0) - (w < 0);
}

void expect_corner(const model3d_vertex& v, float cx, float cy, float cz, float u, float vv, int shade)
{
    EXPECT_FLOAT_EQ(v.cx, cx);
    EXPECT_FLOAT_EQ(v.cy, cy);
    EXPECT_FLOAT_EQ(v.cz, cz);
    EXPECT_FLOAT_EQ(v.u, u);
    EXPECT_FLOAT_EQ(v.v, vv);
    EXPECT_EQ(v.shade, shade);
}

TEST_F(R3dCull, PlanesOfTheRenderSize)
{
    clip(3, 100, 900);
    r3d_build_planes(3, &identity);
    float a = (float)(atan2(320.0, 4096.0) - 0.001), b = (float)(atan2(240.0, 4096.0) - 0.001);
    const r3d_plane* p = r3d_planes[3];
    EXPECT_FLOAT_EQ(p[R3D_PLANE_LEFT].nx, cosf(a));
    EXPECT_FLOAT_EQ(p[R3D_PLANE_LEFT].nz, sinf(a));
    EXPECT_FLOAT_EQ(p[R3D_PLANE_RIGHT].nx, -cosf(a));
    EXPECT_FLOAT_EQ(p[R3D_PLANE_TOP].ny, -cosf(b));
    EXPECT_FLOAT_EQ(p[R3D_PLANE_BOTTOM].nz, sinf(b));
    EXPECT_EQ(p[R3D_PLANE_NEAR].d, -100.0f);
    EXPECT_EQ(p[R3D_PLANE_FAR].d, 900.0f);
    EXPECT_EQ(p[R3D_PLANE_FAR].nz, -1.0f);
    // The view is narrowed inside the screen edge: a point projecting on the
    // last column is outside, one a few pixels in is inside.
    EXPECT_EQ(r3d_point_outside(p, 320.0f * 500 / 4096, 0, 500), 1);
    EXPECT_EQ(r3d_point_outside(p, 315.0f * 500 / 4096, 0, 500), 0);
    EXPECT_EQ(r3d_point_outside(p, 0, 0, 99.9f), 1);
    EXPECT_EQ(r3d_point_outside(p, 0, 0, NAN), 1);
}

// With a near distance of 0 a cut on the near plane (and on all four side
// planes, which meet in the camera) has cz 0 and lands on the screen centre.
TEST_F(R3dCull, NearZeroPutsTheCutOnTheCentre)
{
    clip(0, 0, 2000);
    test_object t({{0, 0, -100}, {0, 0, 100}, {0, 4, 100}}, {{0, 1, 2}});
    draw_listed(0, t.get(), &identity);
    EXPECT_EQ(t.face(0).state, R3D_FACE_CLIP);
    int at_zero = 0;
    for (auto& s : seen_faces)
        for (auto& v : s.v)
            if (v.cz == 0.0f) {
                at_zero++;
                EXPECT_EQ(v.sx, 320);
                EXPECT_EQ(v.sy, 240);
            }
    EXPECT_GE(at_zero, 1);
}

// Corners outside different planes: hidden even though the face spans the
// view; nothing listed, nothing drawn.
TEST_F(R3dCull, CornersBeyondDifferentPlanesHideTheFace)
{
    clip(0, 100, 2000);
    test_object t({{-1000, 0, 1000}, {1000, 0, 1000}, {0, 1000, 1000}}, {{0, 1, 2}});
    draw_listed(0, t.get(), &identity);
    EXPECT_EQ(t.face(0).state, R3D_FACE_HIDDEN);
    EXPECT_EQ(t->n_vertices_listed, 0);
    EXPECT_EQ(t->n_normals_listed, 0);
    EXPECT_EQ(t->n_faces_clip, 0);
    EXPECT_TRUE(seen_faces.empty());
}

// One corner in front of the near plane: two faces, the cut corners
// interpolated in position, u, v and shade, both with the face's winding.
TEST_F(R3dCull, OneCornerPastNearGivesTwoFaces)
{
    clip(0, 100, 2000);
    test_object t({{0, 0, 20}, {-20, -10, 340}, {20, -10, 340}}, {{0, 1, 2}});
    const float uv[3][2] = {{0, 0}, {1, 0.5f}, {0.5f, 1}};
    const uint8_t shade[3] = {0, 200, 100};
    for (int j = 0; j < 3; j++) {
        t.vx(j).u = uv[j][0];
        t.vx(j).v = uv[j][1];
        t.vx(j).shade = shade[j];
    }
    t.face(0).index = 77;
    draw_listed(0, t.get(), &identity);
    ASSERT_EQ(t.face(0).state, R3D_FACE_CLIP);
    EXPECT_EQ(t->n_vertices_listed, 3);  // two inside points and the outside corner
    r3d_project_all(t.get());
    int64_t original = winding(&t.vx(0), &t.vx(1), &t.vx(2));
    ASSERT_NE(original, 0);

    ASSERT_EQ(seen_faces.size(), 2u);
    // N1 on the first edge at t = 0.25, N2 on the third at t = 0.75.
    const seen_face &a = seen_faces[0], &b = seen_faces[1];
    expect_corner(a.v[0], 5, -2.5f, 100, 0.125f, 0.25f, 25);
    expect_corner(a.v[1], -20, -10, 340, 1, 0.5f, 200);
    expect_corner(a.v[2], 20, -10, 340, 0.5f, 1, 100);
    expect_corner(b.v[0], 5, -2.5f, 100, 0.125f, 0.25f, 25);
    expect_corner(b.v[1], -5, -2.5f, 100, 0.25f, 0.125f, 50);
    expect_corner(b.v[2], -20, -10, 340, 1, 0.5f, 200);
    EXPECT_EQ(b.v[1].sx, 115);  // -5 x 4096 / 100 + 320 = 115.2
    EXPECT_EQ(b.v[1].sy, 342);  // 240 + 102.4
    for (auto& s : seen_faces) {
        EXPECT_EQ(s.index, 77);
        EXPECT_EQ(s.depth, 340.0f);
        EXPECT_EQ(winding(&s.v[0], &s.v[1], &s.v[2]), original);
    }
}

TEST_F(R3dCull, TwoCornersPastNearGiveOneFace)
{
    clip(0, 100, 2000);
    test_object t({{0, 0, 340}, {-1, -1, 20}, {1, -1, 20}}, {{0, 1, 2}});
    draw_listed(0, t.get(), &identity);
    ASSERT_EQ(seen_faces.size(), 1u);
    const seen_face& s = seen_faces[0];
    expect_corner(s.v[0], 0, 0, 340, 0, 0, 255);
    expect_corner(s.v[1], -0.75f, -0.75f, 100, 0, 0, 255);
    expect_corner(s.v[2], 0.75f, -0.75f, 100, 0, 0, 255);
    EXPECT_EQ(s.depth, 340.0f);
    r3d_project_all(t.get());
    EXPECT_EQ(winding(&s.v[0], &s.v[1], &s.v[2]), winding(&t.vx(0), &t.vx(1), &t.vx(2)));
}

// A corner exactly on a plane is inside: the face is painted as it is, and a
// face clipped against that plane keeps its corners.
TEST_F(R3dCull, CornerOnAPlaneIsInside)
{
    clip(0, 100, 2000);
    test_object t({{0, 0, 100}, {-20, -10, 340}, {20, -10, 340}}, {{0, 1, 2}});
    draw_listed(0, t.get(), &identity);
    EXPECT_EQ(t.face(0).state, R3D_FACE_INSIDE);
    ASSERT_EQ(seen_faces.size(), 1u);
    EXPECT_EQ(seen_faces[0].face, &t.face(0));

    t.face(0).state = R3D_FACE_CLIP;
    r3d_clip_node* list = r3d_copy_crossing_faces(t.get());
    const r3d_plane near = {0, 0, 1, -100};
    r3d_clip_face_list(&list, &near);
    ASSERT_EQ(r3d_clip_list_count(list), 1);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(memcmp(list->face->v[i], &t.vx(i), sizeof(model3d_vertex)), 0) << i;
    EXPECT_NE(list->face->v[0], &t.vx(0));  // copies, not the object's records
    r3d_free_crossing_faces(list);
}

// The simple pass hides whatever is not wholly inside, touching the boundary
// or not, and never asks for clipping.
TEST_F(R3dCull, SimplePassLeavesNoClippedFace)
{
    clip(0, 100, 2000);
    test_object t({{0, 0, 300}, {-20, -10, 340}, {20, -10, 340}, {0, 0, 20}, {0, 0, 3000}},
                  {{0, 1, 2}, {3, 1, 2}, {0, 1, 4}});
    t.face(1).state = R3D_FACE_CLIP;
    draw_simple(0, t.get(), &identity);
    EXPECT_EQ(t.face(0).state, R3D_FACE_INSIDE);
    EXPECT_EQ(t.face(1).state, R3D_FACE_HIDDEN);
    EXPECT_EQ(t.face(2).state, R3D_FACE_HIDDEN);
    ASSERT_EQ(seen_faces.size(), 1u);
    EXPECT_EQ(seen_faces[0].face, &t.face(0));
    EXPECT_EQ(t.vx(3).outside, 1);
    EXPECT_EQ(t.vx(0).outside, 0);
}

// A channel nobody set up has near and far 0: only points at z = 0 are in.
TEST_F(R3dCull, UnsetChannelKeepsOnlyDepthZero)
{
    ASSERT_EQ(r3d_near_dist[1], 0);
    ASSERT_EQ(r3d_far_dist[1], 0);
    EXPECT_EQ(r3d_near_dist[0], 500);
    EXPECT_EQ(r3d_far_dist[0], 2000);
    test_object t({{0, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, 0, 0.001f}}, {{0, 1, 2}});
    r3d_cull_build_lists(1, t.get(), &identity);
    EXPECT_EQ(t.vx(0).outside, 0);
    EXPECT_EQ(t.vx(1).outside, 1);
    EXPECT_EQ(t.vx(2).outside, 1);
    EXPECT_EQ(t.vx(3).outside, 1);
}

// Far more faces than the lists take: every list stops at its room (the
// arrays are allocated to exactly that), and the sort takes at most 32768.
TEST_F(R3dCull, FortyThousandFacesStayInsideTheLists)
{
    clip(0, 100, 2000);
    const int32_t faces = 40000;
    std::vector<std::array<int32_t, 3>> f(faces, {0, 1, 2});
    for (int inside = 1; inside >= 0; inside--) {
        // All inside, or every face crossing the near plane.
        test_object t({{0, 0, 300}, {-20, -10, 340}, {20, -10, inside ? 340.0f : 20.0f}}, f);
        seen_faces.clear();
        draw_listed(0, t.get(), &identity);
        if (inside) {
            EXPECT_EQ(t->n_faces_paint, MODEL3D_LIST_MAX);
            EXPECT_EQ(t->n_faces_clip, 0);
            EXPECT_EQ(t->n_vertices_listed, 3);
        } else {
            EXPECT_EQ(t->n_faces_paint, 0);
            EXPECT_EQ(t->n_faces_clip, faces);
            EXPECT_EQ(t->n_vertices_listed, MODEL3D_LIST_MAX);
        }
        EXPECT_EQ(t->n_normals_listed, MODEL3D_LIST_MAX);
        EXPECT_EQ((int32_t)seen_faces.size(), MODEL3D_LIST_MAX);
    }
}

// A matrix without an inverse, or a channel outside 0..9: nothing listed,
// every face hidden, nothing drawn, whatever the object held before.
TEST_F(R3dCull, SingularMatrixOrBadChannelHidesTheObject)
{
    clip(0, 100, 2000);
    r3d_mat4 flat = identity;
    flat.m[1][1] = 0;
    struct {
        int32_t channel;
        bool flat_object, flat_camera;
    } cases[] = {{0, true, false}, {0, false, true}, {10, false, false}, {-1, false, false}};
    for (auto& c : cases)
        for (int simple = 0; simple < 2; simple++) {
            test_object t({{0, 0, 300}, {-20, -10, 340}, {20, -10, 340}, {0, 0, 20}}, {{0, 1, 2}, {3, 1, 2}});
            draw_listed(0, t.get(), &identity);
            ASSERT_EQ(seen_faces.size(), 3u);
            seen_faces.clear();
            if (c.flat_object)
                t->matrix = flat;
            const r3d_mat4* camera = c.flat_camera ? &flat : &identity;
            if (simple) {
                r3d_cull_simple(c.channel, t.get(), camera);
                r3d_draw_faces(nullptr, c.channel, t.get());
                r3d_draw_faces(nullptr, 0, t.get());
            } else {
                r3d_cull_build_lists(c.channel, t.get(), camera);
                r3d_draw_faces_clipped(nullptr, c.channel, t.get(), R3D_DRAW_ALL, 0);
                r3d_draw_faces_clipped(nullptr, 0, t.get(), R3D_DRAW_ALL, 0);
            }
            EXPECT_EQ(t->n_vertices_listed + t->n_normals_listed + t->n_faces_paint + t->n_faces_clip, 0);
            for (int k = 0; k < 2; k++)
                EXPECT_EQ(t.face(k).state, R3D_FACE_HIDDEN);
            for (int j = 0; j < 4; j++)
                EXPECT_EQ(t.vx(j).outside, 1);
            EXPECT_TRUE(seen_faces.empty()) << c.channel << " " << simple;
        }
    // Distances of channels outside the table are not stored anywhere.
    r3d_set_near_clip(10, 5);
    r3d_set_far_clip(-1, 5);
    EXPECT_EQ(memcmp(saved_far, r3d_far_dist, sizeof saved_far), 0);
    EXPECT_EQ(r3d_near_dist[0], 100);
}

// Random triangles around the view: every face drawn lies in the view, its
// corners between the near and far planes and on the screen (give or take
// the truncation), and the cuts never leave a face wholly outside.
TEST_F(R3dCull, ClippedFacesLieInTheView)
{
    clip(0, 100, 1500);
    crt_srand(44);
    auto r = [](float lo, float hi) { return lo + (hi - lo) * (float)crt_rand() / 32767.0f; };
    int clipped = 0;
    for (int n = 0; n < 300; n++) {
        std::vector<std::array<float, 3>> pts;
        for (int j = 0; j < 3; j++) {
            float z = r(-300, 2000);
            pts.push_back({r(-0.15f, 0.15f) * (z + 400), r(-0.1f, 0.1f) * (z + 400), z});
        }
        test_object t(pts, {{0, 1, 2}});
        seen_faces.clear();
        draw_listed(0, t.get(), &identity);
        clipped += t.face(0).state == R3D_FACE_CLIP;
        for (auto& s : seen_faces)
            for (auto& v : s.v) {
                EXPECT_GE(v.cz, 100.0f - 0.01f);
                EXPECT_LE(v.cz, 1500.0f + 0.01f);
                EXPECT_TRUE(v.sx >= -1 && v.sx <= 640 && v.sy >= -1 && v.sy <= 480) << v.sx << "," << v.sy;
            }
        if (t.face(0).state == R3D_FACE_INSIDE)
            EXPECT_EQ(seen_faces.size(), 1u);
        if (t.face(0).state == R3D_FACE_HIDDEN)
            EXPECT_TRUE(seen_faces.empty());
    }
    EXPECT_GT(clipped, 50);
}

// Every allocation of the clipping may fail: the face it was for is dropped,
// the rest is drawn and everything is freed (the leak checker watches).
TEST_F(R3dCull, FailedAllocationDropsOneFace)
{
    clip(0, 100, 2000);
    test_object t({{0, 0, 20}, {-20, -10, 340}, {20, -10, 340}, {0, 0, 300}}, {{0, 1, 2}, {3, 1, 2}});
    draw_listed(0, t.get(), &identity);  // the channel's sort buffer exists from here on
    ASSERT_EQ(seen_faces.size(), 3u);
    int64_t bytes = loaded_bytes.load();
    // The allocations in order: the copy of the crossing face, then the
    // second triangle made at the cut.
    const size_t expected[] = {1, 2, 3};
    for (int fail = 1; fail <= 3; fail++) {
        seen_faces.clear();
        mem_fail_countdown = fail;
        draw_listed(0, t.get(), &identity);
        mem_fail_countdown = 0;
        EXPECT_EQ(seen_faces.size(), expected[fail - 1]) << fail;
    }
    error_flag = 0;
    EXPECT_EQ(loaded_bytes.load(), bytes);  // cuts are not counted as loaded
}

}  // namespace
