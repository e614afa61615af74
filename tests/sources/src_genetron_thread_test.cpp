// Two slots rendering genetron (each type) and lumatron at once, as two
// render workers do, on one cache picture: each on its own instance and
// frames, as they do alone, and the shared picture is left as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/engine_state.h"
#include "platform/plat_rand.h"
#include "sources/pictures2/src_genetron.h"
#include "sources/pictures2/src_lumatron.h"
#include "tests/sources/source_harness.h"

namespace {

// Renders two slots of one source module in turn and then on two threads, and compares the frame
// hashes of both runs. Each table entry gives the module's procedure, its picture list and the
// settings lines of the two slots; the test parameter is the index into that table. The slots'
// state is copied once after setup and put back before each run, so both runs start from the same
// bytes. Ticks stay on the test's own thread, and just the renders overlap.
struct threaded_source {
    const char* name;
    const char* module;
    mod_proc proc;
    src_pic_list* pics;
    std::vector<std::string> lines[2];
};

// The suite at the end runs over Range(0, 4), which has to grow with this table or a new entry is
// not tested.
const threaded_source sources[] = {
    {"genetron_grid", "genetron", src_genetron_proc, &genetron_pics,
     {{"rot_ang1,90", "cross3_y,60"}, {"scale,400", "rot_ang3,-200", "clear_bg,0"}}},
    {"genetron_rows", "genetron", src_genetron_proc, &genetron_pics,
     {{"type,1", "row_len,200"}, {"type,1", "len_x,30", "rot_ang2,50"}}},
    {"genetron_drift", "genetron", src_genetron_proc, &genetron_pics,
     {{"type,2", "cross_x,100"}, {"type,2", "len_x,64", "len_y,32", "pos_yspeed,-30"}}},
    {"lumatron", "lumatron", src_lumatron_proc, &lumatron_pics, {{"keep_bg,0"}, {"pic2,-1"}}},
};

struct PicturesTwoThread : SourceTest, testing::WithParamInterface<int> {};

TEST_P(PicturesTwoThread, TwoSlotsRenderOnePictureAtOnceAsTheyDoAlone)
{
    const threaded_source& src = sources[GetParam()];
    track(src.pics);
    // Alpha below 255: nothing may write it.
    picture* shared = cache_pic32("pics\\shared.tga", width(), height(), [](int32_t x, int32_t y) {
        // At x 10, y 5 the terms are 35, 50 and 55, giving 0x23003237.
        return (uint32_t)(x * 3 + y) << 24 | (uint32_t)(x * y) << 8 | (uint32_t)(x * 5 ^ y);
    });
    // Copied before the module starts, so a write at any later stage shows in the last check.
    std::vector<uint32_t> original(pic_px32(shared), pic_px32(shared) + width() * height());
    start(src.proc, src.module);
    std::vector<uint8_t> placed[2];
    for (int s = 0; s < 2; s++) {
        place(src.proc, s);
        for (const std::string& l : src.lines[s])
            load(src.proc, s, l);
        placed[s].assign(state<uint8_t>(s), state<uint8_t>(s) + SRC_TEST_STATE_BYTES);
    }
    // The copy in placed was taken before these fields were set, so its front part is written
    // again; otherwise run would restore the old values.
    if (src.proc == src_lumatron_proc)
        for (int s = 0; s < 2; s++) {
            lumatron_state* st = state<lumatron_state>(s);
            st->hi1 = 200;
            st->lo2 = 30;
            st->hi2 = 255;
            st->vx1 = 3 + s;
            st->vy2 = -2;
            memcpy(placed[s].data(), st, sizeof *st);
        }
    layer_output(0, [](int32_t x, int32_t y) { return (uint32_t)(x ^ y) * 0x01030507u; });
    auto run = [&](bool at_once) {
        std::vector<uint64_t> h[2];
        for (int s = 0; s < 2; s++) {
            memcpy(state<uint8_t>(s), placed[s].data(), placed[s].size());
            fill(frame(s), 0);
            fill(keep_frames[s], 0);
        }
        for (int i = 0; i < 10; i++) {
            // The clock is shared by both slots and is set before a worker exists.
            engine_time_ms = 90 * i;
            for (int s = 0; s < 2; s++) {
                module_ctx ctx{};
                ctx.arg = 20;
                call(src.proc, MOD_CMD_TICK, s, &ctx);
            }
            std::thread workers[2];
            for (int s = 0; s < 2; s++) {
                // The slot number is captured by value because the loop variable changes while the
                // thread runs.
                auto one = [&, s] { render(src.proc, s); };
                if (at_once)
                    workers[s] = std::thread(one);
                else
                    one();
            }
            // Threads never started are not joinable, as in the run alone. Joining comes before
            // hashing, which reads the frames.
            for (auto& w : workers)
                if (w.joinable())
                    w.join();
            for (int s = 0; s < 2; s++)
                h[s].push_back(hash(frame(s)));
        }
        return std::vector<std::vector<uint64_t>>{h[0], h[1]};
    };
    auto alone = run(false), together = run(true);
    for (int s = 0; s < 2; s++)
        EXPECT_EQ(together[s], alone[s]) << src.name << " slot " << s;
    // Equal slots would hide a mix-up of their frames or state, so their settings must give
    // different pictures.
    EXPECT_NE(alone[0], alone[1]);
    EXPECT_EQ(std::vector<uint32_t>(pic_px32(shared), pic_px32(shared) + width() * height()), original);
}

INSTANTIATE_TEST_SUITE_P(Sources, PicturesTwoThread, testing::Range(0, 4),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sources[info.param].name); });

}  // namespace
