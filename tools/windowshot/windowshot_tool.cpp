// zelvane_windowshot <assets folder> <window> <out.tga> [month day [engine ms]]:
// builds a GUI window ("setup": the launcher; "main": the main screen's
// windows) headless, with the assets folder as the data folder,
// on an in-memory surface of the window's size, paints it as the GUI's loop
// does and writes the surface as a 24-bit TGA. The date (default 1 June)
// and the engine time (default 0) decide what date- and time-dependent
// texts show.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "config/tga.h"
#include "gui/gui_kit.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_font_art.h"
#include "gui/win_main.h"
#include "gui/windows/setup/setup_window.h"

namespace fs = std::filesystem;

static plat_local_time shot_date = {2026, 6, 1, 12, 0, 0, 1, 151, 0};

static void shot_clock(plat_local_time* out)
{
    *out = shot_date;
}

static void build_setup()
{
    setup_clock = shot_clock;
    setup_window_build();
}

struct shot_window {
    const char* name;
    int32_t width;    // the surface the window is shown on
    int32_t height;
    void (*build)();
};

static const shot_window windows[] = {
    {"setup", 960, 296, build_setup},
    {"main", 1920, 1080, win_main_build},
};

int main(int argc, char** argv)
{
    const shot_window* win = nullptr;
    for (const shot_window& w : windows)
        if (argc >= 4 && strcmp(argv[2], w.name) == 0)
            win = &w;
    if (argc < 4 || !fs::is_directory(argv[1]) || !win) {
        fprintf(stderr, "usage: %s <assets folder> <window> <out.tga> [month day [engine ms]]\nwindows:", argv[0]);
        for (const shot_window& w : windows)
            fprintf(stderr, " %s", w.name);
        fprintf(stderr, "\n");
        return 2;
    }
    if (argc >= 6) {
        shot_date.month = atoi(argv[4]);
        shot_date.day = atoi(argv[5]);
    }
    const fs::path out = fs::absolute(argv[3]);
    char tmpl[] = "/tmp/zelvane-windowshot-XXXXXX";
    if (!mkdtemp(tmpl))
        return 1;
    const fs::path scratch = tmpl;
    fs::create_directory_symlink(fs::absolute(argv[1]), scratch / "dat");
    fs::current_path(scratch);

    engine_time_ms = argc >= 7 ? atoi(argv[6]) : 0;
    gui_width = win->width;
    gui_height = win->height;
    std::vector<uint32_t> pixels((size_t)win->width * win->height, 0);
    gui_kit_init();
    // The GUI font from the art it is made of (the program reads it from
    // its data pack).
    gui_font_make(gui_font);
    gui_glyph_pics_build();
    win->build();
    // The pictures on the first passes, then the texts that change once more.
    for (int pass = 0; pass < 4; pass++) {
        if (pass == 2)
            engine_time_ms++;
        gui_paint(pixels.data(), win->width * 4);
    }
    const int status = tga_save_top_first(out.c_str(), pixels.data(), win->width, win->height) == 0 ? 0 : 1;
    fs::current_path("/");
    fs::remove(scratch / "dat");
    fs::remove(scratch);
    return status;
}
