// The difference histogram job on small generated PNG frames in a
// temporary working folder; the picture read back from "difoutput.tga".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/tga.h"
#include "gui/tools/tool_difhisto.h"
#include "tests/log_capture.h"
#include "tests/png_writer.h"
#include "tests/temp_dir.h"

namespace {

// Each test writes numbered PNG frames into "difhisto", runs the job and checks the dif_ arrays
// and the picture it leaves. The paths are relative, so the fixture must enter its temporary
// folder before anything is written.
struct Difhisto : ::testing::Test {
    temp_cwd tmp;
    picture out{};
    void SetUp() override
    {
        ASSERT_TRUE(tmp.enter());
        std::filesystem::create_directories("difhisto");
    }
    void TearDown() override
    {
        // Out starts zeroed, so this is a free of null when a test never loads the picture.
        free(out.pixels);
        tmp.leave();
    }
    // A w x h frame of one colour plus `red` on every red byte.
    static void frame(int i, int w, int h, uint8_t red)
    {
        std::vector<uint8_t> px((size_t)w * h * 3);
        for (size_t p = 0; p < px.size(); p += 3) {
            // Red stays within a byte for additions up to 155; green and blue are constant, so
            // frames differ in red alone.
            px[p] = (uint8_t)(100 + red);
            px[p + 1] = 50;
            px[p + 2] = 20;
        }
        char name[64];
        snprintf(name, sizeof name, "difhisto/frame_%04d.png", i);
        ASSERT_TRUE(test_write_png(name, w, h, 3, px));
    }
    void run()
    {
        LogCapture log;
        tool_difhisto_run();
        log.lines();
        ASSERT_EQ(tga_load("difoutput.tga", 0, &out), 0);
        ASSERT_EQ(out.width, DIFHISTO_FRAMES);
        ASSERT_EQ(out.height, DIFHISTO_HEIGHT);
    }
    // Masks off the top byte, leaving 0xRRGGBB.
    uint32_t at(int x, int y) const { return pic_px32(&out)[(size_t)y * out.width + x] & 0xFFFFFF; }
};

TEST_F(Difhisto, FrameZeroAlone)
{
    frame(0, 4, 3, 0);
    run();
    // Compares red alone because row 255 is white here, not red.
    for (int y = 0; y < 256; y++)
        ASSERT_EQ(at(0, y) & 0xFF0000, 0xFF0000u) << y;
    EXPECT_EQ(at(0, 254), 0xFF0000u);
    // Row 255 is a white base line over the full width, with or without frames.
    for (int x : {0, 1, 2000, DIFHISTO_FRAMES - 1})
        EXPECT_EQ(at(x, 255), 0xFFFFFFu) << x;
    EXPECT_EQ(at(1, 254), 0u);
    EXPECT_EQ(at(0, 256), 0xFF0000u);
    EXPECT_EQ(at(0, 511), 0xFF0000u);
    EXPECT_EQ(at(1, 300), 0u);
    EXPECT_EQ(at(DIFHISTO_FRAMES - 1, 511), 0u);
}

TEST_F(Difhisto, EqualFramesGiveNothing)
{
    frame(0, 4, 3, 0);
    frame(1, 4, 3, 0);
    run();
    EXPECT_EQ(dif_r[1] + dif_b[1] + dif_g[1], 0);
    EXPECT_EQ(at(1, 255), 0xFFFFFFu);
    EXPECT_EQ(at(1, 254), 0u);
    EXPECT_EQ(at(1, 400), 0u);
}

TEST_F(Difhisto, RedPlusTenGivesAnElevenPixelBar)
{
    frame(0, 4, 3, 0);
    frame(1, 4, 3, 10);
    run();
    // The average over the pixels, not the sum: 12 pixels that each differ by 10 give 10, not 120.
    EXPECT_EQ(dif_r[1], 10);
    EXPECT_EQ(dif_b[1], 0);
    EXPECT_EQ(dif_g[1], 0);
    EXPECT_EQ(at(1, 255), 0xFFFFFFu);
    // Ten red rows, 245 to 254, stand on the white row 255, which makes eleven. The lower half
    // shows the difference as a colour instead, 10 in the red byte.
    for (int y = 245; y < 255; y++)
        EXPECT_EQ(at(1, y), 0xFF0000u) << y;
    EXPECT_EQ(at(1, 244), 0u);
    EXPECT_EQ(at(1, 256), 0x0A0000u);
    EXPECT_EQ(at(1, 511), 0x0A0000u);
}

TEST_F(Difhisto, AFrameOfAnotherSizeEndsTheReading)
{
    frame(0, 4, 3, 0);
    frame(1, 5, 3, 30);
    frame(2, 4, 3, 40);
    // Captures the log itself, since run() does not hand its lines on.
    LogCapture log;
    tool_difhisto_run();
    auto lines = log.lines();
    // The spelling and the backslash are part of the text the tool logs.
    EXPECT_EQ(lines_with(lines, "errrorr difhisto\\frame_0001.png"), 1);
    // Frame 2 has the right size again but is not reached; its added red of 40 would otherwise
    // show in dif_r[2].
    EXPECT_EQ(lines_with(lines, "frame_0002"), 0);
    EXPECT_EQ(dif_r[1], 0);
    EXPECT_EQ(dif_r[2], 0);
    EXPECT_TRUE(std::filesystem::exists("difoutput.tga"));
}

}  // namespace
