// The harness for one element under test: the element at cell (3, 3) (pixel
// origin (24, 24)) of a window, item records kept by the fixture until the
// window has been freed (so bar pictures are released), mouse events
// relative to the element and pixel counts.
#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "tests/gui/gui_fixture.h"

// A value behind get and set callbacks that note their calls in a trace:
// "g" for a get, "s<value>" for a set.
inline int32_t gui_fn_value;
inline std::string gui_fn_trace;
inline int32_t gui_fn_get()
{
    gui_fn_trace += "g";
    return gui_fn_value;
}
inline void gui_fn_set(int32_t v)
{
    gui_fn_trace += "s" + std::to_string(v);
    gui_fn_value = v;
}

struct GuiElementFixture : GuiFixture {
    static constexpr int32_t kX = 24, kY = 24;
    gui_window* win = nullptr;
    std::vector<std::shared_ptr<void>> kept;

    // A copy of the item that lives as long as the fixture.
    template <class T>
    T& keep(const T& item)
    {
        auto p = std::make_shared<T>(item);
        kept.push_back(p);
        return *p;
    }
    // The element in a window starting at column win_x, laid out and shown.
    gui_element* place(void* item, int32_t kind, int32_t win_x = 2)
    {
        win = window("E", win_x, 1, 40, 20);
        gui_element* e = gui_window_add(win, 3 - win_x, 2, item, kind);
        gui_window_layout(win);
        gui_window_show(win);
        return e;
    }
    // Elements laid out in a window at (1, 1) of w x h cells, shown and
    // painted twice (as the golden pictures are taken).
    struct placed {
        int32_t col, row;
        void* item;
        int32_t kind;
    };
    void place_all(const char* name, int32_t w, int32_t h, std::initializer_list<placed> elements)
    {
        win = window(name, 1, 1, w, h);
        for (const placed& e : elements)
            gui_window_add(win, e.col, e.row, e.item, e.kind);
        gui_window_layout(win);
        gui_window_show(win);
        pass();
        pass();
    }
    // The window freed, a new kit.
    void restart()
    {
        if (win)
            gui_window_free(win);
        win = nullptr;
        start(960, 296);
    }
    void TearDown() override
    {
        if (win)
            gui_window_free(win);
        GuiFixture::TearDown();
    }
    // A mouse event at (x, y) relative to the element.
    void over(int32_t x, int32_t y, int32_t left = 0, int32_t click = 0, int32_t wheel = 0)
    {
        mouse(kX + x, kY + y, left, click, wheel);
    }
    void press(int32_t x, int32_t y) { over(x, y, 1, 1); }
    // Surface pixels of the colour in the rectangle.
    int32_t pixels_of(uint32_t colour, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        int32_t n = 0;
        for (int32_t r = y; r < y + h; r++)
            for (int32_t c = x; c < x + w; c++)
                n += at(c, r) == colour;
        return n;
    }
};
