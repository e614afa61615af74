// The puzzle's picture: every word of the sequence as an 11-bit code of dots
// and dashes on a grid of 16-pixel cells that keeps 50 pixels clear of the
// M figure's midlines, a row of 25 columns of rings marking where each phrase
// word stands in its group, the M's two outlines, and bars along the M's
// midline whose lengths give the same places. White on black.
#pragma once
#include <cstdint>

#include "sources/crypto/crypto_state.h"

// The M figure in a 1920 x 1080 design, each list ended by (-1, -1).
struct crypto_point {
    int32_t x, y;
};
extern const crypto_point src_crypto_outline_a[8];
extern const crypto_point src_crypto_outline_b[8];

// A design point mapped onto the render size at scale s (in 256ths) and
// moved by (dx, dy).
crypto_point src_crypto_map(crypto_point p, int32_t s, int32_t dx, int32_t dy);
// Midline point i (0 to 6): halfway between point i of the two outlines.
crypto_point src_crypto_midline(int32_t i);

// The six midlines through the figure as infinite lines (at scale 192,
// moved up 16 pixels), made once a frame.
struct crypto_mid_lines {
    int64_t a[6], b[6], c[6];  // a x + b y + c is the distance times the length
    float inv_len[6];
};
void src_crypto_mid_lines(crypto_mid_lines* lines);
// The distance from (x, y) to the nearest of the lines.
float src_crypto_mid_distance(const crypto_mid_lines* lines, int32_t x, int32_t y);

// The code cells: from (8, 16), 16 pixels right a cell, back to x 8 and 16
// pixels down once past the frame's width less 16.
#define CRYPTO_CELL 16
#define CRYPTO_CLEAR_DISTANCE 50.0f
void src_crypto_cell_next(int32_t* x, int32_t* y, int32_t w);
// Cells walked at most in one frame: a frame too small to hold its codes
// gives up there instead of walking on.
#define CRYPTO_CELLS_MAX (1 << 20)

// The parts of the picture, in the order the render draws them. The codes
// report the bits drawn (11 a word of the sequence unless the cell limit
// ended them).
int32_t src_crypto_draw_codes(uint32_t* frame, const src_crypto_state* st);
void src_crypto_draw_columns(uint32_t* frame, const src_crypto_state* st);
void src_crypto_draw_outlines(uint32_t* frame);
// Midline segment k (0 to 5) moved by (dx, dy) at scale s, and the bars of
// count groups from first along it.
void src_crypto_draw_segment(uint32_t* frame, const src_crypto_state* st, int32_t k, int32_t first, int32_t count,
                             int32_t dx, int32_t dy, int32_t s);

// The whole frame (command 4): the snapshot document emptied, or started
// with its header while the "snap" link has asked for it, then the frame
// cleared and drawn.
void src_crypto_render(src_crypto_state* st, uint32_t* frame);
