// The launch pad's state, its messages and its LEDs.
#include "control/lpad.h"

#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "app/midi_devices.h"
#include "control/midi_input.h"
#include "gui/win_timeline.h"
#include "modules/mod_slot.h"
#include "posteffects/combo.h"

// Turns the launch pad's messages into page, selection, mark and request state, and paints that
// state as LED messages. In lpad_handle_message a page or sub-page button only changes the state
// and sets lpad_refresh_pending, leaving the repaint to lpad_leds_refresh, while a pad goes to
// press_pad, which repaints just the old and new pad through lpad_select_pad. The lock is not
// recursive, so code that holds it must not call lpad_handle_message, lpad_leds_refresh or
// lpad_leds_off.
std::mutex lpad_lock;
uint8_t lpad_page = 0;
uint8_t lpad_sub_page[LPAD_PAGES];
// The second index is the group from group_of. On the sources and combos pages row runs from 0 to
// 15, so one pick covers both halves of a group.
lpad_pick lpad_selection[LPAD_PAGES][8];
// A slot is page * 64 + row * 8 + column: samples page 3, row 2, column 5 is 213. Sources take
// slots 0 to 127, running into page 1, whose combos need no slots.
lpad_slot lpad_pad_table[LPAD_SLOTS];
int32_t lpad_records_count = 0;
int32_t lpad_samples_count = 0;
lpad_request_rec lpad_request = {-1, 0, -1, -1, -1};
std::atomic<uint8_t> lpad_refresh_pending{0};

const uint8_t lpad_color_page[LPAD_PAGES] = {0x13, 0x31, 0x33, 0x30, 0x03, 0x13, 0x23, 0x30};
const uint8_t lpad_color_select[LPAD_PAGES][8] = {
    {0x03, 0x03, 0x30, 0x30, 0x33, 0x33, 0x13, 0x13},
    {0x03, 0x03, 0x30, 0x30, 0x33, 0x33, 0x13, 0x13},
    {0x02, 0x02, 0x20, 0x20, 0x13, 0x13, 0x33, 0x33},
    {0x02, 0x02, 0x20, 0x20, 0x13, 0x13, 0x33, 0x33},
    {0x13, 0x31, 0x20, 0x20, 0x13, 0x13, 0x33, 0x33},
    {0x13, 0x31, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32},
    {0x13, 0x31, 0x22, 0x22, 0x11, 0x11, 0x00, 0x00},
    {0x02, 0x02, 0x20, 0x20, 0x13, 0x13, 0x33, 0x33},
};
const uint8_t lpad_color_pad[LPAD_PAGES][8] = {
    {0x01, 0x01, 0x10, 0x10, 0x11, 0x11, 0x22, 0x22},
    {0x01, 0x01, 0x10, 0x10, 0x11, 0x11, 0x22, 0x22},
    {0x01, 0x01, 0x10, 0x10, 0x12, 0x12, 0x11, 0x11},
    {0x01, 0x01, 0x10, 0x10, 0x12, 0x12, 0x11, 0x11},
    {0x11, 0x11, 0x10, 0x10, 0x12, 0x12, 0x11, 0x11},
    {0x11, 0x11, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21},
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11},
    {0x01, 0x01, 0x10, 0x10, 0x12, 0x12, 0x11, 0x11},
};

void lpad_send(uint8_t status, uint8_t data1, uint8_t data2)
{
    (void)plat_midi_out_short(midi_out_handle, (uint32_t)status | (uint32_t)data1 << 8 | (uint32_t)data2 << 16);
}

static void pad_led(int32_t column, int32_t row, uint8_t colour)
{
    // Column 8 is the scene button at the end of the row. Colour 0x13 goes out as 0x1F; the table
    // colours leave the 0x0C bits clear.
    lpad_send(0x90, (uint8_t)(row * 16 + column), colour | LPAD_LED_OFF);
}

static void pad_dark(int32_t column, int32_t row)
{
    lpad_send(0x90, (uint8_t)(row * 16 + column), LPAD_LED_OFF);
}

static int32_t group_of(int32_t page, int32_t sub)
{
    // On the sources page, sub-page 5 is group 2, half 1: the group is the layer, the low bit the
    // half shown.
    return page == LPAD_PAGE_RECORDS ? 0 : sub / 2;
}

static bool is_records(int32_t page)
{
    return page >= LPAD_PAGE_RECORDS && page < LPAD_PAGE_RECORDS + LPAD_RECORDS_PAGES;
}

// The slot a shown pad of pages 0, 3-6 stands for (-1 on pages without slots).
static int32_t pad_slot(int32_t page, int32_t half, int32_t column, int32_t row)
{
    if (page == LPAD_PAGE_SOURCES)
        return half * 64 + row * 8 + column;
    if (page == LPAD_PAGE_SAMPLES || is_records(page))
        return page * 64 + row * 8 + column;
    return -1;
}

void lpad_select_pad(int32_t column, int32_t row)
{
    int32_t p = lpad_page, s = lpad_sub_page[p], h = s & 1;
    lpad_pick* sel = &lpad_selection[p][group_of(p, s)];
    int32_t c0 = sel->column, r0 = sel->row;
    int32_t e = s == 0 ? 0 : 1;
    if (p == LPAD_PAGE_SOURCES || p == LPAD_PAGE_COMBOS) {
        // Stored rows include the half, so row 11 is shown as row 3 of half 1 and is not touched
        // while half 0 is up. An unset pick, 255, fails the same test.
        if (r0 >= h * 8 && r0 < h * 8 + 8 && c0 < 8) {
            int32_t n = h * 64 + (r0 - h * 8) * 8 + c0;
            // Combo pad 0 is the reset pad, so the combos count from 1 and n == combo_count is
            // still lit.
            bool lit = p == LPAD_PAGE_SOURCES ? lpad_pad_table[n].data != nullptr : n <= combo_count;
            if (lit)
                pad_led(c0, r0 - h * 8, lpad_color_pad[p][s]);
            else
                pad_dark(c0, r0 - h * 8);
        }
        sel->column = (uint8_t)column;
        sel->row = (uint8_t)(row + h * 8);
        pad_led(column, row, lpad_color_select[p][s]);
        return;
    }
    if (p == 2 || p == LPAD_PAGE_MIXER) {
        pad_led(column, row, lpad_color_select[p][s]);
        return;
    }
    if (c0 != LPAD_NO_SELECTION && c0 < 8 && r0 < 8) {
        const lpad_slot* old = &lpad_pad_table[p * 64 + r0 * 8 + c0];
        pad_led(c0, r0, lpad_color_pad[p][e == 1 && old->data && old->flag ? 1 : 0]);
    }
    if (e == 0) {
        sel->column = (uint8_t)column;
        sel->row = (uint8_t)row;
    }
    const lpad_slot* now = &lpad_pad_table[p * 64 + row * 8 + column];
    if (p == LPAD_PAGE_SAMPLES || e == 0 || now->flag)
        pad_led(column, row, lpad_color_select[p][e]);
    else
        pad_led(column, row, lpad_color_pad[p][1]);
}

void lpad_pads_refresh()
{
    int32_t p = lpad_page, s = lpad_sub_page[p], h = s & 1;
    // Must leave here: pad_slot gives -1 for these pages and the loop below would index the table
    // with it.
    if (p == 2 || p == LPAD_PAGE_MIXER)
        return;
    const lpad_pick sel = lpad_selection[p][group_of(p, s)];
    int32_t sc = sel.column, sr = sel.row;
    // Row 11 becomes 3 in half 1 and -1 in half 0, which matches no pad.
    if (p == LPAD_PAGE_SOURCES || p == LPAD_PAGE_COMBOS)
        sr = sr >= h * 8 && sr < h * 8 + 8 ? sr - h * 8 : -1;
    // On records pages every sub-page but the first shows marks in place of the selection.
    bool marking = is_records(p) && s != 0;
    for (int32_t row = 0; row < 8; row++)
        for (int32_t column = 0; column < 8; column++) {
            bool empty, selected = !marking && column == sc && row == sr;
            uint8_t sel_colour = lpad_color_select[p][is_records(p) ? 0 : s];
            uint8_t colour = lpad_color_pad[p][is_records(p) ? 0 : s];
            if (p == LPAD_PAGE_COMBOS)
                empty = h * 64 + row * 8 + column > combo_count;
            else if (p == LPAD_PAGE_SAMPLES)
                empty = row * 8 + column >= lpad_samples_count;
            else
                empty = lpad_pad_table[pad_slot(p, h, column, row)].data == nullptr;
            if (marking && !empty && lpad_pad_table[pad_slot(p, h, column, row)].flag)
                colour = lpad_color_select[p][1];
            if (empty)
                pad_dark(column, row);
            else
                pad_led(column, row, selected ? sel_colour : colour);
        }
}

void lpad_buttons_refresh()
{
    int32_t p = lpad_page, s = lpad_sub_page[p];
    for (int32_t i = 0; i < 8; i++) {
        if (i == p)
            lpad_send(0xB0, (uint8_t)(LPAD_TOP_FIRST + i), lpad_color_page[p] | LPAD_LED_OFF);
        else
            lpad_send(0xB0, (uint8_t)(LPAD_TOP_FIRST + i), LPAD_LED_OFF);
    }
    for (int32_t r = 0; r < 8; r++) {
        if (r == s)
            pad_led(8, r, lpad_color_select[p][s]);
        else
            pad_dark(8, r);
    }
}

void lpad_leds_refresh()
{
    std::lock_guard<std::mutex> hold(lpad_lock);
    lpad_buttons_refresh();
    lpad_pads_refresh();
    // Cleared under the lock: lpad_handle_message sets it under the same lock, so a page change
    // cannot fall between painting and clearing and be lost.
    lpad_refresh_pending.store(0);
}

void lpad_leds_off()
{
    if (lpad_in_device == -1)
        return;
    std::lock_guard<std::mutex> hold(lpad_lock);
    for (int32_t r = 0; r < 8; r++)
        for (int32_t c = 0; c <= 8; c++)
            lpad_send(0x90, (uint8_t)(r * 16 + c), 0);
    for (int32_t i = 0; i < 8; i++)
        lpad_send(0xB0, (uint8_t)(LPAD_TOP_FIRST + i), 0);
}

// The n-th used entry of the combo table (n from 1), or -1.
static int32_t combo_nth_used(int32_t n)
{
    // With entries 0, 2 and 5 used, n = 2 gives 2 and n = 4 gives -1; n falls only on used
    // entries.
    for (int32_t i = 0; i < COMBO_SLOTS; i++)
        if (combo_table[i].used && --n == 0)
            return i;
    return -1;
}

// Acts on the pads that a refresh shows lit and ignores the rest. A source, combo or state launch
// is only noted in lpad_request, for which s / 2 is the layer or channel.
static void press_pad(int32_t column, int32_t row)
{
    int32_t p = lpad_page, s = lpad_sub_page[p], h = s & 1;
    if (p == LPAD_PAGE_SOURCES) {
        int32_t slot = pad_slot(p, h, column, row);
        if (!lpad_pad_table[slot].data)
            return;
        lpad_select_pad(column, row);
        lpad_request.source_slot = slot;
        lpad_request.source_layer = s / 2;
    } else if (p == LPAD_PAGE_COMBOS) {
        int32_t n = h * 64 + row * 8 + column;
        if (n > combo_count)
            return;
        lpad_select_pad(column, row);
        if (n == 0) {
            mod_pfx_channel_reset(s / 2);
        } else {
            lpad_request.combo_index = combo_nth_used(n);
            lpad_request.combo_channel = s / 2;
        }
    } else if (p == LPAD_PAGE_SAMPLES) {
        int32_t n = row * 8 + column;
        if (n >= lpad_samples_count)
            return;
        lpad_select_pad(column, row);
        uint8_t* sample = lpad_pad_table[LPAD_SAMPLES_FIRST + n].data;
        if (sample)
            sample[0] = sample[0] == 0 ? 1 : 0;
    } else if (is_records(p)) {
        lpad_slot* slot = &lpad_pad_table[pad_slot(p, h, column, row)];
        if (!slot->data)
            return;
        // Flipped before lpad_select_pad, which reads the mark to choose the LED's colour.
        if (s != 0)
            slot->flag ^= 1;
        lpad_select_pad(column, row);
        // Four bytes a pixel; the casts keep the product out of int arithmetic.
        if (out_frame && frame_width > 0 && frame_height > 0)
            memset(out_frame, 0, (size_t)frame_width * (size_t)frame_height * 4);
        if (s == 0) {
            lpad_request.state_slot = (int32_t)(slot - lpad_pad_table);
            win_timeline_add_row(slot->name ? slot->name : "");
        }
    }
}

void lpad_handle_message(int32_t status, int32_t data1, int32_t data2)
{
    std::lock_guard<std::mutex> hold(lpad_lock);
    if (status == 0xB0) {
        if (data1 >= LPAD_TOP_FIRST && data1 < LPAD_TOP_FIRST + 8) {
            lpad_page = (uint8_t)(data1 - LPAD_TOP_FIRST);
            lpad_refresh_pending.store(1);
        }
        return;
    }
    // Only data2 127, a press, counts, so a release is ignored. The upper bound on data1 keeps row
    // within 0 to 7, the range a sub-page may have.
    if (status != 0x90 || data2 != 127 || data1 < 0 || data1 > 127)
        return;
    // Note 37 is column 5, row 2.
    int32_t column = data1 & 15, row = data1 >> 4;
    if (column == 8) {
        lpad_sub_page[lpad_page] = (uint8_t)row;
        lpad_refresh_pending.store(1);
        return;
    }
    if (column > 7)
        return;
    press_pad(column, row);
}

// lpad_page and both counts keep their values; lpad_launcher_load sets lpad_records_count to 0
// itself.
void lpad_clear()
{
    for (lpad_slot& s : lpad_pad_table) {
        free(s.data);
        free(s.name);
        s = {};
    }
    memset(lpad_sub_page, 0, sizeof lpad_sub_page);
    // Works bytewise because a pick is two uint8_t.
    memset(lpad_selection, LPAD_NO_SELECTION, sizeof lpad_selection);
    // Requests name slots, and those are now empty.
    lpad_request = {-1, 0, -1, -1, -1};
}
