// The random block shuffle of the raster effect.
#pragma once
#include <cstdint>

// Every whole n x n block of the render-size frame src goes to the same block
// of dst with its pixels rearranged by one arrangement drawn afresh from
// crt_rand (the calling thread's generator) at each call, the same for all
// blocks: dst pixel (r, q) of a block takes the source pixel at the offset of
// entry r n + q. Columns and rows beyond the whole blocks keep what dst held.
// n is 4 or 8; other n, null or equal frames do nothing.
void pfx_k_raster_shuffle(uint32_t* dst, const uint32_t* src, int32_t n);

// The same with a given arrangement: pos[k] is the place (row n + column)
// within the block that destination place k takes.
void pfx_k_raster_apply(uint32_t* dst, const uint32_t* src, int32_t n, const int32_t* pos);

// The arrangement draw: n^2 distinct positions 0 .. n^2 - 1 (v = crt_rand()
// mod n^2, drawn again while taken), in draw order, into pos.
void pfx_k_raster_draw(int32_t* pos, int32_t n);
