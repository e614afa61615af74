// GIF's variable-length LZW coding of one image's indices: the code-size
// byte, codes packed least significant bit first into data sub-blocks of at
// most 255 bytes, and the zero-length sub-block that ends them.
#pragma once
#include <cstdint>
#include <cstdio>

#include "gif/gif_model.h"

#define GIF_LZW_TABLE_SIZE 4096   // codes 0..4095, no code wider than 12 bits
#define GIF_LZW_HASH_SIZE 8192    // encoder dictionary slots, mask 0x1FFF
#define GIF_LZW_FLUSH 4096        // given to gif_bit_write: end the data
#define GIF_LZW_NO_CODE 4097      // encoder: no string matched yet
#define GIF_LZW_NO_ENTRY 4098     // decoder: no table entry / no previous code
#define GIF_LZW_MAX_CODE_SIZE 11  // larger code-size bytes are refused

// The decoder's tables.
struct gif_lzw_tables {
    uint8_t pixel_stack[GIF_LZW_TABLE_SIZE];  // a string, last pixel first
    uint8_t suffix_table[GIF_LZW_TABLE_SIZE]; // last pixel of each entry
    int32_t prefix_table[GIF_LZW_TABLE_SIZE]; // entry without its last pixel
};

// The coder state of one image's data, zero-filled when the data begins: the
// decoder's is the thread's scratch block (gif_alloc_scratch), the encoder's
// is allocated and freed when the data ends. The decoder and the encoder
// share the head; the tables after block_bytes are the encoder's dictionary
// or the decoder's tables.
struct gif_lzw_state {
    int32_t code_size;     // minimum code size n
    int32_t clear_code;    // 2^n
    int32_t end_code;      // 2^n + 1
    int32_t next_code;     // code of the next new table entry
    int32_t code_width;    // bits per code now, n + 1 up to 12
    int32_t width_limit;   // 2^code_width
    int32_t last_code;     // decoder: previous code, or GIF_LZW_NO_ENTRY
    int32_t current_code;  // encoder: string matched so far, or GIF_LZW_NO_CODE
    int32_t stack_count;   // decoder: pixels left on pixel_stack for the next row
    int32_t bits_pending;  // bits held in bit_buffer
    uint32_t bit_buffer;   // oldest bits lowest
    int32_t finished;      // the terminator has been read (or met the end), or written
    int32_t read_position; // decoder: next byte of block_bytes
    int32_t block_count;   // bytes held in block_bytes
    int32_t table_top;     // decoder: prefix entries from here up hold no entry
    uint8_t block_bytes[256];
    union {
        // Key (prefix x 256 + index) in the upper 20 bits, code in the lower
        // 12; 0xFFFFFFFF is empty.
        uint32_t hash_table[GIF_LZW_HASH_SIZE];
        gif_lzw_tables dec;
    };
};

// Decoding. gif_lzw_decode expects the stream on the code-size byte, the
// image's size and interlace flag set and its rows zero-filled (as
// gif_image_read makes them). It fills the rows (interlaced data into its
// display rows) and leaves the stream after the data's zero-length sub-block,
// or at the stream's end. Damaged or missing data leaves pixels at 0. An
// image with a code size above 11, no rows, or a side of 0 keeps its pixels
// and only has its data skipped; so has one whose state cannot be allocated.
void gif_lzw_decode(FILE* f, gif_image* image);
// Reads the code-size byte and sets the state up. 1, or 0 when the code size
// is above GIF_LZW_MAX_CODE_SIZE (the state must not then decode).
int32_t gif_lzw_decode_start(FILE* f, gif_lzw_state* s);
// Decodes the next count pixels of the data into row. On damaged data the row
// is abandoned: the call returns at once and the next row goes on with the
// next code.
void gif_lzw_decode_line(FILE* f, gif_lzw_state* s, uint8_t* row, int32_t count);

// Encoding. gif_lzw_encode_image writes an image's data: the code size is
// max(2, table_size_bits), raised until it covers the largest index present,
// at most 8. An image without rows or with a side of 0 writes a clear code and
// the end code. 1, or 0 when the state could not be allocated; the data
// written is then that of an empty image, so the stream stays well-formed.
int32_t gif_lzw_encode_image(FILE* f, const gif_image* image);
// The set-up: writes the code-size byte (size_bits raised to 2, at most 8)
// and sends the clear code.
void gif_lzw_encode_start(FILE* f, gif_lzw_state* s, int32_t size_bits);
// Codes count indices, each below 2^code_size, continuing the string held in
// current_code; the unfinished string stays there for the next call.
void gif_lzw_encode(FILE* f, gif_lzw_state* s, const uint8_t* indices, int32_t count);
// Writes one code of code_width bits, or with GIF_LZW_FLUSH writes out what
// is held and the terminator. Codes after the flush write nothing.
void gif_bit_write(FILE* f, gif_lzw_state* s, int32_t code);
