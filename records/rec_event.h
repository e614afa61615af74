// The event list: every recorded, scripted and replayed event of the show in
// one process-wide list, kept in time order as events are added.
//
// Walks start at `first` and follow `next` until they reach `end`; none
// relies on the list being sorted (the event-log loader appends in file
// order). Everything here runs on the engine thread; the list has no lock.
#pragma once
#include <cstdint>
#include <string>

// The most events the list holds; adding more acts as a failed allocation.
#define REC_EVENT_MAX (1 << 22)

struct rec_event {
    int32_t time = 0;        // due time in ms on the engine time axis (signed)
    std::string command;     // the command word
    std::string args;        // the argument text, when has_args
    uint8_t has_args = 0;    // 0: no argument text (an empty text is a text)
    uint8_t done = 0;        // 1: run, skipped, or a marker that never runs
    uint8_t depth = 0;       // chain depth the replay step gives events it
                             // sees added while it runs; never saved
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
};

extern rec_event_list_rec rec_event_list;
// The cap on the events held, REC_EVENT_MAX unless a test lowers it.
extern int32_t rec_event_max;
// Test seam: when set to n > 0, the n-th following event allocation fails.
extern int rec_event_fail_countdown;

// Inserts an event after the last event of the same or an earlier time; the
// texts are copied (args may be null). Does nothing while recording is off or
// "norecord" is set. A failed allocation or a full list adds nothing, logs
// "Record ALLOC ERROR - stopping event recording" and turns recording off.
void rec_event_add(int32_t time, const char* command, const char* args, uint8_t done);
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
// Marks waiting again every done event at or after time.
void replay_rearm_from(int32_t time);
void rec_event_clear();
// With a done first event, removes the run of done events after it.
void rec_event_purge_done();
