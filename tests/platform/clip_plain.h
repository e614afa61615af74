// A clip decoded the plain way, for the clip reader's tests to judge it
// by: FFmpeg's demuxer and decoder on one thread, every picture the
// decoder gives, and the number drawn in each (clip_fixture.h's blocks).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// The video packets of a file as FFmpeg's demuxer gives them: the earliest
// time (AV_NOPTS_VALUE none), the stream's time base, how many come before
// the first key frame's, and the numbers drawn in the pictures a plain
// decoding gives (one thread, every picture; -1 where not drawn whole),
// their times and whether the decoder patched them, in the order it gives
// them.
struct clip_plain {
    int64_t first = AV_NOPTS_VALUE;
    AVRational time_base{1, 1};
    int32_t before_key = -1;
    std::vector<int32_t> pictures;
    std::vector<int64_t> times;   // each picture's own time (else the decoder's guess), AV_NOPTS_VALUE none
    std::vector<bool> patched;    // the decoder marks it as patched where its data was lost
};

inline clip_plain clip_plain_decoding(const std::string& path)
{
    clip_plain r;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0)
        return r;
    // The times the file carries, none made up (the end of a picture a cut
    // stream begins with would take one before the stream's first).
    fmt->flags |= AVFMT_FLAG_NOFILLIN;
    const int s = avformat_find_stream_info(fmt, nullptr) >= 0
                      ? av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)
                      : -1;
    const AVCodec* dec = s >= 0 ? avcodec_find_decoder(fmt->streams[s]->codecpar->codec_id) : nullptr;
    AVCodecContext* cc = dec ? avcodec_alloc_context3(dec) : nullptr;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* f = av_frame_alloc();
    if (cc && pkt && f && avcodec_parameters_to_context(cc, fmt->streams[s]->codecpar) >= 0) {
        r.time_base = fmt->streams[s]->time_base;
        cc->thread_count = 1;
        const auto take = [&] {
            while (avcodec_receive_frame(cc, f) == 0) {
                int32_t k = 0;
                for (int32_t bit = 0; bit < 12 && k >= 0; bit++) {
                    int64_t sum = 0;
                    for (int32_t y = (bit / 4) * 16 + 4; y < (bit / 4) * 16 + 12; y++)
                        for (int32_t x = (bit % 4) * 16 + 4; x < (bit % 4) * 16 + 12; x++)
                            sum += f->data[0][(size_t)y * f->linesize[0] + x];
                    k = sum / 64 > 176 ? k | 1 << bit : sum / 64 < 80 ? k : -1;
                }
                r.pictures.push_back(k);
                r.times.push_back(f->pts != AV_NOPTS_VALUE ? f->pts : f->best_effort_timestamp);
                r.patched.push_back(f->decode_error_flags || (f->flags & AV_FRAME_FLAG_CORRUPT));
                av_frame_unref(f);
            }
        };
        int32_t packets = 0;
        if (avcodec_open2(cc, dec, nullptr) >= 0) {
            while (av_read_frame(fmt, pkt) >= 0) {
                if (pkt->stream_index == s) {
                    const int64_t t = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
                    if (t != AV_NOPTS_VALUE && (r.first == AV_NOPTS_VALUE || t < r.first))
                        r.first = t;
                    if ((pkt->flags & AV_PKT_FLAG_KEY) && r.before_key < 0)
                        r.before_key = packets;
                    packets++;
                    if (avcodec_send_packet(cc, pkt) >= 0)
                        take();
                }
                av_packet_unref(pkt);
            }
            avcodec_send_packet(cc, nullptr);
            take();
        }
    }
    av_frame_free(&f);
    av_packet_free(&pkt);
    avcodec_free_context(&cc);
    avformat_close_input(&fmt);
    return r;
}
