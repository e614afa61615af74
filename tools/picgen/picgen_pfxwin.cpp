// The posteffects windows' pictures: the channel windows' tab strips, the
// pipeline board's in, out and order pictures, and the combo grid's
// selection frame and deletion marks.
#include <vector>

#include "gfx/font.h"
#include "tools/picgen/picgen.h"

static pg_pixel rgb(uint32_t c)
{
    return {(c >> 16 & 255) / 255.0f, (c >> 8 & 255) / 255.0f, (c & 255) / 255.0f, 1};
}

// A text in the proportional 6 x 6 font centred on cx.
static void text_at(pg_image& img, const char* text, int32_t cx, int32_t y, pg_pixel c)
{
    int w = 0, h = 0;
    font_measure(&w, &h, FONT_6X6_PROP, "%s", text);
    pg_bitmap_text(img, cx - w / 2, y, text, c, true);
}

// An 8-bit grey picture from the red of a drawn one (black: index 0,
// transparent).
static int write_grey(const char* path, const pg_image& img)
{
    std::vector<uint8_t> px(img.px.size());
    for (size_t i = 0; i < px.size(); i++)
        px[i] = (uint8_t)(img.px[i].r * 255.0f + 0.5f);
    return pg_write_tga_grey(path, img.w, img.h, px);
}

static pg_pixel grey(int32_t v)
{
    return {v / 255.0f, v / 255.0f, v / 255.0f, 1};
}

// Four strips of 16 rows, one per channel: the selected look (the channel's
// tint, dark text) over the unselected look (dark, text in the tint), five
// tabs with black gaps between them.
static int tab_strips()
{
    const uint32_t tints[4] = {0xFFD8D8, 0xD8FFD8, 0xD8D8FF, 0xC8C8C8};
    const uint32_t frames[4] = {0xC00000, 0x008000, 0x0000C0, 0xC0C0C0};
    const struct {
        int32_t x0, x1;
        const char* label;
    } tabs[5] = {{0, 39, "SET 1"}, {44, 83, "SET 2"}, {88, 127, "SET 3"}, {132, 191, "PIPELINE"}, {196, 239, "COMBO"}};
    pg_image img(240, 64);
    for (int32_t c = 0; c < 4; c++)
        for (const auto& t : tabs) {
            const int32_t w = t.x1 - t.x0 + 1, y = 16 * c, cx = t.x0 + w / 2;
            pg_fill(img, t.x0, y, w, 8, rgb(tints[c]));
            pg_fill(img, t.x0, y + 7, w, 1, rgb(frames[c]));
            text_at(img, t.label, cx, y + 1, rgb(0x101010));
            pg_fill(img, t.x0, y + 8, w, 8, rgb(0x282828));
            pg_fill(img, t.x0, y + 15, w, 1, rgb(frames[c]));
            text_at(img, t.label, cx, y + 9, rgb(tints[c]));
        }
    return pg_write_tga32("zelvane/gui/wpesel_sub.tga", img);
}

// An 8-bit picture (index 0 transparent): a funnel narrowing toward the
// board (in) or widening away from it (out), with its word.
static int pipe_end(const char* path, const char* word, bool in)
{
    pg_image img(44, 20);
    for (int32_t y = 0; y < 12; y++) {
        const int32_t half = in ? 21 - y : 10 + y, row = in ? y : img.h - 1 - y;
        pg_fill(img, 22 - half, row, 1, 1, grey(160));
        pg_fill(img, 21 + half, row, 1, 1, grey(160));
    }
    pg_fill(img, 0, in ? 0 : img.h - 1, img.w, 1, grey(160));
    text_at(img, word, 22, in ? 3 : 11, grey(255));
    return write_grey(path, img);
}

// The running order's sign beside the board: "ORDER" over a down arrow.
static int pipe_order()
{
    pg_image img(32, 14);
    text_at(img, "ORDER", 16, 0, grey(220));
    pg_fill(img, 15, 7, 2, 7, grey(160));
    for (int32_t i = 1; i < 4; i++) {
        pg_fill(img, 15 - i, img.h - 1 - i, 1, 1, grey(160));
        pg_fill(img, 16 + i, img.h - 1 - i, 1, 1, grey(160));
    }
    return write_grey("zelvane/gui/wpe_pipe_order.tga", img);
}

// The selection frame over a 64 x 24 icon (grey 128 is transparent): a
// green frame with a filled corner; and the deletion marks beside a name:
// a red "[" in columns 0-2, a red "]" in 3-5, nothing (black) in 6-8.
static int combo_marks()
{
    const float grey = 128 / 255.0f;
    const pg_pixel green = rgb(0x40FF60), red = rgb(0xFF3030);
    pg_image sel(64, 24), seln(9, 7);
    pg_fill(sel, 0, 0, 64, 24, {grey, grey, grey, 1});
    pg_fill(sel, 0, 0, 64, 1, green);
    pg_fill(sel, 0, 23, 64, 1, green);
    pg_fill(sel, 0, 0, 1, 24, green);
    pg_fill(sel, 63, 0, 1, 24, green);
    for (int32_t y = 0; y < 6; y++)
        pg_fill(sel, 58 + y, 1 + y, 6 - y, 1, green);
    pg_fill(seln, 0, 0, 9, 7, rgb(0));
    pg_fill(seln, 0, 0, 1, 7, red);
    pg_fill(seln, 0, 0, 3, 1, red);
    pg_fill(seln, 0, 6, 3, 1, red);
    pg_fill(seln, 5, 0, 1, 7, red);
    pg_fill(seln, 3, 0, 3, 1, red);
    pg_fill(seln, 3, 6, 3, 1, red);
    if (pg_write_tga32("zelvane/gui/wpe_combo_sel.tga", sel) != 0)
        return -1;
    return pg_write_tga32("zelvane/gui/wpe_combo_seln.tga", seln);
}

int pg_set_pfxwin()
{
    if (tab_strips() != 0 || pipe_order() != 0 || combo_marks() != 0)
        return -1;
    if (pipe_end("zelvane/gui/wpe_pipe_in.tga", "IN", true) != 0)
        return -1;
    return pipe_end("zelvane/gui/wpe_pipe_out.tga", "OUT", false);
}
