// Feeds a whole pack file to the pack reader, then reads every entry it
// accepted in every way there is.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "config/dpack.h"
#include "config/picture_load.h"
#include "platform/plat_file.h"

// Turns the input into an in-memory file that the reader opens by path like any other pack. After
// a successful init, one loop walks the directory, mixing calls that look an entry up by name with
// calls given its path, distance and size. Buffers and handles are released within the pass that
// obtained them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    picture_max_side = 512;
    int fd = plat_file_from_memory(data, size);
    if (fd < 0)
        return 0;
    char path[64];
    // This path names the descriptor itself, so fd has to stay open until the loop has finished
    // its reads.
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    if (dpack_init_file(path) == 0) {
        for (int32_t i = 0; i < dpack_directory.count; i++) {
            const char* name = dpack_directory.names[i];
            uint8_t* buf = nullptr;
            if (dpack_read_file(name, &buf, 0) >= 0)
                free(buf);
            int32_t len = 0;
            // A null result needs no check, since free ignores it.
            free(pack_entry_read(dpack_directory.path, dpack_directory.distances[i], dpack_directory.sizes[i], &len));
            picture pic{};
            if (pack_entry_read_tga(dpack_directory.path, dpack_directory.distances[i], dpack_directory.sizes[i], &pic) ==
                0) {
                free(pic.pixels);
                free(pic.palette_planes);
                free(pic.palette_rgb);
            }
            if (pack_entry_read_picture(dpack_directory.path, dpack_directory.distances[i], dpack_directory.sizes[i],
                                        &pic) == 0)
                free(pic.pixels);
            int h = dpack_open_file(name);
            if (h >= 0)
                close(h);
            dpack_file_exists(name);
            dpack_file_size(name);
        }
    }
    plat_file_close(fd);
    return 0;
}
