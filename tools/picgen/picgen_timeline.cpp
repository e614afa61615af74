// The timeline's pictures: the thumbnails of the show's states (40 x 40,
// 24-bit, beside each state file), the timeline window's background, marker
// heads and transport buttons, and the presets' selection frame and
// no-thumbnail picture, which its ruler shows too.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/picgen/picgen.h"

// One thumbnail per state of "timeline-morunda.ztd": rings or plasma in the
// colours of the state's section of the music.
static int thumbnails()
{
    const pg_palette palettes[] = {
        {{0.5f, 0.5f, 0.55f}, {0.3f, 0.3f, 0.4f}, {1.0f, 1.0f, 1.0f}, {0.6f, 0.65f, 0.7f}},   // intro
        {{0.55f, 0.4f, 0.3f}, {0.45f, 0.4f, 0.3f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.1f, 0.2f}},   // drums
        {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 0.5f}, {0.8f, 0.9f, 0.3f}},     // full
        {{0.6f, 0.3f, 0.5f}, {0.4f, 0.3f, 0.5f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.33f, 0.67f}},
        {{0.25f, 0.35f, 0.5f}, {0.2f, 0.3f, 0.4f}, {1.0f, 1.0f, 1.0f}, {0.5f, 0.6f, 0.7f}},   // breakdown
        {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {2.0f, 1.0f, 0.0f}, {0.5f, 0.2f, 0.25f}},
        {{0.8f, 0.5f, 0.4f}, {0.2f, 0.4f, 0.2f}, {2.0f, 1.0f, 1.0f}, {0.0f, 0.25f, 0.25f}},
        {{0.5f, 0.4f, 0.6f}, {0.5f, 0.5f, 0.4f}, {1.0f, 1.0f, 1.0f}, {0.3f, 0.2f, 0.2f}},
        {{0.4f, 0.4f, 0.45f}, {0.2f, 0.2f, 0.3f}, {1.0f, 1.0f, 1.0f}, {0.7f, 0.7f, 0.8f}},    // outro
    };
    int n = 0;
    for (const pg_palette& pal : palettes) {
        n++;
        pg_image img(40, 40);
        if (n % 2)
            pg_plasma(img, pal, 1.5f + 0.25f * n, 0.7f * n);
        else
            pg_rings(img, pal, {{0.2f + 0.05f * n, 0.3f}, {0.8f, 0.75f - 0.04f * n}}, 6.0f + n);
        char path[32];
        snprintf(path, sizeof path, "morunda/m%02d.tga", n);
        if (pg_write_tga32(path, img) != 0)
            return -1;
    }
    return 0;
}

// The window's background, 196 x 16 cells: a dark panel darkening to the
// bottom with an amber rule along its top; the ruler draws its own black.
static int background()
{
    pg_image img(1568, 128);
    for (int32_t y = 0; y < img.h; y++) {
        float k = 0.16f - 0.1f * y / img.h;
        for (int32_t x = 0; x < img.w; x++)
            img.at(x, y) = {k * 0.8f, k * 0.85f, k, 1};
    }
    pg_fill(img, 0, 0, img.w, 1, {0.98f, 0.82f, 0.34f, 1});
    pg_fill(img, 0, 127, img.w, 1, {0.3f, 0.25f, 0.1f, 1});
    return pg_write_tga32("zelvane/gui/tml.tga", img);
}

// The marker heads on black (transparent): the cursor's downward triangle in
// columns 0 to 8, the loop-start flag in 9 to 14 and the loop-end flag in 15
// to 20, in the colours of their lines.
static int markers()
{
    pg_image img(21, 11);
    const pg_pixel cursor = {1.0f, 160 / 255.0f, 0, 1}, start = {160 / 255.0f, 1.0f, 205 / 255.0f, 1},
                   end = {160 / 255.0f, 224 / 255.0f, 1.0f, 1};
    for (int32_t y = 0; y < 5; y++)
        pg_fill(img, y, y, 9 - 2 * y, 1, cursor);
    pg_fill(img, 14, 0, 1, 11, start);          // start flag: pole on the right, cloth to its left
    pg_fill(img, 9, 0, 5, 6, start);
    pg_fill(img, 15, 0, 1, 11, end);            // end flag: pole on the left, cloth to its right
    pg_fill(img, 16, 0, 5, 6, end);
    return pg_write_tga32("zelvane/gui/tml_cur.tga", img);
}

// Four transport icons of 11 x 11 (play, stop, loop start, loop end) in the
// icon group's four looks one below the other: normal, selected, under the
// pointer, selected under the pointer.
static int buttons()
{
    pg_image img(44, 44);
    const pg_pixel looks[4] = {{0.55f, 0.55f, 0.6f, 1}, {0.3f, 1.0f, 0.5f, 1}, {1, 1, 1, 1}, {0.7f, 1.0f, 0.8f, 1}};
    for (int32_t look = 0; look < 4; look++) {
        const pg_pixel c = looks[look];
        const int32_t y0 = look * 11;
        pg_fill(img, 0, y0, 44, 11, {0.08f, 0.08f, 0.1f, 1});
        for (int32_t i = 0; i < 4; i++)
            pg_fill(img, i * 11 + 10, y0, 1, 11, {0.2f, 0.2f, 0.25f, 1});
        for (int32_t y = 0; y < 9; y++)   // play: a triangle pointing right
            pg_fill(img, 2, y0 + 1 + y, 1 + std::min(y, 8 - y), 1, c);
        pg_fill(img, 13, y0 + 2, 7, 7, c);   // stop: a square
        pg_fill(img, 24, y0 + 1, 2, 9, c);   // loop start: "[" with a dot
        pg_fill(img, 24, y0 + 1, 5, 2, c);
        pg_fill(img, 24, y0 + 8, 5, 2, c);
        pg_fill(img, 28, y0 + 5, 2, 1, c);
        pg_fill(img, 39, y0 + 1, 2, 9, c);   // loop end: "]" with a dot
        pg_fill(img, 36, y0 + 1, 5, 2, c);
        pg_fill(img, 36, y0 + 8, 5, 2, c);
        pg_fill(img, 35, y0 + 5, 2, 1, c);
    }
    return pg_write_tga32("zelvane/gui/tml_buttons.tga", img);
}

// The selection frame over a 40 x 40 thumbnail: a white and an amber ring on
// grey (128, 128, 128), which is transparent; and the picture of a preset
// without thumbnail: a dark tile with a grey cross.
static int preset_pictures()
{
    pg_image mark(40, 40), none(40, 40);
    const float grey = 128 / 255.0f;
    pg_fill(mark, 0, 0, 40, 40, {grey, grey, grey, 1});
    pg_fill(mark, 0, 0, 40, 2, {1, 1, 1, 1});
    pg_fill(mark, 0, 38, 40, 2, {1, 1, 1, 1});
    pg_fill(mark, 0, 0, 2, 40, {1, 1, 1, 1});
    pg_fill(mark, 38, 0, 2, 40, {1, 1, 1, 1});
    pg_fill(mark, 2, 2, 36, 1, {1, 0.75f, 0, 1});
    pg_fill(mark, 2, 37, 36, 1, {1, 0.75f, 0, 1});
    pg_fill(mark, 2, 2, 1, 36, {1, 0.75f, 0, 1});
    pg_fill(mark, 37, 2, 1, 36, {1, 0.75f, 0, 1});
    pg_fill(none, 0, 0, 40, 40, {0.12f, 0.12f, 0.14f, 1});
    for (int32_t i = 8; i < 32; i++) {
        pg_fill(none, i, i, 1, 1, {0.45f, 0.45f, 0.5f, 1});
        pg_fill(none, 39 - i, i, 1, 1, {0.45f, 0.45f, 0.5f, 1});
    }
    if (pg_write_tga32("zelvane/gui/pst_sel.tga", mark) != 0)
        return -1;
    return pg_write_tga32("zelvane/gui/pst_noicon.tga", none);
}

int pg_set_timeline()
{
    if (thumbnails() != 0 || background() != 0 || markers() != 0 || buttons() != 0)
        return -1;
    return preset_pictures();
}
