// Option elements: clickable texts, cyclers, option groups and tabs that
// report or set a chosen index.
#pragma once
#include <cstdint>

// One clickable text of a links element, at a cell from the element.
struct gui_link {
    int32_t col;
    int32_t row;
    const char* label;
    const char* help;
};

// GUI_KIND_LINKS: count gui_link rows follow this head in the same record
// (gui_links_rows lays one out); a click on a link's label calls on_click
// with the link's index.
struct gui_links {
    int32_t count;
    void (*on_click)(int32_t index);
};

template <int32_t N>
struct gui_links_rows {
    gui_links head;
    gui_link links[N];
};

