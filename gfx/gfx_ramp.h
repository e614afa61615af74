// Small routines on raw 32-bit pixel memory (bytes B, G, R, A): colour ramps
// along a run or down a block of rows, 8 x 8 one-bit glyph blits, and the
// 3840 x 2160 to 1920 x 1080 halving. None clips or allocates.
#pragma once
#include <cstdint>

// A level is 0..0xFF00 whose high byte multiplies: channel c at level L is
// (c x (L >> 8)) >> 8, all four bytes alike. The ramp steps by 0xFF00 / count.
enum gfx_ramp_mode : uint8_t {
    GFX_RAMP_FLAT = 0,  // the colour (row) as it is
    GFX_RAMP_UP = 1,    // from level 0 rising by the step
    GFX_RAMP_DOWN = 2,  // from level 0xFF00 falling by the step
};

// Writes count pixels from dst on; any other mode, or a count below 1,
// writes nothing.
void gfx_span_ramp(uint32_t* dst, uint32_t colour, int count, uint8_t mode);
// Writes count rows of render width pixels from dst on, each a copy of src
// (render width pixels) at the row's level.
void gfx_rows_ramp(uint32_t* dst, const uint32_t* src, int count, uint8_t mode);
// Rows [first, end) of that ramp alone (dst is the ramp's first row), on
// the calling thread; the source must not be among them.
void gfx_rows_ramp_part(uint32_t* dst, const uint32_t* src, int count, uint8_t mode, int first, int end);

// 8 x 8 glyphs: 8 bytes from font + glyph, one a row from the top, bit 7 the
// leftmost pixel. The target row i starts at dst + x_offset + i x pitch (bytes)
// and holds 8 consecutive pixels.
//
// Set bits fg, clear bits bg.
void gfx_glyph8_opaque(const uint8_t* font, int glyph, uint8_t* dst, int pitch, int x_offset, uint32_t fg,
                       uint32_t bg);
// Background: 8 pixels of out_frame from frame_offset (bytes; rows render
// width apart) with B, G, R divided by 4, alpha kept, plus add as one 32-bit
// number; set bits fg.
void gfx_glyph8_shaded(const uint8_t* font, int glyph, uint8_t* dst, int pitch, int x_offset, int frame_offset,
                       uint32_t fg, uint32_t add);
// Set bits colour; clear bits leave the target.
void gfx_glyph8(const uint8_t* font, int glyph, uint8_t* dst, int pitch, int x_offset, uint32_t colour);

// Halves a 2w x 2h frame (rows of 2w pixels) into w x h (rows of w) by
// averaging 2 x 2 blocks, every byte (a + b + c + d) >> 2. Nothing for a
// size of 0 or less.
void gfx_shrink_half(uint32_t* dst, const uint32_t* src, int32_t w, int32_t h);
// gfx_shrink_half of a 3840 x 2160 frame into 1920 x 1080.
void gfx_shrink_uhd_to_hd(uint32_t* dst, const uint32_t* src);
