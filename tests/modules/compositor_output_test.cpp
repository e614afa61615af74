// The output stage: shift with wrap-around, mask, master level, scanline
// blanking, the info picture; and a solo frame passing the stage alone.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "compositor_fixture.h"
#include "mixer/mixer.h"
#include "mixer/xfade.h"
#include "modules/compositor.h"
#include "modules/compositor_output.h"
#include "modules/mod_slot.h"

// Runs the output stage alone, without modules or faders. It keeps and restores its own small set
// of globals instead of building on CompositorTest.
struct OutputStageTest : ::testing::Test {
    int32_t w, h, sx, sy;
    uint32_t *out, *fx0;
    picture shader, badge;
    mixer_state_rec mixer;
    uint8_t badge_was;
    // Backing for the output frame [0] and the work frame [1]. Which global points at which can
    // change during a test, since the stage may exchange them.
    std::vector<uint32_t> frames[2];

    void SetUp() override
    {
        w = frame_width, h = frame_height, sx = output_shift_x, sy = output_shift_y;
        out = out_frame, fx0 = fx_frames[0];
        shader = output_shader, badge = output_badge_picture;
        mixer = mixer_state;
        badge_was = badge_on;
        // Everything the stage could apply is switched off here, so each test turns on just the
        // effect it checks.
        output_shader = picture{};
        output_badge_picture = picture{};
        output_shift_x = output_shift_y = 0;
        badge_on = 0;
        mixer_reset();
    }
    // Runs before the frames member is destroyed, so the globals do not keep pointers into it.
    void TearDown() override
    {
        frame_width = w, frame_height = h, output_shift_x = sx, output_shift_y = sy;
        out_frame = out, fx_frames[0] = fx0;
        output_shader = shader, output_badge_picture = badge;
        mixer_state = mixer;
        badge_on = badge_was;
    }
    // Frames of W x H; the output pixel (x, y) holds x + 1000 y.
    void size(int32_t W, int32_t H)
    {
        // Refills both buffers and points the globals at them again, which also undoes an exchange
        // left by an earlier output_finish.
        frame_width = W, frame_height = H;
        for (auto& f : frames)
            f.assign((size_t)W * (H + 1), 0);
        out_frame = frames[0].data();
        fx_frames[0] = frames[1].data();
        for (int32_t y = 0; y < H; y++)
            for (int32_t x = 0; x < W; x++)
                out_frame[(size_t)y * W + x] = (uint32_t)(x + 1000 * y);
    }
    // Reads through the global, so after an exchange it shows the new output frame.
    uint32_t at(int32_t x, int32_t y) const { return out_frame[(size_t)y * frame_width + x]; }
};

TEST_F(OutputStageTest, ShiftMovesTheOutputRightAndUpWithWrapAround)
{
    size(640, 4);
    output_shift_x = 10;
    uint32_t* before = out_frame;
    output_finish();
    EXPECT_NE(out_frame, before) << "exchanged with the work frame";
    // Each output pixel comes from x - 10, wrapped at 640: column 0 takes 630, column 9 takes 639
    // and column 10 takes 0.
    EXPECT_EQ(at(0, 0), 630u);
    EXPECT_EQ(at(9, 2), 639u + 2000);
    EXPECT_EQ(at(10, 3), 3000u);

    size(16, 8);
    output_shift_x = 3;
    output_shift_y = 2;
    output_finish();
    // Vertically the source row is y + 2, wrapped at 8. Pixel (0, 0) comes from (13, 2), hence
    // 2013; pixel (5, 7) comes from x = 2 and row 9 - 8 = 1, hence 1002.
    EXPECT_EQ(at(0, 0), 13u + 2000);
    EXPECT_EQ(at(5, 7), 2u + 1000);

    size(16, 8);
    output_shift_x = output_shift_y = 0;
    before = out_frame;
    output_finish();
    EXPECT_EQ(out_frame, before) << "no shift, no exchange";
    EXPECT_EQ(at(5, 7), 7005u);
}

TEST_F(OutputStageTest, MasterLevelHalvesAndClearsAlphaButFullLevelTouchesNothing)
{
    size(4, 2);
    out_frame[0] = 0xFF80FF01;
    out_frame[1] = 0x7F030405;
    mixer_state.master_level = 255;
    output_finish();
    EXPECT_EQ(out_frame[0], 0xFF80FF01u);
    EXPECT_EQ(out_frame[1], 0x7F030405u);
    // Full level left the pixels alone, so this pass starts from the original values. Each colour
    // byte becomes floor(c x 128 / 256): 0xFF gives 0x7F, 0x05 gives 0x02 and 0x01 gives 0. Alpha
    // drops to 0.
    mixer_state.master_level = 128;
    output_finish();
    EXPECT_EQ(out_frame[0], 0x00407F00u);
    EXPECT_EQ(out_frame[1], 0x00010202u);
    mixer_state.master_level = 0;
    output_finish();
    EXPECT_EQ(out_frame[0], 0u);
}

TEST_F(OutputStageTest, TheMaskMultipliesEveryByteWhenItHasTheFrameSize)
{
    size(4, 2);
    std::vector<uint32_t> mask(8, 0x80FF4000);
    out_frame[0] = 0xFFFF80C8;
    output_shader = picture{PIC_32BIT, 4, 2, mask.data(), nullptr, nullptr, 0};
    output_finish();
    // Byte by byte: FF x 80 gives 7F, FF x FF gives FE, 80 x 40 gives 20 and C8 x 00 gives 00.
    EXPECT_EQ(out_frame[0], 0x7FFE2000u) << "floor(out x mask / 256), alpha included";
    // 2 x 4 has as many pixels as the 4 x 2 frame, so this tells a comparison of width and height
    // from one of pixel counts.
    output_shader.width = 2;
    output_shader.height = 4;
    out_frame[0] = 0xFFFF80C8;
    output_finish();
    EXPECT_EQ(out_frame[0], 0xFFFF80C8u) << "another shape: no mask";
    // Drops the pointer to the local mask before the vector goes away.
    output_shader = picture{};
}

TEST_F(OutputStageTest, ScanlineBlankingClearsTheTopAndBottomRows)
{
    // Two frame heights show that the 60 rows are not scaled: at 480 rows 0-59 and 420-479 go
    // black, at 1080 rows 0-59 and 1020-1079.
    for (int32_t H : {480, 1080}) {
        size(8, H);
        mixer_state.output_scanline_blank = 1;
        mixer_state.output_scanline_blank_top_hei = 60;
        mixer_state.output_scanline_blank_bottom_hei = 60;
        output_finish();
        for (int32_t y = 0; y < H; y++) {
            const bool blank = y < 60 || y >= H - 60;
            ASSERT_EQ(at(3, y), blank ? 0u : (uint32_t)(3 + 1000 * y)) << H << " row " << y;
        }
    }
    size(8, 10);
    // A top height of 50 on a 10-row frame has to stop at the last row, and a negative bottom
    // height must not reach outside the frame.
    mixer_state.output_scanline_blank_top_hei = 50;
    mixer_state.output_scanline_blank_bottom_hei = -3;
    output_finish();
    EXPECT_EQ(at(7, 9), 0u) << "heights held to the frame";
    mixer_state.output_scanline_blank = 0;
    size(8, 10);
    output_finish();
    // This pixel holds 0 even when nothing is cleared; the next check, on a pixel holding 1, is
    // the one that shows blanking is off.
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(at(1, 0), 1u) << "off: nothing cleared";
}

TEST_F(OutputStageTest, TheInfoPictureIsAddedAt560By20WhileSwitchedOn)
{
    // Just large enough to hold the 2 x 2 picture at its fixed place.
    size(600, 30);
    std::vector<uint32_t> pic = {0x00010101, 0x00FFFFFF, 0x00000002, 0x00000003};
    output_badge_picture = picture{PIC_32BIT, 2, 2, pic.data(), nullptr, nullptr, 0};
    output_badge();
    EXPECT_EQ(at(560, 20), 560u + 20000) << "off";
    badge_on = 1;
    output_badge();
    const uint32_t a = 560 + 20000, b = 561 + 20000, c = 560 + 21000;
    // Expected sum, byte by byte and held at 255. For example 20560 is 0x5050, and adding 0x010101
    // gives 0x015151; adding 0xFFFFFF to 0x5051 fills all three colour bytes.
    auto add = [](uint32_t x, uint32_t y) {
        uint32_t r = 0;
        for (int s = 0; s < 32; s += 8)
            r |= std::min(255u, (x >> s & 0xFF) + (y >> s & 0xFF)) << s;
        return r;
    };
    EXPECT_EQ(at(560, 20), add(a, 0x00010101));
    EXPECT_EQ(at(561, 20), add(b, 0x00FFFFFF));
    EXPECT_EQ(at(560, 21), add(c, 2));
    // First pixel to the right of the picture, which must stay as it was.
    EXPECT_EQ(at(562, 20), 562u + 20000);
    output_badge_picture = picture{};
}

// A solo slot's frame: its layer through the output stage, with no transition
// step and no GL mix point.
TEST_F(CompositorTest, ASoloSlotGetsTheOutputStageButNoTransition)
{
    // The fixture's saved set has no entry for the transition record, so this test keeps it and
    // puts it back itself.
    const xfade_run_rec run = xfade_run;
    const mixer_state_rec m = mixer_state;
    mod_slots[2].solo = 1;
    mixer_state.output_scanline_blank = 1;
    mixer_state.output_scanline_blank_top_hei = 1;
    mixer_state.output_scanline_blank_bottom_hei = 1;
    // Leaves a transition waiting to start; a frame that ran the transition step would move the
    // state on from XFADE_START.
    xfade_request(XFADE_CROSS, 1000, 0, XFADE_START);
    frame();
    EXPECT_EQ(xfade_run.state, XFADE_START) << "the transition waits";
    EXPECT_TRUE(gl_points.empty());
    // With H = 4 and one row blanked at each end, row 1 shows the untouched layer. It is compared
    // with alpha, so a master level pass would be noticed as well.
    for (int x = 0; x < W; x++) {
        EXPECT_EQ(out_frame[x], 0u) << "top row blanked";
        EXPECT_EQ(out_frame[W + x], LAYER[2]) << "the solo layer";
        EXPECT_EQ(out_frame[(H - 1) * W + x], 0u) << "bottom row blanked";
    }
    xfade_run = run;
    mixer_state.output_scanline_blank = m.output_scanline_blank;
    mod_slots[2].solo = 0;
}
