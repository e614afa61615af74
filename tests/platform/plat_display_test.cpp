#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/plat_display.h"

namespace {

// SDL's video on its dummy driver (one 1024 x 768 monitor) for each test.
struct PlatDisplay : ::testing::Test {
    void SetUp() override
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
};

struct reported {
    bool has_guid;
    plat_guid guid;
    int32_t monitor;
};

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
    ASSERT_EQ(seen.size(), 1u + SDL_GetNumVideoDisplays());
    EXPECT_FALSE(seen[0].has_guid);
    ASSERT_TRUE(seen[1].has_guid);
    EXPECT_NE(seen[1].guid.bytes[0] | seen[1].guid.bytes[4], 0);
    // The same monitor gets the same guid every time.
    std::vector<reported> again;
    plat_display_enumerate(record, &again);
    EXPECT_EQ(memcmp(again[1].guid.bytes, seen[1].guid.bytes, 16), 0);

    int calls = 0;
    EXPECT_EQ(plat_display_enumerate(stop_at_first, &calls), 0);
    EXPECT_EQ(calls, 1);

    plat_guid unknown{};
    unknown.bytes[0] = 9;
    plat_display* d = nullptr;
    EXPECT_EQ(plat_display_create(&unknown, &d), PLAT_E_FAIL);
    EXPECT_EQ(d, nullptr);
}

// The visible window SDL shows the device on, and its screen pixel (x, y).
uint32_t screen_pixel(int x, int y)
{
    for (uint32_t id = 1; id < 256; id++) {
        SDL_Window* w = SDL_GetWindowFromID(id);
        if (!w || !(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN))
            continue;
        SDL_Surface* s = SDL_GetWindowSurface(w);
        if (!s || s->format->BytesPerPixel != 4)
            return 0xDEADBEEF;
        uint32_t v;
        memcpy(&v, (const uint8_t*)s->pixels + (size_t)y * s->pitch + (size_t)x * 4, 4);
        return v & 0x00FFFFFF;
    }
    return 0xDEADBEEF;
}

TEST_F(PlatDisplay, LockWriteFlipShowsTheBuffer)
{
    int token = 0;
    plat_window* focus = (plat_window*)&token;
    plat_display* d = nullptr;
    ASSERT_EQ(plat_display_create(nullptr, &d), 0);
    EXPECT_EQ(plat_display_set_window(d, nullptr), PLAT_E_FAIL);
    ASSERT_EQ(plat_display_set_window(d, focus), 0);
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
    EXPECT_EQ(screen_pixel(0, 0), 0u);
    EXPECT_EQ(screen_pixel(5, 3), 0x080305u);
    EXPECT_EQ(screen_pixel(1023, 767), (uint32_t)((1023 + 767) & 255) << 16 | 0xFF << 8 | 0xFF);

    // The front goes first and takes the back buffer's texture with it.
    plat_display_surface_release(front);
    EXPECT_EQ(plat_display_lock(back, &bits, &pitch, &w, &h), PLAT_E_FAIL);
    plat_display_surface_release(back);
    plat_display_restore_mode(d);
    plat_display_release(d);
}

TEST_F(PlatDisplay, NothingWithoutVideo)
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::vector<reported> seen;
    EXPECT_EQ(plat_display_enumerate(record, &seen), PLAT_E_FAIL);
    EXPECT_TRUE(seen.empty());
    plat_display* d = nullptr;
    EXPECT_EQ(plat_display_create(nullptr, &d), PLAT_E_FAIL);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
}

}  // namespace
