// The clip reader on MPEG video whose pictures the container times poorly:
// AVI and raw MPEG video streams (decoding times only, and none for the
// pictures a drained decoder gives), and MPEG video in program streams
// (times of the system packet a picture starts in, which a start code split
// over two of them moves a picture on). Every frame, forward, backward and
// the last one first then at random, shows the picture of its own number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/plat_av_log.h"
#include "platform/plat_clip.h"
#include "tests/clip_writer.h"
#include "tests/platform/clip_fixture.h"

namespace {

// Frame k's number in the top left corner, over grain that moves (larger
// pictures, several system packets each).
uint32_t numbered_grain(int32_t k, int32_t x, int32_t y)
{
    if (x < kClipW && y < kClipH)
        return clip_numbered(k, x, y);
    uint32_t g = (uint32_t)(x + 3 * k) * 0x9E3779B1u ^ (uint32_t)(y + 2 * k) * 0x85EBCA77u;
    g ^= g >> 15;
    return 0x404040u + (g & 0x3F3F3F);
}

struct mpeg_case {
    const char* name;
    const char* file;
    const char* container;
    const char* codec;
    int32_t gop, b_frames, fps, frames, w, h;
};

// The clips: what each one met before it was numbered right.
const mpeg_case kMpegCases[] = {
    // The last picture out of the decoder had no time and, asked first,
    // passed for the stream's start: every frame asked after it showed it.
    {"avi mpeg2 of key frames alone", "k.avi", "avi", "mpeg2video", 1, 0, 25, 40, 64, 48},
    {"avi mpeg1 gop 12 at 60 fps", "g.avi", "avi", "mpeg1video", 12, 2, 60, 60, 64, 48},
    // Times made up by the demuxer: every picture one frame late.
    {"raw mpeg1 gop 12", "g.m1v", "mpeg1video", "mpeg1video", 12, 2, 25, 40, 64, 48},
    {"raw mpeg2 of key frames alone", "k.m2v", "mpeg2video", "mpeg2video", 1, 0, 25, 40, 64, 48},
    // Small pictures, several a system packet: from frame 23 every picture
    // showed at the number after its own.
    {"mpeg-ps mpeg1 of key frames alone", "k.mpg", "mpeg", "mpeg1video", 1, 0, 25, 40, 64, 48},
    // Large pictures: after a seek the parser gives the first picture no
    // time, and the count must begin at the noted key frame it is.
    {"mpeg-ps mpeg1 of key frames alone, 320 x 240", "l.mpg", "mpeg", "mpeg1video", 1, 0, 60, 120, 320, 240},
};

struct ClipMpegTimes : ClipFixture {};

// Asks each frame of `order` on a fresh handle (no time set, the most a
// call may decode): each call gives its frame, and its picture carries that
// number. Empty when every frame did, else the first that did not.
std::string play(const mpeg_case& k, const std::vector<int32_t>& order)
{
    plat_clip* c = nullptr;
    plat_clip_info info{};
    if (plat_clip_open(k.file, &c, &info) != PLAT_CLIP_OK)
        return "not opened";
    plat_clip_set_time(c, 0);
    plat_clip_set_allowance(c, INT64_MAX);
    std::string why;
    for (int32_t n : order) {
        const uint32_t* px = plat_clip_frame(c, n);
        const int32_t shown = plat_clip_shown(c);
        const int32_t carries = px ? clip_number_of(px, info.width, info.height) : -2;
        if (shown != n || carries != n) {
            why = "frame " + std::to_string(n) + " shows " + std::to_string(shown) + " carrying " +
                  std::to_string(carries);
            break;
        }
    }
    plat_clip_close(c);
    return why;
}

TEST_F(ClipMpegTimes, EveryPictureShowsAtItsOwnNumberWhicheverWayItIsReached)
{
    for (const mpeg_case& k : kMpegCases) {
        SCOPED_TRACE(k.name);
        // The program stream's muxer complains of its buffer for every
        // large picture at this rate (which packs the pictures as the case
        // needs): its lines are let go.
        plat_av_log_set_writer([](const char*) {});
        const bool written =
            clip_write_coded(k.file, clip_coding{k.container, k.codec, k.gop, k.b_frames}, k.w, k.h, k.frames, k.fps,
                             numbered_grain);
        plat_av_log_set_writer(nullptr);
        ASSERT_TRUE(written);
        plat_clip* c = nullptr;
        plat_clip_info info{};
        ASSERT_EQ(plat_clip_open(k.file, &c, &info), PLAT_CLIP_OK);
        plat_clip_close(c);
        ASSERT_EQ(info.length, k.frames);
        ASSERT_EQ(info.width, k.w);

        std::vector<int32_t> forward, backward, last_first{k.frames - 1, 1};
        for (int32_t n = 0; n < k.frames; n++) {
            forward.push_back(n);
            backward.push_back(k.frames - 1 - n);
        }
        uint32_t seed = 12345;
        for (int32_t i = 0; i < 30; i++) {
            seed = seed * 1103515245u + 12345u;
            last_first.push_back((int32_t)((seed >> 8) % (uint32_t)k.frames));
        }
        EXPECT_EQ(play(k, forward), "") << "forward";
        EXPECT_EQ(play(k, backward), "") << "backward";
        EXPECT_EQ(play(k, last_first), "") << "the last frame, then at random";
    }
}

}  // namespace
