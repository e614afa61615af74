// Option elements: cyclers that step one option between two arrows, option
// groups that mark the chosen option among all of them, clickable texts,
// tabs and icons cut from a picture. The chosen option lives with the owner
// (a variable or callbacks); the elements keep only what they last drew.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gfx/picture.h"

struct gui_cycle_label {
    const char* label;   // markup text of the option
    const char* help;
};

// GUI_KIND_CYCLE: count labels follow the head (gui_cycle_of). An option
// outside 0..count - 1 draws nothing; the arrows and the wheel bring it back
// into range first.
struct gui_cycle {
    int32_t count;
    uint8_t* value;
    int32_t shown;       // -1 in the static records
};

template <int32_t N>
struct gui_cycle_of {
    gui_cycle head;
    gui_cycle_label labels[N];
};

// GUI_KIND_CYCLE_FN: the option through callbacks; the wheel acts over the
// width of the first label, whatever option is shown.
struct gui_cycle_fn {
    int32_t count;
    int32_t (*get)();
    void (*set)(int32_t option);
    int32_t shown;
};

template <int32_t N>
struct gui_cycle_fn_of {
    gui_cycle_fn head;
    gui_cycle_label labels[N];
};

// GUI_KIND_CYCLE_LABELFN: labels from a callback; the option in *value, or
// through get and set when value is null.
struct gui_cycle_labelfn {
    int32_t count;
    uint8_t* value;
    int32_t shown;
    const char* (*label)(int32_t option);
    int32_t (*get)();
    void (*set)(int32_t option);
};

#define GUI_CYCLE_LIST_MAX 32

// GUI_KIND_CYCLE_LIST: option i shows whatever *labels[i] points to when it
// is drawn; a count above 32 counts as 32.
struct gui_cycle_list {
    int32_t count;
    uint8_t* value;
    int32_t shown;
    const char** labels[GUI_CYCLE_LIST_MAX];
};

struct gui_radio_option {
    int32_t col;
    int32_t row;
    const char* label;
    const char* help;
};

// GUI_KIND_RADIO: count options follow the head (gui_radio_of), each at its
// own cell. get names the chosen option (anything outside 0..count - 1 for
// none); a click tells select the option under the pointer.
struct gui_radio {
    uint8_t style;       // 0: glyph 251 behind the chosen option
    int32_t count;
    int32_t shown;
    int32_t (*get)();
    void (*select)(int32_t option);
    uint8_t sel_colour;  // colour bytes
    uint8_t colour;
};

template <int32_t N>
struct gui_radio_of {
    gui_radio head;
    gui_radio_option options[N];
};

// The chosen option's label is cut to this many bytes with its zero.
#define GUI_RADIO_LABEL_MAX 128

// One clickable text of a links element, at a cell from the element.
struct gui_link {
    int32_t col;
    int32_t row;
    const char* label;
    const char* help;
};

// GUI_KIND_LINKS: count gui_link rows follow this head in the same record
// (gui_links_rows lays one out); a click on a link's label calls on_click
// with the link's index. Hiding the element empties its labels' cells.
struct gui_links {
    int32_t count;
    void (*on_click)(int32_t index);
};

template <int32_t N>
struct gui_links_rows {
    gui_links head;
    gui_link links[N];
};

// A tab: its rectangle (edges inclusive) both in the sheet, where the
// selected look lies, and relative to the group.
struct gui_tab {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
    const char* help;
};

// GUI_KIND_PICTURE_TABS: count tabs follow the head (gui_tabs_of), cut from
// a 32-bit sheet; a tab that is not selected shows the look unselected_dy
// pixels lower.
struct gui_tabs {
    int32_t count;
    int32_t x;           // the group's pixel offset from the element
    int32_t y;
    picture* sheet;
    int32_t unselected_dy;
    int32_t selected;
    void (*on_select)(int32_t tab);   // may be null
    int32_t stamp;
};

template <int32_t N>
struct gui_tabs_of {
    gui_tabs head;
    gui_tab tabs[N];
};

// An icon: its normal look in the sheet and its place in the group
// (dst_x -1: the place is (src_x, src_y)).
struct gui_icon {
    int32_t src_x;
    int32_t src_y;
    int32_t w;
    int32_t h;
    int32_t dst_x;
    int32_t dst_y;
    const char* help;
    int32_t shown;       // look last drawn; -1 draws
    int32_t stamp;
};

// GUI_KIND_ICON_GROUP: count icons follow the head (gui_icon_group_of), each
// in four looks stacked state_dy pixels apart in the sheet: normal,
// selected, under the pointer, selected under the pointer. The selection is
// *selection, or is_selected and select when selection is null.
struct gui_icon_group {
    int32_t count;
    int32_t x;
    int32_t y;
    picture* sheet;
    int32_t state_dy;
    int32_t hover;       // icon under the pointer, -1 none
    int32_t* selection;
    int32_t (*is_selected)(int32_t icon);
    void (*select)(int32_t icon);
};

template <int32_t N>
struct gui_icon_group_of {
    gui_icon_group head;
    gui_icon icons[N];
};

// The rows that follow a head in its record.
inline gui_cycle_label* gui_cycle_labels(gui_cycle* c)
{
    return (gui_cycle_label*)((char*)c + offsetof(gui_cycle_of<1>, labels));
}
inline gui_cycle_label* gui_cycle_fn_labels(gui_cycle_fn* c)
{
    return (gui_cycle_label*)((char*)c + offsetof(gui_cycle_fn_of<1>, labels));
}
inline gui_radio_option* gui_radio_options(gui_radio* r)
{
    return (gui_radio_option*)((char*)r + offsetof(gui_radio_of<1>, options));
}
inline gui_link* gui_links_of(gui_links* l)
{
    return (gui_link*)((char*)l + offsetof(gui_links_rows<1>, links));
}
inline gui_tab* gui_tabs_rows(gui_tabs* t)
{
    return (gui_tab*)((char*)t + offsetof(gui_tabs_of<1>, tabs));
}
inline gui_icon* gui_icons_of(gui_icon_group* g)
{
    return (gui_icon*)((char*)g + offsetof(gui_icon_group_of<1>, icons));
}

// Kind handlers.
void gui_cycle_proc(uint8_t msg, void* item);
void gui_cycle_fn_proc(uint8_t msg, void* item);
void gui_cycle_labelfn_proc(uint8_t msg, void* item);
void gui_cycle_list_proc(uint8_t msg, void* item);
void gui_radio_proc(uint8_t msg, void* item);
void gui_links_proc(uint8_t msg, void* item);
void gui_tabs_proc(uint8_t msg, void* item);
void gui_icon_group_proc(uint8_t msg, void* item);
