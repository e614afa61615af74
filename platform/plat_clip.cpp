// Video clips through FFmpeg: libavformat reads, libavcodec decodes,
// libswscale turns the decoded frame into bottom-up 32-bit pixels.
#include "platform/plat_clip.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "platform/plat_path.h"

// Frames further on than this from the one given last are reached by a seek;
// nearer ones by decoding on.
#define CLIP_DECODE_ON_MAX 32
#define CLIP_DEFAULT_FPS 25.0
// libswscale's vector code writes whole blocks of pixels, past the end of a
// row that is not a multiple of them (a 2-pixel row takes 8 or more): the
// converter writes into rows with this many pixels of room after the width.
#define CLIP_ROW_SLACK 64

// A converter and the frames it was made for: decoded frames of this size
// and pixel format into clip frames of this size. (libswscale's own cached
// context is no use here: from YUV it keeps our BGR0 as BGRA, so it never
// matches and made a new converter for every frame.)
struct clip_converter {
    SwsContext* sws;
    int32_t src_w, src_h, src_format;
    int32_t dst_w, dst_h;
};

struct plat_clip {
    AVFormatContext* fmt;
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
    int draining;        // the file is read; the decoder gives its last frames
    int short_of;        // the last call spent its allowance before its frame
    int at_start;        // sought to the first frame's time, nothing read since
    int64_t allowance;   // pixels a call may decode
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

}  // namespace

void plat_clip_close(plat_clip* c)
{
    if (!c)
        return;
    if (c->conv.sws) {
        sws_freeContext(spare.conv.sws);
        spare.conv = c->conv;
    }
    av_frame_free(&c->frame);
    av_packet_free(&c->packet);
    avcodec_free_context(&c->codec);
    avformat_close_input(&c->fmt);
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

// Back to the start of the stream; 0 on success.
static int rewind_stream(plat_clip* c)
{
    int r = av_seek_frame(c->fmt, c->stream, c->start_pts, AVSEEK_FLAG_BACKWARD);
    c->at_start = r >= 0;
    if (r < 0)
        r = avformat_seek_file(c->fmt, -1, INT64_MIN, 0, 0, 0);
    if (r < 0)
        r = av_seek_frame(c->fmt, -1, 0, AVSEEK_FLAG_BYTE);
    if (c->codec)
        avcodec_flush_buffers(c->codec);
    c->draining = 0;
    c->last = -1;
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

// The next decoded frame into c->frame: its index, or -1 at the end.
static int32_t decode_next(plat_clip* c)
{
    c->at_start = 0;
    for (;;) {
        int r = avcodec_receive_frame(c->codec, c->frame);
        if (r == 0) {
            int64_t pts = c->frame->best_effort_timestamp;
            int32_t n = pts == AV_NOPTS_VALUE ? c->last + 1 : index_of(c, pts);
            if (n < 0 && pts != AV_NOPTS_VALUE)
                n = c->last + 1;
            c->last = n;
            return n;
        }
        if (r != AVERROR(EAGAIN) || c->draining)
            return -1;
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
    v = clip_converter{sws_getContext(f->width, f->height, (AVPixelFormat)f->format, c->width, c->height,
                                      AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr),
                       f->width, f->height, f->format, c->width, c->height};
    return v.sws;
}

// The decoded frame as bottom-up 32-bit pixels; 0 on success.
static int convert(plat_clip* c)
{
    const AVFrame* f = c->frame;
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

const uint32_t* plat_clip_frame(plat_clip* c, int32_t n)
{
    if (!c || n < 0 || n >= c->length)
        return nullptr;
    if (n == c->held)
        return c->pixels;
    bool sought = false, from_start = false;
    // A later frame is always reached by decoding on; a seek only saves
    // work for a far one, and not after a call that stopped on the way.
    if (c->last < 0 || n <= c->last || (n - c->last > CLIP_DECODE_ON_MAX && !c->short_of)) {
        if (n == 0 && c->at_start) {
            // The stream is where this seek would put it (the length scan
            // at the open ends so): decoding starts there.
            from_start = true;
        } else if (av_seek_frame(c->fmt, c->stream, pts_of(c, n), AVSEEK_FLAG_BACKWARD) < 0) {
            if (rewind_stream(c) != 0)
                return nullptr;
            from_start = true;
        }
        avcodec_flush_buffers(c->codec);
        c->draining = 0;
        c->last = -1;
        sought = true;
    }
    const int64_t frame_pixels = (int64_t)c->width * c->height;
    int64_t spent = 0;
    c->short_of = 0;
    for (;;) {
        const int32_t got = decode_next(c);
        if (got < 0) {
            c->held = -1;
            return nullptr;
        }
        spent += frame_pixels;
        if (got < n && spent < c->allowance)
            continue;
        if (got < n) {
            // The allowance is spent: the frame reached is shown.
            c->short_of = 1;
            if (convert(c) != 0) {
                c->held = -1;
                return nullptr;
            }
            c->held = got;
            return c->pixels;
        }
        // A seek that landed past the frame: once more from the start.
        if (got > n && sought && !from_start) {
            from_start = true;
            if (rewind_stream(c) != 0)
                return nullptr;
            continue;
        }
        sought = false;
        if (convert(c) != 0) {
            c->held = -1;
            return nullptr;
        }
        c->held = got;
        return c->pixels;
    }
}

// The most pixels a frame may have: PLAT_CLIP_PIXELS_MAX unless lowered.
static int64_t clip_pixels_max = PLAT_CLIP_PIXELS_MAX;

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

int plat_clip_open(const char* path, plat_clip** out, plat_clip_info* info)
{
    *out = nullptr;
    if (!path || !path[0])
        return PLAT_CLIP_NO_FILE;
    // Always the file protocol: a name never reaches a network or a device.
    char url[PLAT_PATH_MAX + 8];
    if ((size_t)snprintf(url, sizeof url, "file:%s", path) >= sizeof url)
        return PLAT_CLIP_NO_FILE;
    plat_clip* c = new (std::nothrow) plat_clip();
    if (!c)
        return PLAT_CLIP_NO_FILE;
    c->last = c->held = -1;
    c->allowance = PLAT_CLIP_DECODE_PIXELS;
    c->conv = spare.conv;
    spare.conv = clip_converter{};

    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    int r = avformat_open_input(&c->fmt, url, nullptr, &opts);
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
