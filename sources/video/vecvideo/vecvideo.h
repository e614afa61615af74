// Vector videos: painted frames as lists of triangles or of coloured
// polylines in an 8-bit coordinate space (a screen coordinate v is stored as
// v x 255 / W for x and v x 255 / H for y, so the byte 255 never occurs in a
// coordinate), replayable at any render size. Neither file kind has a
// header; a file is a sequence of frames, each closed by a frame end.
//
// Triangle videos ("aviplay.vec"): 7-byte triangle records, a frame closed by
// seven 255 bytes and nothing more. Stroke videos ("dupwell.vec"): a stroke
// begins with a 10-byte start record (255, 255, first segment, colour red,
// green, blue, opacity) and goes on with 2-byte point records; a frame is
// closed by seven 255 bytes, the thumbnail's width and height (30, 17) and
// its pixels top row first as blue, green, red.
//
// The recorder takes the brush-stroke painter's records of the clip player.
// Each slot gathers its frame's records and sends them with the frame end in
// one write. One file is open at a time: the slot whose frame opened it owns
// it, and the records, frame ends and closes of the other slots are dropped.
// The file and its owner are guarded by a lock of the recorder's own.
#pragma once
#include <cstdint>

#include "modules/mod_slot.h"

// Kinds of the records a painter hands its callback.
enum vec_rec_kind {
    VEC_REC_TRIANGLE = 1,   // a filled triangle: three corners
    VEC_REC_STROKE = 4,     // one segment of a walk: two end points, then 0, 0
};

// A record of a drawn element: kind, corners in frame pixels, the colour as
// red, green, blue and the value 255. The painter ignores the result.
typedef int32_t (*img_stroke_fn)(int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                                 int32_t y3, const uint8_t* rgb, int32_t value);

#define VEC_MAX_FRAMES 512
#define VEC_THUMB_W 30
#define VEC_THUMB_H 17
#define VEC_MARK 255
#define VEC_END_MARKS 7

struct vec_tri_record {
    uint8_t x1, y1, x2, y2, x3, y3;
    uint8_t shade;
};

struct vec_stroke_start {
    uint8_t mark0, mark1;   // 255, 255
    uint8_t x1, y1, x2, y2;
    uint8_t red, green, blue;
    uint8_t opacity;
};

struct vec_stroke_point {
    uint8_t x, y;
};

// Seven 255 bytes; stroke videos go on with the thumbnail's size and pixels.
struct vec_frame_end {
    uint8_t marker[VEC_END_MARKS];
    uint8_t thumb_w, thumb_h;
};

static_assert(sizeof(vec_tri_record) == 7 && sizeof(vec_stroke_start) == 10 && sizeof(vec_stroke_point) == 2 &&
              sizeof(vec_frame_end) == 9);

// A triangle video's frame: its first record and how many there are.
struct vec_frame_ref {
    const uint8_t* first;
    int32_t count;
};

// A stroke video's frame: its first stroke record, its thumbnail's first
// pixel byte (thumb_w and thumb_h are the two bytes before it) and the bytes
// of stroke records before the frame end.
struct vec_stroke_frame_ref {
    const uint8_t* start;
    const uint8_t* thumb;
    int32_t bytes;
};

// The work a played frame may take, in pixels: VEC_WORK_FRAMES frames of
// the render size, or of 1920 x 1080 when that is larger. Each drawn
// element counts the pixels of the frame inside its bounding box (a line:
// its longer extent times VEC_LINE_WORK) plus VEC_ELEMENT_WORK, and the
// first element that would go past the allowance ends the frame (it and the
// records after it are not drawn). A frame's records are bounded only by
// the file; the recorded videos use a fraction of the allowance.
#define VEC_WORK_FRAMES 8
#define VEC_ELEMENT_WORK 256
#define VEC_LINE_WORK 4
inline int64_t vec_work_max(int64_t w, int64_t h)
{
    const int64_t px = w * h > (int64_t)1920 * 1080 ? w * h : (int64_t)1920 * 1080;
    return VEC_WORK_FRAMES * px;
}
// Pixels of a w x h frame inside the bounding box of the n points.
inline int64_t vec_box_work(const int32_t* x, const int32_t* y, int32_t n, int64_t w, int64_t h)
{
    int64_t x0 = x[0], x1 = x[0], y0 = y[0], y1 = y[0];
    for (int32_t k = 1; k < n; k++) {
        x0 = x[k] < x0 ? x[k] : x0;
        x1 = x[k] > x1 ? x[k] : x1;
        y0 = y[k] < y0 ? y[k] : y0;
        y1 = y[k] > y1 ? y[k] : y1;
    }
    x0 = x0 < 0 ? 0 : x0;
    y0 = y0 < 0 ? 0 : y0;
    x1 = x1 >= w ? w - 1 : x1;
    y1 = y1 >= h ? h - 1 : y1;
    return x1 < x0 || y1 < y0 ? 0 : (x1 - x0 + 1) * (y1 - y0 + 1);
}

// Frame indexes of a video loaded whole into memory: refs (VEC_MAX_FRAMES
// entries) filled, the number of frames returned. Indexing stays inside the
// size bytes: a record, frame end or thumbnail cut short ends the index
// there, and bytes after the 512th frame are not used. No frame logs
// "vectvid 0 frames - will crash on play".
int32_t vec_tri_index_frames(const uint8_t* data, int32_t size, vec_frame_ref* refs);
int32_t vec_stroke_index_frames(const uint8_t* data, int32_t size, vec_stroke_frame_ref* refs);

// ---- the recorder ------------------------------------------------------------

// The painter's callback for a slot's frame (slot 0 to MOD_SLOTS - 1): kind 1
// gathers a triangle record, kind 4 a stroke segment (a point record when it
// starts where the slot's last segment ended, else a start record); other
// kinds nothing. The result means nothing.
int32_t src_aviplay_vec_write(int32_t slot, int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                              int32_t y3, const uint8_t* rgb, int32_t value);
// The same bound to each slot, as the painter takes it.
extern const img_stroke_fn src_aviplay_vec_writers[MOD_SLOTS];
// The slot's copy of the 30 x 17 thumbnail (30 x 17 32-bit pixels, top row
// first) that its next frame ends carry.
void src_aviplay_vec_thumb(int32_t slot, const uint32_t* thumb);
// Ends the slot's frame. With no file open and records gathered, a file is
// created below "dat/" without overwriting ("dupwell.vec", or "aviplay.vec"
// when a triangle came first; else the first free "%s%03d.%s"), owned by the
// slot. The owner's records and frame end go out in one write ("frame %d"
// logged); a failed write closes the file and logs "error saving %s". Other
// slots' records are dropped.
void src_aviplay_vec_end_frame(int32_t slot);
// Closes the file when the slot owns it.
void src_aviplay_vec_close(int32_t slot);

// Test seam: the file closed, every slot's records, last point and thumbnail
// forgotten, the frame count 0.
void vec_rec_forget();
// Frame ends written to the current file; the file's owner (-1 none).
int32_t vec_rec_frames();
int32_t vec_rec_owner();
