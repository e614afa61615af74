// The replay set-up at engine start and the records' shutdown at its end.
#include "records/replay.h"

#include "app/engine_state.h"
#include "app/glshader.h"
#include "app/log.h"
#include "app/mem.h"
#include "config/confman.h"
#include "mixer/gen.h"
#include "modules/mod_startup.h"
#include "platform/plat_clock.h"
#include "platform/plat_rand.h"
#include "records/rec_event.h"
#include "records/rec_settings.h"
#include "records/rec_text.h"

// Loads the event log and places the clock at its "start" event, or at the
// restart time; whatever lies before that never runs. The log's events are
// the replay's own, so a timeline start can load them again.
void replay_load(const char* name)
{
    log_printf("> REPLAY < %s", name);
    rec_event_adding_owner = REC_OWNER_REPLAY;
    rec_load(name);
    int32_t start = rec_event_find_time("start");
    engine_time_ms = start;
    engine_time_f = start;
    time_offset_ms = start == -1 ? 0 : start;
    if (confman_has("restart")) {
        if (confman_has("restart_time")) {
            int32_t r = confman_get_int("restart_time");
            time_offset_ms = r;
            // A marker that does not run on the first pass.
            rec_event_add(r, "restart", nullptr, 1);
            log_msg(">> RESTART = %d", r);
        } else {
            log_msg("!! NO_RESTART_TIME !!");
        }
    }
    rec_event_adding_owner = REC_OWNER_NONE;
    if (time_offset_ms > 0)
        replay_skip_until(time_offset_ms - 1);
}

void replay_reload(int32_t start)
{
    rec_event_remove_owned(REC_OWNER_REPLAY);
    if (!confman_has("replay"))
        return;
    rec_event_adding_owner = REC_OWNER_REPLAY;
    rec_load_again(confman_get("replay"));
    rec_event_adding_owner = REC_OWNER_NONE;
    replay_skip_owned_until(REC_OWNER_REPLAY, start - 1);
}

void replay_setup()
{
    crt_srand(plat_time_ms());
    engine_alloc_frames();
    if (confman_has("replay"))
        replay_load(confman_get("replay"));
    rec_settings_read();
    cur_frame = mix_frame;
    // The GLSL pass's buffers start with the cleared frame.
    if (confman_has("glgpu"))
        gl_frame_upload(mix_frame);
    // The run time and the frame clock count from here.
    uint32_t now = plat_time_ms();
    wall_base_ms = (int32_t)now;
    wall_time_ms = 0;
    wall_time_f = 0;
    clock_base_ms = (int32_t)now;
    prev_time_ms = time_offset_ms;
    gen_bpm_reset();
}

void rec_shutdown()
{
    if (confman_has("record") && !norecord)
        rec_save(confman_get("record"));
    mod_shutdown_all();
}
