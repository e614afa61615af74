// Test clips: frames drawn by a function, written as an uncompressed AVI
// through the show's own AVI writer, or encoded with libavcodec into MP4
// (mpeg4, a key frame every 12 frames, B-frames) or Matroska (ffv1), or into
// any container and codec FFmpeg writes, from pixels or from planes filled
// as they are coded, with the colour tags given.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "config/avi.h"

// The colour of pixel (x, y) of frame n (y = 0 the top row), as B, G, R, x.
typedef std::function<uint32_t(int32_t n, int32_t x, int32_t y)> clip_pixel_fn;

// Frame n codes n: blue = n, green = x x 4, red = y x 4 (both wrapping).
inline uint32_t clip_pattern(int32_t n, int32_t x, int32_t y)
{
    return (uint32_t)(n & 0xFF) | (uint32_t)((x * 4) & 0xFF) << 8 | (uint32_t)((y * 4) & 0xFF) << 16;
}

// The frame as the clip reader gives it: rows bottom first.
inline std::vector<uint32_t> clip_frame_bottom_up(const clip_pixel_fn& fn, int32_t n, int32_t w, int32_t h)
{
    std::vector<uint32_t> px((size_t)w * h);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            px[(size_t)(h - 1 - y) * w + x] = fn(n, x, y) & 0xFFFFFF;
    return px;
}

// An uncompressed AVI (width a multiple of 4). True when written.
inline bool clip_write_avi(const std::string& path, int32_t w, int32_t h, int32_t frames, int32_t fps,
                           const clip_pixel_fn& fn = clip_pattern)
{
    if (avi_open(path.c_str(), w, h, fps) != 0)
        return false;
    std::vector<uint32_t> px((size_t)w * h);
    bool ok = true;
    for (int32_t n = 0; n < frames; n++) {
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++)
                px[(size_t)y * w + x] = fn(n, x, y);
        ok = ok && avi_write_frame(px.data(), w * 4) == avi_frame_bytes;
    }
    avi_close();
    return ok;
}

// How a clip of clip_write_coded is made: the muxer, the encoder, a key
// frame every gop frames, up to b_frames B-frames, and the frames' times
// (time_den units a second; null: frame k at k / fps).
struct clip_coding {
    const char* container;
    const char* codec;
    int32_t gop;
    int32_t b_frames;
    int32_t time_den = 0;
    int64_t (*time_of)(int32_t k) = nullptr;
    const char* muxer_options = nullptr;   // "key=value:key=value"
    int64_t bit_rate = 600000;             // 0: the encoder's own
    int32_t qmax = 8;                      // 0: the encoder's own
    bool gop_fixed = true;                 // no key frames between (else the encoder's choice)
    const char* codec_options = nullptr;   // the encoder's own, "key=value;key=value" (as "crf=23")
    int32_t threads = 1;                   // the encoder's threads (0: as many as it likes)
    bool dts_in_order = false;             // packets' decoding times their order, one unit apart, their
                                           // times time_of's (an intra codec's pictures out of time order)
    const char* pixel_format = nullptr;    // the encoder's input (as "rgb24"; null: 4:2:0 or its first)
    void (*reshape)(std::vector<uint8_t>& data) = nullptr;   // changes each packet's bytes before it is written
    AVColorSpace colorspace = AVCOL_SPC_UNSPECIFIED;   // the matrix the stream declares (its primaries and
                                                       // transfer the same where they have one)
    AVColorRange color_range = AVCOL_RANGE_UNSPECIFIED;
    // Called after each frame with how many were given to the encoder, the
    // muxer's bytes so far flushed to the file: the file as a recording in
    // progress leaves it (its header not yet rewritten).
    std::function<void(int32_t frames)> recording = nullptr;
};

// Fills frame n whole: w x h pixels, top row first, as B, G, R, x.
typedef std::function<void(int32_t n, uint32_t* px, int32_t w, int32_t h)> clip_fill_fn;

// Fills frame n's planes in the encoder's pixel format (f->format: 4:2:0,
// or else the encoder's first); false when it cannot.
typedef std::function<bool(int32_t n, AVFrame* f)> clip_planes_fn;

// A clip through any muxer and encoder FFmpeg has, its frames' planes
// filled by planes. True when written.
inline bool clip_write_planes(const std::string& path, const clip_coding& k, int32_t w, int32_t h, int32_t frames,
                              int32_t fps, const clip_planes_fn& planes)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(k.codec);
    if (!codec)
        return false;
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, k.container, path.c_str()) < 0 || !fmt)
        return false;
    // No random ids (Matroska's and WebM's, Ogg's serial numbers): the same
    // frames are the same bytes on every run.
    fmt->flags |= AVFMT_FLAG_BITEXACT;
    AVStream* st = avformat_new_stream(fmt, nullptr);
    AVCodecContext* cc = avcodec_alloc_context3(codec);
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    bool ok = st && cc && frame && pkt;
    const int32_t den = k.time_of ? k.time_den : fps;
    if (ok) {
        cc->width = w;
        cc->height = h;
        cc->time_base = AVRational{1, den};
        cc->framerate = AVRational{fps, 1};
        cc->pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
        for (const AVPixelFormat* f = codec->pix_fmts; f && *f != AV_PIX_FMT_NONE; f++)
            if (*f == AV_PIX_FMT_YUV420P || *f == AV_PIX_FMT_YUVJ420P) {
                cc->pix_fmt = *f;
                break;
            }
        if (k.pixel_format)
            cc->pix_fmt = av_get_pix_fmt(k.pixel_format);
        cc->colorspace = k.colorspace;
        cc->color_range = k.color_range;
        if (k.colorspace == AVCOL_SPC_BT709 || k.colorspace == AVCOL_SPC_SMPTE170M) {
            cc->color_primaries = (AVColorPrimaries)k.colorspace;
            cc->color_trc = (AVColorTransferCharacteristic)k.colorspace;
        }
        cc->thread_count = k.threads;
        cc->gop_size = k.gop;
        if (k.gop_fixed)
            cc->keyint_min = k.gop;
        cc->max_b_frames = k.b_frames;
        if (k.bit_rate)
            cc->bit_rate = k.bit_rate;
        if (k.qmax)
            cc->qmax = k.qmax;
        if (fmt->oformat->flags & AVFMT_GLOBALHEADER)
            cc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* opts = nullptr;
        if (std::string(k.codec) == "libx264") {
            av_dict_set(&opts, "preset", "veryfast", 0);
            av_dict_set(&opts, "x264-params", "scenecut=0", 0);
        }
        if (std::string(k.codec) == "libvpx")
            av_dict_set(&opts, "deadline", "realtime", 0);
        if (k.codec_options)
            av_dict_parse_string(&opts, k.codec_options, "=", ";", 0);
        if (std::string(k.codec) == "libx264") {
            // x264's macroblock tree reads memory it never set where the
            // machine has AVX-512 (its clips came out as other bytes from
            // run to run, and under MALLOC_PERTURB_): without it, the same
            // frames are the same bytes every run.
            const AVDictionaryEntry* e = av_dict_get(opts, "x264-params", nullptr, 0);
            const std::string params = std::string(e ? e->value : "") + (e && e->value[0] ? ":" : "") + "mbtree=0";
            av_dict_set(&opts, "x264-params", params.c_str(), 0);
        }
        ok = avcodec_open2(cc, codec, &opts) >= 0 && avcodec_parameters_from_context(st->codecpar, cc) >= 0;
        av_dict_free(&opts);
    }
    if (ok) {
        st->time_base = cc->time_base;
        AVDictionary* opts = nullptr;
        if (k.muxer_options)
            av_dict_parse_string(&opts, k.muxer_options, "=", ":", 0);
        ok = avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(fmt, &opts) >= 0;
        av_dict_free(&opts);
    }
    if (ok) {
        frame->format = cc->pix_fmt;
        frame->width = w;
        frame->height = h;
        frame->colorspace = k.colorspace;
        frame->color_range = k.color_range;
        ok = av_frame_get_buffer(frame, 0) >= 0;
    }
    int64_t written = 0;
    auto drain = [&](const AVFrame* f) {
        if (avcodec_send_frame(cc, f) < 0)
            return false;
        while (avcodec_receive_packet(cc, pkt) == 0) {
            if (k.dts_in_order) {
                pkt->pts = k.time_of ? k.time_of((int32_t)written) : written;
                pkt->dts = written++;
            }
            // Each frame lasts to the next one's time (the last one a frame at the rate).
            pkt->duration = 1;
            for (int32_t f = 0; k.time_of && f < frames; f++)
                if (k.time_of(f) == pkt->pts)
                    pkt->duration = f + 1 < frames ? k.time_of(f + 1) - pkt->pts : den / fps;
            if (k.reshape) {
                std::vector<uint8_t> data(pkt->data, pkt->data + pkt->size);
                k.reshape(data);
                if (av_packet_make_writable(pkt) < 0)
                    return false;
                if (data.size() > (size_t)pkt->size) {
                    if (av_grow_packet(pkt, (int)(data.size() - (size_t)pkt->size)) < 0)
                        return false;
                } else {
                    av_shrink_packet(pkt, (int)data.size());
                }
                memcpy(pkt->data, data.data(), data.size());
            }
            av_packet_rescale_ts(pkt, cc->time_base, st->time_base);
            pkt->stream_index = st->index;
            if (av_interleaved_write_frame(fmt, pkt) < 0)
                return false;
        }
        return true;
    };
    for (int32_t n = 0; ok && n < frames; n++) {
        ok = av_frame_make_writable(frame) >= 0 && planes(n, frame);
        frame->pts = k.time_of && !k.dts_in_order ? k.time_of(n) : n;   // the encoder takes them in order
        ok = ok && drain(frame);
        if (ok && k.recording) {
            avio_flush(fmt->pb);
            k.recording(n + 1);
        }
    }
    if (ok)
        ok = drain(nullptr) && av_write_trailer(fmt) >= 0;
    if (fmt && fmt->pb)
        avio_closep(&fmt->pb);
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&cc);
    avformat_free_context(fmt);
    return ok;
}

// A clip through any muxer and encoder FFmpeg has (frames filled by fill,
// converted to the encoder's pixel format). True when written.
inline bool clip_write_filled(const std::string& path, const clip_coding& k, int32_t w, int32_t h, int32_t frames,
                              int32_t fps, const clip_fill_fn& fill)
{
    std::vector<uint32_t> px((size_t)w * h);
    SwsContext* sws = nullptr;
    const bool ok = clip_write_planes(path, k, w, h, frames, fps, [&](int32_t n, AVFrame* f) {
        if (!sws)
            sws = sws_getContext(w, h, AV_PIX_FMT_BGR0, w, h, (AVPixelFormat)f->format, SWS_BILINEAR, nullptr,
                                 nullptr, nullptr);
        fill(n, px.data(), w, h);
        const uint8_t* src[4] = {(const uint8_t*)px.data(), nullptr, nullptr, nullptr};
        int stride[4] = {4 * w, 0, 0, 0};
        return sws && sws_scale(sws, src, stride, 0, h, f->data, f->linesize) == h;
    });
    sws_freeContext(sws);
    return ok;
}

// A clip through any muxer and encoder FFmpeg has, frames of fn.
inline bool clip_write_coded(const std::string& path, const clip_coding& k, int32_t w, int32_t h, int32_t frames,
                             int32_t fps, const clip_pixel_fn& fn = clip_pattern)
{
    return clip_write_filled(path, k, w, h, frames, fps, [&](int32_t n, uint32_t* px, int32_t fw, int32_t fh) {
        for (int32_t y = 0; y < fh; y++)
            for (int32_t x = 0; x < fw; x++)
                px[(size_t)y * fw + x] = fn(n, x, y);
    });
}

// A clip written as a recorder writes it (k, frames of fn), its file
// copied as it stood once each of the frame counts in `at` was given to
// the encoder, into path + "." + that count: the recording in progress,
// which the finished file (path) is the same bytes as, grown, its header
// rewritten. True when written.
inline bool clip_write_recording(const std::string& path, clip_coding k, int32_t w, int32_t h, int32_t frames,
                                 int32_t fps, const std::vector<int32_t>& at, const clip_pixel_fn& fn = clip_pattern)
{
    bool copied = true;
    k.recording = [&](int32_t given) {
        for (const int32_t a : at)
            if (a == given) {
                std::ifstream in(path, std::ios::binary);
                std::ofstream out(path + "." + std::to_string(a), std::ios::binary | std::ios::trunc);
                out << in.rdbuf();
                copied = copied && (bool)out;
            }
    };
    return clip_write_coded(path, k, w, h, frames, fps, fn) && copied;
}

// An encoded clip: container "mp4" with mpeg4 (a key frame every gop
// frames, 12 unless given, two B-frames), "m4v" (the same mpeg4 stream bare,
// so two such files end to end are one stream) or "matroska" with ffv1. True
// when written.
inline bool clip_write_encoded(const std::string& path, const char* container, int32_t w, int32_t h,
                               int32_t frames, int32_t fps, const clip_pixel_fn& fn = clip_pattern,
                               int32_t gop = 12)
{
    const bool mp4 = std::string(container) == "mp4" || std::string(container) == "m4v";
    clip_coding k{container, mp4 ? "mpeg4" : "ffv1", mp4 ? gop : 12, mp4 ? 2 : 0};
    k.bit_rate = mp4 ? 400000 : 0;
    k.qmax = 0;
    k.gop_fixed = false;
    return clip_write_coded(path, k, w, h, frames, fps, fn);
}

// A bare mpeg4 stream that changes its size on the way: two black 64 x 48
// frames (the size its header tells), then frames of w x h. True when written.
inline bool clip_write_grown(const std::string& path, int32_t w, int32_t h, int32_t frames,
                             const clip_pixel_fn& fn = clip_pattern, int32_t gop = 12)
{
    const clip_pixel_fn black = [](int32_t, int32_t, int32_t) { return 0u; };
    const std::string small = path + ".small", big = path + ".big";
    bool ok = clip_write_encoded(small, "m4v", 64, 48, 2, 25, black) &&
              clip_write_encoded(big, "m4v", w, h, frames, 25, fn, gop);
    if (ok) {
        std::ofstream out(path, std::ios::binary);
        for (const std::string* part : {&small, &big}) {
            std::ifstream in(*part, std::ios::binary);
            out << in.rdbuf();
        }
        ok = (bool)out;
    }
    std::remove(small.c_str());
    std::remove(big.c_str());
    return ok;
}


// The top-level box of a type in an MP4 file's bytes: where it begins and
// its size. False when there is none.
inline bool clip_mp4_box(const std::vector<uint8_t>& b, const char* type, size_t* at, size_t* size)
{
    for (size_t i = 0; i + 8 <= b.size();) {
        const size_t n = (size_t)b[i] << 24 | (size_t)b[i + 1] << 16 | (size_t)b[i + 2] << 8 | b[i + 3];
        if (n < 8)
            return false;
        if (!memcmp(&b[i + 4], type, 4)) {
            *at = i;
            *size = n;
            return true;
        }
        i += n;
    }
    return false;
}

// An MP4 header over another clip's data: an H.264 clip's header and sample
// table (w x h, frames of fn, a key frame every gop frames) with an MPEG-4
// clip's pictures at 320 x 240 in its data box, so no sample is a picture.
// True when written.
inline bool clip_write_foreign_body(const std::string& path, int32_t w, int32_t h, int32_t frames,
                                    const clip_pixel_fn& fn = clip_pattern, int32_t gop = 12)
{
    const std::string own = path + ".own", other = path + ".other";
    bool ok = clip_write_coded(own, clip_coding{"mp4", "libx264", gop, 2}, w, h, frames, 25, fn) &&
              clip_write_coded(other, clip_coding{"mp4", "mpeg4", 12, 2}, 320, 240, frames, 25);
    std::vector<uint8_t> a, b;
    for (auto [name, bytes] : {std::pair<const std::string*, std::vector<uint8_t>*>{&own, &a}, {&other, &b}}) {
        std::ifstream in(*name, std::ios::binary);
        bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::remove(name->c_str());
    }
    size_t a_at, a_size, b_at, b_size;
    ok = ok && clip_mp4_box(a, "mdat", &a_at, &a_size) && clip_mp4_box(b, "mdat", &b_at, &b_size) &&
         a_size <= b_size && a_at + a_size <= a.size() && b_at + a_size <= b.size();
    if (ok) {
        memcpy(&a[a_at + 8], &b[b_at + 8], a_size - 8);
        std::ofstream out(path, std::ios::binary);
        out.write((const char*)a.data(), (std::streamsize)a.size());
        ok = (bool)out;
    }
    return ok;
}
