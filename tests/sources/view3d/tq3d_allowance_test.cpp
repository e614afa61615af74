// The frame's allowance of drawing work in tq-3d: what it takes and refuses
// around its end, the face callbacks, the dot sprites and the merge priced
// against it, and the merge's walk drawing its pairs in the order of a walk
// over every pair.
#include "gfx/gfx_line.h"
#include "gfx/sprite.h"
#include "r3d/r3d_tri_flat.h"
#include "r3d/r3d_tri_tint.h"
#include "sources/view3d/tq3d_merge.h"
#include "tests/sources/view3d/tq3d_fixture.h"

namespace {

// A face with its corners given on the screen, camera depth 1.
struct screen_tri {
    model3d_vertex v[3];
    model3d_vertex normal;
    model3d_face f;
    screen_tri(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        int32_t xy[3][2] = {{x0, y0}, {x1, y1}, {x2, y2}};
        for (int c = 0; c < 3; c++) {
            v[c].sx = xy[c][0];
            v[c].sy = xy[c][1];
            v[c].cz = 1.0f;
            f.v[c] = &v[c];
        }
        normal.kind = R3D_VERTEX_NORMAL;
        f.normal = &normal;
    }
};

struct Tq3dAllowance : Tq3dFixture {
    uint8_t colour[3] = {200, 100, 40};
    test_frame got{640, 480}, want{640, 480};

    void SetUp() override
    {
        Tq3dFixture::SetUp();
        tq_3d_face_param& p = tq_3d_face_params[1];
        p.colour = colour;
        p.opacity = 255;
        p.line_step = 1;
        p.flat_level = 0;
    }
    void TearDown() override
    {
        for (int32_t s = 0; s < TQ3D_SLOTS; s++)
            tq_3d_work_close(s);
        Tq3dFixture::TearDown();
    }
    // Opens slot 1's allowance with `left` of it remaining.
    static void leave(int64_t left)
    {
        tq_3d_work_open(1);
        tq_3d_work_left[1] = left;
    }
};

}  // namespace

TEST_F(Tq3dAllowance, TakesWhatIsLeftAndEndsAtTheFirstRefusal)
{
    struct row {
        int64_t left, cost;
        bool taken;
        int64_t after;  // left afterwards
        bool small_then;  // a cost of 1 taken afterwards
    } rows[] = {
        {100, 99, true, 1, true},
        {100, 100, true, 0, false},
        {100, 101, false, 0, false},  // refused: the allowance is spent
        {0, 0, true, 0, false},       // nothing to pay is always paid
        {0, 1, false, 0, false},
    };
    for (const row& r : rows) {
        leave(r.left);
        EXPECT_EQ(tq_3d_work_take(1, r.cost), r.taken) << r.left << " " << r.cost;
        EXPECT_EQ(tq_3d_work_left[1], r.after) << r.left << " " << r.cost;
        EXPECT_EQ(tq_3d_work_take(1, 1), r.small_then) << r.left << " " << r.cost;
    }
    // Closed (as outside a tq-3d frame), or another slot's: everything is paid.
    tq_3d_work_close(1);
    EXPECT_TRUE(tq_3d_work_take(1, INT64_MAX));
    EXPECT_EQ(tq_3d_work_left[1], -1);
    EXPECT_TRUE(tq_3d_work_take(7, INT64_MAX));
    // Opened: frames' worth of the render size, a frame counted as at
    // least 1920 x 1080.
    tq_3d_work_open(1);
    EXPECT_EQ(tq_3d_work_left[1], (int64_t)TQ3D_WORK_FRAMES * 1920 * 1080);
    const int32_t saved_w = frame_width, saved_h = frame_height;
    frame_width = 3840;
    frame_height = 2160;
    tq_3d_work_open(1);
    EXPECT_EQ(tq_3d_work_left[1], (int64_t)TQ3D_WORK_FRAMES * 3840 * 2160);
    frame_width = saved_w;
    frame_height = saved_h;
}

TEST_F(Tq3dAllowance, PricesAreTheFrameTheyCover)
{
    struct face_row {
        int32_t x0, y0, x1, y1, x2, y2;
        int64_t weight, cost;
    } faces[] = {
        {100, 100, 300, 120, 150, 260, 1, (201 + 16) * 161},
        {100, 100, 300, 120, 150, 260, 8, (201 + 16) * 161 * 8},
        {-50, -50, 700, 10, 10, 900, 1, (640 + 16) * 480},  // held to the frame
        {-50, -50, -10, 10, -20, 30, 16, 0},                // wholly left of it
    };
    for (const face_row& r : faces) {
        screen_tri f(r.x0, r.y0, r.x1, r.y1, r.x2, r.y2);
        EXPECT_EQ(tq_3d_face_cost(&f.f, r.weight), r.cost) << r.x0 << " " << r.weight;
    }
    struct line_row {
        int32_t x0, y0, x1, y1;
        int64_t cost;
    } lines[] = {
        {10, 10, 10, 10, 64},
        {10, 10, 110, 60, 101 * 64},
        {-1000, 240, 100000, 240, 640 * 64},  // the part within the frame
        {-1000, -5, 1000, -5, 0},              // above it
    };
    for (const line_row& r : lines)
        EXPECT_EQ(tq_3d_line_cost(r.x0, r.y0, r.x1, r.y1, TQ3D_COST_LINE), r.cost) << r.x0 << " " << r.x1;
}

TEST_F(Tq3dAllowance, FaceCallbacksDrawWhilePaidForAndNothingAfter)
{
    screen_tri f(100, 100, 300, 120, 150, 260);
    uint8_t shaded[3];
    tq_3d_shade(colour, 0, 0.0f, shaded);
    struct row {
        int32_t (*callback)(uint32_t*, int32_t, model3d_face*);
        void (*direct)(uint32_t*, int32_t, const model3d_face*, gfx_rgb);
        int64_t cost;
    } rows[] = {
        {tq_3d_face_flat, r3d_tri_flat, tq_3d_face_cost(&f.f, TQ3D_COST_FLAT)},
        {tq_3d_face_flat_tint, r3d_tri_tint, tq_3d_face_cost(&f.f, TQ3D_COST_TINT)},
    };
    for (const row& r : rows)
        for (int64_t extra : {1, 0, -1}) {
            got.fill_random();
            want.buf = got.buf;
            leave(r.cost + extra);
            r.callback(got.px(), 1, &f.f);
            r.callback(got.px(), 1, &f.f);  // the second never has enough left
            if (extra >= 0)
                r.direct(want.px(), 1, &f.f, shaded);
            EXPECT_EQ(got.buf, want.buf) << r.cost << " " << extra;
            EXPECT_EQ(tq_3d_work_left[1], 0);
        }
    // The outline pays for its three edges.
    int64_t edges = tq_3d_line_cost(100, 100, 300, 120, TQ3D_COST_LINE) +
                    tq_3d_line_cost(300, 120, 150, 260, TQ3D_COST_LINE) +
                    tq_3d_line_cost(150, 260, 100, 100, TQ3D_COST_LINE);
    for (int64_t extra : {0, -1}) {
        got.fill_random();
        want.buf = got.buf;
        leave(edges + extra);
        tq_3d_face_outline(got.px(), 1, &f.f);
        if (extra == 0)
            gfx_face_outline_aa_alpha(want.px(), &f.f, colour, 255);
        EXPECT_EQ(got.buf, want.buf) << extra;
        EXPECT_EQ(tq_3d_work_left[1], 0);
    }
    EXPECT_TRUE(got.guards_intact());
}

TEST_F(Tq3dAllowance, DotSpritesStopWhereTheAllowanceEnds)
{
    const int64_t sprite = (int64_t)tq_3d_dot_sprite(3, 10)->width * tq_3d_dot_sprite(3, 10)->height;
    for (int64_t paid : {0, 1, 2, 3}) {
        std::fill(got.buf.begin(), got.buf.end(), 0);
        want.buf = got.buf;
        tq_3d_item_list& list = tq_3d_items[1];
        list.count = 3;
        for (int32_t k = 0; k < 3; k++)
            list.item[k] = {100 + 100 * k, 200, 3, 255, 10};
        leave(paid * sprite * TQ3D_COST_SPRITE);
        tq_3d_items_drain(got.px(), 1);
        EXPECT_EQ(list.count, 0);
        tq_3d_work_close(1);
        list.count = (int32_t)paid;
        for (int32_t k = 0; k < paid; k++)
            list.item[k] = {100 + 100 * k, 200, 3, 255, 10};
        tq_3d_items_drain(want.px(), 1);
        EXPECT_EQ(got.buf, want.buf) << paid;
        EXPECT_EQ(got.count_not(0) > 0, paid > 0) << paid;
    }
}

// Two lists of points with repeated numbers, in mixed order: every pair of
// equal numbers is joined, in the order of the first list and then of the
// second, translucent so that the order shows.
TEST_F(Tq3dAllowance, MergeJoinsEveryPairInWalkOrderUntilTheAllowanceEnds)
{
    const int32_t first_numbers[] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3};
    const int32_t second_numbers[] = {5, 3, 5, 8, 9, 7, 9, 3, 2, 1, 1};
    const int32_t n = 10, k = 11;
    test_object a(std::vector<std::array<float, 3>>(n), {}), b(std::vector<std::array<float, 3>>(k), {});
    for (int32_t i = 0; i < n; i++) {
        a.vx(i).sx = 20 + 60 * i, a.vx(i).sy = 40 + 37 * i % 200, a.vx(i).cz = 1.0f;
        a.vx(i).index = first_numbers[i];
        a.o.vertex_list[i] = &a.vx(i);
    }
    for (int32_t j = 0; j < k; j++) {
        b.vx(j).sx = 600 - 50 * j, b.vx(j).sy = 440 - 23 * j % 150, b.vx(j).cz = 1.0f;
        b.vx(j).index = second_numbers[j];
        b.o.vertex_list[j] = &b.vx(j);
    }
    a.o.n_vertices_listed = n;
    b.o.n_vertices_listed = k;
    tq_3d_merge_args m{};
    m.lines = 1;
    m.line_step = -1;
    m.line_opacity = 100;
    m.colour = colour;
    m.slot = 1;
    // Every pair in walk order, with its price.
    struct pair {
        int32_t i, j;
        int64_t cost;
    };
    std::vector<pair> pairs;
    for (int32_t i = 0; i < n; i++)
        for (int32_t j = 0; j < k; j++)
            if (first_numbers[i] == second_numbers[j])
                pairs.push_back({i, j, tq_3d_line_cost(a.vx(i).sx, a.vx(i).sy, b.vx(j).sx, b.vx(j).sy,
                                                       TQ3D_COST_LINE)});
    ASSERT_EQ(pairs.size(), 15u);
    for (size_t paid : {pairs.size(), (size_t)7, (size_t)1, (size_t)0}) {
        got.fill_random();
        want.buf = got.buf;
        int64_t left = 0;
        for (size_t p = 0; p < paid; p++)
            left += pairs[p].cost;
        leave(left + (paid < pairs.size() ? pairs[paid].cost - 1 : 0));
        tq_3d_merge(got.px(), a.get(), b.get(), &m, 0);
        for (size_t p = 0; p < paid; p++) {
            const model3d_vertex &u = a.vx(pairs[p].i), &w = b.vx(pairs[p].j);
            gfx_line_aa(want.px(), u.sx, u.sy, w.sx, w.sy, colour, 100, 0);
        }
        EXPECT_EQ(got.buf, want.buf) << paid;
    }
    EXPECT_TRUE(got.guards_intact());
}
