#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "gfx/font.h"
#include "overlay_fixture.h"
#include "tests/golden_tga.h"

// A fixed spectrum: a falling curve with a ripple, small enough to keep the
// figures on a 320 x 240 frame at full level.
static void synthetic_spectrum()
{
    float* s = engine_spectrum();
    for (int32_t i = 0; i < 512; i++)
        s[i] = 0.06f / (1.0f + (float)i * 0.05f) + 0.004f * (float)((i * 7) % 5);
}

struct OverlayFftTest : OverlayTest {
    void SetUp() override
    {
        OverlayTest::SetUp();
        resize(320, 240, 0x00101010);
        synthetic_spectrum();
    }
};

TEST_F(OverlayFftTest, PreparePacksPositionAndSwitches)
{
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
    overlay_fft_osci_draw(out_frame, nullptr, 2047, 0);
    expect_golden_tga(overlay_golden("osci_centre"), out_frame, 320, 240);
    frame = ground;
    overlay_fft_osci_draw(out_frame, nullptr, 0, 0);
    EXPECT_EQ(frame, ground) << "level 0 draws nothing";
}

TEST_F(OverlayFftTest, HexPrintsColumnsOf48)
{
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
    for (int32_t i = 0; i < 1023 * 512 / 2047; i++)
        font_printf_screen(want.data(), 10 + 128 * (i / 48), 20 + 8 * (i % 48), FONT_6X6, "%.7f", (double)s[i]);
    EXPECT_EQ(frame, want);
}

// On frames smaller than the columns, wherever they start, the numbers are
// the ones every text printed through the font gives.
TEST_F(OverlayFftTest, HexOnSmallFramesPrintsWhatTheFontWould)
{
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
    EXPECT_EQ(frame[96 * 64], 0u) << "the spare row";
}
