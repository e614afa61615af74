// The engine's per-frame clock step (before the layers render) and tick
// (after them: frame rate, control input, events, composition and the
// requests queued for the end of the frame).
#pragma once

void engine_frame_clock();
void engine_tick();
// A screen snapshot for the end of the frame; a PrintScreen still pending is
// dropped, and the top bar's snapshot icon flashes while the GUI is shown.
void engine_request_screen_snap();
// A state snapshot for the end of the frame; the top bar's snapshot icon
// flashes while the GUI is shown.
void engine_request_state_snap();
// The internal beat clock: 24 ticks a beat, following the wall time.
void engine_beat_step();
