// The engine thread: start, frame loop and shutdown of the show.
#pragma once
#include <cstdint>

// The thread procedure started by the show loop; returns 0 after shutdown.
int engine_thread(void* unused);

// Its three phases, in order (engine_frame once per frame until the run ends).
void engine_start();
void engine_frame();
void engine_shutdown();

// The display devices for their roles, with two retries at other modes.
void engine_displays_setup();
// Milliseconds a frame is held to (1000 / fps_max), 0 when frames run free.
uint32_t engine_frame_period();
