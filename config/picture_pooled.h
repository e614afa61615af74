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
