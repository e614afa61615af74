// Two text panels of the information display: the newest events up to the
// engine time, and the newest log lines.
#pragma once
#include <cstdint>

// "^^^ record" and up to 32 events at or before the engine time, newest first.
void rec_draw_recent(uint32_t* frame);
// "^^^ log" and up to 32 log lines, newest first.
void rec_draw_log(uint32_t* frame);
