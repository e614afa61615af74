// The places of a stream's pictures in showing order, as their own headers
// tell it, for streams of decoding times alone (AVI, raw MPEG video): a
// picture there is timed by the packet that made the decoder give it, and
// a drained decoder gives the pictures it holds one after the other,
// whatever stood between them. Where a file ends (or is read up to its
// open's size) after an anchor whose B-pictures are not there, the anchor
// came out right after the picture before it, a frame or more early: the
// numbers before its own showed it. Its place puts it at its own time, so
// the picture before holds over the missing ones.
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/clip/clip_internal.h"

// A stream's bits, read from the first: past the end they read as 0 and
// `over` is set.
struct order_bits {
    const uint8_t* d;
    int size;
    int64_t at;
    bool over;
};

static uint32_t bits_get(order_bits& b, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; i++, b.at++) {
        v <<= 1;
        if (b.at < (int64_t)b.size * 8)
            v |= (b.d[b.at >> 3] >> (7 - (b.at & 7))) & 1;
        else
            b.over = true;
    }
    return v;
}

// The place of the first start code `code` (its next byte) in data (the
// start code 00 00 01 code), from byte `from`; -1 none. With `mask`, the
// codes whose high bits match.
static int start_code(const uint8_t* d, int size, int from, uint8_t code, uint8_t mask = 0xFF)
{
    for (int i = from; i + 3 < size; i++)
        if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1 && (d[i + 3] & mask) == code)
            return i + 4;
    return -1;
}

// An MPEG-4 video object layer header (after its start code): the units a
// second of its pictures' times, and their bits.
static void vol_header(clip_order& o, const uint8_t* d, int size)
{
    order_bits b{d, size, 0, false};
    bits_get(b, 1 + 8);   // random access, object type
    int verid = 1;
    if (bits_get(b, 1)) {
        verid = (int)bits_get(b, 4);
        bits_get(b, 3);
    }
    if (bits_get(b, 4) == 15)
        bits_get(b, 16);   // the pixels' aspect, extended
    if (bits_get(b, 1)) {
        bits_get(b, 2 + 1);   // chroma format, low delay
        if (bits_get(b, 1))
            bits_get(b, 79);   // the buffer's parameters
    }
    const uint32_t shape = bits_get(b, 2);
    if (shape == 3 && verid != 1)
        bits_get(b, 4);
    bits_get(b, 1);
    const uint32_t res = bits_get(b, 16);
    if (b.over || res == 0)
        return;
    o.vop_res = (int32_t)res;
    o.vop_bits = 1;
    while (o.vop_bits < 16 && (1u << o.vop_bits) < res)
        o.vop_bits++;
}

// An MPEG-4 picture's time in frames (false: none found), its layer's
// header and group's time read on the way, as the decoder reads them: an
// anchor's second counts on from the anchor before it, a B-picture's from
// the one before that.
static bool vop_place(plat_clip* c, const AVPacket* p, double* at)
{
    clip_order& o = c->order;
    for (int i = start_code(p->data, p->size, 0, 0x20, 0xF0); i >= 0; i = start_code(p->data, p->size, i, 0x20, 0xF0))
        vol_header(o, p->data + i, p->size - i);
    const int gov = start_code(p->data, p->size, 0, 0xB3);
    const int vop = start_code(p->data, p->size, 0, 0xB6);
    if (vop < 0 || o.vop_res <= 0)
        return false;
    if (gov >= 0 && gov < vop) {
        order_bits g{p->data + gov, p->size - gov, 0, false};
        const int64_t hours = bits_get(g, 5), minutes = bits_get(g, 6);
        bits_get(g, 1);
        const int64_t seconds = bits_get(g, 6);
        if (!g.over)
            o.vop_base = seconds + 60 * (minutes + 60 * hours);
    }
    order_bits b{p->data + vop, p->size - vop, 0, false};
    const bool bpic = bits_get(b, 2) == 2;
    int64_t seconds = 0;
    while (bits_get(b, 1) && !b.over && seconds < 3600)
        seconds++;
    bits_get(b, 1);
    const int64_t part = bits_get(b, o.vop_bits);
    if (b.over)
        return false;
    if (!bpic) {
        o.vop_last_base = o.vop_base;
        o.vop_base += seconds;
    }
    const int64_t second = (bpic ? o.vop_last_base : o.vop_base) + (bpic ? seconds : 0);
    *at = ((double)second + (double)part / o.vop_res) * c->fps;
    return true;
}

// An H.264 packet's picture order count (false: none), by a parser of the
// reader's own that sees every packet sent; `fresh`: an IDR picture, whose
// count begins again.
static bool h264_place(plat_clip* c, const AVPacket* p, double* at, bool* fresh)
{
    clip_order& o = c->order;
    if (!o.parser) {
        o.parser = av_parser_init(AV_CODEC_ID_H264);
        o.ctx = avcodec_alloc_context3(nullptr);
        if (!o.parser || !o.ctx ||
            avcodec_parameters_to_context(o.ctx, c->fmt->streams[c->stream]->codecpar) < 0) {
            clip_order_free(c);
            o.kind = CLIP_ORDER_NONE;
            return false;
        }
        o.parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    }
    uint8_t* out = nullptr;
    int out_size = 0;
    o.parser->output_picture_number = INT_MIN;
    av_parser_parse2(o.parser, o.ctx, &out, &out_size, p->data, p->size, AV_NOPTS_VALUE, AV_NOPTS_VALUE, -1);
    const int poc = o.parser->output_picture_number;
    if (poc == INT_MIN)
        return false;
    *fresh = false;
    for (int i = start_code(p->data, p->size, 0, 0, 0); i >= 0 && !*fresh; i = start_code(p->data, p->size, i, 0, 0))
        *fresh = (p->data[i - 1] & 0x1F) == 5;   // the unit's header: an IDR picture's slice
    // Frames count two apart (a field between), unless the stream says
    // otherwise.
    o.poc_odd = o.poc_odd || (poc & 1);
    *at = poc;
    return true;
}

// An MPEG-1/2 packet's temporal reference (false: none); `fresh`: a group
// of pictures begins, whose first picture shown is 0.
static bool mpeg12_place(const AVPacket* p, double* at, bool* fresh)
{
    const int pic = start_code(p->data, p->size, 0, 0x00);
    if (pic < 0 || pic + 1 >= p->size)
        return false;
    const int gop = start_code(p->data, p->size, 0, 0xB8);
    *fresh = gop >= 0 && gop < pic;
    *at = (p->data[pic] << 2) | (p->data[pic + 1] >> 6);
    return true;
}

// How many of a place's units a frame takes.
static double unit_of(const clip_order& o)
{
    return o.kind == CLIP_ORDER_H264 && !o.poc_odd ? 2.0 : 1.0;
}

// Whether a packet may hold a picture: an MPEG-1/2 packet holds none
// without a picture's start code (a byte of a cut file's last chunk), and
// the decoder takes it without a word. Other decoders refuse such a packet
// themselves, and some make a picture of a packet of no start code (an
// MPEG-4 stream of packed B-pictures gives the one it holds for a dummy).
static bool has_picture(const clip_order& o, const AVPacket* p)
{
    if (o.kind != CLIP_ORDER_MPEG12)
        return true;
    return p->data && p->size > 0 && start_code(p->data, p->size, 0, 0x00) >= 0;
}

bool clip_order_sent(plat_clip* c, const AVPacket* p)
{
    clip_order& o = c->order;
    if (o.kind == CLIP_ORDER_UNSEEN) {
        const AVCodecParameters* par = c->fmt->streams[c->stream]->codecpar;
        const AVCodecID id = par->codec_id;
        o.kind = id == AV_CODEC_ID_H264                                         ? CLIP_ORDER_H264
                 : id == AV_CODEC_ID_MPEG1VIDEO || id == AV_CODEC_ID_MPEG2VIDEO ? CLIP_ORDER_MPEG12
                 : id == AV_CODEC_ID_MPEG4                                      ? CLIP_ORDER_MPEG4
                                                                                : CLIP_ORDER_NONE;
        o.from = AV_NOPTS_VALUE;
        if (o.kind == CLIP_ORDER_MPEG4 && par->extradata) {
            const int i = start_code(par->extradata, par->extradata_size, 0, 0x20, 0xF0);
            if (i >= 0)
                vol_header(o, par->extradata + i, par->extradata_size - i);
        }
    }
    if (!has_picture(o, p))
        return false;
    if (o.kind == CLIP_ORDER_NONE || !p->data || p->size <= 0)
        return true;
    double at = 0;
    bool fresh = false, known = false;
    if (o.kind == CLIP_ORDER_H264)
        known = h264_place(c, p, &at, &fresh);
    else if (o.kind == CLIP_ORDER_MPEG12)
        known = mpeg12_place(p, &at, &fresh);
    else
        known = vop_place(c, p, &at);
    if (!known)
        return true;
    if (fresh) {
        // Its first picture shown is shown as this packet is decoded: every
        // picture before it in the stream is shown before it.
        o.epoch++;
        o.from = p->dts != AV_NOPTS_VALUE && std::llabs(p->dts) < INT64_MAX / 4 ? p->dts : AV_NOPTS_VALUE;
        o.from_at = o.kind == CLIP_ORDER_H264 ? at : 0;
    }
    clip_placed& r = o.sent[c->sent_seq % CLIP_ORDER_MAX];
    r = clip_placed{c->sent_seq, o.epoch, at, o.from, o.from_at};
    return true;
}

// A time `frames` after `t`, AV_NOPTS_VALUE where that is no step a
// drained picture may take (none back, at most CLIP_ORDER_GAP_MAX).
static int64_t frames_on(const plat_clip* c, int64_t t, double frames)
{
    const double n = std::round(frames);
    if (!(n >= 0 && n <= CLIP_ORDER_GAP_MAX) || t == AV_NOPTS_VALUE)
        return AV_NOPTS_VALUE;
    return t + std::llround(n * c->tick);
}

int64_t clip_order_time(plat_clip* c, const AVFrame* f, int64_t t, bool drained)
{
    clip_order& o = c->order;
    const int64_t seq = f->reordered_opaque >> 2;
    const clip_placed* r = o.kind > CLIP_ORDER_NONE && seq > 0 ? &o.sent[seq % CLIP_ORDER_MAX] : nullptr;
    if (r && r->seq != seq)
        r = nullptr;   // no packet of this run's, or noted too long ago
    const bool first = o.given++ == 0;
    o.unplaced = 0;
    if (drained && o.kind > CLIP_ORDER_NONE) {
        // From the picture the decoder gave before it, where the two are of
        // one stretch, else from the stretch's first picture.
        const double unit = unit_of(o);
        int64_t placed = AV_NOPTS_VALUE;
        if (r && o.last_placed && o.last_epoch == r->epoch)
            placed = frames_on(c, o.last_time, (r->at - o.last_at) / unit);
        else if (r && r->from != AV_NOPTS_VALUE)
            placed = frames_on(c, r->from, (r->at - r->from_at) / unit);
        if (placed != AV_NOPTS_VALUE && placed > t)
            t = placed;
        // A run's first picture, given only as the decoder is drained (the
        // run's key frame, the file read before the decoder's delay was
        // met), where nothing tells its place: the pictures that would lead
        // it may be missing. A run from further back places it.
        o.unplaced = first && placed == AV_NOPTS_VALUE && c->codec->has_b_frames > 0;
    }
    o.last_placed = r != nullptr;
    if (r) {
        o.last_epoch = r->epoch;
        o.last_at = r->at;
        o.last_time = t;
    }
    return t;
}

void clip_order_restart(plat_clip* c)
{
    clip_order& o = c->order;
    o.epoch++;   // no place of the run before stands for the run's pictures
    o.from = AV_NOPTS_VALUE;
    o.given = 0;
    o.last_placed = 0;
    o.unplaced = 0;
}

void clip_order_free(plat_clip* c)
{
    av_parser_close(c->order.parser);
    c->order.parser = nullptr;
    avcodec_free_context(&c->order.ctx);
}
