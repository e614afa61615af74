// SDL's video on its dummy driver (one 1024 x 768 monitor, no screen) with
// one window of ours, and the pixels SDL last showed in a window.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/plat_window.h"
#include "platform/plat_window_sdl.h"

struct VideoFixture : ::testing::Test {
    plat_window* window = nullptr;

    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(plat_video_init(), 0);
        window = plat_window_create("show", 0, 0, 64, 48, PLAT_WIN_VISIBLE | PLAT_WIN_POPUP,
                                    [](plat_window*, uint32_t, uint32_t, int32_t) -> int32_t { return 0; });
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { plat_video_quit(); }

    // Pixel (x, y) of what SDL shows in the window (B, G, R; 0xDEADBEEF when
    // it has no 32-bit surface or (x, y) lies outside it).
    static uint32_t shown_pixel(SDL_Window* w, int x, int y)
    {
        SDL_Surface* s = w ? SDL_GetWindowSurface(w) : nullptr;
        if (!s || s->format->BytesPerPixel != 4 || x >= s->w || y >= s->h)
            return 0xDEADBEEF;
        uint32_t v;
        memcpy(&v, (const uint8_t*)s->pixels + (size_t)y * s->pitch + (size_t)x * 4, 4);
        return v & 0x00FFFFFF;
    }
    // A shown SDL window other than ours.
    SDL_Window* other_window()
    {
        for (uint32_t id = 1; id < 256; id++) {
            SDL_Window* w = SDL_GetWindowFromID(id);
            if (w && w != plat_window_sdl(window) && (SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN))
                return w;
        }
        return nullptr;
    }
};
