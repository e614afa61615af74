#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "tests/r3d/r3d_test_object.h"

namespace {

struct R3dDrawFaces : R3dSceneFixture {
    void SetUp() override
    {
        R3dSceneFixture::SetUp();
        r3d_set_face_callback(0, record_face);
        clip(0, 100, 2000);
    }
    std::vector<int32_t> drawn_indices()
    {
        std::vector<int32_t> v;
        for (auto& s : seen_faces)
            v.push_back(s.index);
        return v;
    }
};

// Ten small faces at depths 1000, 1100, ... 1900, listed in order of
// increasing depth, face k at depth 1000 + 100 x k.
struct ten_faces : test_object {
    static std::vector<std::array<float, 3>> points()
    {
        std::vector<std::array<float, 3>> p;
        for (int k = 0; k < 10; k++) {
            float z = 1000.0f + 100.0f * (float)k;
            p.push_back({0, 0, z});
            p.push_back({10, 0, z});
            p.push_back({0, 10, z});
        }
        return p;
    }
    static std::vector<std::array<int32_t, 3>> faces()
    {
        std::vector<std::array<int32_t, 3>> f;
        for (int k = 0; k < 10; k++)
            f.push_back({3 * k, 3 * k + 1, 3 * k + 2});
        return f;
    }
    ten_faces() : test_object(points(), faces()) {}
};

TEST_F(R3dDrawFaces, NothingInsideCallsNothing)
{
    test_object t({{0, 0, 5000}, {10, 0, 5000}, {0, 10, 5000}}, {{0, 1, 2}});
    draw_listed(0, t.get(), &identity);
    draw_simple(0, t.get(), &identity);
    EXPECT_TRUE(seen_faces.empty());
}

// Painter's order, and the share of the sorted faces drawn by each mode.
TEST_F(R3dDrawFaces, ShareDrawsTheFarthestFaces)
{
    ten_faces t;
    draw_listed(0, t.get(), &identity);
    EXPECT_EQ(drawn_indices(), (std::vector<int32_t>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(seen_faces[0].depth, 1900.0f);
    struct {
        int32_t mode, share;
        std::vector<int32_t> drawn;
    } cases[] = {
        {R3D_DRAW_SHARE, 5000, {9, 8, 7, 6, 5}},
        {R3D_DRAW_SHARE, 1999, {9}},  // 1.999 faces: truncated
        {R3D_DRAW_SHARE, 0, {}},
        {R3D_DRAW_SHARE, -5000, {}},
        {R3D_DRAW_SHARE, INT32_MIN, {}},
        {R3D_DRAW_SHARE, 10000, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {R3D_DRAW_SHARE, 20000, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},  // limited to the faces sorted
        {R3D_DRAW_SHARE, INT32_MAX, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {2, 10000, {}},
        {-1, 10000, {}},
    };
    for (auto& c : cases) {
        seen_faces.clear();
        draw_listed(0, t.get(), &identity, c.mode, c.share);
        EXPECT_EQ(drawn_indices(), c.drawn) << c.mode << " " << c.share;
    }
}

// Equal depths: all drawn, in the order gathered (paint list, then the
// clipped copies), every time.
TEST_F(R3dDrawFaces, EqualDepthsKeepTheirOrder)
{
    test_object t({{0, 0, 800}, {10, 0, 800}, {0, 10, 800}, {0, 0, 20}},
                  {{0, 1, 2}, {2, 1, 0}, {3, 1, 0}, {1, 2, 0}});
    for (int run = 0; run < 3; run++) {
        seen_faces.clear();
        draw_listed(0, t.get(), &identity);
        EXPECT_EQ(drawn_indices(), (std::vector<int32_t>{0, 1, 3, 2, 2})) << run;
        seen_faces.clear();
        draw_simple(0, t.get(), &identity);
        EXPECT_EQ(drawn_indices(), (std::vector<int32_t>{0, 1, 3})) << run;
    }
}

// Without a callback (a null entry, or channels 4 to 9) faces are clipped and
// sorted but nothing is drawn; the clipped copies are freed all the same
// (the leak checker watches).
TEST_F(R3dDrawFaces, NoCallbackDrawsNothing)
{
    test_object t({{0, 0, 800}, {10, 0, 800}, {0, 10, 800}, {0, 0, 20}}, {{0, 1, 2}, {3, 1, 2}});
    r3d_set_face_callback(0, nullptr);
    clip(5, 100, 2000);
    for (int32_t channel : {0, 5}) {
        draw_listed(channel, t.get(), &identity);
        EXPECT_EQ(t.face(0).depth, 800.0f);
        draw_simple(channel, t.get(), &identity);
    }
    EXPECT_TRUE(seen_faces.empty());
    r3d_set_face_callback(7, record_face);  // no entry for channel 7
    draw_listed(5, t.get(), &identity);
    EXPECT_TRUE(seen_faces.empty());
    EXPECT_NE(r3d_sort_buf[5], nullptr);
}

// The screen bound of the simple draw: -8 x W and -8 x H are in, 8 x W and
// 8 x H out.
TEST_F(R3dDrawFaces, SimpleDrawScreenBound)
{
    struct {
        int32_t sx, sy;
        bool drawn;
    } cases[] = {{-8 * 640, 0, true},  {8 * 640, 0, false},     {8 * 640 - 1, 0, true},
                 {0, -8 * 480, true},  {0, 8 * 480, false},     {-8 * 640 - 1, 0, false},
                 {0, INT32_MIN, false}, {INT32_MAX, 0, false}};
    for (auto& c : cases) {
        test_object t({{0, 0, 800}, {10, 0, 800}, {0, 10, 800}}, {{0, 1, 2}});
        t.face(0).state = R3D_FACE_INSIDE;
        t.vx(1).sx = c.sx;
        t.vx(1).sy = c.sy;
        seen_faces.clear();
        r3d_draw_faces(nullptr, 0, t.get());
        EXPECT_EQ(seen_faces.size(), c.drawn ? 1u : 0u) << c.sx << "," << c.sy;
    }
}

TEST_F(R3dDrawFaces, ShrinkMovesCornersToTheCentre)
{
    test_object t({{0, 0, 800}, {10, 0, 800}, {0, 10, 800}}, {{0, 1, 2}});
    const int32_t xy[3][2] = {{0, 0}, {30, 0}, {0, 30}};
    for (int j = 0; j < 3; j++) {
        t.vx(j).sx = xy[j][0];
        t.vx(j).sy = xy[j][1];
    }
    t.face(0).param = 12;
    model3d_face* s = r3d_face_shrink(&t.face(0), 0.5f);
    const int32_t want[3][2] = {{5, 5}, {20, 5}, {5, 20}};
    for (int j = 0; j < 3; j++) {
        EXPECT_EQ(s->v[j]->sx, want[j][0]);
        EXPECT_EQ(s->v[j]->sy, want[j][1]);
        EXPECT_EQ(s->v[j]->z, 800.0f);
        EXPECT_EQ(t.vx(j).sx, xy[j][0]);  // the face itself is unchanged
        EXPECT_NE(s->v[j], &t.vx(j));
    }
    EXPECT_EQ(s->param, 12);
    EXPECT_EQ(t.face(0).v[0], &t.vx(0));

    // 1 keeps the corners, 0 collapses them on the centre (10, 10); corners
    // at the ends of the integer range do not overflow the centre.
    s = r3d_face_shrink(&t.face(0), 1.0f);
    EXPECT_EQ(s->v[1]->sx, 30);
    s = r3d_face_shrink(&t.face(0), 0.0f);
    EXPECT_EQ(s->v[2]->sy, 10);
    t.vx(0).sx = t.vx(1).sx = t.vx(2).sx = INT32_MIN;
    s = r3d_face_shrink(&t.face(0), 0.5f);
    EXPECT_EQ(s->v[0]->sx, INT32_MIN);
}

// Faces whose depth is not a number count as infinitely far: first, in the
// order gathered with a face of infinite depth; the sort is the same every
// time.
TEST_F(R3dDrawFaces, NotANumberDepthDrawsFirst)
{
    ten_faces t;
    for (int k = 0; k < 10; k++)
        t.face(k).state = R3D_FACE_INSIDE;
    for (int j = 0; j < 30; j++)
        t.vx(j).cz = t.vx(j).z;
    t.vx(3 * 2 + 1).cz = NAN;   // face 2
    t.vx(3 * 6 + 0).cz = NAN;   // face 6
    t.vx(3 * 4 + 2).cz = INFINITY;  // face 4
    for (int run = 0; run < 2; run++) {
        seen_faces.clear();
        r3d_draw_faces(nullptr, 0, t.get());
        EXPECT_EQ(drawn_indices(), (std::vector<int32_t>{2, 4, 6, 9, 8, 7, 5, 3, 1, 0}));
        EXPECT_TRUE(std::isnan(seen_faces[0].depth));
    }
}

}  // namespace
