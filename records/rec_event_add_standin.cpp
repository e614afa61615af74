// Stand-in until the event list is built: nothing is recorded.
#include "records/rec_event.h"

void rec_event_add(int32_t, const char*, const char*, uint8_t)
{
}
