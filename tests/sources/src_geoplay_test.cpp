// The vector-video player source: back-and-forth playback, strokes and their
// fills, thumbnail blocks, the choice of video by lines and keys, the list,
// the panel's name line, positions kept per slot, and two slots at once.
// Videos come from a reader of the test's own instead of the data pack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "config/confman.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_line.h"
#include "r3d/r3d_tri_blend_color.h"
#include "r3d/r3d_tri_flat.h"
#include "sources/video/vecvideo/src_geoplay.h"
#include "tests/log_capture.h"
#include "tests/test_paths.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"
#include "tests/sources/allowance_cases.h"
#include "tests/sources/source_extremes.h"

namespace {

// Tests the geoplay module against videos built in memory. The tests write stroke and thumbnail
// bytes with vec_writer, videos() puts them into this map together with a list.txt naming them,
// and the module loads them through geoplay_read, which the fixture points at read_fake. Frames
// are then compared with pictures drawn here by the same line and triangle routines, or probed
// pixel by pixel. Map, reader and configuration are global, so the fixture resets them around each
// test.
std::map<std::string, std::vector<uint8_t>> files;

// Stands in for geoplay_read: gives the size and a fresh heap copy that the caller then holds, or
// -1 and a null pointer for a name not in the map. The match is exact, including case and the
// folder prefix.
int32_t read_fake(const char* name, uint8_t** out)
{
    *out = nullptr;
    auto it = files.find(name);
    if (it == files.end())
        return -1;
    *out = (uint8_t*)calloc(it->second.size() + 1, 1);
    // The buffer is one byte longer than the file, so an empty file still gets a real allocation
    // and the data is followed by a zero.
    memcpy(*out, it->second.data(), it->second.size());
    return (int32_t)it->second.size();
}

// Bytes of a stroke video, frame by frame.
struct vec_writer {
    std::vector<uint8_t> b;
    // Opens a stroke: two marks, the first segment's two ends, then the colour. The blue parameter
    // is bl because b is the byte buffer.
    vec_writer& start(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t r, uint8_t g, uint8_t bl,
                      uint8_t o = 255)
    {
        b.insert(b.end(), {VEC_MARK, VEC_MARK, x1, y1, x2, y2, r, g, bl, o});
        return *this;
    }
    // Adds two bare bytes with no mark; after start() they extend the stroke by a segment from its
    // last point.
    vec_writer& point(uint8_t x, uint8_t y)
    {
        b.insert(b.end(), {x, y});
        return *this;
    }
    // The frame end with a thumbnail of w x h pixels (blue, green, red from
    // fn of the pixel's number).
    vec_writer& end(uint8_t w = VEC_THUMB_W, uint8_t h = VEC_THUMB_H, uint32_t seed = 0)
    {
        // This is the count and value form of insert: VEC_END_MARKS copies of VEC_MARK, followed
        // by the thumbnail's size and pixels.
        b.insert(b.end(), VEC_END_MARKS, VEC_MARK);
        b.push_back(w);
        b.push_back(h);
        // Bytes step by 7 and wrap at 256; seed 1 gives 1, 8, 15. Different seeds make the
        // thumbnails of neighbouring frames differ.
        for (int32_t i = 0; i < w * h * 3; i++)
            b.push_back((uint8_t)(i * 7 + seed));
        return *this;
    }
};

// Makes n frames of one stroke each. The stroke's end moves right by one per frame and the frame
// number seeds the thumbnail, so frames differ in both displays.
std::vector<uint8_t> frames_of(int32_t n)
{
    vec_writer w;
    for (int32_t i = 0; i < n; i++)
        w.start(10, 10, (uint8_t)(20 + i), 30, 200, 100, 50).end(VEC_THUMB_W, VEC_THUMB_H, (uint32_t)i);
    return w.b;
}

struct GeoplayTest : SourceTest {
    geoplay_read_fn saved_read = nullptr;
    void SetUp() override
    {
        SourceTest::SetUp();
        files.clear();
        saved_read = geoplay_read;
        // Has to be in place before videos() starts the module, since the list and the videos are
        // read then.
        geoplay_read = read_fake;
        confman_clear();
    }
    void TearDown() override
    {
        // The module's loaded videos are dropped while the test's reader is still set; the saved
        // reader goes back afterwards.
        geoplay_forget();
        geoplay_read = saved_read;
        files.clear();
        confman_clear();
        SourceTest::TearDown();
    }
    geoplay_state* st(int32_t slot = 0) { return state<geoplay_state>(slot); }
    // The list of the names, each video given its bytes (none for an
    // empty name); started.
    void videos(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& list)
    {
        std::string text;
        for (const auto& v : list) {
            text += v.first + "\r\n";
            // A video without bytes stays in the list but gets no file, so reading it fails with
            // -1.
            if (!v.second.empty())
                files["geoplay\\" + v.first] = v.second;
        }
        files["geoplay\\list.txt"] = std::vector<uint8_t>(text.begin(), text.end());
        LogCapture quiet;
        start(src_geoplay_proc, "geoplay");
    }
    std::vector<uint32_t> shown(int32_t slot = 0)
    {
        return std::vector<uint32_t>(frame(slot), frame(slot) + (size_t)width() * height());
    }
    // One row longer than the frame. What a drawing routine leaves in that extra row is removed by
    // cut() before the comparison.
    std::vector<uint32_t> blank() { return std::vector<uint32_t>((size_t)width() * (height() + 1), 0); }
    std::vector<uint32_t> cut(std::vector<uint32_t> f)
    {
        f.resize((size_t)width() * height());
        return f;
    }
    // Draws the expected fill triangle. Strength 255 takes the opaque routine and anything else
    // the blending one, so a test expects the same split from the module. The face points at the
    // local vertices, which is enough for the length of the call.
    static void tri(uint32_t* f, int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx, int32_t cy,
                    const uint8_t* rgb, int32_t alfa)
    {
        model3d_vertex v[3];
        model3d_face face;
        const int32_t xy[6] = {ax, ay, bx, by, cx, cy};
        for (int32_t k = 0; k < 3; k++) {
            v[k].sx = xy[2 * k];
            v[k].sy = xy[2 * k + 1];
            face.v[k] = &v[k];
        }
        if (alfa == 255)
            r3d_tri_flat(f, 0, &face, rgb);
        else
            r3d_tri_blend_color(f, 0, &face, rgb, alfa);
    }
};

// Ten frames give a period of 2 * 10 - 1 = 19 positions: 0 to 9, then 9 down to 1. The last frame
// is held for two positions at the turn, while frame 0 comes once per period. Position 10 shows
// frame 9 and position 18 shows frame 1.
TEST_F(GeoplayTest, TenFramesPlayForwardAndBackOverNineteenPositions)
{
    videos({{"ten.vec", frames_of(10)}, {"one.vec", frames_of(1)}});
    ASSERT_EQ(geoplay_count, 2);
    place(src_geoplay_proc, 0);
    std::vector<int32_t> got;
    for (int32_t i = 0; i < 38; i++) {
        // Recorded before the tick, so the first entry is the frame shown right after placing.
        got.push_back(st()->frame);
        tick(src_geoplay_proc, 0, 25);   // one position
    }
    std::vector<int32_t> want;
    for (int32_t loop = 0; loop < 2; loop++) {
        for (int32_t f = 0; f < 10; f++)
            want.push_back(f);
        for (int32_t f = 9; f >= 1; f--)
            want.push_back(f);
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(st()->position, 0.0f) << "two whole periods";
    // With one frame the period is a single position. The ticks grow from 7 to 56, many of them
    // longer than the 25 that makes one position, and the position must still wrap to below 1.
    load(src_geoplay_proc, 0, "vid,1");
    for (int32_t i = 0; i < 50; i++) {
        tick(src_geoplay_proc, 0, (uint8_t)(7 + i));
        EXPECT_EQ(st()->frame, 0);
        EXPECT_LT(st()->position, 1.0f);
    }
}

// A fill is the triangle of the previous segment's two ends and the new point, so a stroke's first
// segment has none. Here three segments give two triangles, and fill_freq 1 selects the stroke for
// filling.
TEST_F(GeoplayTest, FillFreqOneFillsAllButTheFirstSegment)
{
    size(255, 255);   // bytes are pixels
    vec_writer w;
    w.start(20, 20, 120, 20, 200, 60, 30).point(120, 120).point(40, 200).end();
    videos({{"a.vec", w.b}});
    place(src_geoplay_proc, 0);
    for (const char* l : {"disp_type,1", "fill_freq,1"})
        load(src_geoplay_proc, 0, l);
    const uint8_t rgb[3] = {200, 60, 30};
    // 255 takes the opaque routine; 254 is the nearest value that still goes through blending.
    for (int32_t alfa : {255, 254, 128}) {
        load(src_geoplay_proc, 0, "fill_alfa," + std::to_string(alfa));
        render(src_geoplay_proc, 0);
        std::vector<uint32_t> want = blank();
        gfx_line_aa(want.data(), 20, 20, 120, 20, rgb, 255, 0);
        // Each triangle goes in before the line of its own segment, so that line lies on top. The
        // two triangles overlap, which makes their order matter when they blend.
        tri(want.data(), 20, 20, 120, 20, 120, 120, rgb, alfa);
        gfx_line_aa(want.data(), 120, 20, 120, 120, rgb, 255, 0);
        tri(want.data(), 120, 20, 120, 120, 40, 200, rgb, alfa);
        gfx_line_aa(want.data(), 120, 120, 40, 200, rgb, 255, 0);
        EXPECT_EQ(shown(), cut(want)) << alfa;
        // Inside the first band: opaque at 255, a mix at half.
        if (alfa == 255) {
            // The point 100, 40 lies in the first triangle and left of the second, whose edge is
            // near x 111 on that row. It therefore shows one fill alone: 200, 60, 30 is 0xC83C1E.
            EXPECT_EQ(pixel(0, 100, 40) & 0xFFFFFF, 0xC83C1Eu);
        } else if (alfa == 128) {
            EXPECT_NE(pixel(0, 100, 40) & 0xFFFFFF, 0xC83C1Eu);
            EXPECT_NE(pixel(0, 100, 40) & 0xFFFFFF, 0u);
        }
    }
    // Fill off never fills.
    load(src_geoplay_proc, 0, "fill,0");
    render(src_geoplay_proc, 0);
    // Starts again from an empty frame, as the last picture in the loop had fills in it.
    std::vector<uint32_t> want = blank();
    gfx_line_aa(want.data(), 20, 20, 120, 20, rgb, 255, 0);
    gfx_line_aa(want.data(), 120, 20, 120, 120, rgb, 255, 0);
    gfx_line_aa(want.data(), 120, 120, 40, 200, rgb, 255, 0);
    EXPECT_EQ(shown(), cut(want));
}

// A frame's segments are drawn while their work fits the allowance: a line
// counts its longer extent times VEC_LINE_WORK, a fill its bounding box,
// each segment VEC_ELEMENT_WORK more, and the first that would go past ends
// the frame.
TEST_F(GeoplayTest, AFrameEndsAtTheFirstSegmentPastItsAllowance)
{
    size(255, 255);   // bytes are pixels
    vec_writer w;
    w.start(20, 20, 120, 20, 200, 60, 30).point(120, 120).point(40, 200).end();
    videos({{"a.vec", w.b}});
    place(src_geoplay_proc, 0);
    for (const char* l : {"disp_type,1", "fill_freq,1", "fill_alfa,128"})
        load(src_geoplay_proc, 0, l);
    const uint8_t rgb[3] = {200, 60, 30};
    // Extents count both end pixels: 20 to 120 is 101. The first segment has no fill. The third's
    // triangle spans x 40 to 120 and y 20 to 200, a box of 81 by 181, and its line's longer extent
    // is 81.
    const int64_t cost[3] = {101 * VEC_LINE_WORK + VEC_ELEMENT_WORK,
                             101 * 101 + 101 * VEC_LINE_WORK + VEC_ELEMENT_WORK,
                             81 * 181 + 81 * VEC_LINE_WORK + VEC_ELEMENT_WORK};
    // Entry n is the frame with its first n segments drawn, each built on the one before; entry 0
    // is blank.
    std::vector<uint32_t> firsts[4];
    firsts[0] = blank();
    firsts[1] = firsts[0];
    gfx_line_aa(firsts[1].data(), 20, 20, 120, 20, rgb, 255, 0);
    firsts[2] = firsts[1];
    tri(firsts[2].data(), 20, 20, 120, 20, 120, 120, rgb, 128);
    gfx_line_aa(firsts[2].data(), 120, 20, 120, 120, rgb, 255, 0);
    firsts[3] = firsts[2];
    tri(firsts[3].data(), 120, 20, 120, 120, 40, 200, rgb, 128);
    gfx_line_aa(firsts[3].data(), 120, 120, 40, 200, rgb, 255, 0);
    for (const allowance_case& c : allowance_cases(cost)) {
        SCOPED_TRACE(c.work_max);
        // Called directly, since the allowance is an argument here. The frame is not cleared
        // between cases, so the render itself must remove what the case before left.
        const int64_t work = src_geoplay_render(st(), frame(0), 0, c.work_max);
        EXPECT_EQ(shown(), cut(firsts[c.drawn]));
        int64_t want = 0;
        for (int32_t i = 0; i < c.drawn; i++)
            want += cost[i];
        // The returned work covers just the segments drawn; the one that did not fit adds nothing.
        EXPECT_EQ(work, want);
    }
    // Without the fill only the lines count.
    load(src_geoplay_proc, 0, "fill,0");
    // The extents 101, 101 and 81 remain and the boxes drop out, while the fixed share per segment
    // still counts three times.
    EXPECT_EQ(src_geoplay_render(st(), frame(0), 0, INT64_MAX),
              (101 + 101 + 81) * VEC_LINE_WORK + 3 * VEC_ELEMENT_WORK);
}

// The committed videos never reach the allowance: every frame, every stroke
// filled, takes under half of it (so their frames are drawn whole).
TEST_F(GeoplayTest, CommittedVideoFramesDrawWholeWithinTheAllowance)
{
    size(1920, 1080);
    for (const char* name : {"rings.vec", "waves.vec"}) {
        FILE* f = fopen((std::string(test_source_dir()) + "/assets/geoplay/" + name).c_str(), "rb");
        ASSERT_NE(f, nullptr) << name;
        std::vector<uint8_t> b;
        // The character is kept as an int so that a 0xFF byte is not taken for the end of the
        // file.
        for (int ch; (ch = fgetc(f)) != EOF;)
            b.push_back((uint8_t)ch);
        fclose(f);
        files["geoplay\\" + std::string(name)] = b;
    }
    videos({{"rings.vec", files["geoplay\\rings.vec"]}, {"waves.vec", files["geoplay\\waves.vec"]}});
    ASSERT_EQ(geoplay_count, 2);
    place(src_geoplay_proc, 0);
    // Stroke display with fill_freq 1 is the costliest setting, as each stroke is then filled.
    for (const char* l : {"disp_type,1", "fill_freq,1"})
        load(src_geoplay_proc, 0, l);
    const int64_t allowance = vec_work_max(width(), height());
    int64_t most = 0;
    for (int32_t v = 0; v < geoplay_count; v++)
        for (int32_t f = 0; f < geoplay_videos[v].frames; f++) {
            // Works on a copy of the slot's state, so video and frame can be set freely without
            // moving the placed slot.
            geoplay_state s = *st();
            s.video = v;
            s.frame = f;
            most = std::max(most, src_geoplay_render(&s, frame(0), 0, INT64_MAX));
        }
    // Guards against an empty pass: without drawn work the upper limit below would hold for
    // nothing.
    EXPECT_GT(most, 0);
    EXPECT_LT(most * 2, allowance) << most;
}

// Strokes count from 1 within a frame. With the default period of 32 the filled ones are 31 and
// 63, one short of each multiple.
TEST_F(GeoplayTest, DefaultFillTakesStrokes31And63)
{
    size(255, 255);
    // 64 strokes in cells of 30 x 30, each a corner of two segments.
    vec_writer w;
    for (int32_t k = 0; k < 64; k++) {
        // Eight strokes per row, 30 apart. Stroke 31 has k 30, so it starts at 184, 94; the
        // largest coordinate is 234, which fits a byte.
        const uint8_t x = (uint8_t)(4 + (k % 8) * 30), y = (uint8_t)(4 + (k / 8) * 30);
        w.start(x, y, (uint8_t)(x + 20), y, 255, 255, 255).point((uint8_t)(x + 20), (uint8_t)(y + 20));
    }
    w.end();
    videos({{"a.vec", w.b}});
    place(src_geoplay_proc, 0);
    load(src_geoplay_proc, 0, "disp_type,1");
    render(src_geoplay_proc, 0);
    std::vector<int32_t> filled;
    // The probe lies 15 right and 5 down in the cell, inside the triangle and away from both
    // lines, so it is lit by a fill alone.
    for (int32_t k = 0; k < 64; k++)
        if (pixel(0, 4 + (k % 8) * 30 + 15, 4 + (k / 8) * 30 + 5) & 0xFFFFFF)
            filled.push_back(k + 1);
    EXPECT_EQ(filled, (std::vector<int32_t>{31, 63}));
}

// The rows run in order on one slot, so a value stays until a later line changes it: the 500 from
// the third row is still expected in the fill_alfa rows.
TEST_F(GeoplayTest, FillSettingsLoadIntoTheirRanges)
{
    videos({{"a.vec", frames_of(2)}});
    place(src_geoplay_proc, 0);
    const struct {
        const char* line;
        int32_t freq, alfa;
    } cases[] = {{"fill_freq,0", 1, 255}, {"fill_freq,-5", 1, 255}, {"fill_freq,500", 500, 255},
                 {"fill_alfa,0", 500, 1}, {"fill_alfa,300", 500, 255}, {"fill_alfa,128", 500, 128}};
    for (const auto& c : cases) {
        load(src_geoplay_proc, 0, c.line);
        EXPECT_EQ(st()->fill_freq, c.freq) << c.line;
        EXPECT_EQ(st()->fill_alfa, c.alfa) << c.line;
    }
    // These two settings keep the low byte instead of being held to a range: 258 is 256 + 2 and
    // gives 2, 513 is 512 + 1 and gives 1.
    load(src_geoplay_proc, 0, "disp_type,258");
    load(src_geoplay_proc, 0, "fill,513");
    EXPECT_EQ(st()->disp_type, 2);
    EXPECT_EQ(st()->fill, 1);
    // Values from elsewhere are held in the render.
    st()->fill_freq = 0;
    st()->fill_alfa = 9999;
    st()->disp_type = 1;
    // No picture is compared; the render has to return with a period of 0 and a strength far above
    // 255.
    render(src_geoplay_proc, 0);
}

// The first point draws nothing and just sets where the next segment begins. No stroke has given a
// colour yet, so the segment to 100, 150 is black. The stroke that follows starts from its own two
// ends and is not joined to it.
TEST_F(GeoplayTest, AFrameOpeningWithAPointTakesItAsTheCurrentPoint)
{
    size(255, 255);
    vec_writer w;
    w.point(10, 10).point(100, 150).start(200, 10, 200, 100, 0, 255, 0).end();
    videos({{"a.vec", w.b}});
    place(src_geoplay_proc, 0);
    load(src_geoplay_proc, 0, "disp_type,1");
    load(src_geoplay_proc, 0, "fill_freq,1");
    render(src_geoplay_proc, 0);
    std::vector<uint32_t> want = blank();
    const uint8_t black[3] = {0, 0, 0}, green[3] = {0, 255, 0};
    gfx_line_aa(want.data(), 10, 10, 100, 150, black, 255, 0);
    gfx_line_aa(want.data(), 200, 10, 200, 100, green, 255, 0);
    EXPECT_EQ(shown(), cut(want));
}

TEST_F(GeoplayTest, BlocksShowTheThumbnailAndOnlyA30By17One)
{
    size(300, 170);
    vec_writer w;
    // The first frame has a full thumbnail and the second a 2 x 2 one; neither has strokes.
    w.end().end(2, 2);
    videos({{"a.vec", w.b}});
    place(src_geoplay_proc, 0);
    render(src_geoplay_proc, 0);
    const vec_stroke_frame_ref& ref = geoplay_videos[0].index[0];
    for (int32_t r = 0; r < VEC_THUMB_H; r++)
        for (int32_t c = 0; c < VEC_THUMB_W; c++) {
            // Thumbnail pixels are stored row by row, three bytes each.
            const uint8_t* px = ref.thumb + 3 * (r * VEC_THUMB_W + c);
            // The stored bytes go in as red, green, blue.
            const uint32_t want = (uint32_t)px[0] << 16 | (uint32_t)px[1] << 8 | px[2];
            // Samples inside the block, clear of its edges. Column 1 begins at 299 / 30 = 9 and is
            // read at x 13; the last column is read at x 293 of 300.
            EXPECT_EQ(pixel(0, c * 299 / 30 + 4, r * 169 / 17 + 4) & 0xFFFFFF, want) << c << "," << r;
        }
    // The second frame's 2 x 2 thumbnail: black.
    st()->frame = 1;
    render(src_geoplay_proc, 0);
    EXPECT_EQ(shown(), std::vector<uint32_t>((size_t)width() * height(), 0));
    // Strokes of a frame without any: black too.
    st()->frame = 0;
    load(src_geoplay_proc, 0, "disp_type,1");
    render(src_geoplay_proc, 0);
    EXPECT_EQ(shown(), std::vector<uint32_t>((size_t)width() * height(), 0));
}

// One video has three bytes that make no frame, the other has no file at all and keeps size -1.
// Both stay in the list, so a slot can have a video with nothing to play.
TEST_F(GeoplayTest, VideoWithoutFramesIsBlackAndTicksReturn)
{
    videos({{"bad.vec", {1, 2, 3}}, {"missing.vec", {}}});
    ASSERT_EQ(geoplay_count, 2);
    EXPECT_EQ(geoplay_videos[1].size, -1);
    place(src_geoplay_proc, 0);
    // With no frames there is no period to wrap by, so even the longest tick must return and leave
    // frame 0.
    for (int32_t i = 0; i < 100; i++)
        tick(src_geoplay_proc, 0, 255);
    EXPECT_EQ(st()->frame, 0);
    // Grey beforehand, so a black result shows that the render wrote the whole frame rather than
    // leaving it alone.
    fill(frame(0), 0x808080);
    for (uint8_t type : {0, 1}) {
        st()->disp_type = type;
        render(src_geoplay_proc, 0);
        EXPECT_EQ(shown(), std::vector<uint32_t>((size_t)width() * height(), 0));
    }
}

TEST_F(GeoplayTest, UnknownVidFileSelectsVideoZeroKeepingFrameAndPosition)
{
    videos({{"a.vec", frames_of(10)}, {"b.vec", frames_of(10)}, {"c.vec", frames_of(10)}});
    place(src_geoplay_proc, 0);
    load(src_geoplay_proc, 0, "vid_file,c.vec");
    EXPECT_EQ(st()->video, 2);
    // Set by hand to values no load would produce, so it shows if the failed lookup resets them.
    st()->frame = 4;
    st()->position = 4.5f;
    load(src_geoplay_proc, 0, "vid_file,nothing.vec");
    EXPECT_EQ(st()->video, 0);
    EXPECT_EQ(st()->frame, 4);
    EXPECT_EQ(st()->position, 4.5f);
    // Both the keyword and the file name match without regard to case, and the blank after the
    // comma is skipped.
    load(src_geoplay_proc, 0, "VID_FILE, B.VEC");
    EXPECT_EQ(st()->video, 1);
    // A number is held to the list: 99 becomes the last index, 2, and -4 becomes 0.
    load(src_geoplay_proc, 0, "vid,99");
    EXPECT_EQ(st()->video, 2);
    load(src_geoplay_proc, 0, "vid,-4");
    EXPECT_EQ(st()->video, 0);
}

// Q steps back and W steps on through the three videos, both going round at the ends. The keys 1
// and 2 choose blocks and strokes, stored as 0 and 1.
TEST_F(GeoplayTest, KeysWrapAndSwitchTheDisplay)
{
    videos({{"a.vec", frames_of(3)}, {"b.vec", frames_of(3)}, {"c.vec", frames_of(3)}});
    place(src_geoplay_proc, 0);
    key(src_geoplay_proc, 0, 'Q');
    EXPECT_EQ(st()->video, 2) << "Q on video 0 goes to the last";
    key(src_geoplay_proc, 0, 'W');
    EXPECT_EQ(st()->video, 0) << "W on the last goes to video 0";
    key(src_geoplay_proc, 0, 'W');
    EXPECT_EQ(st()->video, 1);
    key(src_geoplay_proc, 0, '2');
    EXPECT_EQ(st()->disp_type, 1);
    key(src_geoplay_proc, 0, '1', 1);
    EXPECT_EQ(st()->disp_type, 1) << "not with Control";
    key(src_geoplay_proc, 0, '1');
    EXPECT_EQ(st()->disp_type, 0);
}

TEST_F(GeoplayTest, PositionsAreKeptPerSlotAndVideo)
{
    videos({{"a.vec", frames_of(20)}, {"b.vec", frames_of(20)}});
    place(src_geoplay_proc, 0);
    place(src_geoplay_proc, 1);
    for (int32_t i = 0; i < 5; i++)
        tick(src_geoplay_proc, 0, 25);
    for (int32_t i = 0; i < 2; i++)
        tick(src_geoplay_proc, 1, 25);
    // Indexed by video first, then by slot: both entries belong to video 0, with 5 ticks in slot 0
    // and 2 in slot 1.
    EXPECT_EQ(geoplay_positions[0][0], 5);
    EXPECT_EQ(geoplay_positions[0][1], 2);
    key(src_geoplay_proc, 0, 'W');
    EXPECT_EQ(st(0)->frame, 0);
    // Moves the second video by one position, which must not touch the 5 kept for the first.
    tick(src_geoplay_proc, 0, 25);
    key(src_geoplay_proc, 0, 'Q');
    EXPECT_EQ(st(0)->position, 5.0f) << "slot 0 comes back where it left video 0";
    EXPECT_EQ(st(0)->frame, 5);
    // Selecting the video again brings back this slot's own 2, not the 5 of slot 0.
    load(src_geoplay_proc, 1, "vid,0");
    EXPECT_EQ(st(1)->position, 2.0f);
    // Restart: from the first frame.
    load(src_geoplay_proc, 0, "restart");
    EXPECT_EQ(st(0)->restart, 1);
    EXPECT_EQ(st(0)->position, 0.0f);
    // The kept position has to be cleared as well as the current one; otherwise choosing the video
    // again would return to 5.
    load(src_geoplay_proc, 0, "vid,0");
    EXPECT_EQ(st(0)->position, 0.0f);
    EXPECT_EQ(st(0)->frame, 0);
}

TEST_F(GeoplayTest, LinesSaveInOrderAndLoadBack)
{
    videos({{"a.vec", frames_of(3)}, {"b.vec", frames_of(3)}});
    place(src_geoplay_proc, 0);
    // The defaults, without a restart line: that one is saved just when the flag is set, as the
    // second half shows.
    EXPECT_EQ(save(src_geoplay_proc, 0), (std::vector<std::string>{"vid_file,a.vec", "disp_type,0", "fill,1",
                                                                    "fill_freq,32", "fill_alfa,255"}));
    // Listed in the order of saving, so the saved lines can be compared with it directly.
    const std::vector<std::string> set = {"vid_file,b.vec", "disp_type,1", "fill,0", "fill_freq,7", "fill_alfa,99",
                                          "restart"};
    for (const std::string& l : set)
        load(src_geoplay_proc, 0, l);
    EXPECT_EQ(save(src_geoplay_proc, 0), set);
}

TEST_F(GeoplayTest, ListTakesFortyEightVideosSkippingComments)
{
    // The comments, the empty line and the blank one take no place in the list. The name leaving
    // the folder does, so it becomes entry 0.
    std::string text = "; comment\r\n#another\r\n\r\n   \r\n../outside.vec\r\n";
    for (int32_t i = 0; i < 59; i++) {
        // Listed in capitals but filed in small letters. As the reader matches exactly, the names
        // must be lowered before they are read.
        text += "V" + std::to_string(i) + ".VEC\r\n";
        files["geoplay\\v" + std::to_string(i) + ".vec"] = frames_of(1);
    }
    // The reader could deliver this file, so 0 frames means that the name itself was refused.
    files["geoplay\\../outside.vec"] = frames_of(1);
    files["geoplay\\list.txt"] = std::vector<uint8_t>(text.begin(), text.end());
    LogCapture log;
    module_ctx ctx{};
    call(src_geoplay_proc, MOD_CMD_INIT, -1, &ctx);
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(ctx.init_failed, 0);
    // The list offers 60 names and 48 fit: the outside one and v0 to v46.
    ASSERT_EQ(geoplay_count, 48);
    EXPECT_STREQ(geoplay_videos[0].name, "../outside.vec");
    EXPECT_EQ(geoplay_videos[0].frames, 0) << "a name leaving the folder is not read";
    EXPECT_STREQ(geoplay_videos[1].name, "v0.vec");
    EXPECT_EQ(geoplay_videos[1].frames, 1);
    EXPECT_STREQ(geoplay_videos[47].name, "v46.vec");
    bool logged = false;
    for (const std::string& l : lines)
        logged |= l.find("error loading vector video geoplay\\../outside.vec") != std::string::npos;
    EXPECT_TRUE(logged);
}

// Init fails both for a missing list and for one with no names in it. The empty string in the loop
// stands for the missing file.
TEST_F(GeoplayTest, NoListOrNoVideosRefusesToStart)
{
    for (const char* list : {"", "; only a comment\r\n"}) {
        files.clear();
        if (*list)
            files["geoplay\\list.txt"] = std::vector<uint8_t>(list, list + strlen(list));
        LogCapture log;
        module_ctx ctx{};
        call(src_geoplay_proc, MOD_CMD_INIT, -1, &ctx);
        const std::vector<std::string> lines = log.lines();
        EXPECT_EQ(ctx.init_failed, 1);
        std::string all;
        for (const std::string& l : lines)
            all += l + "\n";
        EXPECT_NE(all.find("geoplay no vids loaded"), std::string::npos);
        // The access message belongs to the missing list alone; a list that was read but names
        // nothing must not log it.
        EXPECT_EQ(all.find("geoplay error access geoplay\\list.txt") != std::string::npos, !*list);
    }
    // Another list by configuration; one leaving the folder is not read.
    files["geoplay\\mine.txt"] = {'a', '.', 'v', 'e', 'c'};
    files["geoplay\\a.vec"] = frames_of(2);
    confman_set_line("geoplay_list=mine.txt");
    {
        LogCapture quiet;
        // The return value is the number of videos taken from the list.
        EXPECT_EQ(src_geoplay_load_list(), 1);
    }
    confman_clear();
    confman_set_line("geoplay_list=../mine.txt");
    {
        LogCapture quiet;
        EXPECT_EQ(src_geoplay_load_list(), 0);
    }
}

// The panel text reads the video index from geoplay_block, not from a slot, so the test sets it
// there. Names of 20 and 5 characters come back whole, and the one of 44 is cut to 32.
TEST_F(GeoplayTest, PanelNameIsCutAndFollowsTheVideo)
{
    const std::string twenty = "abcdefghijklmnop.vec", five = "x.vec";
    const std::string long_name = std::string(40, 'q') + ".vec";
    videos({{twenty, frames_of(1)}, {five, frames_of(1)}, {long_name, frames_of(1)}});
    geoplay_block.video = 0;
    EXPECT_EQ(std::string(src_geoplay_panel_text(nullptr, nullptr)), twenty);
    geoplay_block.video = 1;
    EXPECT_EQ(std::string(src_geoplay_panel_text(nullptr, nullptr)), five);
    geoplay_block.video = 2;
    EXPECT_EQ(std::string(src_geoplay_panel_text(nullptr, nullptr)), long_name.substr(0, 32));
    // Past the three loaded videos, where the text must be empty instead of reading beyond the
    // list.
    geoplay_block.video = 7;
    EXPECT_EQ(std::string(src_geoplay_panel_text(nullptr, nullptr)), "");
}

TEST_F(GeoplayTest, PanelOneWindow)
{
    module_ctx ctx{};
    call(src_geoplay_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    geoplay_state& b = geoplay_block;
    // The row for the video's name holds a text function instead of a fixed string, so the name
    // follows the selection.
    panel_row name{1, 1, GUI_KIND_TEXT_FN, nullptr, 0, 0, nullptr, 0, nullptr, nullptr};
    expect_panel(ctx, "GEOPLAY",
                 {panel_background(), name, panel_toggle(1, 3, "fill", &b.fill),
                  panel_number_labelled(10, 3, " freq", 1, 99, &b.fill_freq),
                  panel_number_labelled(20, 3, " alfa", 1, 255, &b.fill_alfa), panel_toggle(1, 5, "restart", &b.restart)},
                 1);
    // The background is the first element, so the name row is the one after it.
    const gui_text_fn* t = (const gui_text_fn*)ctx.panel1->elements->next->item;
    EXPECT_EQ(t->produce, src_geoplay_panel_text);
}

TEST_F(GeoplayTest, TwoSlotsOnTwoWorkersDrawAsInTurn)
{
    vec_writer w;
    for (int32_t f = 0; f < 6; f++) {
        // Forty strokes of three segments per frame give the fills plenty of work. The sum k * 6 +
        // 30 passes 255 at k 38 and wraps to 2, which gives some long lines across the frame.
        for (int32_t k = 0; k < 40; k++)
            w.start((uint8_t)(k * 6), (uint8_t)(f * 20), (uint8_t)(k * 6 + 30), (uint8_t)(f * 20 + 40),
                    (uint8_t)(k * 5), 90, 200)
                .point((uint8_t)(k * 6), 250)
                .point(128, (uint8_t)(k * 6));
        w.end(VEC_THUMB_W, VEC_THUMB_H, (uint32_t)f);
    }
    videos({{"a.vec", w.b}, {"b.vec", frames_of(9)}});
    // One slot draws filled strokes from the first video while the other shows blocks from the
    // second, so the workers run different paths of the module at once.
    const std::vector<std::string> lines[2] = {{"disp_type,1", "fill_freq,3", "fill_alfa,120"}, {"vid,1"}};
    two_slot_hashes h = render_two_slots(src_geoplay_proc, lines, 20);
    for (int k = 0; k < 2; k++)
        EXPECT_EQ(h.together[k], h.alone[k]) << "slot " << k;
    // Without a difference between the slots, swapped frames would go unnoticed above.
    EXPECT_NE(h.alone[0], h.alone[1]);
}

}   // namespace

// Every saved line far past its range with strokes and fills shown, at both
// ends of the clock: the fill's period and strength load as their bounds.
TEST_F(GeoplayTest, SavedLinesAtFarValuesLoadAsTheirBounds)
{
    videos({{"ten.vec", frames_of(10)}, {"one.vec", frames_of(1)}});
    // The listed lines turn on strokes and fills, so the far values are used in drawing and not
    // just stored.
    const src_extremes_seen seen =
        src_play_extremes(*this, src_geoplay_proc, 0, {"vid_file,ten.vec", "disp_type,1", "fill,1", "restart"});
    // Entry 0 of each pair is the run with values far above the range, expected at the upper
    // bound; entry 1 is the run far below, expected at 1.
    src_expect_held(seen, {{0, "fill_freq", GEOPLAY_FILL_FREQ_MAX},
                           {1, "fill_freq", 1},
                           {0, "fill_alfa", 255},
                           {1, "fill_alfa", 1}});
}
