// The marker: a handle on a horizontal track that its owner places and
// draws; a press that the owner's hit test accepts drags it, a press on the
// track moves it there.
#include "gui/kit/core/gui_element.h"
#include "gui/kit/elements/gui_entry.h"
#include "gui/kit/core/gui_state.h"

static void marker_refresh(gui_marker* m)
{
    const int32_t p = m->get_pos(m->w);
    if (!m->dragging)
        m->pos = p;
    if (p != -1)
        m->draw(gui_pin32((int64_t)gui_draw_context.origin_col * 8 + p),
                gui_pin32((int64_t)gui_draw_context.origin_row * 8));
}

static void marker_release(gui_marker* m)
{
    gui_capture.captured = 0;
    m->dragging = 0;
}

static void marker_input(gui_marker* m)
{
    const int32_t x = gui_input_state.mouse_x;
    if (gui_capture.captured) {
        // Dropped when the button is up or the marker left the visible
        // track.
        if (!gui_input_state.left || m->get_pos(m->w) == -1) {
            marker_release(m);
            return;
        }
    }
    // A press on the track puts the marker at the pointer, unless it is on
    // the marker itself (that press grabs it where it stands). A marker put
    // there is dragged on with the pointer, as one grabbed at that place.
    bool placed = false;
    if (gui_input_state.left_click && m->can_press && m->can_press() && !(m->pos != -1 && m->hit(m->pos, 0))) {
        m->set_pos(x, m->w);
        m->pos = m->get_pos(m->w);
        placed = true;
    }
    if (m->pos == -1)
        return;
    if (gui_capture.captured) {
        // Pinned to the track's ends outside it; inside, the marker keeps
        // its distance to the pointer from the grab, and stays where it is
        // when that would leave the track.
        if (x < 0) {
            m->set_pos(0, m->w);
        } else if (x >= m->w) {
            m->set_pos(m->w - 1, m->w);
        } else {
            const int64_t q = (int64_t)x + m->pos - m->grab_x;
            if (q >= 0 && q < m->w)
                m->set_pos((int32_t)q, m->w);
        }
    } else if (gui_input_state.left_click && m->hit(m->pos, 0)) {
        gui_capture.captured = 1;
        m->grab_x = placed ? m->pos : x;
        m->dragging = 1;
    }
}

void gui_marker_proc(uint8_t msg, void* item)
{
    gui_marker* m = (gui_marker*)item;
    if (!m->get_pos || !m->set_pos || !m->draw || !m->hit)
        return;
    switch (msg) {
    case GUI_MSG_DRAW:
        m->dragging = 0;
        break;
    case GUI_MSG_REFRESH:
        marker_refresh(m);
        break;
    case GUI_MSG_INPUT:
        if (m->w >= 1)
            marker_input(m);
        break;
    }
}
