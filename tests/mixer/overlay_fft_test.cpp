/*
 * Checks the three spectrum overlays: bars, printed values and the branching star of lines. A test
 * writes a known spectrum into engine_spectrum, sizes the frame, draws through out_frame and
 * compares the pixels in frame. The references are stored pictures, the same numbers printed with
 * the font, and a plain recursive star in star_ref. The draw calls take a level and a packed
 * position from the prepare functions, so the packing is checked first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "gfx/font.h"
#include "gfx/gfx_line.h"
#include "overlay_fixture.h"
#include "tests/golden_tga.h"

// A fixed spectrum: a falling curve with a ripple, small enough to keep the
// figures on a 320 x 240 frame at full level.
static void synthetic_spectrum()
{
    // The overlays read this same buffer of 512 floats, so whatever a test writes here is what
    // they draw.
    float* s = engine_spectrum();
    for (int32_t i = 0; i < 512; i++)
        s[i] = 0.06f / (1.0f + (float)i * 0.05f) + 0.004f * (float)((i * 7) % 5);
}

struct OverlayFftTest : OverlayTest {
    void SetUp() override
    {
        OverlayTest::SetUp();
        // The ground is a dark grey rather than black, so that drawn pixels are compared against a
        // non-zero background.
        resize(320, 240, 0x00101010);
        synthetic_spectrum();
    }
};

TEST_F(OverlayFftTest, PreparePacksPositionAndSwitches)
{
    // x fills the low ten bits and y starts at bit 10; "line" adds 0x1000000 and "zelv" 0x2000000.
    // Spaces and letter case do not matter, and an unknown word is skipped without ending the
    // list.
    EXPECT_EQ(overlay_fft_osci_prepare("100-200"), 100 + (200 << 10));
    EXPECT_EQ(overlay_fft_osci_prepare("100-200-line"), 100 + (200 << 10) + 0x1000000);
    EXPECT_EQ(overlay_fft_osci_prepare(" 100 - 200 - ZELV - line "), 100 + (200 << 10) + 0x3000000);
    EXPECT_EQ(overlay_fft_osci_prepare("1-2-other-zelv"), 1 + (2 << 10) + 0x2000000);
    EXPECT_EQ(overlay_fft_xy_prepare("30-40"), 30 + (40 << 10));
    // x is not masked: 1024 carries into y.
    EXPECT_EQ(overlay_fft_xy_prepare("1024-0"), 1 << 10);
    EXPECT_EQ(overlay_fft_xy_prepare(""), 0);
}

TEST_F(OverlayFftTest, OsciBarsAndRings)
{
    // A copy of the empty frame, used both as the expectation for calls that draw nothing and to
    // wipe the frame between drawings.
    const std::vector<uint32_t> ground = frame;
    overlay_fft_osci_draw(out_frame, nullptr, 2047, overlay_fft_osci_prepare("100-200"));
    EXPECT_EQ(frame, ground) << "a position without a word draws nothing";

    overlay_fft_osci_draw(out_frame, nullptr, 2047, overlay_fft_osci_prepare("100-200-line"));
    expect_golden_tga(overlay_golden("osci_line"), out_frame, 320, 240);
    // Bars centred at (100, 200): the first bar's foot lies there.
    EXPECT_NE(frame[200 * 320 + 100], ground[0]);
    EXPECT_EQ(frame[20 * 320 + 100], ground[0]) << "above the first bar";

    frame = ground;
    overlay_fft_osci_draw(out_frame, nullptr, 2047, overlay_fft_osci_prepare("100-200-zelv-line"));
    expect_golden_tga(overlay_golden("osci_zelv_line"), out_frame, 320, 240);

    frame = ground;
    // A parameter of 0 selects the default place and draws, unlike a given position without a
    // word.
    overlay_fft_osci_draw(out_frame, nullptr, 2047, 0);
    expect_golden_tga(overlay_golden("osci_centre"), out_frame, 320, 240);
    frame = ground;
    overlay_fft_osci_draw(out_frame, nullptr, 0, 0);
    EXPECT_EQ(frame, ground) << "level 0 draws nothing";
}

TEST_F(OverlayFftTest, HexPrintsColumnsOf48)
{
    // 512 values at 48 to a column need eleven columns. The last starts at 10 * 128 = 1280, and 48
    // rows of 8 pixels take 384 of the 392 lines.
    resize(1344, 392, 0);
    overlay_fft_hex_draw(out_frame, nullptr, 2047, 0);
    // The same texts printed one by one where they belong.
    std::vector<uint32_t> want((size_t)1344 * 393, 0);
    const float* s = engine_spectrum();
    for (int32_t i = 0; i < 512; i++)
        font_printf_screen(want.data(), 128 * (i / 48), 8 * (i % 48), FONT_6X6, "%.7f", (double)s[i]);
    EXPECT_EQ(frame, want);
    // Eleven columns: the last holds 32 values.
    int32_t last_row = -1;
    for (int32_t y = 0; y < 392; y++)
        for (int32_t x = 1280; x < 1344; x++)
            if (frame[(size_t)y * 1344 + x])
                last_row = y;
    EXPECT_GE(last_row, 31 * 8);
    EXPECT_LT(last_row, 32 * 8);

    // At half level 255 values, and at a position.
    frame.assign(frame.size(), 0);
    overlay_fft_hex_draw(out_frame, nullptr, 1023, overlay_fft_xy_prepare("10-20"));
    want.assign(want.size(), 0);
    // The level sets how many values are printed: 1023 * 512 / 2047 = 255.9 gives 255.
    for (int32_t i = 0; i < 1023 * 512 / 2047; i++)
        font_printf_screen(want.data(), 10 + 128 * (i / 48), 20 + 8 * (i % 48), FONT_6X6, "%.7f", (double)s[i]);
    EXPECT_EQ(frame, want);
}

// On frames smaller than the columns, wherever they start, the numbers are
// the ones every text printed through the font gives.
TEST_F(OverlayFftTest, HexOnSmallFramesPrintsWhatTheFontWould)
{
    // The starts lie inside the frame, near its corner, on its right edge (64-0) and on its bottom
    // edge (0-48), with frames that often cut a column or a number short.
    struct Case {
        int32_t w, h, level;
        const char* at;
    } cases[] = {{48, 32, 2047, "0-0"}, {200, 100, 2047, "10-20"}, {130, 390, 1500, "3-1"},
                 {64, 48, 2047, "60-44"}, {64, 48, 2047, "64-0"}, {64, 48, 700, "0-48"}};
    const float* s = engine_spectrum();
    for (const Case& c : cases) {
        resize(c.w, c.h, 0);
        const int32_t param = overlay_fft_xy_prepare(c.at);
        overlay_fft_hex_draw(out_frame, nullptr, c.level, param);
        // One row more than the frame is high, because frame itself holds a spare row and the
        // vectors are compared whole.
        std::vector<uint32_t> want((size_t)c.w * (c.h + 1), 0);
        for (int32_t i = 0; i < c.level * 512 / 2047; i++)
            font_printf_screen(want.data(), (param & 1023) + 128 * (i / 48), (param >> 10) + 8 * (i % 48), FONT_6X6,
                               "%.7f", (double)s[i]);
        EXPECT_EQ(frame, want) << c.w << "x" << c.h << " at " << c.at;
    }
}

// The lit box of a drawing around (640, 360) on a black frame.
static int32_t reach(const std::vector<uint32_t>& f, int32_t w, int32_t h)
{
    // Takes the larger distance on either axis over the lit pixels; a black frame gives 0.
    int32_t r = 0;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            if (f[(size_t)y * w + x])
                r = std::max({r, std::abs(x - 640), std::abs(y - 360)});
    return r;
}

TEST_F(OverlayFftTest, LinesHalfLevelIsTwiceTheSize)
{
    resize(1280, 720, 0);
    float* s = engine_spectrum();
    memset(s, 0, 512 * sizeof(float));
    s[2] = 1.0f;   // one step on every polyline, its branches at its end
    // The step length is divided by the level, so 1023 in place of 2047 doubles the figure. The
    // comparison allows 2 pixels for rounding and the soft line edges.
    overlay_fft_lines_draw(out_frame, nullptr, 2047, 0);
    const int32_t full = reach(frame, 1280, 720);
    frame.assign(frame.size(), 0);
    overlay_fft_lines_draw(out_frame, nullptr, 1023, 0);
    const int32_t half = reach(frame, 1280, 720);
    EXPECT_GT(full, 60);
    EXPECT_NEAR(half, 2 * full, 2);

    resize(320, 240, 0x00101010);
    synthetic_spectrum();
    overlay_fft_lines_draw(out_frame, nullptr, 2047, overlay_fft_xy_prepare("160-120"));
    expect_golden_tga(overlay_golden("lines"), out_frame, 320, 240);
}

// The star walked one polyline at a time, depth first, each segment drawn
// as its end is reached: the plain form of the draw, for comparison.
namespace star_ref {

// Turns a float into an integer within plus or minus 2^22, since converting a larger value, an
// infinity or a NaN directly is undefined. A NaN fails the first comparison too and is sorted out
// there as 0.
int32_t held(float f)
{
    if (!(f > -(1 << 22)))
        return f != f ? 0 : -(1 << 22);
    return f < (1 << 22) ? (int32_t)f : 1 << 22;
}

// True when both ends lie past the same edge, in which case the segment cannot cross the frame.
// Ends past different edges may still cross it, so such segments are drawn.
bool beyond_one_edge(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    return (x0 < 0 && x1 < 0) || (x0 >= frame_width && x1 >= frame_width) || (y0 < 0 && y1 < 0) ||
           (y0 >= frame_height && y1 >= frame_height);
}

// Walks one polyline of 256 steps, taking the spectrum values in pairs: p along the direction a
// and q across it. At angle 0 p moves down and q to the right. The first step moves the pen
// without drawing.
void branch(uint32_t* frame, const int32_t (*steps)[512], uint8_t v, int32_t x, int32_t y, float a, int32_t depth)
{
    static const uint8_t white[3] = {255, 255, 255};
    const float sa = sinf(a), ca = cosf(a);
    int32_t px = x, py = y;
    float sign = 1.0f;
    for (int32_t k = 0; k < 512; k += 2) {
        const int32_t p = steps[depth][k], q = steps[depth][k + 1];
        const int32_t nx = held((float)px + (float)p * sa + (float)q * ca);
        const int32_t ny = held((float)py + (float)p * ca - (float)q * sa);
        if (k && v && !beyond_one_edge(px, py, nx, ny))
            gfx_line_aa(frame, px, py, nx, ny, white, v, 1);
        // Side branches leave at k = 0, 128, 256 and 384, down to depth 0. sign turns the whole
        // angle over from one branch to the next, and 0.3927 is a sixteenth of a turn. The
        // recursion stands before the pen moves on, so a branch is drawn before the next segment,
        // an order that counts where lines blend.
        if (k % 128 == 0 && depth) {
            branch(frame, steps, v, nx, ny, sign * (a + 0.392699081625f), depth - 1);
            sign = -sign;
        }
        px = nx;
        py = ny;
    }
}

void draw(uint32_t* frame, int32_t level, int32_t param)
{
    if (level <= 0)
        return;
    const float* spec = engine_spectrum();
    int32_t steps[3][512];
    int32_t scale = 40 * OVERLAY_LEVEL_MAX, branch_scale = 32;
    // The three depths get shorter steps, with factors 40, 32 and 25, the last being 32 * 80 / 100
    // cut to an integer.
    for (int32_t d = 2; d >= 0; d--) {
        for (int32_t k = 0; k < 512; k++)
            steps[d][k] = held(spec[k] * (float)scale / (float)level);
        scale = branch_scale * OVERLAY_LEVEL_MAX;
        branch_scale = branch_scale * 80 / 100;
    }
    // The default place is fixed and does not follow the frame size. As 0 stands for it, the
    // position 0-0 means this place too.
    int32_t x = 640, y = 360;
    if (param)
        x = param & 1023, y = param >> 10 & 1023;
    // The angle is summed in float but compared as a double, so rounding decides whether an arm
    // close to the full turn is still drawn. Changing the casts can change the number of arms.
    for (float a = 0.0f; (double)a < 6.283185306; a = (float)(a + 0.78539816325))
        branch(frame, steps, (uint8_t)overlay_level_byte(level), x, y, a, 2);
}

}  // namespace star_ref

TEST_F(OverlayFftTest, LinesMatchTheStarWalkedOnePolylineAtATime)
{
    const float wild[] = {1e30f, -1e30f, std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(), 3e9f, -7.5f};
    struct Case {
        int32_t w, h;
        int32_t level;
        const char* at;   // "" for the default place
        bool wild;
        bool shows;       // some line lands on the frame
    };
    // Centred, at corners and edges, beyond the frame, the default place
    // (off a small frame), faint (level 1 has no opacity) and full, a tame
    // and a wild spectrum.
    const Case cases[] = {
        {160, 120, 2047, "80-60", false, true}, {160, 120, 300, "0-0", false, true},
        {160, 120, 9, "159-119", false, true},  {96, 64, 2047, "", false, false},
        {96, 64, 1023, "96-10", false, true},   {96, 64, 2047, "1023-1023", false, false},
        {48, 32, 1, "24-16", false, false},     {48, 32, 2047, "24-16", true, true},
        {48, 32, 700, "47-0", true, true},      {1280, 720, 2047, "", false, true},
        {64, 48, 8, "30-20", false, false},     {64, 48, 2047, "5-47", false, true},
    };
    // The table fixes where drawing begins to show: level 8 has no opacity yet, while level 9
    // leaves a mark.
    for (const Case& c : cases) {
        resize(c.w, c.h, 0x00203040);
        float* s = engine_spectrum();
        for (int32_t i = 0; i < 512; i++)
            s[i] = c.wild ? wild[i % 6] : 0.06f / (1.0f + (float)i * 0.05f) + 0.004f * (float)((i * 7) % 5);
        const int32_t param = c.at[0] ? overlay_fft_xy_prepare(c.at) : 0;
        star_ref::draw(out_frame, c.level, param);
        const std::vector<uint32_t> expected = frame;
        // The frame is filled with the ground again, since the second drawing would otherwise
        // blend over the first.
        frame.assign(frame.size(), 0x00203040);
        overlay_fft_lines_draw(out_frame, nullptr, c.level, param);
        EXPECT_EQ(frame, expected) << c.w << "x" << c.h << " level " << c.level << " at '" << c.at << "'";
        // Two untouched frames would also compare equal, so the test states separately whether
        // something had to be drawn.
        const bool changed = std::any_of(frame.begin(), frame.end(), [](uint32_t p) { return p != 0x00203040; });
        EXPECT_EQ(changed, c.shows) << c.w << "x" << c.h << " level " << c.level << " at '" << c.at << "'";
    }
}

TEST_F(OverlayFftTest, WildSpectrumStaysInTheFrame)
{
    resize(96, 64, 0);
    float* s = engine_spectrum();
    const float wild[] = {1e30f, -1e30f, std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(), 3e9f, -7.5f};
    for (int32_t i = 0; i < 512; i++)
        s[i] = wild[i % 6];
    for (int32_t level : {1, 9, 2047})
        for (int32_t param : {0, 0x3000000 | 50 | 30 << 10, 1023 | 1023 << 10 | 0x3000000}) {
            overlay_fft_osci_draw(out_frame, nullptr, level, param);
            overlay_fft_lines_draw(out_frame, nullptr, level, param);
            overlay_fft_hex_draw(out_frame, nullptr, level, param);
        }
    // The row after the last line takes no drawing, so a non-zero first pixel would mean a write
    // past the frame's height.
    EXPECT_EQ(frame[96 * 64], 0u) << "the spare row";
}
