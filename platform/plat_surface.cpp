// Window surfaces on SDL: our pixels wrapped in an SDL surface and blitted,
// rectangle by rectangle, onto the window's own surface, which SDL then
// puts on the screen.
#include "platform/plat_surface.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/plat_window_sdl.h"

struct plat_surface {
    plat_window* window;
    SDL_Surface* pixels;  // over our own zero-filled buffer
    uint32_t* buffer;
    std::vector<SDL_Rect> rects;
};

plat_surface* plat_surface_create(plat_window* w, int32_t width, int32_t height)
{
    if (!plat_window_sdl(w) || width < 1 || height < 1)
        return nullptr;
    // The window's surface is X's own image, not a GL texture that would make
    // SDL load a GL driver and make the window again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    plat_surface* s = new (std::nothrow) plat_surface{};
    if (!s)
        return nullptr;
    s->window = w;
    s->buffer = (uint32_t*)calloc((size_t)width * height, 4);
    s->pixels = s->buffer ? SDL_CreateRGBSurfaceWithFormatFrom(s->buffer, width, height, 32, width * 4,
                                                                SDL_PIXELFORMAT_RGB888)
                          : nullptr;
    if (!s->pixels) {
        plat_surface_destroy(s);
        return nullptr;
    }
    SDL_SetSurfaceBlendMode(s->pixels, SDL_BLENDMODE_NONE);
    return s;
}

uint32_t* plat_surface_pixels(plat_surface* s)
{
    return s ? s->buffer : nullptr;
}

void plat_surface_update(plat_surface* s, const int32_t (*rects)[4], int32_t count)
{
    SDL_Window* sdl = s ? plat_window_sdl(s->window) : nullptr;
    SDL_Surface* screen = sdl ? SDL_GetWindowSurface(sdl) : nullptr;
    if (!screen)
        return;
    SDL_Rect all{0, 0, std::min(s->pixels->w, screen->w), std::min(s->pixels->h, screen->h)};
    s->rects.clear();
    for (int32_t i = 0; i < count; i++) {
        SDL_Rect r{rects[i][0], rects[i][1], rects[i][2], rects[i][3]}, cut;
        if (!SDL_IntersectRect(&r, &all, &cut))
            continue;
        SDL_Rect to = cut;
        SDL_BlitSurface(s->pixels, &cut, screen, &to);
        s->rects.push_back(cut);
    }
    if (!s->rects.empty())
        SDL_UpdateWindowSurfaceRects(sdl, s->rects.data(), (int)s->rects.size());
}

void plat_surface_destroy(plat_surface* s)
{
    if (!s)
        return;
    if (s->pixels)
        SDL_FreeSurface(s->pixels);
    free(s->buffer);
    delete s;
}
