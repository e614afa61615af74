// The clip player's playback: opening an instance's reader on a clip,
// selecting and releasing clips with the buffers their users share, the
// fit table, and the position step of every tick with what happens at the
// ends of the loop range.
//
// A loop range of one position or an inverted one (hi <= lo) shows lo: no
// rule divides by its length. Positions are computed in 64 bits and held to
// 32 where they are stored.
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "platform/plat_rand.h"
#include "sources/frame/src_frame.h"
#include "sources/video/aviplay/aviplay.h"

// Returns the count after the change, where fetch_add gives the one before it: a caller that gets
// 1 is the first user, one that gets 0 was the last.
static int32_t users_add(aviplay_clip* c, int32_t d)
{
    return std::atomic_ref<int32_t>(c->users).fetch_add(d) + d;
}

// Null when the instance holds no clip (-1) or an index at or beyond the current count, so callers
// test the result instead of the index.
static aviplay_clip* clip_of(const aviplay_state* s)
{
    const int32_t n = std::atomic_ref<int32_t>(aviplay_clip_count).load(std::memory_order_acquire);
    return s->clip >= 0 && s->clip < n ? &aviplay_clips[s->clip] : nullptr;
}

// Turns the loop into positions, both ends included. A deinterlaced clip has two positions per
// frame, so a loop of 10 to 20 becomes 20 to 40.
void aviplay_loop_range(const aviplay_state* s, const aviplay_clip* c, int32_t* lo, int32_t* hi)
{
    const int64_t d = c->deinterlace ? 2 : 1;
    *lo = src_clamp32(d * s->loop_start);
    *hi = src_clamp32(d * s->loop_end);
}

// Returns 1 with the reader open on clip i, else 0. A file that fails marks its clip corrupt, and
// later calls then stop at the first test without trying it again. It also fills in the size that
// src_aviplay_build_clip_buffers works from, so it has to run first.
int32_t src_aviplay_open_clip_reader(aviplay_state* s, int32_t i)
{
    aviplay_clip* c = &aviplay_clips[i];
    // The reader this instance had open is its own.
    avi_reader_close(&s->reader);
    if (c->corrupt) {
        c->opened = 0;
        return 0;
    }
    avi_reader_open(c->path, &s->reader);
    if (!s->reader.is_open) {
        log_msg("AVI %s UNKNOWN CODEC", c->path);
        c->opened = 0;
        c->corrupt = 1;
        return 0;
    }
    c->width = s->reader.width;
    c->height = s->reader.height;
    c->length = s->reader.length;
    // Positions run twice as fast when each frame gives two of them: a 25 fps file plays at 50.
    c->fps = s->reader.fps * (c->deinterlace ? 2 : 1);
    if (c->length >= 2) {
        c->opened = 1;
        c->corrupt = 0;
        // src_aviplay_select_clip compares this with the clip asked for to decide whether the open
        // reader can be kept.
        s->reader.owner = i;
        return 1;
    }
    log_msg("AVI AT LEAST 2 FRAMES LONG :-) (%s)", c->path);
    c->opened = 0;
    c->corrupt = 1;
    avi_reader_close(&s->reader);
    return 0;
}

// Writes rw * rh entries, each the byte offset of a source pixel at 4 bytes per pixel. Source rows
// are walked from the last one down, so output row 0 reads the picture's last rows. All four sizes
// must be above 0, since they are divided by; src_aviplay_build_clip_buffers checks that.
void aviplay_fill_fit_table(int32_t* table, int32_t w, int32_t h, int32_t rw, int32_t rh)
{
    // n is the height the picture gets at full frame width, d its width at full frame height. For
    // 1280 x 720 in a 640 x 480 frame they are 360 and 853, which takes the first branch; 720 x
    // 576 gives 512 and 600 and takes the second.
    const int32_t n = h * rw / w, d = w * rh / h;
    // Source columns per output column in 16.16 fixed point; the shift by 16 at each entry drops
    // the fraction.
    const int32_t dx = w * 65536 / rw;
    auto entry = [&](int32_t row, int32_t col) {
        row = row < 0 ? 0 : row >= h ? h - 1 : row;
        col = col < 0 ? 0 : col >= w ? w - 1 : col;
        return row * (w * 4) + col * 4;
    };
    if (n < rh && d >= rw) {
        // Wider than the frame: every row and column from the whole picture.
        int32_t e = (h - 1) * 65536;
        const int32_t de = (h - 1) * 65536 / rh;
        for (int32_t r = 0; r < rh; r++, e -= de) {
            int32_t x = (d - rw) >> 1;
            for (int32_t c = 0; c < rw; c++, x += dx)
                table[(size_t)r * rw + c] = entry(e >> 16, x >> 16);
        }
        return;
    }
    // Otherwise the picture's rows fill a band in the middle, its columns the
    // whole width; the rows outside the band stay 0.
    int32_t rows = n < rh ? n : rh;
    if (rows < 1)
        rows = 1;
    // With n = 512 and rh = 480, 32 rows are too many, crop is 16 and the walk starts at source
    // row 576 - 16 - 1 = 559.
    const int32_t crop = n > rh ? (n - rh) >> 1 : 0;
    const int32_t e0 = (h - crop - 1) * 65536;
    const int32_t de = e0 / rows;
    const int32_t top = (rh - rows) >> 1;
    int32_t e = e0;
    for (int32_t r = top; r < top + rows; r++, e -= de) {
        int32_t x = 0;
        for (int32_t c = 0; c < rw; c++, x += dx)
            table[(size_t)r * rw + c] = entry(e >> 16, x >> 16);
    }
}

// Replaces the clip's fit table, or leaves it null when none is needed or possible. The table is
// shared by all users of the clip, and both callers below hold aviplay_lock around the call.
void src_aviplay_build_clip_buffers(int32_t i)
{
    aviplay_clip* c = &aviplay_clips[i];
    const int32_t w = c->width, h = c->height, rw = frame_width, rh = frame_height;
    free(c->fit_table);
    c->fit_table = nullptr;
    if (w <= 0 || h <= 0 || rw <= 0 || rh <= 0)
        return;
    // No table for a clip that needs no scaling through it: with nostretch, one that fits in the
    // frame; otherwise, unless zoom_all is set, one of the frame's width and no taller, or of half
    // its width. In a 640 wide frame that means widths of 640 and 320.
    const bool direct = c->nostretch ? (w <= rw && h <= rh)
                                     : (!c->zoom_all && ((w == rw && h <= rh) || w == rw / 2));
    if (direct)
        return;
    int32_t* table = nullptr;
    if (mem_alloc(&table, (size_t)rw * rh * 4, 1))
        aviplay_fill_fit_table(table, w, h, rw, rh);
    // Stored only after it is filled; until then the field stays null.
    c->fit_table = table;
}

static void free_buffers(aviplay_clip* c)
{
    free(c->fit_table);
    c->fit_table = nullptr;
    // Taken by reference so that the null lands in the clip's own array and a second call frees
    // nothing twice.
    for (uint32_t*& d : c->deinterlace_buffer) {
        free(d);
        d = nullptr;
    }
}

// keep_reader: a preload clip chosen again keeps the reader open on it.
static void release(module_ctx* ctx, bool keep_reader)
{
    aviplay_state* s = src_instance<aviplay_state>(ctx);
    if (!s)
        return;
    aviplay_clip* c = clip_of(s);
    if (c) {
        int32_t left = users_add(c, -1);
        // A count that fell below zero is brought back up: from 0 the first call gives -1, and
        // adding 1 returns it to 0.
        if (left < 0)
            left = users_add(c, -left);
        if (!keep_reader) {
            avi_reader_close(&s->reader);
            if (left == 0)
                c->opened = 0;
        }
        // The buffers go with the last user even when the reader is kept; src_aviplay_select_clip
        // builds them again when it finds no users.
        if (left == 0)
            free_buffers(c);
    } else if (!keep_reader) {
        avi_reader_close(&s->reader);
    }
    s->clip = -1;
    s->frame = 0;
    src_aviplay_vec_close();
}

void src_aviplay_release_clip(module_ctx* ctx)
{
    release(ctx, false);
}

// A bad index or a corrupt clip returns before the release, so the current clip plays on. A clip
// whose reader fails to open leaves the instance with none.
void src_aviplay_select_clip(module_ctx* ctx, int32_t i)
{
    aviplay_state* s = src_instance<aviplay_state>(ctx);
    const int32_t n = std::atomic_ref<int32_t>(aviplay_clip_count).load(std::memory_order_acquire);
    if (!s || i < 0 || i >= n)
        return;
    aviplay_clip* c = &aviplay_clips[i];
    if (c->corrupt)
        return;
    // Read before the release, which may close the reader; used below when keep_position is set.
    const int32_t k = s->reader.position;
    // A preload clip plays from a reader open on it: kept when it is the one
    // the instance holds, else opened as any other.
    const bool keep = c->preload && s->reader.is_open && s->reader.owner == i;
    release(ctx, keep);
    if (!keep)
        src_aviplay_open_clip_reader(s, i);
    if (!s->reader.is_open) {
        s->clip = -1;
        return;
    }
    // Tested before this instance is counted, and after the reader has supplied the size.
    if (std::atomic_ref<int32_t>(c->users).load() == 0) {
        std::lock_guard<plat_mutex> hold(aviplay_lock);
        src_aviplay_build_clip_buffers(i);
    }
    s->frame_count = c->length;
    s->clip = i;
    s->base_time = engine_time_ms;
    // Times are in milliseconds and override the frame fields: 2000 at 25 fps gives frame 50. -1
    // means not set.
    if (c->start_time != -1)
        c->start_frame = src_clamp32(src_trunc64((double)c->start_time * c->fps / 1000.0));
    if (c->end_time != -1)
        c->end_frame = src_clamp32(src_trunc64((double)c->end_time * c->fps / 1000.0));
    if ((c->start_frame != -1 && c->end_frame != -1 && c->start_frame > c->end_frame) ||
        c->start_frame > c->length || c->start_frame < -1 || c->end_frame < -1) {
        log_msg("aviplay: illegal start/end frame/time");
        c->start_frame = c->end_frame = -1;
    }
    s->first_frame = 0;
    if (c->start_frame != -1) {
        s->first_frame = c->start_frame;
        s->frame_count -= c->start_frame;
    }
    // The end frame is included: 100 frames with start 10 and end 50 leave 50 - 10 + 1 = 41.
    if (c->end_frame != -1 && c->end_frame < c->length)
        s->frame_count = c->end_frame - s->first_frame + 1;
    // The loop is held relative to first_frame: a clip loop start of 15 with first frame 10
    // becomes 5. Unset ends cover the whole trimmed clip.
    s->loop_start = c->loop_start != -1 ? src_clamp32((int64_t)c->loop_start - s->first_frame) : 0;
    s->loop_end = c->loop_end != -1 ? src_clamp32((int64_t)c->loop_end - s->first_frame) : s->frame_count - 1;
    s->direction = 0;
    const int32_t p = s->keep_position ? k : src_clamp32((int64_t)s->loop_start * (c->deinterlace ? 2 : 1));
    s->base_frame = s->frame = p;
    // Balanced by the decrement in release, so a selected clip must be counted exactly once.
    users_add(c, 1);
    s->mark_request = c->direct_stream;
    s->rewind_forward = s->rewind_backward = s->frame_offset = 0;
    if (s->xfade)
        s->xfade_start = engine_time_ms;
}

void src_aviplay_placed(module_ctx* ctx)
{
    aviplay_state* s = src_instance<aviplay_state>(ctx);
    if (!s)
        return;
    // The reader came with the copy: its handle is the other instance's.
    s->reader = avi_reader{};
    // No clip index matches -1, so this reader can't be mistaken for one open on a clip.
    s->reader.owner = -1;
    s->frame_bits = nullptr;
    aviplay_clip* c = clip_of(s);
    if (!c) {
        s->clip = -1;
        return;
    }
    // The copy counts as a user of its own. Getting 1 means the last user had left and the buffers
    // were freed with it.
    if (users_add(c, 1) == 1) {
        // A pasted instance whose clip nobody plays any more.
        if (!c->corrupt && c->width > 0) {
            std::lock_guard<plat_mutex> hold(aviplay_lock);
            src_aviplay_build_clip_buffers(s->clip);
        }
    }
    if (c->corrupt) {
        c->opened = 0;
        return;
    }
    src_aviplay_open_clip_reader(s, s->clip);
}

// The first clip other than `self` whose path or name is the text.
static int32_t find_named(const char* text, int32_t self)
{
    for (int32_t i = 0; i < aviplay_clip_count; i++)
        if (i != self && (!strcmp(aviplay_clips[i].path, text) || !strcmp(aviplay_clips[i].name, text)))
            return i;
    return -1;
}

void src_aviplay_pick_group_clip(module_ctx* ctx)
{
    aviplay_state* s = src_instance<aviplay_state>(ctx);
    if (!s)
        return;
    int32_t n = 0;
    for (int32_t i = 0; i < aviplay_clip_count; i++)
        n += strcmp(aviplay_clips[i].group, s->group) == 0;
    if (n == 0) {
        s->group_timer = 0;
        return;
    }
    // Picks the r-th match: with n = 3 and r = 1 the loop passes the first match and selects the
    // second. r counts down only on matches, because the name test comes first.
    int32_t r = crt_rand() % n;
    for (int32_t i = 0; i < aviplay_clip_count; i++)
        if (strcmp(aviplay_clips[i].group, s->group) == 0 && r-- == 0) {
            src_aviplay_select_clip(ctx, i);
            break;
        }
    s->group_timer = s->group_period;
}

// The end of play without a loop: the slot turns black unless group play
// draws the next clip.
static void stop(module_ctx* ctx, aviplay_state* s)
{
    src_aviplay_release_clip(ctx);
    s->step_mode = 0;
    s->rewind_forward = s->rewind_backward = 0;
    if (s->group_timer != 0)
        src_aviplay_pick_group_clip(ctx);
}

static void past_end(module_ctx* ctx, aviplay_state* s, aviplay_clip* c, int32_t lo, int32_t hi, int32_t now)
{
    if (c->next[0]) {
        const int32_t j = find_named(c->next, s->clip);
        if (j >= 0)
            src_aviplay_select_clip(ctx, j);
        else
            log_msg("AVIPLAY: next file %s not found", c->next);
        return;
    }
    if (!c->loop) {
        stop(ctx, s);
        return;
    }
    s->base_time = now;
    if (!c->pingpong) {
        s->base_frame = lo;
        // Carries the overshoot into the range: for 0 to 9, position 12 gives 0 + 3 % 10 - 1 = 2.
        s->frame = hi > lo ? src_clamp32(lo + ((int64_t)s->frame - hi) % ((int64_t)hi - lo + 1) - 1) : lo;
        // While rewinding forward the direction is left alone, so backward play resumes
        // afterwards.
        if (s->rewind_forward == 0)
            s->direction = 0;
        if (s->xfade)
            s->xfade_start = now;
        return;
    }
    s->direction = 1;
    s->base_frame = s->frame = hi > lo ? hi : lo;
}

static void before_start(module_ctx* ctx, aviplay_state* s, aviplay_clip* c, int32_t lo, int32_t hi, int32_t now)
{
    if (c->prev[0]) {
        const int32_t j = find_named(c->prev, s->clip);
        if (j < 0) {
            log_msg("AVIPLAY: prev file %s not found for %s", c->prev, c->path);
            return;
        }
        src_aviplay_select_clip(ctx, j);
        // Asked again because the selection may have left the instance without a clip. The
        // previous clip is entered at its end and played backward.
        aviplay_clip* d = clip_of(s);
        if (!d)
            return;
        int32_t nlo, nhi;
        aviplay_loop_range(s, d, &nlo, &nhi);
        s->base_time = now;
        s->direction = 1;
        s->base_frame = s->frame = nhi > nlo ? nhi : nlo;
        return;
    }
    if (!c->loop) {
        stop(ctx, s);
        return;
    }
    s->base_time = now;
    if (!c->pingpong) {
        // The mirror of the wrap in past_end: for 0 to 9, position -3 gives 9 - 3 + 1 = 7.
        s->base_frame = s->frame =
            hi > lo ? src_clamp32(hi - ((int64_t)lo - s->frame) % ((int64_t)hi - lo + 1) + 1) : lo;
        if (s->rewind_backward == 0)
            s->direction = 1;
        if (s->xfade)
            s->xfade_start = now;
        return;
    }
    s->direction = 0;
    s->base_frame = s->frame = hi > lo ? lo + 1 : lo;
}

void src_aviplay_step(module_ctx* ctx)
{
    aviplay_state* s = src_instance<aviplay_state>(ctx);
    if (!s)
        return;
    aviplay_clip* c = clip_of(s);
    if (!c)
        return;
    const int32_t now = engine_time_ms;
    if (s->group_timer != 0) {
        s->group_timer -= ctx->arg;
        if (s->group_timer <= 0) {
            src_aviplay_pick_group_clip(ctx);
            c = clip_of(s);
            if (!c)
                return;
        }
    }
    // Multiplying by fwd makes rewind_forward raise the position and rewind_backward lower it in
    // either play direction.
    const int64_t fwd = s->direction == 0 ? 1 : -1;
    if (s->rewind_forward != 0)
        s->base_time = src_clamp32((int64_t)s->base_time - fwd * s->rewind_forward);
    if (s->rewind_backward != 0)
        s->base_time = src_clamp32((int64_t)s->base_time + fwd * s->rewind_backward);

    // A new scale takes effect once two ticks in a row see the same value. Time and frame are
    // rebased with it; otherwise the new rate would apply to all the time since the old base, and
    // 10 s at 25 fps would jump from 250 to 500 at double rate.
    if (s->fps_scale == s->fps_scale_pending) {
        s->fps_scale_applied = s->fps_scale;
        s->base_time = now;
        s->base_frame = s->frame;
        s->fps_scale_pending = -1;
    }
    if (s->fps_scale != s->fps_scale_applied)
        s->fps_scale_pending = s->fps_scale;

    if (!s->step_mode) {
        const int32_t applied = s->fps_scale_applied;
        const int32_t scale = applied < -128 ? -128 : applied > 128 ? 128 : applied;
        // The scale runs from -128 (stopped) through 0 (normal) to 128 (double); 64 makes 25 fps
        // 37.5. A rate of 0 holds the start position and avoids the division.
        const double rate = (scale + 128) / 128.0 * c->fps;
        const double start = (double)((float)s->frame_offset + (float)s->base_frame);
        double pos = start;
        // At 25 fps a position lasts 40 ms, so 2000 ms after base frame 100 it is 150 forward or
        // 50 backward.
        if (rate > 0)
            pos = start + (double)fwd * (double)((int64_t)now - s->base_time) / (1000.0 / rate);
        s->frame_exact = (float)pos;
        s->frame = src_clamp32(src_trunc64(pos));
    } else {
        s->step_frame = src_clamp32((int64_t)s->step_frame + s->step_pending);
        s->frame = src_clamp32((int64_t)s->step_frame + s->frame_offset);
        // Cleared so that each requested step counts once.
        s->step_pending = 0;
    }

    int32_t lo, hi;
    aviplay_loop_range(s, c, &lo, &hi);
    // Comes last because either call may change or release the clip, after which c, lo and hi no
    // longer describe what plays.
    if (s->frame > hi)
        past_end(ctx, s, c, lo, hi, now);
    else if (s->frame < lo)
        before_start(ctx, s, c, lo, hi, now);
}
