// Reading a whole GIF file into the object model: the signature, the screen
// with its global table, then blocks until a byte that begins none.
#include <cstdint>
#include <cstdio>

#include "config/dpack.h"
#include "gif/gif_file.h"
#include "gif/gif_model.h"
#include "platform/plat_file.h"
#include "platform/plat_path.h"

size_t gif_file_max_pixels = GIF_FILE_MAX_PIXELS;

// Reads one block. 1 when it may be kept: an extension, or an image that was
// given its rows (not refused by a cap or max_pixels, nor out of memory).
static int32_t read_block(FILE* f, gif_block* block, size_t max_pixels)
{
    block->introducer = gif_read_u8(f);
    if (block->introducer == GIF_INTRODUCER_IMAGE) {
        block->image = gif_image_new();
        if (!block->image)
            return 0;
        gif_image_read_within(f, block->image, max_pixels);
        return block->image->rows != nullptr;
    }
    if (block->introducer == GIF_INTRODUCER_EXTENSION) {
        block->extension = gif_extension_new();
        if (!block->extension)
            return 0;
        gif_extension_read(f, block->extension);
        return 1;
    }
    return 0;
}

void gif_block_read(FILE* f, gif_block* block)
{
    read_block(f, block, gif_image_max_pixels);
}

// The signature, then (when it begins with "GIF") the screen and the blocks.
// 1 when the signature was accepted.
static int32_t read_file(FILE* f, gif_file* file, bool first_only)
{
    for (int i = 0; i < 6; i++)
        file->signature[i] = (char)gif_read_u8(f);
    file->signature[6] = 0;
    if (file->signature[0] != 'G' || file->signature[1] != 'I' || file->signature[2] != 'F')
        return 0;
    gif_screen_read(f, file->screen);

    size_t budget = gif_file_max_pixels;
    for (;;) {
        gif_block* block = gif_block_new();
        if (!block)
            break;
        if (!read_block(f, block, budget) || !gif_file_add_block(file, block)) {
            gif_block_free(block);
            break;
        }
        if (block->image) {
            budget -= (size_t)block->image->width * (size_t)block->image->height;
            if (first_only)
                break;
        }
    }
    return 1;
}

void gif_file_read_stream(FILE* f, gif_file* file)
{
    if (f && file && file->screen)
        read_file(f, file, false);
}

void gif_file_read_first(FILE* f, gif_file* file)
{
    if (f && file && file->screen)
        read_file(f, file, true);
}

gif_file* gif_file_read(const char* path)
{
    char resolved[PLAT_PATH_MAX];
    if (!path || plat_path_resolve(path, resolved, sizeof resolved) != 0)
        return nullptr;
    // Never a plain open: a FIFO picked in the browser would wait for a
    // writer for ever.
    int32_t reason = PLAT_FILE_MISSING;
    FILE* f = plat_file_open_stream(resolved, "rb", GIF_FILE_MAX_BYTES, &reason);
    if (!f) {
        dpack_log_refusal(resolved, reason);
        return nullptr;
    }
    gif_file* file = gif_file_new();
    if (file && !read_file(f, file, false)) {
        gif_file_free(file);
        file = nullptr;
    }
    fclose(f);
    return file;
}
