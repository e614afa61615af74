#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/app_present.h"
#include "config/confman.h"
#include "gfx/bilinear_weights.h"
#include "gfx/scalers.h"
#include "tests/gfx/gfx_test_frame.h"

namespace {

// A locked buffer of w x h pixels whose rows are `gap` bytes longer, filled
// with a non-black value, with a guard row after it.
struct buffer {
    int32_t w, h, pitch;
    std::vector<uint32_t> px;

    buffer(int32_t width, int32_t height, int32_t gap_pixels = 3)
        : w(width), h(height), pitch((width + gap_pixels) * 4), px((size_t)(width + gap_pixels) * (height + 1), 0x77777777u)
    {
    }
    uint8_t* bits() { return (uint8_t*)px.data(); }
    uint32_t at(int32_t x, int32_t y) const { return px[(size_t)y * (pitch / 4) + x]; }
    // Gaps after each row and the guard row still hold the fill.
    bool gaps_untouched() const
    {
        for (int32_t y = 0; y <= h; y++)
            for (int32_t x = y == h ? 0 : w; x < pitch / 4; x++)
                if (at(x, y) != 0x77777777u)
                    return false;
        return true;
    }
};

struct DispWriters : GfxFixture {
    std::vector<uint32_t> frame;

    void SetUp() override
    {
        GfxFixture::SetUp();
        gfx_bilinear_weights_init();
        confman_clear();
        run_state.store(RUN_STATE_RUNNING);
        output_mode_nostretch = output_mode_keep_aspect = 0;
        keep_aspect_left = 0;
    }
    void TearDown() override
    {
        confman_clear();
        run_state.store(RUN_STATE_RUNNING);
        out_frame = nullptr;
        GfxFixture::TearDown();
    }
    // A frame of irregular pixels, the display mode and the shown rows.
    void setup(int32_t fw, int32_t fh, int32_t mode_w, int32_t mode_h)
    {
        size(fw, fh);
        frame.assign((size_t)fw * fh, 0);
        uint32_t s = 99;
        for (auto& p : frame)
            p = (s = s * 1103515245u + 12345u) >> 3;
        out_frame = frame.data();
        output_mode_width = mode_w;
        output_mode_height = mode_h;
        scanline_start = 0;
        scanline_end = fh - 1;
    }
    // gfx_scale_bilinear32 of frame columns left .. left + cols - 1, rows
    // first .. last into w x h, over a buffer of 0x77 bytes as the writer's.
    std::vector<uint32_t> scaled(int32_t w, int32_t h, int32_t left, int32_t cols, int32_t first, int32_t last)
    {
        std::vector<uint32_t> out((size_t)w * h, 0x77777777u);
        gfx_scale_bilinear32(out.data(), w, h, frame.data() + (size_t)first * frame_width + left, cols,
                             last - first + 1, frame_width, w);
        return out;
    }
    // The buffer shows `img` (w x h) from row top, black rows elsewhere.
    void expect_image(const buffer& b, const std::vector<uint32_t>& img, int32_t w, int32_t h, int32_t top)
    {
        for (int32_t y = 0; y < b.h; y++)
            for (int32_t x = 0; x < b.w; x++) {
                bool in = y >= top && y < top + h && x < w;
                ASSERT_EQ(b.at(x, y), in ? img[(size_t)(y - top) * w + x] : 0u) << x << "," << y;
            }
        EXPECT_TRUE(b.gaps_untouched());
    }
};

TEST_F(DispWriters, FrameSizeModeIsCopiedStraight)
{
    setup(40, 12, 40, 12);
    buffer b(40, 12);
    disp_output_writer(b.bits(), b.pitch, b.w, b.h);
    expect_image(b, frame, 40, 12, 0);
}

TEST_F(DispWriters, LetterboxTopOffsetAndSqueeze)
{
    // 640 x 480 on 1280 x 1024: 960 rows starting at row 32.
    setup(640, 480, 1280, 1024);
    output_mode_nostretch = 1;
    buffer b(1280, 1024);
    disp_output_writer(b.bits(), b.pitch, b.w, b.h);
    expect_image(b, scaled(1280, 960, 0, 640, 0, 479), 1280, 960, 32);

    // On 1280 x 720 the scaled height 960 does not fit: the whole display.
    setup(640, 480, 1280, 720);
    output_mode_nostretch = 1;
    buffer c(1280, 720);
    disp_output_writer(c.bits(), c.pitch, c.w, c.h);
    expect_image(c, scaled(1280, 720, 0, 640, 0, 479), 1280, 720, 0);
}

TEST_F(DispWriters, ShownRowsAreScaledToTheWholeDisplay)
{
    setup(64, 48, 100, 50);
    scanline_start = 0;
    scanline_end = 20;
    buffer b(100, 50);
    disp_output_writer(b.bits(), b.pitch, b.w, b.h);
    expect_image(b, scaled(100, 50, 0, 64, 0, 20), 100, 50, 0);

    // Rows outside the frame are kept inside it.
    scanline_start = -5;
    scanline_end = 4000;
    buffer c(100, 50);
    disp_output_writer(c.bits(), c.pitch, c.w, c.h);
    expect_image(c, scaled(100, 50, 0, 64, 0, 47), 100, 50, 0);
}

TEST_F(DispWriters, KeepAspectCutsColumnsOnEachSide)
{
    // 1920 x 1080 on 1280 x 1024 shows columns 285 .. 1634.
    setup(1920, 1080, 1280, 1024);
    output_mode_keep_aspect = 1;
    keep_aspect_left = 285;
    buffer b(1280, 1024, 0);
    disp_output_writer(b.bits(), b.pitch, b.w, b.h);
    expect_image(b, scaled(1280, 1024, 285, 1350, 0, 1079), 1280, 1024, 0);

    // A frame narrower than the display's aspect has nothing to cut.
    setup(64, 48, 200, 50);
    output_mode_keep_aspect = 1;
    keep_aspect_left = -50;
    buffer c(200, 50);
    disp_output_writer(c.bits(), c.pitch, c.w, c.h);
    expect_image(c, scaled(200, 50, 0, 64, 0, 47), 200, 50, 0);
}

TEST_F(DispWriters, WritersStayInsideSmallerBuffers)
{
    // The output mode asks for more than the buffer holds: the frame is
    // scaled to what the buffer holds.
    setup(64, 48, 64, 48);
    buffer b(30, 20);
    disp_output_writer(b.bits(), b.pitch, b.w, b.h);
    expect_image(b, scaled(30, 20, 0, 64, 0, 47), 30, 20, 0);

    // The GUI writer copies the frame as it is, as far as the buffer goes,
    // and clears what the frame does not cover.
    buffer g(30, 20);
    disp_gui_writer(g.bits(), g.pitch, g.w, g.h);
    for (int32_t y = 0; y < 20; y++)
        for (int32_t x = 0; x < 30; x++)
            ASSERT_EQ(g.at(x, y), frame[(size_t)y * 64 + x]);
    EXPECT_TRUE(g.gaps_untouched());
    buffer big(80, 50);
    disp_gui_writer(big.bits(), big.pitch, big.w, big.h);
    EXPECT_EQ(big.at(63, 47), frame[(size_t)47 * 64 + 63]);
    EXPECT_EQ(big.at(64, 0), 0u);
    EXPECT_EQ(big.at(0, 48), 0u);
    EXPECT_TRUE(big.gaps_untouched());

    // No frame: nothing written.
    out_frame = nullptr;
    buffer n(8, 8);
    disp_output_writer(n.bits(), n.pitch, n.w, n.h);
    disp_gui_writer(n.bits(), n.pitch, n.w, n.h);
    EXPECT_EQ(n.at(0, 0), 0x77777777u);
}

TEST_F(DispWriters, ShutdownPicturesOnTheLastFrames)
{
    // An added white 2 x 2 picture lands in the middle of the frame.
    setup(16, 16, 16, 16);
    std::fill(frame.begin(), frame.end(), 0x10101010u);
    uint32_t white[4] = {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF};
    disp_shutdown_pics[2] = picture{PIC_32BIT, 2, 2, white, nullptr, nullptr, 0};
    buffer b(16, 16);
    disp_output_writer(b.bits(), b.pitch, b.w, b.h);
    EXPECT_EQ(b.at(7, 7), 0x10101010u);  // running: not drawn

    run_state.store(RUN_STATE_QUIT);
    confman_add_line("no_shutdown_logo");
    disp_output_writer(b.bits(), b.pitch, b.w, b.h);
    EXPECT_EQ(b.at(7, 7), 0x10101010u);

    confman_clear();
    disp_output_writer(b.bits(), b.pitch, b.w, b.h);
    EXPECT_EQ(b.at(7, 7) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(b.at(8, 8) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(b.at(6, 7), 0x10101010u);
    EXPECT_EQ(b.at(9, 8), 0x10101010u);
    disp_shutdown_pics[2] = picture{};
}

}  // namespace
