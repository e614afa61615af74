/*
 * Checks how the app gets pixels onto its windows: the dirty rectangle list, the flush that copies
 * listed parts of the GUI surface, and the present path for the windowed GUI and for an output
 * display. State lives in globals shared by the tests, so each fixture sets them before a test and
 * resets them after. GuiWindow needs its base SetUp first, because that supplies the window the
 * rest points to. Results are read back as pixels from that window or as list contents.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/app_gui_window.h"
#include "app/app_present.h"
#include "app/app_windows.h"
#include "app/disp.h"
#include "app/engine_state.h"
#include "app/mem.h"
#include "gui/gui_kit.h"
#include "tests/platform/video_fixture.h"

namespace {

struct rect {
    int32_t x, y, w, h;
    // EXPECT_EQ on whole vectors of rect needs this.
    bool operator==(const rect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

std::vector<rect> dirty()
{
    std::vector<rect> out;
    for (int32_t i = 0; i < app_dirty_count; i++)
        out.push_back({app_dirty_list[i][0], app_dirty_list[i][1], app_dirty_list[i][2], app_dirty_list[i][3]});
    return out;
}

struct DirtyRects : ::testing::Test {
    void SetUp() override
    {
        app_dirty_count = 0;
        gui_full_redraw.store(0);
    }
    void TearDown() override
    {
        app_dirty_count = 0;
        gui_full_redraw.store(0);
    }
};

TEST_F(DirtyRects, MergeWidensTheLastRectangleOnTheSameRows)
{
    app_dirty_rect_merge(0, 0, 8, 8);
    EXPECT_EQ(dirty(), (std::vector<rect>{{0, 0, 8, 8}}));
    // Starts at x 8, where the last one ends (0 + 8), with equal y and height, so the width grows
    // to 16.
    app_dirty_rect_merge(8, 0, 8, 8);
    EXPECT_EQ(dirty(), (std::vector<rect>{{0, 0, 16, 8}}));
    // Touches at x 16, but y is 8 rather than 0, so it becomes a second entry.
    app_dirty_rect_merge(16, 8, 8, 8);
    EXPECT_EQ(dirty(), (std::vector<rect>{{0, 0, 16, 8}, {16, 8, 8, 8}}));
    // Same rows but another height, or a gap: new entries.
    app_dirty_rect_merge(24, 8, 8, 9);
    // The previous entry ends at 24 + 8 = 32, which leaves a gap of 8 columns.
    app_dirty_rect_merge(40, 8, 8, 9);
    EXPECT_EQ(app_dirty_count, 4);
    // Add never merges.
    app_dirty_rect_add(48, 8, 8, 9);
    EXPECT_EQ(app_dirty_count, 5);
}

TEST_F(DirtyRects, FullListAndPendingRedrawDropRectangles)
{
    for (int32_t i = 0; i < APP_DIRTY_MAX + 10; i++)
        app_dirty_rect_add(i, 0, 1, 1);
    EXPECT_EQ(app_dirty_count, APP_DIRTY_MAX);
    EXPECT_EQ(app_dirty_list[APP_DIRTY_MAX - 1][0], APP_DIRTY_MAX - 1);
    // This would extend the last entry, which ends at exactly APP_DIRTY_MAX, yet a full list
    // refuses even a merge: the width stays 1.
    app_dirty_rect_merge(APP_DIRTY_MAX, 0, 1, 1);
    EXPECT_EQ(app_dirty_list[APP_DIRTY_MAX - 1][2], 1);

    app_dirty_count = 0;
    // With a full redraw pending, single rectangles are redundant, so neither call records one.
    gui_full_redraw.store(1);
    app_dirty_rect_add(0, 0, 4, 4);
    app_dirty_rect_merge(0, 0, 4, 4);
    EXPECT_EQ(app_dirty_count, 0);
}

// The windowed GUI on a window of SDL's dummy driver, frame 64 x 48.
struct GuiWindow : VideoFixture {
    std::vector<uint32_t> frame = std::vector<uint32_t>(64 * 48);
    // Read when the fixture is constructed, before SetUp overwrites the globals.
    int32_t saved_w = frame_width, saved_h = frame_height;

    void SetUp() override
    {
        VideoFixture::SetUp();
        frame_width = 64;
        frame_height = 48;
        app_main_window.store(window);
        app_dirty_count = 0;
        gui_full_redraw.store(0);
        for (size_t i = 0; i < frame.size(); i++)
            frame[i] = (uint32_t)(i * 2654435761u) & 0xFFFFFF;
        out_frame = frame.data();
    }
    void TearDown() override
    {
        // Closed while app_main_window is still set; the base TearDown runs last.
        app_gui_window_close();
        app_main_window.store(nullptr);
        out_frame = nullptr;
        frame_width = saved_w;
        frame_height = saved_h;
        gui_full_redraw.store(0);
        display_primary_role = display_secondary_role = DISPLAY_ROLE_NONE;
        disp_release_all(&display_list);
        VideoFixture::TearDown();
    }
    uint32_t shown(int x, int y) { return shown_pixel(plat_window_sdl(window), x, y); }
};

TEST_F(GuiWindow, FlushCopiesOnlyTheListedRectanglesUntilAFullRedraw)
{
    ASSERT_EQ(app_gui_window_setup(), 0);
    EXPECT_EQ(app_gui_window_up, 1);
    EXPECT_EQ(gui_width, 64);
    EXPECT_EQ(gui_height, 48);
    for (int32_t i = 0; i < 64 * 48; i++)
        ASSERT_EQ(app_gui_surface[i], 0u);
    // Each pixel holds its own index (y * 64 + x) above a base, so a copy to the wrong place shows
    // up.
    for (int32_t i = 0; i < 64 * 48; i++)
        app_gui_surface[i] = 0x00102030u + (uint32_t)i;
    // Covers x 4 to 6 and y 5 to 6: (6,6) is the last pixel inside, while (7,5) and (4,7) lie just
    // outside and stay black.
    app_dirty_rect_add(4, 5, 3, 2);
    app_dirty_rect_flush();
    EXPECT_EQ(shown(4, 5), 0x00102030u + 5 * 64 + 4);
    EXPECT_EQ(shown(6, 6), 0x00102030u + 6 * 64 + 6);
    EXPECT_EQ(shown(7, 5), 0u);
    EXPECT_EQ(shown(4, 7), 0u);

    // A pending full redraw copies everything once and ends.
    gui_full_redraw.store(1);
    // With an empty list, only the full redraw can bring the corner pixel across.
    app_dirty_count = 0;
    app_dirty_rect_flush();
    EXPECT_EQ(gui_full_redraw.load(), 0);
    EXPECT_EQ(shown(63, 47), 0x00102030u + 47 * 64 + 63);
    // Rectangles outside the surface are cut.
    app_dirty_rect_add(60, 40, 1000, 1000);
    // Ends at -3 on both axes, so nothing of it is left after cutting.
    app_dirty_rect_add(-5, -5, 2, 2);
    app_dirty_rect_flush();
}

TEST_F(GuiWindow, WithoutWindowTheSetupFails)
{
    app_main_window.store(nullptr);
    EXPECT_EQ(app_gui_window_setup(), -1);
    EXPECT_EQ(app_gui_window_up, 0);
    EXPECT_EQ(app_gui_surface, nullptr);
    app_dirty_rect_add(0, 0, 1, 1);
    app_dirty_rect_flush();
    app_gui_window_show_frame();
}

TEST_F(GuiWindow, PresentShowsTheFrameInTheWindowedGui)
{
    ASSERT_EQ(app_gui_window_setup(), 0);
    display_primary_role = DISPLAY_ROLE_GUI;
    display_secondary_role = DISPLAY_ROLE_NONE;
    app_present();
    for (int32_t y = 0; y < 48; y++)
        for (int32_t x = 0; x < 64; x++)
            ASSERT_EQ(shown(x, y), frame[(size_t)y * 64 + x]) << x << "," << y;
}

TEST_F(GuiWindow, FailingOutputIsRecreatedAtMostEvery250ms)
{
    // The output display is listed but not up: every present fails.
    ASSERT_EQ(disp_enumerate(&display_list), 0);
    disp_set_mode(&display_list, 0, 64, 48, 32, 1);
    disp_set_writer(&display_list, 0, disp_output_writer);
    app_output_window.store(window);
    display_primary_role = DISPLAY_ROLE_OUTPUT;
    display_secondary_role = DISPLAY_ROLE_NONE;
    output_mode_width = 64;
    output_mode_height = 48;
    scanline_start = 0;
    // The last row is inclusive: 0 to 47 spans all 48 rows.
    scanline_end = 47;
    gui_ready.store(1);
    app_last_recreate_ms = -1;

    // While the GUI is set up nothing is re-created, but the time is kept.
    engine_time_ms = 1000;
    app_present();
    EXPECT_EQ(app_last_recreate_ms, 1000);
    EXPECT_EQ(disp_find(&display_list, 0)->ddraw, nullptr);

    gui_ready.store(0);
    engine_time_ms = 1250;  // not more than 250 ms later
    app_present();
    EXPECT_EQ(app_last_recreate_ms, 1000);
    EXPECT_EQ(disp_find(&display_list, 0)->ddraw, nullptr);

    // 1251 - 1000 = 251 is the first difference above 250, so the display is re-created and the
    // time moves on.
    engine_time_ms = 1251;
    app_present();
    EXPECT_EQ(app_last_recreate_ms, 1251);
    ASSERT_NE(disp_find(&display_list, 0)->back, nullptr);

    // Up again: the next present shows the frame on the window, which is
    // full screen (1024 x 768) with the 64 x 48 mode stretched over it.
    app_present();
    // Each frame pixel fills a 16 x 16 block (1024 / 64, 768 / 48); the added 8 samples the middle
    // of the block for (10,20).
    EXPECT_EQ(shown(10 * 16 + 8, 20 * 16 + 8), frame[(size_t)20 * 64 + 10]);
    EXPECT_EQ(shown(1023, 767), frame[(size_t)47 * 64 + 63]);
    // TearDown does not reset this pointer, so the test clears it before the fixture's window goes
    // away.
    app_output_window.store(nullptr);
}

}  // namespace
