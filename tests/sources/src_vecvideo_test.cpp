// Vector videos: the recorder's bytes for strokes and triangles, coordinate
// scaling at the edges, recordings that continue, file names, the owner slot
// against a second recording slot, the indexes at the frame limit and on
// every cut length, and a clip recorded in paint mode end to end.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gfx/scalers.h"
#include "platform/plat_rand.h"
#include "sources/video/vecvideo/vecvideo.h"
#include "tests/log_capture.h"
#include "tests/sources/aviplay_fixture.h"

namespace {

std::vector<uint8_t> read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

const uint8_t rgb[3] = {10, 20, 30};

struct VecVideo : AviplayTest {
    void SetUp() override
    {
        AviplayTest::SetUp();
        vec_rec_forget();
    }
    void TearDown() override
    {
        vec_rec_forget();
        AviplayTest::TearDown();
    }
    static void seg(int32_t slot, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        src_aviplay_vec_write(slot, VEC_REC_STROKE, x0, y0, x1, y1, 0, 0, rgb, 255);
    }
    // Thumbnail pixels coding their index.
    static std::vector<uint32_t> thumb(uint32_t seed)
    {
        std::vector<uint32_t> t(VEC_THUMB_W * VEC_THUMB_H);
        for (size_t i = 0; i < t.size(); i++)
            t[i] = 0xFF000000u | (uint32_t)(i * 3 + seed) * 0x010203u;
        return t;
    }
};

// Bytes of the test's stroke frames: n frames, each a start record, point
// records and a frame end with a w x h thumbnail.
std::vector<uint8_t> stroke_file(int32_t frames, int32_t points, uint8_t tw = VEC_THUMB_W, uint8_t th = VEC_THUMB_H)
{
    std::vector<uint8_t> v;
    for (int32_t f = 0; f < frames; f++) {
        const uint8_t start[] = {255, 255, 1, 2, 3, 4, 5, 6, 7, 255};
        v.insert(v.end(), start, start + 10);
        for (int32_t p = 0; p < points; p++) {
            v.push_back((uint8_t)(p == 0 ? 255 : p));   // x 255 with y not: still a point
            v.push_back((uint8_t)p);
        }
        v.insert(v.end(), 7, 255);
        v.push_back(tw);
        v.push_back(th);
        v.insert(v.end(), (size_t)tw * th * 3, (uint8_t)f);
    }
    return v;
}

std::vector<uint8_t> tri_file(int32_t frames, int32_t tris)
{
    std::vector<uint8_t> v;
    for (int32_t f = 0; f < frames; f++) {
        for (int32_t t = 0; t < tris; t++)
            for (int32_t b = 0; b < 7; b++)
                v.push_back((uint8_t)(b == 6 ? 255 : t + b));
        v.insert(v.end(), 7, 255);
    }
    return v;
}

TEST_F(VecVideo, AStrokeFrameOfThreeSegments)
{
    const std::vector<uint32_t> t = thumb(5);
    src_aviplay_vec_thumb(0, t.data());
    seg(0, 1, 1, 10, 10);
    seg(0, 10, 10, 20, 5);
    seg(0, 20, 5, 63, 47);
    LogCapture log;
    src_aviplay_vec_end_frame(0);
    const std::vector<std::string> lines = log.lines();
    src_aviplay_vec_close(0);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("frame 1"), std::string::npos) << lines.back();

    const std::vector<uint8_t> f = read_all("dat/dupwell.vec");
    ASSERT_EQ(f.size(), 1553u);
    const std::vector<uint8_t> head = {255, 255, 1 * 255 / 64, 1 * 255 / 48, 10 * 255 / 64, 10 * 255 / 48, 10, 20,
                                       30,  255, 20 * 255 / 64, 5 * 255 / 48, 63 * 255 / 64, 47 * 255 / 48};
    EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + 14), head);
    for (int i = 14; i < 21; i++)
        EXPECT_EQ(f[i], 255);
    EXPECT_EQ(f[21], 30);
    EXPECT_EQ(f[22], 17);
    for (size_t i = 0; i < t.size(); i++) {
        ASSERT_EQ(f[23 + 3 * i], (uint8_t)t[i]);
        ASSERT_EQ(f[24 + 3 * i], (uint8_t)(t[i] >> 8));
        ASSERT_EQ(f[25 + 3 * i], (uint8_t)(t[i] >> 16));
    }
    vec_stroke_frame_ref refs[VEC_MAX_FRAMES];
    ASSERT_EQ(vec_stroke_index_frames(f.data(), (int32_t)f.size(), refs), 1);
    EXPECT_EQ(refs[0].start, f.data());
    EXPECT_EQ(refs[0].bytes, 14);
    EXPECT_EQ(refs[0].thumb, f.data() + 14 + 9);
}

TEST_F(VecVideo, AHundredTrianglesMakeOneFrame)
{
    for (int32_t i = 0; i < 100; i++) {
        const uint8_t c[3] = {(uint8_t)i, 1, 2};
        src_aviplay_vec_write(0, VEC_REC_TRIANGLE, i % 64, 0, 63, 47, 0, 47, c, 255);
    }
    src_aviplay_vec_write(0, 2, 1, 1, 2, 2, 3, 3, rgb, 255);   // another kind: nothing
    src_aviplay_vec_end_frame(0);
    src_aviplay_vec_close(0);
    const std::vector<uint8_t> f = read_all("dat/aviplay.vec");
    ASSERT_EQ(f.size(), 707u);
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + 7, f.begin() + 14),
              (std::vector<uint8_t>{1 * 255 / 64, 0, 63 * 255 / 64, 47 * 255 / 48, 0, 47 * 255 / 48, 1}));
    vec_frame_ref refs[VEC_MAX_FRAMES];
    ASSERT_EQ(vec_tri_index_frames(f.data(), (int32_t)f.size(), refs), 1);
    EXPECT_EQ(refs[0].first, f.data());
    EXPECT_EQ(refs[0].count, 100);
}

// The last column and row store (W - 1) x 255 / W: 254 from 256 pixels on,
// never 255; 0 stays 0.
TEST_F(VecVideo, EdgesStore254)
{
    const struct {
        int32_t w, h;
    } sizes[] = {{64, 48}, {1920, 1080}, {255, 255}, {256, 3}, {2, 2}};
    for (auto s : sizes) {
        vec_rec_forget();
        size(s.w, s.h);
        seg(0, 0, 0, s.w - 1, s.h - 1);
        src_aviplay_vec_end_frame(0);
        src_aviplay_vec_close(0);
        const std::vector<uint8_t> f = read_all("dat/dupwell.vec");
        std::filesystem::remove("dat/dupwell.vec");
        ASSERT_GE(f.size(), 6u);
        EXPECT_EQ(f[2], 0);
        EXPECT_EQ(f[3], 0);
        EXPECT_EQ(f[4], (s.w - 1) * 255 / s.w) << s.w;
        EXPECT_EQ(f[5], (s.h - 1) * 255 / s.h) << s.h;
        EXPECT_EQ(f[4] == 254, s.w >= 255) << s.w;
    }
}

// A second recording gets the next free name; its first segment, starting
// where the last one ended, is a point record.
TEST_F(VecVideo, ARecordingThatContinuesBeginsWithAPoint)
{
    seg(0, 5, 5, 9, 9);
    src_aviplay_vec_end_frame(0);
    src_aviplay_vec_close(0);
    seg(0, 9, 9, 20, 20);
    src_aviplay_vec_end_frame(0);
    src_aviplay_vec_end_frame(0);   // nothing painted: a frame end with its thumbnail
    src_aviplay_vec_close(0);
    const std::vector<uint8_t> first = read_all("dat/dupwell.vec");
    const std::vector<uint8_t> second = read_all("dat/dupwell001.vec");
    EXPECT_EQ(first.size(), 10u + 9 + 1530);
    EXPECT_EQ(first[0], 255);
    ASSERT_EQ(second.size(), 2u + 2 * (9 + 1530));
    EXPECT_EQ(second[0], 20 * 255 / 64);
    EXPECT_EQ(second[1], 20 * 255 / 48);
    vec_stroke_frame_ref refs[VEC_MAX_FRAMES];
    ASSERT_EQ(vec_stroke_index_frames(second.data(), (int32_t)second.size(), refs), 2);
    EXPECT_EQ(refs[0].bytes, 2);
    EXPECT_EQ(refs[1].bytes, 0);
    // A frame end without records and without a file writes nothing.
    src_aviplay_vec_end_frame(0);
    EXPECT_FALSE(std::filesystem::exists("dat/dupwell002.vec"));
    EXPECT_EQ(vec_rec_owner(), -1);
}

TEST_F(VecVideo, IndexesStopAt512Frames)
{
    std::vector<uint8_t> s = stroke_file(513, 2);
    vec_stroke_frame_ref srefs[VEC_MAX_FRAMES];
    EXPECT_EQ(vec_stroke_index_frames(s.data(), (int32_t)s.size(), srefs), 512);
    EXPECT_EQ(srefs[511].thumb[0], 511 & 255);
    std::vector<uint8_t> t = tri_file(513, 3);
    vec_frame_ref trefs[VEC_MAX_FRAMES];
    EXPECT_EQ(vec_tri_index_frames(t.data(), (int32_t)t.size(), trefs), 512);
    EXPECT_EQ(trefs[511].count, 3);
    LogCapture log;
    EXPECT_EQ(vec_tri_index_frames(t.data(), 6, trefs), 0);
    EXPECT_EQ(vec_stroke_index_frames(nullptr, 0, srefs), 0);
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("vectvid 0 frames - will crash on play"), std::string::npos);
}

// Every length the files can be cut to indexes the whole frames before the
// cut and reads nothing past it (each cut is an allocation of its own, for
// the address sanitizer).
TEST_F(VecVideo, EveryCutLengthStaysInside)
{
    const std::vector<uint8_t> s = [] {
        std::vector<uint8_t> v = stroke_file(2, 3);
        const std::vector<uint8_t> small = stroke_file(1, 0, 2, 1);   // a 2 x 1 thumbnail
        v.insert(v.end(), small.begin(), small.end());
        return v;
    }();
    const int32_t frame = 10 + 6 + 9 + 1530;
    const int32_t ends[] = {frame, 2 * frame, 2 * frame + 10 + 9 + 6};
    ASSERT_EQ((int32_t)s.size(), ends[2]);
    LogCapture log;
    for (int32_t n = 0; n <= (int32_t)s.size(); n++) {
        std::unique_ptr<uint8_t[]> cut(new uint8_t[n > 0 ? n : 1]);
        memcpy(cut.get(), s.data(), (size_t)n);
        vec_stroke_frame_ref refs[VEC_MAX_FRAMES];
        const int32_t want = (n >= ends[0]) + (n >= ends[1]) + (n >= ends[2]);
        ASSERT_EQ(vec_stroke_index_frames(cut.get(), n, refs), want) << n;
    }
    const std::vector<uint8_t> t = tri_file(3, 2);
    for (int32_t n = 0; n <= (int32_t)t.size(); n++) {
        std::unique_ptr<uint8_t[]> cut(new uint8_t[n > 0 ? n : 1]);
        memcpy(cut.get(), t.data(), (size_t)n);
        vec_frame_ref refs[VEC_MAX_FRAMES];
        ASSERT_EQ(vec_tri_index_frames(cut.get(), n, refs), n / 21) << n;
    }
    log.lines();
}

// Two slots record at once on two threads: the file holds the frames of the
// slot that opened it and nothing of the other; its closes do nothing.
TEST_F(VecVideo, ThreadOfASecondRecordingSlotAddsNothing)
{
    seg(1, 1, 1, 2, 2);
    src_aviplay_vec_end_frame(1);   // slot 1 opens the file
    ASSERT_EQ(vec_rec_owner(), 1);
    LogCapture log;
    auto run = [](int32_t slot) {
        for (int32_t i = 0; i < 40; i++) {
            seg(slot, 10 + slot, 10, 20 + slot, 20);
            seg(slot, 20 + slot, 20, 30, 30);
            src_aviplay_vec_end_frame(slot);
        }
        src_aviplay_vec_close(slot == 0 ? 0 : -1);
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
    log.lines();
    EXPECT_EQ(vec_rec_frames(), 41);
    EXPECT_EQ(vec_rec_owner(), 1);
    src_aviplay_vec_close(1);
    const std::vector<uint8_t> f = read_all("dat/dupwell.vec");
    const size_t frame = 9 + 1530;
    ASSERT_EQ(f.size(), 10 + frame + 40 * (10 + 2 + frame));
    vec_stroke_frame_ref refs[VEC_MAX_FRAMES];
    ASSERT_EQ(vec_stroke_index_frames(f.data(), (int32_t)f.size(), refs), 41);
    for (int32_t i = 1; i < 41; i++)
        ASSERT_EQ(refs[i].start[2], 11 * 255 / 64) << "slot 1's segment";
}

// A clip played in paint mode with recording on, fixed seed: three frames,
// every coordinate inside 0 .. 254, each thumbnail the 30 x 17 scale of the
// frame the strokes were painted from (slot 1 places the same frame without
// paint).
TEST_F(VecVideo, AClipRecordedInPaintMode)
{
    // Blocks of 32 x 24 pixels: the strokes find like colours nearby.
    std::filesystem::create_directories("dat/aviplay");
    ASSERT_TRUE(clip_write_avi("dat/aviplay/c.avi", 64, 48, 10, 25, [](int32_t n, int32_t x, int32_t y) {
        return (uint32_t)(n * 20) | (uint32_t)(x / 32 * 120) << 8 | (uint32_t)(y / 24 * 120) << 16;
    }));
    list("0 q c.avi\r\n");
    begin(0);
    put(1);
    line("file,c", 0);
    line("file,c", 1);
    st(0)->paint = 1;
    st(0)->vec_record = 1;
    st(0)->xfade = st(1)->xfade = 0;
    std::vector<std::vector<uint32_t>> thumbs;
    LogCapture log;
    for (int32_t i = 0; i < 3; i++) {
        st(0)->frame = st(1)->frame = 2 * i;
        draw(1);
        std::vector<uint32_t> t(VEC_THUMB_W * VEC_THUMB_H);
        img_scale_bilinear32(t.data(), VEC_THUMB_W, VEC_THUMB_H, frame(1), width(), height(), width());
        thumbs.push_back(t);
        crt_srand(7 + i);
        draw(0);
        ASSERT_EQ(vec_rec_frames(), i + 1);
    }
    cmd(MOD_CMD_RELEASE, 0);   // the clip is given back: the file closes
    placed[0] = false;
    log.lines();
    EXPECT_EQ(vec_rec_owner(), -1);
    const std::vector<uint8_t> f = read_all("dat/dupwell.vec");
    vec_stroke_frame_ref refs[VEC_MAX_FRAMES];
    ASSERT_EQ(vec_stroke_index_frames(f.data(), (int32_t)f.size(), refs), 3);
    for (int32_t i = 0; i < 3; i++) {
        EXPECT_GT(refs[i].bytes, 100) << i;
        for (int32_t o = 0; o < refs[i].bytes;) {
            const uint8_t* p = refs[i].start + o;
            const bool start = p[0] == 255 && p[1] == 255;
            const int32_t n = start ? 4 : 2;
            for (int32_t k = 0; k < n; k++)
                ASSERT_LE(p[(start ? 2 : 0) + k], 254) << i << " at " << o;
            o += start ? 10 : 2;
        }
        EXPECT_EQ(refs[i].thumb[-2], 30);
        EXPECT_EQ(refs[i].thumb[-1], 17);
        for (int32_t k = 0; k < VEC_THUMB_W * VEC_THUMB_H; k++) {
            const uint32_t want = thumbs[i][k] & 0xFFFFFF;
            const uint32_t got = refs[i].thumb[3 * k] | refs[i].thumb[3 * k + 1] << 8 | refs[i].thumb[3 * k + 2] << 16;
            ASSERT_EQ(got, want) << i << " pixel " << k;
        }
    }
    EXPECT_NE(std::vector<uint8_t>(refs[0].thumb, refs[0].thumb + 1530),
              std::vector<uint8_t>(refs[2].thumb, refs[2].thumb + 1530));
}

}   // namespace
