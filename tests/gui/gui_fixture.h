// The GUI test harness: the kit started on an in-memory surface framed by a
// guard band that no drawing may touch, windows owned by the test, events
// through gui_input as the shell sends them, paint passes with the
// rectangles they reported, the cell planes as text, and golden pictures.
//
// Golden pictures are TGA files in tests/data/gui/ made by our own code:
// expect_golden compares a surface region with one; run the tests with
// ZELVANE_GOLDEN_WRITE=1 to (re)write the files instead, then look at them
// before committing.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/app_gui_window.h"
#include "app/app_windows.h"
#include "config/dpack.h"
#include "config/tga.h"
#include "gui/gui_kit.h"
#include "gui/win_pfx.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_font_art.h"
#include "gui/kit/core/gui_paint.h"
#include "gui/kit/core/gui_state.h"
#include "gui/kit/core/gui_window.h"
#include "gui/kit/elements/gui_callback.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "tests/golden_tga.h"
#include "tests/test_files.h"
#include "tests/test_paths.h"

using gui_rect4 = std::array<int32_t, 4>;

struct GuiFixture : ::testing::Test {
    static constexpr int32_t kGuard = 24;       // pixels around the surface
    static constexpr uint32_t kGuardPixel = 0xA5C3E1F7u;
    static constexpr uint32_t kBlank = 0x5A5A5A5Au;

    int32_t width = 0, height = 0, stride = 0;  // stride in pixels
    std::vector<uint32_t> memory;
    std::deque<gui_window> windows;             // made by window()

    // The kit for a width x height surface with the shipped font's glyphs
    // (made by our code), every pixel kBlank, no window, no rectangle
    // reported, no modifier key held.
    void start(int32_t w, int32_t h)
    {
        drop_windows();
        gui_full_redraw.store(0);
        gui_full_repaint = 0;
        gui_keyboard_taken = 0;
        mod_input = mod_env{};
        width = w;
        height = h;
        stride = w + 2 * kGuard;
        memory.assign((size_t)stride * (h + 2 * kGuard), kGuardPixel);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++)
                at(x, y) = kBlank;
        gui_width = w;
        gui_height = h;
        gui_kit_init();
        gui_font_make(gui_font);
        gui_glyph_pics_build();
        gui_surface.pixels = &at(0, 0);
        gui_surface.pitch = stride * 4;
        app_dirty_count = 0;
    }
    void SetUp() override { start(960, 296); }
    void TearDown() override
    {
        drop_windows();
        gui_keyboard_taken = 0;
        gui_capture = gui_capture_rec{};
    }

    uint32_t& at(int32_t x, int32_t y) { return memory[(size_t)(y + kGuard) * stride + x + kGuard]; }

    // Every guard pixel untouched.
    bool guard_intact()
    {
        for (int32_t y = -kGuard; y < height + kGuard; y++)
            for (int32_t x = -kGuard; x < width + kGuard; x++)
                if ((x < 0 || y < 0 || x >= width || y >= height) && at(x, y) != kGuardPixel)
                    return false;
        return true;
    }

    // The rectangles reported since the last call (the list is emptied).
    std::vector<gui_rect4> reports()
    {
        std::vector<gui_rect4> out;
        for (int32_t i = 0; i < app_dirty_count; i++)
            out.push_back({app_dirty_list[i][0], app_dirty_list[i][1], app_dirty_list[i][2], app_dirty_list[i][3]});
        app_dirty_count = 0;
        return out;
    }

    // One paint pass of the cell screen; the rectangles it reported.
    std::vector<gui_rect4> paint()
    {
        app_dirty_count = 0;
        gui_cells_repaint(gui_surface.pixels, gui_surface.pitch);
        return reports();
    }

    // One whole GUI paint pass (cells, then the windows' refresh) as the
    // launcher runs it; the rectangles it reported.
    std::vector<gui_rect4> pass()
    {
        app_dirty_count = 0;
        gui_paint(&at(0, 0), stride * 4);
        return reports();
    }

    // A paint pass as show mode runs it on a display: the posteffects record
    // of the channel shown loaded around the windows' refresh, then the
    // cells due (drawn over what the refresh painted).
    void display_pass()
    {
        mod_pfx_channel_load(pfx_gui_channel);
        gui_refresh_all();
        mod_pfx_channel_store(pfx_gui_channel);
        paint();
    }

    // A window owned by the test (its elements freed at the end),
    // registered unless asked otherwise.
    gui_window* window(const char* name, int32_t x, int32_t y, int32_t w, int32_t h, bool reg = true)
    {
        windows.emplace_back();
        gui_window* win = &windows.back();
        gui_window_init(win, name, x, y, w, h);
        if (reg)
            gui_window_register(win);
        return win;
    }
    void drop_windows()
    {
        for (gui_window& w : windows) {
            while (w.elements) {
                gui_element* next = w.elements->next;
                free(w.elements);
                w.elements = next;
            }
            free(w.name);
        }
        windows.clear();
        gui_window_list_clear();
    }

    // Events as the shell sends them: a mouse event at (x, y) in surface
    // pixels (click: the left button went down in this event), then the
    // per-event fields reset.
    static void mouse(int32_t x, int32_t y, int32_t left = 0, int32_t click = 0, int32_t wheel = 0)
    {
        gui_input_state.kind = GUI_EVENT_MOUSE;
        gui_input_state.mouse_x = x;
        gui_input_state.mouse_y = y;
        gui_input_state.left = left;
        gui_input_state.left_click = click;
        gui_input_state.wheel = wheel;
        gui_input();
        gui_input_state.left_click = 0;
        gui_input_state.right_click = 0;
        gui_input_state.wheel = 0;
        gui_input_state.middle = 0;
    }
    // A key press (the pointer stays where the last mouse event left it).
    static void key(uint8_t vk, int32_t kind = GUI_EVENT_KEY)
    {
        gui_input_state.kind = kind;
        gui_input_state.key = vk;
        gui_input();
    }
    static void typed(uint8_t c)
    {
        gui_input_state.kind = GUI_EVENT_CHAR;
        gui_input_state.character = c;
        gui_input();
    }

    // Row `row` of a cell plane as text: printable glyphs as themselves, the
    // empty cell as '.', anything else as '?'.
    static std::string cell_text(int32_t row, int32_t col = 0, int32_t count = -1)
    {
        const gui_cell_screen_rec& s = gui_cell_screen;
        if (count < 0)
            count = s.cols - col;
        std::string out;
        for (int32_t c = col; c < col + count; c++) {
            uint8_t g = s.glyph[row * s.cols + c];
            out += g == GUI_GLYPH_EMPTY ? '.' : (g >= 32 && g < 127) ? (char)g : '?';
        }
        return out;
    }
    // Cells of a row with every glyph told apart: printable glyphs as
    // themselves, the empty cell as '.', any other glyph g as "<g>".
    static std::string glyph_text(int32_t col, int32_t row, int32_t count)
    {
        std::string out;
        for (int32_t c = col; c < col + count; c++) {
            uint8_t g = gui_cell_screen.glyph[row * gui_cell_screen.cols + c];
            if (g == GUI_GLYPH_EMPTY)
                out += '.';
            else if (g >= 32 && g < 127)
                out += (char)g;
            else
                out += "<" + std::to_string(g) + ">";
        }
        return out;
    }
    // A block of rows as text, one line each.
    static std::string cell_block(int32_t col, int32_t row, int32_t w, int32_t h)
    {
        std::string out;
        for (int32_t r = row; r < row + h; r++)
            out += cell_text(r, col, w) + "\n";
        return out;
    }
    static uint8_t glyph(int32_t col, int32_t row) { return gui_cell_screen.glyph[row * gui_cell_screen.cols + col]; }
    static uint8_t colour(int32_t col, int32_t row) { return gui_cell_screen.colour[row * gui_cell_screen.cols + col]; }
    static uint8_t state(int32_t col, int32_t row) { return gui_cell_screen.state[row * gui_cell_screen.cols + col]; }

    // A module panel (built by the code under test) shown embedded at cell
    // (0, 0) of a 60 x 30 window owned by the test.
    gui_window_item panel_embed{};
    void show_panel(gui_window* panel)
    {
        panel_embed.window = panel;
        gui_window* host = window("HOST", 0, 0, 60, 30);
        gui_window_add(host, 0, 0, &panel_embed, GUI_KIND_WINDOW);
        gui_window_layout(host);
        gui_window_show(host);
    }

    // A window built by the code under test: its elements hear the free
    // message, its element list and name are released and the record emptied.
    static void release_window(gui_window* w)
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

    // A fresh current folder in which "dat/<below>" links to the show's
    // assets folder "assets/<below>" (below "": dat itself), for windows that
    // load their pictures; leave_show_folder goes back and removes it.
    std::string show_dir, show_old_cwd;
    void enter_show_folder(const std::string& below = "")
    {
        char tmpl[] = "/tmp/zelvane-gui-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        show_dir = tmpl;
        show_old_cwd = std::filesystem::current_path().string();
        std::filesystem::current_path(show_dir);
        const std::string link = below.empty() ? "dat" : "dat/" + below;
        std::filesystem::create_directories(std::filesystem::path(link).parent_path().empty()
                                                ? std::filesystem::path(".")
                                                : std::filesystem::path(link).parent_path());
        std::filesystem::create_directory_symlink(std::string(test_source_dir()) + "/assets/" + below, link);
        memset(&dpack_directory, 0, sizeof dpack_directory);
    }
    void leave_show_folder()
    {
        if (show_dir.empty())
            return;
        std::filesystem::current_path(show_old_cwd);
        std::error_code ec;
        std::filesystem::remove_all(show_dir, ec);
        show_dir.clear();
    }

    // The surface region (x, y, w, h) against tests/data/gui/<name>.tga,
    // colours compared exactly (the fourth byte is not kept); with
    // ZELVANE_GOLDEN_WRITE set the file is written instead.
    void expect_golden(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        std::vector<uint32_t> region((size_t)w * h);
        for (int32_t r = 0; r < h; r++)
            for (int32_t c = 0; c < w; c++)
                region[(size_t)r * w + c] = at(x + c, y + r) & 0x00FFFFFFu;
        expect_golden_tga(std::string(test_data_dir()) + "/gui/" + name + ".tga", region.data(), w, h);
    }
};
