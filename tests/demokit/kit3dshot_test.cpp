// The demo kit's shot tool (tools/kit3dshot) takes the demo's own scenes,
// 0 to 7 and 9: any other scene number is refused before a display is
// opened, and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/temp_dir.h"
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

}  // namespace
