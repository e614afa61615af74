// The times of a clip's pictures, which give each picture the frame
// numbers it stands for (clip_decode.cpp's take_frame). One rule for every
// container: a picture stands at its own time, the time its packet
// carries through the decoder. Where a container has no such time for a
// picture, this file gives it one, in the stream's order:
// - streams of decoding times alone (AVI, raw MPEG-1/2 video): the
//   decoding time of the packet that made the decoder give the picture,
//   less the decoder's delay (`by_decoding`; AVI's packets take the time
//   of the index entry at their place);
// - program and transport streams: the system packet a picture begins in
//   times it when it is the first to begin there (clip_pes.cpp); the
//   stream's times that jump (streams joined end to end) go on from the
//   picture before, from the place the open's scan found the jump
//   (`spans`);
// - raw H.264, HEVC and MPEG-4 streams: none (`timeless`; the parser's
//   times, from the codec's own counts, begin again where two streams are
//   joined);
// - Matroska's pictures before 0 (a clip trimmed without coding it
//   again): none, and they are not numbered (`untimed_lead`); FLV's times
//   are read modulo 2^31 from the stream's start (`folds`, clip_pes.cpp's
//   clip_read);
// - key frames with no time of their own (a program stream's small
//   pictures, raw streams): the time the open's scan counted for them,
//   noted with their place in the file, in every run, so a run after a
//   seek numbers its pictures as forward play from the start does;
// - any other picture without a time: the one after the picture the
//   decoder gave before it (the stream's start for a run's first).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/clip/clip_internal.h"

int32_t clip_index_of(const plat_clip* c, double pts)
{
    const double n = std::ceil((pts - (double)c->start_pts - clip_slack(c)) / c->tick);
    if (!(n >= -1e9 && n <= 1e9))
        return -1;
    return (int32_t)n;
}

// FLV's writers keep 31 of its time's 32 bits: a time before 0 comes as
// 2^31 less it, and the library adds 2^32 to the times after such a start,
// taking them for wrapped; a stream whose times pass 2^31 so starts again
// at 0. Any other stream's times (up to 2^32, as a writer of all 32 bits
// gives them) go on as they are. So a time is read modulo 2^31, as the one
// nearest to the stream's start: the times of a stream go on from its
// first, whichever way they were written.
int64_t clip_fold31(plat_clip* c, int64_t t)
{
    if (t == AV_NOPTS_VALUE || std::llabs(t) >= INT64_MAX / 4)
        return t;
    if (c->fold_ref == AV_NOPTS_VALUE || std::llabs(c->fold_ref) >= INT64_MAX / 4)
        c->fold_ref = t;
    const int64_t bits = (int64_t)1 << 31;
    const int64_t d = (((t - c->fold_ref) % bits) + bits) % bits;
    return c->fold_ref + (d >= bits / 2 ? d - bits : d);
}

bool clip_below_zero31(int64_t t)
{
    const int64_t bits = (int64_t)1 << 31;
    return ((t % bits) + bits) % bits >= bits / 2;
}

int64_t clip_frame_ticks(const plat_clip* c)
{
    return std::max<int64_t>(1, std::llround(c->tick));
}

// Whether a time is one the reader works with (a damaged file's may be
// anything).
static bool usable(int64_t t)
{
    return t != AV_NOPTS_VALUE && std::llabs(t) < INT64_MAX / 4;
}

// Places in the file, ordered: a system packet's place, then the pictures
// that began in it.
static bool place_before(int64_t pos, int32_t nth, int64_t pos2, int32_t nth2)
{
    return pos < pos2 || (pos == pos2 && nth < nth2);
}

// Grows an array of records that is full at each power of two; false when
// it cannot.
template <class T>
static bool room_for(T** a, int32_t count)
{
    if (count & (count - 1))
        return true;
    const int32_t room = count ? 2 * count : 1;
    T* b = (T*)realloc(*a, (size_t)room * sizeof **a);
    if (!b)
        return false;
    *a = b;
    return true;
}

// A key frame noted, in file order and time order (one that comes no later
// than the one before is not), the first of its system packet (a seek
// reads the packet's pictures from there: a program stream of small
// pictures of key frames alone would else note every picture, and play
// backward by a seek a picture).
static void note_key(plat_clip* c, int64_t pos, int32_t nth, int64_t pts)
{
    if (pos < 0 || !usable(pts) || c->key_count >= CLIP_KEYS_MAX)
        return;
    if (c->key_count > 0 && (c->keys[c->key_count - 1].pts >= pts || c->keys[c->key_count - 1].pos == pos))
        return;
    if (!room_for(&c->keys, c->key_count))
        return;
    c->keys[c->key_count++] = clip_key{pos, nth, pts};
}

// The record of a list in file order (key frames, damaged times) at a
// place in the file: its index, -1 none.
template <class T>
static int32_t place_index(const T* a, int32_t count, int64_t pos, int32_t nth)
{
    int32_t lo = 0, hi = count;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        if (place_before(a[mid].pos, a[mid].nth, pos, nth))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < count && a[lo].pos == pos && a[lo].nth == nth ? lo : -1;
}

// The noted key frame at a place in the file (its index in c->keys), -1 none.
static int32_t key_at(const plat_clip* c, int64_t pos, int32_t nth)
{
    return place_index(c->keys, c->key_count, pos, nth);
}

int32_t clip_key_for(const plat_clip* c, int32_t n)
{
    const double t = clip_time_of(c, n) + clip_slack(c);
    int32_t lo = 0, hi = c->key_count;   // the first key after t
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        if ((double)c->keys[mid].pts <= t)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo - 1;
}

// The shift of a stream's times at a place (the last jump at or before it).
static int64_t shift_at(const plat_clip* c, int64_t pos, int32_t nth)
{
    int32_t lo = 0, hi = c->span_count;   // the first span after the place
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        if (!place_before(pos, nth, c->spans[mid].pos, c->spans[mid].nth))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo > 0 ? c->spans[lo - 1].shift : 0;
}

// A record of a place noted at the end of a list in file order (of at most
// `most`); false when it cannot be (past the most noted, or memory). A
// place met again (a second reading of the same packets) is noted already.
template <class T>
static bool note_place(T** a, int32_t* count, int32_t most, const T& r)
{
    if (r.pos < 0 || *count >= most || !room_for(a, *count))
        return false;
    if (*count > 0 && !place_before((*a)[*count - 1].pos, (*a)[*count - 1].nth, r.pos, r.nth))
        return true;
    (*a)[(*count)++] = r;
    return true;
}

// Where the stream's times jump, noted in file order.
static bool note_span(plat_clip* c, int64_t pos, int32_t nth, int64_t shift)
{
    return note_place(&c->spans, &c->span_count, CLIP_SPANS_MAX, clip_span{pos, nth, shift});
}

// A stretch of the times that holds no picture, noted in time order (one
// that does not come after the last is not).
static void note_gap(plat_clip* c, int64_t from, int64_t to)
{
    if (c->gap_count >= CLIP_SPANS_MAX || (c->gap_count > 0 && c->gaps[c->gap_count - 1].to > from) ||
        !room_for(&c->gaps, c->gap_count))
        return;
    c->gaps[c->gap_count++] = clip_gap{from, to};
}

// Whether a stretch that holds no picture lies within the times from -> to.
static bool gap_within(const plat_clip* c, int64_t from, int64_t to)
{
    for (int32_t i = c->gap_count - 1; i >= 0 && c->gaps[i].to > from; i--)
        if (c->gaps[i].from < to)
            return true;
    return false;
}

// A packet of damaged times noted, in file order.
static bool note_flaw(plat_clip* c, int64_t pos, int32_t nth, int32_t what)
{
    return note_place(&c->flaws, &c->flaw_count, CLIP_FLAWS_MAX, clip_flaw{pos, nth, what});
}

// The damaged times of the packet at a place (CLIP_FLAW_DTS, CLIP_FLAW_PTS;
// 0 none).
static int32_t flaw_at(const plat_clip* c, int64_t pos, int32_t nth)
{
    const int32_t i = place_index(c->flaws, c->flaw_count, pos, nth);
    return i >= 0 ? c->flaws[i].what : 0;
}

// The NAL units of an Annex B packet: calls `each` with each unit's first
// byte after its start code (the header) and the bytes left.
template <class Each>
static void nal_units(const AVPacket* p, Each each)
{
    const uint8_t* d = p->data;
    for (int i = 0; i + 3 < p->size; i++)
        if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1) {
            each(d + i + 3, p->size - i - 3);
            i += 2;
        }
}

// Whether a packet holds an H.264 IDR picture: shown before every picture
// after it in the stream (a key frame by a recovery point may have
// pictures after it that are shown before it).
static bool h264_idr(AVCodecID id, const AVPacket* p)
{
    if (id != AV_CODEC_ID_H264)
        return false;
    bool idr = false;
    nal_units(p, [&](const uint8_t* h, int) { idr = idr || (h[0] & 0x1F) == 5; });
    return idr;
}

// Whether the picture just read, right after a key frame (or after such
// pictures), is shown before that key frame: a B-picture of MPEG video or
// H.264 (as the parser that cut it says, or a raw MPEG-4 stream's picture
// header), HEVC's RADL and RASL pictures.
static bool leads_key(AVCodecID id, const AVPacket* p, int pict)
{
    if (id == AV_CODEC_ID_MPEG4 && pict == AV_PICTURE_TYPE_NONE) {
        // A raw MPEG-4 stream's picture: its type in its picture header.
        for (int i = 0; i + 4 < p->size; i++)
            if (p->data[i] == 0 && p->data[i + 1] == 0 && p->data[i + 2] == 1 && p->data[i + 3] == 0xB6)
                return (p->data[i + 4] >> 6) == 2;
        return false;
    }
    if (id != AV_CODEC_ID_HEVC)
        return pict == AV_PICTURE_TYPE_B;
    int type = -1;   // the first picture unit's type
    nal_units(p, [&](const uint8_t* h, int left) {
        const int t = (h[0] >> 1) & 0x3F;
        if (type < 0 && left >= 2 && t < 32)
            type = t;
    });
    return type >= 6 && type <= 9;
}

// Packets the scan holds after one whose time is out of line, at most
// (past them, that one is taken as it comes).
#define CLIP_SCAN_HELD 64

// Packets the scan reads on past one whose showing time lies more than
// `lead_most` after its decoding time, or past a key frame, at most, to see
// what the times after it tell of its own (scan_told).
#define CLIP_SCAN_AHEAD (CLIP_LEAD_FRAMES + 1)
// Pictures after a key frame's leading ones whose showing times are looked
// at for one before the key frame's (scan_key_misplaced).
#define CLIP_SCAN_AFTER_KEY 8

// Different steps between the pictures' decoding times the scan counts.
#define CLIP_SCAN_STEPS 8

// Pictures whose places in the showing order the scan keeps, the latest
// (those shown after a picture come within a few after it in the stream).
#define CLIP_SCAN_POCS 16

// Key frames waiting to be noted by the scan, at most (past them, the
// oldest is noted with what is known of it: the key frames of a stream of
// key frames alone are found by those with a time of their own).
#define CLIP_SCAN_KEYS 16

// A key frame the scan met, noted once the pictures that lead it are
// counted and, where it has no time of its own, the next packet with a
// decoding time is read.
struct scan_key {
    int64_t pos;
    int32_t nth;
    int64_t own;          // its own showing time, AV_NOPTS_VALUE none
    int64_t own_dts;      // and decoding time
    int64_t before;       // the decoding time of the last packet with one before it, AV_NOPTS_VALUE none
    int32_t since;        // packets from that one to it
    int64_t next;         // the first decoding time after it, AV_NOPTS_VALUE none yet
    int32_t next_after;   // packets from it to that one
    int32_t after;        // packets read after it
    int32_t leading;      // pictures right after it shown before it
    int64_t leading_end;  // the latest showing time of those with one, AV_NOPTS_VALUE none
    bool open;            // still counting them
    bool done;            // no time after it counts (a jump, the end)
    int64_t counted;      // in a stream of no times so far: the count of the pictures before it, as a time
    int64_t after_least;  // the earliest showing time of the next pictures after it that do not lead it, AV_NOPTS_VALUE
                          // none (CLIP_SCAN_AFTER_KEY packets read after it)
    int64_t j;            // its place in the stream's order
    bool first;           // the stream's first packet
    int64_t shown_after;  // without a time of its own: the earliest the pictures before it allow (scan_order),
                          // AV_NOPTS_VALUE none
};

// The open's scan of a stream (clip_scan_length).
struct clip_scan {
    plat_clip* c;
    AVCodecID id;
    bool jumps;           // the container's times may jump (program and transport streams)
    int64_t frame;        // a frame's time
    double jump;          // a jump on, past the pictures between
    int64_t n;            // packets of the stream read
    int64_t shift;        // added to the times from the last jump on
    int64_t last_dts;     // the last decoding time (with the shift), AV_NOPTS_VALUE none
    int32_t since;        // packets since, without one
    bool last_counted;    // the last decoding time lay where the pictures before it took it, within half a frame
    bool timed;           // a packet had a time
    int64_t delay;        // frames a key frame is shown after its decoding time, less the pictures that lead it
    bool delay_known;     // told by a key frame or a P-picture with both its times (else none)
    int64_t delay_lower;  // a lower delay told once, plus 1 (0 none)
    bool probe;           // a P-picture with both its times was read: the B-pictures after it are counted
    int64_t probe_lead;   // its showing time less its decoding time, in frames
    int32_t probe_leading;
    scan_key keys[CLIP_SCAN_KEYS];
    int32_t key_count;
    int64_t first;
    bool all_keys;
    int64_t count_end;    // the end by the count of the pictures, 0 none
    bool ended;           // a jump that could not be noted ends the clip
    int64_t timed_count;  // packets with a time
    int64_t untimed_lead; // packets without one before the second with one
    int64_t untimed;      // packets after it without one
    int64_t lead_most;    // a picture's showing time may lie this far after its decoding time at most
    bool seq_off;         // the packet being read has a damaged decoding time: it counts as one of none
    bool pts_off;         // and a damaged showing time: it times nothing
    // A packet whose decoding time is out of line with the packets before
    // it (or the stream's first timed one), and the packets after it,
    // waiting for the next timed one, which tells a jump from a damaged time
    // (scan_take): the candidates for damage among them (a second one where
    // the first is the stream's first and the next is out of line with it).
    AVPacket* held[CLIP_SCAN_HELD];
    int32_t held_nth[CLIP_SCAN_HELD];
    int32_t held_pict[CLIP_SCAN_HELD];
    int32_t held_poc[CLIP_SCAN_HELD];
    int32_t held_told[CLIP_SCAN_HELD];
    int32_t held_count;
    int32_t cands;
    int32_t cand_at[2];   // their places among the held packets
    int64_t cand_time[2]; // and their decoding times (with the shift)
    bool held_first;      // the first candidate is the stream's first timed packet
    double last_end;      // the latest time a packet's picture ends at (with `has_end`)
    bool has_end;
    // Packets as read, before scan_take, behind one whose showing time the
    // packets after it judge (scan_told).
    AVPacket* ahead[CLIP_SCAN_AHEAD];
    int32_t ahead_nth[CLIP_SCAN_AHEAD];
    int32_t ahead_pict[CLIP_SCAN_AHEAD];
    int32_t ahead_poc[CLIP_SCAN_AHEAD];
    int32_t ahead_count;
    // The decoding times taken, as runs of packets one after the other
    // (`index` their place in the stream's order, not yet the showing
    // order's; see scan_runs_shown).
    clip_run* runs;
    int32_t run_count;
    bool runs_lost;       // more than CLIP_RUNS_MAX: none kept
    // The stream's first packet, a key frame: its showing time, the pictures
    // that lead it (-1 not counted yet) and the first packet whose decoding
    // time reaches that time (-1 none yet): the packets before it, less
    // those pictures, are the writer's lead-in, its delay (scan_lead_in).
    int64_t lead_in_pts;
    int32_t lead_in_leading;
    int64_t lead_in_at;
    // The latest showing time of the packets taken since the last key frame
    // (it too), as read (NAN none).
    double before_most;
    // The last pause's anchor's showing time (with the shift, AV_NOPTS_VALUE
    // none) and the B-pictures right after it.
    int64_t pause_pts;
    int32_t pause_leading;
    int64_t pause_j;      // its place in the stream's order
    // The last picture with a showing time and a place in the showing order
    // (read_poc) since the last key frame, and how many of the pictures read
    // since that key frame are shown after it (scan_order).
    int64_t poc_pts;      // its showing time (with the shift), AV_NOPTS_VALUE none
    int32_t poc_of;       // its place
    int32_t poc_later;
    int32_t pocs[CLIP_SCAN_POCS];   // the places of the latest pictures read, a ring
    int32_t poc_count;
    // How far apart the pictures' decoding times lie (between two packets
    // with one, over the packets from one to the other), the few steps met
    // most, and how often.
    double steps[CLIP_SCAN_STEPS];
    int32_t step_counts[CLIP_SCAN_STEPS];
    int32_t step_kinds;
    int32_t step_total;
    int32_t step_frames;  // those a frame a picture (scan_step)
};

// The first of the runs of decoding times taken that begins after the
// packet at place j of the stream's order (run_count: none).
static int32_t scan_run_past(const clip_scan& s, int64_t j)
{
    int32_t lo = 0, hi = s.run_count;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        if ((int64_t)s.runs[mid].index <= j)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The latest time the runs of decoding times taken allow the packet at
// place j of the stream's order that none of them gives: the first run's
// after it, less a frame a packet between (false: none after it yet).
static bool scan_run_after(const clip_scan& s, int64_t j, double* t)
{
    const int32_t next = scan_run_past(s, j);
    if (next == s.run_count || s.runs_lost)
        return false;
    *t = (double)s.runs[next].first - (double)(s.runs[next].index - j) * s.c->tick;
    return true;
}

// The decoding time of packet j where the run that holds it began at or
// before packet `from` (the times from there to j a frame a packet, so
// pictures counted there are frames); false where none does.
static bool scan_run_at(const clip_scan& s, int64_t from, int64_t j, double* t)
{
    const int32_t lo = scan_run_past(s, j);
    if (lo == 0 || s.runs_lost)
        return false;
    const clip_run& r = s.runs[lo - 1];
    if (j > (int64_t)r.index + r.count - 1 || (int64_t)r.index > from)
        return false;
    const double step = r.count > 1 ? (double)(r.last - r.first) / (r.count - 1) : 0.0;
    *t = (double)r.first + (double)(j - r.index) * step;
    return true;
}

// Whether the pictures' decoding times, as far as read, lie no frame
// apart: most steps between them are of another length (film carried in
// the 3:2 times of fields steps by two and three fields a picture, and a
// delay counted in frames differs from picture to picture).
static bool scan_uneven(const clip_scan& s)
{
    return s.step_total >= 4 && 2 * s.step_frames < s.step_total;
}

// The oldest waiting key frame noted: its own time, else the decoding
// time the count gives it from the packet with a time nearest to it
// (before it or after it: where a picture is missing between them, the
// count from the nearer is the likelier right) plus the delay and the
// pictures that lead it; in a stream of no times so far, the count of the
// pictures before it and of those that lead it.
static void scan_note_first(clip_scan& s)
{
    const scan_key& k = s.keys[0];
    plat_clip* c = s.c;
    if (k.own != AV_NOPTS_VALUE) {
        // No earlier than the decoding times tell (the packet the pictures
        // that lead it and the delay after it has its showing time): one
        // damaged early by less than a check takes for damage would show it
        // at the number before its own after a jump, where played on the
        // picture before holds. Only where those times go on a frame a
        // packet from its own: the delay and its leading pictures are
        // counted in frames, which in film carried in 3:2 times (pictures
        // two and three fields apart) they are not.
        int64_t pts = k.own;
        double told = 0;
        if (s.delay_known && scan_run_at(s, k.j, k.j + k.leading + s.delay, &told) &&
            (double)pts < told - clip_slack(c))
            pts = std::llround(told);
        note_key(c, k.pos, k.nth, pts);
    } else if (k.counted != AV_NOPTS_VALUE) {
        note_key(c, k.pos, k.nth, k.counted + k.leading * s.frame);
    } else if (k.before != AV_NOPTS_VALUE || k.next != AV_NOPTS_VALUE) {
        const bool back = k.next != AV_NOPTS_VALUE && (k.before == AV_NOPTS_VALUE || k.next_after < k.since);
        const int64_t dts = back ? k.next - k.next_after * s.frame : k.before + k.since * s.frame;
        int64_t pts = dts + (s.delay + k.leading) * s.frame;
        // Where the count from the packet after it is later (a picture is
        // missing between the two) and the count from the one before was
        // taken, the pictures read before it that are shown after the last
        // one with a time tell whether the missing one lies before it.
        if (!back && k.next != AV_NOPTS_VALUE && k.shown_after != AV_NOPTS_VALUE && pts < k.shown_after &&
            !scan_uneven(s)) {
            const int64_t later = k.next - k.next_after * s.frame + (s.delay + k.leading) * s.frame;
            pts = std::max(pts, std::min(later, k.shown_after));
        }
        // It is shown after the pictures that lead it (a picture missing
        // among them puts it a frame later than the count).
        if (k.leading_end != AV_NOPTS_VALUE && pts <= k.leading_end)
            pts = k.leading_end + s.frame;
        // The pictures after it (not those that lead it) shown more than a
        // frame after the count's time, with a stretch that holds no picture
        // between (the times pause there): it may be shown on either side,
        // which nothing tells. It is taken as right before them, so the
        // numbers over the pause show the picture before it, never this
        // later one.
        if (k.after_least != AV_NOPTS_VALUE && k.after_least - s.frame > pts + s.frame &&
            gap_within(c, pts, k.after_least))
            pts = k.after_least - s.frame;
        // No later than the decoding times after it allow: the pictures
        // shown between it and the next one they tell, a frame each, lie
        // before that one.
        double bound = 0;
        if (s.delay_known && scan_run_after(s, k.j + k.leading + s.delay, &bound) && (double)pts > bound)
            pts = std::llround(bound);
        note_key(c, k.pos, k.nth, pts);
    }
    memmove(s.keys, s.keys + 1, (size_t)(s.key_count - 1) * sizeof s.keys[0]);
    s.key_count--;
}

// The stream's delay as a picture tells it: the least told (a picture
// missing between a picture's decoding and its showing adds to it), a
// lower one than told before once a second picture tells it too (a key
// frame whose showing time is damaged early tells one lower, which would
// put every picture counted after it a frame early).
static void scan_delay(clip_scan& s, int64_t delay)
{
    delay = std::max<int64_t>(0, delay);
    if (!scan_uneven(s) && s.delay_known && delay < s.delay && s.delay_lower != delay + 1) {
        s.delay_lower = delay + 1;
        return;
    }
    if (!s.delay_known || delay < s.delay)
        s.delay = delay;
    s.delay_known = true;
    s.delay_lower = 0;
}

// A key frame whose leading pictures are counted, with both its times,
// tells the stream's delay.
static void scan_key_delay(clip_scan& s, const scan_key& k)
{
    // The stream's first: the decoding times before its own picture's are
    // the writer's lead-in, which tells the delay too (scan_lead_in; its own
    // decoding time may be any before: a writer whose first pictures' times
    // pause counts it from them).
    if (k.first)
        s.lead_in_leading = k.leading;
    if (k.own != AV_NOPTS_VALUE && k.own_dts != AV_NOPTS_VALUE)
        scan_delay(s, std::llround((double)(k.own - k.own_dts) / (double)s.frame) - k.leading);
}

// Whether a decoding time (with the shift) is the one the stream's lead-in
// ends with: its first key frame's showing time, reached from the lead-in's
// decoding times (which a writer whose stream pauses after its first
// pictures counts back from the pictures after the pause: a step on to it
// is no gap, and no damage).
static bool scan_ends_lead_in(const clip_scan& s, int64_t at)
{
    return s.lead_in_pts != AV_NOPTS_VALUE && s.lead_in_at < 0 && at != AV_NOPTS_VALUE &&
           std::fabs((double)at - (double)s.lead_in_pts) <= clip_slack(s.c) && s.last_dts != AV_NOPTS_VALUE &&
           s.last_dts < at;
}

// The stream's delay as its lead-in tells it, once the first packet whose
// decoding time reaches its first key frame's showing time is read, and
// the pictures that lead that key frame are counted: as many packets as the
// delay come before the one whose decoding time is the first picture's
// showing time (where that packet has no time, the lead-in tells nothing).
static void scan_lead_in(clip_scan& s, int64_t at)
{
    if (s.lead_in_pts == AV_NOPTS_VALUE)
        return;
    if (s.lead_in_at < 0 && at != AV_NOPTS_VALUE && (double)at >= (double)s.lead_in_pts - clip_slack(s.c)) {
        if ((double)at > (double)s.lead_in_pts + clip_slack(s.c)) {
            s.lead_in_pts = AV_NOPTS_VALUE;   // that packet had no time: the lead-in tells nothing
            return;
        }
        s.lead_in_at = s.n - 1;
    }
    if (s.lead_in_at >= 0 && s.lead_in_leading >= 0) {
        scan_delay(s, s.lead_in_at - s.lead_in_leading);
        s.lead_in_pts = AV_NOPTS_VALUE;
    }
}

// The waiting key frames after a packet of the stream (its decoding time
// `at`, AV_NOPTS_VALUE none; `jumped`: the times jump at it): the pictures
// that lead them counted, the next time taken; those known noted (or all).
static void scan_keys_on(clip_scan& s, const AVPacket* p, int64_t at, bool jumped, bool all)
{
    for (int32_t i = 0; i < s.key_count; i++) {
        scan_key& k = s.keys[i];
        k.after++;
        if (k.open && (!p || !leads_key(s.id, p, s.c->read_pict))) {
            k.open = false;
            scan_key_delay(s, k);
        } else if (k.open) {
            k.leading++;
            if (usable(p->pts) && (k.leading_end == AV_NOPTS_VALUE || p->pts + s.shift > k.leading_end))
                k.leading_end = p->pts + s.shift;
        }
        if (jumped)
            k.done = true;
        else if (at != AV_NOPTS_VALUE && k.next == AV_NOPTS_VALUE && !k.done) {
            k.next = at;
            k.next_after = k.after;
        }
        if (!k.open && !k.done && p && usable(p->pts) && k.after <= CLIP_SCAN_AFTER_KEY &&
            (k.after_least == AV_NOPTS_VALUE || p->pts + s.shift < k.after_least))
            k.after_least = p->pts + s.shift;
    }
    // One without a time of its own waits for the stream's delay too, and
    // for the pictures after it; one with, for the packet whose decoding
    // time tells its showing time (scan_note_first).
    const auto known = [&](const scan_key& k) {
        if (!k.open && k.own != AV_NOPTS_VALUE)
            return !s.delay_known || k.done || k.after > k.leading + s.delay;
        return !k.open && (k.counted != AV_NOPTS_VALUE ||
                           ((k.next != AV_NOPTS_VALUE || k.done) && s.delay_known &&
                            (k.after > CLIP_SCAN_AFTER_KEY || k.done)));
    };
    while (s.key_count > 0 && (all || known(s.keys[0])))
        scan_note_first(s);
}

// The decoding time of the packet at place j of the stream's order (`at`,
// with the shift) noted: it goes on a run where it follows the run's last
// time by a frame a packet.
static void scan_shown(clip_scan& s, int64_t j, int64_t at)
{
    if (s.runs_lost || j > INT32_MAX)
        return;
    if (s.run_count > 0) {
        clip_run& r = s.runs[s.run_count - 1];
        const int64_t last = r.index + r.count - 1;
        if (j > last && std::fabs((double)at - (double)r.last - (double)(j - last) * s.c->tick) <= clip_slack(s.c)) {
            r.count = (int32_t)(j - r.index + 1);
            r.last = at;
            return;
        }
        if (j <= last || at <= r.last) {
            // Times that do not go on (a stream this model is not of).
            s.runs_lost = true;
            return;
        }
    }
    if (s.run_count >= CLIP_RUNS_MAX || !room_for(&s.runs, s.run_count)) {
        s.runs_lost = true;
        return;
    }
    s.runs[s.run_count++] = clip_run{at, at, (int32_t)j, 1};
}

// The runs of decoding times as runs of showing times (c->runs): the
// delay's first packets are the writer's lead-in, before the stream's
// first picture; each later one's time is that of the picture the delay
// before it in showing order.
static void scan_runs_shown(clip_scan& s)
{
    plat_clip* c = s.c;
    const int64_t delay = s.delay_known ? s.delay : 0;
    int32_t n = 0;
    for (int32_t i = 0; !s.runs_lost && i < s.run_count; i++) {
        clip_run r = s.runs[i];
        const int64_t from = std::max<int64_t>(r.index, delay);   // the first after the lead-in
        if (from > (int64_t)r.index + r.count - 1)
            continue;
        if (from > r.index) {
            const double step = r.count > 1 ? (double)(r.last - r.first) / (r.count - 1) : c->tick;
            r.first += std::llround((double)(from - r.index) * step);
            r.count -= (int32_t)(from - r.index);
        }
        r.index = (int32_t)(from - delay);
        s.runs[n++] = r;
    }
    // (The delay places them in pictures, which it counts in frames: where
    // the pictures are no frame apart, as film in the 3:2 times of fields,
    // they tell nothing.)
    if (s.runs_lost || n == 0 || s.n > INT32_MAX || scan_uneven(s)) {
        free(s.runs);
    } else {
        c->runs = s.runs;
        c->run_count = n;
        c->shown_count = (int32_t)s.n;
    }
    s.runs = nullptr;
    s.run_count = 0;
}

// A key frame met (its showing time with the shift, AV_NOPTS_VALUE none).
static void scan_key_met(clip_scan& s, const AVPacket* p, int64_t pts)
{
    if (p->pos < 0)
        return;
    const bool idr = h264_idr(s.id, p);
    scan_key k{p->pos, s.c->read_nth, pts, AV_NOPTS_VALUE, s.last_dts, s.since, AV_NOPTS_VALUE, 0, 0, 0,
               AV_NOPTS_VALUE, !idr, false, AV_NOPTS_VALUE, AV_NOPTS_VALUE, s.n - 1, s.n == 1, AV_NOPTS_VALUE};
    if (pts != AV_NOPTS_VALUE && usable(p->dts))
        k.own_dts = p->dts + s.shift;
    if (pts == AV_NOPTS_VALUE && s.poc_pts != AV_NOPTS_VALUE)
        k.shown_after = s.poc_pts + (s.poc_later + 1) * s.frame;
    if (pts == AV_NOPTS_VALUE && !s.timed) {
        // A stream of no times: its H.264 key frames by recovery points
        // are not noted (the pictures that lead them are not told apart).
        if (s.id == AV_CODEC_ID_H264 && !idr)
            return;
        k.counted = s.c->start_pts + (s.n - 1) * s.frame;
    }
    if (!k.open)
        scan_key_delay(s, k);
    if (s.key_count == CLIP_SCAN_KEYS)
        scan_note_first(s);   // past the most that wait: with what is known of it
    s.keys[s.key_count++] = k;
}

// The place in the showing order of the picture just read (`pts` its
// showing time with the shift, AV_NOPTS_VALUE none) kept, from the last
// key frame on. Every picture read before a key frame is shown before it:
// those shown after the last one with a time, a frame each after it, put
// the next key frame after them (scan_key_met).
static void scan_order(clip_scan& s, int64_t pts, bool key)
{
    const int32_t poc = s.c->read_poc;
    if (key || poc == CLIP_POC_NONE) {
        s.poc_pts = AV_NOPTS_VALUE;
        s.poc_count = 0;
        if (poc == CLIP_POC_NONE)
            return;
    }
    if (s.poc_pts != AV_NOPTS_VALUE && poc > s.poc_of)
        s.poc_later++;
    if (pts != AV_NOPTS_VALUE) {
        s.poc_pts = pts;
        s.poc_of = poc;
        s.poc_later = 0;
        for (int32_t i = 0; i < std::min(s.poc_count, CLIP_SCAN_POCS); i++)
            s.poc_later += s.pocs[i] > poc;
    }
    s.pocs[s.poc_count++ % CLIP_SCAN_POCS] = poc;
    if (s.poc_count >= 2 * CLIP_SCAN_POCS)
        s.poc_count -= CLIP_SCAN_POCS;
}

// A step between two pictures' decoding times counted: `time` over
// `pictures` (the packets from one to the other). It is a frame a picture
// where it is, or where it is a whole number of frames, less than one and a
// half a picture (a picture lost among many of no time of their own).
static void scan_step(clip_scan& s, double time, int64_t pictures)
{
    const double step = time / (double)pictures;
    if (!(step > 0))
        return;
    s.step_total++;
    const double slack = clip_slack(s.c), frames = time / (double)s.frame;
    if (std::fabs(step - (double)s.frame) <= slack ||
        (step > (double)s.frame && frames < 1.5 * (double)pictures &&
         std::fabs(frames - std::round(frames)) * (double)s.frame <= slack))
        s.step_frames++;
    for (int32_t i = 0; i < s.step_kinds; i++)
        if (std::fabs(s.steps[i] - step) <= slack) {
            s.step_counts[i]++;
            return;
        }
    if (s.step_kinds < CLIP_SCAN_STEPS) {
        s.steps[s.step_kinds] = step;
        s.step_counts[s.step_kinds++] = 1;
    }
}

// A packet of the stream read by the scan.
static void scan_packet(clip_scan& s, const AVPacket* p)
{
    plat_clip* c = s.c;
    s.n++;
    const bool key = (p->flags & AV_PKT_FLAG_KEY) != 0;
    if (!key)
        s.all_keys = false;
    const int64_t d = s.seq_off ? AV_NOPTS_VALUE : usable(p->dts) ? p->dts : usable(p->pts) ? p->pts : AV_NOPTS_VALUE;
    int64_t at = AV_NOPTS_VALUE;
    bool jumped = false;
    if (s.n == 1)
        c->rewind_pos = p->pos;
    if (d == AV_NOPTS_VALUE)
        (s.timed_count > 1 ? s.untimed : s.untimed_lead)++;
    else
        s.timed_count++;
    if (d != AV_NOPTS_VALUE) {
        s.timed = true;
        at = d + s.shift;
        if (s.jumps && s.last_dts != AV_NOPTS_VALUE && !scan_ends_lead_in(s, at)) {
            // Back: before the time the pictures since the last one take,
            // each a frame, or a field where a picture is one.
            const int64_t due = s.last_dts + (s.since + 1) * s.frame;
            const double least = (double)s.last_dts + (double)(s.since + 1) / 2 * (double)s.frame - (double)s.frame;
            if ((double)at < least || (double)at > (double)due + s.jump) {
                if (!note_span(c, p->pos, c->read_nth, s.shift + due - at) && p->pos >= 0) {
                    // A jump that cannot be noted: the clip ends before it
                    // (its times would stand for numbers of the pictures
                    // before).
                    s.n--;
                    s.ended = true;
                    c->end_pos = p->pos;
                    c->end_nth = c->read_nth;
                    return;
                }
                s.shift += due - at;
                at = due;
                jumped = true;
            } else if ((double)at > (double)due + (double)s.frame && s.last_counted) {
                // (A time after one that was not where the count took it
                // may only make up for that one: a damaged time taken.)
                // (From a frame after the last decoding time: those of the
                // packets since, which have none, may lie after the gap.)
                note_gap(c, s.last_dts + s.frame, at);
            }
            s.last_counted = !jumped && std::fabs((double)at - (double)due) <= (double)s.frame / 2;
            if (!jumped)
                scan_step(s, (double)at - (double)s.last_dts, s.since + 1);
        }
    }
    if (s.n == 1 && key && usable(p->pts)) {
        s.lead_in_pts = p->pts + s.shift;
        s.lead_in_leading = h264_idr(s.id, p) ? 0 : -1;
    }
    // The lead-in counts the delay in pictures, which are frames where its
    // decoding times go on a frame a picture (or step over a pause): film
    // in the 3:2 times of fields steps by two and three a picture, and its
    // lead-in tells nothing.
    if (s.lead_in_pts != AV_NOPTS_VALUE && s.lead_in_at < 0 && at != AV_NOPTS_VALUE &&
        s.last_dts != AV_NOPTS_VALUE && (double)(at - s.last_dts) <= (double)s.lead_most &&
        std::fabs((double)(at - s.last_dts) / (s.since + 1) - (double)s.frame) > clip_slack(c))
        s.lead_in_pts = AV_NOPTS_VALUE;
    scan_lead_in(s, at);
    scan_keys_on(s, p, at, jumped, false);
    scan_lead_in(s, AV_NOPTS_VALUE);
    if (at != AV_NOPTS_VALUE && s.jumps)
        scan_shown(s, s.n - 1, at);
    if (at != AV_NOPTS_VALUE) {
        s.last_dts = at;
        s.since = 0;
    } else {
        s.since++;
    }
    const int64_t pts = usable(p->pts) ? p->pts + s.shift : AV_NOPTS_VALUE;
    // (A picture whose showing time was damaged has no time of its own:
    // its decoding time would put it a delay early.)
    const int64_t t = pts != AV_NOPTS_VALUE ? pts : s.pts_off ? AV_NOPTS_VALUE : at;
    if (t != AV_NOPTS_VALUE) {
        const double e = (double)t + (p->duration > 0 ? (double)p->duration : c->tick);
        s.last_end = s.has_end ? std::max(s.last_end, e) : e;
        s.has_end = true;
        if (s.first == AV_NOPTS_VALUE || t < s.first)
            s.first = t;
    }
    // A program or transport stream's end by the count (its last pictures
    // may carry no time): the last one's decoding time, the delay and a
    // frame.
    s.count_end = s.jumps && s.last_dts != AV_NOPTS_VALUE ? s.last_dts + (s.since + s.delay + 1) * s.frame : 0;
    // A P-picture is shown after the B-pictures right after it: with both
    // its times, it tells the stream's delay as a key frame does.
    const int pict = c->read_pict;
    if (s.probe && pict == AV_PICTURE_TYPE_B) {
        s.probe_leading++;
    } else if (s.probe) {
        s.probe = false;
        scan_delay(s, s.probe_lead - s.probe_leading);
    }
    if (pict == AV_PICTURE_TYPE_P && s.id != AV_CODEC_ID_HEVC && usable(p->pts) && usable(p->dts)) {
        s.probe = true;
        s.probe_lead = std::llround((double)(p->pts - p->dts) / (double)s.frame);
        s.probe_leading = 0;
    }
    if (key)
        scan_key_met(s, p, pts);
    scan_order(s, pts, key);
}

// Whether a decoding time (with the shift) is in line with the last one:
// the pictures since, counted a frame each (or a field, at least half),
// take it there within a frame.
static bool in_line(const clip_scan& s, int64_t last, int32_t since, int64_t at)
{
    const double d = (double)at - (double)last, f = (double)s.frame;
    return d >= (double)(since + 1) / 2 * f - f && d <= (double)(since + 1) * f + f;
}

// The time a packet is read by in the scan's order: its decoding time, else
// its showing time (AV_NOPTS_VALUE none).
static int64_t order_time(const AVPacket* p)
{
    return usable(p->dts) ? p->dts : usable(p->pts) ? p->pts : AV_NOPTS_VALUE;
}

// What the packets after one tell of its showing time (scan_told).
// (A pause's anchor carries the count of the B-pictures right after it
// from TOLD_LEADING_SHIFT up.)
enum { TOLD_PAUSE = 1, TOLD_FLAWED_PTS = 2, TOLD_LEADING_SHIFT = 8 };

// A packet of a program or transport stream read as the scan takes it: a
// showing time that lies before its decoding time, or further after it
// than a picture is held back (lead_most) where the stream's times after it
// tell no pause (TOLD_PAUSE), or that those times tell damaged
// (TOLD_FLAWED_PTS), is damaged and dropped; so is a decoding time marked
// damaged (scan_take), and its showing time with it where it is the same
// number (a packet that tells one time only). Noted at its place, for the
// runs to drop them alike (clip_stamp).
static void scan_checked(clip_scan& s, AVPacket* p, bool dts_flawed, int32_t told)
{
    plat_clip* c = s.c;
    const bool paused = (told & TOLD_PAUSE) != 0;
    // A pause's anchor taken, its times whole: where the decoding times step
    // on to (see scan_flawed).
    if (paused && !dts_flawed && usable(p->pts)) {
        s.pause_pts = p->pts + s.shift;
        s.pause_leading = told >> TOLD_LEADING_SHIFT;
        s.pause_j = s.n;
    }
    int32_t what = (told & TOLD_FLAWED_PTS) && usable(p->pts) ? CLIP_FLAW_PTS : 0;
    if (dts_flawed) {
        what |= CLIP_FLAW_DTS;
        if (p->pts == p->dts)
            what |= CLIP_FLAW_PTS;
    }
    if (s.jumps && !(what & CLIP_FLAW_PTS) && usable(p->pts)) {
        // Its decoding time, or where a damaged one is, the time the pictures
        // since the last one take it to.
        int64_t at = AV_NOPTS_VALUE;
        if (!dts_flawed && usable(p->dts))
            at = p->dts;
        else if (s.last_dts != AV_NOPTS_VALUE)
            at = s.last_dts - s.shift + (s.since + 1) * s.frame;
        if (at != AV_NOPTS_VALUE && ((double)p->pts < (double)at - (double)s.frame ||
                                     ((double)p->pts > (double)at + (double)s.lead_most && !paused)))
            what |= CLIP_FLAW_PTS;
    }
    if (what && note_flaw(c, p->pos, c->read_nth, what)) {
        if (what & CLIP_FLAW_DTS)
            p->dts = AV_NOPTS_VALUE;
        if (what & CLIP_FLAW_PTS)
            p->pts = AV_NOPTS_VALUE;
    }
    s.seq_off = dts_flawed && !usable(p->dts);
    s.pts_off = (what & CLIP_FLAW_PTS) && !usable(p->pts);
    scan_packet(s, p);
    s.seq_off = s.pts_off = false;
}

// The packets held, taken in turn as the packets they were read as, the
// candidates of `flawed` (a bit each: 1 the first, 2 the second) with their
// decoding times damaged.
static void scan_release(clip_scan& s, int32_t flawed)
{
    plat_clip* c = s.c;
    const int32_t nth = c->read_nth, pict = c->read_pict, poc = c->read_poc;
    for (int32_t i = 0; i < s.held_count; i++) {
        c->read_nth = s.held_nth[i];
        c->read_pict = s.held_pict[i];
        c->read_poc = s.held_poc[i];
        const bool damaged = ((flawed & 1) && i == s.cand_at[0]) || ((flawed & 2) && s.cands == 2 && i == s.cand_at[1]);
        if (!s.ended)
            scan_checked(s, s.held[i], damaged, s.held_told[i]);
        av_packet_unref(s.held[i]);
    }
    s.held_count = s.cands = 0;
    c->read_nth = nth;
    c->read_pict = pict;
    c->read_poc = poc;
}

// A packet held (false when it cannot be).
static bool scan_hold(clip_scan& s, AVPacket* p, int32_t told)
{
    if (!s.held[0])
        for (AVPacket*& h : s.held)
            h = av_packet_alloc();
    if (!s.held[CLIP_SCAN_HELD - 1] || s.held_count >= CLIP_SCAN_HELD)
        return false;
    s.held_nth[s.held_count] = s.c->read_nth;
    s.held_pict[s.held_count] = s.c->read_pict;
    s.held_poc[s.held_count] = s.c->read_poc;
    s.held_told[s.held_count] = told;
    av_packet_move_ref(s.held[s.held_count++], p);
    return true;
}

// Whether a decoding time (with the shift) is where the decoding times
// step on to the last pause's anchor told: no later than its showing time
// (and a frame a packet of no time before it, which may be the first after
// the pause), no earlier than the B-pictures right after it allow. Such a
// step is the pause's, no damage.
static bool scan_caught_up(const clip_scan& s, int64_t t)
{
    const double slack = clip_slack(s.c);
    return s.pause_pts != AV_NOPTS_VALUE && t != AV_NOPTS_VALUE &&
           (double)t <= (double)(s.pause_pts + s.since * s.frame) + slack &&
           (double)t >= (double)(s.pause_pts - (s.pause_leading + 1) * s.frame) - slack;
}

// Which held candidates' decoding times were damaged (a bit each, 1 the
// first, 2 the second; 0 none), told by the next timed packet's (`at`, with
// the shift; AV_NOPTS_VALUE none); *more: a second candidate is wanted (the
// next time is in line neither with the first candidate nor with the times
// before it: a third tells which of them was damaged). A damaged time may
// lie where the times step on for good (a gap, a pause): the times after it
// go on from neither.
static int32_t scan_flawed(const clip_scan& s, int64_t at, bool* more)
{
    *more = false;
    if (at == AV_NOPTS_VALUE)
        return 0;
    const int32_t after0 = s.held_count - s.cand_at[0] - 1;   // packets held after the first candidate
    const bool before = !s.held_first && in_line(s, s.last_dts, s.since + s.held_count, at);
    // Where the first steps on to a pause's anchor told, the step is the
    // pause's where the times go on from it, and where this one, past the
    // B-pictures right after the anchor, lies back before the pause: by
    // then the decoding times have stepped on (a writer's are the pictures'
    // showing times, its delay behind, and the first picture after the
    // pause is shown no later than the anchor). A damaged time after it that
    // lies back in line with those before the pause is the one to drop.
    const bool caught_up = scan_caught_up(s, s.cand_time[0]);
    if (caught_up && s.n + s.held_count > s.pause_j + s.pause_leading)
        return 0;
    if (s.cands == 2) {
        const int32_t after1 = s.held_count - s.cand_at[1] - 1;
        const bool on = in_line(s, s.cand_time[0], s.cand_at[1] - s.cand_at[0] - 1, s.cand_time[1]);
        if (before && !in_line(s, s.cand_time[1], after1, at) && !(on && caught_up))
            return 3;   // both, the times before go on
        if (on)
            return 0;   // the second goes on from the first, and this one does not go back: they stand
        if (in_line(s, s.cand_time[1], after1, at) && !in_line(s, s.cand_time[0], after0, at))
            return 1;
        return in_line(s, s.cand_time[0], after0, at) ? 2 : 0;
    }
    // In line with the candidate: the times step on there, unless the next
    // goes back in line with those before (two damaged times in a row, as
    // the showing times of two B-pictures, which are their decoding times).
    // In line with both (a step of a frame or two, as where a stream joined
    // after another begins a frame back), it stands.
    if (in_line(s, s.cand_time[0], after0, at)) {
        *more = !s.held_first && !before && !caught_up;
        return 0;
    }
    // In line with neither: a damaged time back, or one at the step the
    // times make for good (a pause) that stands above the next, waits for a
    // third to tell; a step on that the next goes on from, by a gap
    // (pictures lost right after it), stands.
    *more = s.held_first ||
            (!before && (s.cand_time[0] < s.last_dts || (double)at < (double)s.cand_time[0]));
    return before ? 1 : 0;
}

// A packet of the stream read by the scan. In a program or transport
// stream, one whose decoding time is out of line with the packets before
// it is held, with the untimed ones after it, until the next timed one: a
// time in line with those before it and not with the held one's says the
// held one's was damaged (a bit error in its system packet's header), which
// is dropped; else it stands (a picture lost, a gap, streams joined: a
// jump, scan_packet). The stream's first timed packet is held so too: a
// next one out of line with it is held as well, and the one after tells
// which of the two, if either, was damaged. `told`: what the packets after
// it told of its showing time (scan_told).
static void scan_take(clip_scan& s, AVPacket* p, int32_t told)
{
    const int64_t t = order_time(p);
    int64_t at = t != AV_NOPTS_VALUE ? t + s.shift : AV_NOPTS_VALUE;
    if (s.held_count > 0) {
        if (at == AV_NOPTS_VALUE && scan_hold(s, p, told))
            return;
        bool more = false;
        const int32_t flawed = scan_flawed(s, at, &more);
        if (more && s.held_count < CLIP_SCAN_HELD) {
            s.cand_at[1] = s.held_count;
            s.cand_time[1] = at;
            if (scan_hold(s, p, told)) {
                s.cands = 2;
                return;
            }
        }
        scan_release(s, flawed);
        if (s.ended)
            return;
        if (at != AV_NOPTS_VALUE)
            at = t + s.shift;   // (the packets taken may have jumped)
    }
    const bool first = s.last_dts == AV_NOPTS_VALUE && s.timed_count == 0;
    if (s.jumps && at != AV_NOPTS_VALUE && (first || !in_line(s, s.last_dts, s.since, at)) && !scan_ends_lead_in(s, at) &&
        scan_hold(s, p, told)) {
        s.cands = 1;
        s.cand_at[0] = 0;
        s.cand_time[0] = at;
        s.held_first = first;
        return;
    }
    scan_checked(s, p, false, told);
}

// Whether the showing time of the first packet waiting ahead, more than
// `lead_most` after its decoding time, is the stream's own: a pause (a
// capture whose input stopped, coded with B-pictures: the anchor after the
// pause is decoded before the pictures that lead it, so it is shown the
// pause's length after its decoding time, and so are the pictures after
// the pause decoded before the decoding times catch up). A damaged showing
// time stands alone; after a pause the decoding times jump on too, within
// the pictures a decoder holds back, to within `lead_most` of it. A jump
// longer than CLIP_JUMP_S is streams joined, whose times go on from the
// picture before: no pause. 1: a pause; -1: not (or not such a time); 0: not
// told yet, more packets are needed.
static int scan_paused(const clip_scan& s, bool end)
{
    const AVPacket* p = s.ahead[0];
    if (!usable(p->pts) || !usable(p->dts) || (double)p->pts <= (double)p->dts + (double)s.lead_most)
        return -1;
    const double f = (double)s.frame, slack = clip_slack(s.c);
    // The stream's first packet: its decoding time is the writer's lead-in,
    // counted back from the pictures after a pause that follows it, which a
    // later packet's decoding time reaches (see scan_lead_in).
    if (s.n == 0 && s.held_count == 0)
        for (int32_t j = 1; j < s.ahead_count; j++)
            if (usable(s.ahead[j]->dts) && std::fabs((double)s.ahead[j]->dts - (double)p->pts) <= slack)
                return 1;
    // The pictures after the pause shown before the anchor are among the
    // B-pictures decoded right after it: a writer's decoding times are the
    // pictures' showing times in order, held back by its delay, so the
    // decoding times step on to the first picture after the pause, no more
    // than those B-pictures before the anchor's own time.
    int32_t leading = 0;
    while (1 + leading < s.ahead_count && s.ahead_pict[1 + leading] == AV_PICTURE_TYPE_B)
        leading++;
    int32_t timed = 0;   // the last packet with a decoding time before the one looked at
    for (int32_t j = 1; j < s.ahead_count; j++) {
        const AVPacket* q = s.ahead[j];
        if (!usable(q->dts))
            continue;
        // The decoding times go on from it: a damaged one that happens to lie
        // there stands alone, the next one back in line with those before.
        int32_t next = j + 1;
        while (next < s.ahead_count && !usable(s.ahead[next]->dts))
            next++;
        if (next < s.ahead_count && s.ahead[next]->dts <= q->dts)
            continue;
        // How far on from the last one the pictures between would take its
        // time, a frame each (the packets of no time between may be the
        // first after the pause).
        const double on = (double)q->dts - ((double)s.ahead[timed]->dts + (j - timed) * f);
        // A picture shown no earlier than this one (an anchor or a
        // B-picture), far after its own decoding time, that is in line with
        // those before, is after the pause too: its decoding time may have been damaged back in line
        // with those before the pause, which puts the step a packet later,
        // and it counts as a packet of no time. (A B-picture right after
        // the anchor whose showing time is damaged on past the pause can
        // have the times of one shown there with a later picture's decoding
        // time damaged back: nothing tells the two apart, and it is taken as
        // the latter.)
        if (on <= f && usable(q->pts) && (double)q->pts >= (double)p->pts - slack &&
            (double)q->pts > (double)q->dts + (double)s.lead_most)
            continue;
        const int32_t untimed = j - timed - 1;
        timed = j;
        if (!(on > f && on <= s.jump && (double)q->dts - untimed * f <= (double)p->pts + slack &&
              (double)q->dts >= (double)p->pts - (leading + 1) * f - slack))
            continue;
        return next < s.ahead_count || end || s.ahead_count >= CLIP_SCAN_AHEAD ? 1 : 0;
    }
    // A stream that ends before its decoding times could step on to the
    // anchor's (a pause before its last pictures): the packets after it, fewer
    // than the pictures that lead it and the delay, tell nothing against it.
    if (end && s.ahead_count - 1 < leading + (s.delay_known ? s.delay : 0) &&
        (double)p->pts - (double)p->dts <= s.jump)
        return 1;
    return end || s.ahead_count >= CLIP_SCAN_AHEAD ? -1 : 0;
}

// Whether the first packet waiting ahead, a key frame, is shown out of its
// place among the pictures decoded after it: no earlier than one that leads
// it, or after one that does not. Its showing time is damaged, early or
// late by a frame or more (a stream whose first key frame's time is damaged
// late would start a frame late, and every number show the next picture;
// one early shows the key frame at the numbers of the pictures before it).
// Such a key frame is timed by the count (scan_note_first), which its
// decoding time gives it whichever of the times is the damaged one. Its
// leading pictures are looked at, then the times of the next
// CLIP_SCAN_AFTER_KEY pictures, up to decoding times that go back (streams
// joined), and within `lead_most` of its own (one further is damaged by the
// rule of scan_checked). Which time is the damaged one, the key frame's or
// the other picture's, the count tells where the stream's delay is known:
// a key frame whose time is where its decoding time, the delay and its
// leading pictures take it is whole; so is one whose other picture's
// decoding time is out of order with those of the packets around it (a
// packet that tells one time only, damaged). 1: damaged; -1: not (or no key
// frame with a time); 0: not told yet.
static int scan_key_misplaced(const clip_scan& s, bool end)
{
    const AVPacket* p = s.ahead[0];
    if (!(p->flags & AV_PKT_FLAG_KEY) || !usable(p->pts))
        return -1;
    const double slack = clip_slack(s.c), most = (double)s.lead_most;
    // Whether the decoding time of the packet at j lies between those of
    // the timed packets around it: 1 it does, -1 not, 0 not told yet.
    const auto in_order = [&](int32_t j) {
        const int64_t d = s.ahead[j]->dts;
        if (!usable(d))
            return 1;
        for (int32_t i = j - 1; i >= 0; i--)
            if (usable(s.ahead[i]->dts)) {
                if (s.ahead[i]->dts >= d)
                    return -1;
                break;
            }
        for (int32_t i = j + 1; i < s.ahead_count; i++)
            if (usable(s.ahead[i]->dts))
                return s.ahead[i]->dts > d ? 1 : -1;
        return end || s.ahead_count >= CLIP_SCAN_AHEAD ? 1 : 0;
    };
    int32_t j = 1;
    while (j < s.ahead_count && leads_key(s.id, s.ahead[j], s.ahead_pict[j]))
        j++;
    const int32_t leading = j - 1;
    if (j == s.ahead_count && !end && s.ahead_count < CLIP_SCAN_AHEAD)
        return 0;   // its leading pictures not all read
    if (s.delay_known && usable(p->dts) &&
        std::fabs((double)p->pts - (double)(p->dts + (s.delay + leading) * s.frame)) <= slack)
        return -1;
    // Shown no later than a picture decoded before it (since the key frame
    // before), within a picture's lead: early.
    if (!std::isnan(s.before_most) && s.before_most >= (double)p->pts - slack &&
        s.before_most <= (double)p->pts + most)
        return 1;
    for (int32_t i = 1; i <= leading; i++) {
        const AVPacket* q = s.ahead[i];
        if (usable(q->pts) && (double)q->pts >= (double)p->pts - slack && (double)q->pts <= (double)p->pts + most) {
            const int order = in_order(i);
            if (order != -1)
                return order;
        }
    }
    int32_t seen = 0;
    for (; j < s.ahead_count && seen < CLIP_SCAN_AFTER_KEY; j++) {
        const AVPacket* q = s.ahead[j];
        if (usable(q->dts) && usable(p->dts) && q->dts < p->dts)
            return -1;
        if (!usable(q->pts))
            continue;
        if ((double)q->pts < (double)p->pts - slack && (double)q->pts >= (double)p->pts - most) {
            const int order = in_order(j);
            if (order != -1)
                return order;
        }
        seen++;
    }
    return seen >= CLIP_SCAN_AFTER_KEY || end || s.ahead_count >= CLIP_SCAN_AHEAD ? -1 : 0;
}

// Whether the showing time of the first packet waiting ahead, an anchor
// shown no later than a B-picture that leads it, is the damaged one of the
// two: none the decoding times tell. A writer's decoding times are the
// pictures' showing times in order (see clip_run), so a showing time that
// lies between the decoding times of two packets one after the other is
// no picture's (the decoding time above it must go on: a damaged one
// stands alone, back in line after it). Its decoding time, its delay and
// the pictures that lead it may well tell the same time: a pause's anchor
// whose time was damaged back by the pause's length. 1: it is damaged; -1:
// not, or not told here; 0: not told yet.
static int scan_off_times(const clip_scan& s, bool end)
{
    const AVPacket* p = s.ahead[0];
    if (!usable(p->pts) || s.ahead_pict[0] == AV_PICTURE_TYPE_B)
        return -1;
    const double v = (double)p->pts, slack = clip_slack(s.c);
    // An anchor is shown after the B-pictures decoded right after it: where
    // one of them is shown no earlier, the one of the two times that is no
    // picture's is damaged. (Else a time between two decoding times may be
    // that of a packet lost there.)
    bool after = false;
    int32_t led = 1;
    for (; led < s.ahead_count && s.ahead_pict[led] == AV_PICTURE_TYPE_B; led++)
        after = after || (usable(s.ahead[led]->pts) && (double)s.ahead[led]->pts >= v - slack);
    if (led == s.ahead_count && !end && s.ahead_count < CLIP_SCAN_AHEAD)
        return 0;   // those not all read
    // Its place in showing order is after its leading pictures: the
    // decoding time of the packet the delay after them is its time. One
    // more than a picture's lead from it is damaged (the decoding times up
    // to there one after the other, and the next going on from it: a
    // damaged one would stand alone).
    const int64_t place = (led - 1) + (s.delay_known ? s.delay : 0);
    if (s.delay_known && place < s.ahead_count) {
        // (Where they step on, it is to a pause's pictures, one of them
        // decoded before them shown far after its decoding time: not to
        // another stream joined after a gap, whose times its writer did not
        // give from this stream's.)
        double last = NAN;
        int64_t at = 0;
        bool in_order = true, stepped = false, paused = false;
        for (int64_t i = 0; i <= place && in_order; i++) {
            const AVPacket* a = s.ahead[i];
            if (i > 0 && usable(a->pts) && usable(a->dts) && (double)a->pts > (double)a->dts + (double)s.lead_most)
                paused = true;
            if (!usable(a->dts))
                continue;
            in_order = std::isnan(last) || (double)a->dts > last;
            stepped = stepped || (!std::isnan(last) && (double)a->dts > last + (double)(i - at + 1) * s.frame);
            last = (double)a->dts;
            at = i;
        }
        const AVPacket* q = s.ahead[place];
        if (usable(q->dts) && std::fabs((double)q->dts - v) <= slack)
            return -1;   // whole: the decoding times tell its own time
        if (in_order && (paused || !stepped) && usable(q->dts) && std::fabs((double)q->dts - v) > (double)s.lead_most) {
            for (int64_t i = place + 1; i < s.ahead_count; i++)
                if (usable(s.ahead[i]->dts)) {
                    const double d = (double)s.ahead[i]->dts - (double)q->dts;
                    return d > slack && d <= (double)(i - place + 1) * s.frame ? 1 : -1;
                }
            if (!end && s.ahead_count < CLIP_SCAN_AHEAD)
                return 0;
        }
    } else if (s.delay_known && !end && s.ahead_count < CLIP_SCAN_AHEAD) {
        return 0;
    }
    if (!after)
        return -1;
    double below = NAN;   // the last decoding time at or below v, of the packet at `at`
    int32_t at = -1;
    for (int32_t j = 0; j < s.ahead_count; j++) {
        if (!usable(s.ahead[j]->dts))
            continue;
        const double d = (double)s.ahead[j]->dts;
        if ((!std::isnan(below) && d <= below) || std::fabs(d - v) <= slack)
            return -1;   // times that go back, not judged here; or its own
        if (d < v) {
            below = d;
            at = j;
            continue;
        }
        if (std::isnan(below) || j != at + 1)
            return -1;   // pictures of no time between
        for (int32_t k = j + 1; k < s.ahead_count; k++)
            if (usable(s.ahead[k]->dts))
                return (double)s.ahead[k]->dts > d ? 1 : -1;
        return end || s.ahead_count >= CLIP_SCAN_AHEAD ? -1 : 0;
    }
    return end || s.ahead_count >= CLIP_SCAN_AHEAD ? -1 : 0;
}

// What the packets waiting ahead tell of the first one's showing time
// (TOLD_PAUSE, TOLD_FLAWED_PTS); -1: not told yet.
static int32_t scan_told(const clip_scan& s, bool end)
{
    const int pause = scan_paused(s, end), misplaced = scan_key_misplaced(s, end);
    const int off = pause > 0 ? -1 : scan_off_times(s, end);
    if (pause == 0 || misplaced == 0 || off == 0)
        return -1;
    return (pause > 0 ? TOLD_PAUSE : 0) | (misplaced > 0 || off > 0 ? TOLD_FLAWED_PTS : 0);
}

// The packets waiting ahead taken in turn (scan_take) while the first is
// told; at the end, all of them.
static void scan_lead_on(clip_scan& s, bool end)
{
    plat_clip* c = s.c;
    const int32_t nth = c->read_nth, pict = c->read_pict, poc = c->read_poc;
    while (s.ahead_count > 0 && !s.ended) {
        int32_t told = scan_told(s, end);
        if (told < 0)
            break;
        AVPacket* p = s.ahead[0];
        c->read_nth = s.ahead_nth[0];
        c->read_pict = s.ahead_pict[0];
        c->read_poc = s.ahead_poc[0];
        if (p->flags & AV_PKT_FLAG_KEY)
            s.before_most = NAN;
        if (told & TOLD_PAUSE) {
            int32_t leading = 0;   // the B-pictures right after it, for scan_checked
            while (1 + leading < s.ahead_count && s.ahead_pict[1 + leading] == AV_PICTURE_TYPE_B)
                leading++;
            told |= leading << TOLD_LEADING_SHIFT;
        }
        if (usable(p->pts) && !(told & TOLD_FLAWED_PTS) && !(std::isfinite(s.before_most) && s.before_most >= (double)p->pts))
            s.before_most = (double)p->pts;
        scan_take(s, p, told);
        av_packet_unref(p);
        s.ahead_count--;
        memmove(s.ahead, s.ahead + 1, (size_t)s.ahead_count * sizeof s.ahead[0]);
        memmove(s.ahead_nth, s.ahead_nth + 1, (size_t)s.ahead_count * sizeof s.ahead_nth[0]);
        memmove(s.ahead_pict, s.ahead_pict + 1, (size_t)s.ahead_count * sizeof s.ahead_pict[0]);
        memmove(s.ahead_poc, s.ahead_poc + 1, (size_t)s.ahead_count * sizeof s.ahead_poc[0]);
        s.ahead[s.ahead_count] = p;   // its room, for a packet to come
    }
    c->read_nth = nth;
    c->read_pict = pict;
    c->read_poc = poc;
}

// A packet of the stream read by the scan. In a program or transport
// stream, one whose showing time lies more than `lead_most` after its
// decoding time, and a key frame, wait with the packets after them until
// those tell what they can of their showing times (scan_told); then each is
// taken (scan_take).
static void scan_read(clip_scan& s, AVPacket* p)
{
    if (s.jumps) {
        if (!s.ahead[0])
            for (AVPacket*& a : s.ahead)
                a = av_packet_alloc();
        if (s.ahead[CLIP_SCAN_AHEAD - 1] && s.ahead_count < CLIP_SCAN_AHEAD) {
            s.ahead_nth[s.ahead_count] = s.c->read_nth;
            s.ahead_pict[s.ahead_count] = s.c->read_pict;
            s.ahead_poc[s.ahead_count] = s.c->read_poc;
            av_packet_move_ref(s.ahead[s.ahead_count++], p);
            scan_lead_on(s, false);
            return;
        }
    }
    scan_take(s, p, 0);
}

// The open's scan: every packet of the stream read in the file's order.
// The pictures are counted, the stream's first time and end found. In
// program and transport streams (whose times may jump: `AVFMT_TS_DISCONT`)
// a decoding time more than a frame before the time the pictures since the
// last one take (at least half a frame each), or more than CLIP_JUMP_S
// after it, is a jump: from its place the
// times go on from the picture before (the count of the pictures since the
// last time, a frame each). Key frames are noted with their place and
// time (scan_note_first).
// The open's scan, from the stream's start (see clip_scan_length).
static void scan_stream(plat_clip* c, clip_scan& s)
{
    s.c = c;
    s.id = c->fmt->streams[c->stream]->codecpar->codec_id;
    s.jumps = c->jumps;
    s.frame = clip_frame_ticks(c);
    s.jump = CLIP_JUMP_S * (double)c->time_base.den / c->time_base.num;
    s.last_dts = AV_NOPTS_VALUE;
    s.first = AV_NOPTS_VALUE;
    s.all_keys = true;
    s.lead_in_pts = AV_NOPTS_VALUE;
    s.lead_in_leading = -1;
    s.lead_in_at = -1;
    s.before_most = NAN;
    s.pause_pts = AV_NOPTS_VALUE;
    s.poc_pts = AV_NOPTS_VALUE;
    s.lead_most = std::max<int64_t>(CLIP_LEAD_FRAMES * s.frame,
                                    CLIP_LEAD_S * (int64_t)c->time_base.den / std::max(1, c->time_base.num));
    while (!s.ended && clip_read(c, c->packet) >= 0) {
        if (c->packet->stream_index == c->stream)
            scan_read(s, c->packet);
        av_packet_unref(c->packet);
    }
    scan_lead_on(s, true);
    // A time out of line at the stream's end, with none after it: damaged
    // (a stream joined to one of a single picture is none a player makes),
    // unless it is where the decoding times step on to a pause's anchor
    // before the stream's end, or steps on by fewer frames than the packets
    // since the time before (pictures lost among them, of no time of their
    // own: a program stream's small pictures).
    const double due = (double)s.last_dts + (double)((s.since + 1) * s.frame);
    const bool lost = s.last_dts != AV_NOPTS_VALUE && (double)s.cand_time[0] > due &&
                      (double)s.cand_time[0] <= due + (double)((s.since + 1) * s.frame);
    scan_release(s, s.cands == 1 && !s.held_first && !scan_caught_up(s, s.cand_time[0]) && !lost ? 1 : 0);
    for (AVPacket*& h : s.held)
        av_packet_free(&h);
    for (AVPacket*& a : s.ahead)
        av_packet_free(&a);
    scan_keys_on(s, nullptr, AV_NOPTS_VALUE, true, true);
    if (!s.ended)
        scan_runs_shown(s);
    free(s.runs);
    s.runs = nullptr;
}

// The step a picture of a program or transport stream whose decoding times
// lie further apart than the rate the open took (its library's guess,
// twice the stream's where the codec's count of time is in fields) takes by
// those times: the one step between nearly all of the pictures (false:
// none such). Film carried in the 3:2 times of fields steps by two and
// three fields in turn: its rate is the fields', the one the open took,
// and a picture's numbers are those its times take.
static bool scan_rate_off(const clip_scan& s, double* step)
{
    int32_t most = -1;
    for (int32_t i = 0; i < s.step_kinds; i++)
        if (most < 0 || s.step_counts[i] > s.step_counts[most])
            most = i;
    if (!s.jumps || most < 0 || s.step_counts[most] < 8 || 10 * s.step_counts[most] < 9 * s.step_total ||
        s.steps[most] < 1.5 * s.c->tick)
        return false;
    *step = s.steps[most];
    return true;
}

// What a scan noted, forgotten.
static void scan_forget(plat_clip* c)
{
    free(c->keys);
    free(c->spans);
    free(c->flaws);
    free(c->gaps);
    free(c->runs);
    c->keys = nullptr;
    c->spans = nullptr;
    c->flaws = nullptr;
    c->gaps = nullptr;
    c->runs = nullptr;
    c->key_count = c->span_count = c->flaw_count = c->gap_count = c->run_count = 0;
    c->shown_count = 0;
    c->end_pos = -1;
    c->end_nth = 0;
}

int32_t clip_scan_length(plat_clip* c, double* end, int64_t* first, bool* all_keys)
{
    clip_scan s{};
    scan_stream(c, s);
    // A rate that was the library's guess from few times, off by the
    // decoding times: the stream scanned again at the stream's own.
    double step = 0;
    if (scan_rate_off(s, &step) && !c->refused && clip_rewind(c) == 0) {
        c->fps = (double)c->time_base.den / (step * c->time_base.num);
        c->tick = step;
        scan_forget(c);
        s = clip_scan{};
        scan_stream(c, s);
    }
    if (s.count_end > 0) {
        s.last_end = s.has_end ? std::max(s.last_end, (double)s.count_end) : (double)s.count_end;
        s.has_end = true;
    }
    // (From the start the library tells, which the open may move.)
    *end = s.has_end ? s.last_end - (double)c->start_pts : 0;
    // A key frame whose showing time was damaged is noted at the time the
    // count gives it: the first one may be the stream's start.
    if (c->flaw_count > 0 && c->key_count > 0 && (s.first == AV_NOPTS_VALUE || c->keys[0].pts < s.first))
        s.first = c->keys[0].pts;
    *first = s.first;
    *all_keys = s.all_keys && s.n > 0;
    c->timeless = c->timeless || (s.n > 0 && !s.timed);
    // A stream whose first pictures alone have no time, in a container that
    // times every picture: Matroska holds no time before 0, and a clip of
    // negative times (trimmed without coding it again) loses them, as it
    // does the pictures right after its first key frame that lead it (an
    // open group of pictures trimmed, whose pictures before the key frame
    // are cut off). Those pictures are before the first shown, not
    // numbered.
    int64_t count = s.n;
    if (s.timed && s.untimed_lead > 0 && s.untimed == 0 && !c->jumps && !c->by_decoding && !c->timeless) {
        c->untimed_lead = 1;
        count -= s.untimed_lead;
    }
    // Times folded (see clip_read) leave the container's index in other
    // times: the scan's key frames are sought by their place.
    if (!c->by_bytes && !c->timeless && !c->folded) {
        // An index of the container's own finds the key frames.
        free(c->keys);
        c->keys = nullptr;
        c->key_count = 0;
    }
    c->by_bytes = c->by_bytes || c->timeless || c->folded;
    clip_rewind(c);
    return count > INT32_MAX ? INT32_MAX : (int32_t)count;
}

// Containers of decoding times only give a packet the time of the index
// entry the reader is at, also when a damaged stretch made it find another
// frame's packet further on: a packet takes the time of the entry at its
// place in the file.
static void in_place(plat_clip* c, AVPacket* p)
{
    AVStream* st = c->fmt->streams[c->stream];
    const int count = avformat_index_get_entries_count(st);
    if (!c->by_decoding || count <= 0 || p->pos < 0 || p->dts == AV_NOPTS_VALUE)
        return;
    // A packet's data follows its chunk's header (the entry's place).
    const auto at = [&](const AVIndexEntry* e) { return e && p->pos >= e->pos && p->pos - e->pos <= 16; };
    const int i = av_index_search_timestamp(st, p->dts, AVSEEK_FLAG_ANY);
    const AVIndexEntry* e = i >= 0 ? avformat_index_get_entry(st, i) : nullptr;
    if (e && e->timestamp == p->dts && at(e))
        return;
    int lo = 0, hi = count;   // the first entry after the packet's place
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (avformat_index_get_entry(st, mid)->pos <= p->pos)
            lo = mid + 1;
        else
            hi = mid;
    }
    e = lo > 0 ? avformat_index_get_entry(st, lo - 1) : nullptr;
    if (!at(e))
        return;   // an index of other places (its time is all there is)
    if (p->pts != AV_NOPTS_VALUE)
        p->pts = e->timestamp;
    p->dts = e->timestamp;
}

// A run's time step (a frame where it has one time).
static double run_step(const plat_clip* c, const clip_run& r)
{
    return r.count > 1 ? (double)(r.last - r.first) / (r.count - 1) : c->tick;
}

// The first run that ends at or after t (run_count where none does).
static int32_t run_after(const plat_clip* c, double t)
{
    const double slack = clip_slack(c);
    int32_t lo = 0, hi = c->run_count;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        if ((double)c->runs[mid].last < t - slack)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// How many pictures lie between run i - 1 and run i (before the first,
// after the last where i is run_count), at times no decoding time tells.
static int64_t unknown_before(const plat_clip* c, int32_t i)
{
    const int64_t from = i > 0 ? (int64_t)c->runs[i - 1].index + c->runs[i - 1].count : 0;
    const int64_t to = i < c->run_count ? c->runs[i].index : c->shown_count;
    return std::max<int64_t>(0, to - from);
}

bool clip_next_shown(const plat_clip* c, double t, double* next)
{
    if (c->run_count == 0)
        return false;
    const double slack = clip_slack(c);
    const int32_t i = run_after(c, t);
    if (i == c->run_count)
        return false;   // after the last: the stream's last pictures
    const clip_run& r = c->runs[i];
    if (t < (double)r.first - slack) {
        // Before the run, where no picture but its first may be next.
        if (unknown_before(c, i) > 0)
            return false;
        *next = (double)r.first;
        return true;
    }
    const double step = run_step(c, r);
    const int64_t k = (int64_t)std::floor((t - (double)r.first + slack) / step);
    if (k + 1 < r.count) {
        *next = (double)r.first + (double)(k + 1) * step;
        return true;
    }
    if (i + 1 < c->run_count && unknown_before(c, i + 1) == 0) {
        *next = (double)c->runs[i + 1].first;
        return true;
    }
    return false;
}

bool clip_place_shown(const plat_clip* c, double after, double before, int32_t n, double* out)
{
    if (c->run_count == 0 || n <= 0)
        return false;
    const double slack = clip_slack(c), tick = c->tick;
    int32_t i = run_after(c, before);   // the run `before` lies in, or the one after the stretch it lies in
    int32_t got = 0;
    double at = before;
    // Times below `before`, latest first: a run's own, and in a stretch of
    // pictures no decoding time tells, a frame apart below the time above
    // them, as many as the stretch holds (`before` itself may be one of them).
    bool in_run = i < c->run_count && before >= (double)c->runs[i].first - slack;
    int64_t room = in_run ? 0 : unknown_before(c, i) - 1;
    for (;;) {
        if (in_run) {
            const clip_run& r = c->runs[i];
            const double step = run_step(c, r);
            for (int64_t k = (int64_t)std::floor((at - (double)r.first - slack) / step); k >= 0 && got < n; k--) {
                const double t = (double)r.first + (double)k * step;
                if (t >= at - slack)
                    continue;
                if (t <= after + slack)
                    return false;
                out[n - 1 - got++] = at = t;
            }
            if (got == n)
                return true;
            room = unknown_before(c, i);
            in_run = false;
        }
        const double floor = i > 0 ? (double)c->runs[i - 1].last : -INFINITY;
        for (; room > 0 && got < n; room--) {
            const double t = at - tick;
            if (t <= floor + slack)
                break;
            if (t <= after + slack)
                return false;
            out[n - 1 - got++] = at = t;
        }
        if (got == n)
            return true;
        if (--i < 0)
            return false;
        in_run = true;
    }
}

void clip_stamp(plat_clip* c, AVPacket* p)
{
    in_place(c, p);
    if (c->flaw_count > 0 && p->pos >= 0) {
        const int32_t what = flaw_at(c, p->pos, c->read_nth);
        if (what & CLIP_FLAW_DTS)
            p->dts = AV_NOPTS_VALUE;
        if (what & CLIP_FLAW_PTS)
            p->pts = AV_NOPTS_VALUE;
    }
    if (c->span_count > 0) {
        const int64_t shift = p->pos >= 0 ? shift_at(c, p->pos, c->read_nth) : c->last_shift;
        c->last_shift = shift;
        if (usable(p->pts))
            p->pts += shift;
        if (usable(p->dts))
            p->dts += shift;
    }
    // A key frame of no time takes the one its scan gave it; one whose own
    // time is earlier than its decoding times tell, that later one.
    if ((p->flags & AV_PKT_FLAG_KEY) && p->pos >= 0 && c->key_count > 0) {
        const int32_t k = key_at(c, p->pos, c->read_nth);
        if (k >= 0 && (p->pts == AV_NOPTS_VALUE || c->keys[k].pts > p->pts))
            p->pts = c->keys[k].pts;
    }
}

bool clip_picture_time(plat_clip* c)
{
    AVFrame* f = c->frame;
    int64_t t = AV_NOPTS_VALUE;
    if (c->by_decoding) {
        const bool drained = f->pkt_dts == AV_NOPTS_VALUE && c->draining && c->drain_dts != AV_NOPTS_VALUE;
        if (drained) {
            // A picture the decoder gives once the file is read was held
            // back by its delay: it comes out as a packet after the last one
            // would have made it come, so it takes that packet's time (the
            // first one of a run, it would pass for the stream's start).
            f->pkt_dts = c->drain_dts;
            c->drain_dts = c->drain_dts < INT64_MAX / 2 ? c->drain_dts + c->drain_step : AV_NOPTS_VALUE;
        }
        if (usable(f->pkt_dts)) {
            t = f->pkt_dts - std::llround(c->codec->has_b_frames * c->tick);
            // Unless its place tells that pictures the stream lacks stand
            // before it (the B-pictures of an anchor the file ends after):
            // then at its place, and the drained pictures after it on from
            // there.
            const int64_t placed = clip_order_time(c, f, t, drained);
            if (placed > t && c->drain_dts != AV_NOPTS_VALUE && c->drain_dts < INT64_MAX / 2 - (placed - t))
                c->drain_dts += placed - t;
            t = placed;
        }
    } else if (usable(f->pts)) {
        t = f->pts;
    }
    if (t == AV_NOPTS_VALUE && c->untimed_lead && c->recv_pts == AV_NOPTS_VALUE)
        return false;   // before the stream's first timed picture
    // A picture of no time of its own is the one shown after the picture
    // before it: at the time the stream's decoding times tell, else counted
    // on from that picture's.
    bool known = t != AV_NOPTS_VALUE;
    double next = 0;
    if (!known && c->recv_known && clip_next_shown(c, (double)c->recv_pts, &next)) {
        t = std::llround(next);
        known = true;
    }
    c->picture_counted = !known;
    if (t == AV_NOPTS_VALUE)
        t = c->recv_pts != AV_NOPTS_VALUE ? c->recv_pts + clip_frame_ticks(c) : c->start_pts;
    f->pts = t;
    c->recv_pts = t;
    c->recv_known = known;
    return true;
}
