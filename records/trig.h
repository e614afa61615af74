// Triggers: commands that wait for a time, a key, a joystick button or a
// music module's report. The events "trigger" and "trigger_remove" define
// and remove them; whoever notices a condition walks the triggers of its
// kind, and a trigger whose condition holds posts its command as an event at
// the engine time, which the replay step then runs.
//
// A trigger text is comma-separated: the condition fields (time, instrument,
// position and row, key, or button), the command word, then the command's
// arguments taken verbatim. Condition fields and the word are trimmed and
// lower-cased, whole texts of any length. Engine thread only.
#pragma once
#include <cstdint>
#include <string>

#include "platform/plat_joy.h"
#include "records/replay.h"

struct trig_node {
    int32_t time;       // of the "trigger" event that defined it; kept only
    int32_t kind;       // trig_kind
    std::string text;   // the trigger text
    uint8_t fired;      // 0 while armed; walks pass over fired or disarmed triggers
    trig_node* prev;
    trig_node* next;
};

// The triggers in the order of definition. The first node is static; the
// list ends with an empty spare node, `end` (the first node itself while the
// list is empty). Fired triggers stay; only a key trigger's removal takes a
// node out.
struct trig_list_rec {
    trig_node* first;
    trig_node* end;
};

extern trig_list_rec trig_list;
// Test seam: when set to n > 0, the n-th following trigger allocation fails.
extern int trig_fail_countdown;
// The joystick the poll reads: plat_joy_read, unless a test puts its own.
extern int32_t (*trig_joy_reader)(plat_joy_state* out);

// Adds a trigger of the kind the word names ("time", "key_down" ...); a
// missing word or text logs "!! error insert trigger", an unknown word
// "trigger: unknown type '%s'". A trigger that cannot be stored is not added
// (logged as a missing text is).
void trig_insert(int32_t time, const char* kind_word, const char* text);
// Disarms the instrument or position triggers with the text's condition
// fields, or deletes the first key trigger of that kind whose key begins
// with the text's key; other kinds do nothing. A missing word or text logs
// "!! error trigger remove".
void trig_remove(int32_t time, const char* kind_word, const char* text);
// Reads joystick 1: the stick moves cross-faders 1 and 2, a button that went
// down or up since the last poll walks the joystick button triggers. Nothing
// in the show calls it.
void trig_joy_poll();
// Empties the list; for tests only (the show keeps its triggers until exit).
void trig_clear();
