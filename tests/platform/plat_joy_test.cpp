/*
 * With no joystick attached, each read must fail and leave the caller's state alone.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/plat_joy.h"

namespace {

TEST(PlatJoy, WithoutAJoystickNothingIsRead)
{
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {
        bool attached = SDL_NumJoysticks() > 0;
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        if (attached)
            GTEST_SKIP() << "a joystick is attached";
    }
    // Three different values, so that a field changed by the failed reads shows.
    plat_joy_state s{1, 2, 3};
    EXPECT_EQ(plat_joy_read(&s), -1);
    EXPECT_EQ(plat_joy_read(&s), -1) << "looked for again";
    EXPECT_EQ(s.x, 1u);
    EXPECT_EQ(s.y, 2u);
    EXPECT_EQ(s.buttons, 3u);
}

} // namespace
