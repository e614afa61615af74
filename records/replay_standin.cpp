// Stand-in for recording and triggers until they are built: no triggers. The
// event "set" fills the string variables.
#include "records/replay.h"

#include "records/script_str.h"

replay_loop_rec replay_loop;
int32_t script_remembered[2];

void rec_mixer_changes()
{
}

int32_t trig_walk(int32_t, trig_node_callback)
{
    return 0;
}

int32_t trig_fire(trig_node*)
{
    return 0;
}

int32_t trig_event_proc(rec_event* e)
{
    if (e->command == "set")
        return script_str_event(e);
    return 0;
}

