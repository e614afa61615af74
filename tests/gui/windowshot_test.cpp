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
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "config/tga.h"
#include "gfx/picture.h"
#include "gui/win_upbar.h"
#include "platform/plat_time.h"
#include "tests/gui/timeline_fixture.h"
#include "tests/gui/win_main_fixture.h"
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

// The tool's clock (main screen) against the top bar painted on the GUI
// harness with a clock that reads what the tool's should.
struct WindowShotClock : MainScreenFixture {
    static inline plat_local_time wanted{};
    static void wanted_clock(plat_local_time* out) { *out = wanted; }

    void SetUp() override
    {
        MainScreenFixture::SetUp();
        if (!tool_and_program_built())
            GTEST_SKIP() << "zelvane_windowshot or the program is not built";
        fps_now = 0;
        win_upbar_clock = wanted_clock;
        win_upbar_build();
        keep(&upbar_window);
    }
    void TearDown() override
    {
        win_upbar_clock = plat_local_now;
        MainScreenFixture::TearDown();
    }
};

// The main screen's top-bar clock reads noon of the shot's date plus the
// engine time's whole seconds, past midnight into the next day, not the
// machine's clock: its eight cells are the harness's painting of that time,
// every other pixel is as at engine time 0, and the same words a second
// and more apart give the same shot. The shots are taken side by side.
TEST_F(WindowShotClock, TheMainScreensClockReadsTheEngineTime)
{
    const struct {
        const char* ms;
        int hour, minute, second;
    } cases[] = {
        {"0", 12, 0, 0}, {"999", 12, 0, 0}, {"43200000", 0, 0, 0}, {"46800000", 1, 0, 0}, {"86399999", 11, 59, 59},
    };
    const int32_t n = (int32_t)std::size(cases);
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::future<int>> runs;
    for (int32_t i = 0; i < n; i++)
        runs.push_back(std::async(std::launch::async, run_tool,
                                  std::vector<std::string>{kProgram, "main", std::to_string(i) + ".tga", "6", "1",
                                                           cases[i].ms}));
    for (int32_t i = 0; i < n; i++)
        ASSERT_EQ(runs[i].get(), 0) << cases[i].ms;
    std::this_thread::sleep_until(started + std::chrono::milliseconds(1100));
    ASSERT_EQ(run_tool({kProgram, "main", "again.tga", "6", "1", "0"}), 0);

    std::vector<picture> shots(n + 1);
    for (int32_t i = 0; i <= n; i++) {
        ASSERT_EQ(tga_load(i < n ? (std::to_string(i) + ".tga").c_str() : "again.tga", 0, &shots[i]), 0);
        ASSERT_EQ(shots[i].width * shots[i].height, 1920 * 1080);
    }
    const int32_t x0 = (upbar_window.x + 12) * 8, y0 = (upbar_window.y + 4) * 8;
    const auto in_clock = [&](int32_t x, int32_t y) { return x >= x0 && x < x0 + 64 && y >= y0 && y < y0 + 8; };
    const uint32_t* first = pic_px32(&shots[0]);
    for (int32_t i = 0; i < n; i++) {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::Message() << c.ms << " ms");
        wanted = plat_local_time{2026, 6, 1, c.hour, c.minute, c.second, 0, 0, 0};
        passes();
        int32_t clock_differs = 0, rest_differs = 0;
        for (int32_t y = 0; y < 1080; y++)
            for (int32_t x = 0; x < 1920; x++) {
                const uint32_t p = pic_px32(&shots[i])[y * 1920 + x] & 0xFFFFFFu;
                if (in_clock(x, y))
                    clock_differs += p != px(x, y);
                else
                    rest_differs += p != (first[y * 1920 + x] & 0xFFFFFFu);
            }
        EXPECT_EQ(clock_differs, 0) << "the clock does not read " << c.hour << ":" << c.minute << ":" << c.second;
        EXPECT_EQ(rest_differs, 0) << "the engine time changes more than the clock";
    }
    int32_t differ = 0;
    for (int32_t i = 0; i < 1920 * 1080; i++)
        differ += (first[i] & 0xFFFFFFu) != (pic_px32(&shots[n])[i] & 0xFFFFFFu);
    EXPECT_EQ(differ, 0) << "two shots of the same words a second apart differ";
    for (picture& p : shots)
        free(p.pixels);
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
