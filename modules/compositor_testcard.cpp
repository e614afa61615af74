// The test card: the card picture with a noise box and a clock, drawn at
// 640 x 480 in a buffer of its own and copied, or scaled, into the output
// frame.
#include <cstdlib>
#include <cstring>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/mem.h"
#include "config/picture_load.h"
#include "gfx/scalers.h"
#include "modules/compositor.h"
#include "modules/compositor_testcard.h"
#include "platform/plat_rand.h"

#define NOISE_X 480
#define NOISE_H 120
#define CLOCK_Y 40

picture test_card_pic;
picture test_card_digits;
void (*test_card_timestamp)(char* dst, unsigned dst_size) = engine_timestamp_text;

static uint32_t* card;   // TEST_CARD_W x TEST_CARD_H

static bool pictures_fit()
{
    const picture& c = test_card_pic;
    const picture& d = test_card_digits;
    return c.pixels && c.kind == PIC_32BIT && c.width == TEST_CARD_W && c.height == TEST_CARD_H && d.pixels &&
           d.kind == PIC_8BIT && d.width >= TEST_CARD_GLYPH_W &&
           d.height >= TEST_CARD_COLON_ROW + TEST_CARD_GLYPH_H;
}

void test_card_load()
{
    dpack_picture_release(&test_card_pic);
    dpack_picture_release(&test_card_digits);
    free(card);
    card = nullptr;
    if (dpack_load_picture(TEST_CARD_PIC, &test_card_pic, -1, -1) != 0 ||
        dpack_load_picture(TEST_CARD_DIGITS, &test_card_digits, -1, -1) != 0 || !pictures_fit()) {
        dpack_picture_release(&test_card_pic);
        dpack_picture_release(&test_card_digits);
        return;
    }
    mem_alloc(&card, (size_t)TEST_CARD_W * TEST_CARD_H * 4, 1);
}

// One glyph of the strip at (x, CLOCK_Y) of the card, its bytes of the key
// left out, the others grey.
static void glyph(int32_t x, int32_t strip_row)
{
    const picture& d = test_card_digits;
    const uint8_t* src = pic_px8(&d);
    for (int32_t r = 0; r < TEST_CARD_GLYPH_H; r++) {
        const uint8_t* s = src + (size_t)(strip_row + r) * d.width;
        uint32_t* o = card + (size_t)(CLOCK_Y + r) * TEST_CARD_W + x;
        for (int32_t c = 0; c < TEST_CARD_GLYPH_W; c++)
            if (s[c] != TEST_CARD_KEY)
                o[c] = s[c] * 0x010101u;
    }
}

static void digit(int32_t x, char ch)
{
    if (ch >= '0' && ch <= '9')
        glyph(x, (ch - '0') * TEST_CARD_GLYPH_STEP);
}

// The top right 160 x 120 pixels: grey noise, new every frame; alpha stays.
static void noise()
{
    for (int32_t y = 0; y < NOISE_H; y++) {
        uint32_t* row = card + (size_t)y * TEST_CARD_W;
        for (int32_t x = NOISE_X; x < TEST_CARD_W; x++) {
            const uint32_t v = (uint32_t)(crt_rand() % 256);
            row[x] = (row[x] & 0xFF000000u) | v * 0x010101u;
        }
    }
}

// Hours and minutes in the noise box; the colon between them in odd seconds.
static void clock_glyphs()
{
    char t[16] = {};
    test_card_timestamp(t, sizeof t);
    if (strlen(t) < 13)
        return;
    digit(510, t[7]);
    digit(530, t[8]);
    if ((t[12] - '0') & 1)
        glyph(550, TEST_CARD_COLON_ROW);
    digit(570, t[9]);
    digit(590, t[10]);
}

bool test_card_draw()
{
    if (!card || !out_frame || !pictures_fit())
        return false;
    memcpy(card, pic_px32(&test_card_pic), (size_t)TEST_CARD_W * TEST_CARD_H * 4);
    noise();
    clock_glyphs();
    if (frame_width == TEST_CARD_W && frame_height == TEST_CARD_H)
        memcpy(out_frame, card, (size_t)TEST_CARD_W * TEST_CARD_H * 4);
    else
        gfx_scale_bilinear32(out_frame, frame_width, frame_height, card, TEST_CARD_W, TEST_CARD_H, TEST_CARD_W,
                             frame_width);
    return true;
}
