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

#define ENGINE_WORKERS_MAX 3

// Where the last frame's time went (since the last release), in
// nanoseconds of the steady clock: the engine thread's own layers (release
// to wait), its wait for the workers, each worker's rendering, and the
// splits. Read on the engine thread between frames (the workers have
// finished writing before the wait returns).
struct engine_layer_times {
    int64_t own_ns;
    int64_t wait_ns;
    int64_t worker_ns[ENGINE_WORKERS_MAX];
    // Splits since the layer phase (engine_split): their number, their time,
    // the part of it the engine thread spent waiting for the workers' last
    // chunks, and the number of chunks the workers ran.
    int32_t splits;
    int64_t split_ns, split_wait_ns;
    int32_t split_chunks_helped;
};
engine_layer_times engine_workers_times();
