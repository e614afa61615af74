// Option groups, links, picture tabs and icon groups.
#include "gui/kit/elements/gui_option.h"

#include <cstring>

#include "gui/kit/core/gui_blit.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"

// A left click on a text of len cells at the cell (col, row) of the element.
static bool text_clicked(int32_t col, int32_t row, const char* text)
{
    const int64_t x = (int64_t)col * 8, y = (int64_t)row * 8;
    return gui_mouse_in(gui_pin32(x), gui_pin32(y), gui_pin32(x + (int64_t)gui_text_len(text) * 8 - 1),
                        gui_pin32(y + 7));
}

// The group's absolute pixel position: the element's origin plus (x, y).
static int64_t group_x(int32_t x)
{
    return (int64_t)gui_draw_context.origin_col * 8 + x;
}

static int64_t group_y(int32_t y)
{
    return (int64_t)gui_draw_context.origin_row * 8 + y;
}

// A w x h region of the sheet at (sx, sy) to (x, y); empty regions copy
// nothing (a width of -1 would mean the sheet's whole width).
static void sheet_copy(int64_t x, int64_t y, int64_t w, int64_t h, const picture* sheet, int64_t sx, int64_t sy)
{
    if (w >= 1 && h >= 1)
        gui_blit(gui_pin32(x), gui_pin32(y), gui_pin32(w), gui_pin32(h), sheet, gui_pin32(sx), gui_pin32(sy));
}

// ---- GUI_KIND_RADIO ----

static bool radio_in_range(const gui_radio* r, int32_t option)
{
    return option >= 0 && option < r->count;
}

// The chosen option: its label upper-cased with digit glyphs, in sel_colour.
static void radio_write_chosen(gui_radio* r, int32_t option)
{
    const gui_radio_option& o = gui_radio_options(r)[option];
    char label[GUI_RADIO_LABEL_MAX];
    const char* from = gui_text_or_empty(o.label);
    const size_t n = strnlen(from, sizeof label - 1);
    memcpy(label, from, n);
    label[n] = 0;
    gui_text_digits(label);
    if (r->style == 0)
        gui_printf(o.col, o.row, "#%02x#%s#00#%c", r->sel_colour, label, 251);
    else
        gui_printf(o.col, o.row, "#%02x#%s", r->sel_colour, label);
}

// blank: one blank after the label, over the marker glyph.
static void radio_write_plain(gui_radio* r, int32_t option, bool blank)
{
    const gui_radio_option& o = gui_radio_options(r)[option];
    gui_printf(o.col, o.row, blank ? "#%02x#%s " : "#%02x#%s", r->colour, gui_text_or_empty(o.label));
}

void gui_radio_proc(uint8_t msg, void* item)
{
    gui_radio* r = (gui_radio*)item;
    if (!r->get)
        return;
    switch (msg) {
    case GUI_MSG_DRAW:
        r->shown = r->get();
        for (int32_t i = 0; i < r->count; i++) {
            if (i == r->shown)
                radio_write_chosen(r, i);
            else
                radio_write_plain(r, i, false);
        }
        break;
    case GUI_MSG_REFRESH:
        if (r->get() == r->shown)
            break;
        if (radio_in_range(r, r->shown))
            radio_write_plain(r, r->shown, r->style == 0);
        r->shown = r->get();
        if (radio_in_range(r, r->shown))
            radio_write_chosen(r, r->shown);
        break;
    case GUI_MSG_INPUT:
        if (!gui_input_state.left_click || !r->select)
            break;
        // Every option under the pointer is told; the next refresh shows
        // what get then names.
        for (int32_t i = 0; i < r->count; i++) {
            const gui_radio_option& o = gui_radio_options(r)[i];
            if (text_clicked(o.col, o.row, gui_text_or_empty(o.label)))
                r->select(i);
        }
        break;
    }
}

// ---- GUI_KIND_LINKS ----

void gui_links_proc(uint8_t msg, void* item)
{
    gui_links* l = (gui_links*)item;
    gui_link* links = gui_links_of(l);
    switch (msg) {
    case GUI_MSG_DRAW:
        for (int32_t i = 0; i < l->count; i++)
            gui_print(links[i].col, links[i].row, links[i].label);
        break;
    case GUI_MSG_INPUT:
        if (!gui_input_state.left_click || !l->on_click)
            break;
        for (int32_t i = 0; i < l->count; i++)
            if (text_clicked(links[i].col, links[i].row, gui_text_or_empty(links[i].label)))
                l->on_click(i);
        break;
    case GUI_MSG_ERASE:
        for (int32_t i = 0; i < l->count; i++)
            gui_cells_fill(gui_pin32((int64_t)gui_draw_context.origin_col + links[i].col),
                           gui_pin32((int64_t)gui_draw_context.origin_row + links[i].row),
                           gui_text_len(gui_text_or_empty(links[i].label)), 1, GUI_GLYPH_EMPTY, 0);
        break;
    }
}

// ---- GUI_KIND_PICTURE_TABS ----

static void tabs_refresh(gui_tabs* t)
{
    if (t->stamp == 0)
        return;
    const gui_tab* tabs = gui_tabs_rows(t);
    for (int32_t i = 0; i < t->count; i++) {
        const gui_tab& b = tabs[i];
        const int64_t sy = (int64_t)b.y0 + (i == t->selected ? 0 : t->unselected_dy);
        sheet_copy(group_x(t->x) + b.x0, group_y(t->y) + b.y0, (int64_t)b.x1 - b.x0 + 1, (int64_t)b.y1 - b.y0 + 1,
                   t->sheet, b.x0, sy);
    }
    t->stamp = gui_count_down(t->stamp);
}

static void tabs_input(gui_tabs* t)
{
    if (!gui_input_state.left_click)
        return;
    const gui_tab* tabs = gui_tabs_rows(t);
    for (int32_t i = 0; i < t->count; i++) {
        const gui_tab& b = tabs[i];
        if (i == t->selected || !gui_mouse_in(gui_pin32((int64_t)t->x + b.x0), gui_pin32((int64_t)t->y + b.y0),
                                              gui_pin32((int64_t)t->x + b.x1), gui_pin32((int64_t)t->y + b.y1)))
            continue;
        t->selected = i;
        if (t->on_select)
            t->on_select(i);
        t->stamp = gui_repaint_count;
    }
}

void gui_tabs_proc(uint8_t msg, void* item)
{
    gui_tabs* t = (gui_tabs*)item;
    switch (msg) {
    case GUI_MSG_DRAW:
        t->stamp = gui_repaint_count;
        break;
    case GUI_MSG_REFRESH:
        tabs_refresh(t);
        break;
    case GUI_MSG_INPUT:
        tabs_input(t);
        break;
    }
}

// ---- GUI_KIND_ICON_GROUP ----

static int32_t icon_selected(const gui_icon_group* g, int32_t i)
{
    if (g->selection)
        return *g->selection == i;
    return g->is_selected && g->is_selected(i) ? 1 : 0;
}

// Normal 0, selected 1, under the pointer 2, both 3.
static int32_t icon_look(const gui_icon_group* g, int32_t i)
{
    return icon_selected(g, i) + (i == g->hover ? 2 : 0);
}

// The icon's place in the group.
static int64_t icon_dx(const gui_icon& c)
{
    return c.dst_x == -1 ? c.src_x : c.dst_x;
}

static int64_t icon_dy(const gui_icon& c)
{
    return c.dst_x == -1 ? c.src_y : c.dst_y;
}

// The icon's rectangle relative to the element: true when the pointer is
// on it, as input sees it or (refresh) as the last event left it.
static bool icon_under_pointer(const gui_icon_group* g, const gui_icon& c, bool in_input)
{
    const int64_t x = g->x + icon_dx(c), y = g->y + icon_dy(c);
    int32_t (*in)(int32_t, int32_t, int32_t, int32_t) = in_input ? gui_mouse_in : gui_pointer_in;
    return in(gui_pin32(x), gui_pin32(y), gui_pin32(x + c.w - 1), gui_pin32(y + c.h - 1)) != 0;
}

static void icons_refresh(gui_icon_group* g)
{
    gui_icon* icons = gui_icons_of(g);
    // A pointer that went straight out of the window sent the group no
    // event: the lit icon it left is drawn in its plain look again.
    if (g->hover >= 0 && g->hover < g->count && !icon_under_pointer(g, icons[g->hover], false))
        g->hover = -1;
    for (int32_t i = 0; i < g->count; i++) {
        const int32_t look = icon_look(g, i);
        if (look != icons[i].shown) {
            icons[i].shown = look;
            icons[i].stamp = gui_repaint_count;
        }
    }
    for (int32_t i = 0; i < g->count; i++) {
        gui_icon& c = icons[i];
        if (c.stamp == 0)
            continue;
        const int64_t sy = c.src_y + (int64_t)icon_look(g, i) * g->state_dy;
        sheet_copy(group_x(g->x) + icon_dx(c), group_y(g->y) + icon_dy(c), c.w, c.h, g->sheet, c.src_x, sy);
        c.stamp = gui_count_down(c.stamp);
    }
}

static void icons_input(gui_icon_group* g)
{
    const gui_icon* icons = gui_icons_of(g);
    g->hover = -1;
    for (int32_t i = 0; i < g->count; i++) {
        if (icon_under_pointer(g, icons[i], true)) {
            g->hover = i;
            break;
        }
    }
    if (g->hover == -1 || !gui_input_state.left_click)
        return;
    if (g->selection)
        *g->selection = g->hover;
    else if (g->select)
        g->select(g->hover);
}

void gui_icon_group_proc(uint8_t msg, void* item)
{
    gui_icon_group* g = (gui_icon_group*)item;
    switch (msg) {
    case GUI_MSG_DRAW:
        for (int32_t i = 0; i < g->count; i++)
            gui_icons_of(g)[i].shown = -1;
        g->hover = -1;
        break;
    case GUI_MSG_REFRESH:
        icons_refresh(g);
        break;
    case GUI_MSG_INPUT:
        icons_input(g);
        break;
    }
}
