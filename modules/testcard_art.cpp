/*
 * Paints a 32-bit card and an 8-bit glyph strip into buffers the caller provides. The card is
 * built in layers, so the order of the steps matters: later fills cover the grid and ring beneath
 * them. The strip starts as all key value, then each glyph gets its ink blocks and after them an
 * outline pass that searches for that ink.
 */
#include "modules/testcard_art.h"

#include <cstring>

#include "modules/compositor.h"

#define GRID 40
#define EDGE 16
#define INK 255

static uint32_t rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// x1 and y1 are exclusive, and nothing is clipped, so the rectangle must lie inside the card.
static void fill(uint32_t* px, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t c)
{
    for (int32_t y = y0; y < y1; y++)
        for (int32_t x = x0; x < x1; x++)
            px[y * TEST_CARD_W + x] = c;
}

void testcard_art_card(uint32_t* px)
{
    const int32_t w = TEST_CARD_W, h = TEST_CARD_H;
    // Grey ground with a grid every 40 pixels.
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            px[y * w + x] = (x % GRID == 0 || y % GRID == 0 || x == w - 1 || y == h - 1) ? rgb(176, 176, 176)
                                                                                          : rgb(48, 48, 48);
    // A ring around the middle.
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const int32_t dx = x - w / 2, dy = y - h / 2, d = dx * dx + dy * dy;
            // Comparing squared distances needs no square root: the ring covers radii from 198 up
            // to, but not including, 202.
            if (d >= 198 * 198 && d < 202 * 202)
                px[y * w + x] = rgb(255, 255, 255);
        }
    // Fine stripes of 1, 2, 4 and 8 pixels.
    for (int32_t k = 0; k < 4; k++)
        for (int32_t x = 120 + 100 * k; x < 220 + 100 * k; x++)
            fill(px, x, 120, x + 1, 160, ((x - 120) >> k) & 1 ? rgb(255, 255, 255) : rgb(0, 0, 0));
    // Eight colour bars.
    static const uint32_t bars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                        {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
    // Eight bars of 50 pixels span x 120 to 519, the same columns as the stripes above and the
    // ramp below.
    for (int32_t i = 0; i < 8; i++)
        fill(px, 120 + 50 * i, 160, 170 + 50 * i, 320, rgb(bars[i][0], bars[i][1], bars[i][2]));
    // A grey ramp from black to white.
    for (int32_t x = 120; x < 520; x++) {
        // The ramp has 400 columns, so dividing by 399 gives exactly 0 at x 120 and 255 at x 519.
        const uint32_t v = (uint32_t)(x - 120) * 255 / 399;
        fill(px, x, 320, x + 1, 360, rgb(v, v, v));
    }
    // The noise box's place, black under the noise.
    fill(px, 480, 0, w, 120, rgb(0, 0, 0));
}

// Segments a to g of a seven-segment glyph: x, y, width, height.
static const int32_t segments[7][4] = {
    {5, 2, 14, 4}, {18, 5, 4, 14}, {18, 21, 4, 14}, {5, 34, 14, 4}, {2, 21, 4, 14}, {2, 5, 4, 14}, {5, 18, 14, 4},
};
// The segments lit for each digit, bit 0 = a.
static const uint8_t digit_segments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

static void block(uint8_t* px, int32_t top, int32_t x, int32_t y, int32_t w, int32_t h)
{
    for (int32_t r = y; r < y + h; r++)
        memset(px + (size_t)(top + r) * TEST_CARD_GLYPH_W + x, INK, (size_t)w);
}

// Key pixels touching ink become the edge.
static void edge(uint8_t* px, int32_t top)
{
    // A position outside the glyph's own cell counts as no ink, which keeps the search from
    // reading a neighbouring glyph or past the buffer.
    auto ink = [&](int32_t x, int32_t y) {
        return x >= 0 && x < TEST_CARD_GLYPH_W && y >= 0 && y < TEST_CARD_GLYPH_H &&
               px[(size_t)(top + y) * TEST_CARD_GLYPH_W + x] == INK;
    };
    for (int32_t y = 0; y < TEST_CARD_GLYPH_H; y++)
        for (int32_t x = 0; x < TEST_CARD_GLYPH_W; x++) {
            uint8_t* p = px + (size_t)(top + y) * TEST_CARD_GLYPH_W + x;
            // Ink stays as it is, and a pixel already turned to edge does not count as ink, so the
            // outline stays one pixel wide although the pass writes in place.
            if (*p != TEST_CARD_KEY)
                continue;
            for (int32_t dy = -1; dy <= 1; dy++)
                for (int32_t dx = -1; dx <= 1; dx++)
                    if (ink(x + dx, y + dy))
                        *p = EDGE;
        }
}

void testcard_art_digits(uint8_t* px)
{
    memset(px, TEST_CARD_KEY, (size_t)TEST_CARD_GLYPH_W * TESTCARD_ART_STRIP_H);
    for (int32_t d = 0; d < 10; d++) {
        const int32_t top = d * TEST_CARD_GLYPH_STEP;
        for (int32_t s = 0; s < 7; s++)
            if (digit_segments[d] >> s & 1)
                block(px, top, segments[s][0], segments[s][1], segments[s][2], segments[s][3]);
        edge(px, top);
    }
    block(px, TEST_CARD_COLON_ROW, 10, 11, 4, 4);
    block(px, TEST_CARD_COLON_ROW, 10, 25, 4, 4);
    edge(px, TEST_CARD_COLON_ROW);
}
