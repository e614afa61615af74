// The clip player's playback: the fit table and the direct placements
// against pictures computed here, the position step at the ends of the loop
// range, speed, ranges from start and end frames and times, the buffers the
// slots share, copies of instances, the saved lines, and clips that do not
// play.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/gfx_upscale.h"
#include "gfx/pix_ops.h"
#include "platform/plat_clip.h"
#include "platform/plat_rand.h"
#include "sources/frame/src_frame.h"
#include "tests/sources/aviplay_fixture.h"
#include "tests/sources/source_extremes.h"

namespace {

// The render frame, colour bytes only.
std::vector<uint32_t> colours(const uint32_t* f, int32_t w, int32_t h)
{
    std::vector<uint32_t> v(f, f + (size_t)w * h);
    for (uint32_t& p : v)
        p &= 0xFFFFFF;
    return v;
}

// The fit table's picture worked out pixel by pixel: source row and column
// of every output pixel, or black outside the filled band.
std::vector<uint32_t> fitted(const std::vector<uint32_t>& src, int32_t w, int32_t h, int32_t rw, int32_t rh)
{
    std::vector<uint32_t> out((size_t)rw * rh, src[0]);
    auto at = [&](int64_t row, int64_t col) {
        row = std::clamp<int64_t>(row, 0, h - 1);
        col = std::clamp<int64_t>(col, 0, w - 1);
        return src[(size_t)row * w + col];
    };
    const int64_t n = (int64_t)h * rw / w, d = (int64_t)w * rh / h, dx = (int64_t)w * 65536 / rw;
    if (n < rh && d >= rw) {
        const int64_t de = (int64_t)(h - 1) * 65536 / rh;
        for (int32_t r = 0; r < rh; r++)
            for (int32_t c = 0; c < rw; c++)
                out[(size_t)r * rw + c] =
                    at(((int64_t)(h - 1) * 65536 - r * de) >> 16, (((d - rw) >> 1) + c * dx) >> 16);
        return out;
    }
    const int64_t rows = std::max<int64_t>(1, std::min<int64_t>(n, rh));
    const int64_t crop = n > rh ? (n - rh) >> 1 : 0;
    const int64_t e0 = (h - crop - 1) * 65536, top = (rh - rows) >> 1;
    for (int64_t r = 0; r < rows; r++)
        for (int32_t c = 0; c < rw; c++)
            out[(size_t)(top + r) * rw + c] = at((e0 - r * (e0 / rows)) >> 16, (c * dx) >> 16);
    return out;
}

struct AviplayPlay : AviplayTest {
    // One clip "c" of the given size and frames, selected in slot 0.
    void one(int32_t w, int32_t h, int32_t frames = 30, const std::string& options = "")
    {
        clip("c.avi", frames, w, h);
        list("0 q c.avi " + options + "\r\n");
        begin();
        line("file,c");
        ASSERT_EQ(st()->clip, 0);
    }
    std::vector<uint32_t> shown(int32_t position, int32_t slot = 0)
    {
        st(slot)->frame = position;
        draw(slot);
        return colours(frame(slot), width(), height());
    }
};

TEST_F(AviplayPlay, TheFitTableAgainstItsPictureWorkedOut)
{
    const struct {
        int32_t w, h;
        const char* options;
    } cases[] = {
        {96, 48, ""},            // wider than the frame
        {48, 24, ""},            // wider, smaller
        {40, 48, ""},            // taller: a band cropped
        {200, 150, ""},          // larger, same shape
        {16, 100, ""},           // far taller
        {32, 24, "zoom_all"},    // half width, but through the table
        {64, 48, "zoom_all"},    // the frame's size, through the table
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h) + " " + k.options);
        aviplay_forget();
        one(k.w, k.h, 8, k.options);
        ASSERT_NE(clip_at(0).fit_table, nullptr);
        const std::vector<uint32_t> src = clip_frame_bottom_up(clip_pattern, 5, k.w, k.h);
        EXPECT_EQ(shown(5), fitted(src, k.w, k.h, 64, 48));
        cmd(MOD_CMD_RELEASE);
        EXPECT_EQ(clip_at(0).fit_table, nullptr);
    }
}

TEST_F(AviplayPlay, DirectPlacements)
{
    const struct {
        int32_t w, h;
        const char* options;
        int32_t x0, y0, scale, skip;   // where the picture lands, its block size, rows skipped
    } cases[] = {
        {64, 32, "", 0, 8, 1, 0},             // the frame's width: rows 1:1, centred
        {32, 20, "", 0, 4, 2, 0},             // half the width: doubled
        {32, 30, "", 0, 0, 2, 3},             // half the width, taller: the middle rows
        {40, 20, "nostretch", 12, 14, 1, 0},  // no stretch: 1:1 in the middle
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h) + " " + k.options);
        aviplay_forget();
        one(k.w, k.h, 8, k.options);
        EXPECT_EQ(clip_at(0).fit_table, nullptr);
        fill(frame(0), 0x00FFFFFF);
        const std::vector<uint32_t> got = shown(3);
        std::vector<uint32_t> want((size_t)64 * 48, 0);
        const int32_t rows = std::min(k.h, 48 / k.scale);
        for (int32_t r = 0; r < rows * k.scale; r++)
            for (int32_t c = 0; c < k.w * k.scale; c++)
                want[(size_t)(k.y0 + r) * 64 + k.x0 + c] =
                    clip_pattern(3, c / k.scale, r / k.scale + (k.h - rows - k.skip));
        EXPECT_EQ(got, want);
        cmd(MOD_CMD_RELEASE);
    }
}

TEST_F(AviplayPlay, A320By240ClipOnA640By480FrameIsDoubledSmoothly)
{
    size(640, 480);
    one(320, 240, 4);
    EXPECT_EQ(clip_at(0).fit_table, nullptr);
    const std::vector<uint32_t> src = clip_frame_bottom_up(clip_pattern, 2, 320, 240);
    std::vector<uint32_t> want((size_t)640 * 480, 0);
    gfx_upscale_320x240(want.data(), src.data());
    EXPECT_EQ(shown(2), colours(want.data(), 640, 480));
}

// A deinterlaced clip through the fit table: only the rows the table reads
// are made, and the frame is the one the whole-frame pass gives, in both
// fields, for clips wider and narrower than the frame.
TEST_F(AviplayPlay, DeinterlacedThroughTheFitTableAsTheWholeFramePass)
{
    size(64, 48);
    const struct {
        int32_t w, h;
        const char* options;
    } cases[] = {{96, 48, "deinterlace"}, {40, 100, "deinterlace even_field"}, {200, 30, "deinterlace zoom_all"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " " << k.options);
        aviplay_forget();
        one(k.w, k.h, 10, k.options);
        const aviplay_clip& c = clip_at(0);
        ASSERT_NE(c.fit_table, nullptr);
        for (int32_t p : {4, 5, 9}) {
            const std::vector<uint32_t> got = shown(p);
            ASSERT_NE(st()->frame_bits, nullptr);
            std::vector<uint32_t> whole(st()->frame_bits, st()->frame_bits + (size_t)k.w * k.h);
            if ((p & 1) == c.field)
                pix_deint_odd(whole.data(), whole.data(), k.w, k.h);
            else
                pix_deint_even(whole.data(), whole.data(), k.w, k.h);
            std::vector<uint32_t> want((size_t)64 * 48, 0);
            pix_remap_sized(whole.data(), whole.size() * 4, want.data(), c.fit_table);
            EXPECT_EQ(got, colours(want.data(), 64, 48)) << p;
        }
        cmd(MOD_CMD_RELEASE);
    }
}

TEST_F(AviplayPlay, StartAndEndFramesAndTimes)
{
    clip("c.avi", 100);
    clip("d.avi", 60);
    list("0 q c.avi start_frame=10 end_frame=19\r\n0 w d.avi start_time=00:00:01.000\r\n"
         "0 e d.avi start_time=00:00:01.000 deinterlace name=di\r\n0 r d.avi start_frame=50 end_frame=40 name=bad\r\n");
    begin();
    line("file,c");
    EXPECT_EQ(st()->frame_count, 10);
    EXPECT_EQ(st()->loop_end, 9);
    for (int32_t k = 0; k < 10; k++)
        EXPECT_EQ(shown(k)[(size_t)20 * 64 + 8] & 0xFF, (uint32_t)(10 + k)) << k;
    line("file,d");
    EXPECT_EQ(clip_at(1).start_frame, 25);
    EXPECT_EQ(shown(0)[0] & 0xFF, 25u);
    line("file,di");
    EXPECT_EQ(clip_at(2).start_frame, 50);
    LogCapture log;
    line("file,bad");
    EXPECT_EQ(lines_with(log.lines(), "aviplay: illegal start/end frame/time"), 1);
    EXPECT_EQ(st()->first_frame, 0);
    EXPECT_EQ(st()->frame_count, 60);
}

TEST_F(AviplayPlay, SpeedScaleAppliesOnTheSecondTick)
{
    one(64, 48, 100);
    run_to(400);
    EXPECT_EQ(st()->frame, 10);
    line("fps_scale,128");
    run_to(420);
    EXPECT_EQ(st()->frame, 10);
    run_to(440);
    EXPECT_EQ(st()->frame, 10);
    run_to(480);
    EXPECT_EQ(st()->frame, 12);
    line("fps_scale,-128");
    run_to(1000);
    const int32_t still = st()->frame;
    run_to(1400);
    EXPECT_EQ(st()->frame, still);
}

TEST_F(AviplayPlay, LoopPingPongAndTheEndOfPlay)
{
    clip("c.avi", 100);
    list("0 q c.avi\r\n");
    begin();
    line("file,c");
    st()->xfade = 1;
    run_to(3980);
    EXPECT_EQ(st()->frame, 99);
    run_to(4000);
    EXPECT_EQ(st()->frame, 0);
    EXPECT_EQ(st()->xfade_start, 4000);

    line("pingpong");
    run_to(8000);
    EXPECT_EQ(st()->direction, 1);
    EXPECT_EQ(st()->frame, 99);
    run_to(12000);
    EXPECT_EQ(st()->direction, 0);
    EXPECT_EQ(st()->frame, 1);

    line("noloop");
    line("loop");
    line("noloop");
    clip_at(0).pingpong = 0;
    run_to(16000);
    EXPECT_EQ(st()->clip, -1);
    fill(frame(0), 0x00FFFFFF);
    draw();
    EXPECT_EQ(colours(frame(0), 64, 48), std::vector<uint32_t>((size_t)64 * 48, 0));
}

// Chained clips: past the end the next one starts; before the start the
// previous one plays backward from its end; a missing name is logged at
// every tick; a clip of a group ends into another of the group.
TEST_F(AviplayPlay, NextPreviousAndGroupClips)
{
    clip("a.avi", 20);
    clip("b.avi", 30);
    list("0 q a.avi next=b\r\n0 w b.avi prev=a\r\n0 e a.avi next=gone name=lost\r\n"
         "0 r a.avi noloop group=g name=g1\r\n0 t b.avi group=g name=g2\r\n");
    begin();
    line("file,a");
    run_to(800);   // frame 20 of 20
    EXPECT_EQ(st()->clip, 1);
    EXPECT_EQ(st()->frame, 0);
    line("dir_backward");
    run_to(840);
    EXPECT_EQ(st()->clip, 0);
    EXPECT_EQ(st()->direction, 1);
    EXPECT_EQ(st()->frame, 19);
    line("file,lost");
    {
        LogCapture log;
        run_to(1700);
        EXPECT_GE(lines_with(log.lines(), "AVIPLAY: next file gone not found"), 2);
    }
    EXPECT_EQ(st()->clip, 2);
    line("file,g1");
    strcpy(st()->group, "g");
    st()->group_timer = 100000;
    st()->group_period = 100000;
    run_to(2600);
    EXPECT_TRUE(st()->clip == 3 || st()->clip == 4) << st()->clip;
    EXPECT_GT(st()->group_timer, 99000);   // reloaded at the pick
}

TEST_F(AviplayPlay, OnePositionOrInvertedRangesShowTheirStart)
{
    one(64, 48, 30);
    const struct {
        int32_t start, end, want;
    } cases[] = {{7, 7, 7}, {20, 10, 20}, {-5, -9, -5}};
    for (const auto& k : cases) {
        line("frame_start," + std::to_string(k.start));
        line("frame_end," + std::to_string(k.end));
        for (int i = 0; i < 20; i++) {
            line("rand_seek");
            EXPECT_EQ(st()->frame, k.want);
        }
        engine_time_ms += 500;
        step(20);
        draw();
    }
    line("frame_start,10");
    line("frame_end,20");
    std::vector<int> seen(41, 0);
    for (int i = 0; i < 400; i++) {
        line("rand_seek");
        ASSERT_GE(st()->frame, 10);
        ASSERT_LE(st()->frame, 20);
        seen[st()->frame]++;
    }
    EXPECT_GT(seen[10], 0);
    EXPECT_GT(seen[20], 0);
}

TEST_F(AviplayPlay, TwoSlotsShareOneFitTableUntilTheLastRelease)
{
    one(96, 48, 10);
    put(1);
    line("file,c", 1);
    int32_t* table = clip_at(0).fit_table;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(clip_at(0).users, 2);
    cmd(MOD_CMD_RELEASE, 0);
    EXPECT_EQ(clip_at(0).fit_table, table);
    EXPECT_EQ(clip_at(0).users, 1);
    cmd(MOD_CMD_RELEASE, 1);
    EXPECT_EQ(clip_at(0).fit_table, nullptr);
    EXPECT_EQ(clip_at(0).users, 0);
    EXPECT_EQ(clip_at(0).opened, 0);
}

// Copies, pastes and swaps of instances: each reader is closed once (the
// sanitizer sees a double close or a reader left open), users count right.
TEST_F(AviplayPlay, CopiesPastesAndSwapsCloseEachReaderOnce)
{
    one(96, 48, 10);
    auto copy = [&](int32_t from, int32_t to, uint8_t command) {
        if (placed[to])
            cmd(MOD_CMD_RELEASE, to);
        memcpy(st(to), st(from), sizeof(aviplay_state));
        placed[to] = true;
        cmd(command, to);
    };
    copy(0, 1, MOD_CMD_PLACED);
    copy(1, 2, MOD_CMD_STATE_PASTED);
    EXPECT_EQ(clip_at(0).users, 3);
    EXPECT_NE(st(1)->reader.clip, st(0)->reader.clip);
    EXPECT_NE(st(2)->reader.clip, st(1)->reader.clip);
    for (int32_t s = 0; s < 3; s++) {
        st(s)->frame = 4 + s;
        draw(s);
        EXPECT_EQ(blue(s, 10, 10), (uint32_t)(4 + s));
    }
    // A swap moves the instances, readers and all.
    aviplay_state t = *st(0);
    *st(0) = *st(2);
    *st(2) = t;
    cmd(MOD_CMD_SWAPPED, 0);
    copy(2, 0, MOD_CMD_PLACED);
    EXPECT_EQ(clip_at(0).users, 3);
    for (int32_t s = 0; s < 3; s++) {
        cmd(MOD_CMD_RELEASE, s);
        placed[s] = false;
    }
    EXPECT_EQ(clip_at(0).users, 0);
    EXPECT_EQ(clip_at(0).fit_table, nullptr);
}

TEST_F(AviplayPlay, APreloadClipPlaysFromAReaderOpenOnIt)
{
    clip("a.avi", 10);
    clip("b.avi", 10, 32, 24);
    list("0 q a.avi preload\r\n0 w b.avi\r\n");
    begin();
    line("file,a");
    plat_clip* first = st()->reader.clip;
    line("file,a");
    EXPECT_EQ(st()->reader.clip, first);
    line("file,b");
    line("file,a");
    EXPECT_EQ(st()->reader.owner, 0);
    EXPECT_EQ(st()->reader.width, 64);
    EXPECT_EQ(shown(6)[0] & 0xFF, 6u);
}

TEST_F(AviplayPlay, ClipsThatDoNotPlay)
{
    put_text("dat/aviplay/text.avi", "this is text, no clip\r\n");
    clip("one.avi", 1);
    clip("ok.avi", 10);
    list("0 q text.avi\r\n0 w one.avi\r\n0 e ok.avi\r\n");
    begin();
    line("file,ok");
    {
        LogCapture log;
        line("file,text");
        const auto lines = log.lines();
        EXPECT_EQ(lines_with(lines, "error AVIFileOpen"), 1);
        EXPECT_EQ(lines_with(lines, "AVI dat\\aviplay\\text.avi UNKNOWN CODEC"), 1);
    }
    EXPECT_EQ(st()->clip, -1);
    EXPECT_EQ(clip_at(0).corrupt, 1);
    EXPECT_EQ(clip_at(2).users, 0);
    fill(frame(0), 0x00FFFFFF);
    draw();
    EXPECT_EQ(colours(frame(0), 64, 48), std::vector<uint32_t>((size_t)64 * 48, 0));
    {
        LogCapture log;
        line("file,text");
        line("file,one");
        const auto lines = log.lines();
        EXPECT_EQ(lines_with(lines, "UNKNOWN CODEC"), 0);
        EXPECT_EQ(lines_with(lines, "AVI AT LEAST 2 FRAMES LONG :-) (dat\\aviplay\\one.avi)"), 1);
    }
    EXPECT_EQ(st()->clip, -1);
    EXPECT_EQ(clip_at(1).corrupt, 1);
}

TEST_F(AviplayPlay, EncodedClipsPlay)
{
    std::filesystem::create_directories("dat/aviplay");
    ASSERT_TRUE(clip_write_encoded("dat/aviplay/m.mp4", "mp4", 64, 48, 50, 25));
    ASSERT_TRUE(clip_write_encoded("dat/aviplay/k.mkv", "matroska", 64, 48, 50, 25));
    list("0 q m.mp4\r\n0 w k.mkv\r\n");
    begin();
    for (const char* name : {"m", "k"}) {
        SCOPED_TRACE(name);
        line(std::string("file,") + name);
        ASSERT_NE(st()->clip, -1);
        EXPECT_EQ(st()->frame_count, 50);
        const auto a = shown(30), b = shown(12), c = shown(30);
        EXPECT_NEAR((int)(a[(size_t)24 * 64 + 32] & 0xFF), 30, 4);
        EXPECT_NE(a, b);
        EXPECT_EQ(a, c);
    }
}

// A clip of one long group of pictures (key frames 0 and 250 of 300), the
// reader given a few frames' decoding a render: with the jitter, the mouse's
// shift and ping-pong over the second key frame, every render shows the
// frame at the position it asked for or, while that is not reached, keeps
// the picture of the last render; most renders show their own frame.
TEST_F(AviplayPlay, JitterMouseAndPingPongShowTheFrameAskedFor)
{
    std::filesystem::create_directories("dat/aviplay");
    ASSERT_TRUE(clip_write_encoded("dat/aviplay/g.mp4", "mp4", 64, 48, 300, 25, clip_pattern, 250));
    // Every frame by one pass, turned upright as the 1:1 placement shows it.
    std::vector<std::vector<uint32_t>> upright;
    {
        plat_clip* c = nullptr;
        plat_clip_info info{};
        ASSERT_EQ(plat_clip_open("dat/aviplay/g.mp4", &c, &info), PLAT_CLIP_OK);
        for (int32_t n = 0; n < info.length; n++) {
            const uint32_t* px = plat_clip_frame(c, n);
            ASSERT_NE(px, nullptr) << n;
            std::vector<uint32_t> f((size_t)64 * 48);
            for (int32_t y = 0; y < 48; y++)
                for (int32_t x = 0; x < 64; x++)
                    f[(size_t)y * 64 + x] = px[(size_t)(47 - y) * 64 + x] & 0xFFFFFF;
            upright.push_back(f);
        }
        plat_clip_close(c);
    }
    list("0 q g.mp4\r\n");
    begin();
    line("file,g");
    ASSERT_EQ(st()->clip, 0);
    plat_clip_set_allowance(st()->reader.clip, 400000);
    const struct {
        const char* name;
        int32_t rand_frame, mouse_pos;
    } modes[] = {{"jitter", 1, 0}, {"mouse", 0, 1}, {"ping-pong", 0, 0}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.name);
        st()->rand_frame = m.rand_frame;
        st()->mouse_pos = m.mouse_pos;
        std::vector<uint32_t> last = colours(frame(0), 64, 48);
        int32_t exact = 0;
        for (int32_t i = 0; i < 120; i++) {
            // Forward from 200 for the jitter and the mouse (which sweeps
            // across the frame every 40 renders); ping-pong over 250.
            const int32_t leg = i % 60;
            st()->frame = m.rand_frame || m.mouse_pos ? 200 + i : leg < 30 ? 236 + leg : 295 - leg;
            env.x = (i % 40) * 63 / 39;
            draw();
            const std::vector<uint32_t> out = colours(frame(0), 64, 48);
            const int32_t at = st()->reader.position;
            ASSERT_TRUE(at >= 0 && at < 300) << i;
            if (out == upright[at])
                exact++;
            else
                ASSERT_EQ(out, last) << "render " << i << " for frame " << at;
            last = out;
        }
        EXPECT_GE(exact, 40);
    }
}

TEST_F(AviplayPlay, LinesRoundTrip)
{
    one(64, 48, 40, "noloop");
    line("frame,12");
    line("frame_start,3");
    line("frame_end,30");
    line("dir_backward");
    line("rewind_forward,40");
    line("rand_frame");
    line("mouse_pos");
    line("fps_scale,500");
    line("bank,42");
    const std::vector<std::string> saved = save(src_aviplay_proc, 0);
    const std::vector<std::string> want = {"file,dat\\aviplay\\c.avi", "frame,0", "frame_start,3", "frame_end,30",
                                           "dir_backward", "noloop", "rewind_forward,40", "rand_frame",
                                           "mouse_pos", "fps_scale,128", "bank,42"};
    EXPECT_EQ(saved, want);
    put(1);
    for (const std::string& l : saved)
        line(l, 1);
    EXPECT_EQ(save(src_aviplay_proc, 1), want);
    EXPECT_EQ(st(1)->clip, 0);
    EXPECT_EQ(st(1)->direction, 1);
    // Without a clip: "nofile" and the general lines.
    line("nofile", 1);
    line("fps_scale,-300", 1);
    const std::vector<std::string> none = {"nofile", "rewind_forward,40", "rand_frame", "mouse_pos",
                                           "fps_scale,-128", "bank,42"};
    EXPECT_EQ(save(src_aviplay_proc, 1), none);
    EXPECT_EQ(clip_at(0).users, 1);
    line("loop", 1);
    EXPECT_EQ(clip_at(0).loop, 0);
}

// A new clip fades in from the slot's last output over the fade time; the
// fade's arithmetic holds for any distance in time.
TEST_F(AviplayPlay, CrossFadeFromTheLastOutput)
{
    clip("a.avi", 10);
    clip("b.avi", 10, 32, 24);
    list("0 q a.avi\r\n0 w b.avi\r\n");
    begin();
    line("file,a");
    st()->frame = 3;
    draw();
    const std::vector<uint32_t> before(frame(0), frame(0) + 64 * 48);
    const struct {
        int32_t fade, start, now;
        int level;   // -1: no fade
    } cases[] = {{1000, 1000, 1500, 128}, {0, 1000, 1000, -1}, {5000, 1000, 7000, -1},
                 {5000, 2000000000, -2000000000, 255}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.now);
        st()->xfade = 1;
        st()->xfade_time = k.fade;
        engine_time_ms = k.start;
        line("file,b");
        memcpy(keep_frames[0], before.data(), before.size() * 4);
        engine_time_ms = k.now;
        st()->frame = 3;
        draw();
        std::vector<uint32_t> want = clip_frame_bottom_up(clip_pattern, 3, 32, 24);
        std::vector<uint32_t> placed((size_t)64 * 48);
        ASSERT_TRUE(aviplay_place(placed.data(), want.data(), 32, 24, &clip_at(1)));
        if (k.level >= 0)
            for (size_t i = 0; i < placed.size(); i++) {
                uint32_t out = 0;
                for (int b = 0; b < 24; b += 8) {
                    const uint32_t d = placed[i] >> b & 0xFF, sv = before[i] >> b & 0xFF;
                    out |= ((d * (256 - k.level) + sv * k.level) / 256) << b;
                }
                placed[i] = out;
            }
        placed = colours(placed.data(), 64, 48);
        EXPECT_EQ(colours(frame(0), 64, 48), placed);
        EXPECT_EQ(colours(keep_frames[0], 64, 48), placed);
        EXPECT_EQ(st()->xfade_start, k.level >= 0 ? k.start : -1);
        line("file,a");
    }
}

// Paint mode repaints the placed frame as strokes and keeps the result.
TEST_F(AviplayPlay, PaintModeKeepsItsStrokes)
{
    // Flat quarters: strokes find pixels of their colour.
    std::filesystem::create_directories("dat/aviplay");
    ASSERT_TRUE(clip_write_avi("dat/aviplay/q.avi", 64, 48, 10, 25, [](int32_t n, int32_t x, int32_t y) {
        return (uint32_t)(x < 32 ? 0x2080C0 : 0xC04020) + (uint32_t)(y < 24 ? n : 0);
    }));
    list("0 q q.avi\r\n");
    begin();
    line("file,q");
    const std::vector<uint32_t> plain = shown(4);
    st()->paint = 1;
    crt_srand(3);
    const std::vector<uint32_t> painted = shown(4);
    EXPECT_NE(painted, plain);
    EXPECT_EQ(colours(keep_frames[0], 64, 48), painted);
    size_t drawn = 0;
    for (uint32_t p : painted)
        drawn += p != 0;
    EXPECT_GT(drawn, 64u * 48 / 10);
}

TEST_F(AviplayPlay, EveryCommandReportsTheBlockAndTheMark)
{
    clip("c.avi", 10);
    list("0 q c.avi direct_stream\r\n");
    begin();
    line("file,c");
    for (uint8_t c : {MOD_CMD_RESET, MOD_CMD_SWAPPED, MOD_CMD_12, MOD_CMD_INIT_DONE, MOD_CMD_ROLLED}) {
        module_ctx ctx{};
        aviplay_block.mark_request = 1;
        call(src_aviplay_proc, c, 0, &ctx);
        EXPECT_EQ(ctx.state_block, &aviplay_block);
        EXPECT_EQ(ctx.state_size, (int32_t)sizeof(aviplay_state));
        EXPECT_EQ(ctx.solo_request, aviplay_block.mark_request);
    }
    EXPECT_EQ(st()->mark_request, 1);
}

// Two slots playing one clip on two render workers draw as they do one
// after the other.
TEST_F(AviplayPlay, TwoSlotsOnTwoWorkersDrawAsInTurn)
{
    clip("c.avi", 30);
    clip("d.avi", 30, 96, 48);
    list("0 q c.avi\r\n0 w d.avi deinterlace\r\n");
    start(src_aviplay_proc, "aviplay");
    placed[0] = placed[1] = true;
    const std::vector<std::string> lines[2] = {{"file,d", "rand_frame"}, {"file,d", "fps_scale,64"}};
    const auto h = render_two_slots(src_aviplay_proc, lines, 40);
    for (int s = 0; s < 2; s++) {
        EXPECT_EQ(h.alone[s], h.together[s]);
        EXPECT_NE(h.alone[s].front(), h.alone[s].back());
    }
}

}  // namespace

// Every saved line far past its range with a clip playing, at both ends of
// the clock: frame numbers load as their bounds and the frames drawn are
// the clip's.
TEST_F(AviplayTest, SavedLinesAtFarValuesLoadAsTheirBounds)
{
    clip("c.avi", 12, 24, 16);
    list("0 q c.avi name=c\r\n");
    begin();
    const src_extremes_seen seen = src_play_extremes(
        *this, src_aviplay_proc, 0, {"file,c", "frame_start,2", "frame_end,9", "rewind_forward,250", "rand_frame"});
    src_expect_held(seen, {
        {0, "frame", AVIPLAY_FRAME_MAX}, {1, "frame_start", -AVIPLAY_FRAME_MAX}, {0, "frame_end", AVIPLAY_FRAME_MAX},
        {0, "rewind_forward", AVIPLAY_REWIND_MAX}, {1, "rewind_forward", -AVIPLAY_REWIND_MAX}, {0, "fps_scale", 128},
    });
}
