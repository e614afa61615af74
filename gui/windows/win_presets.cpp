// The presets window: the shown bank's 64 presets as a grid of thumbnails
// (a left click plays one, a right click marks it for the automatic
// change), the automatic change's switch, time, order and page, the scene
// cross-fade that comes with a preset, timeline mode with its replace
// button, the update button, the last preset played and the MIDI note the
// next saved state is bound to.
#include "gui/windows/win_presets.h"

#include <cstdio>

#include "config/picture_load.h"
#include "gfx/font.h"
#include "gui/gui_kit.h"
#include "gui/kit/core/gui_blit.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/kit/elements/gui_option.h"
#include "gui/kit/elements/gui_time.h"
#include "gui/win_presets.h"
#include "gui/win_timeline.h"
#include "mixer/mixer.h"
#include "mixer/preset.h"

// Holds the window's elements as static objects bound to the presets_gui record, by pointer or
// through small get and set functions, so the settings live in that record and a redraw shows its
// current values. The grid's callbacks read shown_bank at each call, so changing the page
// redirects drawing, playing and marking together. A click goes through win_presets_pick, which
// also fills the last bank and entry that the replace button uses and the path that the update
// button uses. win_presets_build sets the record and loads the pictures before it lays the window
// out and shows it.
gui_window presets_window;

static struct {
    picture header;    // pst.tga
    picture mark;      // pst_sel.tga, (128, 128, 128) transparent
    picture no_icon;   // pst_noicon.tga
} pst_pics;

static const uint8_t black[3] = {0, 0, 0}, white[3] = {255, 255, 255}, frame_violet[3] = {192, 0, 255};

// ---- background ----

static void back_pixels(int32_t x, int32_t y, gui_custom*)
{
    // 376 x 432 pixels are the window's 47 x 54 cells of 8 pixels; the pattern and frame start one
    // cell lower, below the title row.
    gui_fill_rect(x, y, 376, 432, black);
    gui_rect_pattern(x, y + 8, 376, 424, 16);
    if (pst_pics.header.pixels)
        gui_blit(x, y, -1, -1, &pst_pics.header, 0, 0);
    gui_rect(x, y + 8, 376, 424, frame_violet);
    gui_line_dotted(x, y + 384, x + 375, y + 384, 2, frame_violet);
    // The fill has painted over the area of the text cells, so they are invalidated here; x / 8
    // and y / 8 turn pixels into cells.
    gui_cells_invalidate_glyphs(x / 8, y / 8, PRESETS_WINDOW_W, PRESETS_WINDOW_H);
}

static void back_cells(int32_t col, int32_t row, gui_custom*)
{
    // Clears columns 1 to 45 and rows 2 to 52 of the window, which leaves the border cells alone.
    gui_cells_clear(col + 1, row + 2, 45, 51);
}

static gui_custom background = {0, back_pixels, back_cells, nullptr, 0};

// ---- the grid of the shown bank ----

static int32_t cell_used(int32_t i)
{
    return preset_is_used(presets_gui.shown_bank, i);
}

// Paints in layers: the icon, the mark keyed over it, then the hover outline, so neither a mark
// nor an icon can hide the outline.
static void cell_draw(int32_t i, int32_t used, int32_t x, int32_t y, int32_t hover)
{
    const int32_t bank = presets_gui.shown_bank;
    if (!used) {
        gui_fill_pattern(x, y, 40, 40, 10);
    } else {
        const picture* icon = preset_icon(bank, i);
        if (!icon || !icon->pixels)
            icon = &pst_pics.no_icon;
        if (icon->pixels && icon->kind == PIC_8BIT)
            gui_blit8_grey(x, y, 40, 40, icon, 0, 0);
        else if (icon->pixels)
            gui_blit(x, y, 40, 40, icon, 0, 0);
        if (preset_mark_get(bank, i) && pst_pics.mark.pixels)
            gui_blit_key(x, y, 40, 40, &pst_pics.mark, 0, 0, 0x808080u);
    }
    if (hover) {
        // White outside and black inside keeps the outline visible on light and dark icons alike.
        gui_rect(x, y, 40, 40, white);
        gui_rect(x + 1, y + 1, 38, 38, black);
    }
}

static int32_t cell_hit(int32_t, int32_t x, int32_t y)
{
    return gui_mouse_in(x, y, x + 39, y + 39);
}

static void cell_click(int32_t i, int32_t, int32_t button)
{
    const int32_t bank = presets_gui.shown_bank;
    if (button == 0) {
        win_presets_pick(bank, i);
        if (presets_gui.timeline_mode)
            timeline_row_add(bank, i);
    } else {
        // The negation gives 0 or 1, so a second click with the same button takes the mark off
        // again.
        preset_mark_set(bank, i, (uint8_t)!preset_mark_get(bank, i));
    }
    presets_grid.stamp = gui_repaint_count;
}

// Shared with win_presets_reset_hover, which writes prev and stamp to have the cells drawn again.
gui_grid presets_grid = {8, 8, 6, 0, cell_used, 46, 46, cell_draw, cell_click, cell_hit,
                         "left: play the preset, right: mark it for the automatic change", -1, -1, 0};

// ---- automatic change ----

static int32_t autochange_get()
{
    return presets_gui.autochange != 0;
}

// Switching on restarts the clock and forgets the last preset changed to, so time counted earlier
// cannot trigger a change at once. Switching off leaves both as they are.
static void autochange_set(int32_t on)
{
    presets_gui.autochange = (uint8_t)(on != 0);
    if (on) {
        mixer_ticks.autochange_clock = 0;
        mixer_ticks.autochange_last = -1;
    }
}

static gui_choice_of<2> autochange_switch = {
    {2, -1, autochange_get, autochange_set},
    {{"#00#autochange~166~#05#~160~~161~", "presets stay"},
     {"#00#autochange~166~#01#~162~~163~", "the marked presets change by themselves"}},
};

// Milliseconds, edited straight through the pointer: a new time does not restart the clock as the
// switch does.
static gui_time autochange_time = {&presets_gui.autochange_time, "#02#~169~~170~time", 15, 59999, 1, nullptr,
                                   "time between automatic changes", -1, 0, 0, 0, 0};

static int32_t mode_get()
{
    return presets_gui.autochange_mode;
}

static void mode_set(int32_t mode)
{
    presets_gui.autochange_mode = mode;
}

// The position in this list is the value stored in autochange_mode, 0 for upward to 3 for random,
// so reordering the labels changes what a stored mode means.
static gui_cycle_fn_of<4> mode_cycle = {
    {4, mode_get, mode_set, -1},
    {{"#0a#~183~#00#~24~#0a#~182~", "upward"},
     {"#0a#~183~#00#~25~#0a#~182~", "downward"},
     {"~24~+~25~", "up and down"},
     {"rnd", "random"}},
};

static int32_t page_get()
{
    return presets_gui.shown_bank;
}

// The cells now stand for another bank's presets, so the whole grid has to be drawn again. Banks
// count from 0: PAGE 1 is bank 0.
static void page_set(int32_t bank)
{
    presets_gui.shown_bank = bank;
    win_presets_reset_hover();
}

// The labels are written out by hand, so a change of PRESET_BANKS needs this list changed with it.
static gui_cycle_fn_of<PRESET_BANKS> page_cycle = {
    {PRESET_BANKS, page_get, page_set, -1},
    {{"PAGE ~1~", ""}, {"PAGE ~2~", ""}, {"PAGE ~3~", ""}, {"PAGE ~4~", ""},
     {"PAGE ~5~", ""}, {"PAGE ~6~", ""}, {"PAGE ~7~", ""}, {"PAGE ~8~", ""}},
};

// ---- timeline mode, replace, update, the last preset ----

static gui_toggle timeline_switch = {&presets_gui.timeline_mode, -1,
                                     {"#05#TIMELINE mode~166~#05#~160~~161~", "presets are only played"},
                                     {"#0a#TIMELINE mode~166~#01#~162~~163~", "played presets join the timeline"}};
// Has no effect while no timeline row is selected.
static gui_button replace_button = {"#09#~175~replace~134~", win_presets_replace,
                                    "the selected timeline row takes the last preset"};
// Does nothing until a preset has been played; after that it sets the path and raises a request,
// and the saving itself happens later.
static gui_button update_button = {"#09#~175~update~134~", win_presets_update,
                                   "save the last preset's state again"};
static gui_label last_label = {"#0b#last~181~"};

// ---- the scene cross-fade ----

static gui_toggle xfade_switch = {&presets_gui.xfade, -1, {"#02#xfade~166~#05#~160~~161~", "no scene fade"},
                                  {"#02#xfade~166~#01#~162~~163~", "a scene fade comes with the preset"}};
// With the motion fade, win_presets_pick also hands half of this time to preset_insert, 500 for
// 1000, even when the xfade switch is off.
static gui_time xfade_time = {&presets_gui.xfade_time, "#02#~169~~170~time", 15, 59999, 1, nullptr,
                              "scene fade time", -1, 0, 0, 0, 0};
// The index is stored in fade_type, which win_presets_pick compares with PRESETS_FADE_MOTION and
// turns into a word from PRESETS_FADE_WORDS, so the order here must match both.
static gui_cycle_of<7> fade_cycle = {
    {7, &presets_gui.fade_type, -1},
    {{"cross ", ""}, {"addsat", ""}, {" blow ", ""}, {"shift ", ""}, {"block ", ""}, {"motion", ""},
     {"adsblr", ""}},
};

// ---- the MIDI note of the next saved state ----

static gui_label midi_label = {"#02#midi"};

const char* win_presets_note_text(int32_t choice)
{
    static const char* const names[12] = {"c ", "c##", "d ", "d##", "e ", "f ", "f##", "g ", "g##", "a ", "a##", "b "};
    // One buffer serves every call: the text holds until the next call for a note, so use or copy
    // it before asking for another.
    static char text[16];
    if (choice < 0 || choice >= PRESETS_NOTE_CHOICES - 1)
        return "none";
    // Choice 61 gives 61 % 12 = 1, "c##", and 61 / 12 - 2 = 3; choice 0 is in octave -2 and 127 is
    // "g " in octave 8.
    snprintf(text, sizeof text, "%s%2d", names[choice % 12], choice / 12 - 2);
    return text;
}

// Whatever lies outside 0 to 127, the stored 255 included, is shown as choice 128, "none".
static int32_t note_get()
{
    const int32_t n = mixer_state.midi_note;
    return n >= 0 && n < PRESETS_NOTE_CHOICES - 1 ? n : PRESETS_NOTE_CHOICES - 1;
}

// The inverse of note_get: choice 128 is stored as 255, which note_get turns back into 128.
static void note_set(int32_t choice)
{
    mixer_state.midi_note = choice >= 0 && choice < PRESETS_NOTE_CHOICES - 1 ? choice : 255;
}

// Works through the two functions instead of a pointer to the value, because "none" is 128 as a
// choice but 255 in mixer_state.
static gui_cycle_labelfn note_cycle = {PRESETS_NOTE_CHOICES, nullptr, -1, win_presets_note_text, note_get, note_set};

// ---- the placement table ----

static const gui_placement places[] = {
    {GUI_KIND_CUSTOM, 0, 0, &background},
    {GUI_KIND_GRID, 0, 2, &presets_grid},
    {GUI_KIND_CHOICE, 1, 49, &autochange_switch},
    {GUI_KIND_TIME, 15, 49, &autochange_time},
    {GUI_KIND_CYCLE_FN, 28, 49, &mode_cycle},
    {GUI_KIND_CYCLE_FN, 36, 49, &page_cycle},
    {GUI_KIND_TOGGLE, 1, 52, &timeline_switch},
    {GUI_KIND_BUTTON, 18, 52, &replace_button},
    {GUI_KIND_BUTTON, 28, 52, &update_button},
    {GUI_KIND_LABEL, 1, 51, &last_label},
    {GUI_KIND_PICTURE, 6, 51, &presets_last_item},
    {GUI_KIND_TOGGLE, 1, 50, &xfade_switch},
    {GUI_KIND_TIME, 10, 50, &xfade_time},
    {GUI_KIND_CYCLE, 23, 50, &fade_cycle},
    {GUI_KIND_LABEL, 39, 51, &midi_label},
    {GUI_KIND_CYCLE_LABELFN, 37, 52, &note_cycle},
    {-1, 0, 0, nullptr},
};

void win_presets_build()
{
    presets_gui_rec& g = presets_gui;
    g.timeline_mode = g.autochange = g.xfade = g.fade_type = 0;
    g.autochange_mode = 0;
    g.autochange_time = 1000;
    g.xfade_time = 1000;
    g.fade_param = 10;
    g.shown_bank = 0;
    mixer_ticks.autochange_clock = 0;
    mixer_ticks.autochange_last = -1;
    // Released first, so that building again does not leak the earlier picture. If the creation
    // fails, win_presets_pick finds no pixels and skips the text.
    dpack_picture_release(&g.last_picture);
    if (gfx_pic_create8(&g.last_picture, PRESETS_LAST_W, PRESETS_LAST_H) == 1)
        font_printf(&g.last_picture, 255, 0, 1, 0, "%s", "no preset");
    gui_pic_load("zelvane\\gui\\pst.tga", &pst_pics.header);
    gui_pic_load("zelvane\\gui\\pst_sel.tga", &pst_pics.mark);
    gui_pic_load("zelvane\\gui\\pst_noicon.tga", &pst_pics.no_icon);
    // Each step of gui_x_shift moves the window 20 columns to the right: 129 at 0, 149 at 1.
    gui_window_init(&presets_window, "PRESETS", PRESETS_WINDOW_COL + 20 * gui_x_shift, PRESETS_WINDOW_ROW,
                    PRESETS_WINDOW_W, PRESETS_WINDOW_H);
    // No count is passed, so the entry of kind -1 has to stay last in the table.
    gui_window_add_placements(&presets_window, places);
    gui_window_register(&presets_window);
    gui_window_layout(&presets_window);
    gui_window_show(&presets_window);
}
