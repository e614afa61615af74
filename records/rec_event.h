// The event list: every recorded, scripted and replayed event, in time order.
#pragma once
#include <cstdint>

// Inserts an event (time in ms, command word, argument text or null, done
// flag) while recording is on; the texts are copied.
void rec_event_add(int32_t time, const char* command, const char* args, uint8_t done);
