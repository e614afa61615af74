// The capture source on a fake device: the ring and its choices, instances,
// freeze, the display paths and finishing transforms, the live picture, the
// panel thumbnail, lines, and its row of the module table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <thread>

#include "gfx/gfx_fill.h"
#include "gfx/gfx_upscale.h"
#include "gfx/imgcache.h"
#include "gfx/pix_ops.h"
#include "gfx/scalers.h"
#include "gui/win_sources.h"
#include "modules/mod_table.h"
#include "platform/plat_clock.h"
#include "tests/log_capture.h"
#include "tests/sources/capture_fixture.h"
#include "tests/sources/source_extremes.h"

namespace {

using CaptureSource = CaptureSourceTest;

TEST_F(CaptureSource, ARingOfOneShowsTheSameFrameWhateverIsChosen)
{
    // With one ring frame, the second push overwrites the first, and any delay wraps to 0, since
    // every number is a multiple of 1.
    ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, 64, 48, {"capture_buffer_size=1"}));
    place(src_capture_proc, 0);
    push(1);
    push(2);
    render(src_capture_proc, 0);
    EXPECT_EQ(shown(0), 2);
    for (const char* line : {"frame_delay,5", "frame_delay,-7"}) {
        load(src_capture_proc, 0, line);
        render(src_capture_proc, 0);
        EXPECT_EQ(shown(0), 2) << line;
    }
    // The playback keys are tried on the same ring: a step in either direction from its only frame
    // lands on that frame again.
    for (uint8_t k : {'R', 'B', 'F'}) {
        key(src_capture_proc, 0, k);
        render(src_capture_proc, 0);
        EXPECT_EQ(shown(0), 2) << k;
    }
}

TEST_F(CaptureSource, DelayKeysAndThePointerClampOnlyAtThePointer)
{
    ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, 64, 48));
    place(src_capture_proc, 0);
    for (int32_t k = 1; k <= 20; k++)
        push(k);
    // Twenty pushes into 16 frames leave the write index at 20 % 16 = 4. Frame k sits at k % 16,
    // so the ring holds frames 5 to 20, with 20 the newest.
    ASSERT_EQ(capture_g.write_index, 4);
    // Control + 9: 32 behind on a ring of 16 is the newest again.
    ctrl_left_key('9');
    // The key stores 32 unclamped; 32 % 16 = 0 is what makes the render show frame 20.
    EXPECT_EQ(state<capture_state>(0)->frame_delay, 32);
    render(src_capture_proc, 0);
    EXPECT_EQ(shown(0), 20);
    // The last argument is taken off the delay and the result is held to 0 to 15. With 0 the
    // stored 32 becomes 15, showing frame 20 - 15 = 5; then 15 - 20 gives 0, and 0 + 3 gives 3.
    pointer(0, 10, 11, 0);
    EXPECT_EQ(state<capture_state>(0)->frame_delay, 15);
    EXPECT_EQ(state<capture_state>(0)->mouse_x, 10);
    EXPECT_EQ(state<capture_state>(0)->mouse_y, 11);
    render(src_capture_proc, 0);
    EXPECT_EQ(shown(0), 5);
    pointer(0, 0, 0, 20);
    EXPECT_EQ(state<capture_state>(0)->frame_delay, 0);
    pointer(0, 0, 0, -3);
    EXPECT_EQ(state<capture_state>(0)->frame_delay, 3);
    // Loaded delays are taken as they are and wrap at render time.
    struct delay_case {
        const char* line;
        int32_t frame;
    };
    // A negative delay counts forward from the write index: 4 + 3 = 7 holds frame 7. 1000 % 16 = 8
    // gives 20 - 8 = 12. The lowest 32-bit value is a multiple of 16, so it shows the newest
    // frame, and it must be wrapped without negating it, which would overflow.
    const delay_case cases[] = {{"frame_delay,-3", 7}, {"frame_delay,1000", 12}, {"frame_delay,-2147483648", 20}};
    for (const delay_case& c : cases) {
        load(src_capture_proc, 0, c.line);
        render(src_capture_proc, 0);
        EXPECT_EQ(shown(0), c.frame) << c.line;
    }
}

TEST_F(CaptureSource, FramesAreKeptOnlyWhileSomeInstanceExists)
{
    ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, 64, 48));
    // The device already delivers here, but no slot has been placed, so the write index must not
    // move.
    push(1);
    EXPECT_EQ(capture_g.write_index, 0) << "no instance: dropped";
    place(src_capture_proc, 0);
    push(1);
    EXPECT_EQ(capture_g.write_index, 1);
    // A copy (command 8) and a paste (16) count in as a reset does; the copy
    // outlives its released original.
    call(src_capture_proc, MOD_CMD_PLACED, 1);
    call(src_capture_proc, MOD_CMD_STATE_PASTED, 2);
    EXPECT_EQ(capture_g.instances.load(), 3);
    call(src_capture_proc, MOD_CMD_RELEASE, 0);
    call(src_capture_proc, MOD_CMD_RELEASE, 2);
    push(2);
    EXPECT_EQ(capture_g.write_index, 2);
    call(src_capture_proc, MOD_CMD_RELEASE, 1);
    // One release more than there were placements. A count of -1 would make the next placement
    // bring it to 0 only, and its frames would be dropped.
    call(src_capture_proc, MOD_CMD_RELEASE, 1);
    EXPECT_EQ(capture_g.instances.load(), 0) << "never below 0";
    push(3);
    EXPECT_EQ(capture_g.write_index, 2);
}

TEST_F(CaptureSource, AFrameShorterThanItsFormatIsDropped)
{
    ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, 64, 48));
    place(src_capture_proc, 0);
    const std::vector<uint8_t> f = device_frame(9);
    // One byte short of a whole frame. The drop shows as an unmoved write index, and the same
    // bytes at full length are then accepted.
    dev->fake.push(f, (uint32_t)f.size() - 1);
    EXPECT_EQ(capture_g.write_index, 0);
    dev->fake.push(f, (uint32_t)f.size());
    EXPECT_EQ(capture_g.write_index, 1);
}

TEST_F(CaptureSource, FrozenFramesStayAndThePlayheadWalksThem)
{
    ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, 64, 48));
    place(src_capture_proc, 0);
    for (int32_t k = 1; k <= 16; k++)
        push(k);
    // After 16 pushes the write index is back at 0, where frame 16 lies. Freezing starts the
    // playhead there.
    key(src_capture_proc, 0, 'C');
    EXPECT_EQ(capture_g.freeze.load(), 1);
    EXPECT_EQ(state<capture_state>(0)->playhead, 0);
    push(17);
    EXPECT_EQ(capture_g.write_index, 0) << "frozen: dropped";
    // In reverse the playhead steps before the frame is drawn: from 0 it wraps to entry 15, so the
    // first frame shown is 15 and not 16.
    key(src_capture_proc, 0, 'B');
    std::vector<int32_t> seen;
    for (int i = 0; i < 3; i++) {
        render(src_capture_proc, 0);
        seen.push_back(shown(0));
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{15, 14, 13}));
    key(src_capture_proc, 0, 'F');
    EXPECT_EQ(state<capture_state>(0)->back, 0);
    seen.clear();
    for (int i = 0; i < 4; i++) {
        render(src_capture_proc, 0);
        seen.push_back(shown(0));
    }
    // Forward play goes on from frame 13, where reverse stopped, and passes the end of the ring:
    // entry 15 is followed by entry 0 with frame 16, then by entry 1 with frame 1.
    EXPECT_EQ(seen, (std::vector<int32_t>{14, 15, 16, 1}));
    key(src_capture_proc, 0, 'C');
    // Once unfrozen, storing continues after the old write index, so frame 17 replaces frame 1 in
    // entry 1.
    push(17);
    EXPECT_EQ(capture_g.write_index, 1);
}

TEST_F(CaptureSource, A640DeviceAt640IsCopiedUpright)
{
    // The render size is set before the start because the start picks the display path from it and
    // the device size; the path is checked right after begin().
    render_size(640, 480);
    ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, 640, 480));
    EXPECT_EQ(capture_g.path, CAPTURE_PATH_640X480);
    place(src_capture_proc, 0);
    push(3);
    render(src_capture_proc, 0);
    // The helper returns a description of a mismatch, so an empty string means that the whole
    // frame agrees.
    EXPECT_EQ(differs(0, [](int32_t x, int32_t y) { return capture_test_pixel(x, y, 3); }), "");
}

TEST_F(CaptureSource, TheFourStylesOfA320DeviceAt640)
{
    render_size(640, 480);
    ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, 320, 240));
    EXPECT_EQ(capture_g.path, CAPTURE_PATH_320X240);
    place(src_capture_proc, 0);
    push(5);
    auto S = [](int32_t x, int32_t t) { return capture_test_pixel(x, t, 5); };
    key(src_capture_proc, 0, '1');
    render(src_capture_proc, 0);
    // Each device pixel becomes a 2 by 2 block.
    EXPECT_EQ(differs(0, [&](int32_t x, int32_t y) { return S(x / 2, y / 2); }), "") << "norm";
    key(src_capture_proc, 0, '3');
    render(src_capture_proc, 0);
    EXPECT_EQ(differs(0,
                      [&](int32_t x, int32_t y) {
                          // Four output columns share the device pixels p and q. Even rows read p
                          // q q p and odd rows q p p q; x = 5, y = 0 takes p = S(2, 0) and q =
                          // S(3, 0), and column 5 % 4 = 1 shows q.
                          const uint32_t p = S(x / 4 * 2, y / 2), q = S(x / 4 * 2 + 1, y / 2);
                          static const int order[2][4] = {{0, 1, 1, 0}, {1, 0, 0, 1}};
                          return order[y % 2][x % 4] ? q : p;
                      }),
              "")
        << "mesh 2x2";
    key(src_capture_proc, 0, '4');
    render(src_capture_proc, 0);
    EXPECT_EQ(differs(0,
                      [&](int32_t x, int32_t y) {
                          // Each 4 by 4 output block mixes the four pixels of a 2 by 2 device
                          // block. The order table holds each of them once in every row and every
                          // column, so all four get the same share of the block.
                          const int32_t u = y / 4, k = x / 4;
                          const uint32_t v[4] = {S(2 * k, 2 * u), S(2 * k + 1, 2 * u), S(2 * k, 2 * u + 1),
                                                 S(2 * k + 1, 2 * u + 1)};   // a, b, c, d
                          static const int order[4][4] = {{0, 2, 1, 3}, {1, 3, 0, 2}, {2, 0, 3, 1}, {3, 1, 2, 0}};
                          return v[order[y % 4][x % 4]];
                      }),
              "")
        << "mesh 4x4";
    key(src_capture_proc, 0, '2');
    render(src_capture_proc, 0);
    // The expected picture comes from calling the upscaler on the same ring frame, with room for
    // one row more than the 480 shown.
    std::vector<uint32_t> smooth(640 * 481, 0);
    gfx_upscale_320x240(smooth.data(), capture_g.ring[capture_g.write_index]);
    // The in-between pixels keep the fourth byte the frame held.
    EXPECT_EQ(differs(0, [&](int32_t x, int32_t y) { return smooth[(size_t)y * 640 + x]; }, 0xFFFFFF), "")
        << "smooth";
}

TEST_F(CaptureSource, A320DeviceAt800x600TakesTheRemapAndIgnoresTheStyle)
{
    render_size(800, 600);
    ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, 320, 240));
    EXPECT_EQ(capture_g.path, CAPTURE_PATH_REMAP);
    // The device is smaller than the render, so there is no window to move over it and no map is
    // made for one. That is also why the zoom key below has no effect.
    EXPECT_EQ(capture_g.zoom_map, nullptr);
    place(src_capture_proc, 0);
    push(6);
    auto want = [](int32_t c, int32_t r) {
        // The division is done on the bottom-first memory row, and the rounding depends on that.
        // For r = 1, 239 * 598 / 599 is 238, which is picture row 1; scaling the picture row
        // itself would give 239 / 599 = 0.
        const int32_t mem_row = 239 * (599 - r) / 599;
        return capture_test_pixel(319 * c / 799, 239 - mem_row, 6);
    };
    // Styles 1 and 4 must give the same frame here, because only the 320x240 path reads them.
    for (uint8_t style : {'1', '4'}) {
        key(src_capture_proc, 0, style);
        render(src_capture_proc, 0);
        EXPECT_EQ(differs(0, want), "") << style;
    }
    key(src_capture_proc, 0, 'Z');
    EXPECT_EQ(state<capture_state>(0)->zoom, 0) << "a device smaller than the frame has no window";
}

TEST_F(CaptureSource, TheZoomWindowFollowsThePointer)
{
    ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, 128, 96));
    place(src_capture_proc, 0);
    push(2);
    key(src_capture_proc, 0, 'Z');
    ASSERT_EQ(state<capture_state>(0)->zoom, 1);
    struct corner_case {
        int32_t mx, my, x0, y0;
    };
    // The pointer's range over the 64x48 render is spread over the 64 columns and 48 rows by which
    // the device is larger: x = 63 gives 64 * 63 / 63 = 64. A pointer outside the frame is held to
    // the nearest edge, so (-5, 900) acts as (0, 47).
    for (const corner_case& c : {corner_case{0, 0, 0, 0}, corner_case{63, 47, 64, 48}, corner_case{-5, 900, 0, 48}}) {
        env.x = c.mx;
        env.y = c.my;
        render(src_capture_proc, 0);
        EXPECT_EQ(differs(0, [&](int32_t x, int32_t y) { return capture_test_pixel(c.x0 + x, c.y0 + y, 2); }), "")
            << c.mx << ", " << c.my;
    }
    // The source is stopped before its device is destroyed, and only then is a second device
    // started.
    stop();
    dev.reset();
    // A device of the render size: the window is the whole picture.
    ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, 64, 48));
    place(src_capture_proc, 0);
    push(4);
    key(src_capture_proc, 0, 'Z');
    ASSERT_EQ(state<capture_state>(0)->zoom, 1);
    // With equal sizes there are no spare columns or rows, so the window offset is 0 wherever the
    // pointer is.
    env.x = 40;
    env.y = 7;
    render(src_capture_proc, 0);
    EXPECT_EQ(differs(0, [&](int32_t x, int32_t y) { return capture_test_pixel(x, y, 4); }), "");
}

TEST_F(CaptureSource, FlipLetterboxAndCentreZoomAt640)
{
    render_size(640, 480);
    ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, 640, 480));
    place(src_capture_proc, 0);
    push(7);
    auto P = [](int32_t x, int32_t y) { return capture_test_pixel(x, y, 7); };
    std::vector<uint32_t> upright(640 * 480);
    for (int32_t y = 0; y < 480; y++)
        for (int32_t x = 0; x < 640; x++)
            upright[(size_t)y * 640 + x] = P(x, y);

    key(src_capture_proc, 0, 'V');
    render(src_capture_proc, 0);
    EXPECT_EQ(differs(0, [&](int32_t x, int32_t y) { return P(x, 479 - y); }), "") << "flip";
    // The second press switches the flip off again, so the next checks see the letterbox alone.
    key(src_capture_proc, 0, 'V');

    // 16:9 and the centre zoom write B, G and R; the fourth byte is the one
    // the frame they built in held, so colours are compared.
    const uint32_t RGB = 0xFFFFFF;
    // Kept to show that the render exchanges the slot's frame pointer. After a letterboxed render,
    // a pointer taken earlier no longer names the slot's frame.
    uint32_t* layer_before = frame(0);
    key(src_capture_proc, 0, 'W');
    render(src_capture_proc, 0);
    EXPECT_NE(frame(0), layer_before) << "the letterboxed scratch frame became the slot's frame";
    std::vector<uint32_t> boxed(640 * 480, 0);
    // 640x360 is 16:9, and (480 - 360) / 2 = 60 rows stay black above and below it.
    img_shrink_rgb32(boxed.data() + 60 * 640, 640, 360, upright.data(), 640, 480, 640);
    EXPECT_EQ(differs(0, [&](int32_t x, int32_t y) { return boxed[(size_t)y * 640 + x]; }, RGB), "") << "16:9";

    key(src_capture_proc, 0, 'Q');
    render(src_capture_proc, 0);
    std::vector<uint32_t> both(640 * 480, 0);
    // The zoom takes the middle 480x360, starting at column 80 and row 60, and scales it to the
    // full frame. It works on the letterboxed result, whose black bands are exactly the rows it
    // cuts away.
    gfx_scale_bilinear32(both.data(), 640, 480, boxed.data() + 60 * 640 + 80, 480, 360, 640, 640);
    EXPECT_EQ(differs(0, [&](int32_t x, int32_t y) { return both[(size_t)y * 640 + x]; }, RGB), "")
        << "16:9 and wide";

    // The letterbox goes off and the zoom stays on, so the middle is now cut from the upright
    // picture.
    key(src_capture_proc, 0, 'W');
    render(src_capture_proc, 0);
    std::vector<uint32_t> wide(640 * 480, 0);
    gfx_scale_bilinear32(wide.data(), 640, 480, upright.data() + 60 * 640 + 80, 480, 360, 640, 640);
    EXPECT_EQ(differs(0, [&](int32_t x, int32_t y) { return wide[(size_t)y * 640 + x]; }, RGB), "") << "wide";
}

TEST_F(CaptureSource, EverySwitchStaysInsideTheFramesAtOtherSizes)
{
    struct size_case {
        int32_t render_w, render_h, dev_w, dev_h;
    };
    // The sizes cover a render larger than, equal to and smaller than the device, and a device of
    // only 2x2.
    for (const size_case& c : {size_case{800, 600, 640, 480}, size_case{320, 240, 320, 240},
                               size_case{320, 240, 1280, 720}, size_case{800, 600, 2, 2}}) {
        SCOPED_TRACE(testing::Message() << c.dev_w << "x" << c.dev_h << " at " << c.render_w << "x" << c.render_h);
        stop();
        dev.reset();
        // The settings are cleared so that lines from the previous size do not stay in force for
        // the next start.
        confman_clear();
        render_size(c.render_w, c.render_h);
        ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, c.dev_w, c.dev_h, {"capture_deinterlace"}));
        place(src_capture_proc, 0);
        push(1);
        key(src_capture_proc, 0, 'W');
        render(src_capture_proc, 0);
        // Each black band is an eighth of the height, such as 75 rows of 600. The first and last
        // row of both bands are checked, then the first row after the upper band, which must show
        // picture.
        const int32_t band = c.render_h / 8;
        for (int32_t y : {0, band - 1, c.render_h - band, c.render_h - 1})
            for (int32_t x : {0, c.render_w - 1})
                EXPECT_EQ(pixel(0, x, y), 0u) << "band at " << x << ", " << y;
        EXPECT_NE(pixel(0, 0, band) & 0xFFFFFF, 0u);
        key(src_capture_proc, 0, 'V');
        key(src_capture_proc, 0, 'Q');
        key(src_capture_proc, 0, 'Z');
        // The last pixel of the render puts the zoom window at its farthest corner, while
        // letterbox, flip and centre zoom are on as well.
        env.x = c.render_w - 1;
        env.y = c.render_h - 1;
        render(src_capture_proc, 0);
        EXPECT_NE(pixel(0, c.render_w / 2, c.render_h / 2) & 0xFFFFFF, 0u);
    }
}

TEST_F(CaptureSource, DeinterlacingAveragesEveryOtherRowAndKeepsTheTopRow)
{
    ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, 64, 48, {"capture_deinterlace"}));
    place(src_capture_proc, 0);
    push(8);
    render(src_capture_proc, 0);
    auto P = [](int32_t x, int32_t y) { return capture_test_pixel(x, y, 8); };
    // Each channel is halved before the sum, so odd values lose their half: 255 and 255 give 127 +
    // 127 = 254, not 255.
    auto halves = [](uint32_t a, uint32_t b) {
        uint32_t out = 0;
        for (int i = 0; i < 32; i += 8)
            out |= (((a >> i) & 0xFF) / 2 + ((b >> i) & 0xFF) / 2) << i;
        return out;
    };
    // Memory rows are bottom first: picture row y is memory row 47 - y.
    EXPECT_EQ(differs(0,
                      [&](int32_t x, int32_t y) {
                          // Even memory rows are kept, and odd ones become the mean of the rows on
                          // either side. Picture row 2 is memory row 45 and mixes picture rows 1
                          // and 3. Memory row 47 is odd too, but it is the top row and has only
                          // one neighbour, so it is kept.
                          const int32_t m = 47 - y;
                          return m % 2 == 0 || m == 47 ? P(x, y) : halves(P(x, y + 1), P(x, y - 1));
                      }),
              "");
}

// A device larger than the render: only the rows the picture reads are
// deinterlaced, and the frame is the one the whole-frame pass gives, through
// the remap and through the zoom window wherever the pointer puts it.
TEST_F(CaptureSource, DeinterlacingALargerDeviceGivesTheWholeFramePassFrame)
{
    struct size_case {
        int32_t dev_w, dev_h, zoom_x, zoom_y;   // zoom_x < 0: no zoom
    };
    // Some heights here leave an odd number of memory rows on one side of the window, and the
    // windows reach opposite corners, so that the range of rows the source works out is tested at
    // its ends.
    const size_case cases[] = {{160, 120, -1, 0}, {150, 102, -1, 0}, {64, 98, -1, 0},  {160, 120, 0, 0},
                               {160, 120, 63, 47}, {150, 102, 20, 30}, {64, 50, 63, 0}};
    for (const size_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dev_w << "x" << c.dev_h << " zoom " << c.zoom_x << "," << c.zoom_y);
        stop();
        dev.reset();
        confman_clear();
        render_size(64, 48);
        ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, c.dev_w, c.dev_h, {"capture_deinterlace"}));
        place(src_capture_proc, 0);
        push(3);
        const int64_t w = c.dev_w, h = c.dev_h, W = 64, H = 48;
        const int32_t* table = capture_g.remap;
        size_t skip = 0;
        if (c.zoom_x >= 0) {
            key(src_capture_proc, 0, 'Z');
            env.x = c.zoom_x;
            env.y = c.zoom_y;
            // The column offset grows with the pointer, while the row offset shrinks, since memory
            // rows are bottom first. For a 150x102 device with the pointer at 20, 30: x0 = 86 * 20
            // / 63 = 27 and y0 = 54 - 54 * 30 / 47 = 20, so skip = 27 + 150 * 20 = 3027 pixels.
            const int64_t x0 = (w - W) * c.zoom_x / (W - 1), y0 = (h - H) - (h - H) * c.zoom_y / (H - 1);
            skip = (size_t)(x0 + w * y0);
            table = capture_g.zoom_map;
        }
        ASSERT_NE(table, nullptr);
        const uint32_t* ring = capture_g.ring[capture_g.write_index];
        // The expected frame starts as a copy of the source's own deinterlace frame, taken before
        // the render changes it. Whatever the pass leaves unwritten is then the same on both
        // sides.
        std::vector<uint32_t> whole(capture_g.deint_frame, capture_g.deint_frame + w * h);
        pix_deint_even(ring, whole.data(), (int)w, (int)h);
        // The last memory row has no row beyond it to mix with, so it is copied from the ring
        // unchanged.
        memcpy(whole.data() + (h - 1) * w, ring + (h - 1) * w, (size_t)w * 4);
        std::vector<uint32_t> want((size_t)W * H);
        // The map's entries count from the window's corner, so the source pointer moves on by skip
        // and the byte size given shrinks by the same amount.
        pix_remap_sized(whole.data() + skip, (size_t)(w * h - skip) * 4, want.data(), table);
        render(src_capture_proc, 0);
        EXPECT_EQ(differs(0, [&](int32_t x, int32_t y) { return want[(size_t)y * W + x]; }), "");
    }
}

// The deinterlace frame is made only for the remap, the one path that reads
// it; the fast paths show the same frame with the switch on or off.
TEST_F(CaptureSource, OnlyTheRemapMakesTheDeinterlaceFrame)
{
    struct path_case {
        int32_t render_w, render_h, dev_w, dev_h;
        uint8_t path;
    };
    const path_case cases[] = {{640, 480, 640, 480, CAPTURE_PATH_640X480},
                               {640, 480, 320, 240, CAPTURE_PATH_320X240},
                               {64, 48, 64, 48, CAPTURE_PATH_REMAP},
                               {64, 48, 320, 240, CAPTURE_PATH_REMAP}};
    for (const path_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dev_w << "x" << c.dev_h << " at " << c.render_w << "x" << c.render_h);
        std::vector<uint32_t> shown_as[2];
        // Each case runs twice from a new start, first without and then with deinterlacing.
        for (int deint = 0; deint < 2; deint++) {
            stop();
            dev.reset();
            confman_clear();
            render_size(c.render_w, c.render_h);
            if (deint)
                ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, c.dev_w, c.dev_h, {"capture_deinterlace"}));
            else
                ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, c.dev_w, c.dev_h));
            EXPECT_EQ(capture_g.path, c.path);
            EXPECT_EQ(capture_g.deint_frame != nullptr, deint && c.path == CAPTURE_PATH_REMAP);
            place(src_capture_proc, 0);
            push(5);
            render(src_capture_proc, 0);
            // The pixels are copied out because the next pass starts again and draws over the
            // slot's frames.
            shown_as[deint].assign(frame(0), frame(0) + (size_t)c.render_w * c.render_h);
        }
        // On the remap path deinterlacing changes the picture, so the two runs are compared on the
        // other paths alone.
        if (c.path != CAPTURE_PATH_REMAP)
            EXPECT_EQ(shown_as[0], shown_as[1]);
    }
}

TEST_F(CaptureSource, TheLivePictureIsOpaqueAndCopiedOncePerEngineTime)
{
    ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, 64, 48));
    picture* live = gfx_imgcache_find(CAPTURE_LIVE_NAME);
    ASSERT_EQ(live, &capture_live_picture);
    EXPECT_EQ(live->format, 1);
    place(src_capture_proc, 0);
    place(src_capture_proc, 1);
    push(1);
    engine_time_ms = 5;
    render(src_capture_proc, 0);
    auto live_is = [&](int32_t k) {
        for (int32_t y = 0; y < 48; y++)
            for (int32_t x = 0; x < 64; x++)
                if (pic_px32(live)[(size_t)y * 64 + x] != (capture_test_pixel(x, y, k) | 0xFF000000u))
                    return false;
        return true;
    };
    EXPECT_TRUE(live_is(1));
    // Slot 1 shows the new frame 2, yet the live picture keeps frame 1, because the copy for time
    // 5 was already made by slot 0's render.
    push(2);
    render(src_capture_proc, 1);
    EXPECT_EQ(shown(1), 2);
    EXPECT_TRUE(live_is(1)) << "the same engine time copies once";
    // A later engine time allows one more copy, with no further frame needed from the device.
    engine_time_ms = 6;
    render(src_capture_proc, 1);
    EXPECT_TRUE(live_is(2));
}

TEST_F(CaptureSource, AnMjpegOnlyDeviceStartsWithABlackRing)
{
    LogCapture log;
    ASSERT_TRUE(begin(PLAT_CAPTURE_MJPEG, 64, 48));
    const std::vector<std::string> lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "capture unknown format 47504a4d (0 bits)"), lines.end());
    // The source asks for YUYV before any other format, even from a device that offers MJPEG
    // alone.
    EXPECT_EQ(dev->fake.asked.front(), PLAT_CAPTURE_YUYV);
    place(src_capture_proc, 0);
    // The frame is filled with a visible colour first, so the black found below was drawn by the
    // render.
    fill(frame(0), 0x55555555);
    push(200);
    // The delivery still moves the write index although its contents are not converted, so the
    // ring entry stays black.
    EXPECT_EQ(capture_g.write_index, 1);
    render(src_capture_proc, 0);
    EXPECT_EQ(differs(0, [](int32_t, int32_t) { return 0u; }), "");
}

TEST_F(CaptureSource, AnI420DeviceShowsItsFrames)
{
    ASSERT_TRUE(begin(PLAT_CAPTURE_YU12, 64, 48));
    EXPECT_EQ(capture_g.format, CAPTURE_FMT_I420);
    place(src_capture_proc, 0);
    // 64 * 48 = 3072 brightness bytes are followed by two quarter-size colour planes of 768 bytes
    // each, 4608 in all. Colour bytes of 128 mean no colour, and brightness 235 comes out as 254
    // in each channel.
    std::vector<uint8_t> f(64 * 48 * 3 / 2, 128);
    std::fill(f.begin(), f.begin() + 64 * 48, (uint8_t)235);
    dev->fake.push(f);
    render(src_capture_proc, 0);
    EXPECT_EQ(differs(0, [](int32_t, int32_t) { return 0x00FEFEFEu; }), "");
}

TEST_F(CaptureSource, AFailedOpenRefusesTheSource)
{
    dev = std::make_unique<capture_fake_scope>(PLAT_CAPTURE_YUYV, 64, 48);
    // The fake device refuses every connection, so the start has to fail at its first step. The
    // init command is sent by hand to read the failure flag from its context.
    dev->fake.connect_index = -1;
    module_ctx ctx{};
    LogCapture log;
    call(src_capture_proc, MOD_CMD_INIT, -1, &ctx);
    EXPECT_EQ(ctx.init_failed, 1);
    EXPECT_EQ(capture_g.running.load(), 0);
    // Not started: a render clears the frame.
    place(src_capture_proc, 0);
    fill(frame(0), 0x55555555);
    render(src_capture_proc, 0);
    EXPECT_EQ(differs(0, [](int32_t, int32_t) { return 0u; }), "");
}

TEST_F(CaptureSource, ForgettingAfterAShutdownGivesBackTheRingAndAStartWorksAgain)
{
    ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, 64, 48, {"capture_buffer_size=3"}));
    place(src_capture_proc, 0);
    push(1);
    // The source is stopped first, which ends deliveries, and only then are the ring and maps
    // given up.
    stop();
    src_capture_forget();
    EXPECT_EQ(capture_g.running.load(), 0);
    EXPECT_EQ(capture_g.ring_size, 0);
    EXPECT_EQ(capture_g.ring[0], nullptr);
    // Entry 2 was the last of the three frames asked for.
    EXPECT_EQ(capture_g.ring[2], nullptr);
    EXPECT_EQ(capture_g.remap, nullptr);
    EXPECT_EQ(capture_g.deint_frame, nullptr);
    src_capture_forget();   // twice is harmless
    // The next start (on a device of its own) makes them again and shows
    // its frames.
    dev.reset();
    ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, 64, 48));
    place(src_capture_proc, 0);
    push(7);
    render(src_capture_proc, 0);
    EXPECT_EQ(shown(0), 7);
}

// A restart at a device size met just before takes that start's ring frame
// back, cleared as a fresh one is and counted the same; the two latest large
// sizes are kept, a small frame is not; frames show the same either way.
TEST_F(CaptureSource, ARestartAtARecentDeviceSizeTakesItsRingFrameBackCleared)
{
    struct step {
        int32_t w, h;
        int reused;   // index of the earlier step whose frame comes back, -1 none
    };
    // Sizes are revisited so that each rule shows. Step 3 gets the 320x240 frame back although
    // 640x480 came between, and step 6 still does after a 64x48 start, so the small frame pushed
    // nothing out. Each index names the latest step of the same size, not the first.
    const step steps[] = {
        {320, 240, -1}, {320, 240, 0}, {640, 480, -1}, {320, 240, 1},
        {640, 480, 2},  {64, 48, -1},  {320, 240, 3},  {64, 48, -1},
    };
    render_size(640, 480);
    // A first start makes the live picture, which later starts keep.
    ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, 64, 48));
    stop();
    // Giving up the ring is what makes its frame available to a later start, so every step ends
    // with the same stop and forget.
    src_capture_forget();
    dev.reset();
    confman_clear();
    std::vector<uint32_t*> frames;
    for (size_t i = 0; i < std::size(steps); i++) {
        const step& st = steps[i];
        // Read before the start, so that the difference is what this start added: 320 * 240 * 4 =
        // 307200 bytes, whether the frame is new or taken back.
        const int64_t loaded = loaded_bytes.load();
        ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, st.w, st.h, {"capture_buffer_size=1"})) << i;
        const size_t n = (size_t)st.w * st.h;
        uint32_t* ring = capture_g.ring[0];
        frames.push_back(ring);
        if (st.reused >= 0) {
            EXPECT_EQ(ring, frames[st.reused]) << i;
        }
        if (st.w != 64) {   // the ring alone (the remap adds its maps)
            EXPECT_EQ(loaded_bytes.load() - loaded, (int64_t)n * 4) << i;
        }
        // Checked before the first push. The earlier step left a picture in the frame it gave
        // back, so zeros here show that the start cleared it.
        EXPECT_TRUE(std::all_of(ring, ring + n, [](uint32_t v) { return v == 0; })) << i;
        place(src_capture_proc, 0);
        // Each step pushes a different frame number, so an old picture left in the ring could not
        // pass for the new one.
        push((int32_t)i + 2);
        render(src_capture_proc, 0);
        if (st.w == 640) {
            EXPECT_EQ(differs(0, [&](int32_t x, int32_t y) { return capture_test_pixel(x, y, (int32_t)i + 2); }), "")
                << i;
        } else {
            EXPECT_NE(ring[0], 0u) << i;   // the frame went into the ring
        }
        stop();
        src_capture_forget();
        dev.reset();
        confman_clear();
    }
}

TEST_F(CaptureSource, LinesSaveTheStyleAndTheDelay)
{
    ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, 64, 48));
    place(src_capture_proc, 0);
    EXPECT_EQ(save(src_capture_proc, 0), (std::vector<std::string>{"320240_display_smooth", "frame_delay,0"}));
    // Style names are matched without regard to case or to spaces around them.
    load(src_capture_proc, 0, " 320240_DISPLAY_MESH4X4 ");
    load(src_capture_proc, 0, "frame_delay, 77");
    // Zoom is not among the saved lines, so this one changes nothing and the save still gives the
    // same two.
    load(src_capture_proc, 0, "zoom,1");
    EXPECT_EQ(save(src_capture_proc, 0), (std::vector<std::string>{"320240_display_mesh4x4", "frame_delay,77"}));
    load(src_capture_proc, 0, "320240_display_norm");
    EXPECT_EQ(state<capture_state>(0)->display_mode, CAPTURE_DISPLAY_NORM);
}

TEST_F(CaptureSource, TheRenderMakesTheThumbnailOfAShownSlotAndTheHookOnlyShowsIt)
{
    // The panel selection is global, so it is put back at the end for the tests that follow.
    const gui_area_state_rec areas_were = gui_area_state;
    ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, 64, 48));
    module_ctx panels{};
    call(src_capture_proc, MOD_CMD_BUILD_GUI, -1, &panels);
    ASSERT_NE(panels.panel1, nullptr);
    EXPECT_EQ(panels.panel2, nullptr);
    place(src_capture_proc, 0);
    place(src_capture_proc, 1);
    push(3);
    gui_shown = 1;
    // The first area shows slot 1 and the second slot 3, so slot 0 is shown nowhere and its render
    // must not make a thumbnail.
    gui_area_state.selected_slot[0] = 1;
    gui_area_state.selected_slot[1] = 3;
    gui_area_state.current_area = 0;
    render(src_capture_proc, 0);
    EXPECT_EQ(capture_thumb_fresh[0].load(), 0);
    // The letterbox is on so that a thumbnail taken before the finishing transforms would differ
    // from one made of the final frame.
    key(src_capture_proc, 1, 'W');
    render(src_capture_proc, 1);
    EXPECT_EQ(capture_thumb_fresh[1].load(), 1);
    std::vector<uint32_t> thumb(80 * 60);
    gfx_thumb80x60(thumb.data(), frame(1));
    EXPECT_EQ(0, memcmp(thumb.data(), capture_thumbs[1].pixels, thumb.size() * 4));
    uint32_t* layer = frame(1);
    uint32_t* scratch = fx_frames[1];
    capture_panel_refresh(2);
    EXPECT_EQ(capture_thumb_fresh[1].load(), 0);
    // A letterboxed render exchanges the slot's frame with its scratch frame. Both pointers being
    // unchanged shows that the refresh used the thumbnail already made and only cleared its fresh
    // flag.
    EXPECT_EQ(frame(1), layer);
    EXPECT_EQ(fx_frames[1], scratch) << "the hook renders nothing";
    gui_area_state = areas_were;
}

TEST_F(CaptureSource, TheModuleTableRowStartsTheSource)
{
    const module_desc* row = nullptr;
    // The table ends at the row without a proc.
    for (int32_t i = 0; mod_table_rows[i].proc; i++)
        if (strcmp(mod_table_rows[i].name, "capture") == 0)
            row = &mod_table_rows[i];
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->short_name, "capture");
    EXPECT_EQ(row->kind, MOD_KIND_SOURCE);
    dev = std::make_unique<capture_fake_scope>(PLAT_CAPTURE_YUYV, 64, 48);
    start(row->proc, row->name);
    // Set by hand because this test starts the source through its table row and not through
    // begin().
    started = true;
    ASSERT_EQ(capture_g.running.load(), 1);
    place(row->proc, 0);
    std::vector<uint8_t> f(64 * 48 * 2);
    // YUYV bytes alternate between brightness and colour, so 235 and 128 make a white frame, drawn
    // as 254 in each channel.
    for (size_t i = 0; i < f.size(); i += 2) {
        f[i] = 235;
        f[i + 1] = 128;
    }
    dev->fake.push(f);
    render(row->proc, 0);
    EXPECT_EQ(differs(0, [](int32_t, int32_t) { return 0x00FEFEFEu; }), "");
}

// Four slots rendering on four threads while a 1 kHz device delivers.
TEST_F(CaptureSource, ThreadsFourSlotsRenderWhileAFastDeviceDelivers)
{
    dev = std::make_unique<capture_fake_scope>(PLAT_CAPTURE_XBGR32, 64, 48);
    dev->fake.period = std::chrono::microseconds(1000);
    // Every delivery carries the same picture, so the final check holds whichever ring entry a
    // slot happens to show.
    dev->fake.frame = device_frame(9);
    module_ctx ctx{};
    ctx.name = "capture";
    call(src_capture_proc, MOD_CMD_INIT, -1, &ctx);
    ASSERT_EQ(ctx.init_failed, 0);
    started = true;
    for (int32_t s = 0; s < 4; s++)
        place(src_capture_proc, s);
    // The slots read the ring in different ways: slot 1 at a fixed delay and slots 2 and 3 under
    // playback keys, all against the same write index.
    load(src_capture_proc, 1, "frame_delay,3");
    key(src_capture_proc, 2, 'R');
    key(src_capture_proc, 3, 'B');
    // Frames are stored only once an instance exists: count the deliveries
    // from here, or on a busy machine the ring may hold fewer frames than
    // slot 1's delay looks back.
    const uint32_t placed_at = dev->fake.delivered.load();
    // Twenty deliveries are more than the 16 ring entries, so no slot can meet an entry that was
    // never filled.
    while (dev->fake.delivered.load() < placed_at + 20)
        plat_sleep_ms(1);
    std::thread workers[4];
    for (int32_t s = 0; s < 4; s++)
        workers[s] = std::thread([this, s] {
            for (int i = 0; i < 40; i++)
                render(src_capture_proc, s);
        });
    for (std::thread& w : workers)
        w.join();
    // The device is stopped after the workers have ended and before the frames are compared.
    stop();
    EXPECT_FALSE(dev->fake.thread.joinable()) << "the close joined the capture thread";
    for (int32_t s = 0; s < 4; s++)
        EXPECT_EQ(differs(s, [](int32_t x, int32_t y) { return capture_test_pixel(x, y, 9); }), "") << s;
}

TEST_F(CaptureSource, WithoutADeviceNodeTheRealBackEndRefusesTheSource)
{
    char saved[sizeof plat_capture_node_folder];
    // The node folder is a global of the platform layer. It points at an empty folder for this one
    // start, so the result does not depend on the cameras of the machine, and it is put back
    // before the checks.
    memcpy(saved, plat_capture_node_folder, sizeof saved);
    std::filesystem::create_directory("nodes");
    snprintf(plat_capture_node_folder, sizeof plat_capture_node_folder, "%s/nodes",
             std::filesystem::current_path().c_str());
    confman_add_line("capture_device=12");
    module_ctx ctx{};
    LogCapture log;
    call(src_capture_proc, MOD_CMD_INIT, -1, &ctx);
    const std::vector<std::string> lines = log.lines();
    memcpy(plat_capture_node_folder, saved, sizeof saved);
    EXPECT_EQ(ctx.init_failed, 1);
    EXPECT_EQ(capture_g.running.load(), 0);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "error driver connect"), lines.end());
}

// The V4L2 operations on a real capture node (vivid or v4l2loopback), when
// the kernel offers one.
TEST_F(CaptureSource, ARealNodeStreamsIntoTheRing)
{
    int32_t node = -1;
    // The search ends at the first node that connects and is closed again, so that the source can
    // open it by itself.
    for (int32_t i = 0; i <= CAPTURE_DEVICE_MAX && node < 0; i++)
        if (plat_capture_v4l2.connect(i))
            node = i;
    plat_capture_v4l2.close();
    if (node < 0)
        GTEST_SKIP() << "no V4L2 capture node (vivid or v4l2loopback) on this machine";
    confman_add_line(("capture_device=" + std::to_string(node)).c_str());
    module_ctx ctx{};
    ctx.name = "capture";
    call(src_capture_proc, MOD_CMD_INIT, -1, &ctx);
    if (ctx.init_failed)
        GTEST_SKIP() << "the node offers no format the source can show";
    started = true;
    place(src_capture_proc, 0);
    // A small ring asks for fewer changes of the write index, and 4 are enough to show that the
    // stream runs.
    const int32_t want = std::min(capture_g.ring_size, 4);
    int32_t frames = 0, last = capture_g.write_index;
    for (int i = 0; i < 300 && frames < want; i++) {
        plat_sleep_ms(10);
        // The index is sampled every 10 ms, so several frames between two looks count as one. The
        // loop gives up after 300 looks, about three seconds.
        if (capture_g.write_index != last) {
            frames++;
            last = capture_g.write_index;
        }
    }
    EXPECT_GE(frames, want);
    render(src_capture_proc, 0);
    stop();
}

}  // namespace

// ---- the bounds on a large device ---------------------------------------------

using CaptureBound = CaptureSourceTest;

// Devices above 4096 x 2160 are refused with their size logged; at 4K sizes
// the ring keeps as many frames as its byte bound holds (fewer than asked
// for, the cut logged), each one there.
TEST_F(CaptureBound, LargeDevicesAreRefusedAndTheRingStaysWithinItsBytes)
{
    struct bound_case {
        uint32_t code;
        int32_t w, h;
        bool starts;
        int32_t frames;   // the ring's frames when it starts
    };
    // The second and third cases pass one limit each by two pixels while the other side is just
    // allowed. At 3840x2160 a frame takes 33177600 bytes and 8 fit; at 4096x2160 it takes 35389440
    // and 7 fit.
    const bound_case cases[] = {
        {PLAT_CAPTURE_XBGR32, 8192, 8192, false, 0},
        {PLAT_CAPTURE_YUYV, 4098, 2160, false, 0},
        {PLAT_CAPTURE_YUYV, 4096, 2162, false, 0},
        {PLAT_CAPTURE_YUYV, 3840, 2160, true, 8},
        {PLAT_CAPTURE_YUYV, 4096, 2160, true, 7},
    };
    render_size(320, 240);
    for (const bound_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        stop();
        dev.reset();
        confman_clear();
        // A new log for each case, so the counts of 1 below cover this start alone.
        LogCapture log;
        ASSERT_EQ(begin(c.code, c.w, c.h, {"capture_buffer_size=128"}), c.starts);
        const std::vector<std::string> lines = log.lines();
        const std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
        if (!c.starts) {
            EXPECT_EQ(lines_with(lines, "capture frame size " + size + " not supported"), 1);
            EXPECT_EQ(dev->fake.open, 0) << "the device is closed";
            continue;
        }
        EXPECT_EQ(capture_g.ring_size, c.frames);
        EXPECT_LE((int64_t)capture_g.ring_size * capture_g.pixels * 4, CAPTURE_RING_BYTES_MAX);
        // One more frame would pass the bound, so the ring is as long as the bound allows and not
        // merely short enough.
        EXPECT_GT((int64_t)(capture_g.ring_size + 1) * capture_g.pixels * 4, CAPTURE_RING_BYTES_MAX);
        // Entries past the ring's size must stay null, which shows that the cut came before any
        // extra frames were made.
        for (int32_t i = 0; i < CAPTURE_RING_MAX; i++)
            EXPECT_EQ(capture_g.ring[i] != nullptr, i < c.frames) << "ring frame " << i;
        EXPECT_EQ(lines_with(lines, "capture buffer cut from 128 to " + std::to_string(c.frames) + " frames of " + size),
                  1);
        // A frame still arrives and shows.
        place(src_capture_proc, 0);
        push(200);
        render(src_capture_proc, 0);
        EXPECT_EQ(capture_g.write_index, 1);
        EXPECT_NE(pixel(0, 0, 0) & 0xFFFFFF, 0u);
    }
}

// Every saved line far past its range on a device that has delivered
// frames, at both ends of the clock: the delay is taken as it is and wraps
// at the render.
TEST_F(CaptureSource, SavedLinesAtFarValuesKeepTheDelayAsItIs)
{
    ASSERT_TRUE(begin(PLAT_CAPTURE_XBGR32, 64, 48));
    place(src_capture_proc, 0);
    // Twenty pushes fill all 16 entries, so whatever entry a wrapped delay lands on holds a
    // delivered frame.
    for (int32_t k = 1; k <= 20; k++)
        push(k);
    const src_extremes_seen seen = src_play_extremes(*this, src_capture_proc, 0);
    // Both ends are stored unchanged, unlike a level that is clamped as it loads. The render has
    // to reduce them itself: INT32_MAX % 16 = 15 is the oldest frame, and INT32_MIN wraps to the
    // newest.
    src_expect_held(seen, {{0, "frame_delay", INT32_MAX}, {1, "frame_delay", INT32_MIN}});
}
