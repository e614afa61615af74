// The mixer's luma-key tables and luma fader kernels.
#pragma once
#include <cstdint>

#define FADER_LUMAKEY_ROWS 7
#define FADER_LUMAKEY_WORDS 2304

// 7 rows of 768 weights 0..255, each stored in three consecutive equal words
// holding the weight in both 16-bit halves: word (B + G + R) + 6 x offset of
// a row holds weight floor((B + G + R) / 3) + 2 x offset.
extern uint32_t fader_lumakey_weights[FADER_LUMAKEY_ROWS][FADER_LUMAKEY_WORDS];

// Fills row `row` of the luma-key tables for a key level -255..255.
void fader_lumakey_tables(int row, int key);
// Shades dst's B, G and R by src's luma key at offset level, through the
// colour-mixing table.
void fader_lumashade(int row, uint32_t* dst, const uint32_t* src, int level);
// Copies the src pixels whose B + G + R is above (below for _inv)
// 765 - 3 x level whole into dst.
void fader_lumacut(uint32_t* dst, const uint32_t* src, int level);
void fader_lumacut_inv(uint32_t* dst, const uint32_t* src, int level);
