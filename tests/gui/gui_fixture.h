// The GUI kit on an in-memory surface: the shared state and the cell screen
// set up for a surface of the given size, framed by a guard band that no
// drawing may touch, with the reported dirty rectangles, paint passes and
// the cell planes as text at hand.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/app_gui_window.h"
#include "app/app_windows.h"
#include "gui/kit/gui_cells.h"
#include "gui/kit/gui_draw.h"
#include "gui/kit/gui_font_art.h"
#include "gui/kit/gui_state.h"

using gui_rect4 = std::array<int32_t, 4>;

struct GuiFixture : ::testing::Test {
    static constexpr int32_t kGuard = 24;       // pixels around the surface
    static constexpr uint32_t kGuardPixel = 0xA5C3E1F7u;
    static constexpr uint32_t kBlank = 0x5A5A5A5Au;

    int32_t width = 0, height = 0, stride = 0;  // stride in pixels
    std::vector<uint32_t> memory;

    // The kit for a width x height surface with the shipped font's glyphs
    // (made by our code), every pixel kBlank, no rectangle reported.
    void start(int32_t w, int32_t h)
    {
        gui_full_redraw.store(0);
        width = w;
        height = h;
        stride = w + 2 * kGuard;
        memory.assign((size_t)stride * (h + 2 * kGuard), kGuardPixel);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++)
                at(x, y) = kBlank;
        gui_width = w;
        gui_height = h;
        gui_state_init();
        gui_cells_init(w, h);
        gui_font_make(gui_font);
        gui_glyph_pics_build();
        gui_pattern_sheet_build();
        gui_surface.pixels = &at(0, 0);
        gui_surface.pitch = stride * 4;
        app_dirty_count = 0;
    }
    void SetUp() override { start(960, 296); }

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
    static uint8_t glyph(int32_t col, int32_t row) { return gui_cell_screen.glyph[row * gui_cell_screen.cols + col]; }
    static uint8_t colour(int32_t col, int32_t row) { return gui_cell_screen.colour[row * gui_cell_screen.cols + col]; }
    static uint8_t state(int32_t col, int32_t row) { return gui_cell_screen.state[row * gui_cell_screen.cols + col]; }
};
