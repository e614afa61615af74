// Two slots rendering alfapic at once, as two render workers do: each on its
// own instance and frames, both reading the one picture list.
#include <gtest/gtest.h>

#include <thread>

#include "app/engine_state.h"
#include "sources/pictures1/src_alfapic.h"
#include "tests/sources/source_harness.h"

namespace {

// Renders twenty frames in two slots one after the other and keeps a hash of each, then renders
// the same twenty with one thread per slot and expects equal hashes. The instances are placed once
// and go through both passes, so the hashes match only if the output follows from the lines, the
// clock and the pixels, and not from what the other slot does meanwhile.
struct AlfapicThread : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        track(&alfapic_pics);
    }
};

TEST_F(AlfapicThread, TwoSlotsRenderAtOnceAsTheyDoAlone)
{
    put_tga32("dat/alfapic/a.tga", 40, 30, [](int32_t x, int32_t y) { return (uint32_t)(x * 6) << 24 | (uint32_t)(x * y); });
    put_tga32("dat/alfapic/b.tga", 90, 60, [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x ^ y) << 8; });
    put_text("dat/alfapic/list.txt", "a.tga\r\nb.tga\r\n");
    start(src_alfapic_proc, "alfapic");
    // Both slots name b.tga, so the two threads read the same picture at the same time under
    // different settings.
    const char* lines[2][6] = {
        {"pic2,alfapic\\b.tga", "roto1,1", "roto1_angle_add,900s", "x1,512", "y1,512", "blend_mode,0"},
        {"pic2,alfapic\\b.tga", "blend_mode,1", "level,90", "blend,1", "x2addt,300", "x2add,20"},
    };
    for (int s = 0; s < 2; s++) {
        place(src_alfapic_proc, s);
        for (const char* l : lines[s])
            load(src_alfapic_proc, s, l);
    }
    // Alone, one slot after the other.
    uint64_t alone[2][20];
    for (int i = 0; i < 20; i++) {
        engine_time_ms = 100 * i;
        for (int s = 0; s < 2; s++) {
            render(src_alfapic_proc, s);
            alone[s][i] = hash(frame(s));
        }
    }
    // At once, from the same start.
    for (int s = 0; s < 2; s++) {
        // Pixels of the first pass could flow into the second through blending, so both buffers
        // are zeroed before the clock starts again at 0.
        fill(frame(s), 0);
        fill(fx_frames[s], 0);
    }
    uint64_t together[2][20];
    for (int i = 0; i < 20; i++) {
        engine_time_ms = 100 * i;
        std::thread workers[2];
        // The thread takes s by value because the loop changes it while the thread runs; i is
        // shared by reference and stays put until the join.
        for (int s = 0; s < 2; s++)
            workers[s] = std::thread([&, s] {
                render(src_alfapic_proc, s);
                together[s][i] = hash(frame(s));
            });
        // Both threads must end before the next round moves the clock and reuses i.
        for (auto& w : workers)
            w.join();
    }
    for (int s = 0; s < 2; s++)
        for (int i = 0; i < 20; i++)
            EXPECT_EQ(together[s][i], alone[s][i]) << "slot " << s << " frame " << i;
}

}  // namespace
