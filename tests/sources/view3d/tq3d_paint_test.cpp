// The drawing face callbacks: shading of the flat styles, the outline with
// its fold, the textured face with its wobble, against the fillers and line
// routines drawn directly.
#include <cmath>

#include "gfx/gfx_line.h"
#include "r3d/r3d_tri_flat.h"
#include "r3d/r3d_tri_textured.h"
#include "r3d/r3d_tri_tint.h"
#include "tests/sources/view3d/tq3d_fixture.h"

namespace {

// A face with its corners given on the screen, camera depth 1, and its
// normal's camera x.
struct screen_face {
    // f points at v and normal of this same object, so build a screen_face in place: the face in a
    // copied one would still use the first object's corners.
    model3d_vertex v[3];
    model3d_vertex normal;
    model3d_face f;
    screen_face(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, float ncx = 0.0f,
                int32_t index = 0)
    {
        int32_t xy[3][2] = {{x0, y0}, {x1, y1}, {x2, y2}};
        for (int c = 0; c < 3; c++) {
            v[c].sx = xy[c][0];
            v[c].sy = xy[c][1];
            v[c].cz = 1.0f;
            // The corners get the texture points (0, 0), (0.5, 1) and (1, 0), which span a real
            // triangle of the picture.
            v[c].u = (float)c / 2;
            v[c].v = (float)(c & 1);
            f.v[c] = &v[c];
        }
        normal.kind = R3D_VERTEX_NORMAL;
        normal.cx = ncx;
        f.normal = &normal;
        f.index = index;
    }
};

// The callbacks draw into got, the routines they are measured against into want. The face
// parameters hold a pointer to colour, not its bytes, so it is a fixture member that outlives each
// draw.
struct Tq3dPaint : Tq3dFixture {
    uint8_t colour[3] = {200, 100, 40};
    test_frame got{640, 480}, want{640, 480};

    // Fills the global record of a slot with a solid, opaque, fully shaded style. The render
    // effect and its level are not set here; a test that depends on them sets them on the returned
    // reference. Slot 1 matches the channel the drawing tests pass.
    tq_3d_face_param& params(int32_t slot = 1)
    {
        tq_3d_face_param& p = tq_3d_face_params[slot];
        p.colour = colour;
        p.opacity = 255;
        p.line_step = 1;
        p.flat_level = 255;
        return p;
    }
};

}  // namespace

TEST_F(Tq3dPaint, ShadingFromFlatLevelAndNormal)
{
    // The result is the colour times a factor over 256, rounded down: in the sixth row 200 x 191 /
    // 256 = 149.2 gives 149. The last row expects a normal that is not a number to end black, like
    // a sideways one.
    struct row {
        int32_t level;
        float ncx;
        uint8_t in, out;
    } rows[] = {
        {0, 1.0f, 255, 254},     // level 0: the colour x 255 / 256 whatever the normal
        {0, 0.3f, 200, 199},
        {255, 1.0f, 255, 0},     // sideways normal at full level: black
        {255, -1.0f, 255, 0},
        {255, 0.0f, 255, 253},   // facing the camera: 254 / 256 of the colour
        {128, 0.5f, 200, 149},   // v 128, f 191
        {255, 3.0f, 255, 0},     // a normal longer than one counts as one
        {255, std::nanf(""), 255, 0},
    };
    for (const row& r : rows) {
        uint8_t c[3] = {r.in, r.in, r.in}, out[3];
        tq_3d_shade(c, r.level, r.ncx, out);
        EXPECT_EQ(out[0], r.out) << r.level << " " << r.ncx;
        EXPECT_EQ(out[2], r.out) << r.level << " " << r.ncx;
    }
}

TEST_F(Tq3dPaint, FlatAndTintFillTheShadedColour)
{
    params().flat_level = 128;
    screen_face f(100, 100, 300, 120, 150, 260, 0.5f);
    uint8_t shaded[3];
    tq_3d_shade(colour, 128, 0.5f, shaded);
    EXPECT_EQ(shaded[0], 149);

    // Both frames start from the same random pixels, so a pixel drawn outside the face, or mixed
    // with what lies beneath it, has to agree as well.
    got.fill_random();
    want.buf = got.buf;
    tq_3d_face_flat(got.px(), 1, &f.f);
    r3d_tri_flat(want.px(), 1, &f.f, shaded);
    EXPECT_EQ(got.buf, want.buf);
    EXPECT_GT(got.count_not(0), 0);

    // The frames are not refilled: the tint goes over the flat face in both, so the second
    // comparison needs the first to have held.
    tq_3d_face_flat_tint(got.px(), 1, &f.f);
    r3d_tri_tint(want.px(), 1, &f.f, shaded);
    EXPECT_EQ(got.buf, want.buf);
    EXPECT_TRUE(got.guards_intact());
}

TEST_F(Tq3dPaint, OutlineSolidDottedAndOpacityByte)
{
    screen_face f(100, 100, 300, 120, 150, 260);
    // Only the low byte of the opacity reaches the line routine: 300 draws as 44.
    struct row {
        int32_t step, opacity;
    } rows[] = {{1, 255}, {3, 255}, {1, 300}, {0, 255}, {-4, 128}};
    for (const row& r : rows) {
        tq_3d_face_param& p = params();
        p.line_step = r.step;
        p.opacity = r.opacity;
        std::fill(got.buf.begin(), got.buf.end(), 0);
        want.buf = got.buf;
        tq_3d_face_outline(got.px(), 1, &f.f);
        if (r.step > 1)
            gfx_face_outline_aa_dotted(want.px(), &f.f, r.step, colour, (uint8_t)r.opacity);
        else  // a step below 1 draws solid
            gfx_face_outline_aa_alpha(want.px(), &f.f, colour, (uint8_t)r.opacity);
        EXPECT_EQ(got.buf, want.buf) << r.step << " " << r.opacity;
        EXPECT_GT(got.count_not(0), 0);
    }
}

TEST_F(Tq3dPaint, FoldMovesTheCornersInPlace)
{
    // (1100, 500) as corner 0 or 2 goes to (900, 500), as corner 1 to
    // (400, 100); a corner far from the fold point stays.
    screen_face a(1100, 500, 100, 100, 1100, 500);
    tq_3d_fold(&a.f, 1);
    EXPECT_EQ(a.v[0].sx, 900);
    EXPECT_EQ(a.v[0].sy, 500);
    EXPECT_EQ(a.v[1].sx, 100);
    EXPECT_EQ(a.v[1].sy, 100);
    EXPECT_EQ(a.v[2].sx, 900);
    EXPECT_EQ(a.v[2].sy, 500);
    screen_face b(100, 100, 1100, 500, 100, 100);
    tq_3d_fold(&b.f, 1);
    EXPECT_EQ(b.v[1].sx, 400);
    EXPECT_EQ(b.v[1].sy, 100);
    // Level 2 halves the mirrored distance; corner 0 near the point folds y too.
    screen_face c(1100, 560, 100, 100, 100, 100);
    // The numbers fit a mirror at (1000, 500) with the distance divided by the level: 1000 - 100 /
    // 2 = 950 and 500 - 60 / 2 = 470.
    tq_3d_fold(&c.f, 2);
    EXPECT_EQ(c.v[0].sx, 950);
    EXPECT_EQ(c.v[0].sy, 470);
}

TEST_F(Tq3dPaint, OutlineFoldsThroughTheSharedCornersAndLevelZeroDrawsPlainly)
{
    tq_3d_face_param& p = params();
    p.render_effect = TQ3D_EFFECT_FOLD;
    p.effect_level = 0;
    screen_face f(1100, 400, 100, 100, 300, 300);
    std::fill(want.buf.begin(), want.buf.end(), 0);
    got.buf = want.buf;
    tq_3d_face_outline(got.px(), 1, &f.f);
    // Drawing want from the same face afterwards is a fair comparison only because level 0 left
    // its corners where they were.
    gfx_face_outline_aa_alpha(want.px(), &f.f, colour, 255);
    EXPECT_EQ(got.buf, want.buf);
    EXPECT_EQ(f.v[0].sx, 1100);

    p.effect_level = 1;
    tq_3d_face_outline(got.px(), 1, &f.f);
    EXPECT_EQ(f.v[0].sx, 900);  // the corner record itself moved: later faces see it
}

TEST_F(Tq3dPaint, WobbleAtLevelZeroOnlyLiftsTheFace)
{
    screen_face f(600, 100, 700, 100, 650, 200, 0.0f, 7);
    model3d_face copy;
    model3d_vertex v[3];
    // The copy's corner pointers lead into v, which the caller supplies, so v must live as long as
    // the copy is used.
    tq_3d_wobble(&f.f, 0, &copy, v);
    EXPECT_EQ(copy.v[0], &v[0]);
    EXPECT_EQ(copy.index, 7);
    EXPECT_EQ(v[0].sx, 600);
    // 100 - 1.17 = 98.83, cut down to 98.
    EXPECT_EQ(v[0].sy, 98);  // y - 600 / 512
    EXPECT_EQ(v[1].sx, 700);
    EXPECT_EQ(v[1].sy, 98);
    EXPECT_EQ(v[2].sy, 198);
    EXPECT_EQ(f.v[0].sy, 100);  // the model's own corners stay

    // Level 100 on face 0: k 10, shift sin(25) x 10 sideways, up by
    // 10 / 8 + 600 / 512, no turn.
    screen_face g(600, 100, 700, 100, 650, 200, 0.0f, 0);
    tq_3d_wobble(&g.f, 100, &copy, v);
    // The sine takes 25 as radians and is about -0.132, so the corner moves left: 600 - 1.32 is
    // cut to 598. Its height is 100 - 1.25 - 1.17 = 97.58, cut to 97.
    EXPECT_EQ(v[0].sx, (int32_t)(600 + std::sin((double)(50.0f / 2.0f)) * 10));
    EXPECT_EQ(v[0].sy, 97);
}

TEST_F(Tq3dPaint, TexturedDrawsTheFaceOrItsWobbledCopy)
{
    std::vector<uint32_t> texels(16 * 16);
    // The top byte counts the texels and the colour changes with i % 7, so neighbours along a row
    // and down a column differ and a wrongly picked texel shows.
    for (size_t i = 0; i < texels.size(); i++)
        texels[i] = 0x01000000u * (uint32_t)i + 0x00102030u * (uint32_t)(i % 7);
    picture tex{};
    tex.kind = PIC_32BIT;
    tex.width = tex.height = 16;
    tex.pixels = (uint8_t*)texels.data();
    screen_face f(100, 100, 300, 120, 150, 260, 0.0f, 9);
    f.f.texture = &tex;
    tq_3d_face_param& p = params();
    for (int32_t effect : {0, TQ3D_EFFECT_WOBBLE}) {
        p.render_effect = effect;
        p.effect_level = 300;
        std::fill(got.buf.begin(), got.buf.end(), 0);
        want.buf = got.buf;
        tq_3d_face_textured(got.px(), 1, &f.f);
        model3d_face copy;
        model3d_vertex v[3];
        // The wobble writes only to the copy, so f still has its first corners here and this call
        // repeats what the callback should have drawn from.
        tq_3d_wobble(&f.f, 300, &copy, v);
        r3d_tri_textured(want.px(), 1, effect ? &copy : &f.f, 0);
        EXPECT_EQ(got.buf, want.buf) << effect;
        EXPECT_GT(got.count_not(0), 0);
    }
}

TEST_F(Tq3dPaint, OtherChannelsDrawNothing)
{
    screen_face f(100, 100, 300, 120, 150, 260);
    // Every slot gets usable parameters, so a channel wrongly led to one of them would really
    // draw.
    for (int s = 0; s < TQ3D_SLOTS; s++)
        params(s);
    for (int32_t channel : {-1, 4, 9}) {
        tq_3d_face_flat(got.px(), channel, &f.f);
        tq_3d_face_flat_tint(got.px(), channel, &f.f);
        tq_3d_face_outline(got.px(), channel, &f.f);
        tq_3d_face_textured(got.px(), channel, &f.f);
        tq_3d_face_dots(got.px(), channel, &f.f);
    }
    EXPECT_EQ(got.count_not(0), 0);
    // The frame alone is not enough for the dots: an entry added to a slot's list need not have
    // touched a pixel.
    for (int s = 0; s < TQ3D_SLOTS; s++)
        EXPECT_EQ(tq_3d_items[s].count, 0);
}
