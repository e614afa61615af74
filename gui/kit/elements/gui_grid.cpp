// The grid: cells drawn, hit-tested and answered by the owner's callbacks;
// the grid follows the cell under the pointer and redraws only the cells
// whose highlight changed. Input follows the pointer while it is over the
// grid's window; each refresh also looks whether the pointer is still on the
// lit cell, since leaving the window sends the grid no event.
#include "gui/kit/core/gui_element.h"
#include "gui/kit/elements/gui_entry.h"
#include "gui/kit/core/gui_state.h"

static int32_t cell_count(const gui_grid* g)
{
    return gui_pin32((int64_t)g->cols * g->rows);
}

// Cell i's top left relative to the element's origin, or absolute (the
// origin added).
static int32_t cell_x(const gui_grid* g, int32_t i, bool absolute)
{
    const int64_t origin = absolute ? (int64_t)gui_draw_context.origin_col * 8 : 0;
    return gui_pin32(origin + g->x0 + (int64_t)(i % g->cols) * g->step_x);
}

static int32_t cell_y(const gui_grid* g, int32_t i, bool absolute)
{
    const int64_t origin = absolute ? (int64_t)gui_draw_context.origin_row * 8 : 0;
    return gui_pin32(origin + g->y0 + (int64_t)(i / g->cols) * g->step_y);
}

static void draw_cell(const gui_grid* g, int32_t i, int32_t highlight)
{
    if (i >= 0 && i < cell_count(g))
        g->draw(i, 1, cell_x(g, i, true), cell_y(g, i, true), highlight);
}

// The cell under the pointer as the input scan finds it: the first enabled
// cell the hit test takes, -1 none; its hit code into *code. Positions are
// absolute in a refresh, relative to the element in input.
static int32_t pointer_cell(const gui_grid* g, bool absolute, int32_t* code)
{
    for (int32_t i = 0; i < cell_count(g); i++) {
        if (!g->enabled(i))
            continue;
        const int32_t h = g->hit(i, cell_x(g, i, absolute), cell_y(g, i, absolute));
        if (h != 0) {
            *code = h;
            return i;
        }
    }
    *code = 0;
    return -1;
}

// The highlighted cell the pointer has left by a way no input of this grid
// saw (straight out of the window, whose elements then get no event) is
// drawn plainly, as a leaving seen in input would have it.
static void take_leaving(gui_grid* g)
{
    if (g->hover < 0 || g->hover >= cell_count(g))
        return;
    const int32_t i = g->hover;
    if (g->hit(i, cell_x(g, i, true), cell_y(g, i, true)) != 0)
        return;
    g->prev = i;
    g->hover = -1;
    g->stamp = gui_repaint_count;
}

static void grid_refresh(gui_grid* g)
{
    if (g->stamp == 0)
        take_leaving(g);
    if (g->stamp == 0)
        return;
    if (g->prev == GUI_GRID_ALL) {
        // Only the cell input would take is lit, and it stays the hovered
        // cell, so that leaving it draws it plainly again.
        int32_t code;
        const int32_t under = pointer_cell(g, true, &code);
        for (int32_t i = 0; i < cell_count(g); i++)
            g->draw(i, g->enabled(i), cell_x(g, i, true), cell_y(g, i, true), i == under ? code : 0);
        if (g->stamp == 1) {
            g->prev = -1;
            g->hover = under;
        }
    } else {
        if (g->hover != -1)
            draw_cell(g, g->hover, 1);
        if (g->prev != -1) {
            draw_cell(g, g->prev, 0);
            if (g->stamp == 1)
                g->prev = -1;
        }
    }
    g->stamp = gui_count_down(g->stamp);
}

static void grid_input(gui_grid* g)
{
    int32_t h;
    const int32_t hit_cell = pointer_cell(g, false, &h);
    if (hit_cell != -1 && g->click && gui_input_state.left_click)
        g->click(hit_cell, h, 0);
    if (hit_cell != -1 && g->click && gui_input_state.right_click)
        g->click(hit_cell, h, 1);
    // Clicks are delivered even while the highlight is still being drawn;
    // the highlight waits.
    if (g->stamp != 0)
        return;
    if (hit_cell == -1) {
        if (g->hover != -1) {
            g->prev = g->hover;
            g->hover = -1;
            g->stamp = gui_repaint_count;
            gui_capture.captured = 0;
        }
        return;
    }
    if (g->hover != hit_cell && g->hover != -1)
        g->prev = g->hover;
    g->hover = hit_cell;
    g->stamp = gui_repaint_count;
}

void gui_grid_proc(uint8_t msg, void* item)
{
    gui_grid* g = (gui_grid*)item;
    if (g->cols < 1 || g->rows < 1 || !g->enabled || !g->draw || !g->hit)
        return;
    switch (msg) {
    case GUI_MSG_DRAW:
        g->hover = g->prev = GUI_GRID_ALL;
        g->stamp = gui_repaint_count;
        break;
    case GUI_MSG_REFRESH:
        grid_refresh(g);
        break;
    case GUI_MSG_INPUT:
        grid_input(g);
        break;
    }
}
