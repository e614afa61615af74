#include <gtest/gtest.h>

#include <vector>

#include "app/disp.h"
#include "platform/plat_clock.h"
#include "platform/plat_main.h"
#include "platform/plat_window.h"
#include "tests/temp_dir.h"
#include "tests/x_screen.h"

namespace {

// A pattern no two nearby pixels share: B, G, R from the low and high bits
// of x and y.
void pattern_writer(uint8_t* bits, int32_t pitch, int32_t width, int32_t height)
{
    for (int32_t y = 0; y < height; y++) {
        uint8_t* row = bits + (ptrdiff_t)y * pitch;
        for (int32_t x = 0; x < width; x++) {
            row[x * 4 + 0] = (uint8_t)x;
            row[x * 4 + 1] = (uint8_t)y;
            row[x * 4 + 2] = (uint8_t)(((x >> 8) & 15) | ((y >> 8) << 4));
            row[x * 4 + 3] = 0;
        }
    }
}

struct DispScreen : TempDirTest {};

// The default device taken full screen on the show's output window (made
// as the engine makes it: a borderless window of no size) shows the frame
// its writer fills over the whole screen, on an X server of the test's own.
TEST_F(DispScreen, PresentedFrameFillsTheScreen)
{
    if (!XScreen::available())
        GTEST_SKIP() << "needs " X_SCREEN_SERVER " and ImageMagick's " X_SCREEN_GRAB " (scripts/bootstrap installs them)";
    XScreen screen;
    ASSERT_TRUE(screen.up);
    const int32_t w = screen.width, h = screen.height;
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    plat_window* out = plat_window_create("out", 0, 0, -1, -1, PLAT_WIN_VISIBLE | PLAT_WIN_POPUP | PLAT_WIN_TOPMOST,
                                          [](plat_window*, uint32_t, uint32_t, int32_t) -> int32_t { return 0; });
    ASSERT_NE(out, nullptr);
    {
        disp_list list;
        ASSERT_EQ(disp_add(&list, plat_guid{}), 0);
        disp_set_mode(&list, 0, w, h, 32, 1);
        disp_set_writer(&list, 0, pattern_writer);
        disp_device* d = disp_find(&list, 0);
        ASSERT_EQ(disp_create(d, out, 1), 0);
        ASSERT_EQ(disp_create_surfaces(d), 0);

        std::vector<uint8_t> want((size_t)w * h * 3), got;
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                uint8_t* p = &want[((size_t)y * w + x) * 3];
                p[0] = (uint8_t)(((x >> 8) & 15) | ((y >> 8) << 4));
                p[1] = (uint8_t)y;
                p[2] = (uint8_t)x;
            }
        for (int attempt = 0; attempt < 50 && got != want; attempt++) {
            ASSERT_EQ(disp_present(d), 0);
            for (int i = 0; i < 10; i++) {
                plat_main_service();
                plat_sleep_ms(2);
            }
            ASSERT_TRUE(XScreen::grab("", "shot.rgb"));
            got = XScreen::read("shot.rgb");
        }
        ASSERT_EQ(got.size(), want.size());
        EXPECT_TRUE(got == want) << "the screen shows the presented frame";
        disp_release_all(&list);
    }
    plat_window_destroy(out);
}

}  // namespace
