// The headless window painter (tools/windowshot) on the program's pack: the
// launcher painted as the GUI test paints it and upright in any viewer, the
// main screen at its size with the show's data (its timeline window's texts
// and pictures as the kit paints them, no line of missing data, its clock
// read from the tool's words), and an unknown window, a folder or a file
// without a pack refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "config/tga.h"
#include "gfx/picture.h"
#include "tests/gui/timeline_fixture.h"
#include "tests/magick.h"
#include "tests/temp_dir.h"
#include "tests/test_paths.h"
#include "tests/tool_run.h"

namespace {

const std::string kTool = std::string(test_binary_dir()) + "/tools/windowshot/zelvane_windowshot";
const std::string kProgram = std::string(test_binary_dir()) + "/zelvane";

// The tool's exit status, its output thrown away; -1 when it did not run.
int run_tool(std::vector<std::string> args)
{
    return tool_run(kTool, std::move(args));
}

// The same, its stderr kept in "err.txt".
int run_tool_kept(std::vector<std::string> args)
{
    return tool_run_to(kTool, std::move(args), "/dev/null", "err.txt");
}

bool tool_and_program_built()
{
    return std::filesystem::exists(kTool) && std::filesystem::exists(kProgram);
}

struct WindowShot : ::testing::Test {
    temp_cwd cwd;

    void SetUp() override
    {
        if (!tool_and_program_built())
            GTEST_SKIP() << "zelvane_windowshot or the program is not built";
        ASSERT_TRUE(cwd.enter());
    }
    void TearDown() override { cwd.leave(); }
};

TEST_F(WindowShot, LauncherAsTheGuiPaintsIt)
{
    ASSERT_EQ(run_tool({kProgram, "setup", "shot.tga", "12", "24", "40003"}), 0);
    picture shot{}, golden{};
    ASSERT_EQ(tga_load("shot.tga", 0, &shot), 0);
    const std::string path = std::string(test_data_dir()) + "/gui/setup_launcher_dec24.tga";
    ASSERT_EQ(tga_load(path.c_str(), 0, &golden), 0);
    ASSERT_EQ(shot.width, 960);
    ASSERT_EQ(shot.height, 296);
    ASSERT_EQ(golden.width, 960);
    // The title picture with the title line: every pixel as in the golden
    // picture (below it the surfaces start from different fills).
    int32_t differ = 0;
    for (int32_t i = 0; i < 960 * 280; i++)
        differ += (pic_px32(&shot)[i] & 0xFFFFFFu) != (pic_px32(&golden)[i] & 0xFFFFFFu);
    EXPECT_EQ(differ, 0);
    // The title on top whether a viewer shows the rows as stored or honours
    // the file's origin.
    if (magick_present()) {
        for (const magick_reading& how : magick_readings)
            EXPECT_EQ(magick_rows_differ("shot.tga", how, pic_px32(&golden), 960, 296, 280), 0) << how.name;
    }
    free(shot.pixels);
    free(golden.pixels);
}

TEST_F(WindowShot, MainScreenAndUnknownWindows)
{
    ASSERT_EQ(run_tool({kProgram, "main", "main.tga"}), 0);
    picture info{};
    ASSERT_EQ(tga_info("main.tga", 0, &info), 0);
    EXPECT_EQ(info.width, 1920);
    EXPECT_EQ(info.height, 1080);
    const std::string assets = std::string(test_source_dir()) + "/assets";
    EXPECT_EQ(run_tool({kProgram, "nothing", "x.tga"}), 2);
    EXPECT_EQ(run_tool({"no-such-program", "setup", "x.tga"}), 2);
    EXPECT_EQ(run_tool({assets, "setup", "x.tga"}), 2) << "a folder is no program";
    EXPECT_EQ(run_tool({kTool, "setup", "x.tga"}), 1) << "the tool carries no pack";
    EXPECT_FALSE(std::filesystem::exists("x.tga"));
}

// The main screen's top-bar clock reads noon of the shot's date plus the
// engine time, not the machine's clock: the same words a second and more
// apart give the same shot, and an engine time of 1 h 2 min 3 s changes
// only the clock's eight cells (one text row of the top bar).
TEST_F(WindowShot, TheMainScreensClockReadsTheEngineTime)
{
    ASSERT_EQ(run_tool({kProgram, "main", "a.tga", "6", "1", "0"}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ASSERT_EQ(run_tool({kProgram, "main", "b.tga", "6", "1", "0"}), 0);
    ASSERT_EQ(run_tool({kProgram, "main", "c.tga", "6", "1", "3723000"}), 0);
    picture a{}, b{}, c{};
    ASSERT_EQ(tga_load("a.tga", 0, &a), 0);
    ASSERT_EQ(tga_load("b.tga", 0, &b), 0);
    ASSERT_EQ(tga_load("c.tga", 0, &c), 0);
    ASSERT_EQ(a.width * a.height, 1920 * 1080);
    int32_t differ_b = 0, differ_c = 0, x0 = 1920, x1 = -1, y0 = 1080, y1 = -1;
    for (int32_t y = 0; y < 1080; y++)
        for (int32_t x = 0; x < 1920; x++) {
            const uint32_t pa = pic_px32(&a)[y * 1920 + x] & 0xFFFFFFu;
            differ_b += pa != (pic_px32(&b)[y * 1920 + x] & 0xFFFFFFu);
            if (pa != (pic_px32(&c)[y * 1920 + x] & 0xFFFFFFu)) {
                differ_c++;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
    EXPECT_EQ(differ_b, 0) << "two shots of the same words differ";
    EXPECT_GT(differ_c, 0) << "the engine time does not move the clock";
    EXPECT_LT(x1 - x0, 64) << "pixels changed from x " << x0 << " to " << x1;
    EXPECT_EQ(y0 / 8, y1 / 8) << "pixels changed from row " << y0 << " to " << y1;
    free(a.pixels);
    free(b.pixels);
    free(c.pixels);
}

// The main screen's timeline window as the kit paints it on the GUI harness
// with the show's pictures and the font made by our code: the tool's shot
// holds the same pixels (its texts in the pack's font, its pictures from the
// pack), and the tool names no missing data.
struct WindowShotMain : TimelineFixture {
    void SetUp() override
    {
        if (!tool_and_program_built())
            GTEST_SKIP() << "zelvane_windowshot or the program is not built";
        timeline_start(1920, 1080);
    }
};

TEST_F(WindowShotMain, TheTimelineWindowAsTheKitPaintsItAndNoDataMissing)
{
    ASSERT_EQ(run_tool_kept({kProgram, "main", "main.tga"}), 0);
    const std::vector<uint8_t> err = test_read_file("err.txt");
    EXPECT_EQ(std::string(err.begin(), err.end()), "") << "no line of missing data";
    picture shot{};
    ASSERT_EQ(tga_load("main.tga", 0, &shot), 0);
    ASSERT_EQ(shot.width, 1920);
    ASSERT_EQ(shot.height, 1080);

    // The tool's passes: the pictures first, then the texts that change.
    timeline_window_build();
    for (int32_t i = 0; i < 4; i++) {
        if (i == 2)
            engine_time_ms++;
        pass();
    }
    // The transport icons, "loop", the times, "CURSOR", the ruler with its
    // labels, "scale", "position", the save button and "DURATION".
    const int32_t y0 = TIMELINE_WINDOW_ROW * 8, w = TIMELINE_WINDOW_W * 8, h = TIMELINE_WINDOW_H * 8;
    int32_t differ = 0, text = 0;
    for (int32_t y = y0; y < y0 + h; y++)
        for (int32_t x = 0; x < w; x++) {
            const uint32_t want = at(x, y) & 0xFFFFFFu;
            differ += (pic_px32(&shot)[y * 1920 + x] & 0xFFFFFFu) != want;
            text += want == 0xFFFFFFu;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(text, 1000) << "the window's white texts painted";
    free(shot.pixels);
}

}  // namespace
