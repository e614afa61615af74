// The LZW encoder: codes one image's indices into data sub-blocks, with its
// dictionary in an open-addressing hash table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "gif/gif_lzw.h"

#define HASH_EMPTY 0xFFFFFFFFu
// When next_code has reached this the dictionary is cleared instead of
// growing, so codes up to 4094 are assigned.
#define CODE_LIMIT 4095

static void empty_dictionary(gif_lzw_state* s)
{
    for (uint32_t& e : s->hash_table)
        e = HASH_EMPTY;
}

// One byte into the sub-block being filled; a full block goes out first.
static void put_byte(FILE* f, gif_lzw_state* s, uint8_t b)
{
    if (s->finished)
        return;
    if (s->block_count == 255) {
        fputc(255, f);
        fwrite(s->block_bytes, 1, 255, f);
        s->block_count = 0;
    }
    s->block_bytes[s->block_count++] = b;
}

void gif_bit_write(FILE* f, gif_lzw_state* s, int32_t code)
{
    if (code == GIF_LZW_FLUSH) {
        while (s->bits_pending > 0) {
            put_byte(f, s, (uint8_t)s->bit_buffer);
            s->bit_buffer >>= 8;
            s->bits_pending -= 8;
        }
        s->bits_pending = 0;
        s->bit_buffer = 0;
        if (!s->finished) {
            if (s->block_count > 0) {
                fputc(s->block_count, f);
                fwrite(s->block_bytes, 1, (size_t)s->block_count, f);
                s->block_count = 0;
            }
            fputc(0, f);
            s->finished = 1;
        }
        return;
    }
    s->bit_buffer |= ((uint32_t)code & ((1u << s->code_width) - 1)) << s->bits_pending;
    s->bits_pending += s->code_width;
    while (s->bits_pending >= 8) {
        put_byte(f, s, (uint8_t)s->bit_buffer);
        s->bit_buffer >>= 8;
        s->bits_pending -= 8;
    }
    // The code written when next_code reached the limit still has the old
    // width; the codes after it have the new one.
    if (s->next_code >= s->width_limit && code <= CODE_LIMIT) {
        s->code_width++;
        s->width_limit = 1 << s->code_width;
    }
}

void gif_lzw_encode_start(FILE* f, gif_lzw_state* s, int32_t size_bits)
{
    int32_t n = size_bits < 2 ? 2 : size_bits > 8 ? 8 : size_bits;
    fputc(n, f);
    s->code_size = n;
    s->clear_code = 1 << n;
    s->end_code = s->clear_code + 1;
    s->next_code = s->clear_code + 2;
    s->code_width = n + 1;
    s->width_limit = 1 << s->code_width;
    s->current_code = GIF_LZW_NO_CODE;
    s->bits_pending = 0;
    s->bit_buffer = 0;
    s->finished = 0;
    s->block_count = 0;
    empty_dictionary(s);
    gif_bit_write(f, s, s->clear_code);
}

void gif_lzw_encode(FILE* f, gif_lzw_state* s, const uint8_t* indices, int32_t count)
{
    if (count <= 0)
        return;
    int32_t cur = s->current_code;
    int32_t i = 0;
    if (cur == GIF_LZW_NO_CODE)
        cur = indices[i++];
    for (; i < count; i++) {
        int32_t c = indices[i];
        uint32_t key = (uint32_t)cur << 8 | (uint32_t)c;
        uint32_t slot = (key ^ key >> 12) & (GIF_LZW_HASH_SIZE - 1);
        bool hit = false;
        while (s->hash_table[slot] != HASH_EMPTY) {
            if (s->hash_table[slot] >> 12 == key) {
                cur = (int32_t)(s->hash_table[slot] & 0xFFF);
                hit = true;
                break;
            }
            slot = (slot + 1) & (GIF_LZW_HASH_SIZE - 1);
        }
        if (hit)
            continue;
        gif_bit_write(f, s, cur);
        cur = c;
        if (s->next_code >= CODE_LIMIT) {
            gif_bit_write(f, s, s->clear_code);
            s->next_code = s->end_code + 1;
            s->code_width = s->code_size + 1;
            s->width_limit = 1 << s->code_width;
            empty_dictionary(s);
        } else {
            s->hash_table[slot] = key << 12 | (uint32_t)s->next_code++;
        }
    }
    s->current_code = cur;
}

// The smallest code size, from 2 to 8, that holds every index of the image
// and its own size bits.
static int32_t image_code_size(const gif_image* image)
{
    int32_t n = image->table_size_bits < 2 ? 2 : image->table_size_bits > 8 ? 8 : image->table_size_bits;
    uint8_t largest = 0;
    for (int32_t y = 0; y < image->height; y++) {
        const uint8_t* row = image->rows[y];
        for (int32_t x = 0; x < image->width; x++)
            largest = row[x] > largest ? row[x] : largest;
    }
    while (n < 8 && largest >> n)
        n++;
    return n;
}

int32_t gif_lzw_encode_image(FILE* f, const gif_image* image)
{
    bool has_pixels = image->rows && image->width > 0 && image->height > 0;
    int32_t size_bits = has_pixels ? image_code_size(image) : image->table_size_bits;
    gif_lzw_state* s = (gif_lzw_state*)gif_alloc(1, sizeof(gif_lzw_state));
    if (!s) {
        // The data of an empty image at code size 2: the clear code 4 and the
        // end code 5 at 3 bits.
        static const uint8_t empty_data[] = {2, 1, 4 | 5 << 3, 0};
        fwrite(empty_data, 1, sizeof empty_data, f);
        return 0;
    }
    gif_lzw_encode_start(f, s, size_bits);
    if (has_pixels) {
        for (int32_t n = 0; n < image->height; n++)
            gif_lzw_encode(f, s, image->rows[gif_stored_row(n, image->height, image->interlaced)], image->width);
    }
    if (s->current_code != GIF_LZW_NO_CODE)
        gif_bit_write(f, s, s->current_code);
    gif_bit_write(f, s, s->end_code);
    gif_bit_write(f, s, GIF_LZW_FLUSH);
    free(s);
    return 1;
}
