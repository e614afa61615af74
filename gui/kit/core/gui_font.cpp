// The GUI font file and the outlined glyph pictures made from it.
#include <cstdlib>
#include <cstring>

#include "app/log.h"
#include "config/dpack.h"
#include "gui/kit/core/gui_cells.h"

uint8_t gui_font[GUI_FONT_BYTES];
picture gui_glyph_pics[256];

void gui_font_load()
{
    memset(gui_font, 0, sizeof gui_font);
    uint8_t* file = nullptr;
    int32_t size = dpack_read_file("zelvane\\gui\\guidev7.fnt", &file, 0);
    if (size == GUI_FONT_BYTES)
        memcpy(gui_font, file, GUI_FONT_BYTES);
    else if (size >= 0)  // a missing file was reported by the pack
        log_msg("!! gui font: %d bytes, not %d: blank glyphs !!", size, GUI_FONT_BYTES);
    free(file);
}

// Ink at (1..8, 1..8); then every clear neighbour above, left, above left,
// right, below and below right of an ink pixel becomes outline, walking the
// pixels in order (so outline never spreads from outline).
static void glyph_pic_draw(uint8_t* px, const uint8_t* rows)
{
    const int side = GUI_GLYPH_PIC_SIDE, n = side * side;
    memset(px, 0, n);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            px[(y + 1) * side + x + 1] = (rows[y] >> (7 - x) & 1) ? 255 : 0;
    static const int around[6] = {-side, -1, -side - 1, 1, side, side + 1};
    for (int i = 0; i < n; i++) {
        if (px[i] != 255)
            continue;
        for (int d : around) {
            int j = i + d;
            if (j >= 0 && j < n && px[j] == 0)
                px[j] = 1;
        }
    }
}

void gui_glyph_pics_build()
{
    for (int g = 0; g < 256; g++) {
        picture* p = &gui_glyph_pics[g];
        gfx_pic_create8(p, GUI_GLYPH_PIC_SIDE, GUI_GLYPH_PIC_SIDE);
        if (p->pixels)
            glyph_pic_draw(pic_px8(p), gui_font + g * 8);
    }
}
