// Stand-in for the launch pad until it is built: there is no pad, its
// messages and its start-up do nothing.
#include "control/lpad.h"

std::atomic<uint8_t> lpad_led_request{0};

void lpad_leds_refresh()
{
    lpad_led_request.store(0);
}

void lpad_leds_off()
{
}

void (*lpad_message_seen)(int32_t status, int32_t data1, int32_t data2) = nullptr;

void lpad_handle_message(int32_t status, int32_t data1, int32_t data2)
{
    if (lpad_message_seen)
        lpad_message_seen(status, data1, data2);
}

void lpad_launcher_load()
{
}
