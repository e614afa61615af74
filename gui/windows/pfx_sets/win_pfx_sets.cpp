// What the three set panels share: the background with the channel's
// pattern bands, the generator panels, and the placement of a panel's
// table, its two generators and the common strip.
#include "gui/win_pfx_sets.h"

#include <initializer_list>

#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/win_pfx.h"
#include "gui/windows/win_pfx_windows.h"
#include "gui/windows/pfx_sets/pfx_set_items.h"
#include "gui/windows/pfx_sets/win_pfx_set_calls.h"

// ---- background ----

#define PANEL_COLS 45
#define PANEL_ROWS 52

// Coordinates are pixels, with eight to a cell. The back is painted first because the lines go on
// top of it. The vertical separators land at x + 124 and x + 252, half a cell left of columns 16
// and 32.
static void background_draw(int32_t x, int32_t y, gui_custom*)
{
    const uint8_t* frame = win_pfx_style()->frame;
    win_pfx_panel_back(x, y);
    // Dotted separators: between the three columns of groups, and above
    // the generator panels.
    for (int32_t col : {16, 32})
        gui_line_dotted(x + 8 * col - 4, y + 8, x + 8 * col - 4, y + 8 * 46, 2, frame);
    // At y + 372 the line sits half a cell above row 47, where the generator panels begin, and
    // four pixels below the end of the vertical separators.
    gui_line_dotted(x + 8, y + 8 * 46 + 4, x + 8 * 40, y + 8 * 46 + 4, 2, frame);
}

// Takes cells where background_draw takes pixels, and starts one cell in from the background's own
// position.
static void background_clear(int32_t col, int32_t row, gui_custom*)
{
    gui_cells_clear(col + 1, row + 1, PANEL_COLS, PANEL_ROWS);
}

// One record serves all three sets; win_pfx_sets_place adds it to whichever window it fills.
gui_custom pfx_set_background = {0, background_draw, background_clear, nullptr, 0};

// ---- generator panels ----

struct gen_items {
    int32_t number;   // 0-5, the argument of the wave callbacks
    gui_slider rand, len, sin, freq, off, hold;
    // Each switch joins two sliders of the same record and shows one of them, chosen by show_len
    // or show_off. The number switches below use the same two fields, so a slider and its number
    // change over together.
    gui_slider_switch rand_len, freq_off;
    gui_label name;
    gui_number rnd_n, len_n, sin_n, frq_n, off_n, hold_n;
    gui_number_switch rand_len_n, freq_off_n;
    gui_text_fn wave;
    gui_jog jog;
};

// Sliders and numbers point directly at the generator's field in pfx_work, so both edit the same
// value and need no copying back. The upper bound must match in GEN_SLIDER and GEN_NUMBER; freq is
// the one that goes to 128.
#define GEN_SLIDER(n, label, hi, field) SET_SLIDER_SIZED(label, 1, 4, 0, hi, &pfx_work.gens[n].field)
#define GEN_NUMBER(n, label, hi, field) gui_number{label, 0, hi, &pfx_work.gens[n].field, -1, "", -1}
// The record holds addresses of its own members through gens[n], so n must equal the element's
// position in the array, and a copy of a record would still refer to the original. Initialisers
// follow the member order of gen_items. The digit is a string literal because it is joined into
// the label text.
#define GEN_ITEMS(n, digit)                                                                                 \
    {                                                                                                       \
        n, GEN_SLIDER(n, "#02#r", 127, rand), GEN_SLIDER(n, "#02#l", 127, len), GEN_SLIDER(n, "#02#s", 127, sin),     \
            GEN_SLIDER(n, "#02#f", 128, freq), GEN_SLIDER(n, "#02#o", 127, off), GEN_SLIDER(n, "#02#h", 127, hold), \
            {&gens[n].rand, &gens[n].len, &pfx_work.gens[n].show_len, -1},                                 \
            {&gens[n].freq, &gens[n].off, &pfx_work.gens[n].show_off, -1}, {"#0e#GN~" digit "~~241~"},     \
            GEN_NUMBER(n, "#02#~169~rnd", 127, rand), GEN_NUMBER(n, "#02#~169~len", 127, len),                  \
            GEN_NUMBER(n, "#02#~169~", 127, sin), GEN_NUMBER(n, "#02#~169~frq", 128, freq),                     \
            GEN_NUMBER(n, "#02#~169~off", 127, off), GEN_NUMBER(n, "#02#~169~s&h", 127, hold),                  \
            {&gens[n].rnd_n, &gens[n].len_n, &pfx_work.gens[n].show_len, -1},                              \
            {&gens[n].frq_n, &gens[n].off_n, &pfx_work.gens[n].show_off, -1},                              \
            {{}, win_pfx_gen_wave_text, &gens[n].number, win_pfx_gen_wave_next, "", 0},                    \
        {                                                                                                   \
            3, 5, &pfx_work.gens[n].out_a, &pfx_work.gens[n].base, 1, "", {}                               \
        }                                                                                                   \
    }

extern gen_items gens[PFX_GEN_COUNT];
// The visible digit is one higher than the index: generator 0 is labelled 1.
gen_items gens[PFX_GEN_COUNT] = {
    GEN_ITEMS(0, "1"), GEN_ITEMS(1, "2"), GEN_ITEMS(2, "3"), GEN_ITEMS(3, "4"), GEN_ITEMS(4, "5"), GEN_ITEMS(5, "6"),
};

// Writes PFX_GEN_PANEL_ROWS entries to out, which must have room for them. The generator number is
// not checked here, so it must be a valid index of gens.
void pfx_set_gen_rows(int32_t gen, int32_t c0, pfx_set_row* out)
{
    gen_items& g = gens[gen];
    // Sliders stand two columns apart from c0, the name and numbers start at c0 + 8 and the jog at
    // c0 + 16; for c0 = 21 the jog is in column 37. The number of entries is tied to
    // PFX_GEN_PANEL_ROWS, which callers use to size their arrays.
    const pfx_set_row rows[PFX_GEN_PANEL_ROWS] = {
        {c0, 47, GUI_KIND_SLIDER_SWITCH, &g.rand_len},
        {c0 + 2, 47, GUI_KIND_SLIDER, &g.sin},
        {c0 + 4, 47, GUI_KIND_SLIDER_SWITCH, &g.freq_off},
        {c0 + 6, 47, GUI_KIND_SLIDER, &g.hold},
        {c0 + 8, 47, GUI_KIND_LABEL, &g.name},
        {c0 + 8, 48, GUI_KIND_NUMBER_SWITCH, &g.rand_len_n},
        {c0 + 8, 49, GUI_KIND_NUMBER, &g.sin_n},
        {c0 + 12, 49, GUI_KIND_TEXT_FN, &g.wave},
        {c0 + 8, 50, GUI_KIND_NUMBER_SWITCH, &g.freq_off_n},
        {c0 + 8, 51, GUI_KIND_NUMBER, &g.hold_n},
        {c0 + 16, 47, GUI_KIND_JOG, &g.jog},
    };
    for (int32_t i = 0; i < PFX_GEN_PANEL_ROWS; i++)
        out[i] = rows[i];
}

// ---- bounds ----

void win_pfx_sets_apply_ranges()
{
    // Copies limits into the static item records, so every window using them sees the new bounds.
    // Only the limits change; values already above a lowered bound are not adjusted here.
    const win_pfx_ranges_rec& r = win_pfx_ranges;
    pfx_zoom2x_x.max = pfx_pos_x.max = pfx_pos_pad.x_max = r.x_max;
    pfx_zoom2x_y.max = pfx_pos_y.max = pfx_pos_pad.y_max = r.y_max;
    pfx_offset_map_number.max = r.offset_map_max;
    pfx_grad_map_number.max = pfx_vgrad_number.max = r.grad_map_max;
    pfx_overlay_number.max = r.overlay_pic_max;
    pfx_font_face.count = r.font_count;
}

// ---- placement ----

void win_pfx_sets_place(int32_t set, gui_window* w)
{
    // This table and the one below run in parallel and are both indexed by set, so an added set
    // needs an entry in each and a wider range check.
    static const pfx_set_row* const tables[3] = {pfx_set1_rows, pfx_set2_rows, pfx_set3_rows};
    static const int32_t* const counts[3] = {&pfx_set1_count, &pfx_set2_count, &pfx_set3_count};
    if (set < 0 || set > 2 || !w)
        return;
    gui_window_add(w, 0, 0, &pfx_set_background, GUI_KIND_CUSTOM);
    for (int32_t i = 0; i < *counts[set]; i++) {
        const pfx_set_row& r = tables[set][i];
        gui_window_add(w, r.col, r.row, r.item, r.kind);
    }
    // Each set owns two consecutive generators: set 1 shows generators 2 and 3, at columns 1 and
    // 21.
    for (int32_t k = 0; k < 2; k++) {
        // The row array is temporary, but its item pointers lead into the static gens array, so
        // the window's items outlive this loop.
        pfx_set_row rows[PFX_GEN_PANEL_ROWS];
        pfx_set_gen_rows(2 * set + k, k ? 21 : 1, rows);
        for (const pfx_set_row& r : rows)
            gui_window_add(w, r.col, r.row, r.item, r.kind);
    }
    win_pfx_strip_place(w);
}
