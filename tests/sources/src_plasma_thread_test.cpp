// Two plasma slots on two render workers while "gen1" is pressed in one of
// them: the engine thread builds the table on the tick, between frames, so
// every frame of both slots is drawn from one whole table, the same as when
// the slots render one after the other.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "app/engine_state.h"
#include "sources/generative/src_plasma.h"
#include "tests/sources/source_harness.h"

namespace {

struct PlasmaThread : SourceTest {
    void TearDown() override
    {
        plasma_init_tables();
        memset(&plasma_block, 0, sizeof plasma_block);
        SourceTest::TearDown();
    }
    // Eight frames; before frame 3 slot 0 asks for table 1 with a new shape.
    std::vector<uint64_t> run(bool at_once)
    {
        plasma_init_tables();
        place(src_plasma_proc, 0);
        place(src_plasma_proc, 1);
        state<plasma_state>(0)->shape1.p1x = 0.2f;
        state<plasma_state>(1)->ramp_to[0] = 40;
        std::vector<uint64_t> out;
        for (int i = 0; i < 8; i++) {
            engine_time_ms = 90 * i;
            if (i == 3)
                state<plasma_state>(0)->regen1 = 1;
            for (int s = 0; s < 2; s++)
                tick(src_plasma_proc, s, 20);
            std::thread workers[2];
            for (int s = 0; s < 2; s++) {
                auto one = [this, s] { render(src_plasma_proc, s); };
                if (at_once)
                    workers[s] = std::thread(one);
                else
                    one();
            }
            for (auto& w : workers)
                if (w.joinable())
                    w.join();
            for (int s = 0; s < 2; s++)
                out.push_back(hash(frame(s)));
        }
        return out;
    }
};

TEST_F(PlasmaThread, GenWhileTwoSlotsRender)
{
    size(160, 120);
    start(src_plasma_proc, "plasma");
    const std::vector<uint64_t> alone = run(false), together = run(true);
    EXPECT_EQ(together, alone);
    // The new table shows from frame 3 on, in both slots.
    plasma_init_tables();
    engine_time_ms = 90 * 3;
    render(src_plasma_proc, 0);
    EXPECT_NE(hash(frame(0)), alone[6]);
}

}  // namespace
