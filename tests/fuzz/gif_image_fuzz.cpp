// Reads an image block (descriptor, local table, LZW data) from the input,
// then an extension from what follows it.
#include <cstdint>
#include <cstdio>

#include "config/picture_load.h"
#include "gif/gif_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Small images keep each run short; the refusals are the same.
    picture_max_side = 512;
    gif_image_max_pixels = 1 << 16;
    if (size == 0)
        return 0;
    FILE* f = fmemopen((void*)data, size, "rb");
    if (!f)
        return 0;
    gif_image* im = gif_image_new();
    if (im) {
        gif_image_read(f, im);
        gif_image_free(im);
    }
    gif_extension* ext = gif_extension_new();
    if (ext) {
        gif_extension_read(f, ext);
        gif_extension_free(ext);
    }
    fclose(f);
    return 0;
}
