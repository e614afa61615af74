// The engine's per-frame clock step (before the layers render) and tick
// (after them: frame rate, control input, events, composition and the
// requests queued for the end of the frame).
#pragma once

void engine_frame_clock();
void engine_tick();
// The internal beat clock: 24 ticks a beat, following the wall time.
void engine_beat_step();
