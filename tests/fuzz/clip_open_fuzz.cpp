// Random bytes as a clip: the first byte chooses the largest frame taken
// (below), the rest is written to one file in the target's own folder (made
// once, in memory where it can be), opened by the clip reader and asked for
// its first, middle, last and past-the-end frames, and the second one after
// a seek back. An open must fail cleanly or give a usable size, length and
// rate; a frame is a whole frame of that size or nothing.
//
// A call may decode two frames here (the show's allowance is a whole 4K
// frame's pixels, hundreds of small frames): a call that reaches its frame
// within two, one that decodes on past its first, and one that stops short
// and holds the frame given last (the next calls go on from there) are all
// still taken, at a fraction of the decoding a small clip would cost. A
// frame given is the one asked for or the one given before.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include "platform/plat_clip.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

const char path[] = "clip";

void check(bool ok)
{
    if (!ok)
        abort();
}

// The largest frame an input lets through, by its first byte's low three
// bits: 1920 x 1080 pixels for one value in eight, 128 x 128 for the rest (a
// side may still be up to the largest either way). Sizes up to a show's
// frame are in reach, with their rows, strides and scaling, when an input
// asks for them; past the limit, the open's refusal and the decoders' own
// are the paths the show takes for frames past the largest, and the small
// limit puts most inputs on them. A frame of two megapixels costs some 30 ms
// an input (its fresh pages, decoding and conversion), a hundred small
// clips: when every input could have one, the mutated headers of the
// corpus asked for them often enough to hold the rate to 600 to 1,000
// runs/s. (A 4K frame cost 200 ms.) The seeds start with a byte of the
// small limit: a seed under the large one filled the corpus with its
// mutations, most of them large.
const int64_t pixels_max[8] = {128 * 128, 128 * 128, 128 * 128, 128 * 128,
                               128 * 128, 128 * 128, 128 * 128, 1920 * 1080};

}  // namespace

// Once: the folder, removed at exit, and a limit: a block FFmpeg allocates
// is at most 32 MB. This bounds whatever else a few header bytes can ask for
// (tables of gigabytes), since the sanitizer zeroes and faults in every page
// of a block. A refused block is a failed open or a frame that cannot be
// decoded, paths the reader has for any damaged clip.
// The sanitizer keeps freed blocks out of use until 64 MB more have been
// freed, not its default 256 MB. Opening and decoding a clip makes some 540
// allocations in FFmpeg (0.3 to 1 MB an input); behind a 256 MB quarantine
// every input works in memory last touched hundreds of inputs ago, and an
// input cost three times the CPU (a fixed corpus, run 20 times over). A use
// after free within an input, or within the next dozens, is still caught.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=64";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    av_log_set_level(AV_LOG_QUIET);
    av_max_alloc((size_t)32 << 20);
    // Calls bounded by pixels only: an input does the same on every run.
    plat_clip_set_time_default(0);
    // One decoding thread: an input decodes alike on every run, and an open
    // starts no threads.
    plat_clip_set_threads_max(1);
    fuzz_folder_enter("clip");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    plat_clip_set_pixels_max(pixels_max[data[0] & 7]);
    fuzz_file_put(path, data + 1, size - 1);

    plat_clip* c = nullptr;
    plat_clip_info info{};
    const int r = plat_clip_open(path, &c, &info);
    if (r != PLAT_CLIP_OK) {
        check(c == nullptr && r < 0);
        return 0;
    }
    check(info.width > 0 && info.width <= PLAT_CLIP_SIDE_MAX && info.height > 0 &&
          info.height <= PLAT_CLIP_SIDE_MAX && info.length > 0 && info.fps > 0 && std::isfinite(info.fps));
    const size_t pixels = (size_t)info.width * info.height;
    plat_clip_set_allowance(c, 2 * (int64_t)pixels);
    uint32_t sum = 0;
    for (int32_t n : {0, info.length / 2, info.length - 1, 1, info.length}) {
        const int32_t before = plat_clip_shown(c);
        const uint32_t* px = plat_clip_frame(c, n);
        if (n >= info.length)
            check(px == nullptr);
        else if (px)
            check(plat_clip_shown(c) == n || plat_clip_shown(c) == before);
        if (px)
            sum += px[0] + px[pixels - 1];   // the whole frame is there
    }
    (void)sum;
    plat_clip_close(c);
    return 0;
}
