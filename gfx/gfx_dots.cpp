#include <cmath>
#include <vector>

#include "gfx/gfxlib.h"

picture gfx_dotcol;
picture gfx_dots[GFX_DOT_COLOURS][GFX_DOT_SIZES];

uint32_t gfx_dot_colour_builtin(int c)
{
    // 24 hues around the colour wheel, then eight greys from white down.
    if (c >= 24)
        return 0x010101u * (uint32_t)(255 - (c - 24) * 32);
    int f = (c % 4) * 64;
    int r = 0, g = 0, b = 0;
    switch (c / 4) {
    case 0: r = 255, g = f; break;
    case 1: r = 255 - f, g = 255; break;
    case 2: g = 255, b = f; break;
    case 3: g = 255 - f, b = 255; break;
    case 4: r = f, b = 255; break;
    default: r = 255, b = 255 - f; break;
    }
    return (uint32_t)(r << 16 | g << 8 | b);
}

static uint32_t dot_colour(int c)
{
    // The loaded colours count only when the picture really holds 32 of them.
    const picture* p = &gfx_dotcol;
    if (p->pixels && p->kind == PIC_32BIT && p->width > 0 && p->height > 0 &&
        (int64_t)p->width * p->height >= GFX_DOT_COLOURS)
        return pic_px32(p)[c] & 0xFFFFFFu;
    return gfx_dot_colour_builtin(c);
}

uint8_t gfx_dot_alpha(int k, int x, int y)
{
    const int level = 128;
    int s = 3 * k + 8;
    int r = s / 2;
    int ramp = s / 4 + 8;
    int flat = r - ramp;
    int centre = s - 1 - r;
    int dx = x - centre, dy = y - centre;
    // The low bit of x + y dithers the edge in a checkerboard.
    int d = (int)std::sqrt((double)(dx * dx + dy * dy)) + ((x + y) & 1);
    if (d > r)
        return 0;
    if (d < flat)
        return level;
    int a = level - level * (d - flat) / ramp;
    return (uint8_t)(a < 0 ? 0 : a);
}

// The colours the sprites were last built in; a build in the same colours
// (the engine started again in one process) keeps them.
static uint32_t built_colours[GFX_DOT_COLOURS];
static bool built;

static bool dots_current()
{
    if (!built)
        return false;
    for (int c = 0; c < GFX_DOT_COLOURS; c++) {
        if (built_colours[c] != dot_colour(c))
            return false;
        for (int k = 0; k < GFX_DOT_SIZES; k++)
            if (!gfx_dots[c][k].pixels || gfx_dots[c][k].width != 3 * k + 8)
                return false;
    }
    return true;
}

void gfx_dots_build()
{
    if (dots_current())
        return;
    for (int c = 0; c < GFX_DOT_COLOURS; c++)
        built_colours[c] = dot_colour(c);
    built = true;
    // The shape of a size is the same in every colour: worked out once.
    const int largest = 3 * (GFX_DOT_SIZES - 1) + 8;
    std::vector<uint32_t> shape_buf((size_t)largest * largest);
    uint32_t* shape = shape_buf.data();
    for (int k = 0; k < GFX_DOT_SIZES; k++) {
        int s = 3 * k + 8;
        for (int y = 0; y < s; y++)
            for (int x = 0; x < s; x++)
                shape[(size_t)y * s + x] = (uint32_t)gfx_dot_alpha(k, x, y) << 24;
        for (int c = 0; c < GFX_DOT_COLOURS; c++) {
            picture* p = &gfx_dots[c][k];
            if (!gfx_pic_create32(p, s, s))
                continue;
            uint32_t colour = dot_colour(c);
            uint32_t* px = pic_px32(p);
            for (size_t i = 0; i < (size_t)s * s; i++)
                px[i] = shape[i] | colour;
        }
    }
}
