/*
 * Draws two columns of text into the frame, newest entry first, by walking the event list and the
 * log back from their tails.
 */
#include "records/rec_panels.h"

#include <string>

#include "app/engine_state.h"
#include "app/log.h"
#include "gfx/font.h"
#include "records/rec_text.h"

// Lines shown per panel, the title's row and the first line's row.
#define REC_PANEL_LINES 32
#define REC_PANEL_TITLE_Y 416
#define REC_PANEL_TOP_Y 400
#define REC_PANEL_LINE_H 8
#define REC_PANEL_LOG_X 320

void rec_draw_recent(uint32_t* frame)
{
    font_printf_screen(frame, 0, REC_PANEL_TITLE_Y, FONT_6X6_PROP, "^^^ record");
    // Back from the end over the events still to come.
    rec_event* e = rec_event_list.end;
    // With events at 100, 200 and 300 and the engine at 250, e stops on the 300 event, one past
    // the newest to show. If e gets back to first, nothing is due and the next loop draws no line.
    while (e != rec_event_list.first && e->prev->time > engine_time_ms)
        e = e->prev;
    std::string line;
    for (int i = 0; i < REC_PANEL_LINES && e != rec_event_list.first; i++) {
        e = e->prev;
        rec_event_line(e, line);
        // y falls by 8 a line, from 400 to 400 - 8 * 31 = 152.
        font_printf_screen(frame, 0, REC_PANEL_TOP_Y - REC_PANEL_LINE_H * i, FONT_6X6, "%s\r\n", line.c_str());
    }
}

void rec_draw_log(uint32_t* frame)
{
    font_printf_screen(frame, REC_PANEL_LOG_X, REC_PANEL_TITLE_Y, FONT_6X6_PROP, "^^^ log");
    const log_node* p = log_tail.load()->prev;
    for (int i = 0; i < REC_PANEL_LINES && p; i++, p = p->prev)
        font_printf_screen(frame, REC_PANEL_LOG_X, REC_PANEL_TOP_Y - REC_PANEL_LINE_H * i, FONT_6X6, "%s",
                           p->text ? p->text : "");
}
