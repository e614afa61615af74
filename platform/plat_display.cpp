// Display devices on SDL: the program's window (the default device) or a
// borderless window of the device's own covering its monitor, full screen at
// the closest mode, with a renderer (the front surface) and a streaming
// texture (the back buffer) of the mode size that the renderer stretches over
// the screen when the mode could not be had. Window calls go to the main
// thread; the renderer is made and used on the presenting thread.
#include "platform/plat_display.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/plat_main.h"
#include "platform/plat_window_sdl.h"

struct plat_display {
    int32_t monitor;        // SDL's display index
    plat_window* focus;     // the program's window the device works for
    SDL_Window* window;     // what the device shows on: the focus window or own
    SDL_Window* own;        // the device's own window, when it has one
    SDL_Rect saved;         // the focus window's place before full screen
    uint8_t full;           // the window is full screen
    int32_t width, height;  // the display mode asked for
};

// A front surface owns the renderer; its attached back buffer the texture,
// which goes with the renderer when the front is released first.
struct plat_display_surface {
    plat_display* display;
    SDL_Renderer* renderer;
    SDL_Texture* texture;          // back buffer only
    plat_display_surface* link;    // front: its back buffer; back: its front
    int32_t width, height;
    uint8_t locked;
};

// The guid of monitor i: a tag and i + 1, so that no guid is all zero.
static plat_guid monitor_guid(int32_t i)
{
    plat_guid g{};
    memcpy(g.bytes, "ZDSP", 4);
    uint32_t n = (uint32_t)i + 1;
    for (int k = 0; k < 4; k++)
        g.bytes[4 + k] = (uint8_t)(n >> (8 * k));
    return g;
}

static int32_t guid_monitor(const plat_guid* g)
{
    if (!g)
        return 0;
    for (int32_t i = 0; i < SDL_GetNumVideoDisplays(); i++) {
        plat_guid m = monitor_guid(i);
        if (memcmp(m.bytes, g->bytes, sizeof m.bytes) == 0)
            return i;
    }
    return -1;
}

static bool video_up()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

int32_t plat_display_enumerate(plat_display_enum_fn fn, void* context)
{
    if (!fn || !video_up())
        return PLAT_E_FAIL;
    if (!fn(nullptr, "Primary Display Driver", "display", context, 0))
        return 0;
    int32_t n = SDL_GetNumVideoDisplays();
    for (int32_t i = 0; i < n; i++) {
        plat_guid g = monitor_guid(i);
        const char* name = SDL_GetDisplayName(i);
        if (!fn(&g, name ? name : "", "display", context, i + 1))
            break;
    }
    return 0;
}

int32_t plat_display_create(const plat_guid* guid, plat_display** out)
{
    *out = nullptr;
    if (!video_up())
        return PLAT_E_FAIL;
    int32_t monitor = guid_monitor(guid);
    if (monitor < 0)
        return PLAT_E_FAIL;
    plat_display* d = (plat_display*)calloc(1, sizeof *d);
    if (!d)
        return PLAT_E_FAIL;
    d->monitor = monitor;
    *out = d;
    return 0;
}

// SDL's window calls run on the main thread; the device waits for them.
static int32_t on_main(const std::function<int32_t()>& fn)
{
    int32_t r = PLAT_E_FAIL;
    if (plat_main_call([&] { r = fn(); }) != 0)
        return PLAT_E_FAIL;
    return r;
}

int32_t plat_display_set_window(plat_display* d, plat_window* window, int32_t own_window)
{
    if (!d || !plat_window_alive(window))
        return PLAT_E_FAIL;
    d->focus = window;
    if (!own_window) {
        d->window = plat_window_sdl(window);
        return d->window ? 0 : PLAT_E_FAIL;
    }
    if (!d->own) {
        on_main([d] {
            SDL_Rect r{0, 0, 640, 480};
            SDL_GetDisplayBounds(d->monitor, &r);
            // With GL where the video driver has it, so that an accelerated
            // renderer never has to make the window again.
            const uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
            d->own = SDL_CreateWindow("", r.x, r.y, r.w, r.h, flags | SDL_WINDOW_OPENGL);
            if (!d->own)
                d->own = SDL_CreateWindow("", r.x, r.y, r.w, r.h, flags);
            return 0;
        });
    }
    d->window = d->own;
    return d->window ? 0 : PLAT_E_FAIL;
}

int32_t plat_display_set_mode(plat_display* d, int32_t width, int32_t height, int32_t bits)
{
    if (!d || !d->window || bits != 32 || width < 1 || height < 1)
        return PLAT_E_FAIL;
    int32_t r = on_main([d, width, height] {
        SDL_DisplayMode want{0, width, height, 0, nullptr}, mode;
        if (!SDL_GetClosestDisplayMode(d->monitor, &want, &mode) &&
            SDL_GetDesktopDisplayMode(d->monitor, &mode) != 0)
            return PLAT_E_FAIL;
        SDL_Window* w = d->window;
        if (!d->full && w != d->own) {
            SDL_GetWindowPosition(w, &d->saved.x, &d->saved.y);
            SDL_GetWindowSize(w, &d->saved.w, &d->saved.h);
        }
        // The window is put over the monitor at the mode's size first: where
        // no window manager takes it full screen (a bare X server) it keeps
        // the place and size it had.
        SDL_Rect bounds{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(d->monitor, &bounds) == 0)
            SDL_SetWindowPosition(w, bounds.x, bounds.y);
        SDL_SetWindowSize(w, mode.w, mode.h);
        SDL_SetWindowDisplayMode(w, &mode);
        // Where the mode cannot be changed: the desktop's, scaled.
        if (SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN) != 0 &&
            SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            return PLAT_E_FAIL;
        d->full = 1;
        SDL_ShowWindow(w);
        SDL_RaiseWindow(w);
        return 0;
    });
    if (r != 0)
        return r;
    d->width = width;
    d->height = height;
    return 0;
}

void plat_display_restore_mode(plat_display* d)
{
    if (!d || !d->window || !d->full)
        return;
    on_main([d] {
        SDL_Window* w = d->window;
        SDL_SetWindowFullscreen(w, 0);
        if (w == d->own) {
            SDL_HideWindow(w);
        } else {
            SDL_SetWindowPosition(w, d->saved.x, d->saved.y);
            SDL_SetWindowSize(w, d->saved.w, d->saved.h);
        }
        return 0;
    });
    d->full = 0;
}

void plat_display_release(plat_display* d)
{
    if (!d)
        return;
    if (d->own) {
        SDL_Window* own = d->own;
        plat_main_post([own] { SDL_DestroyWindow(own); });
    }
    free(d);
}

static bool monitor_present(const plat_display* d)
{
    return d->monitor < SDL_GetNumVideoDisplays();
}

int32_t plat_display_create_primary(plat_display* d, plat_display_surface** out)
{
    *out = nullptr;
    if (!d || !d->window || d->width < 1)
        return PLAT_E_FAIL;
    plat_display_surface* s = (plat_display_surface*)calloc(1, sizeof *s);
    if (!s)
        return PLAT_E_FAIL;
    // A window without GL gets the software renderer, which draws into the
    // window's own surface (X's own image, never a GL texture).
    bool gl = (SDL_GetWindowFlags(d->window) & SDL_WINDOW_OPENGL) != 0;
    if (!gl)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    s->renderer = gl ? SDL_CreateRenderer(d->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
                     : SDL_CreateRenderer(d->window, -1, SDL_RENDERER_SOFTWARE);
    if (!s->renderer) {
        free(s);
        return PLAT_E_FAIL;
    }
    s->display = d;
    s->width = d->width;
    s->height = d->height;
    *out = s;
    return 0;
}

int32_t plat_display_attached_back(plat_display_surface* primary, plat_display_surface** out)
{
    *out = nullptr;
    if (!primary || !primary->renderer || primary->texture || primary->link)
        return PLAT_E_FAIL;
    plat_display_surface* s = (plat_display_surface*)calloc(1, sizeof *s);
    if (!s)
        return PLAT_E_FAIL;
    // Bytes B, G, R, X in memory, as the frames hold them; the fourth byte
    // is not looked at.
    s->texture = SDL_CreateTexture(primary->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   primary->width, primary->height);
    if (!s->texture) {
        free(s);
        return PLAT_E_FAIL;
    }
    SDL_SetTextureBlendMode(s->texture, SDL_BLENDMODE_NONE);
    s->display = primary->display;
    s->renderer = primary->renderer;
    s->link = primary;
    primary->link = s;
    s->width = primary->width;
    s->height = primary->height;
    *out = s;
    return 0;
}

int32_t plat_display_surface_lost(plat_display_surface* s)
{
    return s && monitor_present(s->display) ? 0 : PLAT_DISP_SURFACELOST;
}

int32_t plat_display_surface_restore(plat_display_surface* s)
{
    return plat_display_surface_lost(s) == 0 ? 0 : PLAT_DISP_SURFACELOST;
}

int32_t plat_display_lock(plat_display_surface* back, uint8_t** bits, int32_t* pitch, int32_t* width,
                          int32_t* height)
{
    *bits = nullptr;
    *pitch = *width = *height = 0;
    if (!back || !back->texture || back->locked)
        return PLAT_E_FAIL;
    void* pixels = nullptr;
    int p = 0;
    if (SDL_LockTexture(back->texture, nullptr, &pixels, &p) != 0)
        return PLAT_E_FAIL;
    back->locked = 1;
    *bits = (uint8_t*)pixels;
    *pitch = p;
    *width = back->width;
    *height = back->height;
    return 0;
}

int32_t plat_display_unlock(plat_display_surface* back)
{
    if (!back || !back->locked)
        return PLAT_E_FAIL;
    SDL_UnlockTexture(back->texture);
    back->locked = 0;
    return 0;
}

int32_t plat_display_flip(plat_display_surface* primary, plat_display_surface* back)
{
    if (!primary || !back || !back->texture || back->locked || back->link != primary)
        return PLAT_E_FAIL;
    SDL_RenderClear(primary->renderer);
    if (SDL_RenderCopy(primary->renderer, back->texture, nullptr, nullptr) != 0)
        return PLAT_E_FAIL;
    SDL_RenderPresent(primary->renderer);
    return 0;
}

void plat_display_surface_release(plat_display_surface* s)
{
    if (!s)
        return;
    // With the video gone its renderers and textures went with it.
    if (!video_up()) {
        if (s->link)
            s->link->link = nullptr;
        free(s);
        return;
    }
    plat_display_surface* other = s->link;
    if (s->texture) {
        if (s->locked)
            SDL_UnlockTexture(s->texture);
        SDL_DestroyTexture(s->texture);
        if (other)
            other->link = nullptr;
    } else if (s->renderer) {
        // The renderer takes its textures with it.
        if (other) {
            other->texture = nullptr;
            other->link = nullptr;
        }
        SDL_DestroyRenderer(s->renderer);
    }
    free(s);
}
