// Feeds TGA bytes to the decoder, and as a file to the loaders, whole and as
// the tail of a larger file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "config/tga.h"
#include "platform/plat_file.h"

static void release(picture* pic)
{
    free(pic->pixels);
    free(pic->palette_planes);
    free(pic->palette_rgb);
    *pic = picture{};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    picture pic{};
    if (tga_decode(data, size, &pic) == 0)
        release(&pic);

    int fd = plat_file_from_memory(data, size);
    if (fd < 0)
        return 0;
    char path[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    if (tga_load(path, 0, &pic) == 0)
        release(&pic);
    // The picture at the file's tail: a distance taken from the data itself.
    int32_t offset = size ? (int32_t)(data[size - 1] % (size + 1)) : 0;
    if (tga_load(path, offset, &pic) == 0)
        release(&pic);
    tga_info(path, offset, &pic);
    plat_file_close(fd);
    return 0;
}
