// The decoder thread of a music stream: reads the file with libavformat,
// decodes with libavcodec, converts to the mix format with libswresample and
// fills the stream's ring, carrying out seeks on the way.
#include <cstring>
#include <new>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "platform/plat_audio_stream.h"
#include "platform/plat_av_log.h"
#include "platform/plat_clock.h"
#include "platform/plat_path.h"

// Packets read in one go without getting a frame before the thread looks at
// its stop and seek requests again.
#define DECODE_PACKETS_PER_PASS 64
// The thread's nap while the ring is full or the file has ended.
#define DECODE_IDLE_MS 2

struct audio_decoder {
    AVFormatContext* fmt;
    AVCodecContext* codec;
    SwrContext* swr;
    AVPacket* packet;
    AVFrame* frame;
    int stream_index;
    AVRational time_base;
    int64_t start_pts;     // the stream's first timestamp (0 when unknown)
    int draining;          // the file is read; the codec gives its last frames

    // The converter's input, to notice format changes within the file.
    int in_format;
    int in_rate;
    AVChannelLayout in_layout;

    // Converted frames not yet in the ring.
    std::vector<int16_t> pending;
    uint32_t pending_frames;
    uint32_t pending_done;

    // After a seek: frames before this position are dropped (-1: none).
    int64_t skip_to;
};

void audio_decoder_free(audio_decoder* d)
{
    if (!d)
        return;
    swr_free(&d->swr);
    av_channel_layout_uninit(&d->in_layout);
    av_frame_free(&d->frame);
    av_packet_free(&d->packet);
    avcodec_free_context(&d->codec);
    avformat_close_input(&d->fmt);
    delete d;
}

audio_decoder* audio_decoder_open(const char* path)
{
    if (!path || !path[0])
        return nullptr;
    // Always the file protocol: a name never reaches a network or a device.
    char url[PLAT_PATH_MAX + 8];
    if ((size_t)snprintf(url, sizeof url, "file:%s", path) >= sizeof url)
        return nullptr;
    // The library's errors to the show's log, its warnings unsaid (an mp3
    // warns about the encoder's delay and padding it skips at every open,
    // seek and end).
    plat_av_log_init();

    audio_decoder* d = new (std::nothrow) audio_decoder();
    if (!d)
        return nullptr;
    d->skip_to = -1;
    d->in_format = -1;

    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    int r = avformat_open_input(&d->fmt, url, nullptr, &opts);
    av_dict_free(&opts);
    if (r < 0 || avformat_find_stream_info(d->fmt, nullptr) < 0) {
        audio_decoder_free(d);
        return nullptr;
    }
    const AVCodec* codec = nullptr;
    d->stream_index = av_find_best_stream(d->fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (d->stream_index < 0 || !codec) {
        audio_decoder_free(d);
        return nullptr;
    }
    for (unsigned i = 0; i < d->fmt->nb_streams; i++)
        if ((int)i != d->stream_index)
            d->fmt->streams[i]->discard = AVDISCARD_ALL;
    AVStream* st = d->fmt->streams[d->stream_index];
    d->time_base = st->time_base;
    d->start_pts = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;

    d->codec = avcodec_alloc_context3(codec);
    d->packet = av_packet_alloc();
    d->frame = av_frame_alloc();
    if (!d->codec || !d->packet || !d->frame || avcodec_parameters_to_context(d->codec, st->codecpar) < 0) {
        audio_decoder_free(d);
        return nullptr;
    }
    d->codec->thread_count = 1;   // no threads of the codec's own
    if (avcodec_open2(d->codec, codec, nullptr) < 0) {
        audio_decoder_free(d);
        return nullptr;
    }
    return d;
}

// Sets the converter up for the frame's format; 0 on success.
static int decoder_converter_for(audio_decoder* d, const AVFrame* f)
{
    if (d->swr && f->format == d->in_format && f->sample_rate == d->in_rate &&
        av_channel_layout_compare(&f->ch_layout, &d->in_layout) == 0)
        return 0;
    swr_free(&d->swr);
    av_channel_layout_uninit(&d->in_layout);
    d->in_format = -1;
    int channels = f->ch_layout.nb_channels;
    if (f->sample_rate <= 0 || f->sample_rate > 1000000 || channels <= 0 || channels > 64)
        return -1;
    AVChannelLayout in{};
    if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, channels);
    else if (av_channel_layout_copy(&in, &f->ch_layout) < 0)
        return -1;
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    int r = swr_alloc_set_opts2(&d->swr, &out, AV_SAMPLE_FMT_S16, PLAT_AUDIO_RATE, &in,
                                (AVSampleFormat)f->format, f->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    if (r < 0 || swr_init(d->swr) < 0) {
        swr_free(&d->swr);
        return -1;
    }
    d->in_format = f->format;
    d->in_rate = f->sample_rate;
    if (av_channel_layout_copy(&d->in_layout, &f->ch_layout) < 0) {
        swr_free(&d->swr);
        return -1;
    }
    return 0;
}

// Converts input (null: the converter's delayed frames) into pending.
static void decoder_convert(audio_decoder* d, const uint8_t** data, int in_frames)
{
    if (!d->swr)
        return;
    int room = swr_get_out_samples(d->swr, in_frames);
    if (room <= 0)
        return;
    d->pending.resize((size_t)room * PLAT_AUDIO_CHANNELS);
    uint8_t* out = (uint8_t*)d->pending.data();
    int n = swr_convert(d->swr, &out, room, data, in_frames);
    d->pending_frames = n > 0 ? (uint32_t)n : 0;
    d->pending_done = 0;
}

// Drops the converted frames that lie before a seek's target.
static void decoder_skip_to_target(audio_decoder* d, int64_t frame_pts)
{
    if (d->skip_to < 0)
        return;
    if (frame_pts == AV_NOPTS_VALUE) {
        d->skip_to = -1;
        return;
    }
    int64_t start = av_rescale_q(frame_pts - d->start_pts, d->time_base, AVRational{1, PLAT_AUDIO_RATE});
    int64_t skip = d->skip_to - start;
    if (skip >= (int64_t)d->pending_frames) {
        d->pending_done = d->pending_frames;   // the whole frame lies before the target
        return;
    }
    if (skip > 0)
        d->pending_done = (uint32_t)skip;
    d->skip_to = -1;
}

// Decodes the next frame into pending. 1: got frames (or nothing yet, call
// again), 0: the file has ended.
static int decoder_next(audio_decoder* d)
{
    for (int packets = 0; packets < DECODE_PACKETS_PER_PASS; packets++) {
        int r = avcodec_receive_frame(d->codec, d->frame);
        if (r == 0) {
            if (decoder_converter_for(d, d->frame) == 0) {
                decoder_convert(d, (const uint8_t**)d->frame->extended_data, d->frame->nb_samples);
                decoder_skip_to_target(d, d->frame->best_effort_timestamp);
            }
            av_frame_unref(d->frame);
            return 1;
        }
        if (r != AVERROR(EAGAIN)) {
            // End of the stream (or a codec that gave up): the converter's
            // delayed frames are the last ones.
            decoder_convert(d, nullptr, 0);
            return 0;
        }
        if (d->draining)
            return 0;
        r = av_read_frame(d->fmt, d->packet);
        if (r < 0) {
            d->draining = 1;
            avcodec_send_packet(d->codec, nullptr);
            continue;
        }
        if (d->packet->stream_index == d->stream_index)
            avcodec_send_packet(d->codec, d->packet);   // a bad packet is skipped
        av_packet_unref(d->packet);
    }
    return 1;
}

static void decoder_seek(audio_decoder* d, int64_t frame)
{
    int64_t ts = d->start_pts + av_rescale_q(frame, AVRational{1, PLAT_AUDIO_RATE}, d->time_base);
    av_seek_frame(d->fmt, d->stream_index, ts, AVSEEK_FLAG_BACKWARD);   // on failure: on from here
    avcodec_flush_buffers(d->codec);
    if (d->swr)
        swr_init(d->swr);   // drops what the converter held
    d->draining = 0;
    d->pending_frames = 0;
    d->pending_done = 0;
    d->skip_to = frame;
}

// Copies pending frames into the ring as far as they fit; 1 when all went.
static int decoder_push(plat_audio_stream* s)
{
    audio_decoder* d = s->dec;
    uint64_t w = s->write_pos.load(std::memory_order_relaxed);
    uint64_t r = s->read_pos.load(std::memory_order_acquire);
    uint64_t disc = s->discard_pos.load(std::memory_order_relaxed);
    if (r < disc)
        r = disc;
    uint32_t room = PLAT_AUDIO_RING_FRAMES - (uint32_t)(w - r);
    uint32_t left = d->pending_frames - d->pending_done;
    uint32_t n = left < room ? left : room;
    const int16_t* src = d->pending.data() + (size_t)d->pending_done * PLAT_AUDIO_CHANNELS;
    for (uint32_t i = 0; i < n;) {
        uint32_t at = (uint32_t)((w + i) & (PLAT_AUDIO_RING_FRAMES - 1));
        uint32_t run = PLAT_AUDIO_RING_FRAMES - at;
        if (run > n - i)
            run = n - i;
        memcpy(s->ring + (size_t)at * PLAT_AUDIO_CHANNELS, src + (size_t)i * PLAT_AUDIO_CHANNELS,
               (size_t)run * PLAT_AUDIO_CHANNELS * sizeof(int16_t));
        i += run;
    }
    d->pending_done += n;
    s->write_pos.store(w + n, std::memory_order_release);
    return d->pending_done == d->pending_frames;
}

int audio_decoder_run(void* arg)
{
    plat_audio_stream* s = (plat_audio_stream*)arg;
    audio_decoder* d = s->dec;
    uint32_t done = s->seek_done.load();
    while (!s->thread.stop.load()) {
        uint32_t gen = s->seek_gen.load(std::memory_order_acquire);
        if (gen != done) {
            decoder_seek(d, s->seek_frame.load());
            s->discard_pos.store(s->write_pos.load(std::memory_order_relaxed), std::memory_order_release);
            s->at_end.store(0);
            done = gen;
            s->seek_done.store(gen, std::memory_order_release);
            continue;
        }
        if (d->pending_done < d->pending_frames) {
            if (!decoder_push(s))
                plat_sleep_ms(DECODE_IDLE_MS);
            continue;
        }
        if (s->at_end.load()) {
            plat_sleep_ms(DECODE_IDLE_MS);
            continue;
        }
        if (!decoder_next(d) && d->pending_done == d->pending_frames)
            s->at_end.store(1);
    }
    return 0;
}
