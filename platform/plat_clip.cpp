// Video clips through FFmpeg: libavformat reads, libavcodec decodes,
// libswscale turns the decoded frame into bottom-up 32-bit pixels.
#include "platform/plat_clip.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <sys/stat.h>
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
// Different messages of FFmpeg's a clip writes, each once.
#define CLIP_SAID_MAX 16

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
    int32_t n;
    int64_t bytes;
};

struct plat_clip {
    AVFormatContext* fmt;
    AVIOContext* io;     // our reader over `fd`
    int fd;
    AVCodecContext* codec;
    clip_converter conv;
    AVPacket* packet;
    AVFrame* frame;
    int stream;
    AVRational time_base;
    int64_t start_pts;
    double fps;
    int32_t width, height, length;
    int32_t last;        // index of the frame decoded last, -1 none
    int32_t held;        // index of the frame in pixels, -1 none
    int32_t goal;        // the frame the decoder is on its way to, -1 none
    int32_t run_first;   // the first frame decoded since the last seek, -1 none
    int from_start;      // the run began at the stream's start
    int32_t seek_back;   // frames before its frame the last seek aimed at
    int draining;        // the file is read; the decoder gives its last frames
    int at_start;        // sought to the first frame's time, nothing read since
    int refused;         // a frame past the largest was met: no more frames
    int64_t allowance;   // pixels a call may decode
    int64_t last_pixels; // pixels of the frame decoded last
    clip_kept kept[CLIP_KEPT_MAX];
    int32_t kept_count, kept_next;
    int64_t kept_bytes;
    const char* said[CLIP_SAID_MAX];   // FFmpeg's messages already written for this clip
    int32_t said_count;
    uint32_t* pixels;    // width x height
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
    if (c) {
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
    c->kept[i] = clip_kept{nullptr, -1, 0};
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

// Keeps the frame just decoded as frame n, dropping the oldest kept frames
// until it fits the byte bound.
static void kept_put(plat_clip* c, int32_t n)
{
    for (int32_t i = 0; i < CLIP_KEPT_MAX; i++)
        if (c->kept[i].frame && c->kept[i].n == n)
            return;
    const int64_t bytes = frame_bytes(c->frame);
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
    AVFrame* f = av_frame_clone(c->frame);
    if (!f)
        return;
    c->kept[i] = clip_kept{f, n, bytes};
    c->kept_bytes += bytes;
    c->kept_next = (i + 1) % CLIP_KEPT_MAX;
}

// How many frames like the one just decoded the ring holds.
static int64_t kept_room(const plat_clip* c)
{
    const int64_t n = CLIP_KEPT_BYTES / frame_bytes(c->frame);
    return n < CLIP_KEPT_MAX ? n : CLIP_KEPT_MAX;
}

static const AVFrame* kept_find(const plat_clip* c, int32_t n)
{
    for (int32_t i = 0; i < CLIP_KEPT_MAX; i++)
        if (c->kept[i].frame && c->kept[i].n == n)
            return c->kept[i].frame;
    return nullptr;
}

void plat_clip_close(plat_clip* c)
{
    if (!c)
        return;
    if (c->conv.sws) {
        sws_freeContext(spare.conv.sws);
        spare.conv = c->conv;
    }
    kept_clear(c);
    av_frame_free(&c->frame);
    av_packet_free(&c->packet);
    avcodec_free_context(&c->codec);
    avformat_close_input(&c->fmt);
    if (c->io) {
        av_freep(&c->io->buffer);
        avio_context_free(&c->io);
    }
    if (c->fd >= 0)
        close(c->fd);
    free(c->pixels);
    free(c->rows);
    delete c;
}

static int fail(plat_clip* c, int why)
{
    plat_clip_close(c);
    return why;
}

// The frame number of a timestamp (in stream time-base units).
static int32_t index_of(const plat_clip* c, int64_t pts)
{
    const double t = (double)(pts - c->start_pts) * c->time_base.num / c->time_base.den;
    const double n = std::floor(t * c->fps + 0.5);
    if (!(n >= -1e9 && n <= 1e9))
        return -1;
    return (int32_t)n;
}

// The timestamp of frame n.
static int64_t pts_of(const plat_clip* c, int32_t n)
{
    return c->start_pts + (int64_t)std::llround((double)n * c->time_base.den / (c->fps * c->time_base.num));
}

// The decoder starts afresh where the stream now is.
static void restart_decoding(plat_clip* c)
{
    if (c->codec)
        avcodec_flush_buffers(c->codec);
    c->draining = 0;
    c->last = -1;
    c->run_first = -1;
}

// Back to the start of the stream; 0 on success.
static int rewind_stream(plat_clip* c)
{
    int r = av_seek_frame(c->fmt, c->stream, c->start_pts, AVSEEK_FLAG_BACKWARD);
    c->at_start = r >= 0;
    if (r < 0)
        r = avformat_seek_file(c->fmt, -1, INT64_MIN, 0, 0, 0);
    if (r < 0)
        r = av_seek_frame(c->fmt, -1, 0, AVSEEK_FLAG_BYTE);
    restart_decoding(c);
    return r < 0 ? -1 : 0;
}

// Counts the stream's packets, then goes back to the start.
static int32_t scan_length(plat_clip* c)
{
    int64_t n = 0;
    while (av_read_frame(c->fmt, c->packet) >= 0) {
        if (c->packet->stream_index == c->stream)
            n++;
        av_packet_unref(c->packet);
    }
    rewind_stream(c);
    return n > INT32_MAX ? INT32_MAX : (int32_t)n;
}

#define CLIP_END -1     // no more frames (the end, or a stream that gives none)
#define CLIP_SPENT -2   // the call's allowance is spent

// The next decoded frame into c->frame: its index, CLIP_END or CLIP_SPENT.
// Every packet read counts CLIP_PACKET_PIXELS into *spent, every frame its
// pixels (at least a packet's); no packet is read once *spent has reached
// the allowance (for a call's first frame: at least CLIP_FIRST_PACKETS).
static int32_t decode_next(plat_clip* c, int64_t* spent, bool first)
{
    const int64_t least = (int64_t)CLIP_FIRST_PACKETS * CLIP_PACKET_PIXELS;
    const int64_t limit = first && c->allowance < least ? least : c->allowance;
    c->at_start = 0;
    for (;;) {
        int r = avcodec_receive_frame(c->codec, c->frame);
        if (r == 0) {
            // At least a packet's worth, so that a call ends whatever the frames are.
            const int64_t px = (int64_t)c->frame->width * c->frame->height;
            c->last_pixels = px > CLIP_PACKET_PIXELS ? px : CLIP_PACKET_PIXELS;
            *spent += c->last_pixels;
            int64_t pts = c->frame->best_effort_timestamp;
            int32_t n = pts == AV_NOPTS_VALUE ? c->last + 1 : index_of(c, pts);
            if (n < 0 && pts != AV_NOPTS_VALUE)
                n = c->last + 1;
            c->last = n;
            if (c->run_first < 0)
                c->run_first = n;
            return n;
        }
        if (r != AVERROR(EAGAIN) || c->draining)
            return CLIP_END;
        if (*spent >= limit)
            return CLIP_SPENT;
        *spent += CLIP_PACKET_PIXELS;
        r = av_read_frame(c->fmt, c->packet);
        if (r < 0) {
            c->draining = 1;
            avcodec_send_packet(c->codec, nullptr);
            continue;
        }
        if (c->packet->stream_index == c->stream)
            avcodec_send_packet(c->codec, c->packet);   // a damaged packet only loses its frame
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

// A decoded frame as bottom-up 32-bit pixels; 0 on success.
static int convert(plat_clip* c, const AVFrame* f)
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
        memcpy(c->pixels + (size_t)(c->height - 1 - y) * c->width, c->rows + (size_t)y * c->row_px,
               (size_t)c->width * 4);
    return 0;
}

// Frame f shown as frame n: the pixels, or null when it cannot be converted.
static const uint32_t* show(plat_clip* c, const AVFrame* f, int32_t n)
{
    if (convert(c, f) != 0) {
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

// True when frame n is best reached by decoding on from the frame decoded
// last: it is near, or the stream's index has no key frame after the last
// decoded one up to n (a seek would land before where the decoder is).
static bool decoding_on_reaches(const plat_clip* c, int32_t n)
{
    if (c->last < 0 || n <= c->last)
        return false;
    if (n - c->last <= CLIP_DECODE_ON_MAX)
        return true;
    AVStream* st = c->fmt->streams[c->stream];
    const int i = av_index_search_timestamp(st, pts_of(c, n), AVSEEK_FLAG_BACKWARD);
    const AVIndexEntry* e = i >= 0 ? avformat_index_get_entry(st, i) : nullptr;
    return e && index_of(c, e->timestamp) <= c->last + 1;
}

// Seeks to the key frame at or before frame n - back (the stream's start
// when that is 0 or less); false when the stream can be neither sought nor
// rewound.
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
        return true;
    }
    if (aim > 0 && av_seek_frame(c->fmt, c->stream, pts_of(c, aim), AVSEEK_FLAG_BACKWARD) >= 0) {
        restart_decoding(c);
        return true;
    }
    c->from_start = 1;
    return rewind_stream(c) == 0;
}

const uint32_t* plat_clip_frame(plat_clip* c, int32_t n)
{
    if (!c || n < 0 || n >= c->length || c->refused)
        return nullptr;
    if (n == c->held)
        return c->pixels;
    clip_talk talk(c);
    if (const AVFrame* f = kept_find(c, n))
        return show(c, f, n);
    int64_t spent = 0;
    int32_t frames = 0;
    for (;;) {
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
                return hold(c);
            }
            c->goal = n;
        }
        for (;;) {
            // A whole frame more must fit the allowance (at least one a call).
            if (frames > 0 && spent + c->last_pixels > c->allowance)
                return hold(c);
            const int32_t got = decode_next(c, &spent, frames == 0);
            if (got == CLIP_SPENT)
                return hold(c);
            if (got < 0) {
                c->goal = -1;
                return nullptr;
            }
            frames++;
            if (past_largest(c->frame)) {
                c->refused = 1;
                c->held = -1;
                return nullptr;
            }
            // Kept: the frames near the one the decoder is going to (those
            // far before it would only push out frames near the position).
            if ((int64_t)c->goal - got < kept_room(c))
                kept_put(c, got);
            if (got == n)
                return show(c, c->frame, n);
            if (got > n && c->goal == n) {
                // A run that began after n: the seek landed late (a key
                // frame's time is not its place in showing order), so once
                // more, aiming further back each time, at last from the
                // start. One that began at or before it: the stream has no
                // frame n, and the next one stands for it.
                if (c->run_first > n && !c->from_start) {
                    const int64_t back = c->seek_back ? 2 * (int64_t)c->seek_back : CLIP_SEEK_BACK;
                    if (!seek_for(c, n, back < n ? (int32_t)back : n)) {
                        c->goal = -1;
                        return hold(c);
                    }
                    continue;
                }
                c->goal = -1;
                return show(c, c->frame, n);
            }
            if (got >= c->goal) {
                // The frame an earlier call set out for is there: on to n.
                c->goal = -1;
                break;
            }
        }
    }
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
    c->last = c->held = c->goal = c->run_first = -1;
    c->allowance = PLAT_CLIP_DECODE_PIXELS;
    c->conv = spare.conv;
    spare.conv = clip_converter{};
    for (clip_kept& k : c->kept)
        k.n = -1;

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
    if (!c->codec || !c->packet || !c->frame || avcodec_parameters_to_context(c->codec, st->codecpar) < 0)
        return fail(c, PLAT_CLIP_NO_DECODER);
    c->codec->thread_count = 1;   // no threads of the codec's own
    // A stream may change its size on the way: a frame past the largest a
    // clip may have is not decoded (its call gives no frame).
    c->codec->max_pixels = clip_pixels_max;
    if (avcodec_open2(c->codec, dec, nullptr) < 0)
        return fail(c, PLAT_CLIP_NO_DECODER);

    int64_t frames = st->nb_frames;
    if (frames <= 0)
        frames = scan_length(c);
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

void plat_clip_set_time(plat_clip*, int64_t) {}
