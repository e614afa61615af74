// TrueType text with the show's own fonts (assets/fonts), served loose from a
// test folder or from a data pack made by the packing tool.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "config/dpack.h"
#include "gfx/font_ttf.h"
#include "tests/temp_dir.h"
#include "tests/log_capture.h"
#include "tests/test_paths.h"

namespace {

// The closing slash matters: link_font and the pack test append a bare file name to this.
const std::string fonts_dir = std::string(test_source_dir()) + "/assets/fonts/";
const std::string tool = std::string(test_binary_dir()) + "/tools/dpack/zelvane_dpack";
// Font names are written with a backslash and relative to dat, so this one is served by
// dat/fonts/arial.ttf, which link_font creates.
const char* const sans = "fonts\\arial.ttf";
const char* const mono = "fonts\\default.ttf";

// A rendered picture with its own buffer.
struct text_pic {
    // The renderer's results in these tests are 0 for success and 1 for refusal, so -1 marks a
    // picture that was never rendered.
    int32_t result = -1;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> px;

    uint64_t sum() const
    {
        uint64_t s = 0;
        for (uint8_t v : px)
            s += v;
        return s;
    }
    // Rows are packed without padding, so the stride equals the width. There is no bounds check;
    // callers keep x and y inside the picture.
    uint8_t at(int x, int y) const { return px[(size_t)y * width + x]; }
    // Equality covers the result, the size and all bytes. Two refused renders are equal as well,
    // since render leaves size and bytes empty for them, so a test that needs a real picture
    // checks the result too.
    bool operator==(const text_pic&) const = default;
};

// One set of arguments for font_ttf_render. The defaults describe an ordinary call in the sans
// font at size 20, and a test changes just the fields it is about.
struct text_args {
    std::vector<uint8_t> text;
    uint8_t two_byte = 0;
    int32_t len = -2;   // -2: the whole vector
    const char* font = sans;
    uint8_t size = 20;
    float advance_scale = 1.0f;
    float line_scale = 1.3f;
    int32_t margin_x = 0;
    int32_t margin_y = 0;
};

std::vector<uint8_t> bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Renders into a buffer the renderer allocates (the last two arguments are 0), copies the pixels
// out and frees that buffer, so the returned picture owns its bytes and can outlive the font
// cache.
text_pic render(const text_args& a)
{
    picture pic{};
    text_pic out;
    int32_t len = a.len == -2 ? (int32_t)a.text.size() : a.len;
    std::vector<uint8_t> text = a.text;
    // The zero byte ends the text for a length of -1. The length was taken before it was added, so
    // a text passed with its full length does not count it.
    text.push_back(0);
    out.result = font_ttf_render(text.data(), a.two_byte, len, a.font, a.size, a.advance_scale, a.line_scale, &pic,
                                 a.margin_x, a.margin_y, 0, 0);
    if (out.result == 0) {
        EXPECT_EQ(pic.kind, PIC_8BIT);
        out.width = pic.width;
        out.height = pic.height;
        out.px.assign(pic_px8(&pic), pic_px8(&pic) + (size_t)pic.width * pic.height);
    }
    // Reached after a refusal too: pixels started as null, and freeing null does nothing.
    free(pic.pixels);
    return out;
}

text_pic render_text(const std::string& s, uint8_t size = 20, const char* font = sans)
{
    text_args a;
    a.text = bytes(s);
    a.size = size;
    a.font = font;
    return render(a);
}

// Puts a font where the loader looks for loose files, as a link to the source folder.
// create_symlink throws if the name is already taken, so a test can link each name once.
void link_font(const std::string& name, const std::string& source)
{
    std::filesystem::create_directories("dat/fonts");
    std::filesystem::create_symlink(fonts_dir + source, "dat/fonts/" + name);
}

struct FontTtfTest : TempDirTest {
    void SetUp() override
    {
        // link_font works with paths relative to the working directory, so the base fixture's
        // folder has to be set up first.
        TempDirTest::SetUp();
        // An empty pack directory makes the loader fall back on the loose files linked below. Like
        // the other globals reset here, it would otherwise carry over from an earlier test in the
        // same process.
        memset(&dpack_directory, 0, sizeof dpack_directory);
        mem_fail_countdown = 0;
        ttf_draw_every_glyph = 0;
        error_flag = 0;
        link_font("arial.ttf", "arial.ttf");
        link_font("default.ttf", "default.ttf");
        font_ttf_init();
        ASSERT_EQ(ttf_ready.load(), 1);
    }
    void TearDown() override
    {
        // The faces are released while the test folder and its font links still exist; the base
        // fixture is taken down last.
        font_ttf_done();
        mem_fail_countdown = 0;
        ttf_draw_every_glyph = 0;
        memset(&dpack_directory, 0, sizeof dpack_directory);
        TempDirTest::TearDown();
    }
};

TEST_F(FontTtfTest, EmptyTextIsFourByFortyOneZeroBytes)
{
    // With no text the width is 0 plus the fixed 4 columns, and the height is 1 + 2 * 20 = 41
    // rows. A carriage return adds neither width nor a line.
    for (const std::string& s : {std::string(), std::string("\r"), std::string("\r\r")}) {
        text_pic p = render_text(s);
        ASSERT_EQ(p.result, 0);
        EXPECT_EQ(p.width, 4);
        EXPECT_EQ(p.height, 41);
        EXPECT_EQ(p.px, std::vector<uint8_t>(4 * 41, 0));
    }
}

// Glyph advances at size 12: "0" 11 pixels and "i" 5 in the sans font, every
// glyph 10 in the mono font.
TEST_F(FontTtfTest, PictureSizeFromTheWidestLineAndTheMargins)
{
    // Width is the widest line plus both side margins, taken down to a multiple of 4, plus 4.
    // Height is 1 + one line step for each line break + twice the size + twice margin_y. The mono
    // case with three lines: 60 + 6 = 66, down to 64, plus 4 gives 68.
    struct {
        const char* text;
        const char* font;
        int32_t margin_x, margin_y;
        int32_t width, height;
    } cases[] = {
        {"00000iiiiiiiii", sans, 10, 0, 124, 25},   // 100 + 20: down to 120, plus 4
        {"000000iiiiiii", sans, 10, 0, 124, 25},    // 101 + 20
        {"00000iiiiiiiii", sans, 0, 0, 104, 25},
        {"0000000000", sans, 0, 7, 112, 39},        // 110: down to 108, plus 4; 1 + 24 + 14 rows
        {"MMMMMMMMMM", mono, 0, 0, 104, 25},
        {"MMM\nMMMMMM\nM", mono, 3, 0, 68, 1 + 15 + 15 + 24},   // line step 12 x 1.3 = 15
        {"0", sans, -20, 0, 4, 25},                 // -29 below 0: down to -32, plus 4 = -28: refused
    };
    for (auto& c : cases) {
        text_args a;
        a.text = bytes(c.text);
        a.font = c.font;
        a.size = 12;
        a.margin_x = c.margin_x;
        a.margin_y = c.margin_y;
        text_pic p = render(a);
        // The one case with a negative margin_x is the refused one. Its width and height in the
        // table are not compared.
        if (c.margin_x < 0) {
            EXPECT_EQ(p.result, 1) << c.text;
            continue;
        }
        ASSERT_EQ(p.result, 0) << c.text;
        EXPECT_EQ(p.width, c.width) << c.text;
        EXPECT_EQ(p.height, c.height) << c.text;
    }
}

TEST_F(FontTtfTest, KnownPicture)
{
    text_pic p = render_text("Ag");
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(p.width, 40);
    EXPECT_EQ(p.height, 41);
    // The total pins the exact coverage of this font file, so a change in scaling, hinting or
    // smoothing shows here even when the size stays the same.
    EXPECT_EQ(p.sum(), 60957u);
    // The row above the baseline is the last one the flat foot of "A" covers.
    EXPECT_EQ(p.at(0, 19), 155);
    EXPECT_EQ(p.at(1, 19), 255);
}

// The baseline lies size + margin_y rows below the top: a flat-bottomed glyph
// covers the row above it fully and nothing below it; the text starts
// margin_x columns from the left.
TEST_F(FontTtfTest, MarginsShiftTheTextExactly)
{
    text_args a;
    a.text = bytes("Hg");
    text_pic plain = render(a);
    a.margin_x = 7;
    a.margin_y = 5;
    text_pic shifted = render(a);
    ASSERT_EQ(plain.result, 0);
    ASSERT_EQ(shifted.result, 0);
    // The margin counts at the top and at the bottom: 2 * 5 rows.
    EXPECT_EQ(shifted.height, plain.height + 10);
    // An equal total means that no part of a glyph was cut off by the move.
    EXPECT_EQ(shifted.sum(), plain.sum());
    for (int y = 0; y < shifted.height; y++)
        for (int x = 0; x < shifted.width; x++) {
            int sx = x - 7, sy = y - 5;
            uint8_t want = sx >= 0 && sy >= 0 && sx < plain.width && sy < plain.height ? plain.at(sx, sy) : 0;
            ASSERT_EQ(shifted.at(x, y), want) << x << "," << y;
        }
    // "H" stands on the baseline: row 19 is the foot, row 20 is below it.
    int foot = 0, below = 0;
    // Ten columns stay within "H". The "g" after it hangs below the baseline and would spoil the
    // empty row.
    for (int x = 0; x < 10; x++) {
        foot += plain.at(x, 19);
        below += plain.at(x, 20);
    }
    EXPECT_GT(foot, 2 * 255);
    EXPECT_EQ(below, 0);
}

TEST_F(FontTtfTest, LinesStepDownByTheLineStep)
{
    text_args a;
    a.text = bytes("AB\nC");
    a.line_scale = 1.5f;
    a.margin_y = 2;
    text_pic two = render(a);
    ASSERT_EQ(two.result, 0);
    // The line step is 20 * 1.5 = 30, and margin_y = 2 adds 4 rows: 75 in all.
    EXPECT_EQ(two.height, 1 + 30 + 40 + 4);
    a.text = bytes("AB");
    text_pic first = render(a);
    EXPECT_EQ(two.width, first.width) << "the wider line sets the width";

    // The same line twice: the second is the first moved down 30 rows.
    a.text = bytes("Ag\nAg");
    text_pic same = render(a);
    ASSERT_EQ(same.result, 0);
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < same.width; x++)
            ASSERT_EQ(same.at(x, y + 30), same.at(x, y)) << x << "," << y;
}

TEST_F(FontTtfTest, CarriageReturnsAndTwoByteUnits)
{
    text_pic ab = render_text("AB");
    text_pic a_nl_b = render_text("A\nB");
    ASSERT_EQ(ab.result, 0);
    EXPECT_EQ(render_text("A\rB"), ab) << "a carriage return draws nothing and keeps the pen";

    // Units are read low byte first, so {'A', 0} is 0x0041. Carriage returns and line feeds keep
    // their meaning as units 13 and 10.
    struct {
        std::vector<uint8_t> units;
        const text_pic* same_as;
    } cases[] = {
        {{'A', 0, 'B', 0}, &ab},
        {{'A', 0, 13, 0, 'B', 0}, &ab},
        {{'A', 0, 10, 0, 'B', 0}, &a_nl_b},
        {{'A', 0, 'B'}, &ab},   // a unit cut off by the end has a high byte of 0
    };
    for (auto& c : cases) {
        text_args a;
        a.text = c.units;
        a.two_byte = 1;
        EXPECT_EQ(render(a), *c.same_as);
    }

    // 10, 65 is the character 0x410A, which the font lacks: its missing-glyph
    // shape on one line, not a line break.
    text_args a;
    a.text = {10, 65};
    a.two_byte = 1;
    text_pic odd = render(a);
    ASSERT_EQ(odd.result, 0);
    // A line break would have added a step of 20 * 1.3 = 26 rows and made the picture 67 high.
    EXPECT_EQ(odd.height, 41);
    EXPECT_EQ(odd.width, 20);
    EXPECT_EQ(odd.sum(), 25970u);
    a.text = {13, 65};
    EXPECT_EQ(render(a), odd) << "every character the font lacks is the same shape";

    // len -1 stops at the first zero byte, in both modes.
    a.text = {'A', 0, 'B', 0};
    a.len = -1;
    EXPECT_EQ(render(a), render_text("A"));
    a.two_byte = 0;
    EXPECT_EQ(render(a), render_text("A"));
}

TEST_F(FontTtfTest, AdvanceScaleSpreadsTheGlyphs)
{
    text_args a;
    a.text = bytes("MM");
    a.font = mono;
    a.size = 12;
    a.advance_scale = 2.0f;
    text_pic wide = render(a);
    ASSERT_EQ(wide.result, 0);
    // 2 x 616.5 in 26.6 units: 20 pixels a glyph, 40 in all.
    EXPECT_EQ(wide.width, 44);
    a.text = bytes("M");
    // This picture is 20 + 4 = 24 wide, so x + 20 reaches 43 at most and stays inside the 44
    // columns of the wide one.
    text_pic one = render(a);
    // The second M is the first moved right by the doubled advance.
    for (int y = 0; y < one.height; y++)
        for (int x = 0; x < one.width; x++)
            ASSERT_EQ(wide.at(x + 20, y), one.at(x, y)) << x << "," << y;
}

TEST_F(FontTtfTest, KeptBufferKeepsItsBytesWhereNoGlyphLands)
{
    text_pic fresh = render_text("Ag");
    ASSERT_EQ(fresh.result, 0);
    // The fill of 7 tells untouched bytes from cleared ones, and the 16 spare bytes show a write
    // past the picture.
    std::vector<uint8_t> buf(fresh.px.size() + 16, 7);
    picture pic{};
    pic.pixels = buf.data();
    // A stale size on purpose: with the keep flag set, what limits the picture is the byte count
    // passed last, not the old width and height.
    pic.width = 3;
    pic.height = 3;
    ASSERT_EQ(font_ttf_render((const uint8_t*)"Ag", 0, -1, sans, 20, 1.0f, 1.3f, &pic, 0, 0, 1, buf.size()), 0);
    EXPECT_EQ(pic.pixels, buf.data());
    EXPECT_EQ(pic.width, fresh.width);
    EXPECT_EQ(pic.height, fresh.height);
    // Coverage is merged by taking the larger value, so a pixel no glyph covers keeps its 7 and
    // one with coverage 3 does too.
    for (size_t i = 0; i < fresh.px.size(); i++)
        ASSERT_EQ(buf[i], std::max<uint8_t>(fresh.px[i], 7)) << i;
    for (size_t i = fresh.px.size(); i < buf.size(); i++)
        ASSERT_EQ(buf[i], 7) << "past the picture";

    // A buffer one byte short, or none, is refused and left alone.
    std::vector<uint8_t> small(fresh.px.size() - 1, 9);
    picture s{};
    s.pixels = small.data();
    s.width = 5;
    s.height = 6;
    // Capturing starts after the successful render, so the single line counted below belongs to
    // the refusal.
    LogCapture log;
    EXPECT_EQ(font_ttf_render((const uint8_t*)"Ag", 0, -1, sans, 20, 1.0f, 1.3f, &s, 0, 0, 1, small.size()), 1);
    auto lines = log.lines();
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines_with(lines, "!! freetype: no memory for allocing image ("), 1);
    EXPECT_EQ(s.width, 5);
    EXPECT_EQ(s.height, 6);
    EXPECT_EQ(small, std::vector<uint8_t>(fresh.px.size() - 1, 9));
    // A null buffer is refused even though the size passed would be ample, and none is allocated
    // in its place.
    picture none{};
    EXPECT_EQ(font_ttf_render((const uint8_t*)"Ag", 0, -1, sans, 20, 1.0f, 1.3f, &none, 0, 0, 1, 1 << 20), 1);
    EXPECT_EQ(none.pixels, nullptr);
}

TEST_F(FontTtfTest, AllocationFailure)
{
    picture pic{};
    // Kind and size start with values this render would not produce, so a field written before the
    // failure would show.
    pic.kind = PIC_32BIT;
    pic.width = 8;
    pic.height = 9;
    LogCapture log;
    // Makes the next counted allocation fail.
    mem_fail_countdown = 1;
    EXPECT_EQ(font_ttf_render((const uint8_t*)"A", 0, -1, sans, 20, 1.0f, 1.3f, &pic, 0, 0, 0, 0), 1);
    EXPECT_EQ(pic.pixels, nullptr);
    EXPECT_EQ(pic.kind, PIC_32BIT);
    EXPECT_EQ(pic.width, 8);
    EXPECT_EQ(pic.height, 9);
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u) << "the allocation's line and the text's";
    EXPECT_EQ(lines_with(lines, "ALLOC_MEM ERROR [size:"), 1) << testing::PrintToString(lines);
    EXPECT_EQ(lines_with(lines, "!! freetype"), 1) << testing::PrintToString(lines);
}

// Glyphs wholly outside the picture are not rasterised; with the seam set
// every glyph is. Each case is swept over margins that move glyphs across
// every edge, one pixel at a time, and both ways give the same picture.
TEST_F(FontTtfTest, GlyphsOutsideThePictureAreSkippedWithTheSamePicture)
{
    struct {
        const char* name;
        text_args a;
        int32_t x_from, x_to, y_from, y_to;
    } cases[] = {
        {"backwards advance", {.text = bytes("AgWj"), .advance_scale = -3.0f}, 0, 12, 0, 3},
        {"backwards, less than a glyph", {.text = bytes("Hgjy"), .advance_scale = -0.4f}, 0, 6, 0, 2},
        {"cut at the left and top", {.text = bytes("Hg|W"), .size = 16}, -40, 0, -12, 0},
        {"cut at the right and bottom", {.text = bytes("jQ\ny"), .size = 16}, -24, 2, -24, 0},
        {"lines stepping up", {.text = bytes("A\nB\nC\nD"), .line_scale = -0.5f}, 0, 2, 10, 40},
        {"lines stepping down", {.text = bytes("A\ngy\nC"), .line_scale = 1.0f}, -4, 0, -40, 0},
        {"two-byte units", {.text = {'W', 1, 'g', 0, 'y', 0}, .two_byte = 1, .advance_scale = -1.0f}, 0, 10, 0, 1},
        {"large glyphs backwards", {.text = bytes("MW@j"), .size = 200, .advance_scale = -0.5f}, 0, 80, 0, 0},
        {"mono font", {.text = bytes("MMM\nMM"), .font = mono, .size = 12, .advance_scale = -2.0f}, -8, 8, -8, 0},
    };
    for (auto& c : cases)
        for (int32_t mx = c.x_from; mx <= c.x_to; mx++)
            for (int32_t my = c.y_from; my <= c.y_to; my++) {
                // A fresh copy for each step, so the margins of one step do not reach the next.
                text_args a = c.a;
                a.margin_x = mx;
                a.margin_y = my;
                // The picture with every glyph drawn is the reference. The comparison includes the
                // result, so margins that get the picture refused must do so both ways.
                ttf_draw_every_glyph = 1;
                text_pic plain = render(a);
                ttf_draw_every_glyph = 0;
                text_pic skipping = render(a);
                ASSERT_EQ(skipping, plain) << c.name << " margins " << mx << "," << my;
            }

    // The last glyph of a text going backwards lies left of the picture: it
    // is left loaded, not rasterised, unless the seam asks for every glyph.
    FT_Face* face = font_ttf_face(sans);
    ASSERT_TRUE(face && *face);
    text_args a = cases[0].a;
    text_pic p = render(a);
    ASSERT_EQ(p.result, 0);
    // The first glyph does land in the picture, so the check below is not made on a blank one.
    EXPECT_GT(p.sum(), 0u);
    EXPECT_EQ((*face)->glyph->format, FT_GLYPH_FORMAT_OUTLINE);
    ttf_draw_every_glyph = 1;
    // The repeated render is what changes the slot: the picture is the same, but its last glyph
    // has now been rasterised.
    EXPECT_EQ(render(a), p);
    ttf_draw_every_glyph = 0;
    EXPECT_EQ((*face)->glyph->format, FT_GLYPH_FORMAT_BITMAP);
    // A glyph in the picture is rasterised either way.
    EXPECT_EQ(render_text("A").result, 0);
    EXPECT_EQ((*face)->glyph->format, FT_GLYPH_FORMAT_BITMAP);
}

// The result tells whether a size could be made from the arguments. A line scale of -1 with three
// line breaks gives 1 - 3 * 20 + 40 = -19 rows and is refused; margin_y = -15 still leaves 1 + 40
// - 30 = 11 rows and is drawn.
TEST_F(FontTtfTest, OddArgumentsFailOrDrawNothingButNeverCrash)
{
    struct {
        const char* name;
        text_args a;
        int32_t result;
    } cases[] = {
        {"NaN advance", {.text = bytes("AB"), .advance_scale = NAN}, 0},
        {"huge advance", {.text = bytes("ABCD"), .advance_scale = 1e30f}, 1},
        {"negative advance", {.text = bytes("ABCD"), .advance_scale = -3.0f}, 0},
        {"huge line scale", {.text = bytes("A\nB"), .line_scale = 1e30f}, 1},
        {"negative line scale", {.text = bytes("A\n\n\nB"), .line_scale = -1.0f}, 1},
        {"NaN line scale", {.text = bytes("A\nB"), .line_scale = NAN}, 0},
        {"huge margins", {.text = bytes("A"), .margin_x = INT32_MAX, .margin_y = INT32_MAX}, 1},
        {"negative margin y", {.text = bytes("A"), .margin_y = -30}, 1},
        {"glyphs cut at the edges", {.text = bytes("A"), .margin_x = -5, .margin_y = -15}, 0},
        {"length below -1", {.text = bytes("AB"), .len = -7}, 0},
        {"size 0", {.text = bytes("AB"), .size = 0}, 0},
    };
    for (auto& c : cases) {
        text_pic p = render(c.a);
        EXPECT_EQ(p.result, c.result) << c.name;
    }
    picture pic{};
    // A null text counts as empty, hence the width of 4. The picture was allocated by the renderer
    // and is freed here by the caller.
    EXPECT_EQ(font_ttf_render(nullptr, 0, -1, sans, 20, 1.0f, 1.3f, &pic, 0, 0, 0, 0), 0);
    EXPECT_EQ(pic.width, 4);
    free(pic.pixels);
}

TEST_F(FontTtfTest, FacesAreCachedByName)
{
    ASSERT_EQ(render_text("A").result, 0);
    ASSERT_EQ(render_text("A", 20, mono).result, 0);
    ASSERT_EQ(render_text("B").result, 0);
    // Three renders in two fonts take two slots, filled in order of first use; the third render
    // finds its face in the first slot.
    EXPECT_EQ(ttf_face_count, 2);
    EXPECT_STREQ(ttf_faces[0].name, "dat\\fonts\\arial.ttf");
    EXPECT_STREQ(ttf_faces[1].name, "dat\\fonts\\default.ttf");
    EXPECT_NE(ttf_faces[0].face, ttf_faces[1].face);
    // The lookup returns the address of the face inside its slot, not a copy.
    EXPECT_EQ(font_ttf_face(mono), &ttf_faces[1].face);
    // Another spelling of a loose file is another slot with its own face.
    ASSERT_EQ(render_text("A", 20, "FONTS\\ARIAL.TTF").result, 0);
    EXPECT_EQ(ttf_face_count, 3);
}

TEST_F(FontTtfTest, MissingFontFailsAndIsTriedAgain)
{
    LogCapture log;
    picture pic{};
    // Shows that a failed load leaves the caller's picture as it was.
    pic.width = 3;
    EXPECT_EQ(font_ttf_render((const uint8_t*)"A", 0, -1, "fonts\\later.ttf", 20, 1.0f, 1.3f, &pic, 0, 0, 0, 0), 1);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"!! freetype: can't load fonts\\later.ttf font !!"});
    EXPECT_EQ(pic.pixels, nullptr);
    EXPECT_EQ(pic.width, 3);
    EXPECT_EQ(ttf_face_count, 0);
    TempDirTest::put_text("dat/fonts/broken.ttf", "not a font");
    EXPECT_EQ(render_text("A", 20, "fonts\\broken.ttf").result, 1);
    EXPECT_EQ(render_text("A", 20, "..\\fonts\\arial.ttf").result, 1) << "font names stay below dat/";
    EXPECT_EQ(render_text("A", 20, nullptr).result, 1);
    EXPECT_EQ(render_text("A", 20, std::string(300, 'x').c_str()).result, 1);
    // None of the failures took a slot. A slot kept for a bad name would use up the table and also
    // stop the retry below from reading the new file.
    EXPECT_EQ(ttf_face_count, 0);

    link_font("later.ttf", "arial.ttf");
    EXPECT_EQ(render_text("A", 20, "fonts\\later.ttf"), render_text("A"));
}

// The cache is keyed by name, so 33 links to the same file need 33 slots, one more than the table
// has.
TEST_F(FontTtfTest, TheThirtyThirdFontFails)
{
    std::vector<std::string> names;
    for (int i = 0; i < 33; i++) {
        link_font("f" + std::to_string(i) + ".ttf", "default.ttf");
        names.push_back("fonts\\f" + std::to_string(i) + ".ttf");
    }
    for (int i = 0; i < 32; i++)
        ASSERT_EQ(render_text("A", 20, names[i].c_str()).result, 0) << i;
    EXPECT_EQ(ttf_face_count, 32);
    LogCapture log;
    EXPECT_EQ(render_text("A", 20, names[32].c_str()).result, 1);
    auto lines = log.lines();
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines_with(lines, "!! freetype: can't load "), 1);
    // The lookup on its own fails as well, and neither attempt changes the count or the last slot.
    EXPECT_EQ(font_ttf_face(names[32].c_str()), nullptr);
    EXPECT_EQ(ttf_face_count, 32);
    EXPECT_STREQ(ttf_faces[31].name, "dat\\fonts\\f31.ttf");
    EXPECT_EQ(render_text("A", 20, names[5].c_str()).result, 0) << "cached fonts still serve";
}

TEST_F(FontTtfTest, UninitialisedAndAfterDone)
{
    // The fixture has already started the library, so it is shut down first to reach the
    // uninitialised state.
    font_ttf_done();
    EXPECT_EQ(ttf_face_count, 0);
    LogCapture log;
    EXPECT_EQ(render_text("A").result, 1);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"!! freetype uninitialised !!"});
    EXPECT_EQ(font_ttf_face(sans), nullptr);
    // Starting again after a shutdown must work; the fixture's own shutdown then ends this second
    // run.
    font_ttf_init();
    EXPECT_EQ(render_text("A").result, 0);
}

TEST_F(FontTtfTest, FontsFromThePackRenderAsLooseFiles)
{
    text_pic loose_sans = render_text("Zelvane", 24);
    text_pic loose_mono = render_text("Zelvane", 24, mono);
    // Empties the cache. Otherwise the faces loaded from the loose files would go on serving and
    // the pack would not be read.
    font_ttf_done();

    // The pack holds the fonts under their show names; no loose fonts remain.
    std::filesystem::create_directories("assets/fonts");
    std::filesystem::copy_file(fonts_dir + "arial.ttf", "assets/fonts/arial.ttf");
    std::filesystem::copy_file(fonts_dir + "default.ttf", "assets/fonts/default.ttf");
    // From here on the pack is the one place the fonts can come from.
    std::filesystem::remove_all("dat");
    ASSERT_EQ(system((tool + " pack assets zelvane.dat").c_str()), 0);
    // dpack_init_file is given a program's path, so a dummy program is put in the same folder as
    // zelvane.dat.
    TempDirTest::put_text("prog", "program");
    ASSERT_EQ(dpack_init_file((dir + "/prog").c_str()), 0);
    ASSERT_EQ(dpack_directory.count, 2);

    font_ttf_init();
    EXPECT_EQ(render_text("Zelvane", 24), loose_sans);
    // Names are matched in the pack without regard to case.
    EXPECT_EQ(render_text("Zelvane", 24, "Fonts\\Default.TTF"), loose_mono);
    EXPECT_EQ(ttf_face_count, 2);
    EXPECT_NE(ttf_faces[0].face, ttf_faces[1].face);
    // Each slot has its own font bytes, so one font read from the pack does not replace the
    // other's data.
    EXPECT_NE(ttf_faces[0].bytes, ttf_faces[1].bytes);
}

// Four threads set texts in two fonts at once, starting on an empty cache:
// every picture equals the one rendered alone.
TEST_F(FontTtfTest, FourThreadsRenderAsOne)
{
    // Threads 0 and 3 share the sans face at sizes 12 and 24, threads 1 and 2 the mono face at 16
    // and 20. A size set by one thread and used by another would change the picture.
    const char* texts[4] = {"Zelvane", "live\nvisuals", "0123456789", "Ag Ag"};
    const char* fonts[4] = {sans, mono, mono, sans};
    text_pic alone[4];
    for (int t = 0; t < 4; t++)
        alone[t] = render_text(texts[t], (uint8_t)(12 + 4 * t), fonts[t]);
    // The reference renders filled the cache. Emptying it makes the threads compete for the first
    // load of each font too.
    font_ttf_done();
    font_ttf_init();

    // Each thread writes to its own row, and the rows are read after all threads are joined, so
    // the array needs no lock.
    text_pic got[4][8];
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 8; k++)
                got[t][k] = render_text(texts[t], (uint8_t)(12 + 4 * t), fonts[t]);
        });
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 4; t++)
        for (int k = 0; k < 8; k++)
            EXPECT_EQ(got[t][k], alone[t]) << t << " " << k;
    // Two threads asking for the same font at once must end up with one slot for it, not two.
    EXPECT_EQ(ttf_face_count, 2);
}

}   // namespace
