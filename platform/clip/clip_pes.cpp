// Video of an MPEG program or transport stream, cut into pictures here. A
// packet of the stream (PES) carries the times of the first picture that
// begins in it and of no other; in a program stream small pictures go many
// to a packet, and a picture may begin in one packet and end in the next.
// The library's own cutting gives a packet's times to the picture it is
// cutting when the packet comes in: where the start of a picture is split
// over two packets, or several pictures share one, that is the picture
// before the one they belong to (two pictures with one time, the frames
// after them shifted; key frames untimed). So here the demuxer hands over
// its packets whole and a parser of our own cuts them: each picture takes
// the times of the packet it begins in when it is the first to begin
// there, else none (clip_times.cpp numbers those).
#include <cstring>

#include "platform/clip/clip_internal.h"

bool clip_pes_open(plat_clip* c)
{
    AVStream* st = c->fmt->streams[c->stream];
    const AVCodecID id = st->codecpar->codec_id;
    const char* name = c->fmt->iformat->name;
    if (strcmp(name, "mpeg") && strcmp(name, "mpegts"))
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
    s.zero_end = 0;
    s.given_pos = -1;
    s.given_nth = 0;
    s.ended = 0;
    // Read from the file's start, the first picture cut begins there; read
    // from elsewhere (a seek by bytes), it may be the end of one begun
    // before, whose packet was not read.
    s.first_unknown = avio_tell(c->fmt->pb) > 0;
}

// Whether bytes the parser cut begin a picture: the first slice of an
// H.264 or HEVC picture (the first in it); MPEG video whose picture header
// the parser read (`pict_type`); any other codec's, as they come. The first
// bytes cut where the reading began (a stream cut short, a seek by bytes)
// may be the end of a picture begun before, which no decoder makes
// anything of.
static bool begins_picture(const plat_clip* c, const uint8_t* d, int size)
{
    const AVCodecID id = c->pes.ctx->codec_id;
    if (id == AV_CODEC_ID_MPEG1VIDEO || id == AV_CODEC_ID_MPEG2VIDEO || id == AV_CODEC_ID_MPEG4)
        return c->pes.parser->pict_type != AV_PICTURE_TYPE_NONE;
    if (id != AV_CODEC_ID_H264 && id != AV_CODEC_ID_HEVC)
        return true;
    for (int i = 0; i + 5 < size; i++)
        if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1) {
            // A picture's slice: its first bit says whether it is the first.
            if (id == AV_CODEC_ID_H264 && (d[i + 3] & 0x1F) >= 1 && (d[i + 3] & 0x1F) <= 5)
                return (d[i + 4] & 0x80) != 0;
            if (id == AV_CODEC_ID_HEVC && ((d[i + 3] >> 1) & 0x3F) < 32)
                return (d[i + 5] & 0x80) != 0;
            i += 2;
        }
    return false;
}

// Where the picture just cut (`size` bytes at `out`, `start` bytes into
// what the parser was given) begins. An H.264 or HEVC picture's first unit
// may have a start code of four bytes, a zero before the three the parsers
// cut at: they leave that zero on the picture before. A writer that coded
// the stream counts it as the picture's, so where a packet ends with it and
// the next begins with the other three, the picture begins in the first,
// and the times on the second are those of the picture after it. A writer
// that copied the stream from pictures a parser cut (a stream trimmed by
// stream copy) has the zero end the picture before, and each packet begins
// with a picture's three bytes and carries its times: where the packet the
// three bytes begin is timed and no other picture begins in it (the next
// one, whose three bytes end this one, `start + size`, begins in a later
// packet), the picture is that packet's.
static int64_t picture_begin(const clip_pes& s, const uint8_t* out, int size, int64_t start)
{
    const AVCodecID id = s.ctx->codec_id;
    if ((id != AV_CODEC_ID_H264 && id != AV_CODEC_ID_HEVC) || !s.zero_end || size < 3 || out[0] != 0 ||
        out[1] != 0 || out[2] != 1)
        return start;
    for (int32_t i = 0; i < s.count; i++)
        if (s.packets[i].start == start) {
            const int64_t end = i + 1 < s.count ? s.packets[i + 1].start : s.fed;
            if (s.packets[i].pts != AV_NOPTS_VALUE && start + size >= end)
                return start;
            break;
        }
    return start - 1;
}

// The picture just cut (`size` bytes at `out`, beginning `start` bytes into
// what the parser was given) into p: the times of the packet it begins in
// when it is the first to begin there, that packet's place in the file.
static int picture_out(plat_clip* c, AVPacket* p, const uint8_t* out, int size, int64_t start)
{
    clip_pes& s = c->pes;
    const int64_t begin = picture_begin(s, out, size, start);
    int32_t in = -1;   // the last packet beginning at or before the picture
    for (int32_t i = 0; i < s.count && s.packets[i].start <= begin; i++)
        in = i;
    bool first = in >= 0 && !s.first_unknown && s.packets[in].start > s.last_start;
    if (s.last_start < 0) {
        // The first picture cut where the reading began (a stream cut short,
        // a seek by bytes) may be the end of one begun before, run into the
        // next by the parser: a packet with a time that lies wholly inside
        // it, in which no picture would begin, is where that next one
        // begins.
        for (int32_t i = in + 1; i < s.count; i++) {
            const int64_t end = i + 1 < s.count ? s.packets[i + 1].start : s.fed;
            if (s.packets[i].start > start && end <= start + size && s.packets[i].pts != AV_NOPTS_VALUE) {
                in = i;
                first = true;
            }
        }
    }
    s.first_unknown = 0;
    s.last_start = begin;
    if (av_new_packet(p, size) < 0)
        return AVERROR(ENOMEM);
    memcpy(p->data, out, (size_t)size);
    p->stream_index = c->stream;
    p->pts = first ? s.packets[in].pts : AV_NOPTS_VALUE;
    p->dts = first ? s.packets[in].dts : AV_NOPTS_VALUE;
    p->pos = in >= 0 ? s.packets[in].pos : -1;
    s.given_nth = p->pos >= 0 && p->pos == s.given_pos ? s.given_nth + 1 : 0;
    s.given_pos = p->pos;
    c->read_nth = s.given_nth;
    c->read_pict = s.parser->pict_type;
    const AVCodecID id = s.ctx->codec_id;
    c->read_poc = id == AV_CODEC_ID_H264 || id == AV_CODEC_ID_HEVC ? s.parser->output_picture_number : CLIP_POC_NONE;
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

// Room in a full table of packets. A picture is cut once the parser meets
// the start of the next: every byte given to it before the picture not
// cut yet begins (`cut`) belongs to pictures cut already, and every byte
// after it up to the last few to a picture that began there. So only two
// kinds of packet are still needed: the one that picture begins in, and
// the newest, where the next picture may begin (its start code split over
// the two newest). Packets before the one the picture begins in go first;
// then those wholly inside it (a key frame of a high-rate stream spans a
// hundred packets and more), the oldest of them; past them (damage, a
// parser that cuts nothing), the oldest packet.
static void make_room(clip_pes& s)
{
    // the last packet beginning at or before `cut` (or the zero before it,
    // which may be the next picture's first byte: see picture_begin)
    const int64_t from = s.cut - (s.zero_end ? 1 : 0);
    int32_t begins = 0;
    while (begins + 1 < s.count && s.packets[begins + 1].start <= from)
        begins++;
    const int32_t drop = begins == 0 && 1 < s.count - 2 ? 1 : 0;
    memmove(s.packets + drop, s.packets + drop + 1, (size_t)(s.count - drop - 1) * sizeof s.packets[0]);
    s.count--;
}

// A packet's time of a container of 31-bit times (see clip_fold31).
static void fold_time(plat_clip* c, int64_t* t)
{
    const int64_t folded = clip_fold31(c, *t);
    if (folded != *t)
        c->folded = 1;
    *t = folded;
}

int clip_read(plat_clip* c, AVPacket* p)
{
    clip_pes& s = c->pes;
    c->read_nth = 0;
    c->read_pict = AV_PICTURE_TYPE_NONE;
    c->read_poc = CLIP_POC_NONE;
    if (!s.ctx) {
        const int r = av_read_frame(c->fmt, p);
        // A raw stream's times are the parser's, from the codec's own
        // counts, which begin again where two streams are joined: its
        // pictures are numbered by their count.
        if (r >= 0 && c->timeless && p->stream_index == c->stream)
            p->pts = p->dts = AV_NOPTS_VALUE;
        if (r >= 0 && c->folds && p->stream_index == c->stream) {
            fold_time(c, &p->pts);
            fold_time(c, &p->dts);
        }
        return r;
    }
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
                if (s.last_start < 0 && !begins_picture(c, out, out_size)) {
                    s.zero_end = out[out_size - 1] == 0;
                    continue;   // the end of a picture begun before the reading
                }
                const int r = picture_out(c, p, out, out_size, s.cut - out_size);
                s.zero_end = out[out_size - 1] == 0;
                return r;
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
        // The packet begins where the bytes given to the parser end.
        if (s.count == CLIP_PES_MAX)
            make_room(s);
        s.packets[s.count++] = clip_pes_packet{s.fed, s.in->pts, s.in->dts, s.in->pos};
        s.fed += s.in->size;
    }
}
