// Stand-in for the launch pad until it is built: there is no pad.
#include "control/lpad.h"

std::atomic<uint8_t> lpad_led_request{0};

void lpad_leds_refresh()
{
    lpad_led_request.store(0);
}

void lpad_leds_off()
{
}
