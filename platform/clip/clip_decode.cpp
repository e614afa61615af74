// Decoding a clip's stream: frame numbers found for the decoder's pictures
// by their times (clip_times.cpp gives them), seeks to key frames, and the
// search for frame n within an allowance of pixels.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/clip/clip_internal.h"

// The timestamp of frame n.
static int64_t pts_of(const plat_clip* c, int32_t n)
{
    const double t = std::round(clip_time_of(c, n));
    return t >= 4e18 ? (int64_t)4e18 : t <= -4e18 ? (int64_t)-4e18 : (int64_t)t;
}

static bool at_own_time(const plat_clip* c, double pts, int32_t n)
{
    return std::fabs(pts - clip_time_of(c, n)) <= clip_slack(c);
}

// The decoder starts afresh where the stream now is.
static void restart_decoding(plat_clip* c)
{
    if (c->codec)
        avcodec_flush_buffers(c->codec);
    c->draining = 0;
    c->drain_dts = AV_NOPTS_VALUE;
    c->lost = 0;
    c->last = -1;
    c->run_first = -1;
    c->pend_from = -1;
    c->hold_from = c->hold_to = -1;
    for (int32_t i = 0; i < c->sort_count; i++)
        av_frame_unref(c->sorting[i]);
    c->sort_count = c->sort_left = 0;
    for (int32_t i = 0; i < c->untimed_count; i++)
        av_frame_unref(c->untimed[i]);
    c->untimed_count = c->untimed_next = 0;
    c->untimed_out = 0;
    c->exact_due = 0;
    c->keyed = 0;
    c->marked_run = -1;
    c->run_failed = 0;
    c->sync_pos = -1;
    c->sync_nth = 0;
    c->recv_pts = AV_NOPTS_VALUE;
    c->recv_known = 0;
    c->lead_packets = 0;
    c->run_sent = c->run_out = 0;
    c->sent_last = AV_NOPTS_VALUE;
    c->run_short = 0;
    c->key_sent = 0;
    c->group_ended = 0;
    if (c->codec)
        c->codec->reordered_opaque = clip_packet_tag(c->sent_seq, true, false);
    clip_order_restart(c);
    c->restarts++;
    c->shift = 0;
    if (c->pend)
        av_frame_unref(c->pend);
    clip_pes_reset(c);
}

int clip_rewind(plat_clip* c)
{
    int r = -1;
    if (c->untimed_lead) {
        // The container's index and seeks know timed pictures alone
        // (Matroska's skip the untimed ones): the untimed start is read
        // from the file's start, the demuxer made anew.
        r = clip_reopen(c);
        if (r < 0) {
            clip_refuse(c, PLAT_CLIP_NO_PICTURE);
            c->at_start = 0;
            return -1;
        }
    } else if (c->by_bytes) {
        r = av_seek_frame(c->fmt, -1, c->folded && c->rewind_pos > 0 ? c->rewind_pos : 0, AVSEEK_FLAG_BYTE);
    } else {
        // From the stream's first packet: a clip trimmed without coding it
        // again keeps before its start the pictures its first ones need (a
        // key frame before them, where they lead the next one in an open
        // group of pictures), indexed at times before the start.
        AVStream* st = c->fmt->streams[c->stream];
        const AVIndexEntry* e = avformat_index_get_entry(st, 0);
        const int64_t from = e && e->timestamp != AV_NOPTS_VALUE && e->timestamp < c->start_pts ? e->timestamp
                                                                                                  : c->start_pts;
        r = av_seek_frame(c->fmt, c->stream, from, AVSEEK_FLAG_BACKWARD);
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

#define CLIP_END -1     // no more frames (the end, or a stream that gives none)
#define CLIP_SPENT -2   // the call's allowance is spent
#define CLIP_LATE -4    // the run began past its goal: a seek further back reaches it
#define CLIP_DAMAGED -5 // the decoder reported damage: the run is made again on one thread
#define CLIP_MARKED -6  // the run after a seek began at a key frame the decoder patched: made again from further back

// The time of the picture just received (clip_picture_time gave it).
static double frame_time(const plat_clip* c)
{
    return (double)c->frame->pts;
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
    c->founds++;
    if (c->run_first < 0)
        c->run_first = from;
    return from;
}

// Whether the decoder marks picture f as damaged (patched over where its
// data was lost).
static bool marked_damaged(const AVFrame* f)
{
    return f->decode_error_flags || (f->flags & AV_FRAME_FLAG_CORRUPT);
}

// Whether the frame just received waits for the first key frame of a run
// after a seek: frames before it hang on pictures the decoder has not seen,
// and so does a key frame the decoder does not take for a start of its
// pictures (`AV_FRAME_FLAG_CORRUPT`: an H.264 key frame of no recovery
// point). A key frame the decoder patched where its data was lost is met
// first (see marked_key_first). Forward play from the start takes every
// picture, as does a run once it has its key frame. (In a stream of key
// frames alone the marked pictures are sorted out as they come: see
// marked_refused.)
static bool before_first_key(const plat_clip* c, const AVFrame* f)
{
    return !c->keyed && (!f->key_frame || ((f->flags & AV_FRAME_FLAG_CORRUPT) && !c->key_only));
}

// Whether the frame just received is a key frame the decoder patched where
// its data was lost, met first by a run after a seek, that sends the search
// further back. Right after the seek the decoder patched it from its own
// parts alone, where forward play patches it from the pictures before it:
// the run is made again from further back (`CLIP_MARKED`), as far as a whole
// key frame, while the frames from there to the goal stay within
// CLIP_WHOLE_REACH pixels; past that the run takes the patched key frame
// for its start. So a patched key frame with a whole one not far before it
// looks as forward play shows it, and a damaged stream of large pictures,
// where nearly every key frame lost a part, is never read back to its start
// for a jump. Neither patch shows a later picture.
static bool marked_key_first(const plat_clip* c, const AVFrame* f)
{
    if (c->keyed || !f->key_frame || !marked_damaged(f) || (f->flags & AV_FRAME_FLAG_CORRUPT) || c->key_only ||
        c->goal < 0)
        return false;
    const int64_t back = c->seek_back ? 2 * (int64_t)c->seek_back : CLIP_SEEK_BACK;
    return back * f->width * f->height <= CLIP_WHOLE_REACH;
}

// Whether the frame just received is taken now. A picture whose number
// skips past the one after the picture before it (a gap: a damaged
// stretch, or a stream of variable rate) waits with the next few the
// decoder gives, and they are taken in the order of their times: around a
// damaged stretch a decoder gives pictures it had before the gap among
// those after it, as far on as its delay and two more (its delay as it
// reports it before the gap can be less than the one the gap gives it).
static bool sort_takes_now(plat_clip* c)
{
    AVFrame* f = c->frame;
    if (before_first_key(c, f))
        return true;   // take_frame drops it
    const double t = frame_time(c) + c->shift;
    if (c->sort_count == 0) {
        if (c->pend_from < 0 || clip_index_of(c, t) <= clip_index_of(c, c->pend_pts) + 1)
            return true;
        c->sort_left = std::min(std::max(c->codec->has_b_frames, 2) + 2, CLIP_SORT_MAX - 1);
    } else {
        c->sort_left--;
    }
    int32_t i = c->sort_count;
    for (; i > 0 && c->sort_time[i - 1] > t; i--) {
        std::swap(c->sorting[i], c->sorting[i - 1]);
        c->sort_time[i] = c->sort_time[i - 1];
    }
    av_frame_move_ref(c->sorting[i], f);
    c->sort_time[i] = t;
    if (++c->sort_count == CLIP_SORT_MAX)
        c->sort_left = 0;
    return false;
}

// Whether the picture just received waits. In a program or transport
// stream, a picture of no time of its own (one of a program stream's
// pictures that share a system packet, one whose time was damaged) is the
// one shown after the picture before it; where the stream's decoding times
// do not tell that time (the picture before is the last before a pause or
// a picture lost, whose decoding times the stream lacks), such pictures
// wait for the next one with a time, and are placed before it, a frame
// apart, as late as the decoding times allow (clip_place_shown): the
// numbers over a pause or a lost picture show the picture before, never a
// later one (a picture right before the pause may show only at its end).
// Then they are taken in turn, and the one with a time after them
// (`untimed_out`). (At most CLIP_UNTIMED_MAX wait, of CLIP_UNTIMED_PIXELS,
// and not while the pictures after a gap are sorted: past them, as
// counted.)
static bool hold_untimed(plat_clip* c)
{
    AVFrame* f = c->frame;
    if (c->run_count == 0 || c->untimed_out || before_first_key(c, f))
        return false;
    const int64_t pixels = (int64_t)f->width * f->height * (c->untimed_count + 1);
    if (c->picture_counted && c->sort_count == 0 && c->untimed_count < CLIP_UNTIMED_MAX &&
        pixels <= CLIP_UNTIMED_PIXELS) {
        if (c->untimed_count == 0)
            c->untimed_after = c->pend_from >= 0 ? c->pend_pts - c->shift : NAN;
        av_frame_move_ref(c->untimed[c->untimed_count++], f);
        return true;
    }
    if (c->untimed_count == 0)
        return false;
    // Those waiting placed (as counted where this one has no time either, or
    // they do not fit before it), this one after them.
    const int32_t n = c->untimed_count;
    double times[CLIP_UNTIMED_MAX];
    if (!c->picture_counted && !std::isnan(c->untimed_after) &&
        clip_place_shown(c, c->untimed_after, (double)f->pts, n, times))
        for (int32_t i = 0; i < n; i++)
            c->untimed[i]->pts = std::llround(times[i]);
    av_frame_move_ref(c->untimed[c->untimed_count++], f);
    c->untimed_next = 0;
    c->untimed_out = 1;
    return true;
}

// Whether the picture just received, of a stream of key frames alone, is
// refused: a picture the decoder marks as damaged where a whole picture
// before it in the stream stands for it. The marked pictures before the
// stream's first whole one show as decoded (nothing before them could
// stand for them, and no later picture may), which a run from the start
// finds out, and so does a run that begins within the marked stretch known
// so far (or right after it) as long as it meets marked pictures alone: the
// pictures before its first are marked. Any other run refuses a marked
// picture it does not know to lie among them, and a seek further back (at
// last to the start) settles it. *at: the picture's number by its time.
static bool marked_refused(plat_clip* c, int32_t* at)
{
    const AVFrame* f = c->frame;
    *at = clip_index_of(c, frame_time(c) + c->shift);
    // The run's first picture stands for the numbers before it when the run
    // began at the start.
    const bool first = c->marked_run < 0;
    const int32_t own = first && c->from_start && !c->run_failed ? 0 : std::max(*at, 0);
    if (first)
        c->marked_run = c->from_start || (c->marked_to >= 0 && *at <= c->marked_to + 1);
    if (!marked_damaged(f)) {
        if (c->first_whole < 0 && c->marked_run)
            c->first_whole = own;
        c->marked_run = 0;
        return false;
    }
    if (c->first_whole >= 0)
        return *at >= c->first_whole;
    if (c->marked_run) {
        c->marked_to = std::max(c->marked_to, own);
        return false;
    }
    return *at > c->marked_to;
}

// The earliest waiting picture into c->frame.
static void sort_pop(plat_clip* c)
{
    av_frame_unref(c->frame);
    av_frame_move_ref(c->frame, c->sorting[0]);
    for (int32_t i = 1; i < c->sort_count; i++) {
        std::swap(c->sorting[i - 1], c->sorting[i]);
        c->sort_time[i - 1] = c->sort_time[i];
    }
    c->sort_count--;
}

// The frame just received: `pend` (the frame before it) stands for the
// numbers up to its own time; it becomes `pend`. Returns the first number
// found, or -3 when none is.
static int32_t take_frame(plat_clip* c)
{
    AVFrame* f = c->frame;
    if (before_first_key(c, f)) {
        av_frame_unref(f);
        return -3;
    }
    c->keyed = 1;
    double pts = frame_time(c) + c->shift;
    if (c->pend_from >= 0 && pts <= c->pend_pts && !c->jumps) {
        const int32_t own = clip_index_of(c, pts);
        if (own >= 0 && own >= c->hold_from && own <= c->hold_to) {
            // A picture the decoder gives later than the sorting of the
            // pictures after a gap waits for: its numbers went to the
            // picture held over them. It is dropped (its time is no new
            // start).
            av_frame_unref(f);
            return -3;
        }
        // Times that start again (or stand still): this frame and the rest
        // of the run go on from the frame before. (Where the container's
        // times may jump, the open's scan found where they do, and a
        // picture of an earlier time takes the numbers after the one
        // before, below.)
        const double on = c->pend_pts + std::round(c->tick);
        c->shift += on - pts;
        pts = on;
    }
    int32_t a = clip_index_of(c, pts);
    if (c->pend_from < 0 && c->run_first < 0 && c->from_start) {
        // The stream's first picture stands for the numbers before its time
        // (a stream whose first time is a little after its start), unless
        // the decoder made no picture of packets before it: it failed to,
        // or they came before the stream's first key frame, which the first
        // picture is, or the stream starts at its earliest packet's time,
        // before this picture's (a stream cut short at its start, whose
        // first pictures hang on pictures cut off). Those numbers have none,
        // and a later picture never stands for them. (All of it is the
        // stream's, not the decoder's pace: its threads give the first
        // picture more packets or fewer after the packets sent.)
        if (a < 0 || !(c->run_failed || (f->key_frame && c->lead_packets > 0) ||
                       (c->start_is_first && pts > (double)c->start_pts + clip_slack(c))))
            a = 0;
        c->first_picture = std::min(a, c->length);
    }
    if (a < 0)
        a = 0;
    if (a >= c->length)
        a = c->length;
    int32_t got = -3;
    if (c->pend_from >= 0 && a > c->pend_from) {
        // The numbers after the picture's own that it is held over, when
        // the next picture does not follow it at once: pictures given late
        // may fall among them.
        const int32_t held_from = std::max(c->pend_from, clip_index_of(c, c->pend_pts) + 1);
        if (held_from >= 0 && held_from < a) {
            c->hold_from = held_from;
            c->hold_to = a - 1;
        }
        got = found(c, c->pend, c->pend_from, a - 1, true);
    }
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

// Whether the decoder has reported damage since it was made, before the
// clip decodes as a damaged one (`single`). On frame threads a decoder
// neither patches nor marks a picture it could not make whole: the lost
// parts show whatever the picture's buffer held, and the pictures made from
// it read parts of it as its thread goes on, so what they show hangs on the
// threads' pace; on slice threads what a damaged slice leaves hangs on their
// order; on any, a part no decoder patches (HEVC's) shows what the buffer
// held before, which hangs on the pictures decoded before it. A damaged
// clip decodes on one thread into pictures made black first, alike on
// every run and on every machine (whatever its number of threads).
static bool damage_reported(const plat_clip* c)
{
    return !c->single && c->codec_errors != c->errors_seen;
}

// A packet of the stream sent to the decoder, tagged with whether its
// errors are excused: the packets before the run's first key frame hang on
// pictures the run never read (a cut stream's start, pictures after a
// seek's landing). The key frame's own errors are damage, and so are those
// of the pictures after it, but for their complaints of missing references
// up to the next key frame (see clip_heard). (Told by the packet's tag, not
// by when the error comes: on frame threads a packet's error may come after
// later packets were sent.)
static int send_tagged(plat_clip* c, const AVPacket* p)
{
    if (p->flags & AV_PKT_FLAG_KEY) {
        c->group_ended = c->key_sent;
        c->key_sent = 1;
    }
    c->codec->reordered_opaque = clip_packet_tag(++c->sent_seq, !c->key_sent, c->key_sent && !c->group_ended);
    return avcodec_send_packet(c->codec, p);
}

// The file is read (or the clip ends): the decoder gives its last
// pictures. Where times are the packets' decoding times (`by_decoding`),
// each picture it gives takes the decoding time of the packet after the
// last one it took a picture of, on in turn, less its delay
// (clip_picture_time): in full flow the decoder holds that many pictures.
// A run that sent fewer packets than its delay (a seek to the stream's
// last key frame) leaves fewer pictures held, and its first is as many
// frames later.
static void begin_drain(plat_clip* c)
{
    c->draining = 1;
    const int64_t held = std::max<int64_t>(0, c->run_sent - c->run_out);
    const int64_t delay = c->codec->has_b_frames;
    if (c->drain_dts != AV_NOPTS_VALUE && held < delay)
        c->drain_dts += std::llround((double)(delay - held) * c->tick);
    avcodec_send_packet(c->codec, nullptr);
}

// Whether the packet just read is at or after a place in the file (a
// system packet's, and the pictures that began in it before).
static bool place_reached(const plat_clip* c, int64_t pos, int32_t nth)
{
    return c->packet->pos > pos || (c->packet->pos == pos && c->read_nth >= nth);
}

// The next frame numbers found (into c->out, res_from .. res_to): the
// first of them, CLIP_END or CLIP_SPENT. Every packet read counts
// CLIP_PACKET_PIXELS into *spent, every frame its pixels (at least a
// packet's); no packet is read once the allowance of pixels would be
// passed (after at least one frame; before it, at least CLIP_FIRST_PACKETS
// packets).
static int32_t decode_next(plat_clip* c, int64_t* spent, int64_t allowance)
{
    const int64_t least = (int64_t)CLIP_FIRST_PACKETS * CLIP_PACKET_PIXELS;
    c->at_start = 0;
    for (;;) {
        if (c->exact_due) {
            c->exact_due = 0;
            const int32_t a = c->pend_from++;
            return found(c, c->pend, a, a, false);
        }
        if (c->untimed_out) {
            if (c->untimed_next < c->untimed_count) {
                av_frame_unref(c->frame);
                av_frame_move_ref(c->frame, c->untimed[c->untimed_next++]);
                c->call_frames++;
                const int32_t got = take_frame(c);
                if (got >= 0)
                    return got;
                continue;
            }
            c->untimed_out = 0;
            c->untimed_count = c->untimed_next = 0;
        }
        if (c->sort_count > 0 && c->sort_left <= 0) {
            sort_pop(c);
            c->call_frames++;
            const int32_t got = take_frame(c);
            if (got >= 0)
                return got;
            continue;
        }
        int r = avcodec_receive_frame(c->codec, c->frame);
        if (r == 0 || (r != AVERROR(EAGAIN) && r != AVERROR_EOF))
            c->run_out++;
        if (damage_reported(c)) {
            av_frame_unref(c->frame);
            return CLIP_DAMAGED;
        }
        if (r == 0 && !clip_picture_time(c)) {
            av_frame_unref(c->frame);   // before the first picture shown
            c->lost = 0;
            *spent += c->last_pixels > CLIP_PACKET_PIXELS ? c->last_pixels : CLIP_PACKET_PIXELS;
            continue;
        }
        if (r == 0 && c->order.unplaced && !c->from_start && c->goal >= 0) {
            // The run's first picture, drained, of no place the stream tells
            // (an anchor whose leading pictures the file may lack): timed from
            // a picture before it in a run from further back.
            av_frame_unref(c->frame);
            return CLIP_LATE;
        }
        if (r == 0 && marked_key_first(c, c->frame)) {
            av_frame_unref(c->frame);
            return CLIP_MARKED;
        }
        int32_t at = -1;
        if (r == 0 && c->key_only && marked_refused(c, &at)) {
            // A picture of a key-frame-only stream the decoder patched
            // where its data was damaged, with a whole picture before it:
            // refused as one it could not make, so the frame before stands
            // for it whichever way it is reached (the patch hangs on what
            // the decoder held before).
            av_frame_unref(c->frame);
            c->lost = 0;
            *spent += c->last_pixels > CLIP_PACKET_PIXELS ? c->last_pixels : CLIP_PACKET_PIXELS;
            // A run that has taken no picture and meets its goal refused
            // began too late: the whole picture before it lies further back.
            if (c->pend_from < 0 && !c->from_start && c->goal >= 0 && at >= c->goal)
                return CLIP_LATE;
            continue;
        }
        if (r == 0) {
            c->lost = 0;
            // At least a packet's worth, so that a call ends whatever the frames are.
            const int64_t px = (int64_t)c->frame->width * c->frame->height;
            c->last_pixels = px > CLIP_PACKET_PIXELS ? px : CLIP_PACKET_PIXELS;
            *spent += c->last_pixels;
            // A picture that waits is not yet one of the call's.
            if (hold_untimed(c) || !sort_takes_now(c))
                continue;
            c->call_frames++;
            const int32_t got = take_frame(c);
            if (got >= 0)
                return got;
            continue;
        }
        if (r != AVERROR(EAGAIN) && r != AVERROR_EOF && c->lost < CLIP_FIRST_PACKETS) {
            // A picture the decoder could not make (a damaged packet; the
            // last one of a cut file, told while the decoder is drained):
            // it goes on with the pictures after it.
            c->lost++;
            c->run_failed = 1;
            continue;
        }
        if (r != AVERROR(EAGAIN) || c->draining) {
            if (c->untimed_count > 0) {
                // No picture with a time comes after them: as counted.
                c->untimed_next = 0;
                c->untimed_out = 1;
                continue;
            }
            if (c->sort_count > 0) {
                c->sort_left = 0;   // the last pictures wait for no more
                continue;
            }
            // The end: the last picture stands for the numbers to the clip's
            // end, or in a run after a seek up to the latest picture sent
            // whose picture never came (after a key frame of an open group
            // of pictures, a decoder may not make the picture after its
            // leading ones): a run from further back gives the numbers after
            // it (`run_short`; once: a picture no run makes, as a cut file's
            // last, stands where that run leaves it).
            if (c->pend_from >= 0 && c->pend_from < c->length) {
                const int32_t a = c->pend_from;
                int32_t to = c->length - 1;
                if (!c->from_start && !c->short_again && !c->by_decoding && c->sent_last != AV_NOPTS_VALUE) {
                    const int32_t unseen = clip_index_of(c, (double)c->sent_last + c->shift);
                    if (unseen >= a && unseen > clip_index_of(c, c->pend_pts) && unseen <= to) {
                        to = unseen - 1;
                        c->run_short = 1;
                    }
                }
                c->pend_from = c->length;
                if (to >= a)
                    return found(c, c->pend, a, to, false);
            }
            return CLIP_END;
        }
        if (c->call_frames == 0 ? *spent >= (allowance > least ? allowance : least)
                                : *spent + c->last_pixels > allowance)
            return CLIP_SPENT;
        if (c->quit)
            return CLIP_SPENT;   // the handle is being closed
        *spent += CLIP_PACKET_PIXELS;
        r = clip_read(c, c->packet);
        if (r < 0) {
            begin_drain(c);
            continue;
        }
        c->lost = 0;
        bool ours = c->packet->stream_index == c->stream;
        if (ours && c->end_pos >= 0 && place_reached(c, c->end_pos, c->end_nth)) {
            // Where the clip ends (a jump in its times it could not note).
            av_packet_unref(c->packet);
            begin_drain(c);
            continue;
        }
        if (ours && c->sync_pos >= 0) {
            if (place_reached(c, c->sync_pos, c->sync_nth))
                c->sync_pos = -1;   // the key frame sought: decoding starts here
            else
                ours = false;   // before it, or of no known place: read past
        }
        if (ours) {
            clip_stamp(c, c->packet);
            if (!c->key_sent && !(c->packet->flags & AV_PKT_FLAG_KEY))
                c->lead_packets++;
            // Only a packet's decoding time counts on: a showing time is
            // no place in the decoder's order.
            const AVPacket* p = c->packet;
            // A damaged packet only loses its picture.
            const int sent = send_tagged(c, c->packet);
            // Where times are decoding times, a packet the decoder made no
            // picture of (it refused it, or the packet holds none: a byte
            // of a cut file's last chunk) leaves the pictures it holds as
            // they were: the drained ones take the decoding times after the
            // last packet it took a picture of, not after this one.
            const bool picture = !c->by_decoding || (clip_order_sent(c, p) && sent >= 0);
            if (picture) {
                const int64_t t = p->dts;
                c->drain_step = p->duration > 0 && p->duration < INT32_MAX ? p->duration
                                                                            : clip_frame_ticks(c);
                c->drain_dts =
                    t != AV_NOPTS_VALUE && std::llabs(t) < INT64_MAX / 4 ? t + c->drain_step : AV_NOPTS_VALUE;
            }
            if (sent < 0 && sent != AVERROR(EAGAIN))
                c->run_failed = 1;
            else if (sent >= 0 && picture)
                c->run_sent++;
            if (sent >= 0 && p->pts != AV_NOPTS_VALUE && std::llabs(p->pts) < INT64_MAX / 4 &&
                !(p->flags & AV_PKT_FLAG_DISCARD) && (c->sent_last == AV_NOPTS_VALUE || p->pts > c->sent_last))
                c->sent_last = p->pts;
        }
        av_packet_unref(c->packet);
    }
}

static bool past_largest(const AVFrame* f)
{
    return f->width > PLAT_CLIP_SIDE_MAX || f->height > PLAT_CLIP_SIDE_MAX ||
           (int64_t)f->width * f->height > clip_pixels_max;
}

// The number of the key frame at or before frame n by the stream's index
// (or the key frames noted); -1 when none is known. An index of decoding
// times puts a stream's first key frame before its start (as far before
// as the decoder's delay): that one is frame 0.
static int32_t key_before(const plat_clip* c, int32_t n)
{
    if (c->by_bytes) {
        const int32_t i = clip_key_for(c, n);
        return i >= 0 ? std::max(0, clip_index_of(c, (double)c->keys[i].pts)) : -1;
    }
    AVStream* st = c->fmt->streams[c->stream];
    const int i = av_index_search_timestamp(st, pts_of(c, n) + (int64_t)clip_slack(c), AVSEEK_FLAG_BACKWARD);
    const AVIndexEntry* e = i >= 0 ? avformat_index_get_entry(st, i) : nullptr;
    return e ? std::max(0, clip_index_of(c, (double)e->timestamp)) : -1;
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

// Whether the stream's index has no key frame before the one a seek for
// frame n lands on: that seek is a run from the start.
static bool lands_on_first_key(const plat_clip* c, int32_t n)
{
    AVStream* st = c->fmt->streams[c->stream];
    const int i = av_index_search_timestamp(st, pts_of(c, n), AVSEEK_FLAG_BACKWARD);
    const AVIndexEntry* e = i >= 0 ? avformat_index_get_entry(st, i) : nullptr;
    return e && (e->timestamp == INT64_MIN ||
                 av_index_search_timestamp(st, e->timestamp - 1, AVSEEK_FLAG_BACKWARD) < 0);
}

// Seeks to the key frame at or before frame n - back (the stream's start
// when that is 0 or less, when no key frame is known before it, or when
// that is the stream's first key frame); false when the stream can be
// neither sought nor rewound.
static bool seek_for(plat_clip* c, int32_t n, int32_t back)
{
    c->from_start = 0;
    c->short_again = 0;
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
        // From a noted key frame before the one sought, in a system packet
        // before its own: a program stream's packet of system data may
        // begin with the end of the picture before the key frame, and read
        // from there the parser would take that end for a picture of the
        // packet. Read from a key frame earlier, the parser knows where each
        // picture begins by the time the key frame sought comes, and cuts it
        // and the pictures after it as the open's scan did.
        const int32_t i = clip_key_for(c, aim);
        int32_t from = i - 1;
        while (from >= 0 && c->keys[from].pos >= c->keys[i].pos)
            from--;
        if (i > 0 && from >= 0 && av_seek_frame(c->fmt, -1, c->keys[from].pos, AVSEEK_FLAG_BYTE) >= 0) {
            restart_decoding(c);
            c->sync_pos = c->keys[i].pos;
            c->sync_nth = c->keys[i].nth;
            return true;
        }
    } else if (aim > 0 && !lands_on_first_key(c, aim) &&
               av_seek_frame(c->fmt, c->stream, pts_of(c, aim), AVSEEK_FLAG_BACKWARD) >= 0) {
        restart_decoding(c);
        return true;
    }
    c->from_start = 1;
    return clip_rewind(c) == 0;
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

// One search for frame n, within an allowance of pixels: FIND_FOUND with
// *f the decoded frame that shows it (valid until the decoding goes on),
// FIND_SPENT when the allowance ran out on the way, FIND_NONE when n
// cannot be reached from here, FIND_REFUSED once the handle gives no more
// frames: at a frame past the largest (wherever the decoder meets it, as a
// delayed decoder meets it early), a stream that gives no picture, a file
// changed since the open.
int clip_find_frame(plat_clip* c, int32_t n, const AVFrame** f, int64_t allowance)
{
    if (c->refused)
        return FIND_REFUSED;
    if ((*f = clip_kept_find(c, n)))
        return FIND_FOUND;
    if (n < c->first_picture)
        return FIND_NONE;   // before the stream's first picture: none stands for it
    int64_t spent = 0;
    c->call_frames = 0;
    for (;;) {
        if (c->last >= n)
            if ((*f = clip_kept_find(c, n)))
                return FIND_FOUND;   // on the way to an earlier call's frame
        // Where the decoder goes: on to n when that is the way there; on to
        // the frame an earlier call set out for (a goal ahead of the frame
        // decoded last, or a seek made for it that has given no frame yet),
        // so that every call gets somewhere; else a seek for n.
        const bool on_way = c->goal >= 0 && (c->last < 0 || c->goal > c->last);
        if (c->last >= 0 && n > c->last && (n == c->goal || decoding_on_reaches(c, n))) {
            c->goal = n;
        } else if (!on_way) {
            if (!seek_for(c, n, std::min(c->seek_lead, n))) {
                c->goal = -1;
                return FIND_NONE;
            }
            c->goal = n;
        }
        for (;;) {
            const int32_t got = decode_next(c, &spent, allowance);
            if (c->refused) {
                // The file changed under the reading (or the demuxer could
                // not be made anew): nothing more is read of it.
                c->goal = -1;
                return FIND_REFUSED;
            }
            if (got == CLIP_SPENT)
                return FIND_SPENT;
            if (got == CLIP_DAMAGED) {
                // A damaged stream: on one codec thread from here on, the
                // run made again (the frames found before the damage
                // stand). Once in a clip, the call decodes the run anew
                // whatever its allowance, so play keeps its pace.
                c->single = 1;
                if (clip_codec_open(c, 1) < 0) {
                    clip_refuse(c, PLAT_CLIP_NO_PICTURE);
                    c->goal = -1;
                    return FIND_REFUSED;
                }
                allowance = INT64_MAX;
                if (seek_for(c, c->goal, std::min(c->seek_lead, c->goal)))
                    continue;
                c->goal = -1;
                return FIND_NONE;
            }
            if (got == CLIP_LATE || got == CLIP_MARKED) {
                // A run whose pictures up to its goal are marked, with no
                // whole one before them, or that began at a key frame the
                // decoder patched: once more from further back.
                if (seek_back_for(c, c->goal))
                    continue;
                c->goal = -1;
                return FIND_NONE;
            }
            if (got < 0) {
                if (c->from_start && c->run_first < 0) {
                    // The whole stream, from its start, gives no picture (a
                    // header over another file's data): no call finds one.
                    clip_refuse(c, PLAT_CLIP_NO_PICTURE);
                    c->goal = -1;
                    return FIND_REFUSED;
                }
                // The stream ended before the goal: a run that found no
                // number at or before it began too late (a seek to the
                // wrong key frame); else the goal is past the pictures.
                const bool none = c->run_first < 0 || c->run_first > c->goal || c->run_short;
                const int was_short = c->run_short;   // the seek starts a run afresh
                if (none && c->goal == n && seek_back_for(c, n)) {
                    // Once for a run that ended short: a picture a decoder
                    // never makes (damage it does not tell) stands where
                    // the run from further back leaves it.
                    c->short_again = was_short;
                    break;
                }
                c->goal = -1;
                return FIND_NONE;
            }
            if (past_largest(c->out)) {
                clip_refuse(c, PLAT_CLIP_PAST_LARGEST);
                return FIND_REFUSED;
            }
            // Kept: the frames near the one the decoder is going to (those
            // far before it would only push out frames near the position),
            // and not before the first one a run of frames keeps.
            if ((int64_t)c->goal - c->res_to < clip_kept_room(c->out) && c->res_to >= c->keep_from)
                clip_kept_put(c, c->out, c->res_from, c->res_to);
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
