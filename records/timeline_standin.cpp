// Stand-in until the timeline is built: no events; the clock and the
// timeline music start and stop at position 0. Starting puts the first three
// loaded sources into the empty slots 0-2 and mixes them with the first two
// faders, so that the show has something to mix.
#include "records/timeline.h"

#include "app/engine_numeric.h"
#include "app/sound.h"
#include "mixer/mixer_param.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"

#define STANDIN_SLOTS 3

static bool playing;

static void standin_layout()
{
    for (int32_t s = 0; s < STANDIN_SLOTS; s++)
        if (mod_slots[s].module != MOD_NONE)
            return;
    int32_t slot = 0;
    for (int32_t i = 0; slot < STANDIN_SLOTS; i++) {
        const module_desc* row = mod_row(i);
        if (!row)
            break;
        if (row->load_state != MOD_LOADED || !(row->kind & MOD_KIND_SOURCE))
            continue;
        mod_slot_release(slot);
        mod_slots[slot].module = i;
        mod_slot_reset(slot);
        slot++;
    }
    if (slot == 0)
        return;
    mixer_param_apply("cross_fade", "96");
    mixer_param_apply("cross_fade2", "64");
}

void timeline_start()
{
    playing = true;
    engine_set_time(0);
    sound_seek(SOUND_SLOT_TIMELINE, 0.0);
    sound_play(SOUND_SLOT_TIMELINE);
    standin_layout();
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
