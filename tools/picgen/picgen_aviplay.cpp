// The clip player panel's pictures: the transport buttons and the bank-unit
// buttons (each in the icon group's four looks one below the other: normal,
// lit, under the pointer, lit under the pointer), the timeline marker
// glyphs on black (transparent), the clip info icons on white (transparent)
// and the thumbnail of a corrupt clip.
#include <algorithm>
#include <string>

#include "tools/picgen/picgen.h"

static const pg_pixel looks[4] = {
    {0.6f, 0.6f, 0.65f, 1}, {1.0f, 0.8f, 0.3f, 1}, {1, 1, 1, 1}, {1.0f, 0.92f, 0.65f, 1}};

// A triangle 7 wide pointing right (dir 1) or left (-1) with its flat side at x.
static void arrow(pg_image& img, int32_t x, int32_t y0, int32_t dir, pg_pixel c)
{
    for (int32_t r = 0; r < 9; r++) {
        const int32_t len = 1 + std::min(r, 8 - r);
        pg_fill(img, dir > 0 ? x : x - len + 1, y0 + 3 + r, len, 1, c);
    }
}

// Ten 16 x 16 buttons: wind back, wind on, play back, play on, step mode,
// step back, step on, stop, loop start here, loop end here.
static int buttons()
{
    pg_image img(160, 64);
    for (int32_t look = 0; look < 4; look++) {
        const pg_pixel c = looks[look];
        const int32_t y = look * 16;
        pg_fill(img, 0, y, 160, 16, {0.1f, 0.1f, 0.12f, 1});
        for (int32_t i = 0; i < 10; i++)
            pg_fill(img, i * 16 + 15, y, 1, 16, {0.22f, 0.22f, 0.26f, 1});
        arrow(img, 7, y, -1, c);                 // 0 <<
        arrow(img, 13, y, -1, c);
        arrow(img, 17, y, 1, c);                 // 1 >>
        arrow(img, 23, y, 1, c);
        arrow(img, 42, y, -1, c);                // 2 <
        arrow(img, 53, y, 1, c);                 // 3 >
        pg_fill(img, 68, y + 3, 3, 9, c);        // 4 ||
        pg_fill(img, 73, y + 3, 3, 9, c);
        pg_fill(img, 83, y + 3, 2, 9, c);        // 5 |<
        arrow(img, 91, y, -1, c);
        arrow(img, 100, y, 1, c);                // 6 >|
        pg_fill(img, 107, y + 3, 2, 9, c);
        pg_fill(img, 115, y + 4, 7, 7, c);       // 7 stop
        pg_fill(img, 132, y + 3, 2, 9, c);       // 8 [
        pg_fill(img, 132, y + 3, 5, 2, c);
        pg_fill(img, 132, y + 10, 5, 2, c);
        pg_fill(img, 153, y + 3, 2, 9, c);       // 9 ]
        pg_fill(img, 150, y + 3, 5, 2, c);
        pg_fill(img, 150, y + 10, 5, 2, c);
    }
    return pg_write_tga32("zelvane/gui/aviplay/buttons.tga", img);
}

// Marker glyphs: the loop end's flag (columns 0 to 5, 19 high), the loop
// start's (10 to 15) and the position's downward pointer (20 to 28, 16 high).
static int icons()
{
    pg_image img(29, 19);
    const pg_pixel start = {0.55f, 1.0f, 0.7f, 1}, end = {0.55f, 0.8f, 1.0f, 1}, pos = {1.0f, 0.65f, 0.1f, 1};
    pg_fill(img, 0, 0, 1, 19, end);
    pg_fill(img, 1, 14, 5, 5, end);
    pg_fill(img, 15, 0, 1, 19, start);
    pg_fill(img, 10, 14, 5, 5, start);
    for (int32_t r = 0; r < 5; r++)
        pg_fill(img, 20 + r, r, 9 - 2 * r, 1, pos);
    pg_fill(img, 24, 5, 1, 11, pos);
    return pg_write_tga32("zelvane/gui/aviplay/icons.tga", img);
}

// Ten 12 x 9 bank-unit buttons with their digits.
static int banks()
{
    pg_image img(120, 36);
    for (int32_t look = 0; look < 4; look++) {
        const int32_t y = look * 9;
        pg_fill(img, 0, y, 120, 9, {0.1f, 0.1f, 0.12f, 1});
        for (int32_t i = 0; i < 10; i++) {
            pg_fill(img, i * 12 + 11, y, 1, 9, {0.22f, 0.22f, 0.26f, 1});
            const std::string d(1, (char)('0' + i));
            pg_bitmap_text(img, i * 12 + 3, y + 1, d.c_str(), looks[look]);
        }
    }
    return pg_write_tga32("zelvane/gui/aviplay/banks.tga", img);
}

// On white: a speaker (9 x 9 at 0), a left arrow (5 x 9 at 9), a right
// arrow (5 x 9 at 13) and a group mark (6 x 7 at 18, row 1).
static int info()
{
    pg_image img(24, 9);
    pg_fill(img, 0, 0, 24, 9, {1, 1, 1, 1});
    const pg_pixel c = {0.1f, 0.1f, 0.1f, 1}, g = {0.95f, 0.75f, 0.1f, 1};
    pg_fill(img, 1, 3, 3, 3, c);
    for (int32_t i = 0; i < 4; i++)
        pg_fill(img, 4 + i, 3 - i, 1, 3 + 2 * i, c);
    for (int32_t r = 0; r < 9; r++) {
        const int32_t len = 1 + std::min(r, 8 - r);
        pg_fill(img, 14 - len, r, len, 1, c);
        pg_fill(img, 13, r, len, 1, c);
    }
    pg_fill(img, 18, 1, 6, 7, g);
    pg_fill(img, 20, 3, 2, 3, {1, 1, 1, 1});
    return pg_write_tga32("zelvane/gui/aviplay/info.tga", img);
}

// A dark red tile crossed out.
static int corrupt()
{
    pg_image img(36, 27);
    pg_fill(img, 0, 0, 36, 27, {0.35f, 0.05f, 0.05f, 1});
    for (int32_t x = 0; x < 36; x++) {
        const int32_t y = x * 26 / 35;
        pg_fill(img, x, y, 1, 1, {1, 0.85f, 0.8f, 1});
        pg_fill(img, x, 26 - y, 1, 1, {1, 0.85f, 0.8f, 1});
    }
    return pg_write_tga32("zelvane/gui/aviplay/corrupt.tga", img);
}

int pg_set_aviplay()
{
    if (buttons() != 0 || icons() != 0 || banks() != 0 || info() != 0)
        return -1;
    return corrupt();
}
