// The hand-off of the GLSL pass's result to the shaders tool with the pass
// on one thread and the tool's render on another, as the engine thread and
// a render worker run them: the tool only ever shows whole frames the pass
// handed over, in the order they were made (run under ThreadSanitizer by
// scripts/test).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/engine_state.h"
#include "app/glshader.h"
#include "gui/tools/tool_shaders.h"
#include "platform/plat_clock.h"

namespace {

#define W 64
#define H 32
#define FRAMES_WANTED 200
#define SECONDS_MAX 8

TEST(GlShaderSnapshotThread, TheToolTakesWholeFramesInOrder)
{
    const glshader_state_rec state0 = glshader_state;
    const uint8_t glgpu0 = glgpu;
    const int32_t width0 = frame_width, height0 = frame_height;
    frame_width = W;
    frame_height = H;
    glgpu = 1;
    glshader_state = glshader_state_rec{};
    module_ctx init{};
    tool_shaders_proc(MOD_CMD_INIT, &init);
    ASSERT_EQ(init.init_failed, 0);

    std::atomic<int32_t> taken{0};
    std::atomic<int32_t> stop{0};
    const uint32_t start = plat_time_ms();
    std::thread pass([&] {
        std::vector<uint32_t> image(W * H);
        for (uint32_t v = 1; !stop.load(); v++) {
            std::fill(image.begin(), image.end(), v);
            glshaders_snapshot_offer(image.data(), image.size() * 4);
            if (taken.load() >= FRAMES_WANTED || plat_time_ms() - start > SECONDS_MAX * 1000u)
                stop.store(1);
        }
    });
    std::vector<uint32_t> frame(W * H);
    uint32_t last = 0;
    int32_t torn = 0, backwards = 0;
    while (!stop.load()) {
        uint32_t* target = frame.data();
        module_ctx ctx{};
        ctx.target = &target;
        tool_shaders_proc(MOD_CMD_RENDER, &ctx);
        if (frame[0] == 0)
            continue;   // nothing handed over since the last render
        for (uint32_t p : frame)
            torn += p != frame[0];
        backwards += frame[0] <= last;
        last = frame[0];
        taken.fetch_add(1);
    }
    pass.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0);
    EXPECT_GE(taken.load(), FRAMES_WANTED);

    glshader_state = state0;
    glgpu = glgpu0;
    frame_width = width0;
    frame_height = height0;
}

}  // namespace
