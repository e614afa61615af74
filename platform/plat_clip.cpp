// Video clips through FFmpeg: libavformat reads, libavcodec decodes,
// libswscale turns the decoded frame into bottom-up 32-bit pixels.
#include "platform/plat_clip.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

// Frames further on than this from the one decoded last are reached by a
// seek, unless the stream's index shows no key frame in between; nearer ones
// by decoding on.
#define CLIP_DECODE_ON_MAX 32
#define CLIP_DEFAULT_FPS 25.0
// A seek that lands past its frame is made again this many frames earlier,
// then twice as many each time.
#define CLIP_SEEK_BACK 16
// libswscale's vector code writes whole blocks of pixels, past the end of a
// row that is not a multiple of them (a 2-pixel row takes 8 or more): the
// converter writes into rows with this many pixels of room after the width.
#define CLIP_ROW_SLACK 64
// Decoded frames a clip keeps around the position (the frames decoded last),
// and the most bytes they may hold: some 30 frames of 1920 x 1080, 64 small
// ones. Backward play and jumps near the position take them from here.
#define CLIP_KEPT_MAX 64
#define CLIP_KEPT_BYTES ((int64_t)96 << 20)
// What reading one packet counts against a call's allowance, in pixels: a
// stream of tiny frames (or of packets that give none) is bounded by its
// packets, some 540 a call, not by its frames' few pixels.
#define CLIP_PACKET_PIXELS 16384
// Packets a call may read for its first frame even when its allowance is
// smaller: enough for a decoder's delay and a few damaged packets.
#define CLIP_FIRST_PACKETS 64
// The codec's own threads a clip decodes with, at most.
#define CLIP_THREADS_MAX 2
// Different messages of FFmpeg's a clip writes, each once.
#define CLIP_SAID_MAX 16
// Key frames of a stream without an index of its own (MPEG transport and
// program streams) noted by the length scan, to seek to by their place in
// the file.
#define CLIP_KEYS_MAX 65536

// A converter and the frames it was made for: decoded frames of this size
// and pixel format into clip frames of this size. (libswscale's own cached
// context is no use here: from YUV it keeps our BGR0 as BGRA, so it never
// matches and made a new converter for every frame.)
struct clip_converter {
    SwsContext* sws;
    int32_t src_w, src_h, src_format;
    int32_t dst_w, dst_h;
};

// A decoded frame kept for later calls: a reference to the decoder's
// picture (no conversion until it is shown).
struct clip_kept {
    AVFrame* frame;
    int32_t n, to;   // the frame numbers it stands for, n .. to
    int64_t bytes;
};

// A key frame of the stream: where its packet starts in the file, and its time.
struct clip_key {
    int64_t pos, pts;
};

struct plat_clip {
    AVFormatContext* fmt;
    AVIOContext* io;     // our reader over `fd`
    int fd;
    AVCodecContext* codec;
    clip_converter conv;
    AVPacket* packet;
    AVFrame* frame;      // the frame just received from the decoder
    AVFrame* pend;       // the frame received before it: the numbers it stands for end at the next one's
    AVFrame* out;        // the frame whose numbers were found last (res_from .. res_to)
    int stream;
    AVRational time_base;
    int64_t start_pts;
    double fps;
    double tick;         // a frame's time in time-base units
    int32_t width, height, length;
    int32_t last;        // the last frame number the decoder has found its picture for, -1 none
    int32_t pend_from;   // the first number `pend` stands for that was not given out yet, -1 no `pend`
    double pend_pts;     // its time
    double shift;        // added to the times of this run: a stream whose times start again (joined streams) goes on
    int exact_due;       // `pend` stands for pend_from exactly (its own time): found at the next step
    int32_t res_from, res_to;
    int keyed;           // a key frame was decoded since the last seek (or the run began at the start)
    int by_bytes;        // seeks go to noted key frames by their place in the file
    int by_decoding;     // the container has decoding times only (frames come out a delay later)
    clip_key* keys;      // the noted key frames, by time
    int32_t key_count;
    int64_t time_us;     // microseconds a call waits for the worker (0: the call decodes itself)
    int32_t call_frames; // frames the call received from the decoder
    int32_t held;        // index of the frame in pixels, -1 none
    int32_t goal;        // the frame the decoder is on its way to, -1 none
    int32_t run_first;   // the first frame number found since the last seek, -1 none
    int from_start;      // the run began at the stream's start
    int32_t seek_back;   // frames before its frame the last seek aimed at
    int draining;        // the file is read; the decoder gives its last frames
    int at_start;        // sought to the first frame's time, nothing read since
    std::atomic<int> refused;   // a frame past the largest was met: no more frames
    std::atomic<int64_t> allowance;   // pixels a call (a step of the worker) may decode
    int64_t last_pixels; // pixels of the frame decoded last
    clip_kept kept[CLIP_KEPT_MAX];
    int32_t kept_count, kept_next;
    int64_t kept_bytes;
    const char* said[CLIP_SAID_MAX];   // FFmpeg's messages already written for this clip
    int32_t said_count;
    std::mutex said_lock;                // the codec's threads write them too
    uint32_t* pixels;    // width x height: the frame shown (`held`)
    // The worker: a thread of the clip's own that decodes for the calls
    // while they wait at most their time. Everything the decoding touches
    // is used under `work`; the requests and the finished frame under `post`.
    std::thread worker;
    std::mutex work;
    std::mutex post;
    std::condition_variable wake;   // to the worker: a request, or quit
    std::condition_variable done;   // to the caller: its frame, or none
    int32_t want;        // the frame asked for last
    uint32_t asked, answered;   // requests made, and the last one the worker is through with
    uint32_t missed;     // the last request whose frame could not be reached
    int32_t ahead;       // the frame to decode with nothing asked (after the one just given), -1 none
    std::atomic<int> quit;
    uint32_t* back;      // width x height: the worker's frame (`back_n`), shown by a swap
    int32_t back_n;      // -1 while none (or while the worker fills it)
    uint32_t* rows;      // the converter's rows, top-down, `row_px` pixels apart
    int32_t row_px;
};

// The converter of the thread's last closed clip, kept for its next one:
// making one is most of a small clip's first frame, and the next clip mostly
// has the same size and pixel format (a new one is made when it has not).
namespace {

struct spare_converter {
    clip_converter conv{};
    ~spare_converter() { sws_freeContext(conv.sws); }
};
thread_local spare_converter spare;

// The clip whose open or frame call runs on this thread: FFmpeg's messages
// during it are written once per clip.
thread_local plat_clip* clip_talking;

}  // namespace

// FFmpeg's log: errors only, and an error of a clip's once (a damaged clip
// repeats the same complaint for every frame). Messages are told apart by
// their format text.
static void clip_log(void* avcl, int level, const char* fmt, va_list vl)
{
    if (level > av_log_get_level())
        return;
    plat_clip* c = clip_talking;
    // The codec's own threads decode for the clip whose context they copy.
    if (!c && avcl && *(const AVClass**)avcl == avcodec_get_class())
        c = (plat_clip*)((AVCodecContext*)avcl)->opaque;
    if (c) {
        std::lock_guard<std::mutex> hold(c->said_lock);
        for (int32_t i = 0; i < c->said_count; i++)
            if (c->said[i] == fmt)
                return;
        if (c->said_count >= CLIP_SAID_MAX)
            return;
        c->said[c->said_count++] = fmt;
    }
    av_log_default_callback(avcl, level, fmt, vl);
}

void plat_clip_lib_init()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_ERROR);
        av_log_set_callback(clip_log);
    });
}

// Marks the calling thread as working for a clip while in scope.
namespace {
struct clip_talk {
    plat_clip* was;
    explicit clip_talk(plat_clip* c) : was(clip_talking) { clip_talking = c; }
    ~clip_talk() { clip_talking = was; }
};
}  // namespace

static void kept_drop(plat_clip* c, int32_t i)
{
    c->kept_bytes -= c->kept[i].bytes;
    av_frame_free(&c->kept[i].frame);
    c->kept[i] = clip_kept{nullptr, -1, -1, 0};
}

static void kept_clear(plat_clip* c)
{
    for (int32_t i = 0; i < CLIP_KEPT_MAX; i++)
        if (c->kept[i].frame)
            kept_drop(c, i);
    c->kept_count = c->kept_next = 0;
    c->kept_bytes = 0;
}

static int64_t frame_bytes(const AVFrame* f)
{
    int64_t n = 0;
    for (int i = 0; i < AV_NUM_DATA_POINTERS; i++)
        if (f->buf[i])
            n += (int64_t)f->buf[i]->size;
    for (int i = 0; i < f->nb_extended_buf; i++)
        n += (int64_t)f->extended_buf[i]->size;
    return n + (int64_t)sizeof(AVFrame);
}

// Keeps frame f as frames n .. to, dropping the oldest kept frames until it
// fits the byte bound.
static void kept_put(plat_clip* c, const AVFrame* f, int32_t n, int32_t to)
{
    for (int32_t i = 0; i < CLIP_KEPT_MAX; i++)
        if (c->kept[i].frame && c->kept[i].n <= to && n <= c->kept[i].to)
            return;
    const int64_t bytes = frame_bytes(f);
    if (bytes > CLIP_KEPT_BYTES)
        return;
    // Oldest first: the ring's order from the next slot on.
    for (int32_t k = 0; k < CLIP_KEPT_MAX && c->kept_bytes + bytes > CLIP_KEPT_BYTES; k++) {
        const int32_t i = (c->kept_next + k) % CLIP_KEPT_MAX;
        if (c->kept[i].frame)
            kept_drop(c, i);
    }
    const int32_t i = c->kept_next;
    if (c->kept[i].frame)
        kept_drop(c, i);
    AVFrame* kf = av_frame_clone(f);
    if (!kf)
        return;
    c->kept[i] = clip_kept{kf, n, to, bytes};
    c->kept_bytes += bytes;
    c->kept_next = (i + 1) % CLIP_KEPT_MAX;
}

// How many frames like f the ring holds.
static int64_t kept_room(const AVFrame* f)
{
    const int64_t n = CLIP_KEPT_BYTES / frame_bytes(f);
    return n < CLIP_KEPT_MAX ? n : CLIP_KEPT_MAX;
}

static const AVFrame* kept_find(const plat_clip* c, int32_t n)
{
    for (int32_t i = 0; i < CLIP_KEPT_MAX; i++)
        if (c->kept[i].frame && c->kept[i].n <= n && n <= c->kept[i].to)
            return c->kept[i].frame;
    return nullptr;
}

void plat_clip_close(plat_clip* c)
{
    if (!c)
        return;
    if (c->worker.joinable()) {
        {
            std::lock_guard<std::mutex> l(c->post);
            c->quit = 1;
        }
        c->wake.notify_all();
        c->worker.join();
    }
    if (c->conv.sws) {
        sws_freeContext(spare.conv.sws);
        spare.conv = c->conv;
    }
    kept_clear(c);
    av_frame_free(&c->frame);
    av_frame_free(&c->pend);
    av_frame_free(&c->out);
    av_packet_free(&c->packet);
    avcodec_free_context(&c->codec);
    avformat_close_input(&c->fmt);
    if (c->io) {
        av_freep(&c->io->buffer);
        avio_context_free(&c->io);
    }
    if (c->fd >= 0)
        close(c->fd);
    free(c->keys);
    free(c->pixels);
    free(c->back);
    free(c->rows);
    delete c;
}

static int fail(plat_clip* c, int why)
{
    plat_clip_close(c);
    return why;
}

// How far from a frame's own time a timestamp may lie and still be at it
// (rounded times, rates given inexactly), in time-base units.
static double slack(const plat_clip* c)
{
    return std::min(c->tick / 16 + 0.5, c->tick / 4);
}

// Times are worked out in doubles: a damaged file's timestamps may be any.

// The first frame number shown at or after a time (in stream time-base
// units): the number whose time it is, or the next one.
static int32_t index_of(const plat_clip* c, double pts)
{
    const double n = std::ceil((pts - (double)c->start_pts - slack(c)) / c->tick);
    if (!(n >= -1e9 && n <= 1e9))
        return -1;
    return (int32_t)n;
}

// The time of frame n.
static double time_of(const plat_clip* c, int32_t n)
{
    return (double)c->start_pts + (double)n * c->tick;
}

// The timestamp of frame n.
static int64_t pts_of(const plat_clip* c, int32_t n)
{
    const double t = std::round(time_of(c, n));
    return t >= 4e18 ? (int64_t)4e18 : t <= -4e18 ? (int64_t)-4e18 : (int64_t)t;
}

static bool at_own_time(const plat_clip* c, double pts, int32_t n)
{
    return std::fabs(pts - time_of(c, n)) <= slack(c);
}

// The decoder starts afresh where the stream now is.
static void restart_decoding(plat_clip* c)
{
    if (c->codec)
        avcodec_flush_buffers(c->codec);
    c->draining = 0;
    c->last = -1;
    c->run_first = -1;
    c->pend_from = -1;
    c->exact_due = 0;
    c->keyed = 0;
    c->shift = 0;
    if (c->pend)
        av_frame_unref(c->pend);
}

// Back to the start of the stream; 0 on success.
static int rewind_stream(plat_clip* c)
{
    int r = -1;
    if (c->by_bytes) {
        r = av_seek_frame(c->fmt, -1, 0, AVSEEK_FLAG_BYTE);
    } else {
        r = av_seek_frame(c->fmt, c->stream, c->start_pts, AVSEEK_FLAG_BACKWARD);
        if (r < 0)
            r = avformat_seek_file(c->fmt, -1, INT64_MIN, 0, 0, 0);
        if (r < 0)
            r = av_seek_frame(c->fmt, -1, 0, AVSEEK_FLAG_BYTE);
    }
    c->at_start = r >= 0;
    restart_decoding(c);
    c->keyed = 1;
    return r < 0 ? -1 : 0;
}

// Notes a key frame's packet (streams seeked by bytes), in time order.
static void note_key(plat_clip* c, const AVPacket* p)
{
    const int64_t pts = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
    if (!(p->flags & AV_PKT_FLAG_KEY) || p->pos < 0 || pts == AV_NOPTS_VALUE || c->key_count >= CLIP_KEYS_MAX)
        return;
    if (c->key_count > 0 && c->keys[c->key_count - 1].pts >= pts)
        return;
    if ((c->key_count & (c->key_count - 1)) == 0) {
        const int32_t room = c->key_count ? 2 * c->key_count : 1;   // full at each power of two
        clip_key* k = (clip_key*)realloc(c->keys, (size_t)room * sizeof *k);
        if (!k)
            return;
        c->keys = k;
    }
    c->keys[c->key_count++] = clip_key{p->pos, pts};
}

// Counts the stream's packets (noting key frames and the end of the last
// frame's time), then goes back to the start. *end: the stream's end, in
// time-base units from its start (0 when no packet has a time); *first:
// the earliest time (AV_NOPTS_VALUE when none).
static int32_t scan_length(plat_clip* c, double* end, int64_t* first)
{
    int64_t n = 0;
    *end = 0;
    *first = AV_NOPTS_VALUE;
    while (av_read_frame(c->fmt, c->packet) >= 0) {
        const AVPacket* p = c->packet;
        if (p->stream_index == c->stream) {
            n++;
            const int64_t pts = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
            if (pts != AV_NOPTS_VALUE) {
                const double e = (double)pts - (double)c->start_pts + (p->duration > 0 ? (double)p->duration : c->tick);
                if (e > *end)
                    *end = e;
                if (*first == AV_NOPTS_VALUE || pts < *first)
                    *first = pts;
            }
            if (c->by_bytes)
                note_key(c, p);
        }
        av_packet_unref(c->packet);
    }
    rewind_stream(c);
    return n > INT32_MAX ? INT32_MAX : (int32_t)n;
}

// Containers of decoding times only give a packet the time of the index
// entry the reader is at, also when a damaged stretch made it find another
// frame's packet further on: a packet takes the time of the entry at its
// place in the file.
static void in_place(plat_clip* c, AVPacket* p)
{
    AVStream* st = c->fmt->streams[c->stream];
    const int count = avformat_index_get_entries_count(st);
    if (!c->by_decoding || count <= 0 || p->pos < 0 || p->dts == AV_NOPTS_VALUE)
        return;
    // A packet's data follows its chunk's header (the entry's place).
    const auto at = [&](const AVIndexEntry* e) { return e && p->pos >= e->pos && p->pos - e->pos <= 16; };
    const int i = av_index_search_timestamp(st, p->dts, AVSEEK_FLAG_ANY);
    const AVIndexEntry* e = i >= 0 ? avformat_index_get_entry(st, i) : nullptr;
    if (e && e->timestamp == p->dts && at(e))
        return;
    int lo = 0, hi = count;   // the first entry after the packet's place
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (avformat_index_get_entry(st, mid)->pos <= p->pos)
            lo = mid + 1;
        else
            hi = mid;
    }
    e = lo > 0 ? avformat_index_get_entry(st, lo - 1) : nullptr;
    if (!at(e))
        return;   // an index of other places (its time is all there is)
    if (p->pts != AV_NOPTS_VALUE)
        p->pts = e->timestamp;
    p->dts = e->timestamp;
}

#define CLIP_END -1     // no more frames (the end, or a stream that gives none)
#define CLIP_SPENT -2   // the call's allowance is spent

// The time of the frame just received, in time-base units: its own, else
// the decoder's guess, else (and in containers of decoding times only)
// that of the packet that gave it less the decoder's delay, else the one
// after the frame before.
static double frame_time(const plat_clip* c)
{
    const AVFrame* f = c->frame;
    const double delay = std::round(c->codec->has_b_frames * c->tick);
    if (c->by_decoding && f->pkt_dts != AV_NOPTS_VALUE)
        return (double)f->pkt_dts - delay;
    if (f->pts != AV_NOPTS_VALUE)
        return (double)f->pts;
    if (f->best_effort_timestamp != AV_NOPTS_VALUE)
        return (double)f->best_effort_timestamp;
    if (f->pkt_dts != AV_NOPTS_VALUE)
        return (double)f->pkt_dts - delay;
    return c->pend_from >= 0 ? c->pend_pts + std::round(c->tick) : (double)c->start_pts;
}

// Frame numbers found for a picture: c->out stands for res_from .. res_to.
static int32_t found(plat_clip* c, AVFrame* f, int32_t from, int32_t to, bool move)
{
    av_frame_unref(c->out);
    if (move)
        av_frame_move_ref(c->out, f);
    else if (av_frame_ref(c->out, f) < 0)
        return CLIP_END;
    c->res_from = from;
    c->res_to = to;
    c->last = to;
    if (c->run_first < 0)
        c->run_first = from;
    return from;
}

// The frame just received: `pend` (the frame before it) stands for the
// numbers up to its own time; it becomes `pend`. Returns the first number
// found, or -3 when none is.
static int32_t take_frame(plat_clip* c)
{
    AVFrame* f = c->frame;
    // After a seek, frames before the first key frame hang on pictures the
    // decoder has not seen.
    if (!c->keyed && !f->key_frame) {
        av_frame_unref(f);
        return -3;
    }
    c->keyed = 1;
    double pts = frame_time(c) + c->shift;
    if (c->pend_from >= 0 && pts <= c->pend_pts) {
        // Times that start again (or stand still): this frame and the rest
        // of the run go on from the frame before.
        const double on = c->pend_pts + std::round(c->tick);
        c->shift += on - pts;
        pts = on;
    }
    int32_t a = index_of(c, pts);
    if (a < 0 || (c->pend_from < 0 && c->run_first < 0 && c->from_start))
        a = 0;   // the stream's first picture stands for the numbers before it
    if (a >= c->length)
        a = c->length;
    int32_t got = -3;
    if (c->pend_from >= 0 && a > c->pend_from)
        got = found(c, c->pend, c->pend_from, a - 1, true);
    if (c->pend_from >= 0 && a < c->pend_from) {
        // A picture of an earlier time than the one before (a damaged
        // stream): the numbers already found keep theirs.
        a = c->pend_from;
    }
    av_frame_unref(c->pend);
    av_frame_move_ref(c->pend, f);
    c->pend_from = a;
    c->pend_pts = pts;
    c->exact_due = a < c->length && at_own_time(c, pts, a);
    if (got == -3 && c->exact_due) {
        c->exact_due = 0;
        c->pend_from = a + 1;
        got = found(c, c->pend, a, a, false);
    }
    return got;
}

// The next frame numbers found (into c->out, res_from .. res_to): the
// first of them, CLIP_END or CLIP_SPENT. Every packet read counts
// CLIP_PACKET_PIXELS into *spent, every frame its pixels (at least a
// packet's); no packet is read once the call's allowance of pixels would
// be passed (after at least one frame; before it, at least
// CLIP_FIRST_PACKETS packets).
static int32_t decode_next(plat_clip* c, int64_t* spent)
{
    const int64_t least = (int64_t)CLIP_FIRST_PACKETS * CLIP_PACKET_PIXELS;
    c->at_start = 0;
    for (;;) {
        if (c->exact_due) {
            c->exact_due = 0;
            const int32_t a = c->pend_from++;
            return found(c, c->pend, a, a, false);
        }
        int r = avcodec_receive_frame(c->codec, c->frame);
        if (r == 0) {
            // At least a packet's worth, so that a call ends whatever the frames are.
            const int64_t px = (int64_t)c->frame->width * c->frame->height;
            c->last_pixels = px > CLIP_PACKET_PIXELS ? px : CLIP_PACKET_PIXELS;
            *spent += c->last_pixels;
            c->call_frames++;
            const int32_t got = take_frame(c);
            if (got >= 0)
                return got;
            continue;
        }
        if (r != AVERROR(EAGAIN) || c->draining) {
            // The end: the last picture stands for the numbers to the clip's end.
            if (c->pend_from >= 0 && c->pend_from < c->length) {
                const int32_t a = c->pend_from;
                c->pend_from = c->length;
                return found(c, c->pend, a, c->length - 1, false);
            }
            return CLIP_END;
        }
        const int64_t allowance = c->allowance;
        if (c->call_frames == 0 ? *spent >= (allowance > least ? allowance : least)
                                : *spent + c->last_pixels > allowance)
            return CLIP_SPENT;
        if (c->quit)
            return CLIP_SPENT;   // the handle is being closed
        *spent += CLIP_PACKET_PIXELS;
        r = av_read_frame(c->fmt, c->packet);
        if (r < 0) {
            c->draining = 1;
            avcodec_send_packet(c->codec, nullptr);
            continue;
        }
        if (c->packet->stream_index == c->stream) {
            in_place(c, c->packet);
            avcodec_send_packet(c->codec, c->packet);   // a damaged packet only loses its frame
        }
        av_packet_unref(c->packet);
    }
}

// The converter for frame f, made when the one held was made for another
// size or pixel format; null when none can be made.
static SwsContext* converter_for(plat_clip* c, const AVFrame* f)
{
    clip_converter& v = c->conv;
    if (v.sws && v.src_w == f->width && v.src_h == f->height && v.src_format == f->format && v.dst_w == c->width &&
        v.dst_h == c->height)
        return v.sws;
    sws_freeContext(v.sws);
    // Frames of another size than the clip's (a stream that changed its size
    // on the way) are scaled by the nearest pixel: their filter would cost
    // as much as their decoding.
    const int flags = f->width == c->width && f->height == c->height ? SWS_BILINEAR : SWS_POINT;
    v = clip_converter{sws_getContext(f->width, f->height, (AVPixelFormat)f->format, c->width, c->height,
                                      AV_PIX_FMT_BGR0, flags, nullptr, nullptr, nullptr),
                       f->width, f->height, f->format, c->width, c->height};
    return v.sws;
}

// A decoded frame as bottom-up 32-bit pixels into `to`; 0 on success.
static int convert(plat_clip* c, const AVFrame* f, uint32_t* to)
{
    if (f->width <= 0 || f->height <= 0 || f->format < 0)
        return -1;
    SwsContext* sws = converter_for(c, f);
    if (!sws)
        return -1;
    uint8_t* dst[4] = {(uint8_t*)c->rows, nullptr, nullptr, nullptr};
    int stride[4] = {4 * c->row_px, 0, 0, 0};
    if (sws_scale(sws, f->data, f->linesize, 0, f->height, dst, stride) != c->height)
        return -1;
    // Bottom row first, each row as wide as the clip.
    for (int32_t y = 0; y < c->height; y++)
        memcpy(to + (size_t)(c->height - 1 - y) * c->width, c->rows + (size_t)y * c->row_px,
               (size_t)c->width * 4);
    return 0;
}

// Frame f shown as frame n: the pixels, or null when it cannot be converted.
static const uint32_t* show(plat_clip* c, const AVFrame* f, int32_t n)
{
    if (convert(c, f, c->pixels) != 0) {
        c->held = -1;
        return nullptr;
    }
    c->held = n;
    return c->pixels;
}

// The frame the call leaves shown while its own is not reached yet: the one
// shown last (a right one for the call that showed it), or none.
static const uint32_t* hold(const plat_clip* c)
{
    return c->held >= 0 ? c->pixels : nullptr;
}

// The most pixels a frame may have: PLAT_CLIP_PIXELS_MAX unless lowered.
static int64_t clip_pixels_max = PLAT_CLIP_PIXELS_MAX;

static bool past_largest(const AVFrame* f)
{
    return f->width > PLAT_CLIP_SIDE_MAX || f->height > PLAT_CLIP_SIDE_MAX ||
           (int64_t)f->width * f->height > clip_pixels_max;
}

// The noted key frame at or before frame n (its place in c->keys), -1 none.
static int32_t noted_key(const plat_clip* c, int32_t n)
{
    const double t = time_of(c, n) + slack(c);
    int32_t lo = 0, hi = c->key_count;   // the first key after t
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        if ((double)c->keys[mid].pts <= t)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo - 1;
}

// The number of the key frame at or before frame n by the stream's index
// (or the key frames noted); -1 when none is known.
static int32_t key_before(const plat_clip* c, int32_t n)
{
    if (c->by_bytes) {
        const int32_t i = noted_key(c, n);
        return i >= 0 ? index_of(c, (double)c->keys[i].pts) : -1;
    }
    AVStream* st = c->fmt->streams[c->stream];
    const int i = av_index_search_timestamp(st, pts_of(c, n) + (int64_t)slack(c), AVSEEK_FLAG_BACKWARD);
    const AVIndexEntry* e = i >= 0 ? avformat_index_get_entry(st, i) : nullptr;
    return e ? index_of(c, (double)e->timestamp) : -1;
}

// True when frame n is best reached by decoding on from the frame decoded
// last: it is near, or the stream's index has no key frame after the last
// decoded one up to n (a seek would land before where the decoder is).
static bool decoding_on_reaches(const plat_clip* c, int32_t n)
{
    if (c->last < 0 || n <= c->last)
        return false;
    if (n - c->last <= CLIP_DECODE_ON_MAX)
        return true;
    const int32_t k = key_before(c, n);
    return k >= 0 && k <= c->last + 1;
}

// Seeks to the key frame at or before frame n - back (the stream's start
// when that is 0 or less, or when no key frame is known before it); false
// when the stream can be neither sought nor rewound.
static bool seek_for(plat_clip* c, int32_t n, int32_t back)
{
    c->from_start = 0;
    c->seek_back = back;
    const int32_t aim = n - back;
    if (aim <= 0 && c->at_start) {
        // The stream is where this seek would put it (the length scan at
        // the open ends so): decoding starts there.
        c->from_start = 1;
        restart_decoding(c);
        c->keyed = 1;
        return true;
    }
    if (aim > 0 && c->by_bytes) {
        const int32_t i = noted_key(c, aim);
        if (i > 0 && av_seek_frame(c->fmt, -1, c->keys[i].pos, AVSEEK_FLAG_BYTE) >= 0) {
            restart_decoding(c);
            return true;
        }
    } else if (aim > 0 && av_seek_frame(c->fmt, c->stream, pts_of(c, aim), AVSEEK_FLAG_BACKWARD) >= 0) {
        restart_decoding(c);
        return true;
    }
    c->from_start = 1;
    return rewind_stream(c) == 0;
}

// After a run that cannot give frame n (it began after n, or ended before
// giving anything): a seek further back, twice as far each time, at last
// from the start. False when there is nowhere further back to go.
static bool seek_back_for(plat_clip* c, int32_t n)
{
    if (c->from_start)
        return false;
    const int64_t back = c->seek_back ? 2 * (int64_t)c->seek_back : CLIP_SEEK_BACK;
    return seek_for(c, n, back < n ? (int32_t)back : n);
}

// What a search for a frame came to.
enum { FIND_FOUND, FIND_SPENT, FIND_NONE, FIND_REFUSED };

// One call's search for frame n, within its allowance: FIND_FOUND with *f
// the decoded frame that shows it (valid until the decoding goes on),
// FIND_SPENT when the allowance ran out on the way, FIND_NONE when n
// cannot be reached from here, FIND_REFUSED at a frame past the largest
// (wherever the decoder meets it, as a delayed decoder meets it early: it
// ends the clip's frames).
static int find_frame(plat_clip* c, int32_t n, const AVFrame** f)
{
    if ((*f = kept_find(c, n)))
        return FIND_FOUND;
    int64_t spent = 0;
    c->call_frames = 0;
    for (;;) {
        if (c->last >= n)
            if ((*f = kept_find(c, n)))
                return FIND_FOUND;   // on the way to an earlier call's frame
        // Where the decoder goes: on to n when that is the way there; on to
        // the frame an earlier call set out for (a goal ahead of the frame
        // decoded last, or a seek made for it that has given no frame yet),
        // so that every call gets somewhere; else a seek for n.
        const bool on_way = c->goal >= 0 && (c->last < 0 || c->goal > c->last);
        if (c->last >= 0 && n > c->last && (n == c->goal || decoding_on_reaches(c, n))) {
            c->goal = n;
        } else if (!on_way) {
            if (!seek_for(c, n, 0)) {
                c->goal = -1;
                return FIND_NONE;
            }
            c->goal = n;
        }
        for (;;) {
            const int32_t got = decode_next(c, &spent);
            if (got == CLIP_SPENT)
                return FIND_SPENT;
            if (got < 0) {
                // The stream ended before the goal: a run that found no
                // number at or before it began too late (a seek to the
                // wrong key frame); else the goal is past the pictures.
                const bool none = c->run_first < 0 || c->run_first > c->goal;
                if (none && c->goal == n && seek_back_for(c, n))
                    break;
                c->goal = -1;
                return FIND_NONE;
            }
            if (past_largest(c->out)) {
                c->refused = 1;
                return FIND_REFUSED;
            }
            // Kept: the frames near the one the decoder is going to (those
            // far before it would only push out frames near the position).
            if ((int64_t)c->goal - c->res_to < kept_room(c->out))
                kept_put(c, c->out, c->res_from, c->res_to);
            if (c->res_from <= n && n <= c->res_to) {
                c->goal = -1;
                *f = c->out;
                return FIND_FOUND;
            }
            if (c->res_from > n && c->goal == n) {
                // A run that began after n: the seek landed late (a key
                // frame's time is not its place in showing order), so once
                // more, aiming further back each time, at last from the start.
                if (seek_back_for(c, n))
                    continue;
                c->goal = -1;
                return FIND_NONE;
            }
            if (c->res_to >= c->goal) {
                // The frame an earlier call set out for is there: on to n.
                c->goal = -1;
                break;
            }
        }
    }
}

// Frame n decoded on the calling thread, within the call's allowance.
static const uint32_t* frame_here(plat_clip* c, int32_t n)
{
    const AVFrame* f = nullptr;
    switch (find_frame(c, n, &f)) {
    case FIND_FOUND:
        return show(c, f, n);
    case FIND_REFUSED:
        c->held = -1;
        return nullptr;
    default:
        return hold(c);
    }
}

void (*plat_clip_step_hook)(plat_clip* c);

// The worker: takes the frame asked for last, searches for it a call's
// allowance at a time (a new request is taken between them) and converts
// it into `back`; with nothing asked it decodes the frame after the one
// given (forward play finds it decoded). It ends when the handle closes.
static void clip_work(plat_clip* c)
{
    clip_talk talk(c);
    std::unique_lock<std::mutex> l(c->post);
    for (;;) {
        c->wake.wait(l, [c] { return c->quit || c->asked != c->answered || c->ahead >= 0; });
        if (c->quit)
            return;
        const bool asked = c->asked != c->answered;
        const uint32_t req = c->asked;
        const int32_t n = asked ? c->want : c->ahead;
        c->ahead = -1;
        int r = FIND_SPENT, shown = 0;
        if (asked && c->back_n == n) {
            shown = 1;   // converted already, for an earlier request
        } else {
            l.unlock();
            if (plat_clip_step_hook)
                plat_clip_step_hook(c);
            {
                std::lock_guard<std::mutex> w(c->work);
                const AVFrame* f = nullptr;
                r = find_frame(c, n, &f);
                uint32_t* to = nullptr;
                if (r == FIND_FOUND && asked) {
                    // Converted only while it is still the frame asked for.
                    l.lock();
                    if (c->want == n && !c->quit) {
                        c->back_n = -1;
                        to = c->back;
                    }
                    l.unlock();
                }
                if (to)
                    shown = convert(c, f, to) == 0 ? 1 : -1;
            }
            l.lock();
        }
        if (!asked)
            continue;
        if (shown > 0) {
            c->back_n = n;
            c->ahead = n + 1 < c->length ? n + 1 : -1;
        }
        if (shown == 0 && r != FIND_NONE && r != FIND_REFUSED)
            continue;   // on its way: the next step goes on (to the frame wanted then)
        if (shown < 0 || r == FIND_NONE)
            c->missed = req;
        if (c->asked == req)
            c->answered = req;
        c->done.notify_all();
    }
}

// Starts the handle's worker (and its second frame) once; false when it
// cannot be, and calls then decode themselves.
static bool worker_runs(plat_clip* c)
{
    if (c->worker.joinable())
        return true;
    if (!c->back) {
        c->back = (uint32_t*)calloc((size_t)c->width * c->height, 4);
        if (!c->back)
            return false;
    }
    try {
        c->worker = std::thread(clip_work, c);
    } catch (...) {
        return false;
    }
    return true;
}

// Frame n from the worker: asked for, and waited for at most the call's
// time; the frame shown last while it is not there.
static const uint32_t* frame_by_worker(plat_clip* c, int32_t n)
{
    std::unique_lock<std::mutex> l(c->post);
    if (c->back_n != n) {
        c->want = n;
        const uint32_t req = ++c->asked;
        c->wake.notify_one();
        c->done.wait_for(l, std::chrono::microseconds(c->time_us),
                         [&] { return c->back_n == n || c->missed == req || c->refused; });
    }
    if (c->refused) {
        c->held = -1;
        return nullptr;
    }
    if (c->back_n != n)
        return hold(c);
    // The worker's frame is shown; the one shown before becomes its
    // buffer (and is given again at once when asked for next).
    std::swap(c->pixels, c->back);
    c->back_n = c->held;
    c->held = n;
    return c->pixels;
}

const uint32_t* plat_clip_frame(plat_clip* c, int32_t n)
{
    if (!c || n < 0 || n >= c->length || c->refused)
        return nullptr;
    if (n == c->held)
        return c->pixels;
    if (c->time_us > 0 && worker_runs(c))
        return frame_by_worker(c, n);
    if (c->worker.joinable()) {
        // The worker stops after its step: this call decodes itself.
        std::lock_guard<std::mutex> l(c->post);
        c->answered = c->asked;
        c->ahead = -1;
    }
    clip_talk talk(c);
    std::lock_guard<std::mutex> w(c->work);
    return frame_here(c, n);
}

int32_t plat_clip_shown(const plat_clip* c)
{
    return c ? c->held : -1;
}

int plat_clip_refused_frames(const plat_clip* c)
{
    return c && c->refused;
}

void plat_clip_set_pixels_max(int64_t pixels)
{
    clip_pixels_max = pixels > 0 && pixels < PLAT_CLIP_PIXELS_MAX ? pixels : PLAT_CLIP_PIXELS_MAX;
}

void plat_clip_set_allowance(plat_clip* c, int64_t pixels)
{
    if (c)
        c->allowance = pixels;
}

// The streams' details from their first packets. The decoders opened for
// them refuse frames of more pixels than a clip may have: a few header bytes
// can announce a frame of tens of megapixels, and a decoder would build its
// tables for it (and decode it) before the size is seen here.
static int find_stream_info(AVFormatContext* fmt)
{
    const unsigned n = fmt->nb_streams;
    AVDictionary** opts = n ? (AVDictionary**)av_calloc(n, sizeof *opts) : nullptr;
    if (n && !opts)
        return -1;
    for (unsigned i = 0; i < n; i++)
        av_dict_set_int(&opts[i], "max_pixels", clip_pixels_max, 0);
    const int r = avformat_find_stream_info(fmt, opts);
    for (unsigned i = 0; i < n; i++)
        av_dict_free(&opts[i]);
    av_free(opts);
    return r;
}

// Microseconds a call may decode for, for clips opened after it is set.
static int64_t clip_time_us = PLAT_CLIP_DECODE_US;

void plat_clip_set_time_default(int64_t us)
{
    clip_time_us = us < 0 ? PLAT_CLIP_DECODE_US : us;
}

void plat_clip_set_time(plat_clip* c, int64_t us)
{
    if (c)
        c->time_us = us < 0 ? clip_time_us : us;
}

// The containers of video files. Playlists and lists of files (HLS, concat,
// image sequences) and every other format are refused: a clip is one file.
static const char clip_formats[] =
    "avi,mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,mpeg,mpegts,mpegvideo,m4v,h264,hevc,flv,ogg,mjpeg,ivf,nut,asf,"
    "yuv4mpegpipe,dv";

// The file behind a clip handle.
static int io_read(void* opaque, uint8_t* buf, int size)
{
    plat_clip* c = (plat_clip*)opaque;
    for (;;) {
        const ssize_t r = read(c->fd, buf, (size_t)size);
        if (r > 0)
            return (int)r;
        if (r == 0)
            return AVERROR_EOF;
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

static int64_t io_seek(void* opaque, int64_t offset, int whence)
{
    plat_clip* c = (plat_clip*)opaque;
    if (whence & AVSEEK_SIZE) {
        struct stat st;
        return fstat(c->fd, &st) == 0 ? (int64_t)st.st_size : -1;
    }
    const off_t r = lseek(c->fd, (off_t)offset, whence & ~AVSEEK_FORCE);
    return r < 0 ? AVERROR(errno) : (int64_t)r;
}

// A demuxer that would open another file or address is refused.
static int io_open_refused(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

// The codec threads of a clip: up to CLIP_THREADS_MAX (or the number set),
// one less than the machine's cores (the engine's own threads need
// theirs), at least one.
static int clip_threads_max = CLIP_THREADS_MAX;

void plat_clip_set_threads_max(int n)
{
    clip_threads_max = n < 1 || n > CLIP_THREADS_MAX ? CLIP_THREADS_MAX : n;
}

static int clip_threads()
{
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    const long n = cores - 1 < clip_threads_max ? cores - 1 : clip_threads_max;
    return n < 1 ? 1 : (int)n;
}

// The file at path when it is a regular file (no FIFO, device or folder,
// which could block or never end), opened without waiting; -1 otherwise.
static int open_regular(const char* path)
{
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

int plat_clip_open(const char* path, plat_clip** out, plat_clip_info* info)
{
    *out = nullptr;
    if (!path || !path[0])
        return PLAT_CLIP_NO_FILE;
    plat_clip* c = new (std::nothrow) plat_clip();
    if (!c)
        return PLAT_CLIP_NO_FILE;
    c->fd = open_regular(path);
    if (c->fd < 0)
        return fail(c, PLAT_CLIP_NO_FILE);
    clip_talk talk(c);
    c->last = c->held = c->goal = c->run_first = c->pend_from = c->back_n = c->ahead = -1;
    c->allowance = PLAT_CLIP_DECODE_PIXELS;
    c->time_us = clip_time_us;
    c->conv = spare.conv;
    spare.conv = clip_converter{};
    for (clip_kept& k : c->kept)
        k.n = k.to = -1;

    // FFmpeg reads the opened file through us: no protocol, no other file.
    const int io_size = 32768;
    uint8_t* io_buf = (uint8_t*)av_malloc(io_size);
    if (io_buf)
        c->io = avio_alloc_context(io_buf, io_size, 0, c, io_read, nullptr, io_seek);
    if (!c->io) {
        av_free(io_buf);
        return fail(c, PLAT_CLIP_NO_FILE);
    }
    c->fmt = avformat_alloc_context();
    if (!c->fmt)
        return fail(c, PLAT_CLIP_NO_FILE);
    c->fmt->pb = c->io;
    c->fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    c->fmt->io_open = io_open_refused;
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "format_whitelist", clip_formats, 0);
    av_dict_set(&opts, "protocol_whitelist", "none", 0);
    int r = avformat_open_input(&c->fmt, path, nullptr, &opts);
    av_dict_free(&opts);
    if (r < 0 || find_stream_info(c->fmt) < 0)
        return fail(c, PLAT_CLIP_NO_FILE);
    c->stream = -1;
    for (unsigned i = 0; i < c->fmt->nb_streams; i++)
        if (c->stream < 0 && c->fmt->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(c->fmt->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC))
            c->stream = (int)i;
    if (c->stream < 0)
        return fail(c, PLAT_CLIP_NO_STREAM);
    for (unsigned i = 0; i < c->fmt->nb_streams; i++)
        if ((int)i != c->stream)
            c->fmt->streams[i]->discard = AVDISCARD_ALL;
    AVStream* st = c->fmt->streams[c->stream];
    c->time_base = st->time_base;
    if (c->time_base.num <= 0 || c->time_base.den <= 0)
        return fail(c, PLAT_CLIP_NO_INFO);
    c->start_pts = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
    c->width = st->codecpar->width;
    c->height = st->codecpar->height;
    if (c->width <= 0 || c->height <= 0 || c->width > PLAT_CLIP_SIDE_MAX || c->height > PLAT_CLIP_SIDE_MAX ||
        (int64_t)c->width * c->height > clip_pixels_max)
        return fail(c, PLAT_CLIP_NO_INFO);
    AVRational rate = av_guess_frame_rate(c->fmt, st, nullptr);
    c->fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
    if (!(c->fps >= 0.01 && c->fps <= 10000.0))
        c->fps = CLIP_DEFAULT_FPS;

    const AVCodec* dec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!dec)
        return fail(c, PLAT_CLIP_NO_DECODER);
    c->codec = avcodec_alloc_context3(dec);
    c->packet = av_packet_alloc();
    c->frame = av_frame_alloc();
    c->pend = av_frame_alloc();
    c->out = av_frame_alloc();
    if (!c->codec || !c->packet || !c->frame || !c->pend || !c->out ||
        avcodec_parameters_to_context(c->codec, st->codecpar) < 0)
        return fail(c, PLAT_CLIP_NO_DECODER);
    c->codec->opaque = c;   // the codec's threads' messages are the clip's
    // The codec's own threads: a large frame costs a call a share of its
    // decoding, not all of it (frame threads give the same pictures, a
    // packet later).
    c->codec->thread_count = clip_threads();
    c->codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    // A stream may change its size on the way: a frame past the largest a
    // clip may have is not decoded (its call gives no frame).
    c->codec->max_pixels = clip_pixels_max;
    if (avcodec_open2(c->codec, dec, nullptr) < 0)
        return fail(c, PLAT_CLIP_NO_DECODER);

    // The length: the container's count of frames, or one scan's, and at
    // least the frames' times up to the end of the last one (a stream of
    // variable rate has fewer frames than its time at its rate).
    c->tick = (double)c->time_base.den / (c->fps * c->time_base.num);
    const char* name = c->fmt->iformat->name;
    c->by_bytes = !strcmp(name, "mpegts") || !strcmp(name, "mpeg");
    c->by_decoding = !strcmp(name, "avi");
    int64_t frames = st->nb_frames, first = AV_NOPTS_VALUE;
    double end = 0;
    if (frames <= 0 || c->by_bytes) {
        frames = scan_length(c, &end, &first);
        // A stream that tells no start of its own starts at its first time.
        if (st->start_time == AV_NOPTS_VALUE && first != AV_NOPTS_VALUE) {
            end -= (double)first - (double)c->start_pts;
            c->start_pts = first;
        }
    } else if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        end = (double)st->duration;
    const double by_time = std::ceil(end / c->tick - 0.01);
    if (by_time > (double)frames && by_time < (double)INT32_MAX)
        frames = (int64_t)by_time;
    if (frames <= 0 || frames > INT32_MAX)
        return fail(c, PLAT_CLIP_NO_INFO);
    c->length = (int32_t)frames;
    c->pixels = (uint32_t*)calloc((size_t)c->width * c->height, 4);
    // Rows a multiple of 16 pixels apart (64 bytes), with room for a block's
    // overrun; one more row for the last one's.
    c->row_px = (c->width + CLIP_ROW_SLACK + 15) & ~15;
    c->rows = (uint32_t*)calloc((size_t)c->row_px * (c->height + 1), 4);
    if (!c->pixels || !c->rows)
        return fail(c, PLAT_CLIP_NO_INFO);

    info->fps = c->fps;
    info->codec = st->codecpar->codec_tag;
    info->start = 0;
    info->length = c->length;
    info->width = c->width;
    info->height = c->height;
    *out = c;
    return PLAT_CLIP_OK;
}
