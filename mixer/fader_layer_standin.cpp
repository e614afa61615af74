// Stand-in for the faders' layer pictures until the fader start-up is built:
// the second-set layer frames of the stand-in fader start-up and the given
// list entry.
#include "app/engine_state.h"
#include "mixer/fader_layer.h"
#include "mixer/fader_maps.h"
#include "mixer/mixer.h"

int mixer_layer_as_picture(int32_t layer, int32_t choice, picture* out, const picture* given, int32_t given_valid)
{
    if (choice >= 0) {
        if (!given_valid || !given)
            return 0;
        *out = *given;
        return 1;
    }
    if (choice < -4 || layer < 0 || layer >= MIXER_LAYERS)
        return 0;
    int32_t k = -choice - 1;
    if (k == layer)
        return 0;
    mixer_state.layer_reads[layer][k] = 1;
    uint32_t* frame = layer_frames[LAYER_FRAME_SECOND + k];
    if (!frame)
        return 0;
    out->kind = PIC_32BIT;
    out->width = frame_width;
    out->height = frame_height;
    out->pixels = frame;
    return 1;
}
