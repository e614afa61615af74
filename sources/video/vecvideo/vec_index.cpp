// Frame indexes of loaded vector videos, kept inside the loaded bytes.
#include <cstring>

#include "app/log.h"
#include "sources/video/vecvideo/vecvideo.h"

// Splits a loaded vector video into frames by walking its records and storing pointers into the
// caller's bytes, so that buffer must outlive the refs. Both walks recognise the close of a frame
// by the same seven-mark test, and the caller has to make sure seven bytes remain before making
// it. The triangle walk moves in fixed 7-byte steps, while the stroke walk picks each step's
// length from the bytes it finds.
static bool frame_end_at(const uint8_t* p)
{
    for (int32_t i = 0; i < VEC_END_MARKS; i++)
        if (p[i] != VEC_MARK)
            return false;
    return true;
}

int32_t vec_tri_index_frames(const uint8_t* data, int32_t size, vec_frame_ref* refs)
{
    int32_t frames = 0, count = 0;
    bool pending = true;
    const int32_t rec = (int32_t)sizeof(vec_tri_record);
    // A triangle record and its frame end are both 7 bytes, so this bound also covers the
    // seven-mark test below.
    for (int32_t off = 0; data && off + rec <= size && frames < VEC_MAX_FRAMES; off += rec) {
        if (pending) {
            refs[frames].first = data + off;
            pending = false;
        }
        if (frame_end_at(data + off)) {
            refs[frames].count = count;
            frames++;
            count = 0;
            pending = true;
        } else {
            count++;
        }
    }
    if (frames == 0)
        log_msg("vectvid 0 frames - will crash on play");
    return frames;
}

int32_t vec_stroke_index_frames(const uint8_t* data, int32_t size, vec_stroke_frame_ref* refs)
{
    int32_t frames = 0, off = 0;
    while (data && off < size && frames < VEC_MAX_FRAMES) {
        const int32_t start = off;
        int32_t bytes = 0;
        bool ended = false;
        while (!ended) {
            const int32_t left = size - off;
            if (left >= 2 && data[off] == VEC_MARK && data[off + 1] == VEC_MARK) {
                if (left < VEC_END_MARKS)
                    break;
                if (frame_end_at(data + off)) {
                    if (left < (int32_t)sizeof(vec_frame_end))
                        break;
                    // Two size bytes follow the seven marks; 30 x 17 x 3 gives 1530 bytes to skip.
                    // The frame is stored only once all of them fit.
                    const int32_t thumb = data[off + 7] * data[off + 8] * 3;
                    if (left - (int32_t)sizeof(vec_frame_end) < thumb)
                        break;
                    refs[frames].start = data + start;
                    refs[frames].thumb = data + off + sizeof(vec_frame_end);
                    refs[frames].bytes = bytes;
                    frames++;
                    off += (int32_t)sizeof(vec_frame_end) + thumb;
                    ended = true;
                    continue;
                }
                // Two marks but not seven mean a stroke start: its third byte is a coordinate,
                // which the recorder keeps below 255.
                if (left < (int32_t)sizeof(vec_stroke_start))
                    break;
                off += (int32_t)sizeof(vec_stroke_start);
                bytes += (int32_t)sizeof(vec_stroke_start);
            } else {
                if (left < (int32_t)sizeof(vec_stroke_point))
                    break;
                off += (int32_t)sizeof(vec_stroke_point);
                bytes += (int32_t)sizeof(vec_stroke_point);
            }
        }
        if (!ended)
            break;
    }
    if (frames == 0)
        log_msg("vectvid 0 frames - will crash on play");
    return frames;
}
