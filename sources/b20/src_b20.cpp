// The b20 source's entry: the note-event file read at start-up, the reset
// that builds the point table, the ticks in 20 ms steps and the letter keys.
// Commands 1 to 4 hold the module lock: the module-wide data allows one at
// a time.
#include "sources/b20/src_b20.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "app/engine_state.h"
#include "app/log.h"
#include "config/dpack.h"
#include "sources/b20/b20_fx.h"
#include "sources/frame/src_frame.h"

// Answers the module commands for this source and owns the data its effects share. Start-up fills
// the event table, a reset prepares the state block and stamps the start time, a tick stores how
// many steps the next frame advances, and a key press sets a channel directly. Rendering then
// takes due events and runs the channels. A reset has to come before the first useful frame, since
// the renderer only clears the frame while the trail length is 0.
src_b20_state src_b20_block;

src_b20_note_event src_b20_events[B20_EVENTS];
int32_t src_b20_event_cursor;
src_b20_channel src_b20_channels[B20_CHANNELS];
src_b20_point src_b20_points[B20_POINTS];
std::mutex src_b20_lock;

// Assembles the value byte by byte, so the host's byte order does not matter: 44, 1, 0, 0 gives
// 300. Widening to unsigned first keeps a high top byte from overflowing a signed shift.
static int32_t read_le32(const uint8_t* p)
{
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

int32_t src_b20_events_load(const uint8_t* bytes, size_t len)
{
    // Records the file does not fill stay zero. Such a record is due at time 0 and names channel
    // 0, which is absent from the drawing order, so the cursor passes it without visible effect.
    memset(src_b20_events, 0, sizeof src_b20_events);
    if (!bytes)
        len = 0;
    len = std::min(len, (size_t)B20_FILE_BYTES);
    // Fills the table as one flat run of 32-bit fields, which relies on the event struct holding
    // nothing else and beginning with time.
    int32_t* fields = &src_b20_events[0].time;
    for (size_t i = 0; i + 4 <= len; i += 4)
        fields[i / 4] = read_le32(bytes + i);
    // A last field cut short keeps the bytes it has.
    if (len % 4) {
        // With 10 bytes the loop fills fields 0 and 1, and the last two bytes become the low half
        // of field 2.
        uint8_t tail[4] = {};
        memcpy(tail, bytes + len - len % 4, len % 4);
        fields[len / 4] = read_le32(tail);
    }
    // Counts whole records only; a partial one is stored but not included.
    return (int32_t)(len / B20_EVENT_BYTES);
}

static void read_event_file()
{
    static uint8_t bytes[B20_FILE_BYTES];
    size_t got = 0;
    const int32_t fd = dpack_open_file(B20_FILE_NAME);
    if (fd >= 0) {
        // A read may deliver less than asked for, so it repeats until the buffer is full or a read
        // returns nothing or fails; whatever arrived is still loaded.
        while (got < sizeof bytes) {
            const ssize_t n = read(fd, bytes + got, sizeof bytes - got);
            if (n <= 0)
                break;
            got += (size_t)n;
        }
        close(fd);
    }
    src_b20_events_load(bytes, got);
    if (fd < 0)
        log_msg("b20: note events %s not found, no events", B20_FILE_NAME);
    else if (got < sizeof bytes)
        log_msg("b20: note events %s short (%d of %d bytes), the rest zero", B20_FILE_NAME, (int)got,
                (int)sizeof bytes);
}

// Appends the middle of the rectangle, then handles its quarters in the order top left, bottom
// right, top right, bottom left. That order is visible, because the trail draws lines between
// consecutive table entries. Depth 2 adds 5 points, one plus four, and a full table ends the
// recursion early.
void src_b20_quad_split(src_b20_state* st, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t depth)
{
    const int32_t mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    if (depth <= 0 || st->point_count < 0 || st->point_count >= B20_POINTS)
        return;
    src_b20_points[st->point_count] = {mx, my};
    st->point_count++;
    src_b20_quad_split(st, x0, y0, mx, my, depth - 1);
    src_b20_quad_split(st, mx, my, x1, y1, depth - 1);
    src_b20_quad_split(st, mx, y0, x1, my, depth - 1);
    src_b20_quad_split(st, x0, my, mx, y1, depth - 1);
}

// The point table follows from the render size alone: the last one built is
// kept here, and a reset at the same size copies it in instead of splitting
// the quarters again.
static struct {
    int32_t w, h;
    int32_t count;   // 0: nothing kept
    src_b20_point points[B20_POINTS];
} built_points;

// Counts real builds only; a reset served from the kept table leaves it unchanged.
int64_t src_b20_point_builds;

static void build_points(src_b20_state* st, int32_t w, int32_t h)
{
    if (built_points.count > 0 && built_points.w == w && built_points.h == h) {
        memcpy(src_b20_points, built_points.points, (size_t)built_points.count * sizeof *src_b20_points);
        st->point_count = built_points.count;
        return;
    }
    const int32_t cx = w / 2, cy = h / 2;
    src_b20_point_builds++;
    // Slot 0 is the frame's centre, so the count must stand at 1 before the splits append behind
    // it.
    st->point_count = 1;
    src_b20_points[0] = {cx, cy};
    src_b20_quad_split(st, 0, 0, cx, cy, B20_SPLIT_DEPTH);
    src_b20_quad_split(st, cx, cy, w, h, B20_SPLIT_DEPTH);
    src_b20_quad_split(st, cx, 0, w, cy, B20_SPLIT_DEPTH);
    src_b20_quad_split(st, 0, cy, cx, h, B20_SPLIT_DEPTH);
    built_points.w = w;
    built_points.h = h;
    built_points.count = st->point_count;
    memcpy(built_points.points, src_b20_points, (size_t)st->point_count * sizeof *src_b20_points);
}

// Empties the effects' slots and stops all channels, but leaves the event cursor and the
// module-wide levels and angles as they are. The caller holds the lock.
void src_b20_reset(src_b20_state* st, int32_t w, int32_t h)
{
    const int32_t cx = w / 2, cy = h / 2;
    st->centre_x = cx;
    st->centre_y = cy;
    st->step_count = 0;
    build_points(st, w, h);
    st->trail_points = st->point_count;
    st->trail_head_x = st->trail_head_y = 0;
    // A finished cross-hair's spread must reach the limit H / 15 at every
    // height, so that none comes back after a reset.
    const int32_t finished = std::max(255, h / 15);
    for (src_b20_crosshair& c : st->crosshairs)
        c.spread = finished;
    for (int32_t& y : st->ring_y)
        y = -1;
    for (src_b20_bead& b : st->beads)
        b.x = -1;
    for (src_b20_star& s : st->stars)
        s.alive = 0;
    // The free mark is -1 because 0 is the age of a particle just spawned.
    for (int32_t& a : st->burst_age)
        a = -1;
    for (src_b20_channel& c : src_b20_channels)
        c.trigger = c.running = 0;
    st->start_time = engine_time_ms;
}

// The letter is the channel number counted from A: B starts channel 1, the trail, and M channel
// 12, the tumble. Size 0 gives the tumble its smallest cube. Other keys, lower case included, are
// ignored.
void src_b20_key(uint8_t key)
{
    if (key < 'A' || key > 'Z')
        return;
    src_b20_channel& c = src_b20_channels[key - 'A'];
    c.trigger = 1;
    c.running = 1;
    c.size = 0;
}

void src_b20_proc(uint8_t cmd, module_ctx* ctx)
{
    switch (cmd) {
    case MOD_CMD_INIT:
        read_event_file();
        break;
    case MOD_CMD_RESET: {
        std::lock_guard<std::mutex> hold(src_b20_lock);
        src_b20_reset(&src_b20_block, frame_width, frame_height);
        ctx->tick_steps_request = 1;
        break;
    }
    case MOD_CMD_TICK:
        if (src_b20_state* st = src_instance<src_b20_state>(ctx)) {
            std::lock_guard<std::mutex> hold(src_b20_lock);
            // An argument of 0 means one step and 2 means three. The count stays until the next
            // tick, so each frame rendered in between advances by it again.
            st->step_count = (int32_t)ctx->arg + 1;
        }
        break;
    case MOD_CMD_INPUT: {
        std::lock_guard<std::mutex> hold(src_b20_lock);
        src_b20_key(src_key_down(ctx));
        break;
    }
    case MOD_CMD_RENDER:
        if (src_b20_state* st = src_instance<src_b20_state>(ctx); st && ctx->target && *ctx->target) {
            std::lock_guard<std::mutex> hold(src_b20_lock);
            src_b20_render(st, *ctx->target);
        }
        break;
    default:
        // No lines, no panel, nothing to free.
        break;
    }
    src_report(ctx, src_b20_block);
}

// Returns the module-wide data to zero, events included, so start-up and reset must both run again
// before notes play. The kept point table survives, as it depends on the size alone. It takes the
// lock itself, and a std::mutex cannot be locked twice by one thread, so a caller must not already
// hold it.
void src_b20_forget()
{
    std::lock_guard<std::mutex> hold(src_b20_lock);
    memset(src_b20_events, 0, sizeof src_b20_events);
    src_b20_event_cursor = 0;
    memset(src_b20_channels, 0, sizeof src_b20_channels);
    memset(src_b20_points, 0, sizeof src_b20_points);
    src_b20_e1_pos = src_b20_e1_fade = 0;
    src_b20_e13_next = src_b20_e13_corner = 0;
    memset(src_b20_segments, 0, sizeof src_b20_segments);
    src_b20_e10_progress = 0;
    src_b20_e12_level = 0;
    src_b20_e2_next = src_b20_e2_wait = 0;
    src_b20_e2_angle = 0.0f;
    src_b20_bead_next = 0;
    src_b20_e8_extent = src_b20_e8_speed = src_b20_e8_divisor = src_b20_e8_rotation = 0.0f;
    src_b20_e8_reverse = 0;
    src_b20_e7_fade = src_b20_e7_bursts = 0;
    src_b20_e7_radius = 0.0f;
    src_b20_ray_points = 0;
    src_b20_e5_level = 0;
    src_b20_e5_angle = 0.0f;
    memset(&src_b20_block, 0, sizeof src_b20_block);
}
