// Stand-in for the frame compositor until it is built: it renders the layers
// not rendered yet and shows layer 0, then runs the GLSL pass's output point.
#include "modules/compositor.h"

#include <cstring>

#include "app/engine_state.h"
#include "app/glshader.h"
#include "app/mem.h"
#include "mixer/fader_maps.h"
#include "mixer/mixer.h"
#include "modules/mod_slot.h"

uint8_t mod_host_input[MOD_HOST_INPUT_BYTES];
uint8_t badge_on;
uint8_t logo_screen;

void frame_render(int32_t)
{
    for (int32_t j = 0; j < MIXER_LAYERS; j++) {
        if (!mixer_state.layer_rendered[j]) {
            mod_layer_render(j, &layer_frames[j]);
            mixer_state.layer_rendered[j] = 1;
        }
    }
    if (cur_frame && layer_frames[0] && cur_frame != layer_frames[0])
        memcpy(cur_frame, layer_frames[0], (size_t)frame_width * (size_t)frame_height * 4);
    if (glgpu)
        gl_shader_apply(GL_MIX_OUTPUT, engine_time_ms, cur_frame, 0);
}

void osd_lines_clear()
{
}
