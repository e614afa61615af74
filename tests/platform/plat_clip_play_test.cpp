// A clip's worker as the show uses it: calls that wait for it end at their
// time while it is held back, handles close while it decodes, and forward
// and backward play move on while it falls behind, also after a jump. The worker is held at the step gate
// and let through a step at a time, each step slower than the calls' pace,
// so what the calls see follows from the steps, not from the machine's
// speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/plat_clip.h"
#include "tests/clip_writer.h"
#include "tests/platform/clip_fixture.h"
#include "tests/platform/clip_plain.h"
#include "tests/temp_dir.h"

namespace {

struct ClipWorker : ClipFixture {
    clip_gate_scope gate_scope;
    plat_clip_info info{};

    plat_clip* open(const char* file, int64_t us)
    {
        plat_clip* c = nullptr;
        EXPECT_EQ(plat_clip_open(file, &c, &info), PLAT_CLIP_OK);
        if (c) {
            plat_clip_set_time(c, us);
            judge_from_open(c, us);
        }
        return c;
    }
    // The codec threads a clip is played on: one, and the codec's default
    // (the thread sanitizer's build decodes on one alone: ClipFixture).
    static std::vector<int32_t> codec_threads()
    {
#if defined(__SANITIZE_THREAD__)
        return {1};
#else
        return {1, 0};
#endif
    }
    // Each number of `order` asked of c with no time set shows that number
    // and the picture `shows` gives it (a clip of w x h numbered pictures):
    // the first that does not is reported, with the count.
    void expect_shows(plat_clip* c, const std::vector<int32_t>& order, int32_t w, int32_t h,
                      const std::function<int32_t(int32_t)>& shows)
    {
        int32_t wrong = 0;
        for (const int32_t n : order) {
            const uint32_t* px = call(c, n, false);
            const int32_t number = px ? clip_number_of(px, w, h) : -2;
            if ((plat_clip_shown(c) != n || number != shows(n)) && !wrong++)
                ADD_FAILURE() << "frame " << n << " shows " << plat_clip_shown(c) << " with the picture of " << number
                              << ", not " << shows(n);
        }
        EXPECT_EQ(wrong, 0) << "of " << order.size() << " calls";
    }
    // The last 12 numbers of a file whose clip is `length` long, from the
    // last back, through the worker: each the picture `shows` gives it.
    void expect_last_through_worker(const char* file, int32_t length, int32_t w, int32_t h,
                                    const std::function<int32_t(int32_t)>& shows)
    {
        plat_clip* worker = open(file, 2000);
        ASSERT_NE(worker, nullptr);
        for (int32_t n = length - 1; n >= 0 && n >= length - 12; n--) {
            const uint32_t* px = nullptr;
            for (int32_t i = 0; i < 2000 && plat_clip_shown(worker) != n; i++)
                px = call(worker, n);
            EXPECT_EQ(plat_clip_shown(worker), n) << "frame " << n << " not reached";
            if (plat_clip_shown(worker) != n)
                break;
            EXPECT_EQ(px ? clip_number_of(px, w, h) : -2, shows(n)) << "frame " << n << " through the worker";
        }
        plat_clip_close(worker);
    }
    // A clip of numbered frames written with k and opened with a wait of us
    // (null when either fails).
    plat_clip* numbered_clip(const char* file, const clip_coding& k, int32_t frames, int64_t us)
    {
        if (!clip_write_coded(file, k, kClipW, kClipH, frames, kClipFps, clip_numbered)) {
            ADD_FAILURE() << file << " not written";
            return nullptr;
        }
        return open(file, us);
    }
    // Calls for n (watched) until it is shown, at most `calls`, the gate
    // open: each keeps the reader's rule and carries the number of the
    // frame it says it shows (a clip of frames w x h).
    void reach(plat_clip* c, int32_t n, int32_t calls = 2000, int32_t w = kClipW, int32_t h = kClipH)
    {
        for (int32_t i = 0; i < calls && plat_clip_shown(c) != n; i++) {
            const uint32_t* px = nullptr;
            const std::string why = judge_call(c, n, &px);
            ASSERT_TRUE(why.empty()) << why;
            ASSERT_EQ(px ? clip_number_of(px, w, h) : -1, plat_clip_shown(c)) << "frame " << n;
        }
        ASSERT_EQ(plat_clip_shown(c), n) << "frame " << n << " not reached in " << calls << " calls";
    }
};

// Times 12 frames before 0 (in frames): a Matroska clip of them keeps no
// time for its first pictures, and a rewind makes its demuxer anew.
int64_t before_zero_time(int32_t k)
{
    return k - 12;
}

// Grained frames numbered from the picture after the first `before`
// (those before it carry 0).
clip_pixel_fn numbered_from(int32_t before)
{
    return [before](int32_t n, int32_t x, int32_t y) { return clip_grained(std::max(n - before, 0), x, y); };
}

// A clip's file changed as a user's tools change it while it plays. Into
// another stream: cut to 0 bytes or to half, or another clip written over
// it (a smaller one, a larger one, or in place, the size kept: a smaller
// one's bytes over its start, a short one's (a few frames, some kilobytes)
// over its start, or a larger one's bytes from 16 KB on, its first 16 KB
// kept, as two clips of the same coding may share their start). As its
// own: grown by its own bytes appended (a recording in progress), only
// touched, or its own bytes written over it in place (a sync tool). Each
// change leaves the file's time of change seconds on, so it is seen
// whatever the file system's time resolution.
enum file_change {
    CHANGE_EMPTY,
    CHANGE_HALF,
    CHANGE_OTHER,
    CHANGE_OTHER_LARGER,
    CHANGE_OTHER_IN_PLACE,
    CHANGE_OTHER_SHORT_IN_PLACE,
    CHANGE_OTHER_PAST_START,
    CHANGE_GROWN,
    CHANGE_TOUCHED,
    CHANGE_SAME_BYTES,
};
const char* const kChangeNames[] = {"cut to 0 bytes",
                                    "cut to half",
                                    "another clip written over it",
                                    "a larger clip written over it",
                                    "another clip written over its start in place",
                                    "a short clip written over its start in place",
                                    "another clip written over it in place past its first 16 KB",
                                    "its own bytes appended",
                                    "touched",
                                    "its own bytes written over it in place"};

// Where CHANGE_OTHER_PAST_START begins to write.
const size_t kPastStart = 16384;

// The other clips written over a file: a smaller, a larger and a short one.
struct other_clips {
    std::vector<uint8_t> smaller, larger, shortest;
};

// The file's time of change put seconds after the one it had (`was`).
void later_time(const std::string& path, const struct stat& was)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {was.st_mtim.tv_sec + 3, was.st_mtim.tv_nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Bytes written over a file in place from `at` on, up to `end` (the bytes
// past it kept; more bytes than the file has grow it), its time of change
// left seconds on.
void write_in_place(const std::string& path, const std::vector<uint8_t>& bytes, size_t at = 0,
                    size_t end = SIZE_MAX)
{
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    FILE* f = fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    const size_t to = std::min(end, bytes.size());
    const bool written = to <= at || (fseek(f, (long)at, SEEK_SET) == 0 && fwrite(&bytes[at], 1, to - at, f) == to - at);
    EXPECT_EQ(fclose(f), 0);
    ASSERT_TRUE(written);
    ASSERT_NO_FATAL_FAILURE(later_time(path, st));
}

void change_file(const std::string& path, file_change how, const other_clips& other)
{
    const std::vector<uint8_t> was = TempDirTest::get_file(path);
    switch (how) {
    case CHANGE_OTHER_IN_PLACE:
        ASSERT_LT(other.smaller.size(), was.size());
        return write_in_place(path, other.smaller);
    case CHANGE_OTHER_SHORT_IN_PLACE:
        ASSERT_LT(other.shortest.size(), was.size() / 4);
        return write_in_place(path, other.shortest);
    case CHANGE_OTHER_PAST_START:
        ASSERT_GT(other.larger.size(), was.size());
        return write_in_place(path, other.larger, kPastStart, was.size());
    case CHANGE_SAME_BYTES:
        return write_in_place(path, was);
    default:
        break;
    }
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    if (how != CHANGE_TOUCHED) {
        FILE* f = fopen(path.c_str(), how == CHANGE_GROWN ? "ab" : "wb");   // the same file, changed
        ASSERT_NE(f, nullptr);
        const std::vector<uint8_t>* bytes = how == CHANGE_OTHER          ? &other.smaller
                                            : how == CHANGE_OTHER_LARGER ? &other.larger
                                            : how == CHANGE_EMPTY        ? nullptr
                                                                         : &was;
        if (how == CHANGE_OTHER_LARGER) {
            ASSERT_GT(other.larger.size(), was.size());
        }
        if (bytes)
            fwrite(bytes->data(), 1, how == CHANGE_HALF ? was.size() / 2 : bytes->size(), f);
        fclose(f);
    }
    ASSERT_NO_FATAL_FAILURE(later_time(path, st));
}

// The containers a playing clip's file is changed in: Matroska of times
// before 0 (whose rewind makes its demuxer anew), MP4, a transport stream,
// MPEG-4 in AVI and FLV, of 160 x 120 frames (some hundred kilobytes, more
// than the reader holds of a file).
struct file_case {
    const char* name;
    const char* file;
    clip_coding coding;
    int32_t before;   // pictures before the first shown (numbered from it)
};
const file_case kFileCases[] = {
    {"mkv", "o.mkv", clip_coding{"matroska", "libx264", 12, 2, kClipFps, before_zero_time, "avoid_negative_ts=disabled"},
     12},
    {"mp4", "o.mp4", clip_coding{"mp4", "libx264", 12, 2}, 0},
    {"ts", "o.ts", clip_coding{"mpegts", "libx264", 12, 2}, 0},
    {"avi", "o.avi", clip_coding{"avi", "mpeg4", 12, 2}, 0},
    {"flv", "o.flv", clip_coding{"flv", "libx264", 12, 2}, 0},
};

void PrintTo(const file_case& k, std::ostream* os)
{
    *os << k.name;
}

struct ClipWorkerFile : ClipWorker, ::testing::WithParamInterface<file_case> {
    static constexpr int32_t frames = 120, w = 160, h = 120;
    other_clips other;

    // The case's clip, whole, into its file, and the other clips of its
    // container (numbered from 1000: a picture of theirs is never one of
    // the clip's own).
    void write_clips()
    {
        const file_case& k = GetParam();
        ASSERT_TRUE(clip_write_coded(k.file + std::string(".whole"), k.coding, w, h, frames + k.before, kClipFps,
                                     numbered_from(k.before)));
        const auto others = [](int32_t n, int32_t x, int32_t y) { return clip_grained(n + 1000, x, y); };
        clip_coding plain = k.coding;
        plain.time_of = nullptr;
        plain.muxer_options = nullptr;
        ASSERT_TRUE(clip_write_coded("smaller" + std::string(k.file), plain, w, h, frames / 4, kClipFps, others));
        ASSERT_TRUE(clip_write_coded("larger" + std::string(k.file), plain, w, h, frames * 2, kClipFps, others));
        ASSERT_TRUE(clip_write_coded("shortest" + std::string(k.file), plain, w, h, 2, kClipFps, others));
        other.smaller = get_file("smaller" + std::string(k.file));
        other.larger = get_file("larger" + std::string(k.file));
        other.shortest = get_file("shortest" + std::string(k.file));
    }
};

// A clip whose file is changed into another stream while it plays through
// the worker, backward from its end (a user renders a clip again to the
// same name): every call after the change ends within its time and gives a
// frame's own picture or none, never one of the other clip, backward,
// forward and by jumps; once the handle reads the file again (a call of its
// own for a frame far from those decoded last) it gives no more frames and
// says why (PLAT_CLIP_CHANGED).
TEST_P(ClipWorkerFile, AClipWhoseFileChangesWhileItPlaysGivesNoMoreFrames)
{
    const file_case& k = GetParam();
    ASSERT_NO_FATAL_FAILURE(write_clips());
    for (const file_change how : {CHANGE_EMPTY, CHANGE_HALF, CHANGE_OTHER, CHANGE_OTHER_LARGER, CHANGE_OTHER_IN_PLACE,
                                  CHANGE_OTHER_SHORT_IN_PLACE, CHANGE_OTHER_PAST_START}) {
        SCOPED_TRACE(kChangeNames[how]);
        put_file(k.file, get_file(k.file + std::string(".whole")));
        plat_clip* c = open(k.file, 2000);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(info.length, frames);
        for (int32_t n = frames - 1; n >= frames - 30; n -= 7) {
            for (int32_t i = 0; i < 2000 && plat_clip_shown(c) != n; i++)
                plat_clip_frame(c, n);
            ASSERT_EQ(plat_clip_shown(c), n);
        }
        ASSERT_NO_FATAL_FAILURE(change_file(k.file, how, other));
        std::vector<int32_t> order;
        for (int32_t n = frames - 30; n > frames - 60; n -= 3)
            order.push_back(n);
        for (int32_t n = 0; n < 40; n += 4)
            order.push_back(n);
        for (int32_t n : {frames / 2, 3, frames - 1, frames / 4, 3 * frames / 4})
            order.push_back(n);
        const auto watched = [&](int32_t n) {
            const uint32_t* px = clip_watched_call(c, n);
            const int32_t shown = plat_clip_shown(c);
            if (px)
                EXPECT_EQ(clip_number_of(px, w, h), shown) << "frame " << n;
            else
                EXPECT_EQ(shown, -1) << "frame " << n;
        };
        // The show's pace: the worker steps between the calls.
        for (const int32_t n : order) {
            watched(n);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A call of its own (the worker at rest) for a frame far from
        // those decoded last reads the file.
        ASSERT_TRUE(clip_rests(c));
        plat_clip_set_time(c, 0);
        watched(frames / 3);
        EXPECT_EQ(plat_clip_refused_frames(c), PLAT_CLIP_CHANGED);
        EXPECT_EQ(clip_watched_call(c, frames - 1), nullptr);
        plat_clip_close(c);
    }
}

// A clip whose file only grows, is touched, or has its own bytes written
// over it in place while it plays plays on at the length the open found,
// every number its own picture: played forward to its middle with no time
// set, then changed, then forward to its end, backward and by jumps; and
// through the worker (each frame reached by the show's calls), backward
// from its end and by jumps after the change.
TEST_P(ClipWorkerFile, AClipWhoseFileGrowsOrKeepsItsBytesPlaysOn)
{
    const file_case& k = GetParam();
    ASSERT_NO_FATAL_FAILURE(write_clips());
    const clip_orders o = clip_orders_of(frames, 12, 172);
    for (const file_change how : {CHANGE_GROWN, CHANGE_TOUCHED, CHANGE_SAME_BYTES}) {
        SCOPED_TRACE(kChangeNames[how]);
        put_file(k.file, get_file(k.file + std::string(".whole")));
        plat_clip* c = open(k.file, 0);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(info.length, frames);
        plat_clip_set_allowance(c, INT64_MAX);
        std::vector<int32_t> order(o.forward.begin(), o.forward.end());
        order.insert(order.end(), o.backward.begin() + frames / 2, o.backward.end());
        order.insert(order.end(), o.last_first.begin(), o.last_first.end());
        int32_t wrong = 0;
        for (size_t i = 0; i < order.size(); i++) {
            if (i == (size_t)frames / 2) {
                ASSERT_NO_FATAL_FAILURE(change_file(k.file, how, other));
            }
            const int32_t n = order[i];
            const uint32_t* px = call(c, n, false);
            const int32_t number = px ? clip_number_of(px, w, h) : -2;
            if (plat_clip_shown(c) != n || number != n) {
                if (!wrong++)
                    ADD_FAILURE() << "frame " << n << " shows " << plat_clip_shown(c) << " with the picture of "
                                  << number;
            }
        }
        EXPECT_EQ(wrong, 0) << "of " << order.size() << " calls";
        EXPECT_EQ(plat_clip_refused_frames(c), 0);
        plat_clip_close(c);

        // Through the worker, after another change of the same kind.
        c = open(k.file, 2000);
        ASSERT_NE(c, nullptr);
        ASSERT_NO_FATAL_FAILURE(reach(c, frames - 1, 2000, w, h));
        ASSERT_NO_FATAL_FAILURE(change_file(k.file, how, other));
        for (int32_t n : {frames - 2, frames - 3, frames - 9, 5, frames / 2, 0, frames - 1})
            ASSERT_NO_FATAL_FAILURE(reach(c, n, 2000, w, h));
        EXPECT_EQ(plat_clip_refused_frames(c), 0);
        plat_clip_close(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Containers, ClipWorkerFile, ::testing::ValuesIn(kFileCases),
                         [](const ::testing::TestParamInfo<file_case>& p) { return std::string(p.param.name); });

// A recording: a clip as a recorder writes it, of 160 x 120 frames, whose
// header the recorder rewrites when it finishes (Matroska's and WebM's
// segment size and duration, FLV's metadata, AVI's sizes and counts).
// The recorder's file is taken as it stands after whole packets (MPEG-4
// in AVI, of decoding times alone, after the B-frames a P-frame leads).
struct recording_case {
    const char* name;
    const char* file;
    clip_coding coding;
    int32_t before = 0;   // pictures before the first shown (numbered from it)
};
const recording_case kRecordingCases[] = {
    {"mkv", "r.mkv", clip_coding{"matroska", "libx264", 12, 0}},
    {"mkv_bframes", "rb.mkv", clip_coding{"matroska", "libx264", 12, 2}},
    {"mkv_before_zero", "rz.mkv",
     clip_coding{"matroska", "libx264", 12, 2, kClipFps, before_zero_time, "avoid_negative_ts=disabled"}, 12},
    {"webm", "r.webm", clip_coding{"webm", "libvpx", 12, 0}},
    {"flv", "r.flv", clip_coding{"flv", "libx264", 12, 0}},
    {"avi", "r.avi", clip_coding{"avi", "mpeg4", 12, 2}},
};

void PrintTo(const recording_case& k, std::ostream* os)
{
    *os << k.name;
}

struct ClipWorkerRecording : ClipWorker, ::testing::WithParamInterface<recording_case> {};

// A clip opened while it records plays on as it grows and once the
// recorder finishes (its header rewritten, in place), at the length its
// open found, every number its own picture: the file as it stood after 99
// frames (more than a handle keeps decoded, so the plays read the file) is
// opened twice, one handle played through the worker and one with no time
// set, then the recorder goes on to 150 frames and to its end; after each
// step both play, forward, backward and at random, and neither is refused.
TEST_P(ClipWorkerRecording, ARecordingThatFinishesOrGrowsPlaysOn)
{
    const recording_case& k = GetParam();
    const int32_t frames = 200, w = 160, h = 120;
    const std::string whole = k.file + std::string(".whole");
    ASSERT_TRUE(clip_write_recording(whole, k.coding, w, h, frames, kClipFps, {99, 150}, numbered_from(k.before)));
    put_file(k.file, get_file(whole + ".99"));
    plat_clip* worker = open(k.file, 2000);
    ASSERT_NE(worker, nullptr);
    const int32_t length = info.length;
    plat_clip* own = open(k.file, 0);
    ASSERT_NE(own, nullptr);
    plat_clip_set_allowance(own, INT64_MAX);
    ASSERT_EQ(info.length, length);
    ASSERT_GT(length, 64);   // the most frames a handle keeps decoded
    ASSERT_LE(length, 99);
    const clip_orders o = clip_orders_of(length, 12, 175);
    std::vector<int32_t> order(o.forward.begin(), o.forward.end());
    order.insert(order.end(), o.backward.begin(), o.backward.end());
    order.insert(order.end(), o.last_first.begin(), o.last_first.end());
    // Each step: the recorder's file as it stands (null: as opened).
    const struct {
        const char* name;
        const char* file;
    } steps[] = {{"recording", nullptr}, {"grown", ".150"}, {"finished", ""}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.file) {
            ASSERT_NO_FATAL_FAILURE(write_in_place(k.file, get_file(whole + step.file)));
        }
        int32_t wrong = 0;
        for (const int32_t n : order) {
            const uint32_t* px = call(own, n, false);
            const int32_t number = px ? clip_number_of(px, w, h) : -2;
            if ((plat_clip_shown(own) != n || number != n) && !wrong++)
                ADD_FAILURE() << "frame " << n << " shows " << plat_clip_shown(own) << " with the picture of "
                              << number;
        }
        EXPECT_EQ(wrong, 0) << "of " << order.size() << " calls";
        EXPECT_EQ(plat_clip_refused_frames(own), 0);
        for (const int32_t n : {length - 1, length - 2, length / 2, 0, 5, length - 9, 1})
            ASSERT_NO_FATAL_FAILURE(reach(worker, n, 2000, w, h));
        EXPECT_EQ(plat_clip_refused_frames(worker), 0);
    }
    plat_clip_close(own);
    plat_clip_close(worker);
}

// A recording opened as its last packet is being written (the file ends
// inside it) plays what was there at the open: once the file grows past
// it, every number shows what it showed before (the packet's rest, and
// anything after, shows only in a clip opened again), forward, backward
// and from the last frame, with no time set.
TEST_P(ClipWorkerRecording, ARecordingOpenedInsideAPacketShowsTheSameOnceItGrows)
{
    const recording_case& k = GetParam();
    const int32_t frames = 200, w = 160, h = 120;
    const std::string whole = k.file + std::string(".whole");
    ASSERT_TRUE(clip_write_recording(whole, k.coding, w, h, frames, kClipFps, {99, 150}, numbered_from(k.before)));
    std::vector<uint8_t> part = get_file(whole + ".99");
    ASSERT_GT(part.size(), 4096u);
    part.resize(part.size() - 300);   // inside the last packets (a 160 x 120 picture takes more)
    put_file(k.file, part);
    plat_clip* c = open(k.file, 0);
    ASSERT_NE(c, nullptr);
    plat_clip_set_allowance(c, INT64_MAX);
    const int32_t length = info.length;
    ASSERT_GT(length, 64);   // the most frames a handle keeps decoded
    const clip_orders o = clip_orders_of(length, 12, 175);
    std::vector<int32_t> order(o.forward.begin(), o.forward.end());
    order.insert(order.end(), o.backward.begin(), o.backward.end());
    order.insert(order.end(), o.last_first.begin(), o.last_first.end());
    // What each number shows as opened (-1: no picture).
    const auto shows = [&](int32_t n) {
        const uint32_t* px = call(c, n, false);
        return px && plat_clip_shown(c) == n ? clip_number_of(px, w, h) : -1;
    };
    std::vector<int32_t> before(length, -3);
    for (const int32_t n : order)
        before[n] = shows(n);
    ASSERT_NO_FATAL_FAILURE(write_in_place(k.file, get_file(whole + ".150")));
    int32_t wrong = 0;
    for (const int32_t n : order) {
        const int32_t now = shows(n);
        if (now != before[n] && !wrong++)
            ADD_FAILURE() << "frame " << n << " shows the picture of " << now << ", before the file grew " << before[n];
    }
    EXPECT_EQ(wrong, 0) << "of " << order.size() << " calls";
    EXPECT_EQ(plat_clip_refused_frames(c), 0);
    plat_clip_close(c);
}

INSTANTIATE_TEST_SUITE_P(Containers, ClipWorkerRecording, ::testing::ValuesIn(kRecordingCases),
                         [](const ::testing::TestParamInfo<recording_case>& p) { return std::string(p.param.name); });

// What a clip of grained frames showed, played with no time set: how many
// calls showed another clip's picture (numbered from 1000), and how many a
// picture of its own not of the frame they said they showed; the first
// of each, and how many calls.
struct shown_pictures {
    int32_t foreign = 0, wrong = 0, calls = 0;
    std::string first_foreign, first_wrong;
};

// Another clip's first `bytes` bytes written over a clip's file in place
// while it plays (its size and the rest of its bytes kept): the clip is
// played forward to its middle, then the file changed, then played forward
// to its end, backward and at random. A call's picture is the one of the
// frame it says it shows (a handle that gives no more frames shows none),
// and the change is seen.
struct ClipWorkerOverStart : ClipWorker {
    static constexpr int32_t frames = 120, w = 160, h = 120;

    shown_pictures play_over(const char* file, const std::vector<uint8_t>& other, size_t bytes)
    {
        shown_pictures s;
        plat_clip* c = open(file, 0);
        if (!c)
            return s;
        plat_clip_set_allowance(c, INT64_MAX);
        EXPECT_EQ(info.length, frames);
        const clip_orders o = clip_orders_of(frames, 20, 181);
        std::vector<int32_t> order(o.forward.begin(), o.forward.end());
        order.insert(order.end(), o.backward.begin(), o.backward.end());
        order.insert(order.end(), o.last_first.begin(), o.last_first.end());
        for (size_t i = 0; i < order.size(); i++) {
            if (i == (size_t)frames / 2)
                write_in_place(file, other, 0, bytes);
            const int32_t n = order[i];
            const uint32_t* px = plat_clip_frame(c, n);
            const int32_t number = px ? clip_number_of(px, w, h) : -1, shown = plat_clip_shown(c);
            s.calls++;
            if (number < 1000 && number == shown)
                continue;
            std::string& first = number >= 1000 ? s.first_foreign : s.first_wrong;
            (number >= 1000 ? s.foreign : s.wrong)++;
            if (first.empty())
                first = "frame " + std::to_string(n) + " shows " + std::to_string(shown) + " with the picture of " +
                        std::to_string(number);
        }
        EXPECT_EQ(plat_clip_refused_frames(c), PLAT_CLIP_CHANGED) << "another clip's bytes over its start not seen";
        plat_clip_close(c);
        return s;
    }
};

// A transport or program stream whose first packet lies some 56 KB in
// (null or padding packets before it, as a capture that began before its
// pictures did), which goes back to its start by reading from the file's
// first byte.
struct late_start_case {
    const char* name;
    const char* file;
    const char* container;
    std::vector<uint8_t> (*filler)();
    size_t packet;   // the filler's packets' size
};

// 300 null packets of a transport stream (56400 bytes).
std::vector<uint8_t> ts_null_packets()
{
    std::vector<uint8_t> b;
    for (int32_t i = 0; i < 300; i++) {
        b.insert(b.end(), {0x47, 0x1F, 0xFF, 0x10});
        b.insert(b.end(), 184, 0xFF);
    }
    return b;
}

// 28 padding packets of a program stream (57344 bytes).
std::vector<uint8_t> ps_padding_packets()
{
    std::vector<uint8_t> b;
    for (int32_t i = 0; i < 28; i++) {
        b.insert(b.end(), {0x00, 0x00, 0x01, 0xBE, 0x07, 0xFA});
        b.insert(b.end(), 2042, 0xFF);
    }
    return b;
}

const late_start_case kLateStartCases[] = {
    {"ts", "late.ts", "mpegts", ts_null_packets, 188},
    {"ps", "late.mpg", "vob", ps_padding_packets, 2048},
};

void PrintTo(const late_start_case& k, std::ostream* os)
{
    *os << k.name;
}

struct ClipWorkerLateStart : ClipWorkerOverStart, ::testing::WithParamInterface<late_start_case> {
    // The case's stream of H.264 and another made the same way with other
    // pictures (ids from 1000), as bytes (empty where not written).
    void own_and_other(std::vector<uint8_t>* own, std::vector<uint8_t>* other);
};

// Frames of another clip: grained, numbered from 1000.
uint32_t other_grained(int32_t n, int32_t x, int32_t y)
{
    return clip_grained(n + 1000, x, y);
}

void ClipWorkerLateStart::own_and_other(std::vector<uint8_t>* own, std::vector<uint8_t>* other)
{
    const clip_coding coding{GetParam().container, "libx264", 12, 2};
    own->clear();
    other->clear();
    if (clip_write_coded("own", coding, w, h, frames, kClipFps, clip_grained) &&
        clip_write_coded("other", coding, w, h, frames, kClipFps, other_grained)) {
        *own = get_file("own");
        *other = get_file("other");
    }
}

// Such a stream with another clip's first 8, 38 or 56 KB written over its
// start while it plays (the bytes before its first packet, and more): no
// call shows the other clip's pictures.
TEST_P(ClipWorkerLateStart, AnotherClipOverTheBytesBeforeItsFirstPacketNeverShows)
{
    const late_start_case& k = GetParam();
    std::vector<uint8_t> own, other;
    own_and_other(&own, &other);
    ASSERT_FALSE(own.empty() || other.empty()) << "not written";
    std::vector<uint8_t> whole = k.filler();
    const size_t first = whole.size();
    whole.insert(whole.end(), own.begin(), own.end());
    for (const size_t bytes : {(size_t)8192, (size_t)38912, first}) {
        SCOPED_TRACE(std::to_string(bytes) + " bytes");
        put_file(k.file, whole);
        const shown_pictures s = play_over(k.file, other, bytes);
        EXPECT_EQ(s.foreign, 0) << "of " << s.calls << " calls, first: " << s.first_foreign;
        EXPECT_EQ(s.wrong, 0) << "of " << s.calls << " calls, first: " << s.first_wrong;
    }
}

// Such a stream whose first packet lies some 10 KB in, and another clip
// made the same way with other pictures (the two alike byte for byte up to
// past that packet's start, the bytes before it and the container's own
// first packets), with the other clip's first 30 KB (its first picture
// whole) written over it while it plays: the blocks at the file's start
// are the open's still, the one at its first packet is not, and no call
// shows the other clip's pictures (the stream read again from its start
// showed them at 0 to 2).
TEST_P(ClipWorkerLateStart, AnotherClipOverItsFirstPacketNeverShows)
{
    const late_start_case& k = GetParam();
    std::vector<uint8_t> own, other;
    own_and_other(&own, &other);
    ASSERT_FALSE(own.empty() || other.empty()) << "not written";
    std::vector<uint8_t> lead = k.filler();
    lead.resize((10240 + k.packet - 1) / k.packet * k.packet);
    std::vector<uint8_t> whole = lead, over = lead;
    whole.insert(whole.end(), own.begin(), own.end());
    over.insert(over.end(), other.begin(), other.end());
    const size_t bytes = 30720;
    // Alike past the first packet's start (the stream's own first packets),
    // up to within its first picture; the first of the six blocks spread
    // between the file's start and end lies past the bytes written.
    const auto differ = std::mismatch(whole.begin(), whole.end(), over.begin(), over.end()).first - whole.begin();
    ASSERT_GT(differ, (ptrdiff_t)lead.size() + 256);
    ASSERT_LT(differ, (ptrdiff_t)lead.size() + 2048);
    ASSERT_GE(whole.size() / 7 / 4096 * 4096, bytes);
    put_file(k.file, whole);
    const shown_pictures s = play_over(k.file, over, bytes);
    EXPECT_EQ(s.foreign, 0) << "of " << s.calls << " calls, first: " << s.first_foreign;
    EXPECT_EQ(s.wrong, 0) << "of " << s.calls << " calls, first: " << s.first_wrong;
}

INSTANTIATE_TEST_SUITE_P(Containers, ClipWorkerLateStart, ::testing::ValuesIn(kLateStartCases),
                         [](const ::testing::TestParamInfo<late_start_case>& p) { return std::string(p.param.name); });

// Where a Matroska file's first cluster begins (its header's end), 0 none.
size_t first_cluster(const std::vector<uint8_t>& b)
{
    const uint8_t id[] = {0x1F, 0x43, 0xB6, 0x75};
    const auto at = std::search(b.begin(), b.end(), std::begin(id), std::end(id));
    return at == b.end() ? 0 : (size_t)(at - b.begin());
}

// A Matroska clip whose first pictures have no time (times before 0: its
// rewind makes its demuxer anew, which reads the header again) and room
// left in its header for the cues, with another clip's header and first
// packets written over its header alone: the header read again ends
// elsewhere, the other clip's packets lie where the clip's header was, and
// they never show.
TEST_F(ClipWorkerOverStart, AnotherClipsPacketsInAMatroskaHeaderReadAgainNeverShow)
{
    const int32_t before = 12;
    ASSERT_TRUE(clip_write_coded("other.mkv", clip_coding{"matroska", "libx264", 12, 2}, w, h, frames, kClipFps,
                                 other_grained));
    const clip_coding coding{"matroska", "libx264", 12, 2, kClipFps, before_zero_time,
                             "avoid_negative_ts=disabled:reserve_index_space=40000"};
    ASSERT_TRUE(clip_write_coded("room.mkv", coding, w, h, frames + before, kClipFps, numbered_from(before)));
    const std::vector<uint8_t> other = get_file("other.mkv");
    const size_t header = first_cluster(get_file("room.mkv"));
    ASSERT_GT(header, first_cluster(other) + 32768);   // the other clip's first pictures within the header
    ASSERT_LT(header, 65536u);
    const shown_pictures s = play_over("room.mkv", other, header);
    EXPECT_EQ(s.foreign, 0) << "of " << s.calls << " calls, first: " << s.first_foreign;
    EXPECT_EQ(s.wrong, 0) << "of " << s.calls << " calls, first: " << s.first_wrong;
}

// The same clip, and another alike but coded in MPEG-4 (numbered from
// 1000) whose header is made as long as the clip's (its room for the cues
// set by the difference), the other clip's header written over the clip's
// header alone while it plays: the header read again at the rewind ends
// where the open's did and the stream's bytes are the open's, its setup is
// not, and no call shows a wrong picture (the stream read as MPEG-4 showed
// the first picture at 11 and more).
TEST_F(ClipWorkerOverStart, AnotherCodingsMatroskaHeaderOfTheSameLengthNeverShows)
{
    const int32_t before = 12;
    clip_coding coding{"matroska", "libx264", 12, 2, kClipFps, before_zero_time,
                       "avoid_negative_ts=disabled:reserve_index_space=4000"};
    ASSERT_TRUE(clip_write_coded("room.mkv", coding, w, h, frames + before, kClipFps, numbered_from(before)));
    const size_t header = first_cluster(get_file("room.mkv"));
    const auto other_from = [before](int32_t n, int32_t x, int32_t y) {
        return other_grained(std::max(n - before, 0), x, y);
    };
    coding.codec = "mpeg4";
    std::string room;
    size_t other_header = 0;
    for (int64_t reserve = 4000, tries = 0; tries < 3 && other_header != header; tries++) {
        room = "avoid_negative_ts=disabled:reserve_index_space=" + std::to_string(reserve);
        coding.muxer_options = room.c_str();
        ASSERT_TRUE(clip_write_coded("other.mkv", coding, w, h, frames + before, kClipFps, other_from));
        other_header = first_cluster(get_file("other.mkv"));
        reserve += (int64_t)header - (int64_t)other_header;
    }
    ASSERT_GT(header, 0u);
    ASSERT_EQ(other_header, header);
    const shown_pictures s = play_over("room.mkv", get_file("other.mkv"), header);
    EXPECT_EQ(s.foreign, 0) << "of " << s.calls << " calls, first: " << s.first_foreign;
    EXPECT_EQ(s.wrong, 0) << "of " << s.calls << " calls, first: " << s.first_wrong;
}

// A Matroska clip whose header ends past 64 KB (its room for the cues) is
// checked whole: another clip's first 8 KB written over it are seen.
TEST_F(ClipWorkerOverStart, AHeaderEndingPast64KBIsChecked)
{
    clip_coding coding{"matroska", "libx264", 12, 2};
    ASSERT_TRUE(clip_write_coded("other.mkv", coding, w, h, frames, kClipFps, other_grained));
    coding.muxer_options = "reserve_index_space=70000";
    ASSERT_TRUE(clip_write_coded("room.mkv", coding, w, h, frames, kClipFps, clip_grained));
    ASSERT_GT(first_cluster(get_file("room.mkv")), 65536u);
    const shown_pictures s = play_over("room.mkv", get_file("other.mkv"), 8192);
    EXPECT_EQ(s.foreign, 0) << "of " << s.calls << " calls, first: " << s.first_foreign;
    EXPECT_EQ(s.wrong, 0) << "of " << s.calls << " calls, first: " << s.first_wrong;
}

// A recording opened as the recorder has written an anchor whose
// B-pictures are not there yet (the encoder writes the anchor first, then
// the pictures shown before it): AVI, of decoding times alone, in H.264 of
// one, two and three B-frames, MPEG-4 and MPEG-2.
struct recording_end_case {
    const char* name;
    clip_coding coding;
};
const recording_end_case kRecordingEndCases[] = {
    {"h264_b1", clip_coding{"avi", "libx264", 12, 1}},
    {"h264_b2", clip_coding{"avi", "libx264", 12, 2}},
    {"h264_b3", clip_coding{"avi", "libx264", 12, 3}},
    {"mpeg4", clip_coding{"avi", "mpeg4", 12, 2}},
    {"mpeg2", clip_coding{"avi", "mpeg2video", 12, 2}},
};

void PrintTo(const recording_end_case& k, std::ostream* os)
{
    *os << k.name;
}

struct ClipWorkerRecordingEnd : ClipWorker, ::testing::WithParamInterface<recording_end_case> {};

// The last of the pictures in a file at or before number n (-1 none): what
// n shows where pictures are missing.
int32_t last_at_or_before(const std::set<int32_t>& there, int32_t n)
{
    const auto i = there.upper_bound(n);
    return i == there.begin() ? -1 : *std::prev(i);
}

// Each number of such a recording shows the last picture in the file at or
// before it, never a later one: where the anchor's B-pictures are missing,
// the picture before them holds (the anchor stands at its own number). The
// recorder's file as it stood after each of a group of pictures' frames
// was given to the encoder, those that lack pictures, on one codec thread
// and the default: with no time set, forward, backward and the last number
// first then at random, and again once the recorder has finished (the
// handle reads up to its open's size); through the worker, from the last
// number back.
TEST_P(ClipWorkerRecordingEnd, ARecordingEndingBeforeAnAnchorsBPicturesHoldsThePictureBefore)
{
    const recording_end_case& k = GetParam();
    const int32_t frames = 48, w = 160, h = 120;
    const std::string whole = "r.avi.whole";
    std::vector<int32_t> at;
    for (int32_t a = 24; a < 36; a++)
        at.push_back(a);
    ASSERT_TRUE(clip_write_recording(whole, k.coding, w, h, frames, kClipFps, at, clip_grained));
    int32_t lacking = 0;
    for (const int32_t a : at) {
        SCOPED_TRACE("the file after " + std::to_string(a) + " frames");
        const std::string part = whole + "." + std::to_string(a);
        // The pictures in the file (a plain decoding gives each), and what
        // each number shows: the last of them at or before it.
        const clip_plain plain = clip_plain_decoding(part);
        std::set<int32_t> there(plain.pictures.begin(), plain.pictures.end());
        ASSERT_FALSE(there.empty());
        ASSERT_GE(*there.begin(), 0);
        if ((int32_t)there.size() == *there.rbegin() + 1)
            continue;   // none lacking
        lacking++;
        const auto shows = [&](int32_t n) { return last_at_or_before(there, n); };
        for (const int32_t threads : codec_threads()) {
            SCOPED_TRACE(threads ? "one codec thread" : "the default codec threads");
            plat_clip_set_threads_max(threads);
            put_file("r.avi", get_file(part));
            plat_clip* own = open("r.avi", 0);
            ASSERT_NE(own, nullptr);
            plat_clip_set_allowance(own, INT64_MAX);
            const int32_t length = info.length;
            ASSERT_GT(length, *there.rbegin() - 2);
            const clip_orders o = clip_orders_of(length, 12, 177);
            std::vector<int32_t> order(o.forward.begin(), o.forward.end());
            order.insert(order.end(), o.backward.begin(), o.backward.end());
            order.insert(order.end(), o.last_first.begin(), o.last_first.end());
            for (const bool finished : {false, true}) {
                SCOPED_TRACE(finished ? "the recorder finished" : "recording");
                if (finished) {
                    ASSERT_NO_FATAL_FAILURE(write_in_place("r.avi", get_file(whole)));
                }
                expect_shows(own, order, w, h, shows);
            }
            EXPECT_EQ(plat_clip_refused_frames(own), 0);
            plat_clip_close(own);

            put_file("r.avi", get_file(part));
            expect_last_through_worker("r.avi", length, w, h, shows);
        }
    }
    EXPECT_GT(lacking, 0) << "no file lacks pictures";
}

INSTANTIATE_TEST_SUITE_P(Codings, ClipWorkerRecordingEnd, ::testing::ValuesIn(kRecordingEndCases),
                         [](const ::testing::TestParamInfo<recording_end_case>& p) { return std::string(p.param.name); });

// The places of an AVI file's stream chunks (their "00dc" headers) in its
// "movi" list, in file order.
std::vector<size_t> avi_chunks(const std::vector<uint8_t>& b)
{
    std::vector<size_t> at;
    const uint8_t movi[] = {'m', 'o', 'v', 'i'};
    const auto m = std::search(b.begin(), b.end(), std::begin(movi), std::end(movi));
    if (m == b.end() || m - b.begin() < 8)
        return at;
    const size_t list = (size_t)(m - b.begin()) - 8;
    const size_t end = std::min(b.size(), list + 8 + (b[list + 4] | b[list + 5] << 8 | b[list + 6] << 16 |
                                                      (size_t)b[list + 7] << 24));
    for (size_t i = list + 12; i + 8 <= end;) {
        const size_t size = b[i + 4] | b[i + 5] << 8 | b[i + 6] << 16 | (size_t)b[i + 7] << 24;
        if (b[i] == '0' && b[i + 1] == '0' && b[i + 2] == 'd' && b[i + 3] == 'c')
            at.push_back(i);
        i += 8 + size + (size & 1);
    }
    return at;
}

struct ClipWorkerCutEnd : ClipWorker, ::testing::WithParamInterface<recording_end_case> {};

// A finished AVI file cut a byte into one of its last three chunks (the
// picture of that chunk not whole, those before it whole, the index at the
// file's end gone): each number shows the last whole picture at or before
// it, each picture whole in the file at its own number. On one codec thread
// and the default: with no time set, forward, backward and the last number
// first then at random; through the worker, from the last number back.
TEST_P(ClipWorkerCutEnd, AFileCutInItsLastChunksShowsEachWholePictureAtItsNumber)
{
    const recording_end_case& k = GetParam();
    const int32_t frames = 60, w = 320, h = 240;
    ASSERT_TRUE(clip_write_coded("whole.avi", k.coding, w, h, frames, kClipFps, clip_grained));
    const std::vector<uint8_t> whole = get_file("whole.avi");
    const std::vector<size_t> chunks = avi_chunks(whole);
    ASSERT_EQ((int32_t)chunks.size(), frames);
    for (size_t back = 1; back <= 3; back++) {
        const size_t cut = chunks[chunks.size() - back] + 8 + 1;
        SCOPED_TRACE("cut a byte into the chunk " + std::to_string(back) + " from the end");
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + (ptrdiff_t)cut);
        put_file("cut.avi", part);
        // The whole pictures in the file (a plain decoding gives each, a
        // picture the decoder patched is none), and what each number
        // shows: the last of them at or before it.
        const clip_plain plain = clip_plain_decoding("cut.avi");
        std::set<int32_t> there;
        for (size_t i = 0; i < plain.pictures.size(); i++)
            if (plain.pictures[i] >= 0 && !plain.patched[i])
                there.insert(plain.pictures[i]);
        ASSERT_FALSE(there.empty());
        ASSERT_LT((int32_t)there.size(), frames) << "no picture lost";
        const auto shows = [&](int32_t n) { return last_at_or_before(there, n); };
        for (const int32_t threads : codec_threads()) {
            SCOPED_TRACE(threads ? "one codec thread" : "the default codec threads");
            plat_clip_set_threads_max(threads);
            plat_clip* own = open("cut.avi", 0);
            ASSERT_NE(own, nullptr);
            plat_clip_set_allowance(own, INT64_MAX);
            const int32_t length = info.length;
            ASSERT_GT(length, *there.rbegin());
            const clip_orders o = clip_orders_of(length, 24, 177);
            for (const std::vector<int32_t>* order : {&o.forward, &o.backward, &o.last_first})
                expect_shows(own, *order, w, h, shows);
            EXPECT_EQ(plat_clip_refused_frames(own), 0);
            plat_clip_close(own);

            expect_last_through_worker("cut.avi", length, w, h, shows);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Codings, ClipWorkerCutEnd, ::testing::ValuesIn(kRecordingEndCases),
                         [](const ::testing::TestParamInfo<recording_end_case>& p) { return std::string(p.param.name); });

// With the worker held, a call waits its time and gives the frame shown
// last (none at first); the frames come once it goes on; a far jump and a
// step back hold the frame shown while the worker is held; a call with no
// time set decodes its frame itself. Every call is watched: one that waits
// for the held worker without a bound fails the test within seconds.
TEST_F(ClipWorker, CallsEndAtTheirTimeWhileTheWorkerIsHeld)
{
    plat_clip* c = numbered_clip("w.mp4", clip_coding{"mp4", "libx264", 12, 2}, 40, 2000);
    ASSERT_NE(c, nullptr);
    clip_gate().set(false);
    EXPECT_EQ(call(c, 0), nullptr);
    EXPECT_EQ(plat_clip_shown(c), -1);
    clip_gate().set(true);
    reach(c, 0);
    EXPECT_EQ(clip_number_of(plat_clip_frame(c, 0)), 0);

    // Held again (its step under way may still end): a jump past forward
    // play's reach, a step back and another jump give frame 0.
    clip_gate().set(false);
    for (int32_t n : {PLAT_CLIP_FORWARD_MAX + 3, PLAT_CLIP_FORWARD_MAX + 6, PLAT_CLIP_FORWARD_MAX + 1}) {
        const uint32_t* px = call(c, n);
        ASSERT_NE(px, nullptr);
        EXPECT_EQ(plat_clip_shown(c), 0) << "frame " << n;
        EXPECT_EQ(clip_number_of(px), 0) << "frame " << n;
    }
    clip_gate().set(true);
    reach(c, PLAT_CLIP_FORWARD_MAX + 1);
    EXPECT_EQ(clip_number_of(plat_clip_frame(c, PLAT_CLIP_FORWARD_MAX + 1)), PLAT_CLIP_FORWARD_MAX + 1);

    plat_clip_set_time(c, 0);
    judge_time(c, 0);
    clip_gate().set(false);
    const uint32_t* px = call(c, 5);
    EXPECT_EQ(plat_clip_shown(c), 5);
    EXPECT_EQ(px ? clip_number_of(px) : -1, 5);
    clip_gate().set(true);
    plat_clip_close(c);
}

// Handles closed while their workers are on their way to a far frame, a
// frame a step, or stand at the gate just let through: each worker frees
// its handle.
TEST_F(ClipWorker, HandlesCloseWhileTheirWorkersDecode)
{
    ASSERT_TRUE(clip_write_coded("w.mkv", clip_coding{"matroska", "libx264", 250, 3}, kClipW, kClipH, 40, kClipFps,
                                 clip_numbered));
    for (int32_t i = 0; i < 8; i++) {
        plat_clip* c = open("w.mkv", 1 + i * 200);
        ASSERT_NE(c, nullptr);
        plat_clip_set_allowance(c, 0);
        plat_clip_frame(c, 39 - i);
        plat_clip_frame(c, i);
        plat_clip_close(c);
    }
    EXPECT_TRUE(plat_clip_wait_closed(5000)) << "a worker did not free its handle";
}

// A close does not wait for the worker's step: with the worker held at the
// gate before a step, or inside it as it decodes, holding the lock of the
// decoding (as a step of a large frame, or the codec's threads, would hold
// it), the close ends while the worker is still held, and the worker frees
// the handle once let through. Before a first picture, after a jump and
// after a step back.
TEST_F(ClipWorker, ACloseEndsWhileTheWorkerIsInAStep)
{
    ASSERT_TRUE(clip_write_coded("c.mp4", clip_coding{"mp4", "libx264", 250, 2}, kClipW, kClipH, 60, kClipFps,
                                 clip_numbered));
    const struct {
        const char* name;
        clip_gate_place at;
    } places[] = {{"before the step", CLIP_GATE_BEFORE_STEP}, {"inside the decoding", CLIP_GATE_IN_DECODING}};
    for (const auto& p : places)
        for (int32_t jump : {-1, 50, 10}) {
            SCOPED_TRACE(p.name);
            SCOPED_TRACE(jump);
            gate_scope.put(p.at);
            plat_clip* c = open("c.mp4", 1000);
            ASSERT_NE(c, nullptr);
            if (jump >= 0) {
                reach(c, 20);
                ASSERT_TRUE(clip_rests(c));
            }
            clip_gate().set(false);
            call(c, jump >= 0 ? jump : 0);
            ASSERT_TRUE(clip_gate().holds()) << "the worker did not come to the gate";
            const int64_t passes = clip_gate().passed();
            std::future<void> close = std::async(std::launch::async, [c] { plat_clip_close(c); });
            const bool ended = close.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
            EXPECT_TRUE(ended) << "the close waited for the worker's step";
            EXPECT_EQ(clip_gate().passed(), passes) << "the worker went through the gate before the close ended";
            clip_gate().set(true);
            close.get();
            EXPECT_TRUE(plat_clip_wait_closed(5000)) << "the worker did not free the handle";
        }
}

// A worker with nothing left to do waits for the next request. Played
// forward, then back past a key frame (a seek back, the frames after the
// place kept from before) and forward again, it decodes ahead up to the
// kept frames and stops there. Each frame is given and the worker quiet
// before the next is asked, so what it does does not hang on the machine's
// speed; a worker that never rests fails within seconds.
TEST_F(ClipWorker, AWorkerWithNothingToDoRests)
{
    plat_clip* c = numbered_clip("r.mp4", clip_coding{"mp4", "libx264", 12, 2}, 120, 1000);
    ASSERT_NE(c, nullptr);
    for (int32_t n : {100, 90, 91}) {
        reach(c, n);
        ASSERT_TRUE(clip_gate().quiet()) << "the worker goes on stepping with nothing to do, at frame " << n;
    }
    plat_clip_close(c);
}

// A step back from a frame reached by a jump (a key frame every 12, frames
// so small that the kept ring holds 64): the worker decodes the frames
// before the one asked for into the ring in one run from a seek, and the
// ring, full, drops the frames after the one asked for (decoded ahead in
// forward play, and played already backward), not those right before it:
// the worker then rests, and the frames before come from the ring, each in
// one call that decodes at most a frame.
TEST_F(ClipWorker, BackwardPlayKeepsTheFramesBeforeTheOneAsked)
{
    plat_clip* c = numbered_clip("k.mp4", clip_coding{"mp4", "libx264", 12, 2}, 200, 1000);
    ASSERT_NE(c, nullptr);
    reach(c, 150);
    ASSERT_TRUE(clip_rests(c));
    // A slow step back: a run of frames pays whatever its seek costs.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    reach(c, 149);
    ASSERT_TRUE(clip_rests(c));
    plat_clip_set_time(c, 0);
    judge_time(c, 0);
    plat_clip_set_allowance(c, 0);
    for (int32_t n = 148; n > 118; n--) {
        const uint32_t* px = call(c, n);
        EXPECT_EQ(plat_clip_shown(c), n) << "frame " << n << " was not kept";
        EXPECT_EQ(px ? clip_number_of(px) : -1, plat_clip_shown(c));
    }
    plat_clip_close(c);
}

// Played forward a frame a call with the worker at rest between calls, every
// frame is there before it is asked for: the worker converts the one it
// guesses comes next, and a frame taken from that guess leads to the guess
// after it. Each call is made while the worker is held, so it is given only
// what was converted before.
TEST_F(ClipWorker, EachGuessTakenLeadsToTheNext)
{
    plat_clip* c = numbered_clip("g.mp4", clip_coding{"mp4", "libx264", 250, 2}, 40, 1000);
    ASSERT_NE(c, nullptr);
    reach(c, 3);
    ASSERT_TRUE(clip_rests(c));
    for (int32_t n = 4; n <= 12; n++) {
        clip_gate().set(false);
        const uint32_t* px = call(c, n);
        EXPECT_EQ(plat_clip_shown(c), n) << "frame " << n << " was not converted before it was asked for";
        EXPECT_EQ(px ? clip_number_of(px) : -1, plat_clip_shown(c));
        clip_gate().set(true);
        ASSERT_TRUE(clip_rests(c));
    }
    plat_clip_close(c);
}

// Jumps back and forth over more than forward play's reach (5, 45, 5, 46 in
// a loop, H.264 with B-frames and one key frame): a call answered at once
// from the frame the worker holds (the one shown before) is a request too,
// so the next call, a frame after the one shown two calls before, is a jump
// and holds, never showing that stale frame as one on the way. Each first
// call for a frame is made with the worker held, then the frame is reached.
TEST_F(ClipWorker, AFrameGivenAtOnceIsARequestToo)
{
    plat_clip* c = numbered_clip("b.mp4", clip_coding{"mp4", "libx264", 250, 3}, 60, 1000);
    ASSERT_NE(c, nullptr);
    for (int32_t round = 0; round < 3; round++)
        for (int32_t n : {5, 45, 5, 46}) {
            // Each a jump: by the reader's rule, n or the frame shown before.
            ASSERT_TRUE(clip_rests(c));
            clip_gate().set(false);
            SCOPED_TRACE(round);
            const uint32_t* px = call(c, n);
            EXPECT_EQ(px ? clip_number_of(px) : -1, plat_clip_shown(c));
            clip_gate().set(true);
            reach(c, n);
            if (HasFailure()) {
                plat_clip_close(c);
                return;
            }
        }
    // The frame shown asked for again while the worker holds another one it
    // converted (45, asked for and not taken): the call after it (46) is a
    // jump from the frame shown (5) too.
    ASSERT_EQ(plat_clip_shown(c), 46);
    reach(c, 5);
    ASSERT_TRUE(clip_rests(c));
    clip_gate().set(false);
    EXPECT_EQ(plat_clip_shown(c), 5);
    call(c, 45);
    ASSERT_EQ(plat_clip_shown(c), 5);
    clip_gate().set(true);
    ASSERT_TRUE(clip_rests(c));
    clip_gate().set(false);
    call(c, 5);
    EXPECT_EQ(plat_clip_shown(c), 5);
    const uint32_t* px = call(c, 46);
    EXPECT_EQ(plat_clip_shown(c), 5) << "a jump from 5 to 46 shows another frame";
    EXPECT_EQ(px ? clip_number_of(px) : -1, plat_clip_shown(c));
    clip_gate().set(true);
    plat_clip_close(c);
}

// Forward play with a worker that falls behind: the calls ask two frames on
// each time while the worker is let through one step (a frame) between two
// calls. What the calls show is traced for the checks.
struct ClipPlay : ClipWorker {
    struct shown_at {
        int32_t asked, shown, number;
    };
    std::vector<shown_at> trace;

    // One call for n after `steps` steps of the worker (none before the
    // first call of a play), judged by the reader's rule: what it shows,
    // and the number its pixels carry.
    void render(plat_clip* c, int32_t n, int32_t steps)
    {
        for (int32_t i = 0; i < steps; i++) {
            EXPECT_TRUE(clip_gate().step()) << "the worker had nothing to do before frame " << n;
        }
        const uint32_t* px = call(c, n);
        const int32_t shown = plat_clip_shown(c);
        trace.push_back({n, shown, px ? clip_number_of(px) : -1});
        if (px) {
            EXPECT_EQ(trace.back().number, shown) << "frame " << n;
        } else {
            EXPECT_EQ(shown, -1) << "frame " << n;
        }
    }
    // Forward play with the worker held at the gate, a frame a step (as
    // with a large clip's frames): `calls` calls, the k-th for frame
    // from + k x on, `steps` steps between two calls.
    void play(plat_clip* c, int32_t calls, int32_t from, int32_t on, int32_t steps)
    {
        plat_clip_set_allowance(c, 0);
        clip_gate().set(false);
        for (int32_t k = 0; k < calls; k++)
            render(c, from + on * k, k > 0 ? steps : 0);
    }
    // Play with the worker held at the gate and let through `steps` steps
    // between two calls (fewer when it has nothing to do): `calls` calls,
    // the k-th for frame from + k x on (on < 0: backward play).
    void play_steps(plat_clip* c, int32_t calls, int32_t from, int32_t on, int32_t steps)
    {
        plat_clip_set_allowance(c, 0);
        clip_gate().set(false);
        for (int32_t k = 0; k < calls; k++) {
            for (int32_t i = 0; k > 0 && i < steps && !plat_clip_worker_rests(c); i++) {
                EXPECT_TRUE(clip_gate().step_or_rest([c] { return plat_clip_worker_rests(c); }))
                    << "the worker neither came back to the gate nor rested";
            }
            render(c, from + on * k, 0);
        }
    }
    // Different frames the trace shows from `from` on (each call kept the
    // reader's rule: render judges it).
    int32_t distinct_from(size_t from)
    {
        std::set<int32_t> seen;
        for (size_t i = from; i < trace.size(); i++)
            if (trace[i].shown >= 0)
                seen.insert(trace[i].shown);
        return (int32_t)seen.size();
    }
};

// A clip of one key frame asked two frames on a call while the worker
// decodes one: the first picture comes with the first frame decoded, each
// call after it shows a newer frame than the one before, never one past the
// frame asked for; once the calls stop moving on, the frame asked for comes.
TEST_F(ClipPlay, ForwardPlayShowsTheNewestFrameOnTheWayNeverOnePast)
{
    plat_clip* c = numbered_clip("p.mp4", clip_coding{"mp4", "libx264", 250, 2}, 80, 1000);
    ASSERT_NE(c, nullptr);
    play(c, 30, 0, 2, 1);
    EXPECT_EQ(trace[0].shown, -1);
    EXPECT_GE(trace[1].shown, 0) << "no picture after the first frame's step";
    EXPECT_GE(distinct_from(0), 28);
    for (size_t i = 2; i < trace.size(); i++) {
        EXPECT_GT(trace[i].shown, trace[i - 1].shown) << "render " << i << " shows no newer frame";
    }
    clip_gate().set(true);
    reach(c, 58);
    EXPECT_EQ(clip_number_of(plat_clip_frame(c, 58)), 58);
    plat_clip_close(c);
}

// Forward play that asks six frames on a call while the worker decodes
// three: each call shows the newest frame decoded before it, not the first
// found on the way. The first call finds nothing (none decoded), the three
// steps after it decode frames 0, 1 and 2 (0 is the one asked for), the
// next call shows 0, and from then on every three steps decode three frames
// of which the call after them shows the last: 5, 8, 11 ...
TEST_F(ClipPlay, ForwardPlayShowsTheNewestOfTheFramesDecodedOnTheWay)
{
    plat_clip* c = numbered_clip("n.mp4", clip_coding{"mp4", "libx264", 250, 2}, 120, 1000);
    ASSERT_NE(c, nullptr);
    play(c, 12, 0, 6, 3);
    EXPECT_EQ(trace[0].shown, -1);
    EXPECT_EQ(trace[1].shown, 0);
    for (size_t i = 2; i < trace.size(); i++) {
        EXPECT_EQ(trace[i].shown, 3 * (int32_t)i - 1) << "render " << i << " (frame " << trace[i].asked << ")";
    }
    clip_gate().set(true);
    plat_clip_close(c);
}

// From a jump past forward play's reach, the frames decoded to reach the
// frame asked for (from the key frame before it) are never shown: the
// frame shown before the jump stays until the jump's own frame or one after
// it comes; forward play from there moves on as before. Backward, each call
// shows its own frame or holds.
TEST_F(ClipPlay, AJumpShowsNoFrameBeforeItsOwn)
{
    plat_clip* c = numbered_clip("j.mp4", clip_coding{"mp4", "libx264", 12, 2}, 130, 1000);
    ASSERT_NE(c, nullptr);
    plat_clip_set_allowance(c, 0);
    reach(c, 3);
    // Past forward play's reach, and far enough from wherever the worker
    // stood after frame 3 (it decodes ahead) that the way there is a seek.
    // Each call is judged by the reader's rule: after the jump, frame 3 or
    // a frame from the jump's own on.
    const int32_t jump = 61;
    const size_t from = trace.size();
    play(c, 30, jump, 2, 1);
    EXPECT_GE(distinct_from(from), 10);
    EXPECT_GE(trace.back().shown, jump + 10);

    clip_gate().set(true);
    for (int32_t n = 100; n > 80; n--) {
        reach(c, n);
        if (HasFatalFailure())
            break;
    }
    plat_clip_close(c);
}

// Backward play whose frames take longer to find than the time between
// two calls (the worker let through a step or two between calls, each call
// asking one or two frames further back): the frames the worker finds on
// its way show, each at or after the frame asked for and at or before the
// one shown before, never after the frame the play began at; an MJPEG clip
// (each frame a seek), H.264 with one key frame (each frame decoded from
// the start) and with a key frame every 12 frames and B-frames, in MP4 and
// as a raw stream (no index, no times: its key frames found by their
// place in the file, as the open's scan noted them).
TEST_F(ClipPlay, BackwardPlayShowsTheFramesTheWorkerFinds)
{
    const struct {
        const char* name;
        const char* file;
        clip_coding coding;
        int32_t calls, on, steps;
        int32_t first, distinct;   // the first render to show a frame at the latest, frames shown at least
    } cases[] = {
        {"mjpeg, two frames back a call, a step between", "m.avi", clip_coding{"avi", "mjpeg", 1, 0}, 50, -2, 1, 1,
         20},
        {"h264 one key frame, a frame back a call, two steps", "o.mp4", clip_coding{"mp4", "libx264", 250, 2}, 70, -1,
         2, 41, 25},
        {"h264 a key frame every 12, two back a call, two steps", "k.mp4", clip_coding{"mp4", "libx264", 12, 2}, 50,
         -2, 2, 10, 10},
        {"a raw h264 stream, a key frame every 12, a frame back a call, two steps", "r.h264",
         clip_coding{"h264", "libx264", 12, 2}, 70, -1, 2, 10, 40},
    };
    const int32_t frames = 120;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        trace.clear();
        plat_clip* c = numbered_clip(k.file, k.coding, frames, 1000);
        ASSERT_NE(c, nullptr);
        play_steps(c, k.calls, frames - 1, k.on, k.steps);
        size_t first = 0;
        while (first < trace.size() && trace[first].shown < 0)
            first++;
        EXPECT_LE((int32_t)first, k.first) << "the first picture came late";
        EXPECT_GE(distinct_from(0), k.distinct);
        clip_gate().set(true);
        plat_clip_close(c);
    }
}

// A play begun by a jump (the loop's wrap from the end to the start, or a
// jump on into a clip played backward) whose frames take longer to find
// than the time between two calls: the frame shown before the jump (far
// from the new play) holds only until the worker finds a frame on the way,
// then the play moves on; never a frame before the jump's own in forward
// play or after it in backward play.
TEST_F(ClipPlay, APlayBegunByAJumpShowsTheFramesFoundOnTheWay)
{
    const struct {
        const char* name;
        int32_t before, from, on;
    } cases[] = {
        {"forward from the start after the end", 110, 2, 2},
        {"backward from the end after the start", 5, 115, -2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        trace.clear();
        plat_clip* c = numbered_clip("a.avi", clip_coding{"avi", "mjpeg", 1, 0}, 120, 1000);
        ASSERT_NE(c, nullptr);
        reach(c, k.before);
        ASSERT_TRUE(clip_rests(c));
        play_steps(c, 30, k.from, k.on, 1);
        std::set<int32_t> seen;
        for (const shown_at& t : trace)
            if (t.shown != k.before)
                seen.insert(t.shown);
        EXPECT_GE((int32_t)seen.size(), 25) << "the play did not move on";
        clip_gate().set(true);
        plat_clip_close(c);
    }
}

}  // namespace
