// The clip reader on MPEG-1 video in a program stream of large pictures,
// sought: the library's parser gives the first picture after a seek no
// time, and the count of pictures must begin at the noted key frame that
// picture is (the table of every container and codec has the program
// streams of small pictures). Every frame, forward, backward and the last
// one first then at random, shows the picture of its own number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/plat_av_log.h"
#include "platform/plat_clip.h"
#include "tests/clip_writer.h"
#include "tests/platform/clip_fixture.h"

namespace {

const int32_t kW = 320, kH = 240, kFps = 60, kFrames = 120;

struct ClipMpegTimes : ClipFixture {};

// Asks each frame of `order` on a fresh handle (no time set, the most a
// call may decode): each call gives its frame, and its picture carries that
// number. Empty when every frame did, else the first that did not.
std::string play(const char* file, const std::vector<int32_t>& order)
{
    plat_clip* c = nullptr;
    plat_clip_info info{};
    if (plat_clip_open(file, &c, &info) != PLAT_CLIP_OK)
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

TEST_F(ClipMpegTimes, AProgramStreamSoughtCountsItsPicturesFromTheNotedKeyFrame)
{
    // The muxer complains of its buffer for every large picture at this
    // rate (which packs the pictures as the case needs): its lines are let go.
    plat_av_log_set_writer([](const char*) {});
    const bool written =
        clip_write_coded("l.mpg", clip_coding{"mpeg", "mpeg1video", 1, 0}, kW, kH, kFrames, kFps, clip_grained);
    plat_av_log_set_writer(nullptr);
    ASSERT_TRUE(written);
    plat_clip* c = nullptr;
    plat_clip_info info{};
    ASSERT_EQ(plat_clip_open("l.mpg", &c, &info), PLAT_CLIP_OK);
    plat_clip_close(c);
    ASSERT_EQ(info.length, kFrames);

    std::vector<int32_t> forward, backward, last_first{kFrames - 1, 1};
    for (int32_t n = 0; n < kFrames; n++) {
        forward.push_back(n);
        backward.push_back(kFrames - 1 - n);
    }
    uint32_t seed = 12345;
    for (int32_t i = 0; i < 30; i++) {
        seed = seed * 1103515245u + 12345u;
        last_first.push_back((int32_t)((seed >> 8) % (uint32_t)kFrames));
    }
    EXPECT_EQ(play("l.mpg", forward), "") << "forward";
    EXPECT_EQ(play("l.mpg", backward), "") << "backward";
    EXPECT_EQ(play("l.mpg", last_first), "") << "the last frame, then at random";
}

}  // namespace
