// Event replay, recording, triggers and the command executor as the engine
// thread drives them each frame.
#pragma once
#include <cstdint>

#include "records/rec_event.h"

// Trigger kinds: what a trigger waits for, walked by whoever notices it.
enum trig_kind {
    TRIG_TIME = 0,
    TRIG_MODULE_INSTRUMENT = 1,
    TRIG_MODULE_POSITION = 2,
    TRIG_KEY_DOWN = 3,
    TRIG_KEY_UP = 4,
    TRIG_JOY_BUTTON_DOWN = 5,
    TRIG_JOY_BUTTON_UP = 6,
    TRIG_JOY_ANALOG = 7,
};

struct trig_node;

// A callback of the replay step: takes the event (the list keeps it) and
// returns non-zero when it took it.
typedef int32_t (*replay_callback)(rec_event* e);
// A callback of a trigger walk: the node's new fired value.
typedef int32_t (*trig_node_callback)(trig_node* t);

// The replay loop: when on, the replay jumps back from its end to its start.
struct replay_loop_rec {
    uint8_t enabled;
    uint8_t on;
    int32_t start_ms;
    int32_t end_ms;
};

extern replay_loop_rec replay_loop;

// What a music module reported through the executor's "module_position" and
// "module_instrument" words, for the triggers that wait for it.
struct script_module_pos_rec {
    int32_t position;   // -1 until a report
    int32_t row;
};
#define SCRIPT_INSTRUMENTS 33   // instruments 0 to 32
struct script_instrument {
    int32_t on;         // set by an "on" report, never cleared
    int32_t volume;
    int32_t note;
    uint8_t new_note;   // set by an "on" report, cleared by the first
                        // instrument trigger that sees it
};
extern script_module_pos_rec script_module_pos;
extern script_instrument script_instruments[SCRIPT_INSTRUMENTS];

// Engine start-up, first step: seeds the random generator, allocates the
// frame buffers, loads the "replay" event log and places the clock at its
// "start" event or the "restart_time", reads the folder and recording keys
// and restarts the clocks.
void replay_setup();
// Loads an event log into the event list and places the clock at its
// "start" event, or at the "restart_time"; whatever lies before that is done.
void replay_load(const char* name);
// The configured event log ("replay") once more, as a timeline start plays
// the show again: its events still in the list go, the log is read again
// after every other event, and what lies before start is done.
void replay_reload(int32_t start);
// Every exit of the engine thread: saves the events under "record" (unless
// "norecord"), then shuts the modules down.
void rec_shutdown();
void rec_mixer_changes();
int32_t trig_walk(int32_t kind, trig_node_callback fn);
int32_t trig_fire(trig_node* t);
int32_t trig_event_proc(rec_event* e);
// Runs every event due at now (not done, time at or before now) in list
// order: marks it done, offers it to trig, and unless trig took it expands
// its template and hands it to exec. Events the callbacks add after the
// running event run in the same walk when due; a callback that removes the
// running event ends the walk.
void replay_step(int32_t now, replay_callback trig, replay_callback exec);
// The command executor (records/script_exec.h): runs the event's command
// word; 0.
int32_t script_exec(rec_event* e);
