// Block swap: cuts a render-size frame into a grid of blocks, shuffles the
// grid by random exchanges of a block with a nearby partner, and assembles
// the shuffled grid into a destination frame. The generator is seeded afresh
// on every call, so equal arguments and source give equal output.
#pragma once
#include <cstdint>

// Block shapes.
enum pfx_bswap_shape {
    PFX_BSWAP_SQR = 0,   // size x size
    PFX_BSWAP_HOR = 1,   // size wide, one row high
    PFX_BSWAP_VER = 2,   // one column wide, size high
};

// Directions in which the partner block lies.
enum pfx_bswap_rand {
    PFX_BSWAP_RAND_ALL = 0,   // columns and rows
    PFX_BSWAP_RAND_HOR = 1,   // columns only (same grid row)
    PFX_BSWAP_RAND_VER = 2,   // rows only (same grid column)
};

// The grid of a call at the render size: cols x rows blocks of bw x bh, the
// last column rx wide and the last row ry high when those are not 0 (partial
// blocks); n blocks; count exchanges, partners up to half blocks away
// (range = 2 half or 2 half + 1 choices).
struct pfx_bswap_grid {
    int32_t size;   // block size after the fit
    int32_t cols, rows, rx, ry, bw, bh;
    int64_t n, count, range, half;
};

// Size is brought into 1..65535, the amount into 0..512. With fit 1 a size that does not divide both W
// and H is raised, one at a time below 512, until it does.
pfx_bswap_grid pfx_k_block_swap_grid(int32_t shape, int32_t size, int32_t fit, int32_t amount);

// The two-word multiply-with-carry generator (multipliers 36969 and 18000),
// seeded z = 987654321, w = seed.
struct pfx_bswap_rng {
    uint32_t z, w;
};
pfx_bswap_rng pfx_k_block_swap_seed(int32_t seed);
uint32_t pfx_k_block_swap_draw(pfx_bswap_rng* g);

// dst (written whole) = src (only read) cut and shuffled; list holds the
// grid's cols x rows entries (source row << 16 | source column per
// destination block; a frame-sized buffer always suffices). shape 0..2, size
// at least 1, fit 0 or 1, amount 0..512 (0 copies), direction 0..2, seed.
// Nothing for null or shared buffers.
void pfx_k_block_swap(uint32_t* dst, const uint32_t* src, uint32_t* list, int32_t shape, int32_t size,
                      int32_t fit, int32_t amount, int32_t direction, int32_t seed);
