// Random bytes through both vector-video indexers, in an allocation of
// exactly the input's size: every frame reference they give must lie inside
// the bytes, with its stroke bytes and thumbnail too.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "sources/video/vecvideo/vecvideo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const int32_t n = (int32_t)size;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size ? size : 1]);
    if (size)
        memcpy(bytes.get(), data, size);
    const uint8_t* end = bytes.get() + size;

    static vec_frame_ref tri[VEC_MAX_FRAMES];
    const int32_t tf = vec_tri_index_frames(bytes.get(), n, tri);
    if (tf < 0 || tf > VEC_MAX_FRAMES)
        abort();
    for (int32_t i = 0; i < tf; i++)
        if (tri[i].first < bytes.get() || tri[i].first + (size_t)tri[i].count * 7 + 7 > end)
            abort();

    static vec_stroke_frame_ref strokes[VEC_MAX_FRAMES];
    const int32_t sf = vec_stroke_index_frames(bytes.get(), n, strokes);
    if (sf < 0 || sf > VEC_MAX_FRAMES)
        abort();
    for (int32_t i = 0; i < sf; i++) {
        const vec_stroke_frame_ref& r = strokes[i];
        if (r.start < bytes.get() || r.start + r.bytes + 9 > end || r.thumb != r.start + r.bytes + 9 ||
            r.thumb + (size_t)r.thumb[-2] * r.thumb[-1] * 3 > end)
            abort();
    }
    return 0;
}
