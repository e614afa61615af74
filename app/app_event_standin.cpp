// Stand-in for the queued event handling until it is built: events are taken
// and left without effect.
#include "app/app_event.h"

win_mouse_rec win_mouse;

void app_handle_event(uint32_t, uint32_t, uint32_t, int32_t)
{
}
