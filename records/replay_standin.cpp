// Stand-in for replay, recording, triggers and executor until they are built:
// the frame buffers and the clocks are set up, there are no events.
#include "records/replay.h"

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/glshader.h"
#include "app/mem.h"
#include "config/confman.h"
#include "modules/mod_startup.h"
#include "platform/plat_clock.h"

replay_loop_rec replay_loop;
int32_t script_remembered[2];

void replay_setup()
{
    engine_alloc_frames();
    cur_frame = mix_frame;
    // The GLSL pass's buffers start with the cleared frame.
    if (confman_has("glgpu"))
        gl_frame_upload(mix_frame);
    wall_base_ms = (int32_t)plat_time_ms();
    engine_set_time(0);
}

void rec_shutdown()
{
    mod_shutdown_all();
}

void rec_mixer_changes()
{
}

void trig_walk(int32_t, trig_callback)
{
}

uint8_t trig_fire(void*)
{
    return 0;
}

uint8_t trig_event_proc(void*)
{
    return 0;
}

void replay_step(int32_t, trig_callback, exec_callback)
{
}

void script_exec(const char*)
{
}
