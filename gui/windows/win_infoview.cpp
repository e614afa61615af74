// The info view: its tabs, frame and page view, and the hook that decides
// when the view draws again.
#include "gui/windows/win_infoview.h"

#include <cstring>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "app/midi_devices.h"
#include "control/midi_input.h"
#include "gfx/font.h"
#include "gfx/gfx_histogram.h"
#include "gui/gui_kit.h"
#include "gui/kit/core/gui_blit.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"
#include "gui/kit/elements/gui_option.h"
#include "records/rec_event.h"
#include "records/rec_text.h"

// Keeps a five-page status view that redraws its text pages only when their source has changed. On
// bit 2, win_infoview_hook compares the current page's marker with seen_head and, if they differ,
// marks the page element for repaint; the histogram is marked every time. page_draw then clears
// the page's picture, lets the page function fill it and store the new marker, and copies it to
// the screen. Picking a tab or scrolling the log overwrites seen_head to force a mismatch. The
// build creates pictures and tables before showing the window, because drawing reads them.
infoview_state_rec infoview_state = {0, INFOVIEW_SEEN_NONE, 0, {}, {}, {}, {}, {}, {}};
gui_window infoview_window;

#define TEXT_W 152
#define TEXT_H 35
#define TEXT_COLOUR 200

static const uint32_t page_colours[5] = {0xE2D008, 0x658A00, 0xD87A00, 0x088DE2, 0xB61769};

static void frame_draw(int32_t x, int32_t y, gui_custom* item);
static void page_draw(int32_t x, int32_t y, gui_custom* item);

// The 6 is 2 | 4, the two bits win_infoview_hook handles.
static gui_hook infoview_hook = {6, win_infoview_hook};
static gui_custom frame_item = {-1, frame_draw, nullptr, nullptr, 0};
gui_custom infoview_page_item = {-1, page_draw, nullptr, nullptr, 0};
static gui_tabs_of<5> page_tabs = {
    {5, 0, 4, &infoview_state.tab_picture, 7, 0, win_infoview_tab_pick, -1},
    {{0, 0, 32, 6, "^HELP^"},
     {35, 0, 75, 6, "^HELP^"},
     {79, 0, 109, 6, "^HELP^"},
     {113, 0, 128, 6, "^HELP^"},
     {132, 0, 151, 6, "^HELP^"}},
};

// Splits 0xRRGGBB into R, G, B: 0xE2D008 gives 226, 208, 8.
static void colour_bytes(uint32_t c, uint8_t out[3])
{
    out[0] = (uint8_t)(c >> 16);
    out[1] = (uint8_t)(c >> 8);
    out[2] = (uint8_t)c;
}

static void frame_draw(int32_t x, int32_t y, gui_custom*)
{
    const int32_t p = infoview_state.page;
    uint8_t c[3];
    colour_bytes(p >= 0 && p < 5 ? page_colours[p] : 0xFFFFFF, c);
    gui_rect(x, y + 4, 152, 44, c);
    const picture* tabs = &infoview_state.tab_picture;
    if (!tabs->pixels)
        return;
    // Fills the gaps between neighbouring tabs with a 3-pixel strip of the tab picture: the second
    // tab ends at 75 and the third starts at 79, so the strip at 76 covers 76 to 78.
    for (int32_t dx : {32, 76, 110, 129})
        gui_blit(x + dx, y + 4, 3, 7, tabs, 32, 0);
}

// ---- pages ----

static void histogram_page()
{
    infoview_state_rec& s = infoview_state;
    picture* v = &s.colour_view;
    if (!v->pixels || !out_frame || engine_frame_pixels() == 0)
        return;
    gfx_histogram(s.histogram, out_frame);
    gfx_histogram_scale(s.histogram, 33);
    // Heights index the second dimension of intensity, so they must stay within 0 to 33.
    auto height = [](int32_t h) { return h < 0 ? 0 : h > 33 ? 33 : h; };
    for (int32_t x = 0; x < 148; x++) {
        // The histogram holds three blocks of 256 bins: blue from 0, green from 256, red from 512.
        const int32_t bin = s.column_bin[x];
        const int32_t hb = height(s.histogram[bin]), hg = height(s.histogram[256 + bin]),
                      hr = height(s.histogram[512 + bin]);
        for (int32_t r = 0; r < 34; r++)
            pic_px32(v)[r * v->width + x] =
                (uint32_t)s.intensity[r][hr] << 16 | (uint32_t)s.intensity[r][hg] << 8 | s.intensity[r][hb];
    }
}

// The list's marker: its last event and the replay cursor, so that events
// coming due draw again too.
static uintptr_t events_marker()
{
    const rec_event_list_rec& l = rec_event_list;
    if (!l.end)
        return 0;
    // The product may wrap, which does no harm as the marker is only compared for equality.
    return (uintptr_t)l.end->prev * 31u + (uintptr_t)l.cursor;
}

static void events_page()
{
    infoview_state_rec& s = infoview_state;
    // Stored before the early returns, so that a page showing only a message is not drawn again on
    // every pass.
    s.seen_head = events_marker();
    if (norecord) {
        font_printf(&s.text_view, TEXT_COLOUR, 40, 20, FONT_6X6_PROP, "%s", "RECORD DISABLED");
        return;
    }
    const rec_event_list_rec& l = rec_event_list;
    if (!l.end)
        return;
    const rec_event* e = l.end->prev;
    // Steps back over events still in the future; one due exactly now is shown. Reaching the end
    // node again means the whole list was walked.
    while (e && e != l.end && e->time > engine_time_ms)
        e = e->prev;
    // The newest event goes to the bottom at y 28, older ones above it at 21, 14, 7 and 0.
    for (int32_t i = 0; i < 5 && e && e != l.end; i++, e = e->prev) {
        char t[32];
        rec_time_format(t, e->time);
        if (e->has_args)
            font_printf(&s.text_view, TEXT_COLOUR, 0, 28 - 7 * i, FONT_6X6_PROP, "%s,%s,%s\r\n", t,
                        e->command.c_str(), e->args.c_str());
        else
            font_printf(&s.text_view, TEXT_COLOUR, 0, 28 - 7 * i, FONT_6X6_PROP, "%s,%s\r\n", t, e->command.c_str());
    }
}

static const log_node* newest_log()
{
    const log_node* tail = log_tail.load();
    return tail ? tail->prev : nullptr;
}

static void log_page()
{
    infoview_state_rec& s = infoview_state;
    const log_node* n = newest_log();
    s.seen_head = (uintptr_t)n;
    // Scrolling past the oldest line leaves n null and the page blank.
    for (int32_t k = 0; k < s.log_scroll && n; k++)
        n = n->prev;
    for (int32_t i = 0; i < 5 && n; i++, n = n->prev)
        font_printf(&s.text_view, TEXT_COLOUR, 0, 28 - 7 * i, FONT_6X6_PROP, "%s", n->text ? n->text : "");
}

static void midi_page()
{
    infoview_state_rec& s = infoview_state;
    const midi_monitor_rec& m = midi_monitor_lines;
    s.seen_head = m.time;
    if (!midi_in_open) {
        font_printf(&s.text_view, TEXT_COLOUR, 40, 14, FONT_6X6_PROP, "%s", "NO MIDI PRESENT");
        return;
    }
    for (int32_t i = 0; i < 5; i++) {
        const int32_t line = MIDI_MONITOR_LINES - 1 - i;
        const int32_t len = (int32_t)strnlen(m.values[line], 16);
        // Right-aligns the value at x 18 in 6-pixel characters: "64" starts at 6 and "127" at 0,
        // clear of the name at 24.
        font_printf(&s.text_view, TEXT_COLOUR, 18 - 6 * len, 28 - 7 * i, FONT_6X6, "%.*s", len, m.values[line]);
        font_printf(&s.text_view, TEXT_COLOUR, 24, 28 - 7 * i, FONT_6X6_PROP, "%.64s", m.names[line]);
    }
}

static void page_draw(int32_t x, int32_t y, gui_custom*)
{
    infoview_state_rec& s = infoview_state;
    picture* target = s.page == INFOVIEW_PAGE_HISTOGRAM ? &s.colour_view : &s.text_view;
    // The page functions write only the lines they have, so the old content must be cleared first.
    if (target->pixels)
        memset(target->pixels, 0, pic_buffer_bytes(target->kind, target->width, target->height));
    switch (s.page) {
    case INFOVIEW_PAGE_HISTOGRAM: histogram_page(); break;
    case INFOVIEW_PAGE_EVENTS: events_page(); break;
    case INFOVIEW_PAGE_LOG: log_page(); break;
    case INFOVIEW_PAGE_MIDI: midi_page(); break;
    default: break;
    }
    if (!target->pixels)
        return;
    if (s.page == INFOVIEW_PAGE_HISTOGRAM)
        gui_blit(x + 2, y + 12, 148, 35, target, 0, 0);
    else
        gui_blit8_grey(x + 2, y + 12, 148, 35, target, 0, 0);
}

// ---- callbacks ----

void win_infoview_tab_pick(int32_t tab)
{
    infoview_state.page = tab;
    // The frame is repainted along with the page because its colour depends on the page.
    frame_item.repaint = gui_repaint_count;
    infoview_page_item.repaint = gui_repaint_count;
    infoview_state.seen_head = INFOVIEW_SEEN_NONE;
}

static void view_due()
{
    infoview_page_item.repaint = gui_repaint_count;
}

void win_infoview_hook(int32_t bit)
{
    infoview_state_rec& s = infoview_state;
    if (bit == 2) {
        switch (s.page) {
        case INFOVIEW_PAGE_HISTOGRAM: view_due(); break;
        case INFOVIEW_PAGE_EVENTS:
            if (events_marker() != s.seen_head)
                view_due();
            break;
        case INFOVIEW_PAGE_LOG:
            if ((uintptr_t)newest_log() != s.seen_head)
                view_due();
            break;
        case INFOVIEW_PAGE_MIDI:
            if ((uintptr_t)midi_monitor_lines.time != s.seen_head)
                view_due();
            break;
        default: break;
        }
    } else if (bit == 4) {
        if (s.page == INFOVIEW_PAGE_LOG && gui_input_state.wheel) {
            // Computed in 64 bits so that neither the fivefold shift step nor the sum can overflow
            // before the clamp to int32_t.
            const int64_t step = (int64_t)gui_input_state.wheel * (gui_input_state.shift ? 5 : 1);
            const int64_t v = (int64_t)s.log_scroll + step;
            s.log_scroll = v > INT32_MAX ? INT32_MAX : (int32_t)(v < INT32_MIN ? INT32_MIN : v);
            // Zero differs from the address of any log line, so the next bit 2 pass redraws the
            // log at its new scroll position.
            s.seen_head = 0;
        }
        if (s.log_scroll < 0)
            s.log_scroll = 0;
    }
}

// ---- build ----

static void tables_build()
{
    infoview_state_rec& s = infoview_state;
    for (int32_t x = 0; x < 148; x++)
        s.column_bin[x] = x * 255 / 147;
    for (int32_t r = 0; r < 34; r++)
        for (int32_t h = 0; h < 34; h++) {
            // j is the row's height above the bottom row, so a bar of height h lights the rows
            // where j is at most h.
            const int32_t j = 33 - r;
            int32_t v;
            if (h < j)
                v = 0;
            else if (h < 16)
                v = 255 * (h - j) / (h + 1);
            else if (h - j < 16)
                v = (255 * (h - j + 17) / 16) & 0xFF;
            else
                v = 255;
            s.intensity[r][h] = (uint8_t)v;
        }
}

void win_infoview_build()
{
    infoview_state_rec& s = infoview_state;
    gfx_pic_create8(&s.text_view, TEXT_W, TEXT_H);
    gfx_pic_create32(&s.colour_view, 152, 42);
    gui_pic_load("zelvane\\gui\\winfoview_sel.tga", &s.tab_picture);
    tables_build();
    s.page = INFOVIEW_PAGE_HISTOGRAM;
    s.seen_head = INFOVIEW_SEEN_NONE;
    s.log_scroll = 0;
    // Must agree with s.page, since the build sets the page directly and not through
    // win_infoview_tab_pick.
    page_tabs.head.selected = 0;
    frame_item.repaint = -1;
    infoview_page_item.repaint = -1;
    gui_window_init(&infoview_window, "INFOVIEW", INFOVIEW_COL, INFOVIEW_ROW, INFOVIEW_W, INFOVIEW_H);
    gui_window_register(&infoview_window);
    gui_window_add(&infoview_window, 0, 0, &infoview_hook, GUI_KIND_HOOK);
    gui_window_add(&infoview_window, 0, 0, &frame_item, GUI_KIND_CUSTOM);
    gui_window_add(&infoview_window, 0, 0, &infoview_page_item, GUI_KIND_CUSTOM);
    gui_window_add(&infoview_window, 0, 0, &page_tabs, GUI_KIND_PICTURE_TABS);
    gui_window_layout(&infoview_window);
    gui_window_show(&infoview_window);
}
