// The Morse quote strip: its tables, the preparation and one group's drawing.
#include "sources/crypto/crypto_strip.h"

#include <algorithm>
#include <cstring>

#include "app/engine_state.h"
#include "app/log.h"
#include "config/picture_load.h"
#include "gfx/font_ttf.h"
#include "gfx/gfx_blit.h"
#include "gfx/sprite.h"
#include "platform/plat_rand.h"
#include "sources/crypto/src_crypto.h"

// Turns the quote into groups of four characters and draws a group as a sign, Morse symbols and a
// direction word. The preparation scrambles the quote, renders the words, shuffles an order, and
// measures and places each group in the shared state block. Measuring runs the drawing routine
// without a frame, so a measured width and a drawn one follow the same steps. The dot and dash
// pictures must be loaded before the preparation, because their widths enter the measured ones.
#define STRIP_SEED 1911
#define STRIP_SHUFFLES 40
#define STRIP_FONT "fonts\\arial.ttf"
#define STRIP_WORD_POINTS 20
#define STRIP_STAR_POINTS 50
#define STRIP_DOT_OPACITY 192

// The text is 116 characters, which makes 29 whole groups; the array size also counts the closing
// zero.
char crypto_quote[CRYPTO_QUOTE_BYTES] =
    "A SMALL BODY OF DETERMINED SPIRITS FIRED BY AN UNQUENCHABLE FAITH IN THEIR MISSION CAN ALTER THE COURSE "
    "OF HISTORY .";

// The code starts at the third character of an entry, so the first two must stay one character and
// one blank. The entry for the blank itself therefore begins with two blanks.
const char* const crypto_morse_table[] = {
    "A 01",    "B 1000",  "C 1010",  "D 100",   "E 0",     "F 0010",   "G 110",   "H 0000",  "I 00",
    "J 0111",  "K 101",   "L 0100",  "M 11",    "N 10",    "O 111",    "P 0110",  "Q 1101",  "R 010",
    "S 000",   "T 1",     "U 001",   "V 0001",  "W 011",   "X 1001",   "Y 1011",  "Z 1100",  "0 11111",
    "1 01111", "2 00111", "3 00011", "4 00001", "5 00000", "6 10000",  "7 11000", "8 11100", "9 11110",
    ". 010101", ", 110011", "/ 10010", "- 10001", "~ 01010", "? 001100", "@ 00101", "  -",     nullptr,
};

// Each direction must agree with the cell of the next row: from (2, 2), "SE" leads to (3, 3).
// Moving a cell means changing its own word and the one before it.
crypto_sign_step crypto_sign_path[CRYPTO_SIGN_STEPS] = {
    {2, 2, "SE", {}}, {3, 3, "SW", {}}, {2, 4, "NW", {}}, {1, 3, "NW", {}}, {0, 2, "NE", {}},
    {1, 1, "NE", {}}, {2, 0, "SE", {}}, {3, 1, "SE", {}}, {4, 2, "S", {}},  {4, 3, "S", {}},
    {4, 4, "W", {}},  {3, 4, "NW", {}}, {2, 3, "SW", {}}, {1, 4, "W", {}},  {0, 4, "N", {}},
    {0, 3, "NE", {}}, {1, 2, "NW", {}}, {0, 1, "N", {}},  {0, 0, "E", {}},  {1, 0, "SE", {}},
    {2, 1, "NE", {}}, {3, 0, "E", {}},  {4, 0, "S", {}},  {4, 1, "SW", {}}, {3, 2, "SW", {}},
    {2, 3, "NW", {}}, {1, 2, "NE", {}}, {2, 1, "SE", {}}, {3, 2, "|", {}},  {4, 3, "", {}},
};

// The code of a character: the text after the first table entry that starts
// with it; null when none does.
static const char* morse_code(char c)
{
    for (const char* const* e = crypto_morse_table; *e; e++)
        if ((*e)[0] == c)
            return *e + 2;
    return nullptr;
}

// Frame positions are kept in 64 bits and cut to the 32-bit range only where
// they are handed on.
static int32_t pos32(int64_t v)
{
    return (int32_t)std::clamp<int64_t>(v, INT32_MIN, INT32_MAX);
}

int32_t src_crypto_strip_group(uint32_t* frame, int32_t x, int32_t y, const char* text, int32_t g,
                               uint8_t measure_only)
{
    // The text must hold all four characters of the group, so group 28 needs at least 116. The
    // bounded length check stops there instead of running through the whole text.
    if (!text || g < 0 || g >= CRYPTO_SIGN_STEPS || strnlen(text, 4 * (size_t)g + 4) < 4 * (size_t)g + 4)
        return x;
    const bool draw = !measure_only && frame;
    const picture* dot = &src_crypto_pics[CRYPTO_PIC_DOT];
    const picture* dash = &src_crypto_pics[CRYPTO_PIC_MINUS];
    const picture* signs = &src_crypto_pics[CRYPTO_PIC_SIGNS];
    const picture* star = &src_crypto_pics[CRYPTO_PIC_STRIP];
    const crypto_sign_step& step = crypto_sign_path[g];
    const int64_t y64 = y;
    int64_t at = x;

    if (g == 0) {
        if (draw && star->kind == PIC_8BIT)
            gfx_blit8_grey(frame, pos32(at), pos32(y64 - 2), -1, -1, star, 0, 0);
        // The asterisk takes a fixed 32 pixels, so group 0 can be measured before the preparation
        // has rendered its picture.
        at += 32;
    }
    // The sheet has cells of 64 pixels, and a 4-pixel rim is left out on each side: cell (2, 2) is
    // read from (132, 132).
    if (draw && signs->kind == PIC_32BIT)
        gfx_blit_add(frame, pos32(at), pos32(y64 - 20), 56, 56, signs, 64 * step.col + 4, 64 * step.row + 4);
    at += 96;

    for (int32_t i = 0; i < 4; i++) {
        const char* code = morse_code(text[4 * g + i]);
        // A character missing from the table is logged and leaves only the gap of one dash width
        // that ends each character. Measuring logs it too.
        if (!code)
            log_msg("ERROR");
        for (; code && *code; code++) {
            const picture* sym = *code == '0' ? dot : *code == '1' ? dash : nullptr;
            if (sym) {
                if (draw && sym->kind == PIC_32BIT)
                    gfx_blit_sprite(frame, pos32(at), y, -1, -1, sym, 0, 0, 1, 0, STRIP_DOT_OPACITY);
                // The advance is added whether or not the symbol was drawn. With a dot 10 wide and
                // a dash 20 wide, "A" takes 10 + 20 and a closing gap of 20, 50 in all, and a
                // blank takes 70 + 20 = 90.
                at += sym->width;
            } else if (*code == '-') {
                at += 7 * (int64_t)dot->width;
            }
        }
        at += dash->width;
    }

    if (draw && step.word_pic.kind == PIC_8BIT)
        gfx_blit8_add(frame, pos32(at), pos32(y64 - 2), -1, -1, &step.word_pic, 0, 0, 255, nullptr);
    at += 64;
    return pos32(at);
}

// A text rendered into a picture, whatever the picture held before released.
static void render_text(const char* text, uint8_t points, picture* pic)
{
    // Releasing first lets the preparation run again without leaking the earlier picture.
    dpack_picture_release(pic);
    font_ttf_render((const uint8_t*)text, 0, -1, STRIP_FONT, points, 1.0f, 1.3f, pic, 0, 0, 0, 0);
}

void src_crypto_strip_prepare()
{
    src_crypto_state* st = &crypto_block;
    const int32_t w = frame_width, h = frame_height;
    // Characters left over after the last whole group are ignored, and the sign path limits the
    // count to 30, which fits the 32 slots of the strip arrays.
    const int32_t count = std::min<int32_t>((int32_t)(strlen(crypto_quote) / 4), CRYPTO_SIGN_STEPS);
    st->strip_count = count;
    // A count of zero has to stop here, because the shuffle and the row spacing divide by it.
    if (count <= 0)
        return;
    crt_srand(STRIP_SEED);
    for (int32_t g = 0; g < count; g++) {
        // The exchange is made in the quote itself, so "A SM" becomes "M SA". It has to come
        // before the measuring loop, which reads the changed text.
        std::swap(crypto_quote[4 * g], crypto_quote[4 * g + 3]);
        st->strip_order[g] = g;
        render_text(crypto_sign_path[g].text, STRIP_WORD_POINTS, &crypto_sign_path[g].word_pic);
    }
    for (int32_t n = 0; n < STRIP_SHUFFLES; n++) {
        const int32_t a = crt_rand() % count;
        const int32_t b = crt_rand() % count;
        // Swapping entries keeps every group number in the order exactly once; equal picks change
        // nothing.
        std::swap(st->strip_order[a], st->strip_order[b]);
    }
    for (int32_t g = 0; g < count; g++) {
        st->strip_widths[g] = src_crypto_strip_group(nullptr, 0, 0, crypto_quote, g, 1);
        const int32_t r = crt_rand();
        st->strip_x[g] = w > 0 ? r % w : 0;
        // Only x is random; the rows are spread evenly down the frame. With a height of 1080 and
        // 29 groups, group 0 lands at y 9 and group 28 at 1051.
        st->strip_y[g] = (int32_t)(((int64_t)h * g - 50) / count + 10);
    }
    render_text("*", STRIP_STAR_POINTS, &src_crypto_pics[CRYPTO_PIC_STRIP]);
}
