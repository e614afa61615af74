// Decodes the input from memory with every picture decoder and the
// browser's decoding of files from disk.
#include <cstdint>
#include <cstdlib>

#include "config/picture_load.h"
#include "config/tga.h"
#include "gui/tools/tool_browser.h"

static void release(picture* pic)
{
    free(pic->pixels);
    free(pic->palette_planes);
    free(pic->palette_rgb);
    *pic = picture{};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Small pictures keep each run short; the size checks are the same.
    picture_max_side = 512;
    picture pic{};
    if (jpeg_decode(data, size, &pic) == 1)
        release(&pic);
    pic = picture{};
    if (stb_picture_decode(data, size, &pic) == 0)
        release(&pic);
    if (tga_decode(data, size, &pic) == 0)
        release(&pic);
    pic = picture{};
    if (tool_browser_decode(data, size, &pic))
        release(&pic);
    return 0;
}
