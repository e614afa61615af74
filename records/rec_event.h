// The event list: every recorded, scripted and replayed event of the show in
// one process-wide list, kept in time order as events are added.
//
// Walks start at `first` and follow `next` until they reach `end`; none
// relies on the list being sorted (the event-log loader appends in file
// order). The replay walk starts at `cursor`, before which every event is
// done, and stops at the first event not yet due while the list is in time
// order from the cursor on (`descents` 0), so a frame touches only what is
// due however long a recording grows. Everything here runs on the engine thread; the list has
// no lock.
#pragma once
#include <cstdint>
#include <string>

// The most events the list holds; adding more acts as a failed allocation.
#define REC_EVENT_MAX (1 << 22)
// Bounds on the events a replay walk runs that were added during that walk:
// the longest chain of events adding events, and the most such adds.
#define REC_EVENT_CHAIN_DEPTH 16
#define REC_EVENT_CHAIN_BUDGET (1 << 20)

// Who posted an event: the timeline removes its own events and the show's
// event log when it stops (a start loads the log again), and everything else
// (live recordings above all) stays.
enum rec_owner : uint8_t {
    REC_OWNER_NONE = 0,
    REC_OWNER_TIMELINE = 1,
    REC_OWNER_REPLAY = 2,   // the configured event log and what its events post
};

struct rec_event {
    int32_t time = 0;        // due time in ms on the engine time axis (signed)
    std::string command;     // the command word
    std::string args;        // the argument text, when has_args
    uint8_t has_args = 0;    // 0: no argument text (an empty text is a text)
    uint8_t done = 0;        // 1: run, skipped, or a marker that never runs
    uint8_t depth = 0;       // chain depth: 1 + the running event's for an
                             // event added due in the walk that runs it;
                             // never saved
    uint8_t owner = 0;       // REC_OWNER_*: who posted it; never saved
    rec_event* prev = nullptr;
    rec_event* next = nullptr;
};

struct rec_event_list_rec {
    rec_event* first;    // the first event; `end` while the list is empty
    rec_event* end;      // the spare end node: no event, `next` points to
                         // itself, `prev` is the last event
    uint8_t recording;   // starts at 1; cleared for the rest of the run when
                         // an add fails
    int32_t count;       // events held
    rec_event* cursor;   // every event before it is done (`end`: all are);
                         // every operation that adds, re-arms or removes
                         // events keeps this so, the replay walk moves it on
    int32_t descents;    // neighbouring pairs out of time order whose later
                         // event is at or after the cursor
};

// The replay walk in progress. While `active`, removed events are unlinked at
// once but freed only when the walk ends, so the walk and the callbacks it
// runs never touch freed memory; an event added that is due in the walk and
// placed after the running event (not done, time at or before `now`, not
// earlier than the running event) is a link of a chain: it gets the running
// event's depth + 1, and is refused past REC_EVENT_CHAIN_DEPTH or past
// `rec_event_chain_budget` due adds in the walk (logged once a walk).
struct rec_event_walk_rec {
    uint8_t active;
    int32_t now;           // the walk's engine time
    rec_event* running;    // the event whose callbacks run, or null
    uint8_t running_gone;  // the running event was removed
    int32_t chain_adds;    // due events added in this walk
    uint8_t refused;       // an add was refused in this walk
    rec_event* removed;    // removed events waiting to be freed, by `next`
};

extern rec_event_list_rec rec_event_list;
extern rec_event_walk_rec rec_event_walk;
// The cap on the events held, REC_EVENT_MAX unless a test lowers it.
extern int32_t rec_event_max;
// The cap on due adds in one walk, REC_EVENT_CHAIN_BUDGET unless a test lowers it.
extern int32_t rec_event_chain_budget;
// Test seam: when set to n > 0, the n-th following event allocation fails.
extern int rec_event_fail_countdown;
// The owner given to events added while it is set (the timeline sets it
// around its adds). An event added while the walk runs an event keeps the
// running event's owner when this is REC_OWNER_NONE, so what an owned event
// posts (a state script's lines, a series) is owned too.
extern uint8_t rec_event_adding_owner;

// Inserts an event after the last event of the same or an earlier time; the
// texts are copied (args may be null). Does nothing while recording is off or
// "norecord" is set, or when the walk refuses it. A failed allocation or a
// full list adds nothing, logs "Record ALLOC ERROR - stopping event
// recording" and turns recording off. 1 when the event was added, else 0.
int32_t rec_event_add(int32_t time, const char* command, const char* args, uint8_t done);
// Appends an event after the last one whatever its time, recording or not
// (the event-log loader). 0, with the failure handled as rec_event_add
// does, when it cannot be added.
int32_t rec_event_append(int32_t time, const char* command, const char* args, uint8_t done);
// Removes every event from the first one later than time to the end.
void rec_event_delete_after(int32_t time);
// Time of the first event whose command is exactly the text (case matters), or -1.
int32_t rec_event_find_time(const char* command);
// Marks done every waiting event at or before time.
void replay_skip_until(int32_t time);
// The same for the events of one owner only.
void replay_skip_owned_until(uint8_t owner, int32_t time);
// Marks waiting again every done event at or after time.
void replay_rearm_from(int32_t time);
void rec_event_clear();
// Removes every event of that owner, the others keeping their order.
void rec_event_remove_owned(uint8_t owner);
// With a done first event, removes the run of done events after it.
void rec_event_purge_done();

// The replay walk passed e: a done e at the cursor moves the cursor on.
void rec_event_cursor_pass(rec_event* e);
// A replay walk at time now starts; its end frees what it removed.
void rec_event_walk_begin(int32_t now);
void rec_event_walk_end();
