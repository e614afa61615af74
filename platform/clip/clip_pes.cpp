// Video of an MPEG program stream other than MPEG-1/2 (H.264, MPEG-4),
// cut into pictures here. A packet of the stream (PES) carries the times
// of the first picture that begins in it and of no other; small pictures
// go many to a packet, and a picture may begin in one packet and end in the
// next. The library's own cutting gives a packet's times to the picture it
// is cutting when the packet comes in, which may be the one before the
// picture they belong to (two pictures with one time, the frames after
// them shifted; key frames untimed), so here the demuxer hands over its
// packets whole and a parser of our own cuts them: each picture takes the
// times of the packet it begins in when it is the first to begin there,
// else none (the decoder's pictures without a time are numbered on from
// the one before them). MPEG-1/2 video keeps the library's cutting, which
// times those streams' pictures right.
#include <cstring>

#include "platform/clip/clip_internal.h"

bool clip_pes_open(plat_clip* c)
{
    AVStream* st = c->fmt->streams[c->stream];
    const AVCodecID id = st->codecpar->codec_id;
    if (strcmp(c->fmt->iformat->name, "mpeg") || id == AV_CODEC_ID_MPEG1VIDEO || id == AV_CODEC_ID_MPEG2VIDEO)
        return true;
    // A codec without a parser: the demuxer's packets as they are.
    AVCodecParserContext* parser = av_parser_init(id);
    if (!parser)
        return true;
    av_parser_close(parser);
    clip_pes& s = c->pes;
    s.ctx = avcodec_alloc_context3(nullptr);
    s.in = av_packet_alloc();
    if (!s.ctx || !s.in || avcodec_parameters_to_context(s.ctx, st->codecpar) < 0)
        return false;
    // The packets whole from here on: a seek drops the library's parser and
    // what it read ahead, and no new one is made.
    c->fmt->flags |= AVFMT_FLAG_NOPARSE | AVFMT_FLAG_NOFILLIN;
    if (av_seek_frame(c->fmt, -1, 0, AVSEEK_FLAG_BYTE) < 0)
        return false;
    clip_pes_reset(c);
    return s.parser != nullptr;
}

void clip_pes_close(plat_clip* c)
{
    clip_pes& s = c->pes;
    av_parser_close(s.parser);
    s.parser = nullptr;
    avcodec_free_context(&s.ctx);
    av_packet_free(&s.in);
}

void clip_pes_reset(plat_clip* c)
{
    clip_pes& s = c->pes;
    if (!s.ctx)
        return;
    av_parser_close(s.parser);
    s.parser = av_parser_init(s.ctx->codec_id);
    av_packet_unref(s.in);
    s.in_used = 0;
    s.count = 0;
    s.fed = s.cut = 0;
    s.last_start = -1;
    s.ended = 0;
    // Read from the file's start, the first picture cut begins there; read
    // from elsewhere (a seek by bytes), it may be the end of one begun
    // before, whose packet was not read.
    s.first_unknown = avio_tell(c->fmt->pb) > 0;
}

// The picture just cut (`size` bytes at `out`, beginning `start` bytes into
// what the parser was given) into p: the times of the packet it begins in
// when it is the first to begin there, that packet's place in the file.
static int picture_out(plat_clip* c, AVPacket* p, const uint8_t* out, int size, int64_t start)
{
    clip_pes& s = c->pes;
    int32_t in = -1;   // the last packet beginning at or before the picture
    for (int32_t i = 0; i < s.count && s.packets[i].start <= start; i++)
        in = i;
    const bool first = in >= 0 && !s.first_unknown && s.packets[in].start > s.last_start;
    s.first_unknown = 0;
    s.last_start = start;
    if (av_new_packet(p, size) < 0)
        return AVERROR(ENOMEM);
    memcpy(p->data, out, (size_t)size);
    p->stream_index = c->stream;
    // No decoding time: the decoder gives a picture the decoding time of the
    // packet that brought it out (another picture's), which would stand for
    // its time where it has none.
    p->pts = first ? s.packets[in].pts : AV_NOPTS_VALUE;
    p->dts = AV_NOPTS_VALUE;
    p->pos = in >= 0 ? s.packets[in].pos : -1;
    const AVCodecParserContext* pc = s.parser;
    if (pc->key_frame == 1 || (pc->key_frame == -1 && pc->pict_type == AV_PICTURE_TYPE_I))
        p->flags |= AV_PKT_FLAG_KEY;
    // The packets before the one the picture begins in are done with.
    if (in > 0) {
        memmove(s.packets, s.packets + in, (size_t)(s.count - in) * sizeof s.packets[0]);
        s.count -= in;
    }
    return 0;
}

int clip_read(plat_clip* c, AVPacket* p)
{
    clip_pes& s = c->pes;
    if (!s.ctx)
        return av_read_frame(c->fmt, p);
    if (!s.parser)
        return AVERROR(ENOMEM);
    for (;;) {
        if (s.in_used < s.in->size || s.ended == 1) {
            uint8_t* out = nullptr;
            int out_size = 0;
            const uint8_t* data = s.ended ? nullptr : s.in->data + s.in_used;
            const int size = s.ended ? 0 : s.in->size - s.in_used;
            const int used =
                av_parser_parse2(s.parser, s.ctx, &out, &out_size, data, size, AV_NOPTS_VALUE, AV_NOPTS_VALUE, -1);
            if (used < 0 || used > size)
                return AVERROR_INVALIDDATA;
            // A parser that neither takes bytes nor gives a picture would be
            // asked the same for ever: the packet's rest is dropped.
            s.in_used = used == 0 && out_size <= 0 ? s.in->size : s.in_used + used;
            if (s.ended && (out_size <= 0 || ++s.flushed > CLIP_PES_MAX))
                s.ended = 2;   // the parser has given its last picture
            if (out_size > 0) {
                // The pictures cut lie end to end from where the parser began.
                s.cut += out_size;
                return picture_out(c, p, out, out_size, s.cut - out_size);
            }
            continue;
        }
        if (s.ended)
            return AVERROR_EOF;
        av_packet_unref(s.in);
        s.in_used = 0;
        const int r = av_read_frame(c->fmt, s.in);
        if (r < 0) {
            s.ended = 1;   // the parser's last pictures, then the end
            s.flushed = 0;
            continue;
        }
        if (s.in->stream_index != c->stream) {
            av_packet_move_ref(p, s.in);
            return 0;
        }
        // The packet begins where the bytes given to the parser end. A full
        // table drops its oldest (a picture over that many packets is damage).
        if (s.count == CLIP_PES_MAX) {
            memmove(s.packets, s.packets + 1, (size_t)(s.count - 1) * sizeof s.packets[0]);
            s.count--;
        }
        s.packets[s.count++] = clip_pes_packet{s.fed, s.in->pts, s.in->pos};
        s.fed += s.in->size;
    }
}
