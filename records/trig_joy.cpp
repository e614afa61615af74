// The joystick poll: the stick moves the first two cross-faders, buttons walk
// the joystick button triggers.
#include <algorithm>

#include "mixer/mixer.h"
#include "modules/mod_input.h"
#include "records/trig.h"

int32_t (*trig_joy_reader)(plat_joy_state* out) = plat_joy_read;

// Deflections within 2047 of the centre move nothing; a full one 15 or 16 steps.
#define TRIG_JOY_STEP 2048
// Only the first eight buttons report presses and releases.
#define TRIG_JOY_BUTTONS_SEEN 0xFFu

static int32_t trig_joy_fader(int32_t value, int32_t delta)
{
    return std::clamp(value + delta, 0, 255);
}

void trig_joy_poll()
{
    plat_joy_state s;
    if (trig_joy_reader(&s) != 0)
        return;
    mixer_state.cross_fade = trig_joy_fader(mixer_state.cross_fade, -((int32_t)s.y - PLAT_JOY_CENTRE) / TRIG_JOY_STEP);
    mixer_state.cross_fade2 = trig_joy_fader(mixer_state.cross_fade2, ((int32_t)s.x - PLAT_JOY_CENTRE) / TRIG_JOY_STEP);
    mod_env& in = mod_input;
    in.joy_buttons = s.buttons;
    if (in.joy_buttons == in.joy_buttons_prev)
        return;
    uint32_t now = in.joy_buttons & TRIG_JOY_BUTTONS_SEEN;
    uint32_t before = in.joy_buttons_prev & TRIG_JOY_BUTTONS_SEEN;
    int32_t presses = 0, releases = 0;
    for (int32_t j = 0; j < 32; j++) {
        uint32_t bit = 1u << j;
        int32_t state = 0;
        if ((now & bit) && !(before & bit))
            state = 1;
        else if (!(now & bit) && (before & bit))
            state = 2;
        in.joy_event[j] = state;
        presses += state == 1;
        releases += state == 2;
    }
    if (presses)
        trig_walk(TRIG_JOY_BUTTON_DOWN, trig_fire);
    if (releases)
        trig_walk(TRIG_JOY_BUTTON_UP, trig_fire);
    in.joy_buttons_prev = in.joy_buttons;
}
