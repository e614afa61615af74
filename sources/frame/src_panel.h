// The panels of the sources, built once from tables of elements whose item
// records are bound to the fields of the source's static state block (the
// GUI copies the edited slot's instance into it around a panel's passes).
// Most sources have two identical windows, one for each panel position, each
// with private copies of the records; some have one window, which uses the
// records themselves and is shown only at the first position. A panel lists
// the shared background first, then the source's sliders, then its other
// elements.
#pragma once
#include <cstdint>

#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_window.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/kit/elements/gui_knob.h"
#include "gui/kit/elements/gui_number.h"
#include "gui/kit/elements/gui_option.h"
#include "gui/kit/elements/gui_slider.h"
#include "modules/mod_panel.h"
#include "modules/module.h"

// Help of the toggles and the number controls; the other controls have none.
#define SRC_PANEL_HELP "^HELP^"

struct src_panel_element {
    int32_t col;
    int32_t row;
    void* item;
    int32_t kind;
};

// A vertical slider at a cell.
struct src_panel_slider {
    int32_t col;
    int32_t row;
    gui_slider slider;
};

struct src_panels {
    gui_window windows[2];
    gui_custom background;
    uint8_t built;
};

struct src_panel {
    gui_window window;
    gui_custom background;
    uint8_t built;
};

// Builds the two windows titled title the first time (later calls hand out
// the same windows) and returns them as the context's first and second
// panel.
void src_panel_build(src_panels* panels, const char* title, src_panel_slider* sliders, int32_t slider_count,
                     const src_panel_element* elements, int32_t count, module_ctx* ctx);
// The same with one window, returned as the first panel (the second is null).
// Item fields that depend on the render size are set before the first call.
void src_panel_build_one(src_panel* panel, const char* title, src_panel_slider* sliders, int32_t slider_count,
                         const src_panel_element* elements, int32_t count, module_ctx* ctx);
// True when one of the two source areas shows the slot's panel: the slot's
// render then makes the panel's preview.
bool src_panel_shows(int32_t slot);
// The colour of a "col" button: the colors tool's first colour.
void src_panel_colour(uint8_t* r, uint8_t* g, uint8_t* b);
// The background of the sources' 65 x 65 pads: a cross of colour index 128
// through row and column 32 over the kit's fill.
void src_panel_pad_cross(gui_xy_pad* pad);

// Item records.
// A vertical slider of width x height cells over an int32_t field, without
// help; most are 8 cells high.
#define SRC_SLIDER_SIZED(col, row, label, width, height, lo, hi, field) \
    {col, row, {GUI_SLIDER_VERTICAL, label, width, height, lo, hi, field, -1, "", 0, nullptr, {}, 0, 0, 0, 0, 0, 0}}
#define SRC_SLIDER(col, row, label, width, lo, hi, field) SRC_SLIDER_SIZED(col, row, label, width, 8, lo, hi, field)
// A toggle over a byte field: the word, then the off or on glyphs.
#define SRC_TOGGLE(word, field)                                        \
    gui_toggle                                                         \
    {                                                                  \
        field, -1, {word "~166~#05#~160~~161~", SRC_PANEL_HELP},       \
        {                                                              \
            word "~166~#01#~162~~163~", SRC_PANEL_HELP                 \
        }                                                              \
    }
// A number control over an int32_t field, with help.
#define SRC_NUMBER(label, lo, hi, field) gui_number{label, lo, hi, field, -1, SRC_PANEL_HELP, -1}
// The number control of a picture choice: no label, -4 .. the list's last
// entry (its maximum written when the panels are built).
#define SRC_PICTURE_NUMBER(field) SRC_NUMBER("", -4, 0, field)
// An xy pad of w x h pixels over two int32_t fields, with help: the x and y
// ranges, the values the right button restores, and the callback that draws
// its background (or null).
#define SRC_PAD(w, h, x_lo, x_hi, y_lo, y_hi, x_def, y_def, x, y, background) \
    gui_xy_pad{w, h, x_lo, x_hi, y_lo, y_hi, x_def, y_def, x, y, -1, -1, SRC_PANEL_HELP, background, 0, {}}
// The palette over three int32_t fields (red, green, blue).
#define SRC_PALETTE(r, g, b) gui_palette{r, g, b, -1, 0, {}, 0, 0}
// The "prev" and "next" links of a picture choice.
#define SRC_PICTURE_LINKS(step) gui_links_rows<2>{{2, step}, {{0, 0, "prev", ""}, {5, 0, "next", ""}}}
