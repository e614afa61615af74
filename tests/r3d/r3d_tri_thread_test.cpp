/*
 * Checks that the triangle renderers can run on four threads at once, given a slot and a frame
 * each. The test builds four random job lists up front, draws each list on the main thread, then
 * draws the same lists again on four threads into fresh frames. The jobs and the two textures are
 * shared between the passes, so the frames of a slot must match exactly.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/plat_rand.h"
#include "r3d/r3d_span.h"
#include "r3d/r3d_tri_blend_color.h"
#include "r3d/r3d_tri_flat.h"
#include "r3d/r3d_tri_textured.h"
#include "r3d/r3d_tri_tint.h"
#include "tests/gfx/gfx_test_frame.h"
#include "tests/r3d/r3d_test_tri.h"

namespace {

// The test picks a kind by casting a draw modulo 4, so a new kind needs that modulus raised too.
enum job_kind { JOB_FLAT, JOB_BLEND, JOB_TEXTURED, JOB_TINT };

struct Job {
    test_tri t;
    uint8_t colour[3];
    // Read by JOB_BLEND only; the test draws it from 0 to 255.
    int32_t level;
    job_kind kind;
};

struct R3dTriThread : GfxFixture {};

void run_jobs(const std::vector<Job>& jobs, int32_t slot, uint32_t* frame)
{
    for (const Job& j : jobs) {
        switch (j.kind) {
        case JOB_FLAT:
            r3d_tri_flat(frame, slot, &j.t.f, j.colour);
            break;
        case JOB_BLEND:
            r3d_tri_blend_color(frame, slot, &j.t.f, j.colour, j.level);
            break;
        case JOB_TEXTURED:
            r3d_tri_textured(frame, slot, &j.t.f, 0);
            break;
        case JOB_TINT:
            r3d_tri_tint(frame, slot, &j.t.f, j.colour);
            break;
        }
    }
}

// Four render threads, each on its own slot and frame, give the frames that
// one thread drawing the same triangles gives.
TEST_F(R3dTriThread, FourSlotsAtOnceDrawAsOne)
{
    size(160, 120);
    crt_srand(99);
    // Two textures every thread reads, so the slots' row tables are rebuilt
    // as the triangles alternate between them.
    std::vector<uint32_t> texels[2] = {std::vector<uint32_t>(37 * 23), std::vector<uint32_t>(64 * 300)};
    picture tex[2] = {{PIC_32BIT, 37, 23, nullptr, nullptr, nullptr, 0},
                      {PIC_32BIT, 64, 300, nullptr, nullptr, nullptr, 0}};
    for (int i = 0; i < 2; i++) {
        for (uint32_t& p : texels[i])
            p = (uint32_t)crt_rand() << 17 ^ (uint32_t)crt_rand();
        tex[i].pixels = texels[i].data();
    }
    std::vector<Job> jobs[4];
    for (auto& list : jobs)
        for (int n = 0; n < 300; n++) {
            // The upper bound is excluded: r(-200, 360) ends at 359, so corners can fall well
            // outside the 160 x 120 frame.
            auto r = [](int32_t lo, int32_t hi) { return lo + crt_rand() % (hi - lo); };
            Job j{test_tri(r(-200, 360), r(-150, 270), r(-200, 360), r(-150, 270), r(-200, 360), r(-150, 270)),
                  {(uint8_t)crt_rand(), (uint8_t)crt_rand(), (uint8_t)crt_rand()},
                  crt_rand() % 256,
                  (job_kind)(crt_rand() % 4)};
            for (model3d_vertex& v : j.t.v) {
                // Keeps cz positive, from 0.5 to just under 4.5: a remainder of 500 gives 2.5.
                v.cz = 0.5f + (float)(crt_rand() % 1000) / 250.0f;
                v.u = (float)(crt_rand() % 1001) / 1000.0f;
                v.v = (float)(crt_rand() % 1001) / 1000.0f;
            }
            j.t.f.texture = &tex[crt_rand() % 2];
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
    // The slot number is captured by value because the loop changes s while earlier threads may
    // still be starting.
    for (int s = 0; s < 4; s++)
        threads.emplace_back([&, s] { run_jobs(jobs[s], s, together[s].px()); });
    for (auto& th : threads)
        th.join();
    for (int s = 0; s < 4; s++) {
        EXPECT_EQ(together[s].buf, alone[s].buf) << "slot " << s;
        // Two blank frames would also compare equal, so each slot must have visibly drawn
        // something.
        EXPECT_GT(alone[s].count_not(0x00336699u), 1000) << "slot " << s;
    }
}

}  // namespace
