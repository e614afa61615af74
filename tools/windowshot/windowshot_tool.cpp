// zelvane_windowshot <program> <window> <out.tga> [month day [engine ms]]:
// builds a GUI window ("setup": the launcher; "main": the main screen's
// windows) headless on the program's own data pack, as the show reads it
// (its font, pictures and icons), in a scratch folder whose "dat" is the
// starting folder's when it has one, on an in-memory surface of the
// window's size; paints it as the GUI's loop does and writes the surface
// as a 24-bit TGA, rows top first. The date (default 1 June) and the engine
// time (default 0) decide what date- and time-dependent texts show, the
// clocks too: they read noon of that date (in 2026) plus the engine time,
// past midnight on the next day, so the same words give the same shot.
// Exit status 0 when written, 1 when it was not, 2 for a usage error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "config/dpack.h"
#include "config/tga.h"
#include "gui/gui_kit.h"
#include "gui/win_main.h"
#include "gui/win_upbar.h"
#include "gui/windows/setup/setup_window.h"
#include "tools/shot_scratch.h"

namespace fs = std::filesystem;

static int32_t shot_month = 6, shot_day = 1;
// The engine time given, kept apart from the engine's clock, which the
// painting passes move on.
static int32_t shot_ms;

// The windows' clock: noon of the shot's date, on by the engine time's
// whole seconds, past midnight into the next day and on.
static void shot_clock(plat_local_time* out)
{
    struct tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = shot_month - 1;
    t.tm_mday = shot_day;
    t.tm_hour = 12;
    const time_t at = timegm(&t) + (shot_ms < 0 ? 0 : shot_ms / 1000);
    gmtime_r(&at, &t);
    *out = plat_local_time{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                           t.tm_wday, t.tm_yday, 0};
}

static void build_setup()
{
    setup_clock = shot_clock;
    setup_window_build();
}

static void build_main()
{
    win_upbar_clock = shot_clock;
    win_main_build();
}

struct shot_window {
    const char* name;
    int32_t width;    // the surface the window is shown on
    int32_t height;
    void (*build)();
};

static const shot_window windows[] = {
    {"setup", 960, 296, build_setup},
    {"main", 1920, 1080, build_main},
};

int main(int argc, char** argv)
{
    const shot_window* win = nullptr;
    for (const shot_window& w : windows)
        if (argc >= 4 && strcmp(argv[2], w.name) == 0)
            win = &w;
    if (argc < 4 || !fs::is_regular_file(argv[1]) || !win) {
        fprintf(stderr, "usage: %s <program> <window> <out.tga> [month day [engine ms]]\nwindows:", argv[0]);
        for (const shot_window& w : windows)
            fprintf(stderr, " %s", w.name);
        fprintf(stderr, "\n");
        return 2;
    }
    if (argc >= 6) {
        shot_month = atoi(argv[4]);
        shot_day = atoi(argv[5]);
    }
    const fs::path program = fs::absolute(argv[1]);
    const fs::path out = fs::absolute(argv[3]);
    shot_scratch scratch;
    if (!scratch.make("zelvane-windowshot") || !scratch.enter()) {
        fprintf(stderr, "windowshot: no scratch folder\n");
        return 1;
    }
    if (dpack_init_file(program.c_str()) != 0 || dpack_directory.count <= 0) {
        fprintf(stderr, "windowshot: %s carries no data pack\n", program.c_str());
        return 1;
    }

    shot_ms = argc >= 7 ? atoi(argv[6]) : 0;
    engine_time_ms = shot_ms;
    gui_width = win->width;
    gui_height = win->height;
    std::vector<uint32_t> pixels((size_t)win->width * win->height, 0);
    // The kit with the pack's font, as the show starts it.
    gui_kit_init();
    win->build();
    // The pictures on the first passes, then the texts that change once more.
    for (int pass = 0; pass < 4; pass++) {
        if (pass == 2)
            engine_time_ms++;
        gui_paint(pixels.data(), win->width * 4);
    }
    if (tga_save_top_first(out.c_str(), pixels.data(), win->width, win->height) != 0) {
        fprintf(stderr, "windowshot: can't write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
