// The shared look of the overlay views: the whole view cleared, a panel of
// colour 0x20 and a heading line of glyph 196 around the title.
#pragma once
#include <cstdint>

// Clears the 80 x 60 cells at (col, row), fills the panel (w x h cells at
// (col + px, row + py)) and writes at (col + hx, row + 17) "#20#", left
// glyphs 196, the title, right glyphs 196.
void win_overlay_back(int32_t col, int32_t row, int32_t px, int32_t py, int32_t w, int32_t h, int32_t hx,
                      int32_t left, const char* title, int32_t right);
