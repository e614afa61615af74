// Live recording of the operator's keys and of the mixer's changes.
#include "records/rec_keys.h"

#include <cstring>
#include <string>

#include "app/engine_state.h"
#include "mixer/gen.h"
#include "mixer/mixer_keys.h"
#include "mixer/mixer_param.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "platform/plat_keys.h"
#include "records/rec_event.h"
#include "records/replay.h"

// Scan codes of the minus and equals keys, which stand for '-' and '+'.
#define SCAN_MINUS 12
#define SCAN_EQUALS 13
// A key that reaches the layers by its scan code alone.
#define SCAN_LAYER 52

// The word a layer focus is recorded with (focus 0 to 4).
static const char* const rec_focus_words[] = {"down", "up", "right", "master", "downup"};

static bool rec_layer_focus()
{
    return (mod_key_focus >= 0 && mod_key_focus <= MOD_FOCUS_BOTH) || mod_key_focus == MOD_FOCUS_TOOL;
}

// The minus and equals keys read as '-' and '+' for everyone after.
static void rec_fix_key_code()
{
    if (mod_input.scan_code == SCAN_MINUS)
        mod_input.key = '-';
    else if (mod_input.scan_code == SCAN_EQUALS)
        mod_input.key = '+';
}

static bool rec_layer_key()
{
    int8_t c = (int8_t)mod_input.key;
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == PLAT_VK_BACK || c == PLAT_VK_SPACE ||
           c == PLAT_VK_RETURN || c == '+' || c == '-' || mod_input.scan_code == SCAN_LAYER;
}

std::string rec_modifier_words()
{
    const mod_env& in = mod_input;
    std::string t;
    if (in.ctrl_left)
        t += "lctrl";
    if (in.ctrl_right)
        t += "rctrl";
    if (in.alt_left)
        t += "lalt";
    if (in.alt_right)
        t += "ralt";
    if (in.shift)
        t += "shift";
    if (in.ctrl || in.alt || in.shift)
        t += '-';
    return t;
}

// The key's argument text: target word, the held modifiers, a dash when a
// modifier is held, the key name.
static std::string rec_key_text()
{
    const mod_env& in = mod_input;
    std::string t = rec_focus_words[mod_key_focus];
    t += ',';
    t += rec_modifier_words();
    if (in.key == PLAT_VK_RETURN)
        t += "enter";
    else if (in.key == PLAT_VK_SPACE)
        t += "space";
    else if (in.key)
        t += (char)in.key;
    return t;
}

// A layer key: recorded for a layer focus, then handed to the focus target.
// False when the key is for the mixer.
static bool rec_layer_key_event(const char* word)
{
    rec_fix_key_code();
    if (!rec_layer_focus() || !rec_layer_key())
        return false;
    if (mod_key_focus != MOD_FOCUS_TOOL)
        rec_event_add(engine_time_ms, word, rec_key_text().c_str(), 1);
    mod_input_to_focus();
    return true;
}

void rec_key_down()
{
    if (!rec_layer_key_event("key_down")) {
        mixer_keys();
        engine_bpm_key();
    } else if (mod_key_focus != MOD_FOCUS_TOOL) {
        engine_bpm_key();
    }
}

void rec_key_up()
{
    rec_layer_key_event("key_up");
}

int32_t rec_slot_index(const char* text)
{
    if (!text)
        return -1;
    for (int32_t s = 0; s <= MOD_SLOT_MASTER; s++)
        if (strcmp(text, mod_slots[s].name) == 0 || strcmp(text, mod_slots[s].short_name) == 0)
            return s;
    return -1;
}

void rec_mixer_changes()
{
    char value[MIXER_PARAM_TEXT];
    for (mixer_param* row = mixer_params; row->name; row++) {
        if (*row->value == row->last_recorded)
            continue;
        mixer_param_format(row, value);
        std::string text = std::string(row->name) + "," + value;
        row->last_recorded = *row->value;
        rec_event_add(engine_time_ms, "mixer", text.c_str(), 1);
    }
}
