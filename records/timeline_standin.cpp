// Stand-in until the timeline is built: no events; the clock and the
// timeline music start and stop at position 0.
#include "records/timeline.h"

#include "app/engine_numeric.h"
#include "app/sound.h"

static bool playing;

void timeline_start()
{
    playing = true;
    engine_set_time(0);
    sound_seek(SOUND_SLOT_TIMELINE, 0.0);
    sound_play(SOUND_SLOT_TIMELINE);
}

void timeline_stop()
{
    playing = false;
    sound_stop(SOUND_SLOT_TIMELINE);
    engine_set_time(0);
}

void timeline_load()
{
}

void timeline_toggle()
{
    if (playing)
        timeline_stop();
    else
        timeline_start();
}
