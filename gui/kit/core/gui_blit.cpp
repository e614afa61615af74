/*
 * Copies rectangles of 32-bit or 8-bit pictures onto the shared GUI surface. A request is widened
 * into a blit_region, which region_clip trims in place; the rows are then written and the trimmed
 * rectangle goes to gui_dirty_add. The plain 32-bit copy moves whole rows, while the keyed and
 * 8-bit ones hand blit_each a small per-pixel rule. The surface and its clip rectangle must be set
 * before a call, since they are read afresh each time.
 */
#include "gui/kit/core/gui_blit.h"

#include <cstring>

#include "app/log.h"
#include "gui/kit/core/gui_state.h"

namespace {

// 64-bit fields, so that sums such as x + w of 32-bit arguments cannot overflow while clipping.
struct blit_region {
    int64_t x, y, w, h, sx, sy;
};

// The clip rectangle within the surface.
void clip_bounds(int64_t* x0, int64_t* y0, int64_t* x1, int64_t* y1)
{
    *x0 = gui_surface.clip_x0 < 0 ? 0 : gui_surface.clip_x0;
    *y0 = gui_surface.clip_y0 < 0 ? 0 : gui_surface.clip_y0;
    int64_t cols = gui_surface_cols(), rows = gui_surface_rows();
    *x1 = gui_surface.clip_x1 < cols ? gui_surface.clip_x1 : cols - 1;
    *y1 = gui_surface.clip_y1 < rows ? gui_surface.clip_y1 : rows - 1;
}

// Clips a region to the clip rectangle and the picture; false when nothing
// is left (nothing is drawn or reported then).
bool region_clip(blit_region* r, const picture* pic)
{
    if (!pic) {
        log_msg("NULLPIC");
        return false;
    }
    if (r->w == -1)
        r->w = pic->width;
    if (r->h == -1)
        r->h = pic->height;
    int64_t cx0, cy0, cx1, cy1;
    clip_bounds(&cx0, &cy0, &cx1, &cy1);
    if (r->x + r->w < cx0 || r->x > cx1 || r->y + r->h < cy0 || r->y > cy1 || r->w <= 0 || r->h <= 0)
        return false;
    // Cutting the left edge moves the source start by the same amount, so the remaining pixels
    // keep their place: x = -3, w = 10, sx = 0 with cx0 = 0 becomes x = 0, w = 7, sx = 3.
    if (r->x < cx0) {
        int64_t d = cx0 - r->x;
        r->sx += d;
        r->w -= d;
        r->x = cx0;
    }
    if (r->y < cy0) {
        int64_t d = cy0 - r->y;
        r->sy += d;
        r->h -= d;
        r->y = cy0;
    }
    // Also shortens a whole-width request (-1) that starts inside the picture: width 64 with sx =
    // 16 leaves 48.
    if (r->sx + r->w > pic->width)
        r->w = pic->width - r->sx;
    if (r->sy + r->h > pic->height)
        r->h = pic->height - r->sy;
    if (r->sx > pic->width || r->sy > pic->height || r->w <= 0 || r->h <= 0)
        return false;
    // cx1 is the last drawable column, hence the + 1: x = 100, w = 50, cx1 = 119 leaves 20
    // columns.
    if (r->x + r->w - 1 > cx1)
        r->w = cx1 - r->x + 1;
    if (r->y + r->h - 1 > cy1)
        r->h = cy1 - r->y + 1;
    // A region starting before the picture, or a picture without pixels.
    return r->w > 0 && r->h > 0 && r->sx >= 0 && r->sy >= 0 && pic->pixels;
}

// Clips, then rule(surface pixel, source value) over the region; reports it.
template <class Src, class Rule>
void blit_each(int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx, int32_t sy, Rule rule)
{
    blit_region r = {x, y, w, h, sx, sy};
    if (!region_clip(&r, pic))
        return;
    // Src must match the picture's pixel size, as the cast is unchecked. Rows are pic->width
    // elements apart, with no padding.
    const Src* src = (const Src*)pic->pixels;
    for (int64_t row = 0; row < r.h; row++) {
        uint32_t* d = gui_surface_at(r.x, r.y + row);
        const Src* s = src + (r.sy + row) * pic->width + r.sx;
        for (int64_t c = 0; c < r.w; c++)
            rule(d[c], s[c]);
    }
    gui_dirty_add(r.x, r.y, r.w, r.h);
}

uint32_t grey(uint32_t v)
{
    return v << 16 | v << 8 | v;
}

uint32_t pixel_of(gfx_rgb c)
{
    return (uint32_t)c[0] << 16 | (uint32_t)c[1] << 8 | c[2];
}

}  // namespace

void gui_blit(int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx, int32_t sy)
{
    blit_region r = {x, y, w, h, sx, sy};
    if (!region_clip(&r, pic))
        return;
    const uint32_t* src = pic_px32(pic);
    // w counts pixels, 4 bytes each. memcpy needs a source that does not overlap the surface.
    for (int64_t row = 0; row < r.h; row++)
        memcpy(gui_surface_at(r.x, r.y + row), src + (r.sy + row) * pic->width + r.sx, (size_t)r.w * 4);
    gui_dirty_add(r.x, r.y, r.w, r.h);
}

void gui_blit_key(int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx, int32_t sy,
                  uint32_t key)
{
    // The whole word is compared, so a pixel in the key colour with top byte 0 is still drawn.
    uint32_t skip = key | 0xFF000000u;
    blit_each<uint32_t>(x, y, w, h, pic, sx, sy, [skip](uint32_t& d, uint32_t s) {
        if (s != skip)
            d = s;
    });
}

void gui_blit8_grey(int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx, int32_t sy)
{
    blit_each<uint8_t>(x, y, w, h, pic, sx, sy, [](uint32_t& d, uint8_t s) { d = grey(s); });
}

void gui_blit8_tint(int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx, int32_t sy,
                    gfx_rgb colour)
{
    // Index 255 gives the colour itself and 0 black; 128 with a component of 200 gives 128 * 200 /
    // 255 = 100.
    uint32_t ramp[256];
    for (uint32_t i = 0; i < 256; i++)
        ramp[i] = (i * colour[0] / 255) << 16 | (i * colour[1] / 255) << 8 | (i * colour[2] / 255);
    blit_each<uint8_t>(x, y, w, h, pic, sx, sy, [&ramp](uint32_t& d, uint8_t s) { d = ramp[s]; });
}

void gui_blit8_key(int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx, int32_t sy,
                   uint8_t key)
{
    blit_each<uint8_t>(x, y, w, h, pic, sx, sy, [key](uint32_t& d, uint8_t s) {
        if (s != key)
            d = grey(s);
    });
}

void gui_blit8_key_recolour(int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx,
                            int32_t sy, uint8_t key, uint8_t recolour, gfx_rgb colour)
{
    uint32_t table[256];
    for (uint32_t i = 0; i < 256; i++)
        table[i] = grey(i);
    // Replaces one grey entry. The key test comes before the lookup, so if recolour equals key the
    // pixel is skipped.
    table[recolour] = pixel_of(colour);
    blit_each<uint8_t>(x, y, w, h, pic, sx, sy, [&table, key](uint32_t& d, uint8_t s) {
        if (s != key)
            d = table[s];
    });
}

void gui_blit_cell(int32_t col, int32_t row, const picture* pic)
{
    // Tested here because pic->kind is read before any blit could check the pointer.
    if (!pic) {
        log_msg("NULLPIC");
        return;
    }
    // A cell is 8 pixels, so origin 10 plus col 2 gives x = 96. The sum and product are 64-bit, so
    // they cannot wrap before gui_pin32.
    int32_t x = gui_pin32(((int64_t)gui_draw_context.origin_col + col) * 8);
    int32_t y = gui_pin32(((int64_t)gui_draw_context.origin_row + row) * 8);
    if (pic->kind == PIC_32BIT)
        gui_blit(x, y, -1, -1, pic, 0, 0);
    else if (pic->kind == PIC_8BIT)
        gui_blit8_grey(x, y, -1, -1, pic, 0, 0);
}
