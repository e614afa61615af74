// The beat clock's operations: tap tempo, resynchronisation, the sync switch
// and the restart at replay, and their keys.
#include "app/engine_state.h"
#include "app/midi_in.h"
#include "mixer/gen.h"
#include "modules/mod_input.h"

#define GEN_TAP_SERIES_MS 10000

// The tap series: time of the previous tap (0 none), of the last tap, and the
// tempo the series has reached.
static int32_t tap_prev_ms;
static int32_t tap_last_ms;
static int32_t tap_bpm;

// The beat starts again now: step count, position and tick in beat.
static void beat_restart()
{
    beat_ticks = 0;
    beat_phase = 0;
    midi_clock.position = 0;
    beat_last_tick = wall_time_f;
}

void gen_bpm_resync()
{
    beat_restart();
}

void gen_bpm_reset()
{
    beat_restart();
    tap_last_ms = 0;
}

void gen_bpm_sync_toggle()
{
    bpm_sync ^= 1;
    if (bpm_sync == 0)
        gen_bpm_reset();
}

void gen_bpm_tap()
{
    if (bpm_sync != 0)
        return;
    int32_t now = wall_time_ms;
    // A series also starts without a previous tap, so that the first series
    // of the run averages with the running tempo, not with 0.
    if ((int64_t)tap_last_ms + GEN_TAP_SERIES_MS < now || tap_prev_ms == 0) {
        tap_prev_ms = 0;
        tap_bpm = bpm;
    }
    if (now != 0 && tap_prev_ms != 0 && now > tap_prev_ms) {
        int32_t tapped = 60000 / (now - tap_prev_ms);
        if (tapped > 999)
            tapped = 999;
        bpm = (tapped + tap_bpm) / 2;
        tap_bpm = bpm;
        beat_restart();
    }
    tap_prev_ms = now;
    tap_last_ms = now;
}

int32_t gen_bpm_last_tap()
{
    return tap_last_ms;
}

void engine_bpm_key()
{
    if (!mod_input.win_key)
        return;
    switch (mod_input.key) {
    case 'B': gen_bpm_sync_toggle(); break;
    case 'T': gen_bpm_tap(); break;
    case 'S': gen_bpm_resync(); break;
    default: break;
    }
}
