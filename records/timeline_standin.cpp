// Stand-in until the timeline is built: no events; the clock and the
// timeline music start and stop at position 0. Starting puts the show's
// picblur, picmaze and noise (those of them loaded; without any, the first
// three loaded sources) into the empty slots 0-2 and mixes them with the
// first two faders, so that the show has something to mix.
#include "records/timeline.h"

#include <cstring>

#include "app/engine_numeric.h"
#include "app/sound.h"
#include "mixer/mixer_param.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"

#define STANDIN_SLOTS 3

static bool playing;

static bool loaded_source(const module_desc* row)
{
    return row->load_state == MOD_LOADED && (row->kind & MOD_KIND_SOURCE);
}

// The loaded source rows to place: the show's three, else the first ones.
static int32_t standin_rows(int32_t rows[STANDIN_SLOTS])
{
    static const char* const show[STANDIN_SLOTS] = {"picblur", "picmaze", "noise"};
    int32_t n = 0;
    for (const char* name : show)
        for (int32_t i = 0; const module_desc* row = mod_row(i); i++)
            if (loaded_source(row) && strcmp(row->name, name) == 0) {
                rows[n++] = i;
                break;
            }
    if (n > 0)
        return n;
    for (int32_t i = 0; n < STANDIN_SLOTS; i++) {
        const module_desc* row = mod_row(i);
        if (!row)
            break;
        if (loaded_source(row))
            rows[n++] = i;
    }
    return n;
}

static void standin_layout()
{
    for (int32_t s = 0; s < STANDIN_SLOTS; s++)
        if (mod_slots[s].module != MOD_NONE)
            return;
    int32_t rows[STANDIN_SLOTS] = {-1, -1, -1};
    const int32_t n = standin_rows(rows);
    for (int32_t slot = 0; slot < n; slot++) {
        mod_slot_release(slot);
        mod_slots[slot].module = rows[slot];
        mod_slot_reset(slot);
    }
    if (n == 0)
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
