// Decodes the input from memory with every picture decoder (JPEG whole and
// in steps) and the browser's decoding of files from disk.
#include <cstdint>
#include <cstdlib>

#include "config/picture_load.h"
#include "config/picture_pooled.h"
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
    // The same JPEG decoded a few rows a step into a pool, as a slide is
    // over ticks; one that takes too many steps is abandoned half-way.
    pic_pool pool{};
    pic = picture{};
    jpeg_steps* s = jpeg_steps_begin((uint8_t*)data, size, false, &pic, &pool);
    const int64_t batch = size ? 1 + data[size - 1] % 7 : 1;
    int32_t r = s ? 0 : -1;
    for (int i = 0; r == 0 && i < 2048; i++) {
        int64_t rows = batch;
        r = jpeg_steps_rows(s, &pic, &rows, &pool);
    }
    if (r == 0)
        jpeg_steps_abandon(s, &pic, &pool);
    pic_pool_free(&pool);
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
