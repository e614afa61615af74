// Triggers: the list, definitions and removals, walks and the firing test.
#include "records/trig.h"

#include <cstring>
#include <new>
#include <utility>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/parse.h"
#include "modules/mod_input.h"
#include "records/rec_event.h"
#include "records/script_exec.h"
#include "records/script_str.h"

static trig_node trig_first;

trig_list_rec trig_list = {&trig_first, &trig_first};
int trig_fail_countdown;

// The kind words, by kind.
static const char* const trig_kind_words[] = {
    "time", "module_instrument", "module_position", "key_down",
    "key_up", "joy_button_down", "joy_button_up", "joy_analog",
};
#define TRIG_KINDS ((int32_t)(sizeof trig_kind_words / sizeof trig_kind_words[0]))

static int32_t trig_kind_of(const char* word)
{
    for (int32_t k = 0; k < TRIG_KINDS; k++)
        if (strcmp(trig_kind_words[k], word) == 0)
            return k;
    return -1;
}

// The text after the k-th comma, or null when the text has fewer commas.
static const char* trig_after_comma(const std::string& text, int32_t k)
{
    size_t at = 0;
    for (int32_t i = 0; i < k; i++) {
        size_t comma = text.find(',', at);
        if (comma == std::string::npos)
            return nullptr;
        at = comma + 1;
    }
    return text.c_str() + at;
}

// A fresh spare node, or null when memory runs out (or the test seam says so).
static trig_node* trig_node_new()
{
    if (trig_fail_countdown > 0 && --trig_fail_countdown == 0)
        return nullptr;
    return new (std::nothrow) trig_node{};
}

void trig_insert(int32_t time, const char* kind_word, const char* text)
{
    if (!kind_word || !text) {
        log_msg("!! error insert trigger");
        return;
    }
    int32_t kind = trig_kind_of(kind_word);
    if (kind < 0) {
        log_msg("trigger: unknown type '%s'", kind_word);
        return;
    }
    trig_node* spare = trig_node_new();
    std::string copy;
    try {
        if (spare)
            copy = text;
    } catch (const std::bad_alloc&) {
        delete spare;
        spare = nullptr;
    }
    if (!spare) {
        log_msg("!! error insert trigger");
        return;
    }
    trig_node* t = trig_list.end;
    t->time = time;
    t->kind = kind;
    t->text = std::move(copy);
    t->fired = 0;
    t->next = spare;
    spare->prev = t;
    trig_list.end = spare;
}

// Takes a trigger out. The static first node takes its follower's place, or
// becomes the empty spare end when only the spare follows.
static void trig_delete(trig_node* t)
{
    trig_node* next = t->next;
    if (t != trig_list.first) {
        t->prev->next = next;
        next->prev = t->prev;
        delete t;
    } else if (next != trig_list.end) {
        t->time = next->time;
        t->kind = next->kind;
        t->text = std::move(next->text);
        t->fired = next->fired;
        t->next = next->next;
        t->next->prev = t;
        delete next;
    } else {
        delete next;
        t->time = t->kind = 0;
        t->text.clear();
        t->fired = 0;
        t->next = nullptr;
        trig_list.end = t;
    }
    log_msg("...");
}

void trig_remove(int32_t, const char* kind_word, const char* text)
{
    if (!kind_word || !text) {
        log_msg("!! error trigger remove");
        return;
    }
    int32_t kind = trig_kind_of(kind_word);
    std::string f0 = script_text_field(text, 0);
    if (kind == TRIG_MODULE_INSTRUMENT || kind == TRIG_MODULE_POSITION) {
        std::string f1 = script_text_field(text, 1);
        for (trig_node* t = trig_list.first; t != trig_list.end; t = t->next)
            if (t->kind == kind && !t->fired && script_text_field(t->text, 0) == f0 &&
                (kind == TRIG_MODULE_INSTRUMENT || script_text_field(t->text, 1) == f1))
                t->fired = 1;
    } else if ((kind == TRIG_KEY_DOWN || kind == TRIG_KEY_UP) && !f0.empty()) {
        for (trig_node* t = trig_list.first; t != trig_list.end; t = t->next)
            if (t->kind == kind && script_text_field(t->text, 0)[0] == f0[0]) {
                trig_delete(t);
                return;
            }
    }
}

int32_t trig_walk(int32_t kind, trig_node_callback fn)
{
    int32_t last = 0;
    if (!fn)
        return last;
    for (trig_node* t = trig_list.first; t != trig_list.end; t = t->next)
        if (t->kind == kind && !t->fired) {
            last = fn(t);
            t->fired = (uint8_t)last;
        }
    return last;
}

// Posts the command word with the arguments after the k-th comma of the
// trigger text, at the engine time, to be run.
static void trig_post(const trig_node* t, const std::string& word, int32_t k)
{
    rec_event_add(engine_time_ms, word.c_str(), trig_after_comma(t->text, k), 0);
}

// A key or joystick trigger whose condition holds: disarmed without a command
// word, else posting it and staying armed.
static int32_t trig_fire_command(const trig_node* t, const std::string& word)
{
    if (word.empty())
        return 1;
    trig_post(t, word, 2);
    return 0;
}

int32_t trig_fire(trig_node* t)
{
    std::string f0 = script_text_field(t->text, 0);
    std::string f1 = script_text_field(t->text, 1);
    switch (t->kind) {
    case TRIG_TIME: {
        if (f0.empty()) {
            log_msg("bad trigger data");
            return 1;
        }
        int32_t at = parse_is_time(f0.c_str()) ? parse_time_ms(f0.c_str()) : parse_decimal(f0.c_str());
        if (f1.empty() || engine_time_ms < at)
            return 0;
        trig_post(t, f1, 2);
        return 1;
    }
    case TRIG_MODULE_INSTRUMENT: {
        if (f0.empty()) {
            log_msg("bad trigger data");
            return 1;
        }
        int32_t n = parse_decimal(f0.c_str());
        if (n < 0 || n >= SCRIPT_INSTRUMENTS || !script_instruments[n].new_note)
            return 0;
        script_instruments[n].new_note = 0;
        if (!f1.empty())
            trig_post(t, f1, 2);
        return 0;
    }
    case TRIG_MODULE_POSITION:
        if (f0.empty() || f1.empty()) {
            log_msg("bad trigger data");
            return 1;
        }
        if (parse_decimal(f0.c_str()) != script_module_pos.position ||
            parse_decimal(f1.c_str()) != script_module_pos.row)
            return 0;
        trig_post(t, script_text_field(t->text, 2), 3);
        return 0;
    case TRIG_KEY_DOWN:
    case TRIG_KEY_UP:
        if (f0.empty() || parse_lower_char(mod_input.key) != (uint8_t)f0[0])
            return 0;
        return trig_fire_command(t, f1);
    case TRIG_JOY_BUTTON_DOWN:
    case TRIG_JOY_BUTTON_UP: {
        if (f0.empty())
            return 0;
        int32_t b = parse_int_clamped(f0.c_str(), 1, 32);
        int32_t want = t->kind == TRIG_JOY_BUTTON_DOWN ? 1 : 2;
        if (mod_input.joy_event[b - 1] != want)
            return 0;
        return trig_fire_command(t, f1);
    }
    default:
        return 0;
    }
}

// The kind word of a definition or removal (null without argument text) and
// the text after its first comma (null without one).
static void trig_split(const rec_event* e, std::string* word, const char** word_p, const char** text)
{
    *word = script_field(e, 0);
    *word_p = e->has_args ? word->c_str() : nullptr;
    size_t comma = e->has_args ? e->args.find(',') : std::string::npos;
    *text = comma == std::string::npos ? nullptr : e->args.c_str() + comma + 1;
}

int32_t trig_event_proc(rec_event* e)
{
    if (e->command == "set")
        return script_str_event(e);
    bool insert = e->command == "trigger";
    if (!insert && e->command != "trigger_remove")
        return 0;
    std::string word;
    const char *word_p, *text;
    trig_split(e, &word, &word_p, &text);
    if (insert)
        trig_insert(e->time, word_p, text);
    else
        trig_remove(e->time, word_p, text);
    return 1;
}

void trig_clear()
{
    trig_node* t = trig_first.next;
    while (t) {
        trig_node* next = t->next;
        delete t;
        t = next;
    }
    // Assigning an empty text would keep the first node's buffer; swapping
    // with a fresh string frees it, so an emptied list holds no memory.
    std::string().swap(trig_first.text);
    trig_first = trig_node{};
    trig_list.end = &trig_first;
}
