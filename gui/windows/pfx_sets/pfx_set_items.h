// The item records of the posteffects set panels, written as placement
// rows: each panel is a static table of (cell, kind, item) rows over the
// fields of the posteffects working record, added in table order.
#pragma once
#include <cstdint>

#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_window.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/kit/elements/gui_knob.h"
#include "gui/kit/elements/gui_mod_select.h"
#include "gui/kit/elements/gui_number.h"
#include "gui/kit/elements/gui_option.h"
#include "gui/kit/elements/gui_slider.h"
#include "posteffects/pfx_proc.h"

struct pfx_set_row {
    int32_t col;
    int32_t row;
    int32_t kind;
    void* item;
};

// The working record's field.
#define W(field) (&pfx_work.field)

#define PFX_OFF_LAMP "~166~#05#~160~~161~"
#define PFX_ON_LAMP "~166~#01#~162~~163~"

// An effect's switch, its name in the channel's tint.
#define SET_SWITCH(name, field) \
    gui_toggle { W(field), -1, {"#0e#" name PFX_OFF_LAMP, ""}, {"#0e#" name PFX_ON_LAMP, ""} }
// The short switch of an effect whose name a number shows.
#define SET_SWITCH_SHORT(field) SET_SWITCH("~159~", field)
// A small switch: a short word in colour 3.
#define SET_TOGGLE(word, field) \
    gui_toggle { W(field), -1, {"#03#" word PFX_OFF_LAMP, ""}, {"#03#" word PFX_ON_LAMP, ""} }
// The mix direction: an up or a down arrow.
#define SET_DIR(field) gui_toggle{W(field), -1, {"#03#dir~166~#00#~24~", ""}, {"#03#dir~166~#00#~25~", ""}}
// A knob over an int field.
#define SET_KNOB(lo, hi, field) gui_knob{"", lo, hi, W(field), -1, "", 0, {}}
// A number over an int field.
#define SET_NUMBER(label, lo, hi, field) gui_number{label, lo, hi, W(field), -1, "", -1}
// A number with its own format ("%04d..." and its label).
#define SET_NUMBER_FMT(format, lo, hi, field) gui_number_fmt{format, lo, hi, 6, W(field), -1, "", -1}
// A vertical slider of width x height cells.
#define SET_SLIDER_SIZED(label, w, h, lo, hi, value) \
    gui_slider{GUI_SLIDER_VERTICAL, label, w, h, lo, hi, value, -1, "", 0, nullptr, {}, 0, 0, 0, 0, 0, 0}
#define SET_SLIDER(lo, hi, field) SET_SLIDER_SIZED("", 3, 4, lo, hi, W(field))
// A generator link offering generators a and b (or pairs).
#define SET_LINK(a, b, field) gui_mod_select{a, b, W(field), "", 0, 0, -1, -1}
// An xy pad of w x h pixels; the right button restores the middle.
#define SET_PAD(w, h, lo, hi, fx, fy, background) \
    gui_xy_pad{w, h, lo, hi, lo, hi, (lo + hi) / 2, (lo + hi) / 2, W(fx), W(fy), -1, -1, "", background, 0, {}}
#define SET_PALETTE(field) gui_palette{W(field[0]), W(field[1]), W(field[2]), -1, 0, {}, 0, 0}
#define SET_LABEL(text) gui_label{text}

// Cyclers over a byte field.
#define SET_CYCLE(n, field, ...) gui_cycle_of<n>{{n, W(field), -1}, {__VA_ARGS__}}
#define L(text) gui_cycle_label{text, ""}

// The ten mix types of a fader byte (with ALF, the overlay's eleven).
#define PFX_MIX_LABELS                                                                                     \
    L("CRS"), L("LUM"), L("LSH"), L("COL"), L("ADD"), L("ADS"), L("DIF"), L("OFF"), L("LMC"), L("LCI")
using pfx_mix_cycle = gui_cycle_of<10>;
#define SET_MIX(field) pfx_mix_cycle{{10, W(field), -1}, {PFX_MIX_LABELS}}

// A choice of two entries shown with a lamp, by callbacks.
#define SET_CHOICE(name, get, set)                                                            \
    gui_choice_of<2>                                                                          \
    {                                                                                         \
        {2, -1, get, set}, { {"#0e#" name PFX_OFF_LAMP, ""}, {"#0e#" name PFX_ON_LAMP, ""} } \
    }

// A radio of n options whose chosen option is get's answer.
#define SET_RADIO(n, get, select, ...) gui_radio_of<n>{{0, n, -1, get, select, 0x0F, 0x02}, {__VA_ARGS__}}
#define O(col, row, text) gui_radio_option{col, row, text, ""}
// The get and select callbacks of a radio over a byte field of n options; a
// value from outside shows no option, and only the options are stored.
#define RADIO_CALLS(name, field, n)                \
    static int32_t name##_get()                    \
    {                                              \
        return pfx_work.field;                     \
    }                                              \
    static void name##_select(int32_t option)      \
    {                                              \
        if (option >= 0 && option < n)             \
            pfx_work.field = (uint8_t)option;      \
    }                                              \
    static_assert(n > 0)

// The panel tables and the generator panel's rows, added by
// win_pfx_sets_place.
extern const pfx_set_row pfx_set1_rows[];
extern const int32_t pfx_set1_count;
extern const pfx_set_row pfx_set2_rows[];
extern const int32_t pfx_set2_count;
extern const pfx_set_row pfx_set3_rows[];
extern const int32_t pfx_set3_count;
// The 11 rows of generator gen (0-5) at column c0.
#define PFX_GEN_PANEL_ROWS 11
void pfx_set_gen_rows(int32_t gen, int32_t c0, pfx_set_row* out);
// The panels' background element.
extern gui_custom pfx_set_background;
// The controls whose bounds follow the render size and the loaded lists.
extern gui_number_fmt pfx_zoom2x_x, pfx_zoom2x_y, pfx_pos_x, pfx_pos_y;
extern gui_xy_pad pfx_pos_pad;
extern gui_number pfx_offset_map_number, pfx_grad_map_number, pfx_vgrad_number, pfx_overlay_number;
extern gui_cycle_labelfn pfx_font_face;
// The LENS/TWRL slider and number, pointed at the lens or the twirl level.
extern gui_slider pfx_lens_slider;
extern gui_number pfx_lens_number;

#define PFX_ROWS_OF(table) ((int32_t)(sizeof table / sizeof table[0]))

// A knob group: the knob, the number three cells below it with the group's
// name, and the effect's short switch four cells right of the knob.
#define KNOB_GROUP(name, label, lo, hi, field, on)                                  \
    static gui_knob name##_k = SET_KNOB(lo, hi, field);                             \
    static gui_number name##_n = SET_NUMBER("~169~~170~#0e#" label, lo, hi, field); \
    static gui_toggle name##_s = SET_SWITCH_SHORT(on)
#define KNOB_ROWS(name, c, r) \
    {c, r, GUI_KIND_KNOB, &name##_k}, {c, r + 3, GUI_KIND_NUMBER, &name##_n}, { c + 4, r, GUI_KIND_TOGGLE, &name##_s }
// A level slider group: the effect's switch, the slider under it and its
// number four cells below the slider.
#define SLIDER_GROUP(name, label, lo, hi, field, on, number_label) \
    static gui_toggle name##_s = SET_SWITCH(label, on);           \
    static gui_slider name##_l = SET_SLIDER(lo, hi, field);       \
    static gui_number name##_n = SET_NUMBER(number_label, lo, hi, field)
#define SLIDER_ROWS(name, c, r)                                                                 \
    {c, r, GUI_KIND_TOGGLE, &name##_s}, {c, r + 1, GUI_KIND_SLIDER, &name##_l}, {               \
        c, r + 5, GUI_KIND_NUMBER, &name##_n                                                    \
    }
