// TGA files: the uncompressed subset the system reads and writes.
//
// An 18-byte header (image type at byte 2, width and height 16-bit at 12 and
// 14, bits a pixel at 16, descriptor at 17), the image ID (its length at
// byte 0), the colour map (first entry and length at 3 and 5, bits an entry
// at 7), then the rows, bottom row first unless descriptor bit 5 says top
// first (bit 4: each row from the right). Types: 1 colour-mapped (8-bit
// pixels, 15-, 16-, 24- or 32-bit entries), 2 true colour (24 or 32 bits),
// 3 grey. The program's writers make 256-entry 24-bit maps and bottom-first
// rows; pictures for people (the shot tools) are written top first.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gfx/picture.h"

#define TGA_HEADER_LEN 18
#define TGA_MAP_LEN 768
// Descriptor bit 5: the first stored row is the picture's top.
#define TGA_ORIGIN_TOP 0x20
// A picture file up to this long (from the picture's start) is read in one
// go; a longer one reads its header first, then only the picture's bytes.
#define TGA_ONE_READ_MAX 65536

// Reads a whole file (offset 0) or the picture that starts offset bytes
// before the file's end. 0 when read, -1 on failure (missing, unsupported
// type or depth, no pixels, too large, or shorter than its header announces).
int32_t tga_load(const char* path, int32_t offset, picture* pic);
// tga_load for a path that has been through the path resolver already (as
// "dat/..." names are by plat_path_resolve_dat): opened as it is.
int32_t tga_load_resolved(const char* path, int32_t offset, picture* pic);
// Size and kind from the header alone (kind 2 for type 2, else 1; format 0);
// -1 also for a header the loader refuses.
int32_t tga_info(const char* path, int32_t offset, picture* pic);
// Writes 24-bit colour (type 2, from 32-bit pixels) or 8-bit grey (type 1).
// With dat_prefix the file is "dat/" + name. Both writers go through a
// temporary and a rename, so a failed save keeps the earlier file. 0 when
// written, 1 when the file cannot be created or written, -1 when memory ran
// out or the arguments are unusable.
int32_t tga_save(const char* name, const void* pixels, int32_t width, int32_t height, int32_t type, uint8_t dat_prefix);
// Writes 24-bit colour from 32-bit pixels (top row first, B, G, R, x) as a
// picture to be looked at: rows stored top first under a top-left origin
// (descriptor bit 5), which readers that honour the origin and readers that
// show the rows as stored both show upright. No "dat/" prefix; through a
// temporary and a rename; answers as tga_save.
int32_t tga_save_top_first(const char* path, const void* pixels, int32_t width, int32_t height);
// Writes an 8-bit colour-mapped file; the palette is 256 entries of R, G, B,
// each 0-63. 0 when written, -1 on failure.
int32_t tga_save_palette(const char* name, const uint8_t* pixels, int32_t width, int32_t height,
                         const uint8_t* palette);

// Decodes a TGA held in memory into the record (the common part of the file
// and data-pack readers). 0, or -1 on failure.
int32_t tga_decode(const uint8_t* data, size_t len, picture* pic);
