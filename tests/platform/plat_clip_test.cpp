// The clip reader on clips written by the show's AVI writer and by
// libavcodec: size, length and rate, frames by random access equal to the
// frames of sequential decoding, the end, and files that are no clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/plat_clip.h"
#include "tests/clip_writer.h"
#include "tests/log_capture.h"
#include "tests/platform/clip_fixture.h"
#include "tests/temp_dir.h"

namespace {

// Frames by call do not hang on the machine's speed: no time bound.
struct Clip : TempDirTest {
    void SetUp() override
    {
        TempDirTest::SetUp();
        plat_clip_set_time_default(0);
    }
    void TearDown() override
    {
        plat_clip_set_time_default(-1);
        TempDirTest::TearDown();
    }
};

std::vector<uint32_t> copy_frame(plat_clip* c, int32_t n, const plat_clip_info& info)
{
    const uint32_t* px = plat_clip_frame(c, n);
    if (!px)
        return {};
    std::vector<uint32_t> out(px, px + (size_t)info.width * info.height);
    for (uint32_t& p : out)
        p &= 0xFFFFFF;
    return out;
}

TEST_F(Clip, UncompressedFramesCodeTheirNumberBottomRowFirst)
{
    ASSERT_TRUE(clip_write_avi("c.avi", 64, 48, 50, 25));
    plat_clip* c = nullptr;
    plat_clip_info info{};
    ASSERT_EQ(plat_clip_open("c.avi", &c, &info), PLAT_CLIP_OK);
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 48);
    EXPECT_EQ(info.length, 50);
    EXPECT_DOUBLE_EQ(info.fps, 25.0);
    EXPECT_EQ(info.start, 0);
    for (int32_t n : {49, 0, 25, 24, 26, 27, 3}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(copy_frame(c, n, info), clip_frame_bottom_up(clip_pattern, n, 64, 48));
    }
    EXPECT_EQ(plat_clip_frame(c, 50), nullptr);
    EXPECT_EQ(plat_clip_frame(c, -1), nullptr);
    plat_clip_close(c);
}

// Random access against one pass from the start, in both encoded formats.
TEST_F(Clip, EncodedFramesByRandomAccessEqualSequentialDecoding)
{
    const struct {
        const char* file;
        const char* container;
    } cases[] = {{"c.mp4", "mp4"}, {"c.mkv", "matroska"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.file);
        ASSERT_TRUE(clip_write_encoded(k.file, k.container, 64, 48, 50, 25));
        plat_clip* c = nullptr;
        plat_clip_info info{};
        ASSERT_EQ(plat_clip_open(k.file, &c, &info), PLAT_CLIP_OK);
        EXPECT_EQ(info.width, 64);
        EXPECT_EQ(info.height, 48);
        EXPECT_EQ(info.length, 50);
        EXPECT_DOUBLE_EQ(info.fps, 25.0);
        std::vector<std::vector<uint32_t>> seq;
        for (int32_t n = 0; n < 50; n++) {
            seq.push_back(copy_frame(c, n, info));
            ASSERT_FALSE(seq.back().empty()) << n;
        }
        // The blue byte follows the frame number (within the codec's loss).
        const uint32_t mid = seq[30][(size_t)24 * 64 + 32] & 0xFF;
        EXPECT_NEAR((int)mid, 30, 4);
        for (int32_t n : {49, 0, 25, 24, 26, 11, 12, 13, 40}) {
            SCOPED_TRACE(n);
            EXPECT_EQ(copy_frame(c, n, info), seq[n]);
        }
        EXPECT_EQ(plat_clip_frame(c, 50), nullptr);
        plat_clip_close(c);
    }
}

// Rows narrower than the converter's blocks: each row keeps its own grey
// (10 levels a row, so a neighbour's is far off) and nothing past the frame
// is written (the sanitizer sees a broken neighbour block when it is freed).
TEST_F(Clip, NarrowFramesKeepEveryRowTheirOwn)
{
    const clip_pixel_fn rows = [](int32_t, int32_t, int32_t y) { return (uint32_t)(16 + y * 10) * 0x010101u; };
    const struct {
        int32_t w, h;
    } sizes[] = {{2, 20}, {2, 2}, {4, 10}, {6, 8}, {10, 6}, {18, 4}, {34, 2}};
    for (const auto& k : sizes) {
        SCOPED_TRACE(std::to_string(k.w) + " x " + std::to_string(k.h));
        ASSERT_TRUE(clip_write_encoded("n.mkv", "matroska", k.w, k.h, 3, 25, rows));
        plat_clip* c = nullptr;
        plat_clip_info info{};
        ASSERT_EQ(plat_clip_open("n.mkv", &c, &info), PLAT_CLIP_OK);
        ASSERT_EQ(info.width, k.w);
        ASSERT_EQ(info.height, k.h);
        for (int32_t n : {0, 2, 1}) {
            const std::vector<uint32_t> px = copy_frame(c, n, info);
            ASSERT_EQ(px.size(), (size_t)k.w * k.h);
            for (int32_t y = 0; y < k.h; y++)
                for (int32_t x = 0; x < k.w; x++)
                    for (int shift : {0, 8, 16}) {
                        const int got = (int)(px[(size_t)(k.h - 1 - y) * k.w + x] >> shift & 0xFF);
                        ASSERT_NEAR(got, 16 + y * 10, 4) << "frame " << n << " at " << x << ", " << y;
                    }
        }
        plat_clip_close(c);
    }
}

// A closed clip leaves its converter to the thread's next clip: every clip's
// frames are those it gives when opened first on a thread of its own,
// whether the clip before had its size and pixel format or not.
TEST_F(Clip, FramesAreTheSameWhicheverClipCameBefore)
{
    const clip_pixel_fn rows = [](int32_t, int32_t, int32_t y) { return (uint32_t)(16 + y * 10) * 0x010101u; };
    ASSERT_TRUE(clip_write_encoded("a.mkv", "matroska", 6, 8, 3, 25, rows));
    ASSERT_TRUE(clip_write_encoded("b.mp4", "mp4", 64, 48, 3, 25));
    const char* paths[] = {"a.mkv", "b.mp4"};
    auto frames_of = [](const char* path) {
        std::vector<uint32_t> all;
        plat_clip* c = nullptr;
        plat_clip_info info{};
        if (plat_clip_open(path, &c, &info) != PLAT_CLIP_OK)
            return all;
        for (int32_t n : {0, 2, 1}) {
            const std::vector<uint32_t> px = copy_frame(c, n, info);
            all.insert(all.end(), px.begin(), px.end());
        }
        plat_clip_close(c);
        return all;
    };
    std::vector<uint32_t> alone[2];
    for (int i = 0; i < 2; i++)
        std::thread([&, i] { alone[i] = frames_of(paths[i]); }).join();
    ASSERT_EQ(alone[0].size(), 3u * 6 * 8);
    ASSERT_EQ(alone[1].size(), 3u * 64 * 48);
    for (int i : {0, 0, 1, 1, 0, 1})
        EXPECT_EQ(frames_of(paths[i]), alone[i]) << paths[i];
}

// The converter is kept from frame to frame while the frames keep their
// size and pixel format: every frame of a pass equals the frame a converter
// made for it alone gives (the clip opened on a thread of its own, that
// frame its only one).
TEST_F(Clip, AKeptConverterGivesTheFramesOfANewOne)
{
    ASSERT_TRUE(clip_write_avi("c.avi", 64, 48, 6, 25));
    ASSERT_TRUE(clip_write_encoded("c.mp4", "mp4", 64, 48, 6, 25));
    ASSERT_TRUE(clip_write_encoded("c.mkv", "matroska", 64, 48, 6, 25));
    ASSERT_TRUE(clip_write_encoded("n.mkv", "matroska", 6, 8, 6, 25));
    for (const char* path : {"c.avi", "c.mp4", "c.mkv", "n.mkv"}) {
        SCOPED_TRACE(path);
        plat_clip* c = nullptr;
        plat_clip_info info{};
        ASSERT_EQ(plat_clip_open(path, &c, &info), PLAT_CLIP_OK);
        ASSERT_EQ(info.length, 6);
        std::vector<std::vector<uint32_t>> pass;
        for (int32_t n = 0; n < 6; n++)
            pass.push_back(copy_frame(c, n, info));
        plat_clip_close(c);
        for (int32_t n = 0; n < 6; n++) {
            std::vector<uint32_t> alone;
            std::thread([&] {
                plat_clip* d = nullptr;
                plat_clip_info i{};
                if (plat_clip_open(path, &d, &i) == PLAT_CLIP_OK)
                    alone = copy_frame(d, n, i);
                plat_clip_close(d);
            }).join();
            ASSERT_EQ(alone.size(), (size_t)info.width * info.height) << n;
            EXPECT_EQ(pass[n], alone) << n;
        }
    }
}

// Clips whose length is counted at the open (Matroska, a bare stream): the
// count ends with the stream back at its start, where the first frame is
// decoded without another seek. Each order of asking gives the frames of
// a pass made after a seek back to the first frame; a second call for the
// first frame seeks back again.
TEST_F(Clip, FirstFramesAfterTheLengthCountEqualThoseAfterASeek)
{
    const struct {
        const char* file;
        const char* container;
    } clips[] = {{"c.mkv", "matroska"}, {"c.m4v", "m4v"}, {"c.mp4", "mp4"}};
    const std::vector<int32_t> orders[] = {{0, 1, 2, 3}, {0, 13, 0, 1}, {0, 0, 5, 0}, {2, 0, 1}, {13, 0}};
    for (const auto& k : clips) {
        SCOPED_TRACE(k.file);
        ASSERT_TRUE(clip_write_encoded(k.file, k.container, 64, 48, 14, 25));
        plat_clip* c = nullptr;
        plat_clip_info info{};
        ASSERT_EQ(plat_clip_open(k.file, &c, &info), PLAT_CLIP_OK);
        ASSERT_EQ(info.length, 14);
        // Frame 1 first, then back to 0 by a seek, then on frame by frame.
        ASSERT_FALSE(copy_frame(c, 1, info).empty());
        std::vector<std::vector<uint32_t>> pass;
        for (int32_t n = 0; n < 14; n++) {
            pass.push_back(copy_frame(c, n, info));
            ASSERT_FALSE(pass.back().empty()) << n;
        }
        plat_clip_close(c);
        for (const auto& order : orders) {
            ASSERT_EQ(plat_clip_open(k.file, &c, &info), PLAT_CLIP_OK);
            for (size_t i = 0; i < order.size(); i++)
                EXPECT_EQ(copy_frame(c, order[i], info), pass[order[i]]) << "call " << i << " for " << order[i];
            plat_clip_close(c);
        }
    }
}

// Calls for frames in turn, each judged by the reader's rule (no time set:
// the frame asked for or, while that is not reached yet, the frame given
// last, nothing before the first) and its pixels those of the frame it says
// it shows.
struct seek_tally {
    int32_t exact = 0, held = 0, wrong = 0, longest_wait = 0;
};

seek_tally play(plat_clip* c, const std::vector<int32_t>& asks, const std::vector<std::vector<uint32_t>>& seq,
                const plat_clip_info& info)
{
    seek_tally t;
    clip_rule rule;
    rule.reset(false);
    int32_t wait = 0;
    for (size_t i = 0; i < asks.size(); i++) {
        const int32_t before = plat_clip_shown(c);
        const std::vector<uint32_t> px = copy_frame(c, asks[i], info);
        const int32_t now = plat_clip_shown(c);
        const std::string why = rule.judge(asks[i], before, now);
        if (!why.empty() || (now >= 0 && px != seq[now])) {
            ADD_FAILURE() << "call " << i << ": " << (why.empty() ? "not the pixels of the frame shown" : why);
            t.wrong++;
        } else if (now == asks[i]) {
            t.exact++;
            wait = 0;
        } else {
            t.held++;
            t.longest_wait = std::max(t.longest_wait, ++wait);
        }
    }
    return t;
}

// Every frame of a clip by one pass from the start.
std::vector<std::vector<uint32_t>> pass_of(const char* path)
{
    std::vector<std::vector<uint32_t>> seq;
    plat_clip* c = nullptr;
    plat_clip_info info{};
    if (plat_clip_open(path, &c, &info) != PLAT_CLIP_OK)
        return seq;
    for (int32_t n = 0; n < info.length; n++)
        seq.push_back(copy_frame(c, n, info));
    plat_clip_close(c);
    return seq;
}

// Every frame of a clip of `frames` frames by one pass, then the clip opened
// anew for the test's calls; false when either fails.
bool pass_then_open(const char* path, int32_t frames, std::vector<std::vector<uint32_t>>* seq, plat_clip** c,
                    plat_clip_info* info)
{
    *seq = pass_of(path);
    *c = nullptr;
    return seq->size() == (size_t)frames && plat_clip_open(path, c, info) == PLAT_CLIP_OK;
}

// A clip of one key frame, one frame decoded a call: a call holds the frame
// given last until its own is reached, then gives it exactly; a frame
// decoded on the way comes back at once; with the default allowance a frame
// a whole group away is there in one call.
TEST_F(Clip, ACallHoldsTheFrameGivenLastUntilItsOwnIsReached)
{
    ASSERT_TRUE(clip_write_encoded("k.mp4", "mp4", 64, 48, 40, 25, clip_pattern, 40));
    std::vector<std::vector<uint32_t>> seq;
    plat_clip* c;
    plat_clip_info info{};
    ASSERT_TRUE(pass_then_open("k.mp4", 40, &seq, &c, &info));
    plat_clip_set_allowance(c, 0);
    const struct {
        int32_t asked, most_calls;
    } steps[] = {{3, 4}, {20, 17}, {19, 1}, {5, 1}, {0, 1}, {39, 40}, {10, 1}, {2, 1}};
    for (const auto& k : steps) {
        SCOPED_TRACE(k.asked);
        int32_t calls = 0;
        for (; calls < 40 && (calls == 0 || plat_clip_shown(c) != k.asked); calls++)
            ASSERT_EQ(play(c, {k.asked}, seq, info).wrong, 0) << "call " << calls;
        EXPECT_EQ(plat_clip_shown(c), k.asked);
        EXPECT_LE(calls, k.most_calls);
    }
    plat_clip_close(c);
    ASSERT_EQ(plat_clip_open("k.mp4", &c, &info), PLAT_CLIP_OK);
    EXPECT_EQ(copy_frame(c, 39, info), seq[39]);
    plat_clip_close(c);
}

// A long group of pictures (key frames 0 and 250 of 300): backward play,
// jumps, the jitter of the random-frame mode and ping-pong over the key
// frame. Every call gives its own frame or holds the last right one, and
// the frames asked for are reached.
struct ClipSeek : Clip {
    std::vector<std::vector<uint32_t>> seq;
    void SetUp() override
    {
        Clip::SetUp();
        ASSERT_TRUE(clip_write_encoded("g.mp4", "mp4", 32, 16, 300, 25, clip_pattern, 250));
        seq = pass_of("g.mp4");
        ASSERT_EQ(seq.size(), 300u);
    }
    // Every play at each allowance: the fewest and most pixels a call may
    // decode, and one between.
    template <class F> void each_allowance(F&& check)
    {
        for (int64_t allowance : {(int64_t)0, (int64_t)400000, PLAT_CLIP_DECODE_PIXELS}) {
            SCOPED_TRACE(allowance);
            plat_clip* c = nullptr;
            plat_clip_info info{};
            ASSERT_EQ(plat_clip_open("g.mp4", &c, &info), PLAT_CLIP_OK);
            plat_clip_set_allowance(c, allowance);
            check(c, info, allowance);
            plat_clip_close(c);
        }
    }
};

TEST_F(ClipSeek, BackwardAndPingPongOverAKeyFrame)
{
    std::vector<int32_t> backward, pingpong;
    for (int32_t n = 280; n >= 0; n--)
        backward.push_back(n);
    for (int32_t turn = 0; turn < 3; turn++) {
        for (int32_t n = 235; n < 265; n++)
            pingpong.push_back(n);
        for (int32_t n = 265; n > 235; n--)
            pingpong.push_back(n);
    }
    each_allowance([&](plat_clip* c, const plat_clip_info& info, int64_t allowance) {
        for (const auto* asks : {&backward, &pingpong}) {
            const seek_tally t = play(c, *asks, seq, info);
            EXPECT_EQ(t.wrong, 0);
            if (allowance == PLAT_CLIP_DECODE_PIXELS) {
                EXPECT_EQ(t.held, 0) << "a whole group in one call";
            }
            // A few frames a call show most of them (one a call never
            // catches up with forward play).
            if (allowance > 0) {
                EXPECT_GE(t.exact * 2, (int32_t)asks->size()) << t.held;
            }
            EXPECT_LE(t.longest_wait, 250);
        }
    });
}

TEST_F(ClipSeek, JumpsAndJitterReachTheirFrames)
{
    // Jumps the mouse makes: each target held until it shows.
    uint32_t r = 12345;
    auto next = [&r](uint32_t n) {
        r = r * 1103515245u + 12345u;
        return (int32_t)((r >> 16) % n);
    };
    std::vector<int32_t> jumps;
    for (int i = 0; i < 12; i++)
        jumps.push_back(next(300));
    // Forward play with the jitter: 16 to 47 frames behind the position.
    std::vector<int32_t> jitter;
    for (int32_t p = 60; p < 299; p += 1)
        jitter.push_back(p - 16 - next(32));
    each_allowance([&](plat_clip* c, const plat_clip_info& info, int64_t allowance) {
        for (int32_t target : jumps) {
            SCOPED_TRACE(target);
            const seek_tally t = play(c, std::vector<int32_t>(260, target), seq, info);
            EXPECT_EQ(t.wrong, 0);
            EXPECT_LE(t.longest_wait, allowance == PLAT_CLIP_DECODE_PIXELS ? 0 : 252);
            EXPECT_EQ(plat_clip_shown(c), target);
        }
        const seek_tally t = play(c, jitter, seq, info);
        EXPECT_EQ(t.wrong, 0);
        if (allowance > 0) {
            EXPECT_GE(t.exact * 2, (int32_t)jitter.size()) << t.held;
        }
    });
}

// Backward from the end of a long clip of small frames, whose seeks land
// past their frame (key frames at their decoding time, shown later): a seek
// made again a little earlier, not a pass from the start, so with the
// default allowance every call but the first one or two gives its own frame.
TEST_F(ClipSeek, BackwardNearTheEndOfALongClip)
{
    // Flat frames, each a grey of its own: the encoder makes many of them
    // key frames.
    const clip_pixel_fn flat = [](int32_t n, int32_t, int32_t) { return (uint32_t)(n * 7 & 0xFF) * 0x010101u; };
    ASSERT_TRUE(clip_write_encoded("l.mp4", "mp4", 16, 16, 1500, 25, flat, 600));
    std::vector<std::vector<uint32_t>> all;
    plat_clip* c;
    plat_clip_info info{};
    ASSERT_TRUE(pass_then_open("l.mp4", 1500, &all, &c, &info));
    std::vector<int32_t> asks;
    for (int32_t n = 1499; n >= 1400; n--)
        asks.push_back(n);
    const seek_tally t = play(c, asks, all, info);
    EXPECT_EQ(t.wrong, 0);
    EXPECT_LE(t.held, 2) << "the first frame may take a second call";
    plat_clip_close(c);
}

// The allowance counts the pixels of the frames decoded, not the header's
// size: a stream whose header says 64 x 48 and whose frames are 512 x 384,
// at most two such frames a call, reaches a frame 16 on in 8 to 16 calls,
// holding meanwhile.
TEST_F(ClipSeek, TheAllowanceCountsTheFramesOwnPixels)
{
    ASSERT_TRUE(clip_write_grown("lies.m4v", 512, 384, 20, clip_pattern, 40));
    plat_clip* c = nullptr;
    plat_clip_info info{};
    ASSERT_EQ(plat_clip_open("lies.m4v", &c, &info), PLAT_CLIP_OK);
    ASSERT_EQ(info.width, 64);
    ASSERT_EQ(info.length, 22);
    plat_clip_set_allowance(c, 2 * 512 * 384);
    for (int32_t i = 0; i < 10 && plat_clip_shown(c) != 2; i++)
        plat_clip_frame(c, 2);
    ASSERT_EQ(plat_clip_shown(c), 2);
    int32_t calls = 0;
    while (plat_clip_shown(c) != 18 && calls < 40) {
        plat_clip_frame(c, 18);
        calls++;
    }
    EXPECT_EQ(plat_clip_shown(c), 18);
    EXPECT_GE(calls, 8);
    EXPECT_LE(calls, 16);
    plat_clip_close(c);
}

// FFmpeg's messages: errors only, each once a clip. A clip damaged all
// through writes its decoder's complaints once, not for every frame.
TEST_F(Clip, ADamagedClipWritesEachMessageOnce)
{
    ASSERT_TRUE(clip_write_encoded("c.m4v", "m4v", 64, 48, 40, 25));
    std::vector<uint8_t> bytes = get_file("c.m4v");
    for (size_t i = 64; i < bytes.size(); i += 23)
        bytes[i] ^= 0x5A;
    put_file("bad.m4v", bytes);
    plat_clip_lib_init();
    LogCapture log;
    plat_clip* c = nullptr;
    plat_clip_info info{};
    if (plat_clip_open("bad.m4v", &c, &info) == PLAT_CLIP_OK) {
        for (int round = 0; round < 2; round++)
            for (int32_t n = 0; n < info.length; n++)
                plat_clip_frame(c, n);
    }
    plat_clip_close(c);
    const std::vector<std::string> lines = log.lines();
    EXPECT_LE(lines.size(), 16u);
    for (const std::string& line : lines)
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
}

// Clips of more pixels than a frame can afford to decode are refused.
TEST_F(Clip, ClipsPastTheLargestFrameAreRefused)
{
    const struct {
        int32_t w, h;
        bool opens;
    } cases[] = {{4096, 2160, true}, {3840, 2160, true}, {4096, 2162, false}, {2162, 4096, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.w << "x" << k.h);
        const clip_pixel_fn black = [](int32_t, int32_t, int32_t) { return 0u; };
        ASSERT_TRUE(clip_write_encoded("big.mp4", "mp4", k.w, k.h, 1, 25, black));
        plat_clip* c = nullptr;
        plat_clip_info info{};
        EXPECT_EQ(plat_clip_open("big.mp4", &c, &info), k.opens ? PLAT_CLIP_OK : PLAT_CLIP_NO_INFO);
        EXPECT_EQ(c != nullptr, k.opens);
        plat_clip_close(c);
    }
}

// A lowered limit on a frame's pixels: clips past it are refused as past the
// largest, a clip at it gives the frames it gives without one, and 0 or
// less gives the largest back.
TEST_F(Clip, ALoweredPixelLimitRefusesClipsPastIt)
{
    struct restore_limit {
        ~restore_limit() { plat_clip_set_pixels_max(0); }
    } restore;
    ASSERT_TRUE(clip_write_encoded("c.mkv", "matroska", 64, 48, 2, 25));
    plat_clip* c = nullptr;
    plat_clip_info info{};
    ASSERT_EQ(plat_clip_open("c.mkv", &c, &info), PLAT_CLIP_OK);
    const std::vector<uint32_t> frames[2] = {copy_frame(c, 0, info), copy_frame(c, 1, info)};
    plat_clip_close(c);
    ASSERT_FALSE(frames[1].empty());
    const struct {
        int64_t limit;
        int opens;
    } cases[] = {{64 * 48, PLAT_CLIP_OK}, {64 * 48 - 1, PLAT_CLIP_NO_INFO}, {0, PLAT_CLIP_OK}, {-5, PLAT_CLIP_OK}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.limit);
        plat_clip_set_pixels_max(k.limit);
        c = nullptr;
        ASSERT_EQ(plat_clip_open("c.mkv", &c, &info), k.opens);
        if (c) {
            for (int32_t n : {1, 0})
                EXPECT_EQ(copy_frame(c, n, info), frames[n]) << n;
        }
        plat_clip_close(c);
    }
}

// A bare stream whose last frame grows past the largest a clip may have,
// played forward: that frame is not decoded at all (its call holds the
// frame before it, as for a damaged one), and every frame before it is
// still given whole.
TEST_F(Clip, AFramePastTheLargestInAGrowingStreamIsNotDecoded)
{
    const clip_pixel_fn black = [](int32_t, int32_t, int32_t) { return 0u; };
    ASSERT_TRUE(clip_write_grown("grows.m4v", 4096, 2162, 1, black));
    plat_clip* c = nullptr;
    plat_clip_info info{};
    ASSERT_EQ(plat_clip_open("grows.m4v", &c, &info), PLAT_CLIP_OK);
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 48);
    ASSERT_EQ(info.length, 3);
    const std::vector<uint32_t> black_frame((size_t)64 * 48, 0u);
    for (int32_t n : {0, 1, 2}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(copy_frame(c, n, info), black_frame);
    }
    EXPECT_EQ(plat_clip_refused_frames(c), 0);
    plat_clip_close(c);
}

TEST_F(Clip, FilesThatAreNoClips)
{
    put_text("text.avi", "this is no clip at all\r\n");
    ASSERT_TRUE(clip_write_avi("one.avi", 64, 48, 1, 25));
    plat_clip* c = nullptr;
    plat_clip_info info{};
    EXPECT_LT(plat_clip_open("text.avi", &c, &info), 0);
    EXPECT_EQ(c, nullptr);
    EXPECT_LT(plat_clip_open("missing.avi", &c, &info), 0);
    EXPECT_LT(plat_clip_open("", &c, &info), 0);
    // One frame is a clip; its user decides that it is too short.
    ASSERT_EQ(plat_clip_open("one.avi", &c, &info), PLAT_CLIP_OK);
    EXPECT_EQ(info.length, 1);
    EXPECT_NE(plat_clip_frame(c, 0), nullptr);
    EXPECT_EQ(plat_clip_frame(c, 1), nullptr);
    plat_clip_close(c);
    plat_clip_close(nullptr);
}

}  // namespace
