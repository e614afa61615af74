// Executor words for the slots and operator input: modules placed into and
// taken out of the source slots, state, posteffect and combo lines handed to
// a slot's module or channel, replayed keys, mouse and MIDI controllers, and
// a music module's reports for the triggers.
#include <cstring>
#include <string>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/parse.h"
#include "control/midi_map.h"
#include "control/midi_mapper.h"
#include "gui/win_pfx.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "posteffects/combo.h"
#include "records/rec_keys.h"
#include "records/replay.h"
#include "records/script_exec.h"
#include "records/script_words.h"

script_module_pos_rec script_module_pos;
script_instrument script_instruments[SCRIPT_INSTRUMENTS];

// The key focus that "all" gives: a value the hand-over gives to nobody.
#define SCRIPT_FOCUS_NOBODY 32

// The first loaded module of exactly that name, or MOD_NONE.
static int32_t script_module_named(const std::string& name)
{
    for (int32_t i = 0; mod_table[i].proc; i++)
        if (mod_table[i].load_state == MOD_LOADED && mod_table[i].name && name == mod_table[i].name)
            return i;
    return MOD_NONE;
}

void script_word_source(rec_event* e, int32_t)
{
    std::string name = script_field(e, 1);
    int32_t slot = rec_slot_index(script_field(e, 0).c_str());
    if (name == "<none>") {
        if (slot >= 0)
            mod_slot_release(slot);
        return;
    }
    int32_t module = script_module_named(name);
    if (slot >= 0)
        mod_slot_release(slot);
    if (slot < 0 || module == MOD_NONE) {
        log_msg("Records: can't find source %s", name.c_str());
        return;
    }
    mod_slots[slot].module = module;
    mod_slot_reset(slot);
}

// The line after the slot word into *ctx: false when the text has no comma.
static bool script_line_context(rec_event* e, std::string* line, module_ctx* ctx)
{
    if (!script_rest(e, line))
        return false;
    *ctx = module_ctx{};
    ctx->line = line->c_str();
    return true;
}

void script_word_state(rec_event* e, int32_t)
{
    std::string line;
    module_ctx ctx;
    if (!script_line_context(e, &line, &ctx))
        return;
    int32_t slot = script_slot_word(script_field(e, 0));
    if (slot >= 0 && slot <= MOD_SLOT_MASTER) {
        mod_slot_call(slot, MOD_CMD_LOAD_LINE, &ctx);
    } else if (slot == SCRIPT_SLOTS_ALL) {
        for (int32_t s = 0; s <= MOD_SLOT_MASTER; s++)
            mod_slot_call(s, MOD_CMD_LOAD_LINE, &ctx);
    }
}

// The posteffects windows show what a line changed.
static void script_pfx_redraw()
{
    if (gui_shown)
        pfx_windows_redraw = 1;
}

void script_word_posteffect(rec_event* e, int32_t)
{
    std::string line;
    module_ctx ctx;
    if (!script_line_context(e, &line, &ctx))
        return;
    int32_t channel = script_slot_word(script_field(e, 0));
    if (channel >= 0 && channel < MOD_CHANNELS)
        mod_pfx_call(channel, MOD_CMD_LOAD_LINE, &ctx);
    script_pfx_redraw();
}

void script_word_combo(rec_event* e, int32_t)
{
    std::string line;
    module_ctx ctx;
    if (!script_line_context(e, &line, &ctx))
        return;
    int32_t channel = script_slot_word(script_field(e, 0));
    if (channel >= 0 && channel < MOD_CHANNELS) {
        ctx.slot = (uint8_t)channel;
        combo_command(&ctx);
    }
    script_pfx_redraw();
}

// The modifier keys held live, kept while a replayed key or controller
// stands in the input record.
struct script_mods {
    uint8_t lctrl, rctrl, lalt, ralt, shift;
};

static script_mods script_mods_keep()
{
    const mod_env& in = mod_input;
    return {in.ctrl_left, in.ctrl_right, in.alt_left, in.alt_right, in.shift};
}

// The modifiers the words of a recorded key text name. The side keys held
// live stay set.
static void script_mods_from_text(const std::string& text)
{
    mod_env& in = mod_input;
    in.ctrl = in.alt = in.shift = 0;
    auto has = [&text](const char* word) { return text.find(word) != std::string::npos; };
    if (has("lctrl"))
        in.ctrl_left = in.ctrl = 1;
    if (has("rctrl"))
        in.ctrl_right = in.ctrl = 1;
    if (has("lalt"))
        in.alt_left = in.alt = 1;
    if (has("ralt"))
        in.alt_right = in.alt = 1;
    if (has("shift"))
        in.shift = 1;
}

static void script_mods_restore(const script_mods& m)
{
    mod_env& in = mod_input;
    in.ctrl_left = m.lctrl;
    in.ctrl_right = m.rctrl;
    in.alt_left = m.lalt;
    in.alt_right = m.ralt;
    in.shift = m.shift;
    in.ctrl = (uint8_t)(m.lctrl || m.rctrl);
    in.alt = (uint8_t)(m.lalt || m.ralt);
}

static bool script_ends_with(const std::string& text, const char* tail)
{
    size_t n = strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// A recorded key replayed to the layer the slot word names ("key_down" arg
// MOD_EVENT_KEY_DOWN, "key_up" MOD_EVENT_KEY_UP); the live focus and
// modifiers come back afterwards.
void script_word_key(rec_event* e, int32_t kind)
{
    std::string key = script_field(e, 1);
    if (key.empty())
        return;
    script_mods kept = script_mods_keep();
    int32_t focus = mod_key_focus;
    int32_t slot = script_slot_word(script_field(e, 0));
    if (slot >= 0 && slot <= MOD_FOCUS_BOTH)
        mod_key_focus = slot;
    else if (slot == SCRIPT_SLOTS_ALL)
        mod_key_focus = SCRIPT_FOCUS_NOBODY;
    mod_env& in = mod_input;
    if (script_ends_with(key, "space"))
        in.key = ' ';
    else if (script_ends_with(key, "enter"))
        in.key = '\r';
    else
        in.key = (uint8_t)key.back() >= 'a' && (uint8_t)key.back() <= 'z' ? (uint8_t)(key.back() - 'a' + 'A')
                                                                             : (uint8_t)key.back();
    in.scan_code = -1;
    script_mods_from_text(key);
    in.kind = kind;
    mod_input_to_focus();
    script_mods_restore(kept);
    mod_key_focus = focus;
}

void script_word_mouse_position(rec_event* e, int32_t)
{
    mod_input.x = parse_decimal(script_field(e, 0).c_str());
    mod_input.y = parse_decimal(script_field(e, 1).c_str());
    mod_input.kind = MOD_EVENT_POINTER;
    mod_input_to_focus();
}

void script_word_mouse_buttons(rec_event* e, int32_t)
{
    mod_input.left = (uint8_t)parse_decimal(script_field(e, 0).c_str());
    mod_input.right = (uint8_t)parse_decimal(script_field(e, 1).c_str());
    mod_input.kind = MOD_EVENT_POINTER;
    mod_input_to_focus();
}

void script_word_mouse_wheel(rec_event* e, int32_t)
{
    mod_input.wheel = parse_decimal(e->args.c_str());
    mod_input_to_focus();
}

void script_word_mouse_wheel_button(rec_event* e, int32_t)
{
    mod_input.middle = (uint8_t)parse_decimal(e->args.c_str());
    mod_input_to_focus();
}

// A recorded MIDI controller change applied again: the controller by its map
// key (or its number), the value after the last dash of the second field,
// the modifiers its words name held during the call.
void script_word_midi(rec_event* e, int32_t)
{
    std::string key = script_field(e, 0);
    std::string mods = script_field(e, 1);
    size_t dash = mods.rfind('-');
    std::string value = dash == std::string::npos ? mods : mods.substr(dash + 1);
    int32_t controller = midi_map_controller(key.c_str());
    if (controller == -1)
        controller = parse_decimal(key.c_str());
    script_mods kept = script_mods_keep();
    script_mods_from_text(mods);
    midi_apply_controller((uint8_t)controller, (uint8_t)parse_decimal(value.c_str()));
    script_mods_restore(kept);
}

void script_word_module_position(rec_event* e, int32_t)
{
    script_module_pos.position = parse_decimal(script_field(e, 0).c_str());
    script_module_pos.row = parse_decimal(script_field(e, 1).c_str());
    trig_walk(TRIG_MODULE_POSITION, trig_fire);
}

void script_word_module_instrument(rec_event* e, int32_t)
{
    int32_t n = parse_decimal(script_field(e, 0).c_str());
    if (n < 0 || n >= SCRIPT_INSTRUMENTS)
        return;
    script_instrument& r = script_instruments[n];
    std::string what = script_field(e, 1);
    if (what == "on") {
        r.on = 1;
        r.new_note = 1;
        trig_walk(TRIG_MODULE_INSTRUMENT, trig_fire);
    } else if (what == "note") {
        r.note = parse_decimal(script_field(e, 2).c_str());
    } else if (what == "volume") {
        r.volume = parse_decimal(script_field(e, 2).c_str());
    }
}
