// The menu element: a bar (one row of entries, or a box with one entry a
// row), the list of the open bar entry beside it and, beside the highlighted
// line of an open list, the list that line links to. Worked by the mouse
// while the left button is held; it calls nothing and takes no capture: the
// owner reads the open entry and the highlighted lines from the records.
#pragma once
#include <cstddef>
#include <cstdint>

// A line of a list; a label starting with '-' is a separator. link names
// the entry whose list opens beside the line while it is highlighted.
struct gui_menu_line {
    const char* label;   // markup; null ends the list
    const char* link;    // may be null
};

// A bar entry (name null) or a list reached through links (named).
struct gui_menu_entry {
    const char* label;   // markup shown in the bar
    const char* name;
    int32_t highlight;   // line highlighted, -1 none
    gui_menu_line* lines;   // null: an empty list
};

// GUI_KIND_MENU: the entries follow this head in the record (gui_menu_of),
// ended by a null pointer: the bar entries first, then the named ones.
struct gui_menu {
    gui_menu_entry* open;    // bar entry whose list is open, null none
    gui_menu_entry* drawn;   // bar entry whose list the last refresh drew
    uint8_t redraw;          // a highlight changed since that refresh
    uint8_t vertical;        // the bar as a box
};

// A menu record with room for N entries and the null that ends them.
template <int32_t N>
struct gui_menu_of {
    gui_menu head;
    gui_menu_entry* entries[N + 1];
};

inline gui_menu_entry** gui_menu_entries(gui_menu* m)
{
    return (gui_menu_entry**)((char*)m + offsetof(gui_menu_of<1>, entries));
}

enum : uint8_t {
    GUI_MENU_DRAW = 0,     // the bar and the open lists
    GUI_MENU_UNDRAW = 1,   // the lists of the previous drawing cleared
    GUI_MENU_ERASE = 2,    // the whole element cleared
};

// Lists are followed through links at most this deep (a table whose links
// run in a circle).
#define GUI_MENU_DEPTH_MAX 16

void gui_menu_draw(gui_menu* m, uint8_t mode);
// The bar and the open lists under the pointer (left button held).
void gui_menu_input(gui_menu* m);

void gui_menu_proc(uint8_t msg, void* item);
