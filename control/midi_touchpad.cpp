#include "control/midi_touchpad.h"

#include <cstdio>

#include "app/engine_state.h"
#include "control/midi_map.h"
#include "mixer/mixer.h"
#include "modules/mod_input.h"
#include "records/rec_event.h"

midi_touchpad_state midi_touchpad = {0, 0, 0, 0, 0, 0, -1, -1};

enum { MODE_NONE = 0, MODE_MOUSE = 5, MODE_SOURCE1 = 10, MODE_LAST = 13 };

// What an axis does in a mode with a mixer target: the value, or scaled
// (x 2, 255 for 127).
struct midi_touchpad_axis {
    int32_t mixer_state_rec::*target;   // null: nothing
    uint8_t scaled;
};

struct midi_touchpad_mode {
    midi_touchpad_axis x, y;
};

#define AXIS(f, s) {&mixer_state_rec::f, s}
#define NONE {nullptr, 0}

static const midi_touchpad_mode midi_touchpad_modes[MODE_SOURCE1] = {
    {NONE, NONE},
    {AXIS(cross_fade2, 1), AXIS(cross_fade, 1)},
    {AXIS(brightness, 0), AXIS(contrast, 0)},
    {AXIS(colorize_color, 1), AXIS(colorize, 0)},
    {AXIS(blur, 0), AXIS(time_distort, 0)},
    {NONE, NONE},   // the mouse
    {AXIS(key_down, 1), AXIS(key_up, 1)},
    {AXIS(effect_row_pos_add, 0), AXIS(effect_row_start_add, 0)},
    {NONE, AXIS(effect_row_size, 0)},
    {AXIS(cross_fade3, 1), NONE},
};

// The emulated pointer: kept here, since the delivery to the key focus
// gives the input record the layer's own mouse position.
static int32_t midi_touchpad_mouse_x, midi_touchpad_mouse_y;

void midi_touchpad_reset()
{
    midi_touchpad = {};
    midi_touchpad.slot_target = -1;
    midi_touchpad.channel_target = -1;
    midi_touchpad_mouse_x = 0;
    midi_touchpad_mouse_y = 0;
}

// The value of the controller being applied, held to 0..127: a replayed
// value may reach 255.
static int32_t midi_touchpad_value(const char* key)
{
    int32_t v = midi_map_value(key);
    return v < 0 ? 0 : v > 127 ? 127 : v;
}

static void midi_touchpad_button(uint8_t b)
{
    midi_touchpad_state& t = midi_touchpad;
    if (b >= 1 && b <= 8) {
        t.slot_target = -1;
        t.channel_target = -1;
    }
    switch (b) {
    case 1: case 2: case 3: case 4: t.mode = b; break;
    case 5: t.mode = t.mode == 5 ? 6 : 5; break;
    case 6: t.mode = t.mode == 7 ? 8 : 7; break;
    case 7: t.mode = 9; break;
    case 8: t.mode = MODE_NONE; break;
    case 9: case 10: case 11: case 12: {
        int32_t k = b - 9;
        t.mode = (uint8_t)(MODE_SOURCE1 + k);
        if (t.slot_target == k) {
            t.slot_target = -1;
            t.channel_target = k;
        } else {
            t.slot_target = k;
            t.channel_target = -1;
        }
        break;
    }
    default: break;
    }
}

// Mode 5: the axis moves the mouse of the 640 x 480 area, up as the y value grows.
static void midi_touchpad_mouse(bool is_x, int32_t v)
{
    if (is_x)
        midi_touchpad_mouse_x = v * 639 / 127;
    else
        midi_touchpad_mouse_y = 479 - v * 479 / 127;
    mod_input.x = midi_touchpad_mouse_x;
    mod_input.y = midi_touchpad_mouse_y;
    mod_input.kind = MOD_EVENT_POINTER;
    char text[32];
    snprintf(text, sizeof text, "%d,%d", midi_touchpad_mouse_x, midi_touchpad_mouse_y);
    rec_event_add(engine_time_ms, "mouse_position", text, 1);
    mod_input_to_focus();
}

static void midi_touchpad_axis_move(bool is_x, int32_t v)
{
    midi_touchpad_state& t = midi_touchpad;
    if (t.mode == MODE_MOUSE) {
        midi_touchpad_mouse(is_x, v);
    } else if (t.mode >= MODE_SOURCE1 && t.mode <= MODE_LAST) {
        (is_x ? t.x : t.y) = (uint8_t)v;
    } else if (t.mode < MODE_SOURCE1) {
        const midi_touchpad_axis& a = is_x ? midi_touchpad_modes[t.mode].x : midi_touchpad_modes[t.mode].y;
        if (a.target)
            mixer_state.*a.target = a.scaled ? (v == 127 ? 255 : v * 2) : v;
    }
}

// The buttons' keys, each a text of its own: the map remembers a row by
// the text's address, and one buffer rewritten for every button would have
// it walk the whole map for each.
static const char* const midi_touchpad_button_keys[12] = {
    "midi_touchpad_but1", "midi_touchpad_but2", "midi_touchpad_but3",  "midi_touchpad_but4",
    "midi_touchpad_but5", "midi_touchpad_but6", "midi_touchpad_but7",  "midi_touchpad_but8",
    "midi_touchpad_but9", "midi_touchpad_but10", "midi_touchpad_but11", "midi_touchpad_but12"};

void midi_touchpad_apply()
{
    midi_touchpad_state& t = midi_touchpad;
    midi_touchpad_button(t.button);
    t.button = 0;
    if (midi_map_changed("midi_touchpad_onoff")) {
        t.on = midi_map_value("midi_touchpad_onoff") != 0;
        return;
    }
    if (t.on) {
        if (midi_map_changed("midi_touchpad_x")) {
            midi_touchpad_axis_move(true, midi_touchpad_value("midi_touchpad_x"));
            return;
        }
        if (midi_map_changed("midi_touchpad_y")) {
            midi_touchpad_axis_move(false, midi_touchpad_value("midi_touchpad_y"));
            return;
        }
    }
    for (int32_t n = 1; n <= 12; n++) {
        const char* key = midi_touchpad_button_keys[n - 1];
        if (midi_map_changed(key)) {
            if (midi_map_value(key) > 0)
                t.button = (uint8_t)n;
            return;
        }
    }
}

int32_t midi_touchpad_param(int32_t channel, int32_t* value, uint8_t link, int32_t min, int32_t max)
{
    if (link != 'L' && link != 'M')
        return 0;
    const midi_touchpad_state& t = midi_touchpad;
    if (t.on && t.channel_target == channel) {
        int64_t axis = link == 'L' ? t.x : t.y;
        *value = (int32_t)(min + axis * ((int64_t)max - min) / 127);
    }
    return 1;
}

int32_t midi_touchpad_targets_slot(int32_t slot)
{
    return midi_touchpad.on && midi_touchpad.slot_target == slot ? 1 : 0;
}
