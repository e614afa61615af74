// Pixel blocks an owner that loads pictures again and again keeps between
// its loads, so that a picture of the same or a smaller size is decoded and
// fitted into a block already paged in, not into a freshly allocated one.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gfx/picture.h"

// The pool knows every block it handed out (up to PIC_POOL_BLOCKS) with its
// size; blocks it holds are not counted in loaded_bytes. A zeroed record is
// an empty pool.
#define PIC_POOL_BLOCKS 6
// Larger blocks (past a 7680 x 4320 picture) are never kept: they come from
// the plain heap at each take and go back to it at the give.
#define PIC_POOL_KEEP_MAX ((size_t)128 * 1024 * 1024)
struct pic_pool {
    void* block[PIC_POOL_BLOCKS];
    size_t bytes[PIC_POOL_BLOCKS];
    uint8_t out[PIC_POOL_BLOCKS];   // handed out, not back yet
    uint8_t fresh;                  // the last take's block is new (not yet paged in)
};
// A block of at least bytes (the smallest idle one that fits, else a new
// one from the plain heap, not cleared, taking the place of the smallest
// idle block when the pool is full); null when memory ran out or for
// SIZE_MAX. With a null pool a plain allocation.
void* pic_pool_take(pic_pool* pool, size_t bytes);
// A block back to the pool, idle for the next take; one the pool never
// handed out is kept when there is room and it is no larger than
// PIC_POOL_KEEP_MAX, else freed. Null is ignored.
void pic_pool_give(pic_pool* pool, void* block, size_t bytes);
// A picture's pixels back to the pool (freed without one) and taken off
// loaded_bytes as dpack_picture_free does; the record is left without pixels.
void pic_pool_give_pixels(pic_pool* pool, picture* pic);
// Frees every block the pool knows, handed out or not, and empties it.
void pic_pool_free(pic_pool* pool);

// gfx_pic_grey_to_rgb and gfx_pic_fit_screen taking their new buffer from
// the pool and giving the old one back (the same pictures).
void gfx_pic_grey_to_rgb_pooled(picture* pic, pic_pool* pool);
void gfx_pic_fit_screen_pooled(picture* pic, pic_pool* pool);


// Where a fit puts a w x h picture: the scaled height (render width wide,
// height in proportion), the fitted picture's height (at least the render
// height) and the first scaled row (below the top black band).
struct pic_fit {
    int32_t scaled_h;
    int32_t height;
    int32_t top;
};
pic_fit gfx_pic_fit_of(int32_t w, int32_t h);
// count grey bytes as 32-bit grey pixels (B = G = R = v, alpha 0), as
// gfx_pic_grey_to_rgb turns them.
void gfx_grey_rows_to_rgb(uint32_t* out, const uint8_t* in, size_t count);
