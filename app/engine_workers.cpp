#include "app/engine_workers.h"

#include <atomic>
#include <semaphore>

#include "app/engine_state.h"
#include "mixer/fader_maps.h"
#include "mixer/mixer.h"
#include "modules/mod_slot.h"
#include "platform/plat_thread.h"

#define WORKERS_MAX 3

// Each worker shares a pair of signals with the engine thread and nothing
// else: "start" lets it render one frame, "done" tells the engine thread that
// it has. So a worker renders exactly once per frame, between the engine's
// release and its wait, and never while the engine waits on another worker.
struct render_worker {
    std::binary_semaphore start{0};
    std::binary_semaphore done{0};
    plat_thread thread;
    int32_t layers[2];   // the layers it renders, in order; -1 for none
};

static render_worker workers[WORKERS_MAX];
static int worker_count;
static std::atomic<uint8_t> workers_stop{0};

static void render_layer(int32_t layer)
{
    mod_layer_render(layer, &layer_frames[layer]);
    mixer_state.layer_rendered[layer] = 1;
}

static int worker_proc(void* arg)
{
    render_worker* w = (render_worker*)arg;
    for (;;) {
        w->start.acquire();
        if (workers_stop.load())
            return 0;
        // After a quit no worker renders any more; the frame still ends.
        if (show_running.load() && run_state.load() != RUN_STATE_QUIT) {
            for (int32_t layer : w->layers)
                if (layer >= 0)
                    render_layer(layer);
        }
        w->done.release();
    }
}

void engine_workers_start(uint8_t cores)
{
    static const int32_t four_cores[WORKERS_MAX][2] = {{1, -1}, {2, -1}, {3, -1}};
    static const int32_t two_cores[1][2] = {{1, 3}};
    const int32_t(*plan)[2] = cores == 4 ? four_cores : two_cores;
    int n = cores == 4 ? 3 : cores == 2 ? 1 : 0;
    workers_stop.store(0);
    worker_count = 0;
    for (int i = 0; i < n; i++) {
        render_worker* w = &workers[i];
        w->layers[0] = plan[i][0];
        w->layers[1] = plan[i][1];
        if (plat_thread_start(&w->thread, worker_proc, w) != 0)
            break;
        worker_count++;
    }
}

int engine_workers_count()
{
    return worker_count;
}

void engine_workers_release()
{
    for (int i = 0; i < worker_count; i++)
        workers[i].start.release();
}

void engine_workers_wait()
{
    for (int i = 0; i < worker_count; i++)
        workers[i].done.acquire();
}

void engine_workers_stop()
{
    workers_stop.store(1);
    for (int i = 0; i < worker_count; i++)
        workers[i].start.release();
    for (int i = 0; i < worker_count; i++)
        plat_thread_join(&workers[i].thread);
    worker_count = 0;
}
