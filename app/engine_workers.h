// Render workers: threads that render source layers in lock-step with the
// engine thread, each exactly once per frame. With four render cores three
// workers render layers 1, 2 and 3; with two, one worker renders layers 1 and
// 3; with none the frame compositor renders every layer on the engine thread.
#pragma once
#include <cstdint>

// Starts the workers for a render-core count (4: three, 2: one, else none).
void engine_workers_start(uint8_t cores);
// Number of running workers (0, 1 or 3).
int engine_workers_count();
// Frame step 1: lets every worker render its layers of this frame.
void engine_workers_release();
// Frame step 2: returns once every worker has finished this frame.
void engine_workers_wait();
// Stops the workers after their current frame and joins them.
void engine_workers_stop();
