// The slider panel: a live preview of the slot, the shown bank's folder, its
// still and cross times (knobs and numbers in 40 ms steps), random flag and
// change mode, the scroll and pause switches, and the banks laid out as a
// keyboard: ten keys a row, the rows shifted right as on a keyboard, each
// key with its bank's thumbnail and letter. The shown bank's key has a live
// thumbnail of the slot's output and a blinking letter; a click on a key
// shows its bank.
//
// Both windows share the item records (the GUI copies each window's private
// state into them around its passes); what differs per window beyond that
// lives in its view, chosen by the source area the GUI is serving.
#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/gfx_grid.h"
#include "gui/gui_kit.h"
#include "gui/kit/core/gui_blit.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/elements/gui_entry.h"
#include "gui/win_sources.h"
#include "modules/mod_slot.h"
#include "sources/frame/src_panel.h"
#include "sources/pictures2/src_slider.h"

#define B slider_block

#define KEY_COLS 10
#define KEY_ROWS 4
#define KEY_CELLS SLIDER_KEY_CELLS

// The key of each grid cell, row by row; '?' marks a cell without a key.
static const char slider_keymap[KEY_CELLS + 1] = "1234567890QWERTYUIOPASDFGHJKL?ZXCVBNM???";
static const int32_t row_shift[KEY_ROWS] = {0, 0, 7, 28};
// The key letters' colour by the slot the window edits.
static const uint8_t slot_colours[SLIDER_SLOTS][3] = {
    {255, 170, 128}, {190, 240, 128}, {128, 190, 255}, {255, 255, 255}};
static const uint8_t white[3] = {255, 255, 255};
static const uint8_t black[3] = {0, 0, 0};

int32_t slider_key_grid[KEY_CELLS];
slider_panel_view slider_views[2];

static slider_panel_view* view()
{
    return &slider_views[gui_area_state.current_area == 1 ? 1 : 0];
}

static int32_t panel_slot()
{
    const int32_t s = gui_panel_slot();
    return s >= 0 && s < SLIDER_SLOTS ? s : 0;
}

static slider_bank* shown()
{
    return B.bank >= 0 && B.bank < SLIDER_BANKS ? &slider_banks[B.bank] : nullptr;
}

// The grid cell of a key, -1 for none.
static int32_t key_cell(char key)
{
    for (int32_t c = 0; c < KEY_CELLS; c++)
        if (key && slider_keymap[c] == key && key != '?')
            return c;
    return -1;
}

// ---- the bank's controls ---------------------------------------------------

static gui_custom preview_back;
static gui_picture_item preview;
static gui_grid keys;

static const char* folder_text(void*, uint8_t*)
{
    static char text[64];
    const slider_bank* b = shown();
    if (!b)
        return "~174~none~175~";
    int32_t n = 0;
    for (; n < 33 && b->folder[n]; n++)
        text[n] = (b->folder[n] >= 'a' && b->folder[n] <= 'z') ? (char)(b->folder[n] - 'a' + 'A') : b->folder[n];
    for (; n < 33; n++)
        text[n] = ' ';
    text[n] = 0;
    return text;
}

static int32_t still_get()
{
    const slider_bank* b = shown();
    return b ? b->hold_ms / 40 : 0;
}

static void still_set(int32_t v)
{
    slider_bank* b = shown();
    if (b)
        b->hold_ms = b->fade_ms == 0 ? 40 : 40 * v;
}

static int32_t cross_get()
{
    const slider_bank* b = shown();
    return b ? b->fade_ms / 40 : 0;
}

static void cross_set(int32_t v)
{
    slider_bank* b = shown();
    if (b)
        b->fade_ms = b->hold_ms == 0 ? 40 : 40 * v;
}

static int32_t rand_get()
{
    const slider_bank* b = shown();
    return b ? b->rand : 0;
}

static void rand_set(int32_t v)
{
    if (slider_bank* b = shown())
        b->rand = (uint8_t)(v != 0);
}

static int32_t mode_get()
{
    const slider_bank* b = shown();
    return b ? b->mode : 0;
}

static void mode_set(int32_t v)
{
    if (slider_bank* b = shown())
        b->mode = (uint8_t)(v >= SLIDER_MODE_CROSS && v <= SLIDER_MODE_LUMA ? v : SLIDER_MODE_CROSS);
}

// ---- the preview -------------------------------------------------------------

// Refresh passes: the view follows the bank shown, the preview shows the
// slot's last render (the slot is rendered here into its scratch frame when
// it did not render since the last pass), and the live thumbnail is made.
static void panel_refresh(int32_t)
{
    slider_panel_view* v = view();
    if (!shown()) {
        preview.repaint = 0;
        v->cell = -1;
        return;
    }
    for (int32_t c = 0; c < KEY_CELLS; c++) {
        if (slider_key_grid[c] != B.bank)
            continue;
        if (c != v->cell) {
            v->cell = c;
            v->blink_start = engine_time_ms;
            keys.hover = keys.prev = GUI_GRID_ALL;
            keys.stamp = gui_repaint_count;
        }
        break;
    }
    const int32_t s = panel_slot();
    preview.picture = &slider_preview[s];
    preview.repaint = gui_repaint_count;
    if (!slider_preview_fresh[s].load())
        mod_slot_render(s, &fx_frames[s]);
    slider_preview_fresh[s].store(0);
    if (v->cell != -1)
        gfx_grid_from_thumb80(&v->grid, &slider_preview[s]);
    if (preview_back.repaint == 0)
        preview_back.repaint = gui_repaint_count;
}

static void preview_back_draw(int32_t x, int32_t y, gui_custom* item)
{
    if (shown())
        item->repaint += gui_repaint_count;
    else
        gui_fill_pattern(x, y, SLIDER_PREVIEW_W, SLIDER_PREVIEW_H, 10);
}

// ---- the keys ----------------------------------------------------------------

static int32_t cell_enabled(int32_t cell)
{
    return cell >= 0 && cell < KEY_CELLS && slider_key_grid[cell] != -1;
}

static int32_t cell_hit(int32_t cell, int32_t x, int32_t y)
{
    const int32_t o = row_shift[(cell / KEY_COLS) % KEY_ROWS];
    return gui_mouse_in(x + o, y, x + o + SLIDER_THUMB_W - 1, y + SLIDER_THUMB_H - 1);
}

static void cell_click(int32_t cell, int32_t, int32_t button)
{
    if (button != 0 || !cell_enabled(cell))
        return;
    const int32_t b = slider_key_grid[cell];
    if (slider_banks[b].loaded)
        src_slider_choose(&B, b);
}

static void outline(int32_t x, int32_t y)
{
    gui_rect(x, y, SLIDER_THUMB_W, SLIDER_THUMB_H, white);
    gui_rect(x + 1, y + 1, SLIDER_THUMB_W - 2, SLIDER_THUMB_H - 2, black);
}

static void key_letter(int32_t cell, int32_t x, int32_t y)
{
    const uint8_t* c = slot_colours[panel_slot()];
    gui_blit8_key_recolour(x + 13, y + 9, -1, -1, &gui_glyph_pics[(uint8_t)slider_keymap[cell]], 0, 0, 0, 255, c);
}

static void cell_draw(int32_t cell, int32_t, int32_t x, int32_t y, int32_t hover)
{
    if (cell < 0 || cell >= KEY_CELLS)
        return;
    x += row_shift[cell / KEY_COLS];
    const int32_t b = slider_key_grid[cell];
    if (b == -1) {
        if (slider_keymap[cell] != '?')
            gui_fill_rect(x, y, SLIDER_THUMB_W, SLIDER_THUMB_H, black);
        return;
    }
    if (cell == view()->cell)
        return;
    const picture* thumb = &slider_banks[b].thumb;
    if (b != B.bank && thumb->pixels)
        gui_blit(x, y, -1, -1, thumb, 0, 0);
    else   // an empty cell: nothing of an earlier look stays
        gui_fill_rect(x, y, SLIDER_THUMB_W, SLIDER_THUMB_H, black);
    if (hover)
        outline(x, y);
    key_letter(cell, x, y);
}

// The shown bank's cell, on every pass: the live thumbnail and the letter,
// shown for the first half of every second since the cell changed.
static void current_cell_draw(int32_t x, int32_t y, gui_custom* item)
{
    const slider_panel_view* v = view();
    if (v->cell >= 0 && v->cell < KEY_CELLS) {
        const int32_t r = v->cell / KEY_COLS, c = v->cell % KEY_COLS;
        const int32_t px = x + SLIDER_THUMB_W * c + row_shift[r], py = y + SLIDER_THUMB_H * r;
        if (v->grid.pixels)
            gui_blit(px, py, -1, -1, &v->grid, 0, 0);
        else
            gui_fill_rect(px, py, SLIDER_THUMB_W, SLIDER_THUMB_H, black);
        // Refresh passes see the pointer on the surface, as the cell's corner.
        if (cell_hit(v->cell, x + SLIDER_THUMB_W * c, py))
            outline(px, py);
        int64_t t = ((int64_t)engine_time_ms - v->blink_start) % 1000;
        if (t < 0)
            t += 1000;
        if (t < 500)
            key_letter(v->cell, px, py);
    }
    item->repaint += gui_repaint_count;
}

// ---- the panel -----------------------------------------------------------------

static gui_hook refresh_hook_record = {2, panel_refresh};
static gui_label bank_label = {"bank:"};
static gui_text_fn folder = {{}, folder_text, nullptr, nullptr, "", 0};
static gui_knob_fn cross_knob = {"", 0, 500, cross_get, cross_set, -1, "", 0, {}};
static gui_number_fn cross_number = {"~169~~170~CROSS", 0, 500, cross_get, cross_set, -1, ""};
static gui_knob_fn still_knob = {"", 1, 500, still_get, still_set, -1, "", 0, {}};
static gui_number_fn still_number = {"~169~~170~STILL", 1, 500, still_get, still_set, -1, ""};
static gui_choice_of<2> random_choice = {
    {2, -1, rand_get, rand_set},
    {{"rand~166~#05#~160~~161~", SRC_PANEL_HELP}, {"rand~166~#01#~162~~163~", SRC_PANEL_HELP}}};
static gui_cycle_fn_of<3> mode_cycle = {{3, mode_get, mode_set, -1}, {{"crs", ""}, {"ads", ""}, {"lum", ""}}};
static gui_toggle scroll_toggle = SRC_TOGGLE("scroll", &B.scroll);
static gui_toggle pause_toggle = SRC_TOGGLE("pause", &B.paused);
static gui_custom current_cell = {0, current_cell_draw, nullptr, nullptr, 0};

static const src_panel_element elements[] = {
    {0, 0, &refresh_hook_record, GUI_KIND_HOOK},
    {1, 0, &preview_back, GUI_KIND_CUSTOM},
    {1, 0, &preview, GUI_KIND_PICTURE},
    {12, 0, &bank_label, GUI_KIND_LABEL},
    {12, 1, &folder, GUI_KIND_TEXT_FN},
    {23, 3, &cross_knob, GUI_KIND_KNOB_FN},
    {23, 6, &cross_number, GUI_KIND_NUMBER_FN},
    {12, 3, &still_knob, GUI_KIND_KNOB_FN},
    {12, 6, &still_number, GUI_KIND_NUMBER_FN},
    {39, 3, &random_choice, GUI_KIND_CHOICE},
    {39, 4, &mode_cycle, GUI_KIND_CYCLE_FN},
    {37, 5, &scroll_toggle, GUI_KIND_TOGGLE},
    {38, 6, &pause_toggle, GUI_KIND_TOGGLE},
    {1, 8, &current_cell, GUI_KIND_CUSTOM},
    {1, 8, &keys, GUI_KIND_GRID},
};

static src_panels panels;

void slider_build_panels(module_ctx* ctx)
{
    for (int32_t s = 0; s < SLIDER_SLOTS; s++) {
        gfx_pic_create32(&slider_preview[s], SLIDER_PREVIEW_W, SLIDER_PREVIEW_H);
        slider_preview_fresh[s].store(0);
    }
    for (int32_t& c : slider_key_grid)
        c = -1;
    for (int32_t b = 0; b < SLIDER_BANKS; b++) {
        const int32_t c = key_cell(slider_banks[b].key);
        if (c >= 0)
            slider_key_grid[c] = b;
    }
    if (!panels.built) {
        preview_back = {0, preview_back_draw, nullptr, nullptr, 0};
        preview = {nullptr, SRC_PANEL_HELP, nullptr, nullptr, 0};
        keys = {KEY_COLS, KEY_ROWS, 0, 0, cell_enabled, SLIDER_THUMB_W, SLIDER_THUMB_H, cell_draw, cell_click,
                cell_hit, SRC_PANEL_HELP, -1, -1, 0};
    }
    for (slider_panel_view& v : slider_views) {
        v.cell = -1;
        gfx_pic_create32(&v.grid, SLIDER_THUMB_W, SLIDER_THUMB_H);
    }
    src_panel_build(&panels, "SLIDER", nullptr, 0, elements, (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
