// The joystick through SDL's joystick layer, polled without its events.
#include "platform/plat_joy.h"

#include <SDL.h>

#define JOY_BUTTONS 32

static SDL_Joystick* joy;

// Gives the open stick or null. An unplugged one is closed first, so the same call can already
// open whichever stick is now at index 0.
static SDL_Joystick* joy_open()
{
    if (!SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return nullptr;
    if (joy && !SDL_JoystickGetAttached(joy)) {
        SDL_JoystickClose(joy);
        joy = nullptr;
    }
    if (!joy && SDL_NumJoysticks() > 0)
        joy = SDL_JoystickOpen(0);
    return joy;
}

// An axis from -32768..32767 to 0..65535.
static uint32_t joy_axis(SDL_Joystick* j, int axis)
{
    return (uint32_t)((int32_t)SDL_JoystickGetAxis(j, axis) + 32768);
}

int32_t plat_joy_read(plat_joy_state* out)
{
    SDL_Joystick* j = joy_open();
    if (!j)
        return -1;
    SDL_JoystickUpdate();
    plat_joy_state s{};
    s.x = joy_axis(j, 0);
    s.y = joy_axis(j, 1);
    int n = SDL_JoystickNumButtons(j);
    // Buttons past the first 32 are ignored, as the mask has 32 bits. Buttons 0 and 3 held give 1
    // + 8 = 9.
    for (int b = 0; b < n && b < JOY_BUTTONS; b++)
        if (SDL_JoystickGetButton(j, b))
            s.buttons |= 1u << b;
    *out = s;
    return 0;
}
