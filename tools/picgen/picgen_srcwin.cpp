// The source windows' picture: the slot tab bars' five tabs, each in its
// slot's colour, the selected look (the colour, dark text) over the other
// look (dark, text in the colour). The orange tool tab takes dark text.
#include "gfx/font.h"
#include "tools/picgen/picgen.h"

static pg_pixel rgb(uint32_t c)
{
    return {(c >> 16 & 255) / 255.0f, (c >> 8 & 255) / 255.0f, (c & 255) / 255.0f, 1};
}

int pg_set_srcwin()
{
    const struct {
        int32_t x0, x1;
        uint32_t colour;
        const char* label;
    } tabs[5] = {{0, 60, 0xC00000, "SOURCE 1"},
                 {65, 125, 0x008000, "SOURCE 2"},
                 {130, 190, 0x0000C0, "SOURCE 3"},
                 {195, 244, 0x808080, "MASTER"},
                 {255, 283, 0xFFA800, "TOOL"}};
    pg_image img(284, 16);
    for (const auto& t : tabs) {
        const int32_t w = t.x1 - t.x0 + 1;
        int tw = 0, th = 0;
        font_measure(&tw, &th, FONT_6X6_PROP, "%s", t.label);
        const int32_t x = t.x0 + (w - tw) / 2;
        pg_fill(img, t.x0, 0, w, 8, rgb(t.colour));
        pg_bitmap_text(img, x, 1, t.label, rgb(t.colour == 0xFFA800 ? 0x101010 : 0xF0F0F0), true);
        pg_fill(img, t.x0, 8, w, 8, rgb(0x202020));
        pg_fill(img, t.x0, 15, w, 1, rgb(t.colour));
        pg_bitmap_text(img, x, 9, t.label, rgb(t.colour | 0x404040), true);
    }
    return pg_write_tga32("zelvane/gui/wsrc_tabs.tga", img);
}
