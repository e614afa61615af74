// Windows of the GUI: rectangles of cells holding lists of elements, the one
// list of registered windows (the order of painting and of input), the passes
// that run the elements with their messages, the mouse capture and the
// routing of input events.
#pragma once
#include <cstdint>

// One control of a window: a kind, a cell position inside the window and the
// kind's item record (owned by the window's builder, possibly shared by
// several windows). A window with private items gives each element its own
// copy of the first private_size bytes of its record.
struct gui_element {
    int32_t kind;
    int32_t col;
    int32_t row;
    uint8_t enabled;   // takes part in draw, refresh and input passes
    void* item;
    void* private_copy;
    int32_t private_size;
    gui_element* next;
};

typedef void (*gui_hook_fn)();

// Owned by its builder (normally a static record); position and size in
// cells on the cell screen.
struct gui_window {
    char* name;   // the window's own copy
    int32_t x;
    int32_t y;
    int32_t w;
    int32_t h;
    int32_t visible;
    int32_t private_items;
    gui_hook_fn pre_hook;    // run before and after the passes that bracket
    gui_hook_fn post_hook;   // the window (refresh, input, element hide/show)
    gui_element* elements;   // in the order of adding
};

// The registered windows, in the order of registering; never shortened
// while the GUI runs.
struct gui_window_node {
    gui_window* window;
    gui_window_node* next;
};
extern gui_window_node* gui_window_list;

// The element holding the mouse: captured is set and cleared by elements;
// the kit records the first capture of an input pass (recorded), as a copy
// of the element whose col and row hold its absolute pixel origin, and its
// window.
struct gui_capture_rec {
    uint8_t captured;
    uint8_t recorded;
    gui_element element;
    gui_window* window;
};
extern gui_capture_rec gui_capture;

// Copies the name, sets the rectangle; invisible, without elements. 0.
int32_t gui_window_init(gui_window* w, const char* name, int32_t x, int32_t y, int32_t width, int32_t height);
// Appends an enabled element; null when memory ran out.
gui_element* gui_window_add(gui_window* w, int32_t col, int32_t row, void* item, int32_t kind);
// A row of a window's placement table; a row of kind -1 ends the table.
struct gui_placement {
    int32_t kind;
    int32_t col;
    int32_t row;
    void* item;
};
// Adds the table's rows in order, each moved by (dcol, drow) cells.
void gui_window_add_placements(gui_window* w, const gui_placement* rows, int32_t dcol = 0, int32_t drow = 0);
gui_window* gui_window_register(gui_window* w);
void gui_window_set_hooks(gui_window* w, gui_hook_fn pre_hook, gui_hook_fn post_hook);
// Marks the window private and gives each element its own copy of the part
// of its item record that holds per-window state.
void gui_window_make_private(gui_window* w);
// Item records into the private copies, and back.
void gui_window_save_private(gui_window* w);
void gui_window_load_private(gui_window* w);

// Visible, and the draw message to each enabled element.
void gui_window_show(gui_window* w);
// Invisible; its cells are cleared only on the top row (x <= 20, y = 0). No
// element hears of it, but a keys element that takes the keyboard gives it
// back, and a text entry that edits ends its edit and gives it back.
void gui_window_hide(gui_window* w);
// The refresh message to each enabled element (no hooks, no private copies).
void gui_window_refresh(gui_window* w);
// Every visible registered window refreshed, bracketed, in list order.
void gui_refresh_all();
// Erases and disables, or enables and draws, the element of a registered
// window that holds the item.
void gui_element_hide(gui_window* w, const void* item);
void gui_element_show(gui_window* w, const void* item);
// The init, and the free, message to every element, enabled or not.
void gui_window_layout(gui_window* w);
void gui_window_free(gui_window* w);

// The draw context of an element: its absolute cell and its window's size.
void gui_window_element_context(const gui_window* w, const gui_element* e);
// Runs one element with a message in its context.
void gui_window_run_element(gui_window* w, gui_element* e, uint8_t msg);
// Runs pass over the window between its hooks and private copies: pre-hook,
// copies loaded, pass, copies saved, post-hook.
void gui_window_bracket(gui_window* w, void (*pass)(gui_window* w, void* data), void* data);

// The input message to an embedded window's enabled elements (while it is
// visible), positions taken from the embedding element; the first capture
// is recorded.
void gui_window_input(gui_window* w);

// Empties the window list (GUI start-up).
void gui_window_list_clear();
