// The replay step: once a frame, every event whose time has come runs.
#include "records/replay.h"

#include "records/rec_event.h"
#include "records/replay_template.h"

replay_loop_rec replay_loop;

// Offers the due event to the trigger callback, else expands its template and
// hands it to the executor. Callbacks may add and remove events; a removed
// running event is not touched again.
static void replay_run(rec_event* e, replay_callback trig, replay_callback exec)
{
    rec_event_walk_rec& w = rec_event_walk;
    e->done = 1;
    w.running = e;
    w.running_gone = 0;
    if (trig && trig(e) != 0)
        return;
    if (w.running_gone)
        return;
    replay_expand_template(e);
    if (exec)
        exec(e);
}

void replay_step(int32_t now, replay_callback trig, replay_callback exec)
{
    if (rec_event_list.cursor == rec_event_list.end)
        return;
    rec_event_walk_begin(now);
    // Every event before the cursor is done. The end node is read afresh at
    // every step: callbacks add events.
    for (rec_event* e = rec_event_list.cursor; e != rec_event_list.end; e = e->next) {
        if (e->done) {
            rec_event_cursor_pass(e);
            continue;
        }
        if (e->time > now) {
            // In time order from the cursor on, nothing after it is due either.
            if (rec_event_list.descents == 0)
                break;
            continue;
        }
        replay_run(e, trig, exec);
        rec_event_walk.running = nullptr;
        // A removed running event ends the walk; what it added waits for the next frame.
        if (rec_event_walk.running_gone)
            break;
        // The chain ends with the run: a later run (after a re-arm) starts a new one.
        e->depth = 0;
        rec_event_cursor_pass(e);
    }
    rec_event_walk_end();
}
