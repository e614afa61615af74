// Dot sprites: colour set and size of a set, the queue of the dot style and
// its drain.
#include <set>

#include "gfx/sprite.h"
#include "tests/sources/view3d/tq3d_fixture.h"

namespace {

// Builds single triangles with chosen screen corners and follows them through the dot code:
// tq_3d_dot_eval turns a set, a time and a depth into a colour and a size, tq_3d_face_dots queues
// a face's corners in the list picked by its second argument, and tq_3d_items_drain draws such a
// list and empties it. Parameters and lists are globals, so a test sets them first and reads the
// list back afterwards. Expected results are worked numbers, a plain search with a set, or a
// sprite drawn directly.
struct corner_face {
    model3d_vertex v[3];
    model3d_face f;
    corner_face(std::array<int32_t, 6> xy, float cz, int32_t index = 0)
    {
        for (int c = 0; c < 3; c++) {
            v[c].sx = xy[2 * c];
            v[c].sy = xy[2 * c + 1];
            v[c].cz = cz;
            // The face points into this very object, so a copy would still refer to the first
            // object's corners. Build it in place and keep it alive while the face is in use.
            f.v[c] = &v[c];
        }
        f.index = index;
    }
};

using Tq3dDots = Tq3dFixture;

}  // namespace

TEST_F(Tq3dDots, ColourSetAndSizeOfASet)
{
    // Colours wrap at 32, so 33 gives 1. Sizes stop at 0 and 39, or wrap at 40 with size_wrap, so
    // 45 gives 5 and -3 gives 37. A zsub of 1024 takes off one size per unit of depth: 8 - 3 = 5.
    // A zero period gives the middle of the wave: 10 / 2 = 5 for the colour, 8 + 4 / 2 = 10 for
    // the size.
    struct row {
        const char* what;
        tq_3d_dot_set set;
        int32_t now, a;
        float cz;
        uint8_t colour, size;
    } rows[] = {
        {"start values", {}, 1234, 5, 77.0f, 0, 8},
        {"colour -1", {.col = -1}, 0, 0, 0, 31, 8},
        {"colour 33", {.col = 33}, 0, 0, 0, 1, 8},
        {"size 45", {.size = 45}, 0, 0, 0, 0, 39},
        {"size 45 wrapped", {.size = 45, .size_wrap = 1}, 0, 0, 0, 0, 5},
        {"size -3", {.size = -3}, 0, 0, 0, 0, 0},
        {"size -3 wrapped", {.size = -3, .size_wrap = 1}, 0, 0, 0, 0, 37},
        {"zsub 1024 at depth 3", {.zsub = 1024}, 0, 0, 3.0f, 0, 5},
        {"zsub 1024 at depth -2", {.zsub = 1024}, 0, 0, -2.0f, 0, 10},
        // amp 10, mul 100, period 4000: at 1000 ms face 0 is at its peak
        // (col + 10), face 10 is 1000 ms behind (col + 5).
        {"wave peak", {.sin = 4000, .amp = 10, .mul = 100}, 1000, 0, 0, 10, 8},
        {"wave lag", {.sin = 4000, .amp = 10, .mul = 100}, 1000, 10, 0, 5, 8},
        {"wave trough", {.sin = 4000, .amp = 10, .mul = 100}, 3000, 0, 0, 0, 8},
        {"size wave", {.size_sin = 4000, .size_amp = 6}, 1000, 0, 0, 0, 14},
        {"zero periods", {.sin = 0, .amp = 10, .size_sin = 0, .size_amp = 4}, 1000, 0, 0, 5, 10},
    };
    for (const row& r : rows) {
        // No row expects 99, so an output left unwritten fails the check.
        uint8_t colour = 99, size = 99;
        tq_3d_dot_eval(&r.set, r.now, r.a, r.a, r.cz, &colour, &size);
        EXPECT_EQ(colour, r.colour) << r.what;
        EXPECT_EQ(size, r.size) << r.what;
    }
}

TEST_F(Tq3dDots, SharedCornersQueueOnceOtherSizesTwice)
{
    tq_3d_face_param& p = tq_3d_face_params[2];
    p.opacity = 300;  // the low byte counts
    corner_face a({10, 10, 20, 10, 10, 20}, 1.0f, 0);
    corner_face b({20, 10, 30, 30, 10, 20}, 1.0f, 1);
    tq_3d_face_dots(nullptr, 2, &a.f);
    tq_3d_face_dots(nullptr, 2, &b.f);
    // Six corners come in, but (20, 10) and (10, 20) belong to both faces, so 3 + 1 items remain
    // and the last is (30, 30). Opacity 300 becomes 300 - 256 = 44.
    ASSERT_EQ(tq_3d_items[2].count, 4);
    EXPECT_EQ(tq_3d_items[2].item[3].x, 30);
    EXPECT_EQ(tq_3d_items[2].item[3].opacity, 44);
    EXPECT_EQ(tq_3d_items[2].item[3].size, 8);

    // Deeper faces get smaller sprites: the same corners queue again.
    p.dot.zsub = 1024;
    corner_face c({20, 10, 30, 30, 10, 20}, 2.0f, 2);
    tq_3d_face_dots(nullptr, 2, &c.f);
    // At depth 2 the size is 8 - 2 = 6. Size is part of what makes a repeat, so three corners join
    // the four.
    ASSERT_EQ(tq_3d_items[2].count, 7);
    EXPECT_EQ(tq_3d_items[2].item[6].x, 10);
    EXPECT_EQ(tq_3d_items[2].item[6].size, 6);
    EXPECT_EQ(tq_3d_items[1].count + tq_3d_items[3].count, 0);

    // Items the list holds however they came there count as queued.
    tq_3d_items[2].count = 1;
    // This equals the first corner of c, so the other two are added behind it.
    tq_3d_items[2].item[0] = {20, 10, 0, 44, 6};
    tq_3d_face_dots(nullptr, 2, &c.f);
    ASSERT_EQ(tq_3d_items[2].count, 3);
    EXPECT_EQ(tq_3d_items[2].item[1].x, 30);
    EXPECT_EQ(tq_3d_items[2].item[2].x, 10);
}

TEST_F(Tq3dDots, RepeatsAreFoundAmongManyItems)
{
    // 5000 faces over a grid of 51 x 51 points with three sizes: every
    // corner is queued once per size, as a search of the whole list finds.
    tq_3d_face_param& p = tq_3d_face_params[1];
    std::vector<std::array<int32_t, 4>> want;  // x, y, size in queue order
    std::set<std::array<int32_t, 3>> seen;
    for (int32_t f = 0; f < 5000; f++) {
        // Positions repeat every 50 faces and sizes every 3, so the same face returns after 150
        // and adds nothing from then on.
        int32_t gx = (f * 7) % 50, gy = (f * 13) % 50;
        p.dot.size = 8 + f % 3;
        corner_face face({gx, gy, gx + 1, gy, gx, gy + 1}, 0.0f, f);
        tq_3d_face_dots(nullptr, 1, &face.f);
        for (int c = 0; c < 3; c++) {
            std::array<int32_t, 3> k = {face.v[c].sx, face.v[c].sy, p.dot.size};
            if (seen.insert(k).second)
                want.push_back({k[0], k[1], k[2], 0});
        }
    }
    const tq_3d_item_list& list = tq_3d_items[1];
    ASSERT_EQ(list.count, (int32_t)want.size());
    for (int32_t i = 0; i < list.count; i++) {
        EXPECT_EQ(list.item[i].x, want[i][0]) << i;
        EXPECT_EQ(list.item[i].y, want[i][1]) << i;
        EXPECT_EQ(list.item[i].size, want[i][2]) << i;
    }
}

TEST_F(Tq3dDots, TheListTakes16384Items)
{
    tq_3d_item_list& list = tq_3d_items[0];
    // None of these fillers lies on a corner of the face below, so its corners are new. With one
    // slot left, (10, 10) goes in and the other two are dropped.
    for (int32_t i = 0; i < TQ3D_ITEMS_MAX - 1; i++)
        list.item[i] = {-i, -1, 0, 255, 8};
    list.count = TQ3D_ITEMS_MAX - 1;
    corner_face a({10, 10, 20, 10, 10, 20}, 1.0f);
    tq_3d_face_dots(nullptr, 0, &a.f);
    EXPECT_EQ(list.count, TQ3D_ITEMS_MAX);
    EXPECT_EQ(list.item[TQ3D_ITEMS_MAX - 1].x, 10);
    tq_3d_face_dots(nullptr, 0, &a.f);
    EXPECT_EQ(list.count, TQ3D_ITEMS_MAX);
}

TEST_F(Tq3dDots, DrainDrawsInsideTheMarginAndEmpties)
{
    int32_t w = frame_width, h = frame_height;
    // Each row tests one edge: x from 2 to w - 3 and y from 1 to h - 3 are drawn, one pixel
    // further out is not.
    struct row {
        int32_t x, y;
        bool drawn;
    } rows[] = {{1, 100, false}, {2, 100, true}, {w - 2, 100, false}, {w - 3, 100, true},
                {100, 0, false}, {100, 1, true}, {100, h - 2, false}, {100, h - 3, true}};
    for (const row& r : rows) {
        test_frame got(w, h, 0x00404040), want(w, h, 0x00404040);
        tq_3d_items[3].item[0] = {r.x, r.y, 5, 200, 12};
        tq_3d_items[3].count = 1;
        tq_3d_items_drain(got.px(), 3);
        // An item that is skipped at the margin leaves the list as well.
        EXPECT_EQ(tq_3d_items[3].count, 0);
        const picture* s = &gfx_dots[5][12];
        // The item's x and y are the sprite's centre, hence the half width and height taken off.
        if (r.drawn)
            gfx_blit_sprite(want.px(), r.x - (s->width >> 1), r.y - (s->height >> 1), -1, -1, s, 0, 0, 1, 0, 200);
        EXPECT_EQ(got.buf, want.buf) << r.x << " " << r.y;
        EXPECT_EQ(got.count_not(0x00404040) > 0, r.drawn) << r.x << " " << r.y;
        EXPECT_TRUE(got.guards_intact());
    }
}
