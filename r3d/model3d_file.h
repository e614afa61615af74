// The ".3d" model file: little-endian, no header. An int32 object count, then
// per object an int32 point count P, an int32 face count F, P point records
// of five floats (x, then the model's z, then its y, then u and v) and F face
// records of four uint16 (three corner numbers and one unused word).
#pragma once
#include <cstddef>
#include <cstdint>

#include "r3d/model3d.h"

// Builds a model from a file's bytes. 1 when built. 0 leaves the model
// untouched: a negative count, fewer bytes than the counts need, a corner at
// or above its object's point count, or no memory. Bytes after the last
// object are not read.
int32_t model3d_parse(const uint8_t* data, size_t size, model3d* model);

// Loads a ".3d" file from the data pack into the model; the path goes into
// file_name first, cut to fit. 1, or 0 with "3D model fileread error %s"
// when the file is missing or not a whole model (the model keeps everything
// but its name).
int32_t model3d_load(const char* path, model3d* model);
