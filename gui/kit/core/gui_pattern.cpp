// The pattern sheet: our own 16 x 16 tiles for window frames and fills, each
// in its owner's colour. Stripes and checks are drawn in the colour and a dark
// shade of it; the free-cell tile is sparse dots on transparent pixels.
#include "gui/kit/core/gui_draw.h"

picture gui_pattern_sheet;

namespace {

enum tile_motif : uint8_t {
    MOTIF_STRIPES_DOWN,  // diagonals falling to the right
    MOTIF_STRIPES_UP,    // diagonals rising to the right
    MOTIF_CHECKS,        // 4 x 4 checks
    MOTIF_DOTS,          // one dot every 4 pixels, the rest transparent
};

struct tile_style {
    uint8_t r, g, b;
    uint8_t motif;
};

// Faders 1 and 2 and the master area, the posteffects channels, the source
// slots, the free preset cell, the setup pages, the presets frame, the tools.
constexpr tile_style tile_styles[GUI_PATTERN_TILES] = {
    {192, 0, 0, MOTIF_STRIPES_UP},     {0, 128, 0, MOTIF_STRIPES_UP},     {160, 160, 160, MOTIF_STRIPES_UP},
    {192, 0, 0, MOTIF_CHECKS},         {0, 128, 0, MOTIF_CHECKS},         {0, 0, 192, MOTIF_CHECKS},
    {192, 0, 0, MOTIF_STRIPES_DOWN},   {0, 128, 0, MOTIF_STRIPES_DOWN},   {0, 0, 192, MOTIF_STRIPES_DOWN},
    {192, 192, 192, MOTIF_CHECKS},     {96, 96, 96, MOTIF_DOTS},          {255, 241, 83, MOTIF_STRIPES_DOWN},
    {255, 206, 143, MOTIF_STRIPES_DOWN}, {190, 235, 255, MOTIF_STRIPES_DOWN}, {178, 251, 255, MOTIF_STRIPES_DOWN},
    {255, 165, 133, MOTIF_STRIPES_DOWN}, {192, 0, 255, MOTIF_STRIPES_UP},   {255, 168, 0, MOTIF_STRIPES_DOWN},
};

uint32_t tile_pixel(const tile_style& s, int x, int y)
{
    bool ink = false;
    switch (s.motif) {
    case MOTIF_STRIPES_DOWN: ink = ((x - y) & 7) < 4; break;
    case MOTIF_STRIPES_UP: ink = ((x + y) & 7) < 4; break;
    case MOTIF_CHECKS: ink = ((x >> 2) ^ (y >> 2)) & 1; break;
    case MOTIF_DOTS: return (x & 3) == 1 && (y & 3) == 1 ? (uint32_t)s.r << 16 | s.g << 8 | s.b : 0;
    }
    uint32_t r = s.r, g = s.g, b = s.b;
    if (!ink) {
        r = r * 3 / 8;
        g = g * 3 / 8;
        b = b * 3 / 8;
    }
    uint32_t p = r << 16 | g << 8 | b;
    return p ? p : 0x00010101u;  // never transparent
}

}  // namespace

void gui_pattern_sheet_build()
{
    if (!gfx_pic_create32(&gui_pattern_sheet, GUI_PATTERN_SHEET_W, 16))
        return;
    uint32_t* px = pic_px32(&gui_pattern_sheet);
    for (int t = 0; t < GUI_PATTERN_TILES; t++)
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                px[y * GUI_PATTERN_SHEET_W + t * 16 + x] = tile_pixel(tile_styles[t], x, y);
}
