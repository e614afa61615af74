// The mixer's keys, in the order they are tried: a step that does not apply
// to the key leaves it to the next.
#include "mixer/mixer_keys.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/app_keyboard_hook.h"
#include "app/app_keys.h"
#include "app/engine_state.h"
#include "app/midi_devices.h"
#include "app/parse.h"
#include "gui/gui_tools.h"
#include "mixer/fader_maps.h"
#include "mixer/faders/fader_types.h"
#include "mixer/mixer.h"
#include "mixer/mixer_blur.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "modules/osd.h"
#include "platform/plat_keys.h"
#include "records/rec_event.h"
#include "records/rec_text.h"

// Key focus values of the three faders.
#define FOCUS_FADER1 5
#define FOCUS_FADER2 6
#define FOCUS_FADER3 7
// A second right Ctrl + Right within this time focuses fader 3.
#define DOUBLE_PRESS_MS 200

uint8_t mixer_cmdline_on;
char mixer_cmdline[MIXER_CMDLINE + 1];
int32_t mixer_browse_index;
int32_t mixer_right_arrow_ms = -1;

static bool fader_focus()
{
    return mod_key_focus >= FOCUS_FADER1 && mod_key_focus <= FOCUS_FADER3;
}

static bool plain()
{
    return !mod_input.ctrl && !mod_input.alt && !mod_input.shift;
}

// The engine's key-text receiver while the command line is open.
static void cmdline_char(uint8_t c)
{
    size_t n = strlen(mixer_cmdline);
    if (c == PLAT_VK_BACK) {
        if (n)
            mixer_cmdline[n - 1] = 0;
    } else if (c != PLAT_VK_RETURN && n < MIXER_CMDLINE) {
        mixer_cmdline[n] = (char)c;
        mixer_cmdline[n + 1] = 0;
    }
}

static void cmdline_close()
{
    mixer_cmdline_on = 0;
    mixer_cmdline[0] = 0;
    if (engine_key_text_receiver == cmdline_char)
        engine_key_text_receiver = nullptr;
}

// The typed command line: Enter opens it, the next Enter runs it as one
// script line now. 1 when the key belongs to the line.
static bool command_line()
{
    if (mixer_cmdline_on && !osd_info_on) {
        // The typing mode went off under an open line: the line goes with it.
        cmdline_close();
        return false;
    }
    if (!fader_focus() || !osd_info_on)
        return false;
    if (!(mod_input.enter && mod_input.key == PLAT_VK_RETURN))
        return mixer_cmdline_on;
    if (!mixer_cmdline_on) {
        mixer_cmdline_on = 1;
        mixer_cmdline[0] = 0;
        engine_key_text_receiver = cmdline_char;
        return true;
    }
    std::string line = mixer_cmdline;
    int32_t t = engine_time_ms;
    script_line_parse(&t, line, 0);
    cmdline_close();
    return false;
}

// The fader a key acts on for focus 5..7.
static fader_state* focused_fader()
{
    mixer_state_rec& m = mixer_state;
    return mod_key_focus == FOCUS_FADER2 ? &m.fader2 : mod_key_focus == FOCUS_FADER3 ? &m.fader3 : &m.fader;
}

// Left Ctrl with fader focus: the key edits the fader type's parameter.
static void fader_param_key()
{
    if (mod_key_focus == FOCUS_FADER1)
        fader_param_input();
    else if (mod_key_focus == FOCUS_FADER2)
        fader2_param_input();
    else
        fader3_param_input();
}

// F1..F10 on a layer focus: the source named by "f<n>" (or "cf<n>" with Ctrl)
// is asked for in the focused slot (both down and up with focus 4).
static void fkey_source(uint8_t key)
{
    if (key < PLAT_VK_F1 || key > PLAT_VK_F10 || mod_key_focus < 0 || mod_key_focus > MOD_FOCUS_BOTH)
        return;
    const char* text = nullptr;
    if (plain())
        text = mixer_fkey_text[key - PLAT_VK_F1];
    else if (mod_input.ctrl && !mod_input.alt && !mod_input.shift)
        text = mixer_ctrl_fkey_text[key - PLAT_VK_F1];
    if (!text || !text[0])
        return;
    int32_t first = mod_key_focus == MOD_FOCUS_BOTH ? 0 : mod_key_focus;
    int32_t last = mod_key_focus == MOD_FOCUS_BOTH ? 1 : mod_key_focus;
    for (int32_t s = first; s <= last; s++)
        snprintf(mod_slots[s].pending_name, MOD_PENDING_NAME, "%s", text);
    mod_input.enter = 1;
}

// The first loaded fader map whose key is this key (map keys are lower case);
// -1 when none.
static int32_t map_of_key(uint8_t key)
{
    int32_t c = parse_lower_char(key);
    for (int32_t i = 0; i < fader_map_count && i < FADER_MAPS_MAX; i++)
        if (fader_maps[i].key == c)
            return i;
    return -1;
}

static void fader_map_keys(uint8_t key)
{
    mixer_state_rec& m = mixer_state;
    int32_t map = map_of_key(key);
    int32_t* target = nullptr;
    if (mod_input.shift)
        target = mod_key_focus == FOCUS_FADER1 ? &m.fader_map : mod_key_focus == FOCUS_FADER2 ? &m.fader2_map
               : mod_key_focus == FOCUS_FADER3 ? &m.fader3_map : nullptr;
    if (target && map >= 0)
        *target = map;
    if (mod_key_focus == FOCUS_FADER1 && mod_input.ctrl_left && key == '3')
        m.fader_map_3rd ^= 1;
    if (fader_focus() && mod_input.alt && map >= 0)
        m.time_distort_map = map;
}

static void queue_slot_action(uint8_t action, uint8_t from, uint8_t to)
{
    uint8_t i = slot_action_index & 1;
    slot_action[i] = action;
    slot_action_args[i].source = from;
    slot_action_args[i].target = to;
}

// Release and reset: the slot's module starts over.
static void slot_restart(int32_t slot)
{
    module_ctx ctx{};
    ctx.env = &mod_input;
    mod_slot_call(slot, MOD_CMD_RELEASE, &ctx);
    mod_slot_reset(slot);
}

static void right_arrow()
{
    int32_t now = engine_time_ms;
    if (mixer_right_arrow_ms >= 0 && now - mixer_right_arrow_ms >= 0 && now - mixer_right_arrow_ms < DOUBLE_PRESS_MS) {
        mod_key_focus = mod_input.alt_right ? MOD_FOCUS_TOOL : FOCUS_FADER3;
        mixer_right_arrow_ms = -1;
    } else {
        mod_key_focus = MOD_SLOT_MASTER;
        mixer_right_arrow_ms = now < 0 ? 0 : now;
    }
}

static void arrow_keys(uint8_t key)
{
    if (!mod_input.ctrl) {
        if (key == PLAT_VK_DOWN)
            mod_key_focus = 0;
        else if (key == PLAT_VK_UP)
            mod_key_focus = 1;
        else if (key == PLAT_VK_RIGHT)
            mod_key_focus = 2;
        else if (key == PLAT_VK_LEFT)
            mod_key_focus = FOCUS_FADER1;
    }
    if (mod_input.ctrl_right) {
        if (key == PLAT_VK_LEFT)
            mod_key_focus = FOCUS_FADER2;
        else if (key == PLAT_VK_RIGHT)
            right_arrow();
        else if (key == PLAT_VK_UP && mod_slots[0].module != MOD_NONE)
            queue_slot_action(1, 0, 1);
        else if (key == PLAT_VK_DOWN && mod_slots[1].module != MOD_NONE)
            queue_slot_action(1, 1, 0);
    }
    if (mod_input.ctrl_left) {
        if (key == PLAT_VK_DOWN)
            slot_restart(0);
        else if (key == PLAT_VK_UP)
            slot_restart(1);
        else if (key == PLAT_VK_RIGHT)
            slot_restart(2);
    }
}

// A fader type by hotkey, posted as "fader", "fader2" or "fader3".
static void fader_type_key(uint8_t key)
{
    if (!fader_focus() || !plain())
        return;
    int32_t row = -1;
    for (int32_t i = 0; fader_types[i].proc; i++)
        if (fader_types[i].hotkey == key) {
            row = i;
            break;
        }
    if (row < 0)
        return;
    mixer_state_rec& m = mixer_state;
    const char* word;
    const char *name, *param;
    if (mod_key_focus == FOCUS_FADER1) {
        fader_set_type(fader_types[row].name);
        word = "fader", name = m.fader_type_name, param = m.fader_param;
    } else if (mod_key_focus == FOCUS_FADER2) {
        fader2_set_type(fader_types[row].name);
        word = "fader2", name = m.fader2_type_name, param = m.fader2_param;
    } else {
        fader3_set_type(fader_types[row].name);
        word = "fader3", name = m.fader3_type_name, param = m.fader3_param;
    }
    // The name and its parameter each fill at most their MIXER_NAME field,
    // so the event's text always fits whole.
    char args[2 * MIXER_NAME + 2];
    if (param[0])
        snprintf(args, sizeof args, "%.*s,%.*s", MIXER_NAME - 1, name, MIXER_NAME - 1, param);
    else
        snprintf(args, sizeof args, "%.*s", MIXER_NAME - 1, name);
    rec_event_add(engine_time_ms, word, args, 1);
}

// Home, Insert, Delete and Pause on fader 2 (focus 6) or fader 1.
static void fader_keys(uint8_t key)
{
    fader_state& f = mod_key_focus == FOCUS_FADER2 ? mixer_state.fader2 : mixer_state.fader;
    bool shift = mod_input.shift != 0;
    switch (key) {
    case PLAT_VK_HOME:
        f.invert = 1;
        if (!shift)
            f.rotate_dir = f.rotate_dir == 1 ? -1 : 1;
        break;
    case PLAT_VK_INSERT:
        if (!shift)
            f.rotate ^= 1;
        else
            f.rotate_add = f.rotate_add > 0 ? f.rotate_add - 1 : 0;
        break;
    case PLAT_VK_DELETE:
        if (!shift) {
            f.rotate = 0;
            f.rotate_pos = 0;
            f.rotate_pos_f = 0;
            f.rotate_add = 1;
            f.rotate_dir = 1;
        } else {
            f.rotate_add = f.rotate_add < 255 ? f.rotate_add + 1 : 255;
        }
        break;
    case PLAT_VK_PAUSE:
        if (!shift) {
            if (mod_input.alt)
                f.outline_fade_dir = -f.outline_fade_dir;
            else
                f.outline ^= 1;
        } else {
            f.outline_fade ^= 1;
            if (mod_input.alt)
                f.outline_fade_dir = -f.outline_fade_dir;
        }
        break;
    default: break;
    }
}

// M runs the blur sequence; a blur hotkey chooses the type and writes it
// into the sequence, posted as "blur".
static void blur_keys(uint8_t key)
{
    if (!fader_focus())
        return;
    mixer_state_rec& m = mixer_state;
    if (key == 'M')
        m.blur_seq_play ^= 1;
    if (!plain())
        return;
    for (const mixer_blur_type* b = mixer_blur_types; b->proc; b++)
        if (b->hotkey == key) {
            snprintf(m.blur_type, MIXER_NAME, "%s", b->name);
            int32_t next = ((m.blur_seq_next % MIXER_SEQ) + MIXER_SEQ) % MIXER_SEQ;
            snprintf(m.blur_seq[next], MIXER_NAME, "%s", b->name);
            m.blur_seq_next = (next + 1) % MIXER_SEQ;
            rec_event_add(engine_time_ms, "blur", b->name, 1);
            return;
        }
}

// The sources asked for by name take their slots: with the pending flag
// (Enter held) every requested name is looked up among the started modules,
// and emptied.
static void pending_sources()
{
    if (!mod_input.enter)
        return;
    for (int32_t s = 0; s < MOD_CHANNELS; s++) {
        char* name = mod_slots[s].pending_name;
        if (!name[0])
            continue;
        for (int32_t i = 0; mod_table && mod_table[i].proc; i++) {
            const module_desc& row = mod_table[i];
            if (row.load_state != MOD_LOADED || !row.name || strcmp(row.name, name) != 0)
                continue;
            // The slot's name and the pending name (the row's, the same
            // text) fit their fields, so the event's text fits whole.
            char args[MOD_SLOT_NAME + MOD_PENDING_NAME + 2];
            snprintf(args, sizeof args, "%.*s,%.*s", MOD_SLOT_NAME - 1, mod_slots[s].name, MOD_PENDING_NAME - 1,
                     name);
            rec_event_add(engine_time_ms, "source", args, 1);
            mod_slot_release(s);
            mod_slots[s].module = i;
            mod_slot_reset(s);
            break;
        }
        name[0] = 0;
    }
}

void mixer_keys()
{
    if (command_line())
        return;
    uint8_t key = mod_input.key;
    if (mod_input.win_key && key == 'M' && fader_focus())
        app_midi_in_close_all();
    if (fader_focus() && mod_input.ctrl_right) {
        if (!mod_input.alt_right)
            mixer_keys_right_ctrl(key);
        else if (key == 'S')
            screenshot_request.store(1);
    }
    if (fader_focus() && mod_input.ctrl_left)
        fader_param_key();
    fkey_source(key);
    fader_map_keys(key);
    arrow_keys(key);
    fader_type_key(key);
    if (key == '0' && fader_focus() && !mod_input.shift && !mod_input.alt)
        focused_fader()->seq_play ^= 1;
    if (key == PLAT_VK_END && frame_record == 1)
        frame_record = 2;
    fader_keys(key);
    blur_keys(key);
    if (key == PLAT_VK_TAB && !mod_input.ctrl && !mod_input.alt)
        queue_slot_action(2, 0, 1);
    pending_sources();
}
