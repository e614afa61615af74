// The vector-video recorder: per slot the frame's records, its last segment
// end and its thumbnail; for the program one file with its owner slot, under
// a lock. A slot renders on one thread at a time, so its own records need no
// lock; only the file does.
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "app/engine_state.h"
#include "app/log.h"
#include "config/file_ops.h"
#include "platform/plat_file.h"
#include "platform/plat_thread.h"
#include "sources/video/vecvideo/vecvideo.h"

namespace {

// Gathers painted triangles and stroke segments as packed bytes per slot and appends them, a frame
// at a time, to a single shared file. The writer runs once per element and touches only the slot's
// own buffer; ending the frame opens the file if needed, writes when the slot is the owner, and
// empties the buffer either way. A thumbnail has to be set before the frame it belongs to ends,
// and is reused until replaced.
struct vec_rec_slot {
    std::vector<uint8_t> bytes;   // the frame's records
    int32_t first_kind = 0;       // kind of the frame's first record, 0 none
    int32_t last_x = -1, last_y = -1;
    uint32_t thumb[VEC_THUMB_W * VEC_THUMB_H] = {};
};

struct vec_rec_state {
    int32_t file = -1;
    int32_t owner = -1;
    int32_t kind = 0;             // kind that opened the file
    int32_t frames = 0;
    const char* name = "";
};

vec_rec_slot rec_slots[MOD_SLOTS];
vec_rec_state rec;
plat_mutex rec_lock;

bool slot_ok(int32_t slot)
{
    return slot >= 0 && slot < MOD_SLOTS;
}

// A screen coordinate as its byte: 0 .. 254 for every point inside the frame.
uint8_t scaled(int32_t v, int32_t size)
{
    if (size <= 0)
        return 0;
    // Clamping to size - 1 keeps 255 free for marks: at a width of 1920, x = 1919 gives 489345 /
    // 1920 = 254.
    const int64_t c = v < 0 ? 0 : v >= size ? size - 1 : v;
    return (uint8_t)(c * 255 / size);
}

// The caller holds rec_lock. The frame count stays, so it can still be read after closing.
void close_file()
{
    if (rec.file >= 0)
        close(rec.file);
    rec.file = -1;
    rec.owner = -1;
}

template <int S>
int32_t write_slot(int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                   const uint8_t* rgb, int32_t value)
{
    return src_aviplay_vec_write(S, kind, x1, y1, x2, y2, x3, y3, rgb, value);
}

}   // namespace

// The callback type has no slot parameter, so each slot gets its own instance with the number
// compiled in.
const img_stroke_fn src_aviplay_vec_writers[MOD_SLOTS] = {write_slot<0>, write_slot<1>, write_slot<2>,
                                                          write_slot<3>, write_slot<4>, write_slot<5>};
// A larger MOD_SLOTS would leave null entries at the table's end.
static_assert(MOD_SLOTS == 6, "one writer a slot");

int32_t src_aviplay_vec_write(int32_t slot, int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                              int32_t y3, const uint8_t* rgb, int32_t value)
{
    if (!slot_ok(slot) || !rgb || (kind != VEC_REC_TRIANGLE && kind != VEC_REC_STROKE))
        return 0;
    vec_rec_slot& r = rec_slots[slot];
    const int32_t w = frame_width, h = frame_height;
    if (!r.first_kind)
        r.first_kind = kind;
    if (kind == VEC_REC_TRIANGLE) {
        const uint8_t t[] = {scaled(x1, w), scaled(y1, h), scaled(x2, w), scaled(y2, h),
                             scaled(x3, w), scaled(y3, h), rgb[0]};
        r.bytes.insert(r.bytes.end(), t, t + sizeof t);
        return 0;
    }
    // Compared in frame pixels before scaling, as two different pixels can share a byte.
    if (x1 == r.last_x && y1 == r.last_y) {
        const uint8_t p[] = {scaled(x2, w), scaled(y2, h)};
        r.bytes.insert(r.bytes.end(), p, p + sizeof p);
    } else {
        const uint8_t p[] = {VEC_MARK,      VEC_MARK, scaled(x1, w), scaled(y1, h), scaled(x2, w),
                             scaled(y2, h), rgb[0],   rgb[1],        rgb[2],        (uint8_t)value};
        r.bytes.insert(r.bytes.end(), p, p + sizeof p);
    }
    r.last_x = x2;
    r.last_y = y2;
    return 0;
}

void src_aviplay_vec_thumb(int32_t slot, const uint32_t* thumb)
{
    if (slot_ok(slot) && thumb)
        memcpy(rec_slots[slot].thumb, thumb, sizeof rec_slots[slot].thumb);
}

void src_aviplay_vec_end_frame(int32_t slot)
{
    if (!slot_ok(slot))
        return;
    vec_rec_slot& r = rec_slots[slot];
    // Held from the check for an open file through the write, so two slots ending frames together
    // cannot both open one.
    std::lock_guard<plat_mutex> hold(rec_lock);
    if (rec.file < 0 && r.first_kind) {
        rec.name = r.first_kind == VEC_REC_TRIANGLE ? "aviplay.vec" : "dupwell.vec";
        rec.file = file_open_write(rec.name, 0, 1);
        if (rec.file >= 0) {
            rec.owner = slot;
            rec.kind = r.first_kind;
            rec.frames = 0;
        }
    }
    // The owner writes a frame end even with nothing gathered, which leaves an empty frame in the
    // file.
    if (rec.file >= 0 && rec.owner == slot) {
        for (int32_t i = 0; i < VEC_END_MARKS; i++)
            r.bytes.push_back(VEC_MARK);
        // The kind that opened the file decides, whatever this frame holds, so its frames all end
        // the same way.
        if (rec.kind == VEC_REC_STROKE) {
            r.bytes.push_back(VEC_THUMB_W);
            r.bytes.push_back(VEC_THUMB_H);
            // Lowest byte first: 0x00112233 goes out as 0x33, 0x22, 0x11.
            for (uint32_t px : r.thumb) {
                r.bytes.push_back((uint8_t)px);
                r.bytes.push_back((uint8_t)(px >> 8));
                r.bytes.push_back((uint8_t)(px >> 16));
            }
        }
        if (plat_file_write_all(rec.file, r.bytes.data(), r.bytes.size()) != 0) {
            log_printf("error saving %s", rec.name);
            close_file();
        } else {
            rec.frames++;
            log_printf("frame %d", rec.frames);
        }
    }
    // Also reached when the open or write failed: that frame's records are dropped, and a later
    // frame with records tries a new file.
    r.bytes.clear();
    r.first_kind = 0;
}

void src_aviplay_vec_close(int32_t slot)
{
    std::lock_guard<plat_mutex> hold(rec_lock);
    if (rec.file >= 0 && rec.owner == slot)
        close_file();
}

void vec_rec_forget()
{
    std::lock_guard<plat_mutex> hold(rec_lock);
    // Closed before the reset, which would otherwise lose the descriptor.
    close_file();
    rec = vec_rec_state{};
    for (vec_rec_slot& r : rec_slots)
        r = vec_rec_slot{};
}

int32_t vec_rec_frames()
{
    std::lock_guard<plat_mutex> hold(rec_lock);
    return rec.frames;
}

int32_t vec_rec_owner()
{
    std::lock_guard<plat_mutex> hold(rec_lock);
    return rec.owner;
}
