// The 3DS model reader: walks the file's chunk tree, keeps the meshes (points,
// faces, texture coordinates) and builds one model object per mesh; materials,
// lights, cameras and keyframes are only checked for completeness.
#pragma once
#include <cstddef>
#include <cstdint>

#include "r3d/model3d.h"

// Builds a model from the bytes of a 3DS file. 1 when built; 0 when the bytes
// are refused (logged, ending with "error loading 3ds", or "0 error loading
// 3ds" when they hold no mesh), the model untouched.
int32_t tds_parse(const uint8_t* data, size_t size, model3d* model);

// Loads a 3DS model: the data pack's entry of that name, else (with "Datapack
// 3ds not found: %s") the file under "dat/". The path goes into file_name,
// cut to fit. 0 with "3DS model fileread error %s" when there is no such
// file; else 1, also when its content is refused.
// A folder, a FIFO or a loose file past TDS_FILE_MAX_BYTES is refused with
// a line, as no such file.
int32_t tds_load(const char* path, model3d* model);
// The longest loose 3DS file read (a model of every count's maximum is far
// smaller).
#define TDS_FILE_MAX_BYTES ((int64_t)64 * 1024 * 1024)
