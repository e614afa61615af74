// A whole file through the reader, the frame decoder and the writer, with
// low budgets so each run stays small; everything is freed each run.
#include <cstdint>
#include <cstdio>

#include "config/picture_load.h"
#include "gif/gif_file.h"
#include "gif/gif_frames.h"
#include "gif/gif_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    picture_max_side = 512;
    gif_image_max_pixels = 1 << 16;
    gif_file_max_pixels = 1 << 18;
    gif_frames_max_bytes = 1 << 22;
    if (size == 0)
        return 0;
    FILE* in = fmemopen((void*)data, size, "rb");
    if (!in)
        return 0;
    gif_file* file = gif_file_new();
    if (file)
        gif_file_read_stream(in, file);
    fclose(in);

    int32_t count = 0;
    picture** frames = gif_decode_frames(&count, file);
    gif_frames_free(frames, count);

    // What was read writes back out.
    FILE* out = fopen("/dev/null", "wb");
    if (out) {
        gif_file_write_stream(out, file);
        fclose(out);
    }
    gif_file_free(file);
    return 0;
}
