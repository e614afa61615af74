// The animated-GIF recorder. Every allocation is checked: a recording that
// cannot be started is not there, a frame that cannot be built (or would
// pass the memory cap) is dropped and the recording stays as it was.
#include "gif/gif_rec.h"

#include <cstdlib>
#include <cstring>

#include "app/log.h"
#include "gif/gif_file.h"
#include "gif/gif_quant.h"

gif_recorder gif_rec;
size_t gif_rec_max_bytes = GIF_REC_MAX_BYTES;

#define REC_COLORS 256
#define REC_TABLE_BITS 8
// Bytes of a frame's records besides its indices, row table and palette
// (image, palette and two block records, the extension and its sub-block).
#define REC_FRAME_RECORDS 256

// Identifier and authentication code of the looping application extension.
static const uint8_t loop_ident[11] = {0x4E, 0x45, 0x54, 0x53, 0x43, 0x41, 0x50, 0x45, 0x32, 0x2E, 0x30};
#define LABEL_APPLICATION 0xFF
#define LABEL_GRAPHIC_CONTROL 0xF9

struct sub_data {
    const uint8_t* bytes;
    int32_t length;
};

// An extension block (introducer 0x21) with the label and sub-blocks, or null.
static gif_block* extension_block(int32_t label, const sub_data* subs, int32_t n)
{
    gif_block* block = gif_block_new();
    if (!block)
        return nullptr;
    block->introducer = GIF_INTRODUCER_EXTENSION;
    gif_extension* ext = block->extension = gif_extension_new();
    if (ext)
        ext->subblocks = (gif_subblock**)gif_alloc((size_t)n, sizeof(gif_subblock*));
    if (!ext || !ext->subblocks) {
        gif_block_free(block);
        return nullptr;
    }
    ext->label = label;
    for (int32_t i = 0; i < n; i++) {
        gif_subblock* sb = gif_subblock_new(subs[i].length);
        if (!sb) {
            gif_block_free(block);
            return nullptr;
        }
        memcpy(sb->bytes, subs[i].bytes, (size_t)subs[i].length);
        ext->subblocks[ext->num_subblocks++] = sb;
    }
    return block;
}

// A full-screen image of the recording's size with an index block, a row
// table and a 256-entry local table, or null.
static gif_block* image_block()
{
    int32_t w = gif_rec.width, h = gif_rec.height;
    gif_block* block = gif_block_new();
    if (!block)
        return nullptr;
    block->introducer = GIF_INTRODUCER_IMAGE;
    gif_image* image = block->image = gif_image_new();
    if (!image) {
        gif_block_free(block);
        return nullptr;
    }
    image->width = w;
    image->height = h;
    image->has_local_table = 1;
    image->table_size_bits = REC_TABLE_BITS;
    image->palette->entries = (gif_color*)gif_alloc(REC_COLORS, sizeof(gif_color));
    uint8_t* indices = (uint8_t*)gif_alloc((size_t)w * (size_t)h, 1);
    uint8_t** rows = (uint8_t**)gif_alloc((size_t)h, sizeof(uint8_t*));
    if (!image->palette->entries || !indices || !rows) {
        free(indices);
        free(rows);
        gif_block_free(block);
        return nullptr;
    }
    image->palette->count = REC_COLORS;
    for (int32_t y = 0; y < h; y++)
        rows[y] = indices + (size_t)y * (size_t)w;
    image->rows = rows;
    return block;
}

static size_t frame_cost()
{
    size_t w = (size_t)gif_rec.width, h = (size_t)gif_rec.height;
    return w * h + h * sizeof(uint8_t*) + REC_COLORS * sizeof(gif_color) + REC_FRAME_RECORDS;
}

// Whether the current recording's screen holds the fixed palette (which then
// belongs to it).
static bool screen_holds_fixed_palette()
{
    return gif_rec.file && gif_rec.fixed_palette && gif_rec.file->screen->palette == gif_rec.fixed_palette;
}

void gif_rec_fixed_palette()
{
    gif_palette* pal = (gif_palette*)gif_alloc(1, sizeof(gif_palette));
    if (pal)
        pal->entries = (gif_color*)gif_alloc(REC_COLORS, sizeof(gif_color));
    if (pal && !pal->entries) {
        free(pal);
        pal = nullptr;
    }
    if (pal) {
        pal->count = REC_COLORS;
        for (int32_t k = 0; k < REC_COLORS; k++) {
            pal->entries[k].red = (uint8_t)((k & 7) * 32);
            pal->entries[k].green = (uint8_t)(((k >> 3) & 7) * 32);
            pal->entries[k].blue = (uint8_t)((k >> 6) * 64);
        }
    }
    if (!screen_holds_fixed_palette())
        gif_palette_free(gif_rec.fixed_palette);
    gif_rec.fixed_palette = pal;
}

void gif_rec_free()
{
    if (gif_rec.recording) {
        bool held = screen_holds_fixed_palette();
        gif_file_free(gif_rec.file);
        if (held)
            gif_rec.fixed_palette = nullptr;
    }
    gif_rec.file = nullptr;
    gif_rec.recording = 0;
    gif_rec.bytes = 0;
    gif_rec.full_logged = 0;
}

gif_file* gif_rec_start(int32_t width, int32_t height, int32_t loop_count)
{
    gif_rec_free();
    // The screen's fields are 16 bits wide; the quantizer counts pixels in
    // 32 bits.
    if (width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF || (int64_t)width * height > INT32_MAX)
        return nullptr;
    gif_file* file = gif_file_new();
    if (!file) {
        log_msg("gif recorder: out of memory, no recording");
        return nullptr;
    }
    gif_rec.file = file;
    gif_rec.recording = 1;
    gif_rec.width = width;
    gif_rec.height = height;
    gif_rec_fixed_palette();

    const uint8_t loop[3] = {1, (uint8_t)(loop_count & 0xFF), (uint8_t)((loop_count >> 8) & 0xFF)};
    const sub_data subs[2] = {{loop_ident, (int32_t)sizeof loop_ident}, {loop, 3}};
    gif_block* app = extension_block(LABEL_APPLICATION, subs, 2);
    if (!app || !gif_file_add_block(file, app)) {
        gif_block_free(app);
        gif_rec_free();
        log_msg("gif recorder: out of memory, no recording");
        return nullptr;
    }
    return file;
}

// The screen descriptor as every frame leaves it; the first frame hands it
// the fixed palette in place of its empty one.
static void fill_screen()
{
    gif_screen* s = gif_rec.file->screen;
    s->width = gif_rec.width;
    s->height = gif_rec.height;
    s->has_global_table = 0;
    s->color_resolution = 8;
    s->table_size_bits = REC_TABLE_BITS;
    if (gif_rec.fixed_palette && s->palette != gif_rec.fixed_palette) {
        gif_palette_free(s->palette);
        s->palette = gif_rec.fixed_palette;
    }
}

gif_file* gif_rec_add_frame(const uint32_t* pixels, int32_t delay)
{
    if (!gif_rec.recording || !pixels)
        return nullptr;
    size_t cost = frame_cost();
    if (gif_rec.bytes + cost > gif_rec_max_bytes) {
        if (!gif_rec.full_logged)
            log_msg("gif recorder: recording full (%zu MiB), frames dropped", gif_rec_max_bytes >> 20);
        gif_rec.full_logged = 1;
        return nullptr;
    }
    const uint8_t control[4] = {0, (uint8_t)(delay & 0xFF), (uint8_t)((delay >> 8) & 0xFF), 0};
    const sub_data sub = {control, 4};
    gif_block* gce = extension_block(LABEL_GRAPHIC_CONTROL, &sub, 1);
    gif_block* img = gce ? image_block() : nullptr;
    bool ok = img && gif_quantize((const uint8_t*)pixels, gif_rec.width * gif_rec.height, img->image->rows[0],
                                  img->image->palette);
    gif_file* file = gif_rec.file;
    if (ok && gif_file_add_block(file, gce)) {
        if (gif_file_add_block(file, img)) {
            fill_screen();
            gif_rec.bytes += cost;
            return file;
        }
        file->num_blocks--;   // the control block goes with its image
    }
    gif_block_free(gce);
    gif_block_free(img);
    log_msg("gif recorder: out of memory, frame dropped");
    return nullptr;
}

int32_t gif_rec_write(const char* path)
{
    if (!gif_rec.recording)
        return 0;
    return gif_file_write(path, gif_rec.file);
}
