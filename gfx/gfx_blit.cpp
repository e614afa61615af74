/*
 * Draws regions of 32-bit pictures onto a frame, and builds the clipping and lookup tables that
 * the 8-bit blits use as well. Clipping goes through gfx_blit_clip; gfx_blit then copies whole
 * rows, while the other blits hand gfx_blit_each a rule for a single pixel. Rules that combine
 * picture and frame work byte by byte through gfx_per_byte and a lookup table, which has to be
 * ready before the loop starts.
 */
#include "gfx/gfx_blit.h"

#include <algorithm>
#include <cstring>

#include "app/mem.h"
#include "gfx/coltab.h"
#include "gfx/gfx_blit_region.h"

namespace {

// When *start is negative, moves it to 0, shortening *size and moving the
// paired position *other by as much.
void cut_start(int64_t* start, int64_t* size, int64_t* other)
{
    if (*start < 0) {
        *size += *start;
        *other -= *start;
        *start = 0;
    }
}

}  // namespace

// Changes the region in place even when it returns false, so r is meaningful only after true. The
// 64-bit fields keep sums such as x + w from overflowing on 32-bit arguments.
bool gfx_blit_clip(gfx_blit_region* r, const picture* pic)
{
    if (!pic || !pic->pixels)
        return false;
    int64_t fw = frame_width, fh = frame_height, pw = pic->width, ph = pic->height;
    if (r->w == -1)
        r->w = pw;
    if (r->h == -1)
        r->h = ph;
    if (r->x + r->w < 0 || r->x >= fw || r->y + r->h < 0 || r->y >= fh || r->w <= 0 || r->h <= 0)
        return false;
    // Left and top edges of the frame; then of the picture, where a negative
    // picture position moves the region's start instead of reading before it.
    cut_start(&r->x, &r->w, &r->sx);
    cut_start(&r->y, &r->h, &r->sy);
    // With x = -3, w = 20, sx = -5 the frame cut gives x = 0, w = 17, sx = -2; this cut then gives
    // x = 2, w = 15, sx = 0.
    cut_start(&r->sx, &r->w, &r->x);
    cut_start(&r->sy, &r->h, &r->y);
    // Right and bottom edges of the picture, then of the frame.
    r->w = std::min(r->w, pw - r->sx);
    r->h = std::min(r->h, ph - r->sy);
    r->w = std::min(r->w, fw - r->x);
    r->h = std::min(r->h, fh - r->y);
    // A region that passed the early test can still end up empty, for example when sx lies beyond
    // the picture's width.
    return r->w > 0 && r->h > 0;
}

// Two bytes add up to at most 510, so 512 entries cover any such sum.
void gfx_build_clamp_table(uint8_t table[512])
{
    for (int s = 0; s < 512; s++)
        table[s] = (uint8_t)std::min(s, 255);
}

// The division truncates: at level 255, entry 255 is 254, not 255.
void gfx_build_scale_table(uint8_t table[256], uint32_t level)
{
    for (uint32_t i = 0; i < 256; i++)
        table[i] = (uint8_t)(i * level / 256);
}

void gfx_blit(uint32_t* frame, int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx,
              int32_t sy)
{
    gfx_blit_region r = {x, y, w, h, sx, sy};
    if (!gfx_blit_clip(&r, pic))
        return;
    // Whole pixels are replaced, alpha included; memmove permits source and target to overlap
    // within a row.
    for (int64_t row = 0; row < r.h; row++)
        memmove(frame + (r.y + row) * frame_width + r.x, pic_px32(pic) + (r.sy + row) * pic->width + r.sx,
                (size_t)r.w * 4);
}

void gfx_blit_add(uint32_t* frame, int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx,
                  int32_t sy)
{
    uint8_t clamp[512];
    gfx_build_clamp_table(clamp);
    gfx_blit_each<uint32_t>(frame, x, y, w, h, pic, sx, sy, [&](uint32_t& d, uint32_t s) {
        d = gfx_per_byte(d, s, [&](uint32_t sc, uint32_t dc) { return clamp[sc + dc]; });
    });
}

void gfx_blit_add_level(uint32_t* frame, int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic,
                        int32_t sx, int32_t sy, uint8_t level)
{
    uint8_t clamp[512], scale[256];
    gfx_build_clamp_table(clamp);
    gfx_build_scale_table(scale, level);
    gfx_blit_each<uint32_t>(frame, x, y, w, h, pic, sx, sy, [&](uint32_t& d, uint32_t s) {
        // At level 128 a picture byte of 200 scales to 100; on a frame byte of 180 the sum 280
        // clamps to 255.
        d = gfx_per_byte(d, s, [&](uint32_t sc, uint32_t dc) { return clamp[dc + scale[sc]]; });
    });
}

void gfx_blit_coltab(uint32_t* frame, int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic,
                     int32_t sx, int32_t sy)
{
    if (!coltab)
        return;
    gfx_blit_each<uint32_t>(frame, x, y, w, h, pic, sx, sy, [&](uint32_t& d, uint32_t s) {
        // The picture byte picks a 256-entry row, the frame byte the entry in it.
        d = gfx_per_byte(d, s, [&](uint32_t sc, uint32_t dc) { return coltab[sc * 256 + dc]; });
    });
}

void gfx_blit_key(uint32_t* frame, int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx,
                  int32_t sy, uint32_t key)
{
    // The key's own top byte is ignored; a key-coloured pixel whose alpha is not 255 still gets
    // drawn.
    uint32_t skip = (key & 0x00FFFFFFu) | 0xFF000000u;
    gfx_blit_each<uint32_t>(frame, x, y, w, h, pic, sx, sy, [&](uint32_t& d, uint32_t s) {
        if (s != skip)
            d = s;
    });
}

void gfx_blit_out_add_fold(int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx,
                           int32_t sy)
{
    uint8_t fold[512];
    // Sums past 255 run back down instead of saturating: 300 gives 211, 510 gives 1.
    for (int s = 0; s < 512; s++)
        fold[s] = (uint8_t)(s <= 255 ? s : 511 - s);
    gfx_blit_each<uint32_t>(cur_frame, x, y, w, h, pic, sx, sy, [&](uint32_t& d, uint32_t s) {
        d = gfx_per_byte(d, s, [&](uint32_t sc, uint32_t dc) { return fold[sc + dc]; });
    });
}
