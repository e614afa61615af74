/*
 * Draws 8-bit pictures onto a 32-bit frame by turning each value into grey or a shade of a colour.
 * Tables that depend on level or colour are built once per call, then gfx_blit_each clips and
 * applies the pixel rule. The plain, keyed and tinted blits overwrite the pixel with alpha 0,
 * whereas the adding and mixing rules keep the frame's alpha.
 */
#include <algorithm>

#include "gfx/coltab.h"
#include "gfx/gfx_blit.h"
#include "gfx/gfx_blit_region.h"

void gfx_blit8_grey(uint32_t* frame, int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx,
                    int32_t sy)
{
    gfx_blit_each<uint8_t>(frame, x, y, w, h, pic, sx, sy, [](uint32_t& d, uint8_t v) { d = v * 0x010101u; });
}

void gfx_blit8_key(uint32_t* frame, int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx,
                   int32_t sy, uint8_t key)
{
    gfx_blit_each<uint8_t>(frame, x, y, w, h, pic, sx, sy, [&](uint32_t& d, uint8_t v) {
        if (v != key)
            d = v * 0x010101u;
    });
}

void gfx_blit8_tint(uint32_t* frame, int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic,
                    int32_t sx, int32_t sy, gfx_rgb colour)
{
    uint32_t tint[256];
    // Value 255 gives the colour itself; 128 with a component of 200 gives 100. The colour is read
    // unconditionally, so it must not be null.
    for (uint32_t v = 0; v < 256; v++)
        tint[v] = (v * colour[0] / 255) << 16 | (v * colour[1] / 255) << 8 | v * colour[2] / 255;
    gfx_blit_each<uint8_t>(frame, x, y, w, h, pic, sx, sy, [&](uint32_t& d, uint8_t v) { d = tint[v]; });
}

void gfx_blit8_add(uint32_t* frame, int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx,
                   int32_t sy, uint8_t level, gfx_rgb colour)
{
    uint8_t clamp[512], scale[256];
    gfx_build_clamp_table(clamp);
    gfx_build_scale_table(scale, level);
    // One ramp per byte B, G, R: black to the colour, or grey without one.
    uint8_t ramp[3][256];
    for (int b = 0; b < 3; b++) {
        // Byte 0 is B but colour[0] is R, hence the reversed index.
        uint32_t q = colour ? colour[2 - b] : 255;
        for (uint32_t i = 0; i < 256; i++)
            ramp[b][i] = colour ? (uint8_t)(i * q / 255) : (uint8_t)i;
    }
    gfx_blit_each<uint8_t>(frame, x, y, w, h, pic, sx, sy, [&](uint32_t& d, uint8_t v) {
        // Level comes first, then the ramp: 200 at level 128 is 100, and a component of 51 turns
        // that into 20.
        uint32_t t = scale[v];
        uint32_t out = d & 0xFF000000u;
        for (int b = 0; b < 3; b++)
            out |= (uint32_t)clamp[(d >> (8 * b) & 255) + ramp[b][t]] << (8 * b);
        d = out;
    });
}

void gfx_blit8_grey_mix(uint32_t* frame, int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic,
                        int32_t sx, int32_t sy, int32_t level)
{
    // Tested before coltab, so full level draws even without the table.
    if (level >= 255) {
        gfx_blit8_grey(frame, x, y, w, h, pic, sx, sy);
        return;
    }
    if (!coltab)
        return;
    // k runs from 0 to 127 and the two rows' numbers add up to 127: level 100 takes row 50 for the
    // picture and row 77 for the frame.
    int k = std::max(level, 0) / 2;
    const uint8_t* src_row = coltab + k * 256;
    const uint8_t* old_row = coltab + (127 - k) * 256;
    gfx_blit_each<uint8_t>(frame, x, y, w, h, pic, sx, sy, [&](uint32_t& d, uint8_t v) {
        d = gfx_per_byte(d, v * 0x010101u, [&](uint32_t sc, uint32_t dc) { return src_row[sc] + old_row[dc]; });
    });
}
