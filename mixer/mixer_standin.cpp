// Stand-in for the mixer until it is built: layer buffers of the frame size,
// crossfaders at 0, no generators and no parameters.
#include "mixer/mixer.h"

#include <cstdlib>

#include "app/mem.h"

mixer_state_rec mixer_state;
mixer_param mixer_params[1];
int32_t mixer_param_count = 0;

void fader_init()
{
    for (int i = 0; i < MIXER_LAYERS; i++) {
        free(mixer_state.layer_buffers[i]);
        free(mixer_state.layer_prev[i]);
        mem_alloc(&mixer_state.layer_buffers[i], engine_frame_bytes(), 1);
        mem_alloc(&mixer_state.layer_prev[i], engine_frame_bytes(), 1);
    }
}

void mixer_init()
{
}

void mixer_reset()
{
}

void mixer_gens_step()
{
}

void mixer_tick(int32_t)
{
}

void mixer_xfade_swap_prev()
{
    for (int i = 0; i < MIXER_XFADERS; i++) {
        int32_t t = mixer_state.xfade[i];
        mixer_state.xfade[i] = mixer_state.xfade_prev[i];
        mixer_state.xfade_prev[i] = t;
    }
}
