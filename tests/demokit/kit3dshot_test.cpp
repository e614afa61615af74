// The demo kit's shot tool (tools/kit3dshot) takes the demo's own scenes,
// 0 to 7 and 9: any other scene number is refused before a display is
// opened, and nothing is written; a frame it writes stands upright in any
// viewer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/magick.h"
#include "tests/temp_dir.h"
#include "tests/test_files.h"
#include "tests/test_paths.h"
#include "tests/tool_run.h"
#include "tests/x_server.h"

namespace {

const std::string kTool = std::string(test_binary_dir()) + "/tools/kit3dshot/zelvane_kit3dshot";

struct Kit3dShot : TempDirTest {
    void SetUp() override
    {
        TempDirTest::SetUp();
        if (!std::filesystem::exists(kTool))
            GTEST_SKIP() << "zelvane_kit3dshot is not built";
    }
};

TEST_F(Kit3dShot, SceneEightAndNumbersPastTheDemosAreRefused)
{
    for (const char* scene : {"8", "10", "-1", "09", "x", ""}) {
        SCOPED_TRACE(scene);
        EXPECT_EQ(tool_run(kTool, {"shot.tga", scene, "5"}), 2);
        EXPECT_FALSE(std::filesystem::exists("shot.tga"));
    }
}

TEST_F(Kit3dShot, SceneNineIsWritten)
{
    if (access(X_SERVER_PROGRAM, X_OK) != 0)
        GTEST_SKIP() << X_SERVER_PROGRAM << " is not installed";
    XServer x(5000);
    if (x.display.empty())
        GTEST_SKIP() << "no X server of our own";
    EXPECT_EQ(tool_run(kTool, {"shot.tga", "9", "5"}), 0);
    EXPECT_EQ(std::filesystem::file_size("shot.tga"), 18u + 1280u * 720u * 3u);
}

// Scene 2 at 10 s: the striped floor, shades of (0.4, 0, 0.2), fills the
// bottom of the frame as the show shows it and none of its upper half,
// whether a viewer shows the rows as stored or honours the file's origin.
TEST_F(Kit3dShot, TheFloorLiesAtTheBottomInEveryViewer)
{
    if (access(X_SERVER_PROGRAM, X_OK) != 0)
        GTEST_SKIP() << X_SERVER_PROGRAM << " is not installed";
    if (!magick_present())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    XServer x(5000);
    if (x.display.empty())
        GTEST_SKIP() << "no X server of our own";
    ASSERT_EQ(tool_run_to(kTool, {"shot.tga", "2", "10"}, "out.txt", "err.txt"), 0) << [] {
        const std::vector<uint8_t> err = test_read_file("err.txt");
        return std::string(err.begin(), err.end());
    }();
    const size_t w = 1280, h = 720;
    for (const magick_reading& how : magick_readings) {
        SCOPED_TRACE(how.name);
        const std::vector<uint8_t> rgb = magick_decode("shot.tga", "rgb", how.options);
        ASSERT_EQ(rgb.size(), w * h * 3);
        // Floor pixels in the upper half, and in the lowest sixth.
        size_t upper = 0, lowest = 0;
        for (size_t y = 0; y < h; y++)
            for (size_t x = 0; x < w; x++) {
                const uint8_t* p = &rgb[(y * w + x) * 3];
                const bool floor = p[0] != 0 && p[1] == 0 && p[2] != 0;
                upper += floor && y < h / 2;
                lowest += floor && y >= h - h / 6;
            }
        EXPECT_EQ(upper, 0u);
        EXPECT_GE(lowest * 4, w * (h / 6)) << lowest;
    }
}

}  // namespace
