// The luma-key weight tables and the four luma operations that the fader
// types, the frame mixer, posteffects and picture sources share.
//
// Seven slots: 4 + blend slot for the fader types (4, 5, 6), 0..3 for the
// other users, each keeping to its own slot. A slot holds three tables over
// 768 entries e: a weight k (0..127) and a weight v (0..255) per entry.
#pragma once
#include <cstdint>

#define FADER_LUMAKEY_ROWS 7
#define FADER_LUMAKEY_WORDS 2304   // 768 entries, each in three equal words
#define FADER_LUMAKEY_ENTRIES 768

// Blend table, read by pix_blend_lumakey: entry e in words 3e..3e+2, each
// holding v in both 16-bit halves. Word (B + G + R) + 6 x offset holds entry
// floor((B + G + R) / 3) + 2 x offset.
extern uint32_t fader_lumakey_weights[FADER_LUMAKEY_ROWS][FADER_LUMAKEY_WORDS];
// Shade table: the same layout, each word holding k x 256.
extern uint32_t fader_lumakey_shade[FADER_LUMAKEY_ROWS][FADER_LUMAKEY_WORDS];
// Channel table: entry e in word e, holding k x 256; a channel value c at
// offset p reads word c + 2p.
extern uint32_t fader_lumakey_chan[FADER_LUMAKEY_ROWS][FADER_LUMAKEY_ENTRIES];

// Fills the three tables of a slot for a key level -255..255 (clamped):
// entries up to 255 + level hold 0, entries from 512 - level the full weight
// (k 127, v 255; this wins where the two meet), and for levels below 128 the
// entries between rise as floor(127 j / n) and floor(255 j / n), with
// j = e - 256 - level and n = 256 - 2 x level. A slot outside 0..6 is left.
void fader_lumakey_tables(int slot, int level);
// Darkens dst's B, G and R where src is bright: k from the slot's shade
// table at (src B + G + R) + 6 x offset, each byte through coltab row
// 127 - k; alpha stays. Offsets are clamped to 0..256; nothing without coltab.
void fader_lumashade(int slot, uint32_t* dst, const uint32_t* src, int offset);
// Copies every src pixel whose B + G + R is above (below for _inv)
// 765 - 3 x level whole into dst.
void fader_lumacut(uint32_t* dst, const uint32_t* src, int level);
void fader_lumacut_inv(uint32_t* dst, const uint32_t* src, int level);
// Sets dst pixel i to colour, for i from width + 1 to (height - 1) x width - 2,
// when one of src pixels i - 1, i + 1, i - width, i + width has a B + G + R
// above (below for _inv) 765 - 3 x level: a one-pixel border around the
// regions the matching cut copies. Other dst pixels stay.
void fader_luma_outline(uint32_t* dst, const uint32_t* src, int level, uint32_t colour);
void fader_luma_outline_inv(uint32_t* dst, const uint32_t* src, int level, uint32_t colour);
// fader_luma_outline and then fader_lumacut at the same level, in one pass
// over the frames when they lie apart (the same bytes as the two calls).
void fader_luma_outline_cut(uint32_t* dst, const uint32_t* src, int level, uint32_t colour);
