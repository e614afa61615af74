// Stand-in for the master chain until it is built: the mix goes into the
// output frame ungraded; fader 3 after the chain mixes as the compositor's
// other faders do.
#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "modules/compositor_faders.h"
#include "modules/master_chain.h"

void master_chain_run()
{
    if (cur_frame && out_frame && cur_frame != out_frame)
        memcpy(out_frame, cur_frame, engine_frame_pixels() * 4);
}

void master_chain_fader3()
{
    if (master_last && frame_fader_level(3) != 0)
        frame_fader_run(3, frame_input_output, &out_frame);
}
