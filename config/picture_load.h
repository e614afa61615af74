// Pictures read by name: from the data pack, else loose under "dat/". The
// decoder follows the last three letters of the name: "tga"; "jpg" or "peg";
// "png", "gif", "psd", "pic", "hdr" or "bmp". Decoded pixels come from the
// plain heap, rows top first.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gfx/picture.h"

// The largest side any decoder accepts; larger pictures fail. Starts at
// PICTURE_SIDE_MAX (tables indexed by a picture's row are sized for it) and
// is lowered by the fuzz targets to keep each run small.
#define PICTURE_SIDE_MAX 16384
extern int32_t picture_max_side;

// Loads a picture, scaled to width x height unless height is -1. 0 when
// loaded, 1 on failure ("FILEREAD ERROR: %s" with the name as given). The
// record's previous buffer is not released. Counted in loaded_bytes.
int32_t dpack_load_picture(const char* name, picture* pic, int32_t width, int32_t height);
// The same for a picture the show may have saved itself below "dat/": read
// from there when it is there (it replaces a pack entry of its name), else
// from the pack, without the line that the pack has no such entry (a failure
// is still "FILEREAD ERROR: %s").
int32_t dpack_load_saved_picture(const char* name, picture* pic, int32_t width, int32_t height);
// Kind, size and format of a picture; pixels left as they were after a
// header-only read, null after a full decode. 0, or 1 on failure. Callers
// pass -1, -1 as the size; it is not used.
int32_t dpack_picture_info(const char* name, picture* pic, int32_t width, int32_t height);
// Releases the pixel buffer to the plain heap and takes its size off
// loaded_bytes; the palette buffers stay.
void dpack_picture_free(picture* pic);
// Releases the pixels and both palettes and empties the record.
void dpack_picture_release(picture* pic);

// JPEG from a file (offset 0, or the picture's distance from the file's
// end): 1 when decoded, 0 on failure. Colour gives B, G, R, 255 (kind 2),
// grey one byte a pixel (kind 1); other colour spaces fail.
int32_t jpeg_load(const char* path, int32_t offset, picture* pic);
// The same from bytes in memory.
int32_t jpeg_decode(const uint8_t* data, size_t len, picture* pic);

// The general decoder (the six other extensions): 0 when decoded, -1 on
// failure. One channel gives kind 1; everything else B, G, R, A (alpha 255
// for three channels; grey with alpha becomes grey in B, G and R), kind 2,
// format 2.
int32_t stb_picture_load(const char* path, int32_t offset, picture* pic);
int32_t stb_picture_decode(const uint8_t* data, size_t len, picture* pic);
// Decodes any of those formats with four channels asked for and alpha
// unpremultiplied (for this call only): B, G, R, A, kind 2, format 2 when
// the file itself had four channels, else 0. 0, or -1 on failure.
int32_t stb_picture_decode_rgba(const uint8_t* data, size_t len, picture* pic);
// The bytes of a regular file given as a path of the machine (opened without
// blocking, nothing but a regular file, at most PICTURE_FILE_MAX bytes);
// null when refused or unreadable. Free with free().
uint8_t* picture_file_bytes_any(const char* path, size_t* len);
// picture_file_bytes_any for a reader with a bound of its own, max_bytes.
uint8_t* file_bytes_within(const char* path, int64_t max_bytes, size_t* len);
// Size and kind from the header: 0, or -1.
int32_t stb_picture_info(const char* path, int32_t offset, picture* pic);

// The bytes of a file from the start of a picture (offset 0: the file's
// start; else offset bytes before its end) to the file's end, from the plain
// heap; null when unreadable or too large.
uint8_t* picture_file_bytes(const char* path, int32_t offset, size_t* len);
// The largest picture file read.
#define PICTURE_FILE_MAX ((int64_t)512 * 1024 * 1024)
