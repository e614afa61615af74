// Writing a GIF object out as a file: a straight walk over the object.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "config/file_save.h"
#include "gif/gif_file.h"
#include "gif/gif_lzw.h"
#include "gif/gif_model.h"

int32_t gif_image_write(FILE* f, const gif_image* image)
{
    gif_write_u16(f, image->left);
    gif_write_u16(f, image->top);
    gif_write_u16(f, image->width);
    gif_write_u16(f, image->height);
    fputc(gif_image_packed(image), f);
    if (image->has_local_table)
        gif_palette_write(f, image->palette);
    return gif_lzw_encode_image(f, image);
}

int32_t gif_block_write(FILE* f, const gif_block* block)
{
    int32_t ok = 1;
    fputc(block->introducer & 0xFF, f);
    // The pointers, not the introducer's value, choose what follows; a block holding neither
    // writes that one byte alone.
    if (block->image)
        ok = gif_image_write(f, block->image);
    if (block->extension)
        gif_extension_write(f, block->extension);
    return ok;
}

int32_t gif_file_write_stream(FILE* f, const gif_file* file)
{
    if (!file)
        return 0;
    // The bound keeps a signature without a terminating zero from being read past its array;
    // "GIF89a" gives six bytes and no zero.
    fwrite(file->signature, 1, strnlen(file->signature, sizeof file->signature), f);
    if (file->screen)
        gif_screen_write(f, file->screen);
    int32_t ok = 1;
    // A block that fails clears the result but does not stop the walk, so later blocks and the
    // trailer still follow; null entries are skipped.
    for (int32_t i = 0; i < file->num_blocks; i++)
        if (file->blocks[i] && !gif_block_write(f, file->blocks[i]))
            ok = 0;
    fputc(GIF_TRAILER, f);
    return ok;
}

int32_t gif_file_write(const char* path, const gif_file* file)
{
    // A null object writes nothing: an empty file could replace a finished
    // recording of that name.
    if (!file || !path)
        return 0;
    file_save save;
    if (file_save_begin(&save, path, 0, 0666) != 0)
        return 0;
    file_save_set_sync(&save);
    FILE* f = file_save_stream(&save);
    // A coder failure is no stream error, so the save must be marked failed here, or the rename
    // could replace the earlier file.
    if (f && !gif_file_write_stream(f, file))
        file_save_fail(&save);
    return file_save_end(&save) == 0;
}
