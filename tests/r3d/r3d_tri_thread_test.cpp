#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/plat_rand.h"
#include "r3d/r3d_span.h"
#include "r3d/r3d_tri_blend_color.h"
#include "r3d/r3d_tri_flat.h"
#include "tests/gfx/gfx_test_frame.h"
#include "tests/r3d/r3d_test_tri.h"

namespace {

struct Job {
    test_tri t;
    uint8_t colour[3];
    int32_t level;  // -1: flat
};

struct R3dTriThread : GfxFixture {};

void run_jobs(const std::vector<Job>& jobs, int32_t slot, uint32_t* frame)
{
    for (const Job& j : jobs) {
        if (j.level < 0)
            r3d_tri_flat(frame, slot, &j.t.f, j.colour);
        else
            r3d_tri_blend_color(frame, slot, &j.t.f, j.colour, j.level);
    }
}

// Four render threads, each on its own slot and frame, give the frames that
// one thread drawing the same triangles gives.
TEST_F(R3dTriThread, FourSlotsAtOnceDrawAsOne)
{
    size(160, 120);
    crt_srand(99);
    std::vector<Job> jobs[4];
    for (auto& list : jobs)
        for (int n = 0; n < 300; n++) {
            auto r = [](int32_t lo, int32_t hi) { return lo + crt_rand() % (hi - lo); };
            Job j{test_tri(r(-200, 360), r(-150, 270), r(-200, 360), r(-150, 270), r(-200, 360), r(-150, 270)),
                  {(uint8_t)crt_rand(), (uint8_t)crt_rand(), (uint8_t)crt_rand()},
                  crt_rand() % 2 ? -1 : crt_rand() % 256};
            list.push_back(j);
        }
    std::vector<test_frame> alone, together;
    for (int s = 0; s < 4; s++) {
        alone.emplace_back(160, 120, 0x00336699u);
        together.emplace_back(160, 120, 0x00336699u);
    }
    for (int s = 0; s < 4; s++)
        run_jobs(jobs[s], s, alone[s].px());
    std::vector<std::thread> threads;
    for (int s = 0; s < 4; s++)
        threads.emplace_back([&, s] { run_jobs(jobs[s], s, together[s].px()); });
    for (auto& th : threads)
        th.join();
    for (int s = 0; s < 4; s++) {
        EXPECT_EQ(together[s].buf, alone[s].buf) << "slot " << s;
        EXPECT_GT(alone[s].count_not(0x00336699u), 1000) << "slot " << s;
    }
}

}  // namespace
