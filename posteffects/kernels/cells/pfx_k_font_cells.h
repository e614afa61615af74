// The font kernels: the frame redrawn in place as a screen of glyphs, one
// cell of the font's size (8 x 8, 16 x 16 or 8 x 16) per glyph, cells from
// the top-left corner; the pixels right of the last whole cell column and
// below the last whole cell row stay. Each cell's B, G and R averages
// (sums shifted by log2 of the cell's pixel count) pick glyphs through the
// font's brightness map:
// - luma forms: one glyph for (aB + aG + aR) / 3, its ink in the colour
//   (aB, aG, aR) with alpha 0, everything else 0;
// - rgb forms: one glyph per colour byte, its ink in that byte's average,
//   alpha kept.
// glyphs and map are a loaded font's (pfx_font): every glyph number in the
// map must be a glyph of the data.
#pragma once
#include <cstdint>

void pfx_k_font8(uint32_t* pixels, const uint8_t* glyphs, const uint8_t* map);
void pfx_k_font16(uint32_t* pixels, const uint8_t* glyphs, const uint8_t* map);
void pfx_k_font8x16(uint32_t* pixels, const uint8_t* glyphs, const uint8_t* map);
void pfx_k_font8_rgb(uint32_t* pixels, const uint8_t* glyphs, const uint8_t* map);
void pfx_k_font16_rgb(uint32_t* pixels, const uint8_t* glyphs, const uint8_t* map);
void pfx_k_font8x16_rgb(uint32_t* pixels, const uint8_t* glyphs, const uint8_t* map);
