// The source shot tool (tools/sourceshot): a source the show does not load,
// started through its row on the program's pack, gives the frame the source
// harness renders from the same steps; an unknown source writes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/engine_state.h"
#include "config/tga.h"
#include "platform/plat_rand.h"
#include "sources/generative/src_plasma.h"
#include "tests/sources/source_harness.h"
#include "tests/test_paths.h"
#include "tests/tool_run.h"

namespace {

const std::string kTool = std::string(test_binary_dir()) + "/tools/sourceshot/zelvane_sourceshot";
const std::string kProgram = std::string(test_binary_dir()) + "/zelvane";

// The tool's exit status, its output thrown away; -1 when it did not run.
int run_tool(std::vector<std::string> args)
{
    return tool_run(kTool, std::move(args));
}

struct SourceShot : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        if (!std::filesystem::exists(kTool) || !std::filesystem::exists(kProgram))
            GTEST_SKIP() << "zelvane_sourceshot or the program is not built";
    }
};

TEST_F(SourceShot, PlasmaThroughItsRowIsTheHarnesssFrame)
{
    ASSERT_EQ(run_tool({kProgram, "plasma", "shot.tga", "100", "plasma1_tx,1500"}), 0);
    picture shot{};
    ASSERT_EQ(tga_load("shot.tga", 0, &shot), 0);
    ASSERT_EQ(shot.width, 1920);
    ASSERT_EQ(shot.height, 1080);

    // The same steps in the harness: placed in slot 0, the line, then a
    // tick and a render every 20 ms.
    size(1920, 1080);
    start(src_plasma_proc, "plasma");
    crt_srand(1);
    place(src_plasma_proc, 0);
    load(src_plasma_proc, 0, "plasma1_tx,1500");
    for (engine_time_ms = 20; engine_time_ms <= 100; engine_time_ms += 20) {
        tick(src_plasma_proc, 0, 20);
        render(src_plasma_proc, 0);
    }
    const uint32_t* want = frame(0);
    const uint32_t* got = (const uint32_t*)shot.pixels;
    // The picture stands upright: its top row is the frame's last.
    size_t differ = 0;
    for (size_t y = 0; y < 1080; y++)
        for (size_t x = 0; x < 1920; x++)
            differ += ((got[y * 1920 + x] ^ want[(1079 - y) * 1920 + x]) & 0xFFFFFF) != 0;
    EXPECT_EQ(differ, 0u);
    free(shot.pixels);
}

TEST_F(SourceShot, AnUnknownSourceWritesNothing)
{
    EXPECT_EQ(run_tool({kProgram, "no-such-source", "shot.tga", "20"}), 1);
    EXPECT_FALSE(std::filesystem::exists("shot.tga"));
    EXPECT_EQ(run_tool({kProgram}), 1);
}

}  // namespace
