// Stand-ins for the preset transitions and the compositor's output stage
// until they are built: nothing to prepare, no transition is requested or
// run, the output frame is left as the compositor made it.
#include "mixer/xfade.h"
#include "modules/compositor_output.h"

void xfade_init()
{
}

void fx_scene_fade(const char*)
{
}

void xfade_frame_snapshot()
{
}

void xfade_frame_step()
{
}

void output_badge()
{
}

void output_finish()
{
}
