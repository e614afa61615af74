// Writing sound files with libavformat and libavcodec (the show's music is
// made with this, and the tests make their clips with it).
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "platform/plat_audio.h"
#include "platform/plat_path.h"

// Encodes interleaved 16-bit samples into a sound file, with the encoder chosen by the name's
// extension. plat_audio_write_file opens the writer, cuts the samples into frames, converts each
// to the encoder's sample format and passes it to writer_send, which writes the packets that come
// out. A final null send drains the encoder before the trailer completes the file. The state lives
// in one zeroed struct, so writer_free can clean up after a failure at any step.
struct audio_writer {
    AVFormatContext* fmt;
    AVCodecContext* codec;
    AVStream* stream;
    SwrContext* swr;
    AVFrame* frame;
    AVPacket* packet;
    int opened_file;
};

// The FFmpeg free calls accept null members, but fmt is dereferenced and needs its own test. The
// file is closed before the context that holds pb is freed; the stream belongs to fmt and goes
// with it.
static void writer_free(audio_writer* w)
{
    av_packet_free(&w->packet);
    av_frame_free(&w->frame);
    swr_free(&w->swr);
    avcodec_free_context(&w->codec);
    if (w->fmt) {
        if (w->opened_file)
            avio_closep(&w->fmt->pb);
        avformat_free_context(w->fmt);
    }
}

// Looks at the last dot and matches case exactly: "a.b.ogg" gives libvorbis, while "a.WAV" gives
// null and makes writer_open fail.
static const char* encoder_for(const char* path)
{
    const char* dot = strrchr(path, '.');
    if (!dot)
        return nullptr;
    if (!strcmp(dot, ".wav"))
        return "pcm_s16le";
    if (!strcmp(dot, ".mp3"))
        return "libmp3lame";
    if (!strcmp(dot, ".ogg"))
        return "libvorbis";
    if (!strcmp(dot, ".flac"))
        return "flac";
    return nullptr;
}

// Sends one frame (null: the end) and writes the packets that come out.
static int writer_send(audio_writer* w, AVFrame* f)
{
    if (avcodec_send_frame(w->codec, f) < 0)
        return -1;
    // One frame may give no packet or several. EAGAIN means the encoder wants more input, EOF that
    // it is drained after the null frame.
    for (;;) {
        int r = avcodec_receive_packet(w->codec, w->packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return 0;
        if (r < 0)
            return -1;
        // The muxer may change the stream's time base when the header is written. At 44100 Hz,
        // timestamp 44100 would become 1000 in a 1/1000 base.
        av_packet_rescale_ts(w->packet, w->codec->time_base, w->stream->time_base);
        w->packet->stream_index = w->stream->index;
        if (av_interleaved_write_frame(w->fmt, w->packet) < 0)
            return -1;
    }
}

static int writer_open(audio_writer* w, const char* path, int rate, int channels)
{
    const char* name = encoder_for(path);
    const AVCodec* enc = name ? avcodec_find_encoder_by_name(name) : nullptr;
    if (!enc || avformat_alloc_output_context2(&w->fmt, nullptr, nullptr, path) < 0)
        return -1;
    w->stream = avformat_new_stream(w->fmt, nullptr);
    w->codec = avcodec_alloc_context3(enc);
    w->frame = av_frame_alloc();
    w->packet = av_packet_alloc();
    if (!w->stream || !w->codec || !w->frame || !w->packet)
        return -1;
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    w->codec->sample_rate = rate;
    // Takes the first format the encoder lists; the converter set up below bridges the gap from
    // 16-bit input.
    w->codec->sample_fmt = enc->sample_fmts ? enc->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    w->codec->time_base = AVRational{1, rate};
    w->codec->bit_rate = 128000;
    if (av_channel_layout_copy(&w->codec->ch_layout, &layout) < 0)
        return -1;
    // Such containers need the codec's headers up front, and the flag only counts if set before
    // avcodec_open2.
    if (w->fmt->oformat->flags & AVFMT_GLOBALHEADER)
        w->codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w->codec, enc, nullptr) < 0 ||
        avcodec_parameters_from_context(w->stream->codecpar, w->codec) < 0)
        return -1;
    w->stream->time_base = w->codec->time_base;
    // Rate and layout are the same on both sides, so only the sample format changes and no frames
    // are held back for resampling.
    if (swr_alloc_set_opts2(&w->swr, &layout, w->codec->sample_fmt, rate, &layout, AV_SAMPLE_FMT_S16, rate, 0,
                            nullptr) < 0 ||
        swr_init(w->swr) < 0)
        return -1;
    if (avio_open(&w->fmt->pb, path, AVIO_FLAG_WRITE) < 0)
        return -1;
    // Set only after a successful open, so writer_free closes just what was opened.
    w->opened_file = 1;
    return avformat_write_header(w->fmt, nullptr) < 0 ? -1 : 0;
}

int plat_audio_write_file(const char* path, const int16_t* samples, uint32_t frames, int rate, int channels)
{
    char name[PLAT_PATH_MAX];
    if (!samples || rate <= 0 || rate > 192000 || channels < 1 || channels > 8 ||
        plat_path_resolve(path, name, sizeof name) != 0)
        return -1;
    audio_writer w{};
    int ok = writer_open(&w, name, rate, channels) == 0;
    // A frame_size of 0 means the encoder takes any size, as PCM does. With 1024, 2500 frames go
    // out as 1024, 1024 and 452. The codec can be null here if the open failed.
    int chunk = w.codec && w.codec->frame_size > 0 ? w.codec->frame_size : 1024;
    int64_t pts = 0;
    for (uint32_t at = 0; ok && at < frames;) {
        int n = frames - at < (uint32_t)chunk ? (int)(frames - at) : chunk;
        // The encoder may still hold a reference to the last buffer, so each round drops ours and
        // gets a new one.
        av_frame_unref(w.frame);
        w.frame->nb_samples = n;
        w.frame->format = w.codec->sample_fmt;
        w.frame->sample_rate = rate;
        if (av_channel_layout_copy(&w.frame->ch_layout, &w.codec->ch_layout) < 0 ||
            av_frame_get_buffer(w.frame, 0) < 0) {
            ok = 0;
            break;
        }
        const uint8_t* in = (const uint8_t*)(samples + (size_t)at * channels);
        if (swr_convert(w.swr, w.frame->data, n, &in, n) != n) {
            ok = 0;
            break;
        }
        // Counted in samples, matching the 1/rate time base: 0, 1024, 2048 and so on.
        w.frame->pts = pts;
        pts += n;
        ok = writer_send(&w, w.frame) == 0;
        at += (uint32_t)n;
    }
    // With zero frames the loop is skipped and the drain and trailer follow the header directly.
    if (ok)
        ok = writer_send(&w, nullptr) == 0 && av_write_trailer(w.fmt) == 0;
    writer_free(&w);
    return ok ? 0 : -1;
}
