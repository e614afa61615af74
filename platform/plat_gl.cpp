#include "platform/plat_gl.h"

#include <GL/glew.h>
#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include "platform/plat_main.h"
#include "platform/plat_window_sdl.h"

struct plat_gl {
    SDL_Window* window;
    SDL_GLContext context;
};

void plat_gl_attributes()
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

// Keeps a loaded GL driver ("*_dri.so") for the rest of the run. The window
// system would unload it with the display connection at every video restart,
// and with it the data it keeps in statics between contexts.
static int keep_driver(dl_phdr_info* info, size_t, void*)
{
    const char* name = info->dlpi_name;
    size_t n = name ? strlen(name) : 0;
    if (n > 7 && strcmp(name + n - 7, "_dri.so") == 0)
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

plat_gl* plat_gl_create(plat_window* w)
{
    SDL_Window* window = plat_window_sdl(w);
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL))
        return nullptr;
    // SDL's GL attributes are process-wide: they are set and used on the
    // main thread, with the rest of SDL's window work.
    SDL_GLContext context = nullptr;
    bool here = plat_on_main();
    if (plat_main_call([&] {
            // Creating a context makes it current: the main thread gets its
            // own one back.
            SDL_Window* had_window = SDL_GL_GetCurrentWindow();
            SDL_GLContext had = SDL_GL_GetCurrentContext();
            plat_gl_attributes();
            context = SDL_GL_CreateContext(window);
            if (context && !here)
                SDL_GL_MakeCurrent(had_window, had);
        }) != 0 ||
        !context)
        return nullptr;
    plat_gl* gl = new plat_gl{window, context};
    if (SDL_GL_MakeCurrent(window, context) != 0 || glewInit() != GLEW_OK) {
        plat_gl_destroy(gl);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(0);
    dl_iterate_phdr(keep_driver, nullptr);
    return gl;
}

int plat_gl_current(plat_gl* gl)
{
    if (!gl)
        return 0;
    return SDL_GL_GetCurrentContext() == gl->context || SDL_GL_MakeCurrent(gl->window, gl->context) == 0;
}

void plat_gl_destroy(plat_gl* gl)
{
    if (!gl)
        return;
    // Released from the thread first where it is current there.
    SDL_GL_DeleteContext(gl->context);
    delete gl;
}

void plat_gl_swap(plat_gl* gl)
{
    if (plat_gl_current(gl))
        SDL_GL_SwapWindow(gl->window);
}
