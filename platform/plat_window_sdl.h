// Inside the platform layer: the SDL window behind one of our windows, for
// the thread that draws into it (display devices, window surfaces). Null
// when the window is gone.
#pragma once
#include <SDL.h>

#include "platform/plat_window.h"

SDL_Window* plat_window_sdl(plat_window* w);
