/*
 * Advances the engine's time by one frame and then runs the work that depends on it.
 * engine_frame_clock takes the time either from the real clock or from fixed steps, then steps the
 * mixer and the internal beat; engine_tick afterwards handles input, events, rendering and queued
 * requests. Both use prev_time_ms: the clock step measures frame_ms against it before engine_tick
 * moves it up to the current time, so the clock step has to come first in a frame.
 */
#include "app/engine_clock.h"

#include "app/app_keyboard_hook.h"
#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/mem.h"
#include "control/midi_input.h"
#include "gui/gui_tools.h"
#include "mixer/mixer.h"
#include "modules/compositor.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "platform/plat_clock.h"
#include "records/rec_event.h"
#include "records/replay.h"
#include "records/state_snap.h"
#include "records/timeline.h"

#define BEAT_TICKS 24

// The clock ran in fixed steps in the previous frame.
static bool clock_was_fixed;

// Fixed steps while fps25 is on or while a frame recording is being written.
static bool clock_fixed()
{
    return fps25 || (frame_record != 0 && frame_recorder_on);
}

// Real time resumes at the current engine time, without a jump.
static void resume_real_time()
{
    // prev_time_ms is put one nominal frame back so that the next difference is a normal frame and
    // not zero: with fps_video 25 it is 40 ms. The base of -1 makes engine_frame_clock take a new
    // reading as its zero point.
    int32_t step = fps_video > 0 ? 1000 / fps_video : 0;
    prev_time_ms = engine_time_ms - step;
    time_offset_ms = engine_time_ms;
    clock_base_ms = -1;
}

void engine_beat_step()
{
    // At 90 bpm this is 2160 ticks a minute, and 60000 / 2160 gives 27 whole ms a tick. The lower
    // limit of 1 ms keeps the loop below advancing at very high tempos.
    int32_t per_beat = (bpm < 1 ? 1 : bpm) * BEAT_TICKS;
    int32_t tick = 60000 / per_beat;
    beat_tick_ms = (double)(tick < 1 ? 1 : tick);
    // A long frame can cover several ticks, so they are caught up one by one. beat_last_tick moves
    // by whole ticks, which carries the remainder into the next frame.
    while (wall_time_f > beat_last_tick + beat_tick_ms) {
        beat_phase = (beat_phase + 1) % BEAT_TICKS;
        beat_ticks++;
        beat_last_tick += beat_tick_ms;
    }
}

void engine_frame_clock()
{
    bool fixed = clock_fixed();
    if (fixed != clock_was_fixed) {
        if (fixed)
            engine_time_f = engine_time_ms;
        else
            resume_real_time();
        clock_was_fixed = fixed;
    }
    if (!fixed) {
        uint32_t now = plat_time_ms();
        if (clock_base_ms == -1)
            clock_base_ms = (int32_t)now;
        // The unsigned subtraction gives the right elapsed time even when the 32-bit millisecond
        // counter wraps around.
        engine_time_ms = time_offset_ms + (int32_t)(now - (uint32_t)clock_base_ms);
        engine_time_f = engine_time_ms;
        wall_time_ms = (int32_t)(now - (uint32_t)wall_base_ms);
        wall_time_f = wall_time_ms;
    } else {
        // Fractions are kept in the double values and cut only for the integer copies, so rounding
        // does not add up: at 30 fps the time goes 33, then 66 ms.
        double step = 1000.0 / (fps_video > 0 ? fps_video : 25);
        engine_time_f += step;
        wall_time_f += step;
        engine_time_ms = (int32_t)engine_time_f;
        wall_time_ms = (int32_t)wall_time_f;
    }
    mixer_state.frame_ms = engine_time_ms - prev_time_ms;
    mixer_gens_step();
    mixer_tick(mixer_state.frame_ms);
    if (bpm_sync == 0)
        engine_beat_step();
}

static void slot_action_run()
{
    uint8_t i = slot_action_index & 1;
    const slot_action_arg* a = &slot_action_args[i];
    switch (slot_action[i]) {
    case 1: mod_slot_copy(a->source, a->target, a->option); break;
    case 2: mod_slot_swap(a->source, a->target, a->option); break;
    case 3: mod_slot_roll(a->roll, a->option); break;
    default: return;
    }
    // The entry the index names after the call is the one cleared.
    slot_action[slot_action_index & 1] = 0;
}

void engine_request_screen_snap()
{
    screenshot_request.store(0);
    screen_snap_request = 1;
    if (gui_shown)
        gui_snap_notice[0] = 1;
}

void engine_request_state_snap()
{
    state_snap_request = 1;
    if (gui_shown)
        gui_snap_notice[1] = 1;
}

// PrintScreen with the modifier keys held now: a screen snapshot, a state
// snapshot, a frame recording, or the fixed-step clock switched.
static void print_screen()
{
    if (!screenshot_request.load())
        return;
    if (!mod_input.ctrl && !mod_input.alt) {
        engine_request_screen_snap();
    } else if (mod_input.ctrl_left && mod_input.alt_left) {
        engine_request_state_snap();
        screenshot_request.store(0);
    } else if (mod_input.ctrl_left && !mod_input.alt_left) {
        // While a recording is already on, this branch changes nothing and the request stays
        // pending.
        if (frame_record == 0) {
            screenshot_request.store(0);
            frame_record = 1;
            frame_record_count = 0;
        }
    } else if (mod_input.ctrl_right && frame_record == 0) {
        screenshot_request.store(0);
        fps25 = !fps25;
        engine_reset_frame_timing();
    }
}

static void replay_loop_restart()
{
    if (!replay_loop.on || engine_time_ms < replay_loop.end_ms)
        return;
    int32_t start = replay_loop.start_ms;
    time_offset_ms = start;
    replay_rearm_from(start);
    clock_base_ms = (int32_t)plat_time_ms();
    // Shifts prev_time_ms by the same distance as the jump, so the next frame length excludes it.
    // With a loop start of 2000 and the time at 8010, a prev_time_ms of 8010 becomes 2000.
    prev_time_ms += start - engine_time_ms;
    // The fixed-step clock continues from the start as well.
    engine_time_f = start;
}

void engine_tick()
{
    int32_t d = engine_time_ms - prev_time_ms;
    // Two ticks within the same millisecond count as 1 ms, which avoids a division by zero.
    if (d == 0)
        d = 1;
    prev_time_ms = engine_time_ms;
    fps_now = 1000.0f / (float)d;

    midi_input_tick();
    rec_mixer_changes();
    trig_walk(0, trig_fire);
    replay_step(engine_time_ms, trig_event_proc, script_exec);
    frame_render(mixer_state.frame_ms);
    slot_action_run();
    if (clipboard_paste_request) {
        tool_clipboard_paste();
        clipboard_paste_request = 0;
    }
    // Has to run before mod_input_clear, as it reads the modifier keys. A state request it raises
    // is still set when state_snap_serve runs; both request flags are dropped at the end of the
    // tick.
    print_screen();
    state_snap_serve(out_frame);
    mod_input_clear();
    replay_loop_restart();
    timeline_loop_check();
    screen_snap_request = 0;
    state_snap_request = 0;
}
