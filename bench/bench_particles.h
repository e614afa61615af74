// What the particles source's benches share: the source started as the host
// starts it (its pictures from the working folder's "dat", the working
// frame of twice the render size) and the flock launched at engine time 0.
#pragma once
#include <cstdlib>

#include "app/engine_state.h"
#include "sources/client_logo/particles_motion.h"
#include "sources/client_logo/particles_render.h"
#include "sources/client_logo/src_particles.h"

// Aborts the bench when the working frame could not be made.
inline void bench_particles_start()
{
    module_ctx c{};
    c.name = "particles";
    src_particles_proc(MOD_CMD_INIT, &c);
    if (!particles_work_frame)
        abort();
    engine_time_ms = 0;
    particles_reset();
}
