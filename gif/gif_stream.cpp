// Per-object stream readers and writers of the GIF object model.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "config/picture_load.h"
#include "gif/gif_lzw.h"
#include "gif/gif_model.h"

int32_t gif_read_u8(FILE* f)
{
    int c = fgetc(f);
    return c == EOF ? 0 : c;
}

// A little-endian 16-bit field read as one block; 0 unless both bytes came.
static int32_t read_u16(FILE* f)
{
    uint8_t b[2];
    if (fread(b, 1, 2, f) != 2)
        return 0;
    return b[0] | b[1] << 8;
}

// n bytes into buf; what the stream no longer holds stays as it was.
static void read_bytes(FILE* f, void* buf, size_t n)
{
    size_t got = fread(buf, 1, n, f);
    (void)got;
}

void gif_write_u16(FILE* f, int32_t v)
{
    fputc(v & 0xFF, f);
    fputc((v >> 8) & 0xFF, f);
}

// Reads one sub-block into *out, which is null when memory ran out (its bytes
// are stepped over all the same). 0 at a zero length byte or the stream's end.
static int32_t read_subblock(FILE* f, gif_subblock** out)
{
    *out = nullptr;
    int32_t len = gif_read_u8(f);
    if (len == 0)
        return 0;
    *out = gif_subblock_new(len);
    if (*out) {
        read_bytes(f, (*out)->bytes, (size_t)len);
    } else {
        uint8_t skip[255];
        read_bytes(f, skip, (size_t)len);
    }
    return 1;
}

gif_subblock* gif_subblock_read(FILE* f)
{
    gif_subblock* sb;
    read_subblock(f, &sb);
    return sb;
}

void gif_subblocks_skip(FILE* f)
{
    uint8_t skip[255];
    for (int32_t len = gif_read_u8(f); len != 0; len = gif_read_u8(f))
        read_bytes(f, skip, (size_t)len);
}

// Reads count entries into pal (null: the table is stepped over). Without
// memory for the entries the palette stays empty.
static void read_table(FILE* f, gif_palette* pal, int32_t count)
{
    gif_color* entries = nullptr;
    if (pal) {
        free(pal->entries);
        pal->entries = nullptr;
        pal->count = 0;
        if (count > 0)
            entries = (gif_color*)gif_alloc((size_t)count, sizeof(gif_color));
        if (entries) {
            pal->entries = entries;
            pal->count = count;
        }
    }
    for (int32_t i = 0; i < count; i++) {
        uint8_t rgb[3];
        for (uint8_t& c : rgb)
            c = (uint8_t)gif_read_u8(f);
        if (entries)
            entries[i] = gif_color{255, rgb[0], rgb[1], rgb[2]};
    }
}

void gif_palette_read(FILE* f, gif_palette* pal)
{
    read_table(f, pal, pal->count);
}

void gif_screen_read(FILE* f, gif_screen* screen)
{
    screen->width = read_u16(f);
    screen->height = read_u16(f);
    int32_t packed = gif_read_u8(f);
    screen->has_global_table = packed >> 7 & 1;
    screen->color_resolution = (packed >> 4 & 7) + 1;
    screen->sort_flag = packed >> 3 & 1;
    screen->table_size_bits = (packed & 7) + 1;
    screen->background_index = gif_read_u8(f);
    screen->aspect_ratio = gif_read_u8(f);
    if (screen->has_global_table)
        read_table(f, screen->palette, 1 << screen->table_size_bits);
}

void gif_extension_read(FILE* f, gif_extension* ext)
{
    ext->label = gif_read_u8(f);
    gif_subblock* sb;
    while (read_subblock(f, &sb)) {
        gif_subblock** grown = nullptr;
        if (sb)
            grown = (gif_subblock**)gif_realloc(ext->subblocks, (size_t)ext->num_subblocks + 1, sizeof(gif_subblock*));
        if (!grown) {
            // Out of memory: keep what was read, step over the rest.
            if (sb)
                free(sb->bytes);
            free(sb);
            gif_subblocks_skip(f);
            return;
        }
        ext->subblocks = grown;
        ext->subblocks[ext->num_subblocks++] = sb;
    }
}

void gif_image_read(FILE* f, gif_image* image)
{
    gif_image_read_within(f, image, gif_image_max_pixels);
}

void gif_image_read_within(FILE* f, gif_image* image, size_t max_pixels)
{
    image->left = read_u16(f);
    image->top = read_u16(f);
    image->width = read_u16(f);
    image->height = read_u16(f);
    int32_t packed = gif_read_u8(f);
    image->has_local_table = packed >> 7 & 1;
    image->interlaced = packed >> 6 & 1;
    image->sort_flag = packed >> 5 & 1;
    image->reserved_bits = packed >> 3 & 3;
    if (image->has_local_table) {
        image->table_size_bits = (packed & 7) + 1;
        read_table(f, image->palette, 1 << image->table_size_bits);
    }

    if (image->rows) {
        free(image->rows[0]);
        free(image->rows);
        image->rows = nullptr;
    }
    size_t width = (size_t)image->width, height = (size_t)image->height;
    if (width > (size_t)picture_max_side || height > (size_t)picture_max_side ||
        width * height > gif_image_max_pixels || width * height > max_pixels)
        return;
    // The row table has at least one element, the pixel block itself.
    uint8_t** rows = (uint8_t**)gif_alloc(height ? height : 1, sizeof(uint8_t*));
    uint8_t* pixels = rows ? (uint8_t*)gif_alloc(width * height, 1) : nullptr;
    if (!pixels) {
        free(rows);
        return;
    }
    rows[0] = pixels;
    for (size_t y = 1; y < height; y++)
        rows[y] = pixels + y * width;
    image->rows = rows;
    gif_lzw_decode(f, image);
}

void gif_palette_write(FILE* f, const gif_palette* pal)
{
    if (!pal || !pal->entries)
        return;
    for (int32_t i = 0; i < pal->count; i++) {
        fputc(pal->entries[i].red, f);
        fputc(pal->entries[i].green, f);
        fputc(pal->entries[i].blue, f);
    }
}

uint8_t gif_screen_packed(const gif_screen* screen)
{
    uint8_t packed = (uint8_t)(((screen->color_resolution - 1) & 7) << 4);
    if (screen->has_global_table)
        packed |= 0x80;
    if (screen->sort_flag)
        packed |= 0x08;
    if (screen->table_size_bits > 0)
        packed |= (uint8_t)((screen->table_size_bits - 1) & 7);
    return packed;
}

uint8_t gif_image_packed(const gif_image* image)
{
    uint8_t packed = (uint8_t)((image->reserved_bits & 3) << 3);
    if (image->has_local_table)
        packed |= 0x80;
    if (image->interlaced)
        packed |= 0x40;
    if (image->sort_flag)
        packed |= 0x20;
    if (image->has_local_table && image->table_size_bits > 0)
        packed |= (uint8_t)((image->table_size_bits - 1) & 7);
    return packed;
}

void gif_screen_write(FILE* f, const gif_screen* screen)
{
    gif_write_u16(f, screen->width);
    gif_write_u16(f, screen->height);
    fputc(gif_screen_packed(screen), f);
    fputc(screen->background_index & 0xFF, f);
    fputc(screen->aspect_ratio & 0xFF, f);
    if (screen->has_global_table)
        gif_palette_write(f, screen->palette);
}

void gif_extension_write(FILE* f, const gif_extension* ext)
{
    fputc(ext->label & 0xFF, f);
    for (int32_t i = 0; i < ext->num_subblocks; i++) {
        const gif_subblock* sb = ext->subblocks[i];
        // A length outside 1..255 cannot stand in a file: such a sub-block
        // is left out rather than ending the extension early.
        if (!sb || sb->length < 1 || sb->length > 255)
            continue;
        fputc(sb->length, f);
        fwrite(sb->bytes, 1, (size_t)sb->length, f);
    }
    fputc(0, f);
}
