/*
 * Paints two small windows of custom elements into the GUI surface, flushes the reported
 * rectangles to a real X window and compares a grab of the screen with the surface byte by byte.
 * Each pass clears the dirty count, paints, then flushes, so a flush carries only what that pass
 * reported. One surface pixel is altered without a report and has to stay black on the screen,
 * which tells copying by rectangle from copying everything.
 */
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "app/app_gui_window.h"
#include "app/app_windows.h"
#include "app/engine_state.h"
#include "gui/gui_kit.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_font_art.h"
#include "gui/kit/core/gui_window.h"
#include "platform/plat_clock.h"
#include "platform/plat_main.h"
#include "tests/x_screen.h"

namespace {

void bars(int32_t x, int32_t y, gui_custom*)
{
    static const uint8_t colours[4][3] = {{0xFF, 0x20, 0x20}, {0x20, 0xFF, 0x20}, {0x20, 0x20, 0xFF}, {0xF0, 0xE0, 0x10}};
    for (int32_t i = 0; i < 4; i++)
        gui_fill_rect(x + i * 20, y, 16, 40, colours[i]);
    gui_rect(x - 2, y - 2, 84, 44, colours[3]);
}

void caption(int32_t col, int32_t row, gui_custom*)
{
    gui_text(col, row + 6, "#1e#on ~196~ screen");
}

void frame(int32_t x, int32_t y, gui_custom*)
{
    gui_fill_pattern(x, y, 48, 32, 4);
}

// The GUI of the windowed launcher: custom elements painted into the shell's
// GUI surface, the reported rectangles copied to the window, and the X
// screen read back.
TEST(GuiScreen, PaintedElementsReachTheScreenThroughTheDirtyRectangles)
{
    if (!XScreen::available())
        GTEST_SKIP() << "needs " X_SCREEN_SERVER " and ImageMagick's " X_SCREEN_GRAB " (scripts/bootstrap installs them)";
    XScreen screen;
    ASSERT_TRUE(screen.up);
    const int32_t w = 256, h = 128;
    // The frame size is global, so it is kept here and put back at the end for tests that run
    // later in the same process.
    const int32_t saved_w = frame_width, saved_h = frame_height;
    frame_width = w;
    frame_height = h;
    plat_window* win = plat_window_create("gui", 64, 48, w, h, PLAT_WIN_VISIBLE | PLAT_WIN_POPUP,
                                          [](plat_window*, uint32_t, uint32_t, int32_t) -> int32_t { return 0; });
    ASSERT_NE(win, nullptr);
    app_main_window.store(win);
    ASSERT_EQ(app_gui_window_setup(), 0);
    gui_kit_init();
    gui_font_make(gui_font);
    gui_glyph_pics_build();

    gui_custom bar_item{0, bars, caption, nullptr, 0}, frame_item{0, frame, nullptr, nullptr, 0};
    gui_window win_a{}, win_b{};
    gui_window_init(&win_a, "A", 1, 1, 20, 12);
    gui_window_init(&win_b, "B", 22, 4, 8, 6);
    gui_window_register(&win_a);
    gui_window_register(&win_b);
    gui_window_add(&win_a, 1, 1, &bar_item, GUI_KIND_CUSTOM);
    gui_window_add(&win_b, 0, 0, &frame_item, GUI_KIND_CUSTOM);
    gui_window_show(&win_a);
    gui_window_show(&win_b);

    // The window starts from the cleared surface; then the passes copy only
    // what they report.
    gui_full_redraw.store(1);
    app_dirty_rect_flush();
    for (int i = 0; i < 3; i++) {
        app_dirty_count = 0;
        gui_paint(app_gui_surface, w * 4);
        if (i == 0)
            EXPECT_GT(app_dirty_count, 0);
        app_dirty_rect_flush();
    }
    // A pixel changed behind the kit's back is not copied.
    app_gui_surface[(h - 4) * w + 4] = 0x00FFFFFFu;
    // Zeroing the count drops the earlier rectangles, so the white pixel at column 4, row 124
    // could reach the window only if this pass reported it.
    app_dirty_count = 0;
    gui_paint(app_gui_surface, w * 4);
    app_dirty_rect_flush();

    std::vector<uint8_t> want((size_t)w * h * 3), got;
    for (int32_t i = 0; i < w * h; i++) {
        uint32_t p = app_gui_surface[i];
        want[(size_t)i * 3 + 0] = (uint8_t)(p >> 16);
        want[(size_t)i * 3 + 1] = (uint8_t)(p >> 8);
        want[(size_t)i * 3 + 2] = (uint8_t)p;
    }
    // The surface holds white at this spot while the window still has the black of the first
    // flush, so the expected picture is set to black here.
    want[((size_t)(h - 4) * w + 4) * 3 + 0] = 0;
    want[((size_t)(h - 4) * w + 4) * 3 + 1] = 0;
    want[((size_t)(h - 4) * w + 4) * 3 + 2] = 0;
    int32_t x = 0, y = 0;
    plat_window_position(win, &x, &y);
    const std::string shot = "/tmp/zelvane-gui-screen-" + std::to_string(getpid()) + ".rgb";
    const std::string crop =
        "-crop " + std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y) +
        " +repage";
    // The server may show the copy late, so the grab is repeated until it matches, at most 50
    // times, with five rounds of event service and 2 ms sleeps before each.
    for (int attempt = 0; attempt < 50 && got != want; attempt++) {
        for (int k = 0; k < 5; k++) {
            plat_main_service();
            plat_sleep_ms(2);
        }
        ASSERT_TRUE(XScreen::grab(crop, shot));
        got = XScreen::read(shot);
    }
    unlink(shot.c_str());
    ASSERT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want) << "the screen shows the painted GUI";
    // Window A at cell 1 plus its element at cell 1 give 8 + 8 pixels, so this reads the red byte
    // at column 16, row 16. Without it, two equally blank pictures would pass.
    EXPECT_EQ(want[((size_t)(8 + 8) * w + 16) * 3 + 0], 0xFF) << "the first bar is on the surface";

    // The windows and custom items are locals; just the list nodes and the names are freed. The
    // next pointer is read before its node goes.
    for (gui_window* gw : {&win_a, &win_b}) {
        while (gw->elements) {
            gui_element* next = gw->elements->next;
            free(gw->elements);
            gw->elements = next;
        }
        free(gw->name);
    }
    gui_window_list_clear();
    app_gui_window_close();
    app_main_window.store(nullptr);
    plat_window_destroy(win);
    frame_width = saved_w;
    frame_height = saved_h;
}

}  // namespace
