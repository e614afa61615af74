// Whole GIF files: the reader builds a file object from a path or a stream,
// the writer writes one out.
//
// The reader never reports a damaged file: it keeps what it could read and
// stops at the first byte that does not begin a block it knows (the trailer
// included). Only an unopenable path or a file that does not begin with
// "GIF" gives no object; the version bytes are not looked at.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "gif/gif_model.h"

// The most image pixels one file may hold: an image that would pass it ends
// the block loop, as does one gif_image_read refuses, and the blocks before
// it are kept.
#define GIF_FILE_MAX_PIXELS ((size_t)1 << 28)
// Test seam: the budget in force, GIF_FILE_MAX_PIXELS unless lowered.
extern size_t gif_file_max_pixels;
// The longest GIF file read (a picture file's bound, PICTURE_FILE_MAX).
#define GIF_FILE_MAX_BYTES ((int64_t)512 * 1024 * 1024)

// Reading.
// A new object owned by the caller (gif_file_free), or null when the path
// cannot be opened or the file does not begin with "GIF". A folder, a FIFO
// or a file longer than GIF_FILE_MAX_BYTES is refused with a line.
gif_file* gif_file_read(const char* path);
// Reads a whole file from the stream into an object as gif_file_new makes
// it; neither closes the stream nor frees anything. A bad signature shows
// only in the object's signature (nothing else is read).
void gif_file_read_stream(FILE* f, gif_file* file);
// The same, returning once the first image block has been added: the object
// holds the extensions before the first image and that image.
void gif_file_read_first(FILE* f, gif_file* file);
// Reads one block into a block as gif_block_new makes it: the introducer,
// then for 0x2C an image, for 0x21 an extension; any other introducer reads
// nothing more.
void gif_block_read(FILE* f, gif_block* block);

// Writing. Each writes the object as it holds it, computing and correcting
// nothing: the signature, the screen and its table, every block in order and
// the trailer. The results are 1, or 0 when an image's data could not be
// coded (a coder state failed; the stream then holds an empty image in its
// place).
int32_t gif_file_write_stream(FILE* f, const gif_file* file);
// The introducer, then the image and the extension the block holds.
int32_t gif_block_write(FILE* f, const gif_block* block);
// The image descriptor without its introducer, the local table when flagged,
// then the image data.
int32_t gif_image_write(FILE* f, const gif_image* image);
// Writes the file to a temporary in the target's folder and renames it over
// the path only once every byte was written, flushed and synced; any earlier
// file of that name is otherwise left as it was. 1, or 0 on any failure (a
// null object, a path that cannot be made, a failed write or coder state).
int32_t gif_file_write(const char* path, const gif_file* file);
