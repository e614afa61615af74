// Elements that write what they receive into one trace: custom elements
// (cells, pixels and input with the relative mouse position, taking the
// capture on a press inside their area and releasing it when the button is
// up), hooks and keys elements.
#pragma once
#include <string>
#include <vector>

#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_state.h"
#include "gui/kit/core/gui_window.h"

inline std::vector<std::string> gui_trace;

inline std::string gui_trace_text()
{
    std::string out;
    for (const std::string& s : gui_trace)
        out += (out.empty() ? "" : "; ") + s;
    gui_trace.clear();
    return out;
}

// The custom record first, so that a callback finds its probe.
struct gui_probe {
    gui_custom custom;
    const char* name;
    int32_t w, h;        // area in pixels that a press captures in; 0: none
    uint8_t pressed;     // took the capture
};

inline void gui_probe_cells(int32_t col, int32_t row, gui_custom* c)
{
    gui_trace.push_back(std::string(((gui_probe*)c)->name) + " cells " + std::to_string(col) + "," +
                        std::to_string(row));
}

inline void gui_probe_pixels(int32_t x, int32_t y, gui_custom* c)
{
    gui_trace.push_back(std::string(((gui_probe*)c)->name) + " pixels " + std::to_string(x) + "," +
                        std::to_string(y));
}

inline void gui_probe_input(int32_t, int32_t, gui_custom* c)
{
    gui_probe* p = (gui_probe*)c;
    const char* kinds[] = {"", "key ", "", "app ", "char "};
    int32_t k = gui_input_state.kind;
    gui_trace.push_back(std::string(p->name) + " input " + (k >= 0 && k <= 4 ? kinds[k] : "?") +
                        std::to_string(gui_input_state.mouse_x) + "," + std::to_string(gui_input_state.mouse_y));
    if (p->w > 0 && gui_input_state.kind == GUI_EVENT_MOUSE && gui_input_state.left_click &&
        gui_mouse_in(0, 0, p->w - 1, p->h - 1)) {
        gui_capture.captured = 1;
        p->pressed = 1;
    } else if (p->pressed && gui_input_state.kind == GUI_EVENT_MOUSE && !gui_input_state.left) {
        gui_capture.captured = 0;
        p->pressed = 0;
    }
}

inline gui_probe gui_probe_make(const char* name, int32_t capture_w = 0, int32_t capture_h = 0)
{
    gui_probe p{};
    p.custom.draw_pixels = gui_probe_pixels;
    p.custom.draw_cells = gui_probe_cells;
    p.custom.input = gui_probe_input;
    p.name = name;
    p.w = capture_w;
    p.h = capture_h;
    return p;
}

template <int N>
void gui_probe_hook(int32_t bit)
{
    gui_trace.push_back("hook" + std::to_string(N) + " " + std::to_string(bit));
}

template <int N>
void gui_probe_keys()
{
    gui_trace.push_back("keys" + std::to_string(N) + " " + std::to_string(gui_input_state.kind));
}

template <int N>
void gui_probe_window_hook()
{
    gui_trace.push_back("pre" + std::to_string(N));
}

template <int N>
void gui_probe_window_post()
{
    gui_trace.push_back("post" + std::to_string(N));
}
