// What the clip reader's files share: the handle, its kept frames, the
// converter, and the functions one part of the reader calls in another.
// The reader's own; callers use platform/plat_clip.h.
#pragma once
#include "platform/plat_clip.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

// A run after a seek that begins at a key frame the decoder patched seeks
// further back for a whole one while the frames from there to its goal
// have at most this many pixels (some two calls' allowance: 230 frames of
// 320 x 240, none of 1920 x 1080); else it begins there.
#define CLIP_WHOLE_REACH (2 * PLAT_CLIP_DECODE_PIXELS)
// Frames further on than this from the one decoded last are reached by a
// seek, unless the stream's index shows no key frame in between; nearer ones
// by decoding on.
#define CLIP_DECODE_ON_MAX 32
#define CLIP_DEFAULT_FPS 25.0
// A seek that lands past its frame is made again this many frames earlier,
// then twice as many each time.
#define CLIP_SEEK_BACK 16
// libswscale's vector code writes whole blocks of pixels, past the end of a
// row that is not a multiple of them (a 2-pixel row takes 8 or more): the
// converter writes such rows into rows with this many pixels of room after
// the width. A clip's frames have as many pixels of room after their last.
#define CLIP_ROW_SLACK 64
// Frames of at least this many pixels are converted on several threads, at
// most this many.
#define CLIP_CONVERT_PIXELS (1280 * 720)
#define CLIP_CONVERT_THREADS 2
// Decoded frames a clip keeps around the position (the frames decoded last),
// and the most bytes they may hold: some 30 frames of 1920 x 1080, 64 small
// ones. Backward play and jumps near the position take them from here.
#define CLIP_KEPT_MAX 64
#define CLIP_KEPT_BYTES ((int64_t)96 << 20)
// What reading one packet counts against a call's allowance, in pixels: a
// stream of tiny frames (or of packets that give none) is bounded by its
// packets, some 540 a call, not by its frames' few pixels.
#define CLIP_PACKET_PIXELS 16384
// Packets a call may read for its first frame even when its allowance is
// smaller: enough for a decoder's delay and a few damaged packets.
#define CLIP_FIRST_PACKETS 64
// The codec's own threads a clip decodes with, at most.
#define CLIP_THREADS_MAX 4
// Pictures that wait after a gap in the numbers, at most (see sort_takes_now).
#define CLIP_SORT_MAX 8
// Pictures of no time of their own that wait for the next one with a time,
// at most, in a stream whose times pause (see hold_untimed), and the most
// pixels they may hold: a program stream's pictures that share a system
// packet are small.
#define CLIP_UNTIMED_MAX 32
#define CLIP_UNTIMED_PIXELS ((int64_t)16 * 1280 * 720)
// Frames the worker decodes ahead past the one it guesses is asked next, at
// most (fewer for large frames: half of what the kept ring holds).
#define CLIP_AHEAD_MAX 8
// Different messages of FFmpeg's a clip writes, each once.
#define CLIP_SAID_MAX 16
// Key frames of a stream without an index of its own (MPEG transport and
// program streams) noted by the length scan, to seek to by their place in
// the file.
#define CLIP_KEYS_MAX 65536

// Frames of a stream that declares no YUV matrix are taken as HD (BT.709)
// from this width, or above this height; smaller ones as standard
// definition (BT.601).
#define CLIP_HD_WIDTH 1280
#define CLIP_SD_HEIGHT 576

// A converter and the frames it was made for: decoded frames of this size,
// pixel format, matrix (SWS_CS_*, -1 for frames that are not YUV) and
// range (1 full) into clip frames of this size. (libswscale's own cached
// context is no use here: from YUV it keeps our BGR0 as BGRA, so it never
// matches and made a new converter for every frame.)
struct clip_converter {
    SwsContext* sws;
    int32_t src_w, src_h, src_format;
    int32_t dst_w, dst_h;
    int32_t matrix, full;
};

// A decoded frame kept for later calls: a reference to the decoder's
// picture (no conversion until it is shown).
struct clip_kept {
    AVFrame* frame;
    int32_t n, to;   // the frame numbers it stands for, n .. to
    int64_t bytes;
    uint32_t age;    // the order it was kept in
};

// A key frame of the stream: where its packet starts in the file (the
// system packet it begins in, and how many of the stream's pictures began
// there before it), and its time.
struct clip_key {
    int64_t pos;
    int32_t nth;
    int64_t pts;
};

// Where the times of a stream that jumps (streams joined end to end) go
// on: from the picture at pos, nth on, `shift` is added to them.
struct clip_span {
    int64_t pos;
    int32_t nth;
    int64_t shift;
};
// A stretch of a stream's times that holds no picture by its decoding
// times: they step on by more than the pictures between take (a pause of
// the input, pictures lost), from a frame after the last decoding time
// before it (`from`) to the next one (`to`). A picture of no time of its own
// next to it waits for the next one with a time (hold_untimed).
struct clip_gap {
    int64_t from, to;
};
// The showing times a stream's decoding times tell: a writer gives each
// packet the showing time of the picture its delay (in pictures) before it
// in showing order, so every decoding time, from the delay's packet on, is
// the time of a picture, the pictures' times in order. A run of them one
// after the other: the pictures `index` .. `index` + `count` - 1 in showing
// order (counted from the stream's first) are shown from `first` to `last`,
// evenly apart. Between two runs lie as many pictures as their places
// leave, at times no decoding time tells (a pause, pictures lost), and
// after the last as many as the stream has left (`shown_count` in all).
struct clip_run {
    int64_t first, last;
    int32_t index, count;
};
// Runs noted at most (a stream of more, of times that vary more, is
// numbered as counted where a picture has no time of its own).
#define CLIP_RUNS_MAX 65536

// A packet whose times are out of line with those of the packets around
// it (a bit error in one system packet's header): at its place the times
// marked are dropped, so its picture is numbered on from the one before.
enum { CLIP_FLAW_DTS = 1, CLIP_FLAW_PTS = 2 };
struct clip_flaw {
    int64_t pos;
    int32_t nth;
    int32_t what;   // CLIP_FLAW_DTS, CLIP_FLAW_PTS
};
// Damaged times noted at most (past them, a damaged time is taken as it
// comes: a jump, or a picture out of its place).
#define CLIP_FLAWS_MAX 4096
// A picture of a program or transport stream is shown at most this many
// frames, or seconds, after its decoding time (the pictures a decoder holds
// back): a showing time further on, or before the decoding time, is damaged.
#define CLIP_LEAD_FRAMES 16
#define CLIP_LEAD_S 1
// Jumps in a stream's times noted at most (a clip of more ends where the
// first jump that cannot be noted is: `end_pos`).
#define CLIP_SPANS_MAX 4096
// A stream's times that jump on by more than this many seconds past the
// pictures between jump (a stream recorded after a pause, or joined to
// one that began later).
#define CLIP_JUMP_S 10

// The file a clip reads (clip_file.cpp): opened with its size and time of
// change, and a few of its blocks' hashes (its start and end, blocks spread
// between, up to CLIP_SAMPLE_SEEKS places the open sought to, and, once the
// open is done, the block where the stream's packets begin or a recorder's
// header ends), by which a file changed since is told from one that only
// grew or was touched.
#define CLIP_SAMPLE_BYTES 4096
#define CLIP_SAMPLES_SPREAD 6
#define CLIP_SAMPLE_SEEKS 4
#define CLIP_SAMPLES_MAX (3 + CLIP_SAMPLES_SPREAD + CLIP_SAMPLE_SEEKS)
// A container's header that a recorder rewrites when it finishes (sizes,
// the duration, its metadata: Matroska's and WebM's, AVI's, FLV's) is left
// out of the check when it ends within this many bytes, at or before the
// stream's first packet.
#define CLIP_HEADER_MAX ((int64_t)64 << 10)
enum { CLIP_HEADER_NONE, CLIP_HEADER_MATROSKA, CLIP_HEADER_AVI, CLIP_HEADER_FLV };
struct clip_sample {
    int64_t at;
    uint64_t hash;
};
struct clip_file {
    int fd;
    int64_t size;           // at the open: nothing past it is read
    int64_t changed_ns;     // the time of its last change at the open
    int64_t seen_size;      // its size and time when last found to hold the open's bytes
    int64_t seen_ns;
    int64_t pos;            // where the next read begins
    clip_sample samples[CLIP_SAMPLES_MAX];
    int32_t sample_count;
    int32_t seek_samples;   // of them, places the open sought to
    int opened;             // the open is done: no more places are sampled
    int64_t header_end;     // bytes before it may change (the header), 0 none
    int header_kind;        // the container's header (CLIP_HEADER_MATROSKA, ...)
};

// Where the pictures of a stream of decoding times alone (AVI, raw MPEG
// video) stand in showing order, as their own headers tell it
// (clip_order.cpp): H.264's picture order counts, MPEG-1/2's temporal
// references, MPEG-4's picture times. A decoder that is drained gives the
// pictures it holds at once, one after the other, also where the stream
// ends before pictures that would have come between them (a file that
// ends, or is read up to its open's size, after an anchor whose B-pictures
// are not there): such a picture takes the place its header tells. Each
// packet sent is noted by its tag's number (the last CLIP_ORDER_MAX), in
// a stretch of places (`epoch`: an H.264 IDR picture, an MPEG-1/2 group of
// pictures begins one) and, where the stretch began in the run, with the
// time of its first picture shown (its first packet's decoding time).
#define CLIP_ORDER_MAX 64
// A drained picture is placed at most this many frames after the picture
// before it (a larger step is a damaged header).
#define CLIP_ORDER_GAP_MAX 32
struct clip_placed {
    int64_t seq;       // the packet's tag number (0 none)
    int32_t epoch;
    double at;         // its place in the stretch (in `unit`s)
    int64_t from;      // the time of the stretch's first picture shown, AV_NOPTS_VALUE unknown
    double from_at;    // and its place
};
enum { CLIP_ORDER_UNSEEN, CLIP_ORDER_NONE, CLIP_ORDER_H264, CLIP_ORDER_MPEG12, CLIP_ORDER_MPEG4 };
struct clip_order {
    int kind;                       // CLIP_ORDER_* (UNSEEN: the stream's codec not looked at yet)
    AVCodecParserContext* parser;   // H.264's, which counts the pictures' order
    AVCodecContext* ctx;            // the parser's
    int poc_odd;                    // an H.264 order count was odd: one a frame (else two)
    int32_t vop_res;                // MPEG-4: the picture times' units a second (0 unknown)
    int32_t vop_bits;               // and the bits of a picture's part of a second
    int64_t vop_base, vop_last_base;   // the second of the latest anchor, and of the one before
    clip_placed sent[CLIP_ORDER_MAX];
    int32_t epoch;                  // the stretch of the packet sent last
    int64_t from;                   // its first picture's time (AV_NOPTS_VALUE unknown) and place
    double from_at;
    int32_t given;                  // pictures the decoder gave in this run
    int last_placed;                // the one it gave last has a place: `last_epoch`, `last_at`, at `last_time`
    int32_t last_epoch;
    double last_at;
    int64_t last_time;
    int unplaced;                   // the picture timed last is a run's first, drained, and its place is not told
};

// Video of an MPEG program or transport stream, cut into pictures by the
// reader (clip_pes.cpp): the stream's packets not yet done with (where each
// begins in the bytes given to the parser, its times and its place in the
// file), at most CLIP_PES_MAX (a picture of more packets keeps the one it
// begins in and the newest: see make_room).
#define CLIP_PES_MAX 64
// No place in the showing order told (see read_poc).
#define CLIP_POC_NONE INT32_MIN

struct clip_pes_packet {
    int64_t start, pts, dts, pos;
};
struct clip_pes {
    AVCodecParserContext* parser;   // null: the demuxer's packets are the pictures
    AVCodecContext* ctx;            // the parser's
    AVPacket* in;                   // the stream's packet being cut
    int32_t in_used;
    clip_pes_packet packets[CLIP_PES_MAX];
    int32_t count;
    int64_t fed, cut;               // bytes given to the parser, and of the pictures it cut
    int64_t last_start;             // where the picture cut last begins, -1 none
    int zero_end;                   // the bytes cut last end in a zero byte
    int first_unknown;              // the next picture may be the end of one begun before the place read from
    int64_t given_pos;              // the place of the picture given last, and how many began there before it
    int32_t given_nth;
    int ended;                      // 1: the file is read, the parser gives its last; 2: it has
    int32_t flushed;                // pictures it gave since the file was read
};

// A stream's setup as its container's header gives it (see clip_reopen).
struct clip_setup {
    AVCodecParameters* par;
    AVRational time_base;
};

struct plat_clip {
    AVFormatContext* fmt;
    clip_setup* setup;   // each stream's as the header gave it at the open
    unsigned setup_count;
    AVIOContext* io;     // our reader over `file`
    clip_file file;
    AVCodecContext* codec;
    clip_converter conv;
    AVPacket* packet;
    AVFrame* frame;      // the frame just received from the decoder
    AVFrame* pend;       // the frame received before it: the numbers it stands for end at the next one's
    AVFrame* out;        // the frame whose numbers were found last (res_from .. res_to)
    int stream;
    AVRational time_base;
    int64_t start_pts;
    double fps;
    double tick;         // a frame's time in time-base units
    int32_t width, height, length;
    int32_t last;        // the last frame number the decoder has found its picture for, -1 none
    int32_t pend_from;   // the first number `pend` stands for that was not given out yet, -1 no `pend`
    int32_t hold_from, hold_to;   // the numbers a picture of this run was held over last, past its own (-1 none)
    AVFrame* sorting[CLIP_SORT_MAX];   // pictures after a gap, waiting to be taken in the order of their times
    double sort_time[CLIP_SORT_MAX];
    int32_t sort_count, sort_left;     // how many wait, and for how many more the first waits
    AVFrame* untimed[CLIP_UNTIMED_MAX + 1];   // pictures of no time of their own in a stream whose times pause,
    int32_t untimed_count;                    // waiting for the next one with a time (see hold_untimed), then it
    int32_t untimed_next;  // once they are placed (`untimed_out`), the next to be taken
    int untimed_out;
    double untimed_after;  // the time of the picture taken before them (NAN none)
    int picture_counted;   // the picture clip_picture_time timed last has no time of its own: its time is counted
    double pend_pts;     // its time
    double shift;        // added to the times of this run: a stream whose times start again goes on
    int64_t recv_pts;    // the time of the picture the decoder gave last in this run (AV_NOPTS_VALUE none)
    int exact_due;       // `pend` stands for pend_from exactly (its own time): found at the next step
    int32_t res_from, res_to;
    int keyed;           // a whole key frame was decoded since the last seek (or the run began at the start)
    int by_bytes;        // seeks go to noted key frames by their place in the file
    int64_t sync_pos;    // after such a seek, the place of the key frame sought (and `sync_nth`): the stream's
    int32_t sync_nth;    // packets before it are read past, not decoded (-1 none)
    int by_decoding;     // the container has decoding times only (frames come out a delay later)
    int timeless;        // the stream's packets carry no times (a raw stream's parser's are dropped): its pictures are
                         // numbered by their count
    int untimed_lead;    // the stream's first packets alone carry no time, and those right after its first timed one
                         // (times before 0 that Matroska cannot hold): the pictures a run gives before its first
                         // timed one are not numbered
    int folds;           // the container's times are 31 bits (FLV: times before 0 come as 2^31 less them)
    int64_t fold_ref;    // such times are read as the time nearest to this one (the stream's start), AV_NOPTS_VALUE:
                         // the first read
    int folded;          // a time of the stream was read so as another than the library's: the container's index
                         // is of other times, and seeks go by the key frames the open's scan noted
    int64_t rewind_pos;  // where a seek by bytes to the stream's start goes (the first packet's place)
    int32_t read_nth;    // of the packet clip_read gave last: how many of the stream's pictures began in its system
                         // packet before it (0 where the demuxer's packets are the pictures), and its picture's
    int read_pict;       // type as the parser that cut it says (AV_PICTURE_TYPE_NONE where none did)
    int32_t read_poc;    // and its place in the showing order of the pictures since the last that starts it again
                         // (H.264 and HEVC, as that parser counts it; CLIP_POC_NONE where none did)
    int jumps;           // the container's times may jump (program and transport streams: `AVFMT_TS_DISCONT`)
    clip_span* spans;    // where the stream's times jump (joined streams), in file order
    int32_t span_count;
    clip_flaw* flaws;    // packets of damaged times, in file order
    int32_t flaw_count;
    clip_gap* gaps;      // where the stream's decoding times pause, in time order
    int32_t gap_count;
    clip_run* runs;      // the showing times the decoding times tell, in order
    int32_t run_count;
    int32_t shown_count; // the pictures they are of
    int recv_known;      // the time of the picture the decoder gave last is its own, or one the runs tell
    int64_t last_shift;  // the jump's shift of the packet read last (for a packet of no known place)
    int64_t end_pos;     // the clip ends before the picture at this place (and `end_nth`), -1 at the file's end
    int32_t end_nth;
    int32_t lead_packets;    // packets of the stream sent to the decoder in this run before its first key frame's
    int key_sent;            // whether that key frame's packet was sent
    int group_ended;         // and a key frame after it: the run's first group of pictures is sent
    int64_t sent_seq;        // packets sent to the decoder since the clip opened
    int64_t run_sent;        // packets of this run the decoder took a picture of, and the pictures it gave (or failed
                             // to make)
    int64_t run_out;
    int64_t sent_last;       // the latest showing time of the packets it took (AV_NOPTS_VALUE none)
    int run_short;           // the run ended before a picture it took a packet of (see decode_next's end)
    int short_again;         // the run is made from further back for one that ended short: it ends as it ends
    int start_is_first;      // the stream starts at the earliest time of its packets (the open's scan found it)
    int key_only;        // every picture of the stream is a key frame: a picture the decoder marks as damaged is
                         // refused where a whole picture before it stands for it
    int32_t first_whole; // the number of the stream's first picture the decoder does not mark, -1 none known (a run
                         // that read every picture marked knows them all by `marked_to`)
    int32_t marked_to;   // the pictures up to this number are marked, all of them from the start, -1 none known
    int marked_run;      // this run knows the marked pictures as one from the start does: it began at the start
                         // or within the known marked stretch and has met marked pictures alone; -1 no picture met
    int run_failed;      // the decoder failed to make a picture since the run began
    std::atomic<uint32_t> codec_errors;   // errors the decoder has reported of packets that are not excused (its
                                          // threads report them too; see clip_heard)
    uint32_t errors_seen;   // of those, the ones reported before the decoder was made
    std::atomic<int> single;   // the stream decodes as a damaged one: on one codec thread, into pictures made
                               // black first (its decoder reported damage; see damage_reported)
    int32_t first_picture;   // the number of the stream's first picture: the decoder could make none before it, so
                             // the numbers before it have none (0 when it made the first); -1 not known yet
    uint32_t restarts;   // times the decoding started afresh (seeks)
    clip_key* keys;      // the noted key frames, in file order and by time
    int32_t key_count;
    int64_t time_us;     // microseconds a call waits for the worker (0: the call decodes itself)
    int32_t call_frames; // pictures the call took from the decoder (not those still waiting after a gap)
    int32_t held;        // index of the frame in pixels, -1 none
    int32_t goal;        // the frame the decoder is on its way to, -1 none
    int32_t seek_lead;   // frames before the frame sought that a seek for it aims at (a run of frames up to it)
    int32_t keep_from;   // frames found before this one are not kept (-1: all near the goal are)
    int32_t keep_behind; // in backward play the frame asked for: the ring drops the frames after it first (-1 none)
    int32_t run_first;   // the first frame number found since the last seek, -1 none
    int from_start;      // the run began at the stream's start
    int32_t seek_back;   // frames before its frame the last seek aimed at
    int draining;        // the file is read; the decoder gives its last frames
    int64_t drain_dts;   // the decoding time of the packet after the one sent last (by_decoding: the last one the
                         // decoder took a picture of; AV_NOPTS_VALUE none): the pictures a drained decoder gives
                         // carry no time of their own and take these in turn
    int64_t drain_step;  // how far apart those times are (that packet's duration)
    clip_order order;    // the places in showing order of the packets sent (by_decoding)
    int32_t lost;        // pictures the decoder failed to make since the last one it made or packet read
    int at_start;        // sought to the first frame's time, nothing read since
    std::atomic<int> refused;   // why the handle gives no more frames (PLAT_CLIP_PAST_LARGEST, ...), 0 none
    std::atomic<int64_t> allowance;   // pixels a call (a step of the worker) may decode
    int64_t last_pixels; // pixels of the frame decoded last
    clip_kept kept[CLIP_KEPT_MAX];
    uint32_t kept_age;   // the last kept frame's age
    int64_t kept_bytes;
    const char* said[CLIP_SAID_MAX];   // FFmpeg's messages already written for this clip
    int32_t said_count;
    std::mutex said_lock;                // the codec's threads write them too
    uint32_t* pixels;    // width x height: the frame shown (`held`)
    uint32_t founds;     // frame numbers found so far (a step's new frame tells)
    // The worker: a thread of the clip's own that decodes for the calls
    // while they wait at most their time. Everything the decoding touches
    // is used under `work`; the requests, the frame shown (`held`) and the
    // worker's frame under `post`.
    std::thread worker;
    std::mutex work;
    std::mutex post;
    std::condition_variable wake;   // to the worker: a request, a frame taken, or quit
    std::condition_variable done;   // to the caller: a frame, or none
    int32_t want;        // the frame asked for last, -1 none
    int32_t step;        // how far on from the one asked before it (the next is guessed as far on)
    int32_t floor;       // the frame forward play began at: frames on the way are shown from it on
    int32_t ceil;        // the frame backward play began at: frames on the way are shown from it back
    int fresh;           // no frame shown since a jump began this play: the one shown bounds nothing
    uint32_t asked;      // requests made
    uint32_t missed;     // the last request whose frame cannot be reached
    uint32_t guessed;    // the last request whose guess was tried
    uint32_t rested;     // the last request after which decoding ahead met the end
    int stepping;        // the worker took a step and has not given its results yet
    int32_t reached;     // the decoder's last frame number (`last`), for the calls
    int32_t no_picture_below;   // `first_picture` for the calls: frames before it are not asked of the worker again
    int32_t ahead_max;   // frames decoded ahead past the guess (0 until a frame's size is known)
    int32_t room;        // frames like the clip's the kept ring holds (0 until a frame's size is known)
    int32_t below_for;   // the frame asked for when the worker last looked at the kept frames, -1 none
    int32_t below;       // the frames kept right before it, one after the other (below_for - below .. below_for - 1)
    double pace;         // frames the requests move a millisecond (a running mean), 0 unknown
    int64_t asked_us;    // when the frame asked for last was first asked for
    double seek_ms;      // milliseconds a step that seeks takes (a running mean), 0 unknown
    std::atomic<int> quit;
    uint32_t* back;      // width x height: the worker's frame (`back_n`), shown by a swap
    int32_t back_n;      // -1 while none (or while the worker fills it)
    uint32_t* rows;      // the converter's rows, top-down, `row_px` pixels apart
    int32_t row_px;
    clip_pes pes;
};

// Milliseconds a program that ends waits for the workers of closed
// handles to free them.
#define CLIP_EXIT_WAIT_MS 2000

// A handle's memory, its reader, decoder and converter freed (no worker).
void clip_free(plat_clip* c);
// Called by the worker of a closed handle when it ends: frees the handle.
void clip_worker_closed(plat_clip* c);

// Each packet sent to a clip's decoder carries a tag of its own in the
// decoder's `reordered_opaque`, which the codec's threads copy with the
// packet they decode, so an error the decoder reports is known by the packet
// it came of (clip_heard): an error of a packet whose tag is excused
// (CLIP_EXCUSED set: the packets before a run's first key frame, whose
// pictures hang on pictures cut off or never read) is no damage, nor is a
// complaint of missing references of a packet of the run's first group of
// pictures (CLIP_FIRST_GROUP: from its first key frame to the next; see
// clip_heard).
#define CLIP_EXCUSED 1
#define CLIP_FIRST_GROUP 2
inline int64_t clip_packet_tag(int64_t seq, bool excused, bool first_group)
{
    return (seq << 2) | (excused ? CLIP_EXCUSED : 0) | (first_group ? CLIP_FIRST_GROUP : 0);
}

// The clip whose open or frame call runs on this thread: FFmpeg's messages
// during it are written once per clip.
extern thread_local plat_clip* clip_talking;

// Marks the calling thread as working for a clip while in scope.
struct clip_talk {
    plat_clip* was;
    explicit clip_talk(plat_clip* c) : was(clip_talking) { clip_talking = c; }
    ~clip_talk() { clip_talking = was; }
};

// The handle gives no more frames, for this reason (the first one given
// stands).
void clip_refuse(plat_clip* c, int why);

// The most pixels a frame may have: PLAT_CLIP_PIXELS_MAX unless lowered.
extern int64_t clip_pixels_max;

// A frame of the clip's pixels (with room after its last row), zeroed.
uint32_t* clip_frame_alloc(const plat_clip* c);

// The kept frames (clip_kept.cpp): frame f kept as numbers n .. to, the
// oldest dropped to fit; how many frames like f fit; the kept frame that
// shows n (null none); all dropped.
void clip_kept_put(plat_clip* c, const AVFrame* f, int32_t n, int32_t to);
int64_t clip_kept_room(const AVFrame* f);
const AVFrame* clip_kept_find(const plat_clip* c, int32_t n);
void clip_kept_clear(plat_clip* c);

// Frame numbers and times (the rest of the reader works in a stream's
// time-base units, in doubles: a damaged file's timestamps may be any).
// How far from a frame's own time a timestamp may lie and still be at it
// (rounded times, rates given inexactly).
inline double clip_slack(const plat_clip* c)
{
    return c->tick / 16 + 0.5 < c->tick / 4 ? c->tick / 16 + 0.5 : c->tick / 4;
}
// The time of frame n.
inline double clip_time_of(const plat_clip* c, int32_t n)
{
    return (double)c->start_pts + (double)n * c->tick;
}
// The first frame number shown at or after a time: the number whose time
// it is, or the next one (-1 for a time no number reaches).
int32_t clip_index_of(const plat_clip* c, double pts);
// A frame's time in whole units.
int64_t clip_frame_ticks(const plat_clip* c);

// The times of the stream (clip_times.cpp): the open's scan of the stream
// (its pictures counted, key frames noted, jumps in its times found); a
// packet of the stream given the times it is decoded with; the time of
// the picture the decoder gave (c->frame, into its pts; false: a picture
// before the stream's first shown one, not numbered); the noted key
// frame at or before frame n (its place in c->keys, -1 none).
int32_t clip_scan_length(plat_clip* c, double* end, int64_t* first, bool* all_keys);
// Of a stream whose decoding times tell its showing times (`runs`): the
// time of the picture shown after the one shown at t, where they tell it
// (false: a picture of no known time may come next); times for n pictures
// shown one after the other between `after` and `before`, as late as those
// times allow, into `out` (false: they do not fit).
bool clip_next_shown(const plat_clip* c, double t, double* next);
bool clip_place_shown(const plat_clip* c, double after, double before, int32_t n, double* out);
void clip_stamp(plat_clip* c, AVPacket* p);
bool clip_picture_time(plat_clip* c);
int32_t clip_key_for(const plat_clip* c, int32_t n);
// A time of a container of 31-bit times (`folds`) as the time it is: the
// one of its times modulo 2^31 nearest to the stream's start (`fold_ref`).
int64_t clip_fold31(plat_clip* c, int64_t t);
// Whether a time read as 31 bits, signed, is below 0.
bool clip_below_zero31(int64_t t);

// The places in showing order (clip_order.cpp): a packet sent to the
// decoder (c->sent_seq its tag's number) noted (false: it holds no
// picture, as an MPEG-1/2 packet without a picture's start code; true
// where that is not told); the time of picture f of
// time t (the decoding time of the packet that made the decoder give it,
// less its delay; `drained`: the time the drained decoder's turn gives),
// later where the picture's place tells that pictures the stream lacks
// stand before it; a run begun afresh; the parser freed.
bool clip_order_sent(plat_clip* c, const AVPacket* p);
int64_t clip_order_time(plat_clip* c, const AVFrame* f, int64_t t, bool drained);
void clip_order_restart(plat_clip* c);
void clip_order_free(plat_clip* c);

// Decoding (clip_decode.cpp): back to the stream's start (0 on success),
// and the search for a frame.
int clip_rewind(plat_clip* c);
enum { FIND_FOUND, FIND_SPENT, FIND_NONE, FIND_REFUSED };
int clip_find_frame(plat_clip* c, int32_t n, const AVFrame** f, int64_t allowance);

// The clip's file (clip_file.cpp): opened when it is a regular file (no
// FIFO, device or folder, which could block or never end; 0, else -1) and
// its blocks sampled; closed; FFmpeg's read and seek over it, which refuse
// the handle (PLAT_CLIP_CHANGED) once its bytes are not the open's.
int clip_file_open(clip_file* f, const char* path);
void clip_file_close(clip_file* f);
int clip_file_read(void* opaque, uint8_t* buf, int size);
int64_t clip_file_seek(void* opaque, int64_t offset, int whence);
// The open's scan is done and the stream's packets begin at `first` (0
// unknown): a header of the kind given (CLIP_HEADER_MATROSKA, ...) that
// ends at or before them is left out of the check from here on, the file
// found to hold the open's bytes first (else the handle is refused); no
// more places are sampled.
void clip_file_opened(plat_clip* c, int kind, int64_t first);

// Video of a program or transport stream cut by the reader (clip_pes.cpp):
// set up at the open (true: set up, or not such a stream); freed; started
// afresh after a seek; the next packet of the file (av_read_frame's
// result), such a stream's next picture (c->read_nth set for it).
bool clip_pes_open(plat_clip* c);
void clip_pes_close(plat_clip* c);
void clip_pes_reset(plat_clip* c);
int clip_read(plat_clip* c, AVPacket* p);
// The clip's decoder made anew on `threads` of the codec's own threads (0
// on success; on failure c->codec may be null).
int clip_codec_open(plat_clip* c, int threads);
// The clip's demuxer made anew, at the file's start (0), for a stream whose
// untimed start no seek reaches; -1 when it cannot be, or when the header
// read again does not give the stream's setup of the open (the handle then
// gives no more frames: c->fmt may be null).
int clip_reopen(plat_clip* c);


// A decoded frame as bottom-up 32-bit pixels into `to` (clip_convert.cpp);
// 0 on success.
int clip_convert(plat_clip* c, const AVFrame* f, uint32_t* to);
