// Stand-in for the MIDI mapper until it is built: no map; the touchpad's
// links follow the touchpad state.
#include "control/midi_mapper.h"
#include "control/midi_touchpad.h"

void midi_mapper_init()
{
}

int32_t midi_touchpad_param(int32_t channel, int32_t* value, uint8_t link, int32_t min, int32_t max)
{
    if (link != 76 && link != 77)
        return 0;
    if (midi_touchpad.on && midi_touchpad.target == channel) {
        int64_t axis = link == 76 ? midi_touchpad.x : midi_touchpad.y;
        *value = (int32_t)(min + axis * ((int64_t)max - min) / 127);
    }
    return 1;
}
