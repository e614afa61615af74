// Controller learning and the indicators of the MIDI rows.
#include <cstdio>

#include "app/engine_state.h"
#include "app/midi_monitor_list.h"
#include "gui/gui_input.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/windows/setup/setup_midi.h"
#include "gui/windows/setup/setup_rows.h"
#include "gui/windows/setup/setup_state.h"

// Takes one MIDI row at a time from idle to armed to captured and back, and builds the marker text
// of the rows. setup_learn_click arms a row, setup_learn_capture reads the newest entries of the
// monitor list and stores the controller in the row, and setup_learn_text ends the learning when
// its time is up. The timeout therefore depends on the learning row's text being asked for again
// and again.
#define LEARN_MESSAGES 7
#define LEARN_ARMED_MS 4000
#define LEARN_CAPTURED_MS 7000
#define HIGHLIGHT_MS 250

void setup_learn_click(setup_row* row)
{
    if (!row || !setup_midi_present() || !gui_input_state.left || !gui_mouse_in(16, 0, 40, 7) ||
        setup_state.learn_state != SETUP_LEARN_IDLE)
        return;
    setup_state.learn_state = SETUP_LEARN_ARMED;
    setup_state.learn_row = row;
    setup_state.learn_time = engine_time_ms;
    row->learning = 1;
}

void setup_learn_capture()
{
    const midi_monitor_list_rec& l = midi_monitor_list;
    const int32_t count = l.count <= MIDI_MONITOR_LIST_MAX ? l.count : MIDI_MONITOR_LIST_MAX;
    if (setup_state.learn_state != SETUP_LEARN_ARMED || count < LEARN_MESSAGES)
        return;
    // With 20 entries, 13 to 19 are compared: entry 13 sets the controller, and the six after it
    // must match and be newer than the click.
    const int32_t first = count - LEARN_MESSAGES;
    const uint8_t c = l.items[first].controller;
    int32_t n = 1;
    for (int32_t i = first + 1; i < count; i++)
        if (l.items[i].controller == c && l.items[i].time > setup_state.learn_time)
            n++;
    if (n == LEARN_MESSAGES) {
        setup_state.learn_state = SETUP_LEARN_CAPTURED;
        if (setup_state.learn_row)
            setup_state.learn_row->value = c;
    }
}

const char* setup_learn_text(setup_row* row, uint8_t* repaint)
{
    // Shared by all rows: a returned text has to be used before the next call overwrites it.
    static char text[128];
    static char base[64];
    static const char* const armed_colours[5] = {"01", "04", "09", "04", "00"};
    static const char* const flash_colours[3] = {"01", "04", "09"};
    if (!row || !setup_midi_present())
        return "    ^+^0#07#~221~";
    if (row->learning) {
        const int64_t e = (int64_t)engine_time_ms - setup_state.learn_time;
        if (setup_state.learn_state == SETUP_LEARN_ARMED) {
            snprintf(base, sizeof base, "#%s#^0^+~213~~214~~215~", armed_colours[setup_time_mod(e, 100) / 20]);
        } else {
            // Redefines palette entry 13 on each call: red falls from 255 to 128 every 128 ms,
            // green climbs from 96 to 223 in 256 ms, blue from 0 to 255 in about a second.
            const uint32_t r = (uint32_t)(255 - setup_time_mod(e, 128));
            const uint32_t g = (uint32_t)(96 + setup_time_mod(e / 2, 128));
            const uint32_t b = (uint32_t)setup_time_mod(e / 4, 256);
            gui_set_fg_colour(13, r << 16 | g << 8 | b);
            snprintf(base, sizeof base, "#0d#^0^+~213~~214~~215~");
        }
        if (repaint)
            *repaint = 1;
        const bool captured = setup_state.learn_state == SETUP_LEARN_CAPTURED;
        // Both limits count from the click, because the capture leaves learn_time alone: a
        // controller captured after 3 s flashes for 4 s more.
        if (e > (captured ? LEARN_CAPTURED_MS : LEARN_ARMED_MS)) {
            row->learning = 0;
            setup_state.learn_state = SETUP_LEARN_IDLE;
        }
        // Tested again because the timeout above may just have ended the learning; the row then
        // gets its ordinary marker.
        if (row->learning && captured) {
            const bool on = setup_time_mod(e, 300) < 150;
            snprintf(text, sizeof text, "#%s#~%s~#0F# %s", on ? "01" : "04", on ? "144" : "147", base);
            return text;
        }
    } else {
        snprintf(base, sizeof base, "#09#^0~213~~214~~215~");
    }
    const char* shown = row->active ? base : "  ^+^0#07#~221~";
    if (row->highlight) {
        const int64_t h = (int64_t)engine_time_ms - row->highlight_time;
        const char* glyph = h < 50 ? "128" : "147";
        // The call that finds the flash expired still paints it once; the next one shows the plain
        // marker.
        if (h > HIGHLIGHT_MS)
            row->highlight = 0;
        snprintf(text, sizeof text, "#%s#~%s~#0F# %s", flash_colours[setup_time_mod(h, 60) / 20], glyph, shown);
        return text;
    }
    snprintf(text, sizeof text, "#0F#~147~ %s", shown);
    return text;
}
