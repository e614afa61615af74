// The variance-cut box quantizer: turns a frame of 32-bit pixels into one
// byte per pixel and a colour table.
//
// Each channel is cut to 5 bits, so the colours fall into a 32 x 32 x 32
// grid (coordinates 1..32; coordinate 0 is the zero plane of the cumulative
// sums). The pixels are counted into cumulative moment tables over the grid;
// then, starting from one box holding the whole grid, the box with the
// largest variance is cut in two along the axis and at the position that
// best separates its colours, until the colours asked for are reached or no
// box with a variance above 0 is left. Each box's mean colour becomes an
// entry, and each pixel gets the entry of the box holding its cell.
//
// The moment tables are process-wide: calls must not overlap (the recorder
// quantizes one frame at a time on the engine thread).
#pragma once
#include <cstdint>

#include "gif/gif_model.h"

// Cell index of the coordinates (r, g, b), each 0..32; red varies slowest.
#define GIF_QUANT_SIDE 33
#define GIF_QUANT_CELLS (GIF_QUANT_SIDE * GIF_QUANT_SIDE * GIF_QUANT_SIDE)
// The most boxes (palette entries) one call forms.
#define GIF_QUANT_MAX_COLORS 256

// A box of cells: coordinates above lo and at most hi on each axis.
struct gif_quant_box {
    int32_t r_lo;
    int32_t r_hi;
    int32_t g_lo;
    int32_t g_hi;
    int32_t b_lo;
    int32_t b_hi;
    int32_t volume;   // cells in the box
};

enum gif_quant_axis : uint8_t {
    GIF_QUANT_RED = 0,
    GIF_QUANT_GREEN = 1,
    GIF_QUANT_BLUE = 2,
};

// Quantizes count pixels (bytes blue, green, red, alpha; alpha is never
// read) into count indices and the palette's entries. The palette's count
// is the number of colours asked for (its entries must be allocated): the
// entries of the boxes formed get their mean colours, every entry after the
// last box is black. 1, or 0 when the work memory could not be allocated
// (neither indices nor palette written; logged).
int32_t gif_quantize(const uint8_t* pixels, int32_t count, uint8_t* indices, gif_palette* palette);

// The steps, for tests: the histogram of count pixels into the moment tables
// (cell of each pixel stored in cells), their cumulation, the best cut of a
// box along one axis trying positions first..last - 1 (score, and the
// position in *cut or -1), and a box's weighted variance.
void gif_quant_histogram(const uint8_t* pixels, int32_t count, uint16_t* cells);
void gif_quant_cumulate();
float gif_quant_maximize(const gif_quant_box* box, gif_quant_axis axis, int32_t first, int32_t last, int32_t* cut,
                         int64_t whole_r, int64_t whole_g, int64_t whole_b, int64_t whole_w);
float gif_quant_variance(const gif_quant_box* box);
// Stores number in the cell-to-box table for every cell of the box.
void gif_quant_mark(const gif_quant_box* box, uint8_t number, uint8_t* tag);
