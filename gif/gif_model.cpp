// Constructors, destructors and the block list of the GIF object model.
#include "gif/gif_model.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

size_t gif_image_max_pixels = GIF_IMAGE_MAX_PIXELS;
int32_t gif_fail_countdown = 0;

// The countdown is lowered only while positive, so reaching 0 both reports the failure and
// switches the seam off: set to 3, two allocations pass, the third fails and later ones go
// through.
static bool fail_now()
{
    return gif_fail_countdown > 0 && --gif_fail_countdown == 0;
}

void* gif_alloc(size_t count, size_t size)
{
    if (fail_now())
        return nullptr;
    // calloc checks count x size for overflow; a zero size still gives a
    // block of its own, so a made array is never null.
    if (count == 0 || size == 0)
        count = size = 1;
    return calloc(count, size);
}

namespace {

struct scratch_block {
    void* bytes = nullptr;
    size_t size = 0;
    ~scratch_block() { free(bytes); }
};

}  // namespace

void* gif_alloc_scratch(size_t size)
{
    if (fail_now())
        return nullptr;
    // A fresh block for every image was most of a small picture's decode
    // (zero-filling and mapping a 32 KB state).
    thread_local scratch_block kept;
    // The block only ever grows. A larger one comes from calloc already zeroed, so this path skips
    // the memset below.
    if (size > kept.size) {
        void* bytes = calloc(1, size);
        if (!bytes)
            return nullptr;
        // Freed only once the new block exists, so a failed growth leaves kept with a matching
        // pointer and size for later calls.
        free(kept.bytes);
        kept.bytes = bytes;
        kept.size = size;
        return bytes;
    }
    // Clears just the bytes asked for. The block returned is the same memory as the last call's,
    // so that call's contents end here.
    memset(kept.bytes, 0, size);
    return kept.bytes;
}

void* gif_realloc(void* old, size_t count, size_t size)
{
    if (fail_now())
        return nullptr;
    // realloc sees only the product, so a wrapped one would return a block too small for count
    // elements.
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    size_t bytes = count * size;
    // realloc with 0 bytes may free the old array and return null, which callers would take for a
    // failure that kept it. Bytes added by growth are not zeroed.
    return realloc(old, bytes ? bytes : 1);
}

gif_file* gif_file_new()
{
    gif_file* file = (gif_file*)gif_alloc(1, sizeof(gif_file));
    if (!file)
        return nullptr;
    memcpy(file->signature, "GIF87a", 7);
    file->screen = (gif_screen*)gif_alloc(1, sizeof(gif_screen));
    if (file->screen)
        file->screen->palette = (gif_palette*)gif_alloc(1, sizeof(gif_palette));
    if (!file->screen || !file->screen->palette) {
        // Works on a half-built file: the zero-filled record has num_blocks 0 and null for
        // whatever was not made.
        gif_file_free(file);
        return nullptr;
    }
    return file;
}

gif_image* gif_image_new()
{
    gif_image* image = (gif_image*)gif_alloc(1, sizeof(gif_image));
    if (!image)
        return nullptr;
    image->palette = (gif_palette*)gif_alloc(1, sizeof(gif_palette));
    if (!image->palette) {
        free(image);
        return nullptr;
    }
    return image;
}

gif_block* gif_block_new()
{
    return (gif_block*)gif_alloc(1, sizeof(gif_block));
}

gif_extension* gif_extension_new()
{
    return (gif_extension*)gif_alloc(1, sizeof(gif_extension));
}

gif_subblock* gif_subblock_new(int32_t n)
{
    if (n < 0 || n > 255)
        return nullptr;
    gif_subblock* sb = (gif_subblock*)gif_alloc(1, sizeof(gif_subblock));
    if (!sb)
        return nullptr;
    // With n 0 gif_alloc still returns a block, so null here always means failure.
    sb->bytes = (uint8_t*)gif_alloc((size_t)n, 1);
    if (!sb->bytes) {
        free(sb);
        return nullptr;
    }
    sb->length = n;
    return sb;
}

void gif_palette_free(gif_palette* pal)
{
    if (!pal)
        return;
    free(pal->entries);
    free(pal);
}

void gif_image_free(gif_image* image)
{
    if (!image)
        return;
    gif_palette_free(image->palette);
    // The pixels are one block owned through rows[0], so it goes before the pointer array, and a
    // non-null rows must hold at least one pointer.
    if (image->rows) {
        free(image->rows[0]);
        free(image->rows);
    }
    free(image);
}

void gif_extension_free(gif_extension* ext)
{
    if (!ext)
        return;
    for (int32_t i = 0; i < ext->num_subblocks; i++) {
        if (ext->subblocks[i])
            free(ext->subblocks[i]->bytes);
        free(ext->subblocks[i]);
    }
    free(ext->subblocks);
    free(ext);
}

void gif_block_free(gif_block* block)
{
    if (!block)
        return;
    gif_image_free(block->image);
    gif_extension_free(block->extension);
    free(block);
}

void gif_file_free(gif_file* file)
{
    if (!file)
        return;
    if (file->screen) {
        gif_palette_free(file->screen->palette);
        free(file->screen);
    }
    for (int32_t i = 0; i < file->num_blocks; i++)
        gif_block_free(file->blocks[i]);
    free(file->blocks);
    free(file);
}

int32_t gif_file_add_block(gif_file* file, gif_block* block)
{
    // The count rises only after the array has grown. On failure the caller still owns the block
    // and must free it.
    gif_block** grown = (gif_block**)gif_realloc(file->blocks, (size_t)file->num_blocks + 1, sizeof(gif_block*));
    if (!grown)
        return 0;
    file->blocks = grown;
    file->blocks[file->num_blocks++] = block;
    return 1;
}

// With height 10 the passes hold 2, 1, 2 and 5 rows. For n = 3, taking off 2 and then 1 leaves 0,
// the first row of the third pass: display row 2.
int32_t gif_stored_row(int32_t n, int32_t height, int32_t interlaced)
{
    if (!interlaced)
        return n;
    static const int32_t start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int32_t pass = 0; pass < 4; pass++) {
        // Rounds up, as a partial last step still holds a row; a pass starting below a short image
        // has none.
        int32_t rows = height > start[pass] ? (height - start[pass] + step[pass] - 1) / step[pass] : 0;
        if (n < rows)
            return start[pass] + n * step[pass];
        n -= rows;
    }
    return n;
}
