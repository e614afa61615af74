// Picture loads that decode into the blocks of a pool where the decoder
// allows it (JPEG); other decoders allocate as usual.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gfx/pic_pool.h"

// dpack_load_picture unscaled (width and height -1), the pixels from pool.
int32_t dpack_load_picture_pooled(const char* name, picture* pic, pic_pool* pool);
// jpeg_load and jpeg_decode with the pixels from the pool (null: the plain
// heap).
int32_t jpeg_load_pooled(const char* path, int32_t offset, picture* pic, pic_pool* pool);
int32_t jpeg_decode_pooled(const uint8_t* data, size_t len, picture* pic, pic_pool* pool);

// A JPEG decode carried over several calls, a batch of rows a call; the
// rows come out as one whole decode gives them. Begin reads the header and
// takes the pixel block from the pool (pic gets its size, kind and pixels);
// null on failure. Owned data goes to the pool (freed without one) when the
// decode ends. Rows decodes up to *rows more
// rows (a progressive file's input first, a row of blocks of one scan
// counting as a few rows) and takes what it used off *rows: 1 when the
// picture is complete, 0 while work remains, -1 on failure (the block back
// to the pool, pixels null); after 1 or -1 the record is gone. Abandon ends
// one under way, its block back to the pool. Nothing is counted in
// loaded_bytes.
struct jpeg_steps;
jpeg_steps* jpeg_steps_begin(uint8_t* data, size_t len, bool owned, picture* pic, pic_pool* pool);
int32_t jpeg_steps_rows(jpeg_steps* s, picture* pic, int64_t* rows, pic_pool* pool);
void jpeg_steps_abandon(jpeg_steps* s, picture* pic, pic_pool* pool);

// dpack_load_picture_pooled carried over calls for a JPEG picture: Begin
// loads any other picture whole (*steps null) and starts a JPEG's decode
// (*steps set, pic sized with its block, no rows yet); 0, or 1 on failure
// ("FILEREAD ERROR: %s" as a whole load logs it). Step decodes up to *rows
// more rows of the name's JPEG, taking what it used off *rows: 1 when loaded (counted in loaded_bytes as a
// whole load is), 0 while work remains, -1 on failure (logged, the block
// back to the pool); after 1 or -1 *steps is null. Stop abandons a load
// under way (nothing counted, the block back to the pool).
int32_t dpack_load_picture_begin(const char* name, picture* pic, pic_pool* pool, jpeg_steps** steps);
int32_t dpack_load_picture_step(const char* name, picture* pic, pic_pool* pool, jpeg_steps** steps, int64_t* rows);
void dpack_load_picture_stop(picture* pic, pic_pool* pool, jpeg_steps** steps);
