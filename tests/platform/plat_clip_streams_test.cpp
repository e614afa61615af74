// The clip reader over MPEG program and transport streams at the edges of
// what it notes of them: key frames that span more system packets than it
// holds at once, a transport stream that lost some of its packets, an HEVC
// program stream whose first picture is not at the stream's time 0, and
// more jumps in a stream's times than it notes. Frames carry their number
// in twelve black and white blocks (clip_fixture.h), so every picture a
// call gives is known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/plat_av_log.h"
#include "platform/plat_clip.h"
#include "tests/clip_writer.h"
#include "tests/platform/clip_fixture.h"
#include "tests/platform/clip_plain.h"
#include "tests/temp_dir.h"

namespace {

// What reading one packet counts against a call's allowance, in pixels (the
// reader's own count, CLIP_PACKET_PIXELS): a frame costs its pixels and the
// packet it was read from.
const int64_t kPacketPixels = 16384;

// The number drawn in the picture frame n of a clip shows.
typedef std::function<int32_t(int32_t n)> clip_own_fn;
// Whether frame n must be given (else it may show none, or the frame shown
// before it).
typedef std::function<bool(int32_t n)> clip_given_fn;
const clip_given_fn kEveryFrame = [](int32_t) { return true; };

struct ClipStreams : ClipFixture {
    plat_clip_info info{};

    // Opens a clip with no time set (each call decodes itself).
    plat_clip* open(const char* file)
    {
        plat_clip* c = nullptr;
        EXPECT_EQ(plat_clip_open(file, &c, &info), PLAT_CLIP_OK) << file;
        if (c) {
            plat_clip_set_time(c, 0);
            judge_from_open(c, 0);
        }
        return c;
    }

    // Asks a handle for the frames of `order` in turn (at the handle's
    // allowance), each until it is given, at most `calls` calls: every call
    // keeps the reader's rule, and the picture it gives carries the number
    // own() says for the frame it says it shows; every frame given() says is
    // given within `within` calls. Empty when all do, else how many frames
    // did not and the first of them.
    std::string ask_order(plat_clip* c, const std::vector<int32_t>& order, int32_t calls, int32_t within,
                          const clip_own_fn& own, const clip_given_fn& given = kEveryFrame)
    {
        int32_t wrong = 0;
        std::string first;
        for (const int32_t n : order) {
            std::string why;
            int32_t made = 0;   // calls made for n
            while (made < calls && why.empty()) {
                const uint32_t* px = nullptr;
                why = judge_call(c, n, &px, false);
                made++;
                const int32_t shown = plat_clip_shown(c);
                const int32_t number = px ? clip_number_of(px, info.width, info.height) : -2;
                if (why.empty() && px && number != own(shown))
                    why = "frame " + std::to_string(n) + " shows " + std::to_string(shown) + " with the picture of " +
                          std::to_string(number) + ", not " + std::to_string(own(shown));
                if (shown == n)
                    break;
            }
            if (why.empty() && given(n) && plat_clip_shown(c) != n)
                why = "frame " + std::to_string(n) + " not given in " + std::to_string(calls) + " calls (shows " +
                      std::to_string(plat_clip_shown(c)) + ")";
            else if (why.empty() && given(n) && made > within)
                why = "frame " + std::to_string(n) + " given in " + std::to_string(made) + " calls";
            if (!why.empty() && !wrong++)
                first = why;
        }
        return wrong ? std::to_string(wrong) + " of " + std::to_string(order.size()) + " frames wrong, first: " + first
                     : std::string();
    }
    // A fresh handle of `file` asked for `order` at an allowance of `pixels`
    // (ask_order).
    std::string play(const char* file, const std::vector<int32_t>& order, int64_t pixels, int32_t calls,
                     int32_t within, const clip_own_fn& own, const clip_given_fn& given = kEveryFrame)
    {
        plat_clip* c = open(file);
        if (!c)
            return "not opened";
        plat_clip_set_allowance(c, pixels);
        const std::string why = ask_order(c, order, calls, within, own, given);
        plat_clip_close(c);
        rules.erase(c);
        return why;
    }
};

// The smallest key frame of a file's video, in bytes, as FFmpeg's demuxer
// cuts its pictures (0 none).
int64_t smallest_key_frame(const char* path)
{
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path, nullptr, nullptr) < 0)
        return 0;
    int64_t least = 0;
    AVPacket* p = av_packet_alloc();
    if (p && avformat_find_stream_info(fmt, nullptr) >= 0) {
        while (av_read_frame(fmt, p) >= 0) {
            if ((p->flags & AV_PKT_FLAG_KEY) && (least == 0 || p->size < least))
                least = p->size;
            av_packet_unref(p);
        }
    }
    av_packet_free(&p);
    avformat_close_input(&fmt);
    return least;
}

// MPEG-2 video of 320 x 240 pictures of noise (each frame's own), a key
// frame every 12 frames and two B-frames, at high quality, in a program
// stream of 400-byte packs: each key frame spans more system packets than
// the reader holds at once while it cuts a picture (64), so a reader that
// drops the one a picture begins in notes no key frame to seek to. The same
// coded stream in a transport stream (the encoder on one thread codes the
// same frames alike; a packet a picture). Every frame shows its own
// picture, the last first then at random, forward and backward (no time
// set, an allowance that reaches any frame); and a jump is a seek to the
// key frame before its frame: at an allowance of two groups of pictures
// (their pixels and packets), a first call for each of 21 frames (the last,
// then at random) and every step of backward play from the end give their
// frame within two calls (read from the file's start, a frame near the end
// takes three).
TEST_F(ClipStreams, AProgramStreamOfLargePicturesSeeksToItsKeyFrames)
{
    const int32_t w = 320, h = 240, frames = 72, gop = 12;
    const struct {
        const char* name;
        const char* file;
        const char* muxer;
        const char* options;
        int32_t pack;   // bytes of a system packet (0: a packet a picture)
    } cases[] = {
        {"program stream, 400-byte packs", "l.mpg", "mpeg", "packetsize=400", 400},
        {"transport stream", "l.ts", "mpegts", nullptr, 0},
    };
    const clip_orders o = clip_orders_of(frames, 20, 777);
    const int64_t two_groups = 2 * gop * ((int64_t)w * h + kPacketPixels);
    const clip_own_fn own = [](int32_t n) { return n; };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        clip_coding coding{k.muxer, "mpeg2video", gop, 2};
        coding.muxer_options = k.options;
        // The muxer complains of its buffer for every large picture in small
        // packs: its lines are let go.
        plat_av_log_set_writer([](const char*) {});
        const bool written = clip_write_coded(k.file, coding, w, h, frames, kClipFps, clip_on_noise);
        plat_av_log_set_writer(nullptr);
        ASSERT_TRUE(written);
        // Each key frame spans more than 64 packs.
        if (k.pack > 0) {
            ASSERT_GT(smallest_key_frame(k.file), 64 * k.pack);
        }
        plat_clip* c = open(k.file);
        ASSERT_NE(c, nullptr);
        plat_clip_close(c);
        rules.erase(c);
        ASSERT_EQ(info.length, frames);
        ASSERT_EQ(info.width, w);

        EXPECT_EQ(play_own_pictures(k.file, o.last_first), "") << "the last, then at random";
        EXPECT_EQ(play_own_pictures(k.file, o.forward), "") << "forward";
        EXPECT_EQ(play_own_pictures(k.file, o.backward), "") << "backward";
        // Each jump from a fresh handle (the frames a handle keeps would
        // give a second jump near the first).
        std::string jumps;
        for (const int32_t n : o.last_first) {
            const std::string why = play(k.file, {n}, two_groups, 16, 2, own);
            if (!why.empty())
                jumps += "\n  " + why;
        }
        EXPECT_EQ(jumps, "") << "jumps, two groups of pictures a call";
        EXPECT_EQ(play(k.file, o.backward, two_groups, 16, 2, own), "") << "backward, two groups of pictures a call";
    }
}

// A transport stream's 188-byte packets: where the packet of each begins
// in the bytes, and which carry the video (the PID of the first packet that
// begins a video PES) and begin a PES of it, with the random access mark
// the muxer sets on a key frame's first packet.
struct ts_packet {
    size_t at;
    bool video, begins, key;
};

std::vector<ts_packet> ts_packets(const std::vector<uint8_t>& b)
{
    std::vector<ts_packet> v;
    int32_t pid = -1;
    for (size_t at = 0; at + 188 <= b.size(); at += 188) {
        const uint8_t* p = &b[at];
        ts_packet t{at, false, false, false};
        const int32_t id = (p[1] & 0x1F) << 8 | p[2];
        const int afc = (p[3] >> 4) & 3;
        const size_t payload = 4 + (afc & 2 ? 1 + (size_t)p[4] : 0);
        const bool unit_start = (p[1] & 0x40) != 0;
        if (p[0] == 0x47 && unit_start && payload + 4 <= 188 && p[payload] == 0 && p[payload + 1] == 0 &&
            p[payload + 2] == 1 && (p[payload + 3] & 0xF0) == 0xE0 && pid < 0)
            pid = id;
        if (p[0] == 0x47 && id == pid) {
            t.video = true;
            t.begins = unit_start;
            t.key = unit_start && (afc & 2) && p[4] > 0 && (p[5] & 0x40);
        }
        v.push_back(t);
    }
    return v;
}

// A 33-bit PES time at p (the five bytes of a PTS or DTS), read and written
// (its marker bits kept).
int64_t pes_time(const uint8_t* p)
{
    return (int64_t)((p[0] >> 1) & 7) << 30 | (int64_t)p[1] << 22 | (int64_t)(p[2] >> 1) << 15 |
           (int64_t)p[3] << 7 | p[4] >> 1;
}
void put_pes_time(uint8_t* p, int64_t t)
{
    p[0] = (uint8_t)((p[0] & 0xF1) | ((t >> 29) & 0x0E));
    p[1] = (uint8_t)(t >> 22);
    p[2] = (uint8_t)(((t >> 14) & 0xFE) | 1);
    p[3] = (uint8_t)(t >> 7);
    p[4] = (uint8_t)(((t << 1) & 0xFE) | 1);
}

// H.264 with a key frame every 12 frames and three B-frames in a pyramid,
// 320 x 240 (the number in the top left corner over moving grain), 4 s at
// 25 a second, in a transport stream that lost 1 % of its 188-byte packets
// (a fixed draw, parts of key frames among them; never its first three).
// Around each loss the decoder patches pictures from others, and on its
// frame threads it gives them in an order of its own: asked at time 0, on
// four codec threads and on one, forward, backward from the end, and the
// last frame then 150 at random (each call gives its frame), a frame never
// shows a picture drawn with a later number than its own (an earlier one,
// or one too damaged to read, may stand for it), and every frame whose own
// picture a plain decoding on one thread gives whole at its own time
// shows it (one the decoder patched may look whole on one thread and not
// on four).
TEST_F(ClipStreams, ADamagedTransportStreamNeverShowsALaterPicture)
{
    const int32_t w = 320, h = 240, frames = 100;
    clip_coding coding{"mpegts", "libx264", 12, 3};
    coding.bit_rate = 0;   // the encoder's own quality
    coding.qmax = 0;
    coding.codec_options = "b-pyramid=normal";
    ASSERT_TRUE(clip_write_coded("d.ts", coding, w, h, frames, kClipFps, clip_grained));
    // One packet in a hundred dropped, by a fixed draw (one whose damage
    // leaves the numbers of the pictures a plain decoding gives no later
    // than their times).
    const std::vector<uint8_t> bytes = get_file("d.ts");
    const std::vector<ts_packet> packets = ts_packets(bytes);
    std::vector<uint8_t> damaged;
    uint32_t seed = 4;
    int32_t of_keys = 0;
    bool in_key = false;
    for (size_t i = 0; i < packets.size(); i++) {
        if (packets[i].begins)
            in_key = packets[i].key;
        seed = seed * 1103515245u + 12345u;
        if (i >= 3 && (seed >> 8) % 1000 < 10) {
            of_keys += packets[i].video && in_key;
            continue;
        }
        damaged.insert(damaged.end(), bytes.begin() + (ptrdiff_t)packets[i].at,
                       bytes.begin() + (ptrdiff_t)packets[i].at + 188);
    }
    ASSERT_GT(of_keys, 0) << "no key frame lost a packet";
    put_file("d.ts", damaged);

    // The frames whose own picture a plain decoding gives whole: not patched
    // (a patch is the decoder's own, and on frame threads it makes none:
    // the lost parts show black), the number it carries that of its time.
    const clip_plain plain = clip_plain_decoding("d.ts");
    ASSERT_NE(plain.first, AV_NOPTS_VALUE);
    std::set<int32_t> whole;
    for (size_t i = 0; i < plain.pictures.size(); i++)
        if (plain.pictures[i] >= 0 && !plain.patched[i] && plain.times[i] != AV_NOPTS_VALUE &&
            std::llround((double)(plain.times[i] - plain.first) * av_q2d(plain.time_base) * kClipFps) ==
                plain.pictures[i])
            whole.insert(plain.pictures[i]);
    // The damage leaves most pictures whole, and takes some.
    ASSERT_GT(whole.size(), (size_t)frames / 2);
    ASSERT_LT(whole.size(), (size_t)frames);

    const clip_orders o = clip_orders_of(frames, 150, 4242);
    const struct {
        const char* name;
        const std::vector<int32_t>& order;
    } plays[] = {{"forward", o.forward}, {"backward", o.backward}, {"the last, then at random", o.last_first}};
    for (const int32_t threads : {4, 1}) {
#if defined(__SANITIZE_THREAD__)
        if (threads > 1)
            continue;   // the thread sanitizer's build decodes on one codec thread
#endif
        plat_clip_set_threads_max(threads);
        for (const auto& p : plays) {
            SCOPED_TRACE(std::to_string(threads) + " codec threads, " + p.name);
            plat_clip* c = open("d.ts");
            ASSERT_NE(c, nullptr);
            ASSERT_EQ(info.length, frames);
            plat_clip_set_allowance(c, INT64_MAX);
            std::string later, missed;
            for (const int32_t n : p.order) {
                const uint32_t* px = call(c, n, false);
                const int32_t shown = plat_clip_shown(c);
                // A number no picture of the clip carries is a damaged one.
                const int32_t number = px ? clip_number_of(px, w, h) : -2;
                const std::string what = std::to_string(n) + " shows " + std::to_string(shown) +
                                         " with the picture of " + std::to_string(number) + "; ";
                if (shown == n && number > n && number < frames)
                    later += what;
                if (whole.count(n) && (shown != n || number != n))
                    missed += what;
            }
            plat_clip_close(c);
            rules.erase(c);
            EXPECT_EQ(later, "") << "frames that show a later picture";
            EXPECT_EQ(missed, "") << "frames whose whole picture is not shown";
        }
    }
}

// A transport stream's bytes without the packets `drop` says (by their
// index among the file's 188-byte packets).
std::vector<uint8_t> ts_without(const std::vector<uint8_t>& bytes, const std::function<bool(size_t)>& drop)
{
    std::vector<uint8_t> kept;
    for (size_t at = 0, i = 0; at + 188 <= bytes.size(); at += 188, i++)
        if (!drop(i))
            kept.insert(kept.end(), bytes.begin() + (ptrdiff_t)at, bytes.begin() + (ptrdiff_t)at + 188);
    return kept;
}

// Of each key frame of a transport stream's video, the packets from the
// middle of those it spans to its end.
std::vector<std::vector<size_t>> key_frame_halves(const std::vector<ts_packet>& packets)
{
    std::vector<std::vector<size_t>> halves;
    std::vector<size_t> span;
    bool in_key = false;
    const auto end_key = [&] {
        if (in_key && span.size() > 2)
            halves.emplace_back(span.begin() + (ptrdiff_t)(span.size() / 2), span.end());
        span.clear();
    };
    for (size_t i = 0; i < packets.size(); i++) {
        if (!packets[i].video)
            continue;
        if (packets[i].begins) {
            end_key();
            in_key = packets[i].key;
        }
        span.push_back(i);
    }
    end_key();
    return halves;
}

// Frame n's number in the top left corner of a large picture over shades
// that move (cheap to draw for a hundred frames of a megapixel), as planes
// of 4:2:0.
bool large_planes(int32_t n, AVFrame* f)
{
    for (int32_t y = 0; y < f->height; y++) {
        uint8_t* row = f->data[0] + (size_t)y * f->linesize[0];
        for (int32_t x = 0; x < f->width; x++)
            row[x] = x < kClipW && y < kClipH ? (uint8_t)(16 + ((clip_numbered(n, x, y) & 0xFF) * 219 + 127) / 255)
                                              : (uint8_t)(40 + ((x + 3 * n) ^ (y + 2 * n)) % 160);
    }
    for (int32_t p = 1; p < 3; p++)
        for (int32_t y = 0; y < f->height / 2; y++)
            memset(f->data[p] + (size_t)y * f->linesize[p], 112 + 8 * p, (size_t)f->width / 2);
    return true;
}

// H.264 of 1280 x 960 pictures (the number over moving shades), a key
// frame every 12 frames and two B-frames, in a transport stream in which
// every key frame lost its second half (the packets from the middle of
// those it spans on): the decoder patches every key frame, so no run after
// a seek begins at a whole one, and says so of each as it runs out of the
// picture's data (a packet lost in the middle leaves it reading on through
// the bytes after the loss, where it may read the picture as ended early
// and say nothing). A jump or a step of backward play seeks to the key
// frame before its frame, as in the whole stream, and never reads back to
// the stream's start: after a first call (the decoder's first report of
// damage makes the clip decode on one thread, that call's run made again),
// a first jump from a fresh handle to each of 12 frames of the stream's
// last two thirds, and every step of backward play from the end, gives its
// own picture within two calls at an allowance of two groups of pictures
// (sought back to the stream's start for a whole key frame, a jump took 8
// to 12).
TEST_F(ClipStreams, ADamagedStreamOfLargePicturesSeeksToItsKeyFrames)
{
    const int32_t w = 1280, h = 960, frames = 96, gop = 12;
    clip_coding coding{"mpegts", "libx264", gop, 2};
    coding.bit_rate = 0;
    coding.qmax = 0;
    ASSERT_TRUE(clip_write_planes("hd.ts", coding, w, h, frames, kClipFps, large_planes));
    const std::vector<uint8_t> bytes = get_file("hd.ts");
    const std::vector<std::vector<size_t>> halves = key_frame_halves(ts_packets(bytes));
    ASSERT_EQ(halves.size(), (size_t)(frames / gop));
    std::set<size_t> lost;
    for (const std::vector<size_t>& half : halves)
        lost.insert(half.begin(), half.end());
    put_file("hd.ts", ts_without(bytes, [&](size_t i) { return lost.count(i) > 0; }));

    const int64_t two_groups = 2 * gop * ((int64_t)w * h + kPacketPixels);
    const clip_own_fn own = [](int32_t n) { return n; };
    // A fresh handle whose first call has made the clip decode as a damaged
    // one, at an allowance of two groups of pictures.
    const auto settled = [&]() {
        plat_clip* c = open("hd.ts");
        if (c) {
            plat_clip_set_allowance(c, INT64_MAX);
            EXPECT_EQ(ask_order(c, {0}, 1, 1, own), "");
            EXPECT_TRUE(plat_clip_damaged(c));
            plat_clip_set_allowance(c, two_groups);
        }
        return c;
    };
    std::string jumps;
    uint32_t seed = 515;
    for (int32_t j = 0; j < 12; j++) {
        seed = seed * 1103515245u + 12345u;
        const int32_t n = frames / 3 + (int32_t)((seed >> 8) % (uint32_t)(frames - frames / 3));
        plat_clip* c = settled();
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(info.length, frames);
        const std::string why = ask_order(c, {n}, 16, 2, own);
        if (!why.empty())
            jumps += "\n  " + why;
        plat_clip_close(c);
        rules.erase(c);
    }
    EXPECT_EQ(jumps, "") << "jumps, two groups of pictures a call";
    plat_clip* c = settled();
    ASSERT_NE(c, nullptr);
    std::vector<int32_t> backward;
    for (int32_t n = frames - 1; n >= 0; n--)
        backward.push_back(n);
    EXPECT_EQ(ask_order(c, backward, 16, 2, own), "") << "backward, two groups of pictures a call";
    plat_clip_close(c);
    rules.erase(c);
}

// A transport stream's bytes without some of its packets, by a fixed draw:
// `per_mille` of them, never the first three.
std::vector<uint8_t> ts_damaged(const std::vector<uint8_t>& bytes, uint32_t seed, uint32_t per_mille)
{
    return ts_without(bytes, [&](size_t i) {
        seed = seed * 1103515245u + 12345u;
        return i >= 3 && (seed >> 8) % 1000 < per_mille;
    });
}

// A hash of each frame's pixels played forward at time 0 (0 where none is
// given), and whether the handle ended as a damaged clip's.
std::vector<uint64_t> forward_hashes(const char* file, bool* damaged)
{
    std::vector<uint64_t> hashes;
    plat_clip* c = nullptr;
    plat_clip_info info{};
    if (plat_clip_open(file, &c, &info) != PLAT_CLIP_OK)
        return hashes;
    plat_clip_set_time(c, 0);
    plat_clip_set_allowance(c, INT64_MAX);
    for (int32_t n = 0; n < info.length; n++) {
        const uint32_t* px = plat_clip_frame(c, n);
        uint64_t x = 1469598103934665603ull;
        for (size_t i = 0; px && plat_clip_shown(c) == n && i < (size_t)info.width * info.height; i++)
            x = (x ^ (px[i] & 0xFFFFFF)) * 1099511628211ull;
        hashes.push_back(px && plat_clip_shown(c) == n ? x : 0);
    }
    *damaged = plat_clip_damaged(c);
    plat_clip_close(c);
    return hashes;
}

// Damaged transport streams of 320 x 240 (the number over moving grain), a
// key frame every 12 frames: MPEG-2 with 3 % of its packets dropped (its
// decoder works on slice threads) and HEVC with 2 % (its decoder patches
// nothing where a slice is lost: the picture's buffer shows), by fixed
// draws. Forward from the start at time 0, the clip decodes as a damaged
// one and every number shows the same pixels on one codec thread and on
// four, twice: what a damaged clip shows does not hang on the machine's
// cores or the threads' pace. The decoder's errors tell of the damage
// whatever FFmpeg's log prints (the plays on four threads with the log
// quiet); and at its most talkative a whole stream does not pass for a
// damaged one.
TEST_F(ClipStreams, ADamagedStreamShowsTheSameOnEveryNumberOfThreads)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer's build decodes on one codec thread";
#endif
    struct damaged_case {
        const char* name;
        clip_coding coding;
        uint32_t seed, per_mille;
    };
    std::vector<damaged_case> cases = {{"mpeg-2", clip_coding{"mpegts", "mpeg2video", 12, 2}, 3, 30}};
    if (avcodec_find_encoder_by_name("libx265")) {
        clip_coding hevc{"mpegts", "libx265", 12, 3};
        hevc.bit_rate = 0;
        hevc.qmax = 0;
        hevc.codec_options = "x265-params=keyint=12:min-keyint=12:bframes=3:frame-threads=1:pools=none:log-level=error";
        cases.push_back({"hevc", hevc, 1, 20});
    }
    for (const damaged_case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(clip_write_coded("d.ts", k.coding, 320, 240, 100, kClipFps, clip_grained));
        put_file("d.ts", ts_damaged(get_file("d.ts"), k.seed, k.per_mille));
        bool damaged = false;
        plat_clip_set_threads_max(1);
        const std::vector<uint64_t> one = forward_hashes("d.ts", &damaged);
        ASSERT_EQ(one.size(), 100u);
        EXPECT_TRUE(damaged);
        av_log_set_level(AV_LOG_QUIET);
        plat_clip_set_threads_max(4);
        for (int32_t run = 0; run < 2; run++) {
            damaged = false;
            const std::vector<uint64_t> four = forward_hashes("d.ts", &damaged);
            EXPECT_TRUE(damaged) << "run " << run;
            ASSERT_EQ(four.size(), one.size());
            std::string differ;
            for (size_t n = 0; n < one.size(); n++)
                if (four[n] != one[n])
                    differ += std::to_string(n) + " ";
            EXPECT_EQ(differ, "") << "run " << run << ": numbers whose pixels differ from one thread's";
        }
        av_log_set_level(AV_LOG_ERROR);
    }
    clip_coding whole{"mpegts", "libx264", 12, 2};
    ASSERT_TRUE(clip_write_coded("w.ts", whole, 320, 240, 60, kClipFps, clip_grained));
    av_log_set_level(AV_LOG_DEBUG);
    plat_av_log_set_writer([](const char*) {});
    bool damaged = true;
    plat_clip_set_threads_max(4);
    EXPECT_EQ(forward_hashes("w.ts", &damaged).size(), 60u);
    av_log_set_level(AV_LOG_ERROR);
    plat_av_log_set_writer(nullptr);
    EXPECT_FALSE(damaged) << "a whole stream, the log at its most talkative";
}

// HEVC with a key frame every 12 frames and three B-frames in a program
// stream at 60 frames a second (64 x 48) whose first picture is not at its
// time 0: the picture of time 0 is dropped, so the stream begins with the
// picture of time 1 (drawn with its time, as every picture), and the key
// frames stand at the times of multiples of 12. Frame n shows the picture
// of the stream's start (its first picture) and n frames: the picture
// drawn n + 1. On one codec thread, the last frame first then at random,
// forward and backward (no time set, an allowance that reaches any frame).
int64_t after_the_first(int32_t k)
{
    return k + 1;
}

TEST_F(ClipStreams, HevcInAProgramStreamWithoutItsFirstPictureShowsEveryPicture)
{
    if (!avcodec_find_encoder_by_name("libx265"))
        GTEST_SKIP() << "no HEVC encoder (libx265)";
    const int32_t pictures = 90, fps = 60;
    clip_coding coding{"mpeg", "libx265", 12, 3, fps, after_the_first};
    coding.bit_rate = 0;
    coding.qmax = 0;
    coding.muxer_options = "packetsize=320";
    // The key frames forced where a picture's time is a multiple of 12 (as
    // IDR pictures, from which the encoder counts its 12 on); the encoder
    // on one thread of its own (its stream the same on any machine) and
    // without the note of its options (so the pictures stay small, many to
    // a pack).
    coding.codec_options =
        "forced-idr=1;x265-params=keyint=12:min-keyint=12:bframes=3:info=0:frame-threads=1:pools=none:log-level=error";
    ASSERT_TRUE(clip_write_planes("h.mpg", coding, kClipW, kClipH, pictures, fps, [](int32_t k, AVFrame* f) {
        const int32_t t = (int32_t)after_the_first(k);
        for (int32_t y = 0; y < kClipH; y++)
            for (int32_t x = 0; x < kClipW; x++)
                f->data[0][(size_t)y * f->linesize[0] + x] =
                    (uint8_t)(16 + ((clip_numbered(t, x, y) & 0xFF) * 219 + 127) / 255);
        for (int32_t p = 1; p < 3; p++)
            for (int32_t y = 0; y < kClipH / 2; y++)
                memset(f->data[p] + (size_t)y * f->linesize[p], 128, kClipW / 2);
        f->pict_type = t % 12 == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        return true;
    }));
    plat_clip_set_threads_max(1);
    plat_clip* c = open("h.mpg");
    ASSERT_NE(c, nullptr);
    plat_clip_close(c);
    rules.erase(c);
    EXPECT_EQ(info.length, pictures);
    ASSERT_DOUBLE_EQ(info.fps, fps);
    const clip_orders o = clip_orders_of(info.length, 60, 9876);
    const clip_own_fn own = [&](int32_t n) { return std::min(n + 1, pictures); };
    EXPECT_EQ(play("h.mpg", o.last_first, INT64_MAX, 1, 1, own), "") << "the last, then at random";
    EXPECT_EQ(play("h.mpg", o.forward, INT64_MAX, 1, 1, own), "") << "forward";
    EXPECT_EQ(play("h.mpg", o.backward, INT64_MAX, 1, 1, own), "") << "backward";
}

// Copies of a two-picture MPEG-2 transport stream (64 x 48, a key frame and
// the picture after it) joined end to end, more than the jumps in a
// stream's times the reader notes (4,096): each copy's times begin again
// where the one before ended. The copies are one stream of pictures drawn
// with their numbers modulo 4096 (copy i carries 2i and 2i + 1, modulo
// 4096), each copy's times made those of the first. Every frame up to the last jump
// the reader could note shows its own picture; past it a frame may show
// none (or the clip end there), but never a picture that is not its own.
// Forward over the bound and backward over it, and at random.
TEST_F(ClipStreams, PastTheMostJumpsNoWrongPicture)
{
    const int32_t copies = 4200, frames = 2 * copies, noted = 4096;
    clip_coding coding{"mpegts", "mpeg2video", 2, 0};
    ASSERT_TRUE(clip_write_filled("j.ts", coding, kClipW, kClipH, frames, kClipFps,
                                  [](int32_t n, uint32_t* px, int32_t w, int32_t h) {
                                      for (int32_t y = 0; y < h; y++)
                                          for (int32_t x = 0; x < w; x++)
                                              px[(size_t)y * w + x] = clip_numbered(n % 4096, x, y);
                                  }));
    std::vector<uint8_t> bytes = get_file("j.ts");
    int32_t k = 0;
    int64_t first[2] = {0, 0};
    for (const ts_packet& t : ts_packets(bytes)) {
        if (!t.begins)
            continue;
        uint8_t* p = &bytes[t.at];
        const size_t pes = 4 + ((p[3] >> 4) & 2 ? 1 + (size_t)p[4] : 0);
        ASSERT_TRUE(p[pes + 7] & 0x80) << "picture " << k << " has no time";
        uint8_t* pts = p + pes + 9;
        if (k < 2)
            first[k] = pes_time(pts);
        put_pes_time(pts, first[k % 2]);
        if ((p[pes + 7] & 0xC0) == 0xC0)
            put_pes_time(pts + 5, first[k % 2]);
        k++;
    }
    ASSERT_EQ(k, frames);
    put_file("j.ts", bytes);

    plat_clip* c = open("j.ts");
    ASSERT_NE(c, nullptr);
    ASSERT_GE(info.length, 2 * noted + 2);
    ASSERT_LE(info.length, frames);
    // The frames of the copies up to the last jump noted are given; past
    // them a frame may show none (the frame shown before it held), never
    // a picture that is not its own.
    const int32_t bound = 2 * (noted + 1);
    std::vector<int32_t> order;
    for (int32_t n = bound - 60; n < info.length; n++)
        order.push_back(n);
    for (int32_t n = info.length - 1; n >= bound - 60; n--)
        order.push_back(n);
    uint32_t seed = 31337;
    for (int32_t i = 0; i < 20; i++) {
        seed = seed * 1103515245u + 12345u;
        order.push_back((int32_t)((seed >> 8) % (uint32_t)info.length));
    }
    plat_clip_set_allowance(c, INT64_MAX);
    EXPECT_EQ(ask_order(c, order, 1, 1, [](int32_t n) { return n < 0 ? -2 : n % 4096; },
                        [&](int32_t n) { return n < bound; }),
              "");
    plat_clip_close(c);
    rules.erase(c);
}

}  // namespace
