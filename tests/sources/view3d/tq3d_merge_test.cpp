// The merge pass over hand-made lists of listed points.
#include "gfx/gfx_line.h"
#include "gfx/sprite.h"
#include "sources/view3d/tq3d_merge.h"
#include "tests/sources/view3d/tq3d_fixture.h"

namespace {

// Nine points numbered 0..8 on a row (x = 10 + 20 k + dx, y = 50 + dy), all
// listed in order.
struct listed_row : test_object {
    // The 3D coordinates stay zero; the screen positions are set by hand, so no projection has to
    // run before the merge pass.
    listed_row(int32_t dx = 0, int32_t dy = 0) : test_object(std::vector<std::array<float, 3>>(9), {})
    {
        for (int k = 0; k < 9; k++) {
            vx(k).sx = 10 + 20 * k + dx;
            vx(k).sy = 50 + dy;
            vx(k).cz = 1.0f;
            // Listing point k at place k makes list position and point number the same, which the
            // tests rely on until one reverses a list.
            o.vertex_list[k] = &vx(k);
        }
        o.n_vertices_listed = 9;
    }
};

struct Tq3dMerge : Tq3dFixture {
    uint8_t colour[3] = {255, 255, 255};
    test_frame got{640, 480}, want{640, 480};
    // A solid line (step -1) at full opacity, with skip, dir and dots zero. The result points at
    // the fixture's colour, so it must not outlive the fixture.
    tq_3d_merge_args args()
    {
        tq_3d_merge_args m{};
        m.lines = 1;
        m.line_step = -1;
        m.line_opacity = 255;
        m.dots_opacity = 16;
        m.colour = colour;
        return m;
    }
    // The points of the row that got a one-point line.
    std::vector<int> lit()
    {
        // Looks at the places of an unshifted row, so it suits just rows made with dx and dy of 0.
        std::vector<int> k;
        for (int i = 0; i < 9; i++)
            if (got.at(10 + 20 * i, 50) != 0)
                k.push_back(i);
        return k;
    }
};

}  // namespace

TEST_F(Tq3dMerge, EqualModelsDrawOnePointLines)
{
    listed_row a, b;
    tq_3d_merge_args m = args();
    tq_3d_merge(got.px(), a.get(), b.get(), &m, 0);
    EXPECT_EQ(lit(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // Partners lie on the same pixel, so nine pairs may light nine pixels and no more.
    EXPECT_EQ(got.count_not(0), 9);
    // White at opacity 255 lands one short of full, 0xFE in each channel.
    EXPECT_EQ(got.at(10, 50), 0x00FEFEFEu);
}

TEST_F(Tq3dMerge, SkipThinsTheListItsDirectionNames)
{
    // dir 0 tests every third point of the first list; dir 1 every third of
    // the second against all of the first, matching the same numbers.
    for (uint8_t dir : {0, 1}) {
        listed_row a, b;
        tq_3d_merge_args m = args();
        m.skip = 2;
        m.dir = dir;
        // The frame is shared by both rounds, so pixels left from dir 0 would hide a failure of
        // dir 1.
        std::fill(got.buf.begin(), got.buf.end(), 0);
        tq_3d_merge(got.px(), a.get(), b.get(), &m, 0);
        EXPECT_EQ(lit(), (std::vector<int>{0, 3, 6})) << (int)dir;
    }
    // With the second list reversed, dir 1 reaches other numbers.
    listed_row a, b;
    // The list runs 8 to 0, so places 0, 3 and 6 hold points 8, 5 and 2. Partners are found by
    // number and not by list place, which lights those three.
    for (int k = 0; k < 9; k++)
        b->vertex_list[k] = &b.vx(8 - k);
    tq_3d_merge_args m = args();
    m.skip = 2;
    m.dir = 1;
    std::fill(got.buf.begin(), got.buf.end(), 0);
    tq_3d_merge(got.px(), a.get(), b.get(), &m, 0);
    EXPECT_EQ(lit(), (std::vector<int>{2, 5, 8}));
}

TEST_F(Tq3dMerge, LineStepsAndDots)
{
    // The shift of (5, 40) gives the lines a length: pair k runs from (10 + 20k, 50) to (15 + 20k,
    // 90).
    listed_row a, b(5, 40);
    struct row {
        int32_t step;
        bool lines, dots;
    } rows[] = {{-1, true, false}, {3, true, false}, {0, true, false}, {-2, true, false}, {-1, false, true},
                {2, true, true}};
    for (const row& r : rows) {
        tq_3d_merge_args m = args();
        m.line_step = r.step;
        m.lines = r.lines;
        m.dots = r.dots;
        m.dot.col = 7;
        std::fill(got.buf.begin(), got.buf.end(), 0);
        want.buf = got.buf;
        tq_3d_merge(got.px(), a.get(), b.get(), &m, 0);
        for (int k = 0; k < 9; k++) {
            const model3d_vertex &p = a.vx(k), &q = b.vx(k);
            // The expected frame is drawn pair by pair, line first and then the two dots; blending
            // depends on this order where they overlap.
            if (r.lines && r.step == -1)
                gfx_line_aa(want.px(), p.sx, p.sy, q.sx, q.sy, colour, 255, 0);
            else if (r.lines && r.step >= 1)
                gfx_line_aa_dotted(want.px(), p.sx, p.sy, q.sx, q.sy, r.step, colour, 255, 0);
            if (r.dots) {
                // Colour 7 comes from m.dot.col; the other dot values are zero. Half the width and
                // height are taken off to centre the sprite, and 16 is dots_opacity.
                const picture* s = &gfx_dots[7][8];
                gfx_blit_sprite(want.px(), p.sx - (s->width >> 1), p.sy - (s->height >> 1), -1, -1, s, 0, 0, 1, 0,
                                16);
                gfx_blit_sprite(want.px(), q.sx - (s->width >> 1), q.sy - (s->height >> 1), -1, -1, s, 0, 0, 1, 0,
                                16);
            }
        }
        EXPECT_EQ(got.buf, want.buf) << r.step << " " << r.lines << r.dots;
        // Steps 0 and -2 have no dotted form: no line.
        EXPECT_EQ(got.count_not(0) == 0, r.step != -1 && r.step < 1 && !r.dots) << r.step;
    }
}

TEST_F(Tq3dMerge, NothingWithoutSwitchesOrFirstPoints)
{
    listed_row a, b;
    tq_3d_merge_args m = args();
    m.lines = 0;
    tq_3d_merge(got.px(), a.get(), b.get(), &m, 0);
    m = args();
    // Lines are switched on again here, so the empty first list alone has to stop the drawing.
    a->n_vertices_listed = 0;
    tq_3d_merge(got.px(), a.get(), b.get(), &m, 0);
    // One check serves both calls, since neither may touch the frame.
    EXPECT_EQ(got.count_not(0), 0);
}
