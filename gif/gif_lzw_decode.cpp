// The LZW decoder: expands one image's data into its rows.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gif/gif_lzw.h"

// Longest walk along the prefix table that a valid string needs.
#define TRACE_LIMIT 4093

// The next data byte; 0 once the zero-length sub-block or the stream's end
// has been met.
static int32_t take_byte(FILE* f, gif_lzw_state* s)
{
    if (s->finished)
        return 0;
    if (s->read_position < s->block_count)
        return s->block_bytes[s->read_position++];
    int c = fgetc(f);
    s->block_count = c == EOF ? 0 : c;
    if (s->block_count == 0) {
        s->finished = 1;
        return 0;
    }
    memset(s->block_bytes, 0, (size_t)s->block_count);
    size_t got = fread(s->block_bytes, 1, (size_t)s->block_count, f);
    (void)got;
    s->read_position = 1;
    return s->block_bytes[0];
}

// The next code; the width grows from the code after the one that fills
// the current width's range.
static int32_t read_code(FILE* f, gif_lzw_state* s)
{
    while (s->bits_pending < s->code_width) {
        s->bit_buffer |= (uint32_t)take_byte(f, s) << s->bits_pending;
        s->bits_pending += 8;
    }
    int32_t code = (int32_t)(s->bit_buffer & ((1u << s->code_width) - 1));
    s->bit_buffer >>= s->code_width;
    s->bits_pending -= s->code_width;
    int32_t raised = s->next_code + 1;
    if (raised > s->width_limit && s->code_width < 12) {
        s->width_limit <<= 1;
        s->code_width++;
    }
    if (code != s->clear_code)
        s->next_code = raised;
    return code;
}

// The table is emptied by moving its top down, not by writing 4096 entries:
// a small image's data would otherwise cost that at its start and at every
// clear code. Entries at and above the top read as no entry; the codes
// below clear_code + 1 are never looked up.
static void reset_table(gif_lzw_state* s)
{
    s->table_top = s->clear_code + 1;
    s->next_code = s->clear_code + 2;
    s->code_width = s->code_size + 1;
    s->width_limit = 1 << s->code_width;
}

// The prefix of a table entry, GIF_LZW_NO_ENTRY above the top.
static int32_t prefix_of(const gif_lzw_state* s, int32_t code)
{
    return code < s->table_top ? s->dec.prefix_table[code] : GIF_LZW_NO_ENTRY;
}

// Entry `entry` gets its prefix; the entries between the top and it (codes
// an abandoned row counted without making them) are written empty first.
static void set_prefix(gif_lzw_state* s, int32_t entry, int32_t prefix)
{
    for (int32_t i = s->table_top; i < entry; i++)
        s->dec.prefix_table[i] = GIF_LZW_NO_ENTRY;
    s->dec.prefix_table[entry] = prefix;
    if (entry >= s->table_top)
        s->table_top = entry + 1;
}

// The first pixel of a code's string.
static uint8_t first_pixel(const gif_lzw_state* s, int32_t code)
{
    for (int32_t steps = 0; code > s->clear_code && code < GIF_LZW_TABLE_SIZE && steps < GIF_LZW_TABLE_SIZE; steps++)
        code = prefix_of(s, code);
    return (uint8_t)code;
}

int32_t gif_lzw_decode_start(FILE* f, gif_lzw_state* s)
{
    int c = fgetc(f);
    s->code_size = c == EOF ? 0 : c;
    if (s->code_size > GIF_LZW_MAX_CODE_SIZE)
        return 0;
    s->clear_code = 1 << s->code_size;
    s->end_code = s->clear_code + 1;
    s->last_code = GIF_LZW_NO_ENTRY;
    s->stack_count = 0;
    s->bits_pending = 0;
    s->bit_buffer = 0;
    s->finished = 0;
    s->read_position = 0;
    s->block_count = 0;
    reset_table(s);
    return 1;
}

void gif_lzw_decode_line(FILE* f, gif_lzw_state* s, uint8_t* row, int32_t count)
{
    gif_lzw_tables* t = &s->dec;
    // Held locally: an abandoned row leaves both as they were.
    int32_t sp = s->stack_count;
    int32_t last = s->last_code;
    int32_t pos = 0;
    while (sp > 0 && pos < count)
        row[pos++] = t->pixel_stack[--sp];

    // The stack is empty whenever a code is read: one code pushes at most
    // TRACE_LIMIT + 2 pixels.
    while (pos < count) {
        int32_t code = read_code(f, s);
        if (code == s->end_code) {
            if (count - pos != 1)
                return;
            pos++;
            break;
        }
        if (code == s->clear_code) {
            reset_table(s);
            last = s->last_code = GIF_LZW_NO_ENTRY;
            continue;
        }
        if (code < s->clear_code) {
            row[pos++] = (uint8_t)code;
        } else {
            if (code >= GIF_LZW_TABLE_SIZE)
                return;
            int32_t trace = code;
            if (prefix_of(s, code) == GIF_LZW_NO_ENTRY) {
                // Only the entry this very code completes may be unknown.
                if (code != s->next_code - 2)
                    return;
                uint8_t first = first_pixel(s, last);
                t->pixel_stack[sp++] = first;
                t->suffix_table[code] = first;
                trace = last;
            }
            for (int32_t steps = 0; trace > s->clear_code; trace = prefix_of(s, trace)) {
                if (trace >= GIF_LZW_TABLE_SIZE || ++steps > TRACE_LIMIT)
                    return;
                t->pixel_stack[sp++] = t->suffix_table[trace];
            }
            t->pixel_stack[sp++] = (uint8_t)trace;
            while (sp > 0 && pos < count)
                row[pos++] = t->pixel_stack[--sp];
        }
        if (last != GIF_LZW_NO_ENTRY) {
            int32_t entry = s->next_code - 2;
            if (entry >= GIF_LZW_TABLE_SIZE)
                return;
            set_prefix(s, entry, last);
            t->suffix_table[entry] = code == entry ? first_pixel(s, last) : first_pixel(s, code);
        }
        last = code;
    }
    s->last_code = last;
    s->stack_count = sp;
}

void gif_lzw_decode(FILE* f, gif_image* image)
{
    gif_lzw_state* s = (gif_lzw_state*)gif_alloc_scratch(sizeof(gif_lzw_state));
    if (!s) {
        fgetc(f);
        gif_subblocks_skip(f);
        return;
    }
    if (gif_lzw_decode_start(f, s) && image->rows && image->width > 0) {
        for (int32_t n = 0; n < image->height; n++)
            gif_lzw_decode_line(f, s, image->rows[gif_stored_row(n, image->height, image->interlaced)], image->width);
    }
    // Whatever the rows left of the data, up to its zero-length sub-block
    // (the rest of a sub-block already read is in block_bytes).
    if (!s->finished)
        gif_subblocks_skip(f);
}
