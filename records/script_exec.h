// The command executor: every due event ends here (`script_exec`, declared
// with the replay step). Its command word is looked up whole and
// case-sensitively in one static table of words; a word the table lacks does
// nothing and is not reported.
//
// Argument texts are read as fields: field n is the n-th piece between
// commas, trimmed of blanks and lower-cased, empty when the text has no such
// piece; the rest is everything after the first comma, unchanged. Fields are
// whole texts of any length; the words cut them where they store them.
//
// Everything runs on the engine thread, inside the replay walk.
#pragma once
#include <cstdint>
#include <string>

#include "records/rec_event.h"

// What a slot word selects (besides the slots 0 to 3 themselves).
#define SCRIPT_SLOT_NONE -1
#define SCRIPT_SLOTS_DOWNUP 4    // slots 0 and 1 together, the key focus of both
#define SCRIPT_SLOTS_ALL -2      // slots 0, 1, 2 and 3 in turn

// One row of the word table. `arg` is handed to the function (a fader's
// number, for one). A word with `needs_text` does nothing for an event
// without argument text.
typedef void (*script_word_fn)(rec_event* e, int32_t arg);
struct script_word {
    const char* word;
    script_word_fn fn;   // null: the word does nothing
    int32_t arg;
    uint8_t needs_text;
};

// The row of exactly that word, or null.
const script_word* script_word_find(const char* word);

// Field n of a text: the n-th piece between commas, trimmed and lower-cased.
std::string script_text_field(const std::string& text, int32_t n);
// Field n of the event's argument text (empty without one).
std::string script_field(const rec_event* e, int32_t n);
// The rest of the argument text after its first comma into *out: 1, or 0
// (and *out empty) when the text has no comma.
int32_t script_rest(const rec_event* e, std::string* out);
// A field as a slot word: "down"/"s1" .. "master"/"mst" (the names of slots
// 0 to 3) give 0 to 3, "downup", "updown" and "s1s2" SCRIPT_SLOTS_DOWNUP,
// "all" SCRIPT_SLOTS_ALL, anything else SCRIPT_SLOT_NONE.
int32_t script_slot_word(const std::string& field);

// The time of day in ms that "goto <realtime>" jumps to: engine_clock_ms,
// unless a test puts its own.
extern int32_t (*script_clock_ms)();
