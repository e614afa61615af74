// The menu element's drawing, erasing and mouse input. Positions are cells
// relative to the element; a list of W cells' widest label and c lines at
// (a, b) covers W + 2 by c + 2 cells, line i on row b + i + 1.
#include "gui/kit/elements/gui_menu.h"

#include <cstring>

#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"

namespace {

// Lists visited by one drawing or input pass at most: a table whose links
// run in a circle, several lines of a list linking back, would otherwise
// have each erase visit every path of up to the depth cap.
constexpr int32_t kVisitsMax = 1024;

constexpr uint8_t kBlank = 32;
constexpr uint8_t kRule = 196;
constexpr uint8_t kBarColour = 0x20;
constexpr uint8_t kListColour = 0x10;
constexpr uint8_t kHighlightColour = 0xF7;

struct menu_walk {
    gui_menu* m;
    gui_menu_entry** entries;
    uint8_t mode;
    int32_t visits;
};

// One more list at this depth of links, while the caps allow it.
bool walk_enter(menu_walk& w, int32_t depth)
{
    if (depth > GUI_MENU_DEPTH_MAX || w.visits >= kVisitsMax)
        return false;
    w.visits++;
    return true;
}

const char* text_of(const char* s)
{
    return gui_text_or_empty(s);
}

bool is_separator(const gui_menu_line& l)
{
    return l.label[0] == '-';
}

bool links_to(const gui_menu_line& l, const gui_menu_entry* e)
{
    return l.link && e->name && strcmp(l.link, e->name) == 0;
}

// The widest label of a list and its number of lines.
struct list_size {
    int64_t w;
    int64_t c;
};

list_size measure(const gui_menu_entry* e)
{
    list_size s{0, 0};
    for (const gui_menu_line* l = e->lines; l && l->label; l++, s.c++) {
        const int64_t len = gui_text_len(l->label);
        s.w = len > s.w ? len : s.w;
    }
    return s;
}

// The bar entries: the leading run of entries without a name.
int32_t bar_count(gui_menu_entry** entries)
{
    int32_t n = 0;
    while (entries[n] && !entries[n]->name)
        n++;
    return n;
}

void cells_fill(int64_t col, int64_t row, int64_t w, int64_t h, uint8_t glyph, uint8_t colour)
{
    gui_cells_fill(gui_pin32(gui_draw_context.origin_col + col), gui_pin32(gui_draw_context.origin_row + row),
                   gui_pin32(w), gui_pin32(h), glyph, colour);
}

void cells_clear(int64_t col, int64_t row, int64_t w, int64_t h)
{
    gui_cells_clear(gui_pin32(gui_draw_context.origin_col + col), gui_pin32(gui_draw_context.origin_row + row),
                    gui_pin32(w), gui_pin32(h));
}

// Where the list linked from line i of a list of width w at (a, b) goes:
// beside the line, or on the menu's top row in the box layout.
int64_t linked_col(int64_t a, int64_t w)
{
    return a + w + 2;
}

int64_t linked_row(const menu_walk& k, int64_t b, int64_t i)
{
    return k.m->vertical ? b : b + i + 1;
}

void list_draw(menu_walk& k, int64_t a, int64_t b, int32_t index, int32_t depth)
{
    if (!walk_enter(k, depth))
        return;
    gui_menu_entry* e = k.entries[index];
    const list_size s = measure(e);
    if (k.mode != GUI_MENU_DRAW) {
        // Every list the previous drawing could have shown is cleared;
        // highlights off the highlighted path are forgotten.
        cells_clear(a, b, s.w + 2, s.c + 2);
        for (int64_t i = 0; i < s.c; i++) {
            for (int32_t j = 0; k.entries[j]; j++) {
                if (!links_to(e->lines[i], k.entries[j]))
                    continue;
                list_draw(k, linked_col(a, s.w), linked_row(k, b, i), j, depth + 1);
                if (i != e->highlight)
                    k.entries[j]->highlight = -1;
            }
        }
        return;
    }
    cells_fill(a, b, s.w + 2, s.c + 2, kBlank, kListColour);
    if (e->highlight >= 0 && e->highlight < s.c)
        cells_fill(a, b + e->highlight + 1, s.w + 2, 1, kBlank, kHighlightColour);
    for (int64_t i = 0; i < s.c; i++) {
        const gui_menu_line& l = e->lines[i];
        if (is_separator(l))
            cells_fill(a, b + i + 1, s.w + 2, 1, kRule, kListColour);
        else
            gui_printf(gui_pin32(a + 1), gui_pin32(b + i + 1), "%s%s", i == e->highlight ? "#f7#^A" : "#10#",
                       l.label);
        if (i != e->highlight)
            continue;
        for (int32_t j = 0; k.entries[j]; j++) {
            if (links_to(l, k.entries[j])) {
                list_draw(k, linked_col(a, s.w), linked_row(k, b, i), j, depth + 1);
                break;
            }
        }
    }
}

void list_input(menu_walk& k, int64_t a, int64_t b, int32_t index, int32_t depth)
{
    if (!walk_enter(k, depth))
        return;
    gui_menu_entry* e = k.entries[index];
    const list_size s = measure(e);
    for (int64_t i = 0; i < s.c; i++) {
        const gui_menu_line& l = e->lines[i];
        if (is_separator(l))
            continue;
        if (gui_mouse_in(gui_pin32(a * 8), gui_pin32((b + i + 1) * 8), gui_pin32((a + s.w + 2) * 8),
                         gui_pin32((b + i + 2) * 8))) {
            e->highlight = (int32_t)i;
            k.m->redraw = 1;
            return;
        }
        if (i == e->highlight)
            for (int32_t j = 0; k.entries[j]; j++)
                if (links_to(l, k.entries[j]))
                    list_input(k, linked_col(a, s.w), linked_row(k, b, i), j, depth + 1);
    }
}

// The widest bar label (the box's inner width).
int64_t bar_width(gui_menu_entry** entries, int32_t n)
{
    int64_t u = 0;
    for (int32_t k = 0; k < n; k++) {
        const int64_t len = gui_text_len(text_of(entries[k]->label));
        u = len > u ? len : u;
    }
    return u;
}

}  // namespace

void gui_menu_draw(gui_menu* m, uint8_t mode)
{
    menu_walk k{m, gui_menu_entries(m), mode, 0};
    const int32_t n = bar_count(k.entries);
    const int64_t u = bar_width(k.entries, n);
    if (m->vertical)
        cells_fill(0, 0, u + 2, n + 2, kBlank, kBarColour);
    const gui_menu_entry* marked = mode == GUI_MENU_DRAW ? m->open : m->drawn;
    int64_t s = 0;
    for (int32_t i = 0; i < n; i++) {
        const gui_menu_entry* e = k.entries[i];
        const char* label = text_of(e->label);
        const bool mark = e == marked;
        if (!m->vertical) {
            gui_printf(gui_pin32(s), 0, "%s %s ", mark ? "#14#^A" : "#20#", label);
        } else if (mark) {
            cells_fill(0, i + 1, u + 2, 1, kBlank, kListColour);
            gui_printf(1, i + 1, "%s%s", "#13#^A", label);
        } else {
            gui_printf(1, i + 1, "%s%s", "#20#", label);
        }
        if (mark) {
            if (m->vertical)
                list_draw(k, u + 2, 0, i, 0);
            else
                list_draw(k, s, 1, i, 0);
        }
        s += gui_text_len(label) + 2;
    }
    if (mode == GUI_MENU_ERASE) {
        if (m->vertical)
            cells_clear(0, 0, u + 2, n + 2);
        else
            cells_clear(0, 0, s, 1);
    }
}

void gui_menu_input(gui_menu* m)
{
    menu_walk k{m, gui_menu_entries(m), GUI_MENU_DRAW, 0};
    const int32_t n = bar_count(k.entries);
    const int64_t u = bar_width(k.entries, n);
    int64_t s = 0;
    for (int32_t i = 0; i < n; i++) {
        gui_menu_entry* e = k.entries[i];
        const int64_t len = gui_text_len(text_of(e->label));
        const bool hit = m->vertical ? gui_mouse_in(0, (i + 1) * 8, gui_pin32(u * 8 + 15), (i + 1) * 8 + 7)
                                     : gui_mouse_in(gui_pin32(s * 8), 0, gui_pin32((s + len + 2) * 8 - 1), 7);
        if (hit) {
            for (int32_t j = 0; k.entries[j]; j++)
                k.entries[j]->highlight = -1;
            m->open = gui_input_state.left_click && e == m->open ? nullptr : e;
            return;
        }
        if (e == m->open) {
            if (m->vertical)
                list_input(k, u + 2, 0, i, 0);
            else
                list_input(k, s, 1, i, 0);
        }
        s += len + 2;
    }
}

void gui_menu_proc(uint8_t msg, void* item)
{
    gui_menu* m = (gui_menu*)item;
    switch (msg) {
    case GUI_MSG_DRAW:
        gui_menu_draw(m, GUI_MENU_DRAW);
        break;
    case GUI_MSG_REFRESH:
        if (m->open != m->drawn || m->redraw) {
            gui_menu_draw(m, GUI_MENU_UNDRAW);
            m->drawn = m->open;
            m->redraw = 0;
            gui_menu_draw(m, GUI_MENU_DRAW);
        }
        break;
    case GUI_MSG_INPUT:
        if (gui_input_state.left)
            gui_menu_input(m);
        break;
    case GUI_MSG_ERASE:
        gui_menu_draw(m, GUI_MENU_ERASE);
        break;
    }
}
