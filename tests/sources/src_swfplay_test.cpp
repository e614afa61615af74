// The Flash movie source on Linux: no player exists, so the start fails as
// it does where the player is missing, before any movie list is read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sources/video/swfplay/flashlib.h"
#include "sources/video/swfplay/src_swfplay.h"
#include "tests/log_capture.h"
#include "tests/sources/source_harness.h"

namespace {

using SwfplaySource = SourceTest;

TEST_F(SwfplaySource, TheStartFindsNoPlayerAndRefusesTheSource)
{
    // A movie list that a start reading it would complain about.
    std::filesystem::create_directories("dat/swfplay");
    std::ofstream("dat/swfplay/list.txt") << "bank key file\r\n9 A \"unterminated\r\n";
    int32_t version = 77;
    EXPECT_EQ(flashlib_create(SWFPLAY_PLAYER_VERSION, width(), height(), &version), 0);
    EXPECT_EQ(version, 0);
    LogCapture log;
    module_ctx ctx{};
    ctx.name = "swfplay";
    call(src_swfplay_proc, MOD_CMD_INIT, -1, &ctx);
    EXPECT_EQ(ctx.init_failed, 1);
    EXPECT_EQ(ctx.state_size, 60);
    EXPECT_EQ(ctx.state_block, &swfplay_block);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"! ERROR ! can't init flash replay plugin"});
}

TEST_F(SwfplaySource, ResetWritesTheDefaultsAndARenderIsBlack)
{
    place(src_swfplay_proc, 0);
    const swfplay_state* st = state<swfplay_state>(0);
    EXPECT_EQ(st->movie, -1);
    EXPECT_EQ(st->zoom, 200);
    EXPECT_EQ(st->zoom_applied, 200);
    EXPECT_EQ(st->bank, 1);
    fill(frame(0), 0x12345678);
    render(src_swfplay_proc, 0);
    for (int32_t y = 0; y < height(); y++)
        for (int32_t x = 0; x < width(); x++)
            ASSERT_EQ(pixel(0, x, y), 0u);
}

}  // namespace
