// The command executor: the word table, the dispatch, argument fields and
// slot words.
#include "records/script_exec.h"

#include <cstring>

#include "app/engine_numeric.h"
#include "app/parse.h"
#include "modules/mod_slot.h"
#include "records/replay.h"
#include "records/script_words.h"

int32_t (*script_clock_ms)() = engine_clock_ms;

// Every word, grouped by what it works on. Words that read fields, the rest
// or the whole text need a text; the others run whatever their arguments.
static constexpr script_word script_words[] = {
    // the mixer, the faders and the effects
    {"mixer", script_word_mixer, 0, 1},
    {"value", script_word_mixer, 0, 1},
    {"fader", script_word_fader, 0, 1},
    {"fader2", script_word_fader, 1, 1},
    {"fader3", script_word_fader, 2, 1},
    {"fader_param", script_word_fader_param, 0, 1},
    {"fader2_param", script_word_fader_param, 1, 1},
    {"fader3_param", script_word_fader_param, 2, 1},
    {"fader_seq", script_word_fader_seq, 0, 1},
    {"fader2_seq", script_word_fader_seq, 1, 1},
    {"fader3_seq", script_word_fader_seq, 2, 1},
    {"fader_param_seq", script_word_fader_param_seq, 0, 1},
    {"fader2_param_seq", script_word_fader_param_seq, 1, 1},
    {"fader3_param_seq", script_word_fader_param_seq, 2, 1},
    {"blur", script_word_blur, 0, 1},
    {"blur_seq", script_word_blur_seq, 0, 1},
    {"fx_scene_fade", script_word_fx_scene_fade, 0, 1},
    {"fx_overlay", script_word_fx_overlay, 0, 1},
    {"preset", script_word_preset, 0, 1},
    {"shader", script_word_shader, 0, 1},
    {"engine", script_word_engine, 0, 1},
    // scripts
    {"insert", script_word_insert, 0, 1},
    {"insert+", script_word_insert, 1, 1},
    {"insert_rand", script_word_insert_rand, 0, 1},
    {"cmd", script_word_cmd, 0, 1},
    {"$define", script_word_define, 0, 1},
    // time and the show
    {"goto", script_word_goto, 0, 1},
    {"timeline_delete_up", script_word_timeline_delete_up, 0, 0},
    {"music", nullptr, 0, 0},
    {"music_play", nullptr, 0, 0},
    {"music_replay", nullptr, 0, 0},
    {"music_stop", script_word_music_stop, 0, 0},
    {"log", script_word_log, 0, 1},
    {"time", script_word_time, 0, 0},
    {"date", script_word_time, 0, 0},
    {"screen_snap", script_word_screen_snap, 0, 0},
    {"screenshot", script_word_screen_snap, 0, 0},
    {"state_snap", script_word_state_snap, 0, 0},
    {"record", script_word_record, 0, 0},
    {"end", script_word_end, 0, 0},
    {"korvalt", script_word_korvalt, 0, 0},
    // the slots and operator input
    {"source", script_word_source, 0, 1},
    {"state", script_word_state, 0, 1},
    {"posteffect", script_word_posteffect, 0, 1},
    {"combo", script_word_combo, 0, 1},
    {"key_down", script_word_key, MOD_EVENT_KEY_DOWN, 1},
    {"key_up", script_word_key, MOD_EVENT_KEY_UP, 1},
    {"mouse_position", script_word_mouse_position, 0, 1},
    {"mouse_buttons", script_word_mouse_buttons, 0, 1},
    {"mouse_wheel", script_word_mouse_wheel, 0, 1},
    {"mouse_wheel_button", script_word_mouse_wheel_button, 0, 1},
    {"midiOFF", script_word_midi, 0, 1},
    {"module_position", script_word_module_position, 0, 1},
    {"module_instrument", script_word_module_instrument, 0, 1},
    {"nop", nullptr, 0, 0},
    {"eof", nullptr, 0, 0},
};

#define SCRIPT_WORD_COUNT ((int32_t)(sizeof script_words / sizeof script_words[0]))
static_assert(SCRIPT_WORD_COUNT < 128, "rows are counted in a signed byte");

// For each first byte the first row whose word starts with it, and for each
// row the next one whose word starts the same way (-1: none), in table order:
// a look-up compares only the words that begin like the one it looks for
// (every event run looks its word up).
struct script_word_chains {
    int8_t first[256];
    int8_t next[SCRIPT_WORD_COUNT];
};

static constexpr script_word_chains script_word_chains_make()
{
    script_word_chains x{};
    for (int32_t c = 0; c < 256; c++)
        x.first[c] = -1;
    for (int32_t i = SCRIPT_WORD_COUNT - 1; i >= 0; i--) {
        const uint8_t c = (uint8_t)script_words[i].word[0];
        x.next[i] = x.first[c];
        x.first[c] = (int8_t)i;
    }
    return x;
}

static constexpr script_word_chains script_words_by_first = script_word_chains_make();

const script_word* script_word_find(const char* word)
{
    if (!word)
        return nullptr;
    for (int32_t i = script_words_by_first.first[(uint8_t)word[0]]; i >= 0; i = script_words_by_first.next[i])
        if (strcmp(script_words[i].word, word) == 0)
            return &script_words[i];
    return nullptr;
}

int32_t script_exec(rec_event* e)
{
    if (!e)
        return 0;
    const script_word* w = script_word_find(e->command.c_str());
    // A command holding a zero byte is no word.
    if (!w || strlen(w->word) != e->command.size() || !w->fn)
        return 0;
    if (w->needs_text && !e->has_args)
        return 0;
    w->fn(e, w->arg);
    return 0;
}

std::string script_text_field(const std::string& text, int32_t n)
{
    if (text.empty())
        return std::string();
    // A text of up to 255 characters is parsed on the stack and the field
    // made at its own length: no heap block for a field of up to 15
    // characters (a trigger's fields are read every frame).
    char small[256];
    if (text.size() < sizeof small) {
        parse_field(text.c_str(), small, text.size() + 1, n, ',', 1);
        return std::string(small);
    }
    // Longer ones are parsed straight into the result (a field is never
    // longer than the text): one heap block.
    std::string field(text.size() + 1, '\0');
    parse_field(text.c_str(), field.data(), field.size(), n, ',', 1);
    field.resize(strlen(field.c_str()));
    return field;
}

std::string script_field(const rec_event* e, int32_t n)
{
    return e->has_args ? script_text_field(e->args, n) : std::string();
}

int32_t script_rest(const rec_event* e, std::string* out)
{
    out->clear();
    size_t comma = e->has_args ? e->args.find(',') : std::string::npos;
    if (comma == std::string::npos)
        return 0;
    out->assign(e->args, comma + 1, std::string::npos);
    return 1;
}

int32_t script_slot_word(const std::string& field)
{
    if (field.empty())
        return SCRIPT_SLOT_NONE;
    for (int32_t s = 0; s <= MOD_SLOT_MASTER; s++)
        if (field == mod_slots[s].name || field == mod_slots[s].short_name)
            return s;
    if (field == "downup" || field == "updown" || field == "s1s2")
        return SCRIPT_SLOTS_DOWNUP;
    if (field == "all")
        return SCRIPT_SLOTS_ALL;
    return SCRIPT_SLOT_NONE;
}
