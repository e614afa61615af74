// The poemviz frame: a word's place, size, opacity and colour drawn with the
// picture library's own calls, the depth range, the lines' ends, lines and
// circles without glyphs, a golden cloud, and the frame's allowance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "gfx/gfx_blit.h"
#include "gfx/gfx_circle.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_line.h"
#include "gfx/scalers.h"
#include "platform/plat_rand.h"
#include "sources/frame/src_frame.h"
#include "tests/sources/text/text_fixture.h"

namespace {

struct PoemvizRender : TextSourceTest {
    poemviz_state* st(int32_t slot = 0) { return state<poemviz_state>(slot); }
    // Texts of one, two and three words (their own sentence each in the
    // first two), and a longer one; shown in slot 0 from the first.
    void texts(int32_t w = 160, int32_t h = 120)
    {
        size(w, h);
        put("dat/poemviz/one.txt", utf16("tide"));
        put("dat/poemviz/two.txt", utf16("salt wind"));
        put("dat/poemviz/three.txt", utf16("low grey sky"));
        put("dat/poemviz/many.txt", utf16("the lamps wake one by one. boats lean on ropes, the tide hums! "
                                          "gulls watch the nets and the morning is far away"));
        start_poemviz({"a one.txt name=one font=arial.ttf size=24", "b two.txt name=two font=arial.ttf size=24",
                       "c three.txt name=three font=default.ttf size=24",
                       "d many.txt name=many font=arial.ttf size=20"});
        place(src_poemviz_proc, 0);
    }
    void at(poemviz_word* w, float x, float y, float z)
    {
        w->x = x, w->y = y, w->z = z;
    }
    // The glyphs of w scaled by f and added at the centre (cx, cy) with the
    // level and colour, as the picture library draws them.
    void expect_glyph(std::vector<uint32_t>& f, const poemviz_word* w, float factor, int32_t cx, int32_t cy,
                      uint8_t lvl, const uint8_t* colour)
    {
        const int32_t gw = (int32_t)(w->glyphs.width * (double)factor), gh = (int32_t)(w->glyphs.height * (double)factor);
        std::vector<uint8_t> scaled((size_t)gw * gh);
        img_shrink_gray8(scaled.data(), gw, gh, w->glyphs.pixels, w->glyphs.width, w->glyphs.height, w->glyphs.width);
        picture view{PIC_8BIT, gw, gh, scaled.data(), nullptr, nullptr, 0};
        gfx_blit8_add(f.data(), cx - (gw >> 1), cy - (gh >> 1), gw, gh, &view, 0, 0, lvl, colour);
    }
    std::vector<uint32_t> blank() { return std::vector<uint32_t>((size_t)width() * (height() + 1), 0); }
    void expect_frame(const std::vector<uint32_t>& want)
    {
        size_t diff = 0;
        for (size_t i = 0; i < (size_t)width() * height(); i++)
            diff += want[i] != frame(0)[i];
        EXPECT_EQ(diff, 0u);
    }
    int32_t lit() const
    {
        int32_t n = 0;
        for (int32_t i = 0; i < width() * height(); i++)
            n += (layer0()[i] & 0xFFFFFF) != 0;
        return n;
    }
    const uint32_t* layer0() const { return const_cast<PoemvizRender*>(this)->frame(0); }
};

TEST_F(PoemvizRender, TheDefaultsDrawAWordCentredAtHalfSizeAndHalfOpacity)
{
    texts();
    load(src_poemviz_proc, 0, "banner,one");
    poemviz_word* w = words(0)[0];
    at(w, 0, 0, 512);
    ASSERT_GT(w->glyphs.width, 0);
    engine_time_ms = 0;
    render(src_poemviz_proc, 0);
    const float f = (3 - 512.0f / (1025.0f / 2)) * 64 / 256;
    EXPECT_NEAR(f, 0.5f, 0.001f);
    std::vector<uint32_t> want = blank();
    const uint8_t white[3] = {255, 255, 255};
    expect_glyph(want, w, f, 80, 60, 128, white);
    expect_frame(want);
    EXPECT_GT(lit(), 20);
    const poemviz_point& p = poemviz_slot_points[0].points[0];
    EXPECT_EQ(p.sx, 80.0f);
    EXPECT_EQ(p.sy, 60.0f);
    EXPECT_EQ(p.tz, 512.0f);
}

TEST_F(PoemvizRender, WithoutTheGlobalRangeALoneWordIsDrawnLargestAndOpaque)
{
    texts();
    load(src_poemviz_proc, 0, "banner,one");
    load(src_poemviz_proc, 0, "global_z,0");
    load(src_poemviz_proc, 0, "col1,200,100,50");
    poemviz_word* w = words(0)[0];
    at(w, 0, 0, 700);
    render(src_poemviz_proc, 0);
    std::vector<uint32_t> want = blank();
    const uint8_t colour[3] = {200, 100, 50};
    expect_glyph(want, w, 3 * 64 / 256.0f, 80, 60, 255, colour);
    expect_frame(want);
}

TEST_F(PoemvizRender, WordsOutsideTheDepthRangeAreNeitherDrawnNorJoined)
{
    texts();
    load(src_poemviz_proc, 0, "banner,three");
    load(src_poemviz_proc, 0, "line,1");
    load(src_poemviz_proc, 0, "line_alfa_glob,0");
    std::vector<poemviz_word*> w = words(2);
    ASSERT_EQ(w.size(), 3u);
    at(w[0], -60, 0, 512);
    at(w[1], 0, 100, 1500);   // beyond hor_e
    at(w[2], 60, 0, 512);
    render(src_poemviz_proc, 0);
    std::vector<uint32_t> got(frame(0), frame(0) + width() * height());
    // The same frame as two words that share no line.
    const uint8_t white[3] = {255, 255, 255};
    std::vector<uint32_t> want = blank();
    const float f = (3 - 512.0f / 512.5f) * 64 / 256;
    expect_glyph(want, w[0], f, 20, 60, 128, white);
    expect_glyph(want, w[2], f, 140, 60, 128, white);
    expect_frame(want);
    // A word below hor_s likewise.
    load(src_poemviz_proc, 0, "hor_s,600");
    load(src_poemviz_proc, 0, "global_z,1");
    at(w[1], 0, 0, 100);
    at(w[0], -20, 0, 700);
    at(w[2], 20, 0, 700);
    render(src_poemviz_proc, 0);
    EXPECT_GT(lit(), 0);
    at(w[1], 0, 0, 2000);
    std::vector<uint32_t> first(frame(0), frame(0) + width() * height());
    render(src_poemviz_proc, 0);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), frame(0)));
}

TEST_F(PoemvizRender, ALineScaleOf128ShrinksEveryLineToItsMiddle)
{
    texts();
    load(src_poemviz_proc, 0, "banner,two");
    for (const char* l : {"line,1", "line_alfa_glob,0", "alfa_max,0", "line_scale,128"})
        load(src_poemviz_proc, 0, l);
    std::vector<poemviz_word*> w = words(1);
    at(w[0], -50, 0, 512);
    at(w[1], 50, 20, 512);
    render(src_poemviz_proc, 0);
    // From (30, 60) to (130, 40): both ends pulled to (80, 50).
    int32_t n = 0;
    for (int32_t y = 0; y < height(); y++)
        for (int32_t x = 0; x < width(); x++)
            if (pixel(0, x, y) & 0xFFFFFF) {
                EXPECT_LE(std::abs(x - 80), 1);
                EXPECT_LE(std::abs(y - 50), 1);
                n++;
            }
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 2);
}

TEST_F(PoemvizRender, WithoutGlyphsTheLinesAndCirclesStay)
{
    texts();
    load(src_poemviz_proc, 0, "banner,two");
    for (const char* l : {"line,1", "line_alfa_glob,0", "circ,1", "circ_alfa_glob,0", "alfa_max,0", "col3,250,0,0",
                          "col4,0,0,250", "line_alfa,200", "circ_alfa,150"})
        load(src_poemviz_proc, 0, l);
    std::vector<poemviz_word*> w = words(1);
    at(w[0], -50, 0, 512);
    at(w[1], 50, 0, 512);
    render(src_poemviz_proc, 0);
    const float f = (3 - 512.0f / 512.5f) * 64 / 256;
    std::vector<uint32_t> want = blank();
    const uint8_t red[3] = {250, 0, 0}, blue[3] = {0, 0, 250};
    const int32_t cy = (int32_t)(60 - 8 * f);
    gfx_circle_aa(want.data(), 30, cy, (int32_t)(w[0]->glyphs.width * f) >> 1, blue, 150);
    gfx_line_aa(want.data(), 30, 60, 130, 60, red, 200, 0);
    gfx_circle_aa(want.data(), 130, cy, (int32_t)(w[1]->glyphs.width * f) >> 1, blue, 150);
    expect_frame(want);
    EXPECT_GT(lit(), 50);
}

TEST_F(PoemvizRender, AGoldenCloud)
{
    texts(320, 240);
    load(src_poemviz_proc, 0, "banner,many");
    for (const char* l : {"line,1", "circ,1", "col_grad,1", "grad_type,1", "col1,255,200,40", "col2,40,120,255",
                          "col3,90,255,120", "col4,255,60,200", "rot_yadd,8000", "font_scale,90", "line_scale,-40",
                          "circ_scale,60", "alfa_mid,1", "scale,260", "pos_z,7000", "hor_e,1400"})
        load(src_poemviz_proc, 0, l);
    crt_srand(3);
    key(src_poemviz_proc, 0, '2');
    engine_time_ms = 1300;
    render(src_poemviz_proc, 0);
    expect_golden("poemviz_cloud", frame(0));
}

TEST_F(PoemvizRender, TheSpinTurnsAtItsPeriodBothWays)
{
    texts();
    load(src_poemviz_proc, 0, "banner,one");
    load(src_poemviz_proc, 0, "rot_xadd,4000");
    engine_time_ms = 1000;
    render(src_poemviz_proc, 0);
    EXPECT_NEAR(st()->angle_x, SRC_PI / 2, 1e-6);
    load(src_poemviz_proc, 0, "rot_xadd,-4000");
    render(src_poemviz_proc, 0);
    EXPECT_NEAR(st()->angle_x, -SRC_PI / 2, 1e-6);
}

// Full discs of the largest size around every word cost more than the whole
// allowance, so none is drawn; the glyphs, at their largest (the work
// picture's size), fit once after the words' projections. The frame is the
// first word's glyphs and the words' lines (zero long: a point each), as
// when the other words have no glyphs and there are no circles.
TEST_F(PoemvizRender, TheFrameKeepsToItsAllowance)
{
    texts(64, 48);
    load(src_poemviz_proc, 0, "banner,many");
    for (const char* l : {"circ,1", "circ_full,1", "circ_scale,100000", "font_scale,100000", "hor_s,-100000",
                          "hor_e,100000", "pos_zs,0", "scale,1", "line,1", "line_n,-5"})
        load(src_poemviz_proc, 0, l);
    std::vector<poemviz_word*> w = words(3);
    for (poemviz_word* word : w)
        at(word, 0, 0, 10);
    render(src_poemviz_proc, 0);
    const std::vector<uint32_t> all(frame(0), frame(0) + width() * height());
    load(src_poemviz_proc, 0, "circ,0");
    std::vector<int32_t> widths;
    for (size_t i = 1; i < w.size(); i++) {
        widths.push_back(w[i]->glyphs.width);
        w[i]->glyphs.width = 0;
    }
    render(src_poemviz_proc, 0);
    for (size_t i = 1; i < w.size(); i++)
        w[i]->glyphs.width = widths[i - 1];
    EXPECT_TRUE(std::equal(all.begin(), all.end(), frame(0)));
    EXPECT_GT(lit(), 0);
}

// The allowance counts each word's projection and each line too: a text of
// n words, alternately far left and far right, joined by faint lines across
// the frame (each costs 2 x (W + H) + 16, clipped), without glyphs or
// circles. The words past the allowance are not projected (their points are
// left as they were) and the lines past it are not drawn; the frame is the
// lines that fit, drawn one over another.
TEST_F(PoemvizRender, ProjectionsAndLinesCountInTheAllowance)
{
    const int64_t allowance = (int64_t)POEMVIZ_FRAME_ALLOWANCE * 160 * 120;
    const int64_t line_cost = 2 * (160 + 120) + 16;
    for (int32_t n : {40, 100, 400}) {
        SCOPED_TRACE(n);
        TearDown();
        SetUp();
        size(160, 120);
        std::string text;
        for (int32_t i = 0; i < n; i++)
            text += "w ";
        put("dat/poemviz/n.txt", utf16(text));
        start_poemviz({"a n.txt name=n font=arial.ttf size=24"});
        place(src_poemviz_proc, 0);
        load(src_poemviz_proc, 0, "banner,n");
        for (const char* l : {"line,1", "line_alfa_glob,0", "alfa_max,0", "col3,250,0,0", "line_alfa,10"})
            load(src_poemviz_proc, 0, l);
        std::vector<poemviz_word*> w = words(0);
        ASSERT_EQ((int32_t)w.size(), n);
        for (int32_t i = 0; i < n; i++)
            at(w[i], i % 2 ? 1000 : -1000, 0, 512);
        poemviz_points& pts = poemviz_slot_points[0];
        ASSERT_GE(pts.capacity, n);
        for (int32_t i = 0; i < n; i++)
            pts.points[i].sx = -12345;
        render(src_poemviz_proc, 0);

        const int64_t projected = std::min<int64_t>(n, allowance / POEMVIZ_WORD_WORK);
        const int64_t lines = std::min<int64_t>(projected - 1, (allowance - projected * POEMVIZ_WORD_WORK) / line_cost);
        int32_t moved = 0;
        for (int32_t i = 0; i < n; i++)
            moved += pts.points[i].sx != -12345;
        EXPECT_EQ(moved, projected);
        std::vector<uint32_t> want = blank();
        const uint8_t red[3] = {250, 0, 0};
        for (int64_t j = 1; j <= lines; j++)
            gfx_line_aa(want.data(), j % 2 ? -920 : 1080, 60, j % 2 ? 1080 : -920, 60, red, 10, 0);
        expect_frame(want);
        if (n == 100)
            EXPECT_LT(lines, projected - 1) << "the lines reach the allowance";
    }
}

}  // namespace
