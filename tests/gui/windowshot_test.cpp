// The headless window painter (tools/windowshot): the launcher painted as the
// GUI test paints it and upright in any viewer, the main screen at its size,
// and an unknown window refused with the usage.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "config/tga.h"
#include "gfx/picture.h"
#include "tests/magick.h"
#include "tests/temp_dir.h"
#include "tests/test_paths.h"
#include "tests/tool_run.h"

namespace {

const std::string kTool = std::string(test_binary_dir()) + "/tools/windowshot/zelvane_windowshot";

// The tool's exit status, its output thrown away; -1 when it did not run.
int run_tool(std::vector<std::string> args)
{
    return tool_run(kTool, std::move(args));
}

struct WindowShot : ::testing::Test {
    temp_cwd cwd;
    std::string assets = std::string(test_source_dir()) + "/assets";

    void SetUp() override
    {
        if (!std::filesystem::exists(kTool))
            GTEST_SKIP() << "zelvane_windowshot is not built";
        ASSERT_TRUE(cwd.enter());
    }
    void TearDown() override { cwd.leave(); }
};

TEST_F(WindowShot, LauncherAsTheGuiPaintsIt)
{
    ASSERT_EQ(run_tool({assets, "setup", "shot.tga", "12", "24", "40003"}), 0);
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
    ASSERT_EQ(run_tool({assets, "main", "main.tga"}), 0);
    picture info{};
    ASSERT_EQ(tga_info("main.tga", 0, &info), 0);
    EXPECT_EQ(info.width, 1920);
    EXPECT_EQ(info.height, 1080);
    EXPECT_EQ(run_tool({assets, "nothing", "x.tga"}), 2);
    EXPECT_EQ(run_tool({"no-such-folder", "setup", "x.tga"}), 2);
    EXPECT_FALSE(std::filesystem::exists("x.tga"));
}

}  // namespace
