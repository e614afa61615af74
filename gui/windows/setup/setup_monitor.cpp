// The MIDI monitor of the setup pages, the naming of its entries and the
// MIDI reconnect steps.
#include <cstdio>
#include <cstring>

#include "app/engine_state.h"
#include "app/midi_monitor_list.h"
#include "gfx/font.h"
#include "gfx/picture.h"
#include "gui/gui_kit.h"
#include "gui/kit/core/gui_blit.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/windows/setup/setup_midi.h"
#include "gui/windows/setup/setup_rows.h"
#include "gui/windows/setup/setup_state.h"
#include "platform/plat_clock.h"

// Shows the received MIDI messages with the names of the rows that use their controllers, and runs
// the reconnect. The refresh compares the list's message counter with the one it saw last, names
// new entries from the rows of two pages and requests a repaint of setup_monitor; the draw paints
// the list and then lets a waiting learning capture its controller. The reconnect acts on
// setup_state.reconnect_step, which setup_dialog_line advances.
#define MONITOR_X 728
#define MONITOR_Y 72
#define MONITOR_W 223
#define MONITOR_TEXT_W 208
#define MONITOR_TEXT_H 6
#define MONITOR_NAME_W 140
#define MONITOR_ROW 7

void (*setup_sleep)(uint32_t ms) = plat_sleep_ms;

gui_custom setup_monitor = {0, setup_midi_monitor_draw, setup_midi_monitor_clear, nullptr, 0};

static void monitor_hook(int32_t)
{
    setup_midi_monitor_refresh();
}

static void reconnect_hook(int32_t)
{
    setup_midi_reconnect();
}

gui_hook setup_monitor_hook = {1 | 2 | 4, monitor_hook};
gui_hook setup_reconnect_hook = {2, reconnect_hook};

static const uint8_t header_colour[3] = {128, 192, 255};
static const uint8_t black[3] = {0, 0, 0};
static const uint8_t warn_colour[3] = {192, 64, 32};
static const uint8_t controller_colour[3] = {255, 255, 255};
static const uint8_t value_colour[3] = {128, 192, 255};
static const uint8_t third_colour[3] = {128, 128, 128};

static void work_clear(picture* work)
{
    // One byte per pixel; the size must stay that of the picture made in setup_midi_monitor_draw.
    // The picture is reused for text after text, so what the last one left has to go first.
    memset(work->pixels, 0, (size_t)MONITOR_TEXT_W * MONITOR_TEXT_H);
}

// The column header: glyph 7 as the filler between the words.
static void header_text(char* out, size_t size)
{
    // The literals are split because a hex escape takes in every hex digit after it: "\x07cc" or
    // "\x07data" in one piece would read the letters as part of the number.
    snprintf(out, size, "\x07\x07\x07\x07" "cc" "\x07\x07\x07\x07\x07\x07" " " "\x07\x07" "data"
                        "\x07\x07\x07" " " "dv" "  " "\x07\x07" "translation");
}

static void entries_draw(picture* work, int32_t x, int32_t y)
{
    const midi_monitor_list_rec& l = midi_monitor_list;
    const int32_t count = l.count >= 0 && l.count <= MIDI_MONITOR_LIST_MAX ? l.count : 0;
    for (int32_t i = 0; i < count; i++) {
        const midi_monitor_item& it = l.items[i];
        const int32_t row = y + 21 + MONITOR_ROW * i;
        // The three numbers are printed as one text and cut apart so that each gets its own
        // colour. At 6 pixels a character the value, at character 5, starts at pixel 30, and the
        // device digit, at character 9, at pixel 54, inside the cut from 52.
        font_printf(work, 255, 0, 0, FONT_6X6, "%02X   %02X  %01X", it.controller, it.value, it.device);
        gui_blit8_tint(x + 11, row, 12, MONITOR_TEXT_H, work, 0, 0, controller_colour);
        gui_blit8_tint(x + 38, row, 12, MONITOR_TEXT_H, work, 30, 0, value_colour);
        gui_blit8_tint(x + 60, row, 7, MONITOR_TEXT_H, work, 52, 0, third_colour);
        work_clear(work);
        if (it.name[0]) {
            // The precision stops the read at the end of the array, even for a name that fills it
            // without a closing zero.
            font_printf(work, 255, 0, 0, FONT_6X6_PROP, "%.*s", (int)sizeof it.name, it.name);
            gui_blit8_grey(x + 80, row, MONITOR_NAME_W, MONITOR_TEXT_H, work, 0, 0);
            work_clear(work);
        } else {
            gui_fill_rect(x + 80, row, MONITOR_NAME_W, MONITOR_TEXT_H, black);
        }
    }
}

void setup_midi_monitor_draw(int32_t x, int32_t y, gui_custom*)
{
    if (x != MONITOR_X || y != MONITOR_Y)
        return;
    // Once this succeeded, each way out of the function has to release the picture.
    picture work{};
    if (!gfx_pic_create8(&work, MONITOR_TEXT_W, MONITOR_TEXT_H))
        return;
    // The bar and the black area on every draw: the monitor's cells are
    // painted on more than one pass and would cover them.
    gui_fill_rect(x, y, MONITOR_W, 8, header_colour);
    gui_fill_rect(x, y + 16, MONITOR_W, 520, black);
    if (!setup_midi_present()) {
        static const char* const lines[3] = {"NO MIDI DEVICE FOUND - PLUG YOUR", "MIDI CONTROLLER & PRESS KEY 'M'",
                                             "TO RECONNENT MIDI DEVICE(S)."};
        for (int32_t i = 0; i < 3; i++) {
            font_printf(&work, 255, 0, 0, FONT_6X6, "%s", lines[i]);
            gui_blit8_tint(x + 6, y + 21 + MONITOR_ROW * i, -1, -1, &work, 0, 0, warn_colour);
            work_clear(&work);
        }
        gui_pic_release(&work);
        return;
    }
    char header[64];
    header_text(header, sizeof header);
    font_printf(&work, 255, 0, 0, FONT_6X6_PROP, "%s", header);
    gui_blit8_grey(x + 8, y + 2, -1, -1, &work, 0, 0);
    work_clear(&work);
    gui_blit8_grey(x + 8, y + 14, -1, -1, &work, 0, 0);
    entries_draw(&work, x, y);
    // The capture hangs on this draw: an armed row learns nothing while the monitor is not painted
    // here.
    setup_learn_capture();
    const uint8_t* colour = setup_page_colours[setup_state.page < SETUP_PAGE_COUNT ? setup_state.page : 0];
    for (int32_t dx : {28, 58, 70})
        gui_line_dotted(x + dx, y - 2, x + dx, y + 545, 2, colour);
    gui_pic_release(&work);
}

void setup_midi_monitor_clear(int32_t col, int32_t row, gui_custom*)
{
    gui_cells_fill(col, row, 20, 74, 32, 0);
}

// The last MIDI row of the page on the controller names the entry; every
// such row flashes.
static void name_from_page(setup_row* page, midi_monitor_item* it)
{
    // The table ends at the row with a null key.
    for (setup_row* r = page; r->key; r++) {
        const bool midi = r->type == SETUP_ROW_MIDI_CONTROL || r->type == SETUP_ROW_MIDI_SWITCH;
        if (!midi || !r->active || r->value != it->controller)
            continue;
        // The name is the key without its first five characters. strnlen keeps the pointer inside
        // a shorter key, which gives an empty name. A later match overwrites an earlier one.
        snprintf(it->name, sizeof it->name, "%s", r->key + strnlen(r->key, 5));
        // Marks the entry as named, so later refreshes pass over it and its rows flash once. An
        // entry without a matching row keeps 0 and is tried again when the next message arrives.
        it->flag = 1;
        r->highlight = 1;
        r->highlight_time = engine_time_ms;
    }
}

void setup_midi_monitor_refresh()
{
    midi_monitor_list_rec& l = midi_monitor_list;
    if (!setup_midi_present() || l.messages == setup_state.monitor_seen)
        return;
    setup_state.monitor_seen = l.messages;
    setup_monitor.repaint = gui_repaint_count;
    const int32_t count = l.count >= 0 && l.count <= MIDI_MONITOR_LIST_MAX ? l.count : 0;
    for (int32_t i = 0; i < count; i++) {
        if (l.items[i].flag)
            continue;
        name_from_page(setup_page3, &l.items[i]);
        name_from_page(setup_page4, &l.items[i]);
    }
}

void setup_midi_reconnect()
{
    // Steps without a case only let the counter run on. The waits block the caller.
    switch (setup_state.reconnect_step) {
    case 5:
        app_midi_in_close_all();
        // Reads the device counts as they stand after the close.
        setup_midi_names_reset();
        if (setup_state.page == 2 || setup_state.page == 3)
            setup_monitor.repaint = gui_repaint_count;
        if (setup_state.page == 0) {
            if (setup_pages[0])
                gui_window_show(setup_pages[0]);
            // The next setup_frame_draw only blanks the inside and returns, so further draws have
            // to follow to bring back borders and boxes.
            setup_state.frame_clear = 1;
            setup_frame.repaint = 2 * gui_repaint_count;
        }
        setup_sleep(1000);
        break;
    case 15:
        setup_sleep(2000);
        break;
    case 20:
        setup_state.reconnect_step = 0;
        break;
    default:
        break;
    }
}
