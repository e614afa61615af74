/*
 * Takes the display layer from the list of monitors to the pixels that end up in a window. A
 * drawing test creates a display, gives it a window and then a mode, asks for the front surface
 * and its back surface, locks the back, writes, unlocks and flips, and reads the window's pixels.
 * The fixture's window either becomes the screen or is left alone while a separate one shows the
 * picture. The enumeration callbacks pass their results out through the context pointer.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/plat_display.h"
#include "tests/platform/video_fixture.h"

namespace {

struct PlatDisplay : VideoFixture {};

struct reported {
    bool has_guid;
    plat_guid guid;
    int32_t monitor;
};

// A null guid is noted in has_guid and stored as zeros, so the default entry stays distinct from a
// monitor's. The answer 1 keeps the enumeration going.
int32_t record(const plat_guid* g, const char*, const char*, void* ctx, int32_t monitor)
{
    auto* out = (std::vector<reported>*)ctx;
    out->push_back({g != nullptr, g ? *g : plat_guid{}, monitor});
    return 1;
}

int32_t stop_at_first(const plat_guid*, const char*, const char*, void* ctx, int32_t)
{
    ++*(int*)ctx;
    return 0;
}

TEST_F(PlatDisplay, EnumerationReportsDefaultThenEachMonitor)
{
    std::vector<reported> seen;
    ASSERT_EQ(plat_display_enumerate(record, &seen), 0);
    // The default entry comes on top of SDL's count: with one monitor there are two entries, and
    // seen[1] is the first that has a guid.
    ASSERT_EQ(seen.size(), 1u + SDL_GetNumVideoDisplays());
    EXPECT_FALSE(seen[0].has_guid);
    ASSERT_TRUE(seen[1].has_guid);
    EXPECT_NE(seen[1].guid.bytes[0] | seen[1].guid.bytes[4], 0);
    // The same monitor gets the same guid every time.
    std::vector<reported> again;
    plat_display_enumerate(record, &again);
    EXPECT_EQ(memcmp(again[1].guid.bytes, seen[1].guid.bytes, 16), 0);

    int calls = 0;
    // Stopping early is no failure: the result is still 0 after the single call.
    EXPECT_EQ(plat_display_enumerate(stop_at_first, &calls), 0);
    EXPECT_EQ(calls, 1);

    plat_guid unknown{};
    unknown.bytes[0] = 9;
    plat_display* d = nullptr;
    EXPECT_EQ(plat_display_create(&unknown, &d), PLAT_E_FAIL);
    EXPECT_EQ(d, nullptr);
}

TEST_F(PlatDisplay, LockWriteFlipShowsTheBuffer)
{
    plat_display* d = nullptr;
    ASSERT_EQ(plat_display_create(nullptr, &d), 0);
    EXPECT_EQ(plat_display_set_window(d, nullptr, 0), PLAT_E_FAIL);
    ASSERT_EQ(plat_display_set_window(d, window, 0), 0);
    // A depth of 16 bits is refused, and the refusal leaves the display able to take the 32-bit
    // mode next.
    EXPECT_EQ(plat_display_set_mode(d, 1024, 768, 16), PLAT_E_FAIL);
    ASSERT_EQ(plat_display_set_mode(d, 1024, 768, 32), 0);
    plat_display_surface *front = nullptr, *back = nullptr;
    ASSERT_EQ(plat_display_create_primary(d, &front), 0);
    ASSERT_EQ(plat_display_attached_back(front, &back), 0);
    plat_display_surface* second = nullptr;
    EXPECT_EQ(plat_display_attached_back(front, &second), PLAT_E_FAIL);
    EXPECT_EQ(plat_display_surface_lost(front), 0);

    uint8_t* bits;
    int32_t pitch, w, h;
    ASSERT_EQ(plat_display_lock(back, &bits, &pitch, &w, &h), 0);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    // 1024 pixels of 4 bytes need 4096 bytes. A row may be longer, so the writes below step by
    // pitch and not by width.
    EXPECT_GE(pitch, 4096);
    uint8_t* again;
    int32_t p2, w2, h2;
    EXPECT_EQ(plat_display_lock(back, &again, &p2, &w2, &h2), PLAT_E_FAIL);
    EXPECT_EQ(plat_display_flip(front, back), PLAT_E_FAIL);  // still locked
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            // Bytes B, G, R, A; the alpha byte must not hide the pixel.
            uint32_t v = (uint32_t)(x & 255) | (uint32_t)(y & 255) << 8 | (uint32_t)((x + y) & 255) << 16;
            memcpy(bits + (size_t)y * pitch + (size_t)x * 4, &v, 4);
        }
    ASSERT_EQ(plat_display_unlock(back), 0);
    EXPECT_EQ(plat_display_unlock(back), PLAT_E_FAIL);
    ASSERT_EQ(plat_display_flip(front, back), 0);
    // The window itself went full screen and shows the buffer.
    SDL_Window* shown = plat_window_sdl(window);
    EXPECT_EQ(shown_pixel(shown, 0, 0), 0u);
    // x = 5 and y = 3 give blue 5, green 3 and red 5 + 3 = 8.
    EXPECT_EQ(shown_pixel(shown, 5, 3), 0x080305u);
    // 1023 and 767 both leave 255 in their low byte and the sum 1790 leaves 254, so the pixel is
    // 0xFEFFFF.
    EXPECT_EQ(shown_pixel(shown, 1023, 767), (uint32_t)((1023 + 767) & 255) << 16 | 0xFF << 8 | 0xFF);

    // The front goes first and takes the back buffer's texture with it.
    plat_display_surface_release(front);
    // The handle of the back surface outlives the front: it can no longer be locked, but it still
    // gets its own release.
    EXPECT_EQ(plat_display_lock(back, &bits, &pitch, &w, &h), PLAT_E_FAIL);
    plat_display_surface_release(back);
    // Back to the window's own place and size.
    plat_display_restore_mode(d);
    int w0 = 0, h0 = 0;
    SDL_GetWindowSize(shown, &w0, &h0);
    EXPECT_EQ(w0, 64);
    EXPECT_EQ(h0, 48);
    EXPECT_EQ(SDL_GetWindowFlags(shown) & SDL_WINDOW_FULLSCREEN, 0u);
    plat_display_release(d);
}

TEST_F(PlatDisplay, OwnWindowOnTheMonitor)
{
    plat_display* d = nullptr;
    ASSERT_EQ(plat_display_create(nullptr, &d), 0);
    // The last argument 1 asks for a separate window; the test above passes 0 to use the given
    // one.
    ASSERT_EQ(plat_display_set_window(d, window, 1), 0);
    ASSERT_EQ(plat_display_set_mode(d, 320, 200, 32), 0);
    plat_display_surface *front = nullptr, *back = nullptr;
    ASSERT_EQ(plat_display_create_primary(d, &front), 0);
    ASSERT_EQ(plat_display_attached_back(front, &back), 0);
    uint8_t* bits;
    int32_t pitch, w, h;
    ASSERT_EQ(plat_display_lock(back, &bits, &pitch, &w, &h), 0);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    for (int32_t y = 0; y < h; y++)
        std::fill_n((uint32_t*)(bits + (size_t)y * pitch), w, 0x00336699u);
    plat_display_unlock(back);
    ASSERT_EQ(plat_display_flip(front, back), 0);
    // Stretched over the whole 1024 x 768 screen of its own window; the
    // program's window is left as it was.
    SDL_Window* own = other_window();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(shown_pixel(own, 0, 0), 0x336699u);
    EXPECT_EQ(shown_pixel(own, 1023, 767), 0x336699u);
    int w0 = 0, h0 = 0;
    SDL_GetWindowSize(plat_window_sdl(window), &w0, &h0);
    EXPECT_EQ(w0, 64);
    plat_display_surface_release(back);
    plat_display_surface_release(front);
    plat_display_restore_mode(d);
    // Leaving the mode hides the separate window. This is asked before the display is released,
    // and own is not used after that.
    EXPECT_EQ(SDL_GetWindowFlags(own) & SDL_WINDOW_SHOWN, 0u);
    plat_display_release(d);
}

TEST_F(PlatDisplay, NothingWithoutVideo)
{
    plat_video_quit();
    std::vector<reported> seen;
    EXPECT_EQ(plat_display_enumerate(record, &seen), PLAT_E_FAIL);
    EXPECT_TRUE(seen.empty());
    plat_display* d = nullptr;
    EXPECT_EQ(plat_display_create(nullptr, &d), PLAT_E_FAIL);
}

}  // namespace
