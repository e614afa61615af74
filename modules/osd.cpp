// The status text, step by step in the order it is drawn. Every text from
// data (module names, sequence entries, MIDI lines, events, log lines) goes
// in as a "%s" argument, never as a format.
#include "modules/osd.h"

#include <cstring>

#include "app/app_keyboard_hook.h"
#include "app/app_keys.h"
#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "app/log.h"
#include "app/midi_devices.h"
#include "control/midi_input.h"
#include "gfx/font.h"
#include "gfx/gfx_blit.h"
#include "gfx/gfx_line.h"
#include "mixer/mixer.h"
#include "mixer/mixer_keys.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "records/rec_event.h"
#include "records/rec_text.h"
#include "records/replay.h"

// At 8 pixels a line, 32 lines going up from y 400 end at y 152, which leaves the frame-rate graph
// above (y 0 to 128) uncovered.
#define OSD_LIST_LINES 32   // events and log lines shown
#define OSD_LOOP_BAR 16     // the loop bar's longest
#define OSD_ICON_KEY 0
// The LED art uses byte 0 for its black rim, so its transparent byte has to be another one.
#define OSD_LED_KEY 1

uint8_t osd_info_on;
uint8_t osd_pointer_on;
uint8_t osd_fps_history[OSD_FPS_HISTORY];

static const uint8_t osd_white[3] = {255, 255, 255};
static const uint8_t osd_dark_red[3] = {128, 0, 0};
static const uint8_t osd_green[3] = {0, 255, 0};

// The id indexes osd_icons without a check, so it must be a real icon; osd_focus filters out its
// -1 entry before calling.
static void icon(uint32_t* frame, int32_t id, int32_t x, int32_t y, uint8_t key = OSD_ICON_KEY)
{
    gfx_blit8_key(frame, x, y, -1, -1, &osd_icons[id], 0, 0, key);
}

static void osd_loop(uint32_t* frame)
{
    const replay_loop_rec& l = replay_loop;
    // Zero counts as "not set" for both ends, so a mark appears only for a time other than 0 ms.
    if (l.start_ms)
        icon(frame, OSD_ICON_LOOP_START, 144, 464);
    if (l.end_ms)
        icon(frame, OSD_ICON_LOOP_END, 168, 464);
    if (l.on) {
        icon(frame, OSD_ICON_LOOP, 128, 464);
        // No bar for a loop without length; a time past the end fills it.
        const int64_t span = (int64_t)l.end_ms - l.start_ms;
        // The bar grows with the share of the loop already played: from 10000 to 18000 ms, at
        // 14000 ms, it is 16 * 4000 / 8000 = 8 columns. The 64-bit operands keep the product from
        // overflowing.
        int64_t n = span ? OSD_LOOP_BAR * ((int64_t)engine_time_ms - l.start_ms) / span : 0;
        n = n < 0 ? 0 : n > OSD_LOOP_BAR ? OSD_LOOP_BAR : n;
        // The columns run from x 152 to at most 167, exactly the gap between the start icon at 144
        // and the end icon at 168.
        for (int32_t i = 0; i < n; i++)
            gfx_line(frame, 152 + i, 466, 152 + i, 469, osd_white);
    }
    if (l.enabled)
        gfx_line(frame, 128, 473, 135, 473, osd_white);
}

static void osd_focus(uint32_t* frame)
{
    // Indexed by the focus value itself; 3 has no icon and holds -1. The entries are single bytes,
    // so sizeof is also their count.
    static const int8_t icon_of_focus[] = {OSD_ICON_FOCUS0, OSD_ICON_FOCUS1, OSD_ICON_FOCUS2, -1,
                                           OSD_ICON_FOCUS4, OSD_ICON_FOCUS5, OSD_ICON_FOCUS6};
    if (mod_key_focus >= 0 && mod_key_focus < (int32_t)sizeof icon_of_focus && icon_of_focus[mod_key_focus] >= 0)
        icon(frame, icon_of_focus[mod_key_focus], 632, 464);
}

static void osd_slot_names(uint32_t* frame)
{
    // Slots 1, 0, 2 and the master, each in its own row of the column.
    static const int16_t rows[MIXER_LAYERS] = {473, 466, 449, 457};
    for (int32_t s = 0; s < MIXER_LAYERS; s++) {
        const module_desc* row = mod_row(mod_slots[s].module);
        font_printf_screen(frame, 7, rows[s], FONT_6X6_PROP, "%s", row && row->name ? row->name : "<none>");
    }
}

static void osd_faders(uint32_t* frame)
{
    const mixer_state_rec& m = mixer_state;
    // The precision stops each name after MIXER_NAME characters even if its array is full and
    // holds no terminator.
    font_printf_screen(frame, 450, 473, FONT_6X6_PROP, "fader 1: %.*s (%.*s) %d", MIXER_NAME, m.fader_type_name,
                       MIXER_NAME, m.fader_param, m.fader.seq_next);
    font_printf_screen(frame, 450, 465, FONT_6X6_PROP, "fader 2: %.*s (%.*s) %d", MIXER_NAME, m.fader2_type_name,
                       MIXER_NAME, m.fader2_param, m.fader2.seq_next);
    for (int32_t r = 0; r < MIXER_SEQ; r++) {
        const int32_t y = 408 + 8 * r;
        font_printf_screen(frame, 432, y, FONT_6X6_PROP, "%.*s", MIXER_NAME, m.fader.seq_type[r]);
        font_printf_screen(frame, 482, y, FONT_6X6_PROP, "%.*s", MIXER_NAME, m.fader.seq_param[r]);
        font_printf_screen(frame, 532, y, FONT_6X6_PROP, "%.*s", MIXER_NAME, m.fader2.seq_type[r]);
        font_printf_screen(frame, 582, y, FONT_6X6_PROP, "%.*s", MIXER_NAME, m.fader2.seq_param[r]);
    }
    gfx_line(frame, 0, 479, 0, 464, osd_white);
    gfx_line(frame, 3, 479, 3, 464, osd_white);
    gfx_line(frame, 0, 479, 3, 479, osd_white);
    gfx_line(frame, 0, 464, 3, 464, osd_white);
    // Scales the cross fade to the 16-pixel box: 128 gives 8 and fills the two inner columns from
    // y 479 up to 471, while 255 gives 15 and reaches the top edge at 464.
    const int32_t c = m.cross_fade / 16;
    gfx_line(frame, 1, 479, 1, 479 - c, osd_white);
    gfx_line(frame, 2, 479, 2, 479 - c, osd_white);
}

static void osd_midi(uint32_t* frame)
{
    if (!midi_in_open) {
        font_printf_screen(frame, 580, 32, FONT_6X6_PROP, "no midi");
        return;
    }
    const midi_monitor_rec& m = midi_monitor_lines;
    // An empty entry is skipped but keeps its row, so the other lines do not move.
    for (int32_t i = 0; i < MIDI_MONITOR_LINES; i++)
        if (m.names[i][0])
            font_printf_screen(frame, 580, 32 + 6 * i, FONT_6X6_PROP, "%.*s %.*s", (int)sizeof m.names[i],
                               m.names[i], (int)sizeof m.values[i], m.values[i]);
}

static void osd_time(uint32_t* frame)
{
    // For example, 3723045 ms gives m = 62 and prints as 01:02:03.045.
    const int32_t t = engine_time_ms, m = t / 60000;
    font_printf_screen(frame, 588, 473, FONT_6X6_PROP, "%02d:%02d:%02d.%03d", m / 60, m % 60, t / 1000 % 60,
                       t % 1000);
}

static void osd_keys(uint32_t* frame)
{
    // Pairs each key flag of mod_env with its label through a member pointer. A label's row
    // follows from its place in the list, so it stays put whichever other keys are held.
    const struct {
        uint8_t mod_env::*held;
        const char* label;
    } labels[] = {{&mod_env::alt_left, "aleft"}, {&mod_env::alt_right, "aright"}, {&mod_env::alt, "alt"},
                  {&mod_env::shift, "shift"},    {&mod_env::ctrl_left, "cleft"},  {&mod_env::ctrl_right, "cright"},
                  {&mod_env::ctrl, "control"}};
    for (int32_t i = 0; i < (int32_t)(sizeof labels / sizeof labels[0]); i++)
        if (mod_input.*labels[i].held)
            font_printf_screen(frame, 0, 8 * i, FONT_6X6_PROP, "%s", labels[i].label);
    font_printf_screen(frame, 0, 80, FONT_6X6_PROP, "vk: %04x - sc: %04x | %04x", (unsigned)last_key_vk.load(),
                       (unsigned)last_key_scan.load(), 0u);
}

// The newest event that has played: walked back from the list's end over
// the events still to come.
static const rec_event* newest_played()
{
    const rec_event_list_rec& l = rec_event_list;
    if (!l.end || l.first == l.end)
        return nullptr;
    const rec_event* e = l.end->prev;
    // Stopping at the first event that is due relies on the list being in time order. An event
    // timed exactly now counts as played.
    while (e && e->time > engine_time_ms) {
        // Tested before stepping back, so the walk never goes beyond the first event; null then
        // means that nothing has played yet.
        if (e == l.first)
            return nullptr;
        e = e->prev;
    }
    return e;
}

static void osd_events(uint32_t* frame)
{
    font_printf_screen(frame, 0, 416, FONT_6X6_PROP, "^^^ record");
    const rec_event* e = newest_played();
    // The newest event is at the bottom, y 400, and older ones stack upwards, which is why the
    // heading sits below the list.
    for (int32_t k = 0; e && k < OSD_LIST_LINES; k++) {
        char when[32];
        rec_time_format(when, e->time);
        if (e->has_args)
            font_printf_screen(frame, 0, 400 - 8 * k, FONT_6X6, "%s,%s,%s\r\n", when, e->command.c_str(),
                               e->args.c_str());
        else
            font_printf_screen(frame, 0, 400 - 8 * k, FONT_6X6, "%s,%s\r\n", when, e->command.c_str());
        e = e == rec_event_list.first ? nullptr : e->prev;
    }
}

static void osd_log(uint32_t* frame)
{
    font_printf_screen(frame, 320, 416, FONT_6X6_PROP, "^^^ log");
    // The logger fills a node and links it before it moves the end: walking
    // back from the end seen here meets only filled nodes.
    const log_node* tail = log_tail.load(std::memory_order_acquire);
    // The end node is not filled yet, so the newest line is the one before it.
    const log_node* n = tail ? tail->prev : nullptr;
    for (int32_t k = 0; n && k < OSD_LIST_LINES; k++) {
        if (n->text)
            font_printf_screen(frame, 320, 400 - 8 * k, FONT_6X6, "%s", n->text);
        n = n == &log_head ? nullptr : n->prev;
    }
}

static void osd_fps_graph(uint32_t* frame)
{
    // Each draw drops the oldest sample and frees the last place for the new one. The ranges
    // overlap, hence memmove and not memcpy.
    memmove(osd_fps_history, osd_fps_history + 1, OSD_FPS_HISTORY - 1);
    osd_fps_history[OSD_FPS_HISTORY - 1] = (uint8_t)(engine_trunc32(fps_now) & 255);
    for (int32_t i = 0; i < OSD_FPS_HISTORY; i++) {
        // One pixel stands for one frame per second: 60 draws from y 128 up to 68, and rates above
        // 128 are cut at the frame's top edge.
        const int32_t top = osd_fps_history[i] > 128 ? 0 : 128 - osd_fps_history[i];
        gfx_line(frame, 256 + i, 128, 256 + i, top, osd_white);
    }
    for (int32_t y = 128; y >= 8; y -= 10)
        gfx_line(frame, 256, y, 384, y, osd_dark_red);
    // The green curve joins averages of eight samples, from the newest group to the oldest; -1
    // marks that there is no earlier point to join yet. At i = 119 the line runs from x 383, the
    // newest group's point, to 375.
    int32_t prev = -1;
    for (int32_t i = OSD_FPS_HISTORY - 1; i >= 7; i -= 8) {
        int32_t sum = 0;
        for (int32_t j = i - 7; j <= i; j++)
            sum += osd_fps_history[j];
        const int32_t a = sum / 8;
        if (prev >= 0)
            gfx_line(frame, i + 264, 128 - prev, i + 256, 128 - a, osd_green);
        prev = a;
    }
}

// Each call adds a sample to the frame-rate history, so calling it twice for one frame would move
// the graph two places. Later steps draw over earlier ones.
void osd_status(uint32_t* frame)
{
    if (!frame)
        return;
    osd_loop(frame);
    osd_focus(frame);
    osd_slot_names(frame);
    osd_faders(frame);
    if (run_state.load() == RUN_STATE_ASK_QUIT)
        font_printf_screen(frame, 300, 473, FONT_6X6_PROP, "esc? (y/n)");
    osd_midi(frame);
    osd_time(frame);
    osd_keys(frame);
    osd_events(frame);
    osd_log(frame);
    font_printf_screen(frame, 580, 0, FONT_6X6_PROP, "fps=%.1f", (double)fps_now);
    // The cursor blinks with a period of 500 ms of engine time: at 1200 ms the remainder is 200
    // and it shows, at 1300 ms it is 300 and a space is drawn.
    if (mixer_cmdline_on)
        font_printf_screen(frame, 0, 432, FONT_6X6, "> %.*s%c", MIXER_CMDLINE, mixer_cmdline,
                           engine_time_ms % 500 < 250 ? '_' : ' ');
    if (app_caps_mode)
        font_printf_screen(frame, 290, 473, FONT_6X6_PROP, "CONTROL OFF");
    osd_fps_graph(frame);
}

void osd_info(uint32_t* frame)
{
    if (!frame)
        return;
    // The offset of 5 puts the middle of the 11 x 11 cross on the mouse position. It is drawn
    // first, so the status text covers it where they meet.
    if (osd_pointer_on)
        icon(frame, OSD_ICON_POINTER, mod_input.x - 5, mod_input.y - 5);
    if (osd_info_on || info_show)
        osd_status(frame);
}

void osd_volume_meter(uint32_t* frame)
{
    if (!frame)
        return;
    // LED k lights when the volume is above 10 * k, so 35 lights four, 0 none and 91 or more all
    // ten.
    for (int32_t k = 0; k < 10; k++)
        icon(frame, mixer_master_volume_pct > 10 * k ? OSD_ICON_LED_ON : OSD_ICON_LED_OFF, 546 + 9 * k, 4,
             OSD_LED_KEY);
}

void osd_lines_clear()
{
    // The graph then starts flat and fills from its right edge, one sample per draw.
    memset(osd_fps_history, 0, sizeof osd_fps_history);
}
