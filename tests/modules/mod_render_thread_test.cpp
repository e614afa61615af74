// Layers 1 to 3 render on worker threads while layer 0 renders on the engine
// thread, as the engine does every frame; run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include "app/engine_state.h"
#include "config/confman.h"
#include "mod_fake.h"
#include "modules/mod_slot.h"
#include "modules/mod_startup.h"
#include "modules/mod_table.h"

namespace {

#define FRAMES 1000
#define RELEASE_FRAME 500   // the module of layer 2 leaves during this frame

// Counted per slot and atomic, because a channel is run both by its own layer's thread and by that
// of the layer before.
std::atomic<int> renders[MOD_CHANNELS];
std::atomic<int> channel_runs[MOD_CHANNELS];
std::atomic<int> frame_no;
uint8_t worker_state[4];

void fill(uint32_t* frame, uint32_t value, int add)
{
    for (int i = 0; i < frame_width * frame_height; i++)
        frame[i] = add ? frame[i] + value : value;
}

// Draws (slot + 1) x 0x100, asks for solo, and on layer 2 leaves at RELEASE_FRAME.
void worker_source_proc(uint8_t cmd, module_ctx* ctx)
{
    if (cmd == MOD_CMD_RENDER) {
        renders[ctx->slot]++;
        // Overwriting removes the previous frame's pixels, so nothing accumulates from frame to
        // frame.
        fill(*ctx->target, (uint32_t)(ctx->slot + 1) * 0x100, 0);
        ctx->solo_request = 1;
        if (ctx->slot == 2 && frame_no.load() == RELEASE_FRAME)
            ctx->release_request = 1;
    }
    ctx->state_block = worker_state;
    ctx->state_size = sizeof worker_state;
}

// Adds 1 and names the next channel as the plus-fx channel.
void worker_pfx_proc(uint8_t cmd, module_ctx* ctx)
{
    // The slots share this block, but the function only hands out its address and never writes to
    // it.
    static uint8_t work[64];
    if (cmd == MOD_CMD_RENDER) {
        channel_runs[ctx->slot]++;
        fill(*ctx->target, 1, 1);
        // On a plus-fx run the channel is already set, so no further one is named. Layer 3 wraps
        // round to channel 0.
        if (ctx->plusfx_channel == -1)
            ctx->plusfx_channel = (ctx->slot + 1) % MOD_CHANNELS;
        ctx->result = ctx->slot;
    }
    ctx->state_block = work;
    ctx->state_size = sizeof work;
}

module_desc worker_table[] = {
    {worker_source_proc, "wsrc", "wsrc", MOD_KIND_SOURCE, MOD_NOT_LOADED, nullptr, nullptr, nullptr, 0},
    {},
};

struct ModRenderThreadTest : ModHostTest {};

TEST_F(ModRenderThreadTest, WorkersRenderLayersOneToThreeBesideLayerZero)
{
    // The table and posteffects entry are swapped before the host is started, which is why
    // start(), with its lines for the usual rows, is not used.
    mod_table = worker_table;
    mod_pfx_proc = worker_pfx_proc;
    confman_add_line("source_wsrc");
    ASSERT_EQ(mod_init_all(), 1);
    ASSERT_EQ(mod_init_posteffects(), 1);
    for (int s = 0; s < MOD_CHANNELS; s++)
        place(s, 0);
    // Without this, layer 3 would get no posteffects and miss the expected 2 per pixel.
    master_with_fx = 1;
    mod_key_focus = MOD_FOCUS_BOTH;
    // The counters outlive the test, so a repeated run in the same process has to zero them.
    for (auto& r : renders)
        r = 0;
    for (auto& r : channel_runs)
        r = 0;

    static uint32_t frames[MOD_CHANNELS][8 * 5];
    uint32_t* layer_frames[MOD_CHANNELS];
    for (int l = 0; l < MOD_CHANNELS; l++)
        layer_frames[l] = frames[l];

    // The three workers and this thread meet twice per frame: once to start rendering together,
    // once when all are done. All four must make the same number of arrivals, or the others wait
    // forever.
    std::barrier sync(MOD_CHANNELS);
    std::vector<std::thread> workers;
    for (int layer = 1; layer < MOD_CHANNELS; layer++) {
        // The layer number is captured by value because the loop goes on changing it; what is
        // captured by reference lives until the threads are joined.
        workers.emplace_back([&, layer] {
            for (int f = 0; f < FRAMES; f++) {
                sync.arrive_and_wait();
                mod_layer_render(layer, &layer_frames[layer]);
                sync.arrive_and_wait();
            }
        });
    }
    int bad_pixels = 0;
    for (int f = 0; f < FRAMES; f++) {
        // Set while the workers wait at the barrier, so every layer sees the same number for the
        // whole frame.
        frame_no = f;
        sync.arrive_and_wait();
        mod_layer_render(0, &layer_frames[0]);
        sync.arrive_and_wait();
        for (int l = 0; l < MOD_CHANNELS; l++) {
            // In frame 500 layer 2 still shows 0x300 because a release keeps the picture; from 501
            // on its slot is empty and the base is 0. Two posteffects runs add 2 in either case.
            uint32_t drawn = (l == 2 && f > RELEASE_FRAME) ? 0 : (uint32_t)(l + 1) * 0x100;
            for (int i = 0; i < 32; i++)
                bad_pixels += frames[l][i] != drawn + 2;
        }
    }
    for (std::thread& t : workers)
        t.join();

    EXPECT_EQ(bad_pixels, 0);
    EXPECT_EQ(renders[0].load(), FRAMES);
    EXPECT_EQ(renders[1].load(), FRAMES);
    // Frames 0 to 500 make 501 renders.
    EXPECT_EQ(renders[2].load(), RELEASE_FRAME + 1);
    EXPECT_EQ(renders[3].load(), FRAMES);
    for (int c = 0; c < MOD_CHANNELS; c++) {
        // Channel 2 also reaches 2000, as an empty slot still has its posteffects run.
        EXPECT_EQ(channel_runs[c].load(), 2 * FRAMES) << "its own layer and the plus-fx run of the layer before";
        // Slot 2 keeps its solo mark even though its module has left.
        EXPECT_EQ(mod_slots[c].solo, 1);
    }
    EXPECT_EQ(mod_slots[2].module, MOD_NONE);
}

}  // namespace
