// The main screen's windows on the GUI harness with the show's own pictures
// (the assets folder as dat/ of a scratch working folder), and the windows'
// static records emptied again after each test.
#pragma once
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "config/dpack.h"
#include "tests/gui/gui_fixture.h"
#include "tests/test_paths.h"

struct MainScreenFixture : GuiFixture {
    std::string dir, old_cwd;
    std::vector<gui_window*> built;
    uint32_t fg[16], bg[16];   // the cell colours as the test found them

    void SetUp() override
    {
        char tmpl[] = "/tmp/zelvane-winmain-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        old_cwd = std::filesystem::current_path().string();
        std::filesystem::current_path(dir);
        std::filesystem::create_directory_symlink(std::string(test_source_dir()) + "/assets", "dat");
        memset(&dpack_directory, 0, sizeof dpack_directory);
        memcpy(fg, gui_fg_colours, sizeof fg);
        memcpy(bg, gui_bg_colours, sizeof bg);
        start(1920, 1080);
        // The kit's own colours where other windows recolour them (the top
        // bar's digits, the launcher's pages, the source areas' slot colour).
        gui_set_fg_colour(13, 0xFFFFFF);
        gui_set_bg_colour(7, 0xFFFFFF);
    }
    void TearDown() override
    {
        for (gui_window* w : built)
            free_window(w);
        built.clear();
        memcpy(gui_fg_colours, fg, sizeof fg);
        memcpy(gui_bg_colours, bg, sizeof bg);
        GuiFixture::TearDown();
        std::filesystem::current_path(old_cwd);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A window built by its builder: emptied at the end of the test.
    void keep(gui_window* w) { built.push_back(w); }
    static void free_window(gui_window* w)
    {
        gui_window_free(w);
        while (w->elements) {
            gui_element* next = w->elements->next;
            free(w->elements);
            w->elements = next;
        }
        free(w->name);
        *w = gui_window{};
    }
    void passes(int32_t n = 3)
    {
        for (int32_t i = 0; i < n; i++)
            pass();
    }
    void click(int32_t x, int32_t y)
    {
        mouse(x, y, 1, 1);
        mouse(x, y, 0, 0);
    }
    uint32_t px(int32_t x, int32_t y) { return at(x, y) & 0xFFFFFFu; }
};
