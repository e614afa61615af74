// The in-memory form of a GIF file and its per-object stream operations.
//
// A file object holds the signature, the logical screen descriptor with the
// global colour table, and every block of the file in file order. Every
// object is a plain heap record, zero-filled by its constructor, owned by the
// object above it and freed by one destructor from the top.
//
// Streams are stdio streams opened in binary mode by the caller. Single bytes
// go through fgetc/fputc, 16-bit fields through one 2-byte fread, sub-block
// data through one fread or fwrite each. The end of a stream reads as 0
// bytes, so every loop ends there, and no operation returns a status for a
// stream error.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// One colour-table entry, in this memory order. fill is 255 in entries read
// from a stream; nothing else reads it and the writers skip it.
struct gif_color {
    uint8_t fill;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// A colour table: count entries (2^table_size_bits when read from a stream,
// 256 in the tables the recorder fills, 0 and entries null when empty).
struct gif_palette {
    int32_t count;
    gif_color* entries;
};

// The logical screen descriptor. All fields 0 after gif_file_new, with an
// empty palette; the palette holds the global table when there is one.
struct gif_screen {
    int32_t width;
    int32_t height;
    int32_t has_global_table;   // bit 7 of the packed byte
    int32_t color_resolution;   // bits 4..6 plus one: 1..8
    int32_t sort_flag;          // bit 3
    int32_t table_size_bits;    // bits 0..2 plus one, kept without a table
    int32_t background_index;
    int32_t aspect_ratio;
    gif_palette* palette;
};

// One data sub-block: length bytes (1..255 in a file).
struct gif_subblock {
    int32_t length;
    uint8_t* bytes;
};

// An extension's label and its data sub-blocks in file order; the zero-length
// sub-block that ends it in the file is not stored.
struct gif_extension {
    int32_t label;
    int32_t num_subblocks;
    gif_subblock** subblocks;
};

// An image block. rows holds height pointers into one block of width x height
// indices (rows[0] is the block), top to bottom also for interlaced images.
// rows is null until made, and stays null when gif_image_read refused the
// image or could not allocate it; every user accepts that.
struct gif_image {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    int32_t has_local_table;   // bit 7 of the packed byte
    int32_t interlaced;        // bit 6
    int32_t sort_flag;         // bit 5
    int32_t reserved_bits;     // bits 3..4 as 0..3, kept and written back
    int32_t table_size_bits;   // bits 0..2 plus one, set only with a local table
    gif_palette* palette;      // the local table; empty: use the screen's
    uint8_t** rows;
};

// One block of the file: introducer 0x2C with an image, or 0x21 with an
// extension. The trailer is never stored as a block.
struct gif_block {
    int32_t introducer;
    gif_image* image;
    gif_extension* extension;
};

struct gif_file {
    char signature[7];   // six characters and a NUL; "GIF87a" when new
    gif_screen* screen;
    int32_t num_blocks;
    gif_block** blocks;  // exactly num_blocks pointers, null while none
};

#define GIF_INTRODUCER_IMAGE 0x2C
#define GIF_INTRODUCER_EXTENSION 0x21
#define GIF_TRAILER 0x3B

// The most pixels one image may hold; gif_image_read refuses larger ones, as
// it refuses a side above picture_max_side.
#define GIF_IMAGE_MAX_PIXELS ((size_t)1 << 26)
// Test seam: the cap in force, GIF_IMAGE_MAX_PIXELS unless lowered.
extern size_t gif_image_max_pixels;

// Every allocation of the codec: zero-filled count x size bytes, null on
// failure (also when the size overflows).
void* gif_alloc(size_t count, size_t size);
// Grows or shrinks an array to count elements of size bytes; null on failure,
// the old array then left as it was.
void* gif_realloc(void* old, size_t count, size_t size);
// The thread's own scratch block of at least size bytes, zero-filled, for
// one user at a time: counted and failing as an allocation of gif_alloc is,
// but made once and used again (never freed by the caller; it goes when the
// thread ends). null on failure.
void* gif_alloc_scratch(size_t size);
// Test seam: when set to n > 0, the n-th following allocation fails.
extern int32_t gif_fail_countdown;

// Constructors: a zero-filled record, or null when it (or a part it must
// hold) cannot be allocated.
// A file with the signature "GIF87a" and a screen holding an empty palette.
gif_file* gif_file_new();
// An image holding an empty palette and no rows.
gif_image* gif_image_new();
// A block; the same zero-filled record serves as an empty extension.
gif_block* gif_block_new();
gif_extension* gif_extension_new();
// A sub-block of length n zero bytes (n from 0 to 255).
gif_subblock* gif_subblock_new(int32_t n);

// Destructors. Each accepts null and missing parts (a palette, rows, a
// sub-block, a screen).
void gif_file_free(gif_file* file);
void gif_block_free(gif_block* block);
void gif_image_free(gif_image* image);
void gif_extension_free(gif_extension* ext);
void gif_palette_free(gif_palette* pal);

// Appends a block after the last one; the file owns it from then on. 1, or 0
// when the array cannot grow: the block is then not taken.
int32_t gif_file_add_block(gif_file* file, gif_block* block);

// One byte; the end of the stream reads as 0.
int32_t gif_read_u8(FILE* f);
// The low 16 bits of v, least significant byte first.
void gif_write_u16(FILE* f, int32_t v);

// Readers: each reads from the stream's position and leaves it after what it
// read. When memory runs out a reader stops filling, keeps the object
// consistent (counts match the arrays) and still steps over what it read.
// A new sub-block, or null at a zero length byte or the stream's end.
gif_subblock* gif_subblock_read(FILE* f);
// Reads and drops sub-blocks up to and including the zero-length one (or the
// stream's end), allocating nothing.
void gif_subblocks_skip(FILE* f);
// Reads pal->count entries (any old entries are dropped first).
void gif_palette_read(FILE* f, gif_palette* pal);
// The 7-byte logical screen descriptor after the signature, then the global
// table when announced.
void gif_screen_read(FILE* f, gif_screen* screen);
// After the 0x21 introducer: the label and every sub-block up to and
// including the zero-length one.
void gif_extension_read(FILE* f, gif_extension* ext);
// After the 0x2C introducer: the descriptor, the local table and the data,
// decoded into new rows. An image with a side above picture_max_side or more
// pixels than gif_image_max_pixels, or whose rows cannot be allocated, is
// left with rows null and its data unread (the stream on its code-size byte).
void gif_image_read(FILE* f, gif_image* image);
// The same, refusing also an image of more than max_pixels pixels (the file
// reader passes what is left of its budget).
void gif_image_read_within(FILE* f, gif_image* image, size_t max_pixels);

// The display row of the n-th row (n below height) that an image's data
// holds: n itself, or for an interlaced image the four passes starting at
// rows 0, 4, 2 and 1 with steps of 8, 8, 4 and 2.
int32_t gif_stored_row(int32_t n, int32_t height, int32_t interlaced);

// Writers.
// count entries as red, green, blue.
void gif_palette_write(FILE* f, const gif_palette* pal);
// The 7-byte descriptor and, with has_global_table, the screen's palette.
void gif_screen_write(FILE* f, const gif_screen* screen);
// The label, each sub-block and the zero terminator (not the introducer).
void gif_extension_write(FILE* f, const gif_extension* ext);

// The packed bytes of the two descriptors, every field masked to its width.
// The screen's size bits go in whenever they are above 0, the image's only
// with a local table.
uint8_t gif_screen_packed(const gif_screen* screen);
uint8_t gif_image_packed(const gif_image* image);
