// Two slots rendering picblock, picmaze, picwave and picplasma at once, as
// two render workers do: each on its own instance, frames and block buffer,
// both reading the one picture list and the mask.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/engine_state.h"
#include "platform/plat_rand.h"
#include "sources/pictures1/src_picblock.h"
#include "sources/pictures1/src_picmaze.h"
#include "sources/pictures1/src_picplasma.h"
#include "sources/pictures1/src_picwave.h"
#include "tests/sources/source_harness.h"

namespace {

struct threaded_source {
    const char* name;
    mod_proc proc;
    src_pic_list* pics;
    std::vector<std::string> lines[2];
};

struct Pictures1Thread : SourceTest, testing::WithParamInterface<int> {};

const threaded_source sources[] = {
    {"picblock", src_picblock_proc, &picblock_pics, {{"round,1", "fade_pic,1", "v9,300"}, {"shad,1", "v9,40"}}},
    {"picmaze", src_picmaze_proc, &picmaze_pics, {{"type,1", "pic2,pics\\b.tga", "overlay,1"},
                                                  {"overlay,1", "v12,100", "v11,80", "v10,900", "mid,1"}}},
    {"picwave", src_picwave_proc, &picwave_pics, {{"overlay,1", "pic2,pics\\b.tga", "v5,64"}, {"v9,30", "cros,0"}}},
    {"picplasma", src_picplasma_proc, &picplasma_pics, {{"v3,9"}, {"pic,pics\\b.tga", "v6,3"}}},
};

// Every frame of both slots, hashed after each render.
struct run_hashes {
    std::vector<uint64_t> slot[2];
};

TEST_P(Pictures1Thread, TwoSlotsRenderAtOnceAsTheyDoAlone)
{
    const threaded_source& src = sources[GetParam()];
    track(src.pics);
    put_tga8("dat/picblock/round.tga", 320, 320, [](int32_t x, int32_t y) { return (uint32_t)(x ^ y); });
    cache_pic32("pics\\a.tga", 400, 360, [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * y); });
    cache_pic32("pics\\b.tga", 90, 60, [](int32_t x, int32_t y) { return (uint32_t)(x * 3) << 24 | (uint32_t)(x ^ y) << 8; });
    start(src.proc, src.name);
    std::vector<uint8_t> placed[2];
    for (int s = 0; s < 2; s++) {
        place(src.proc, s);
        for (const std::string& l : src.lines[s])
            load(src.proc, s, l);
        placed[s].assign(state<uint8_t>(s), state<uint8_t>(s) + SRC_TEST_STATE_BYTES);
    }
    // Each render starts its random numbers as a new worker thread does.
    auto run = [&](bool at_once) {
        run_hashes h;
        for (int s = 0; s < 2; s++) {
            memcpy(state<uint8_t>(s), placed[s].data(), placed[s].size());
            fill(frame(s), 0);
            fill(keep_frames[s], 0);
            fill(fx_frames[s], 0);
        }
        for (int i = 0; i < 12; i++) {
            engine_time_ms = 70 * i;
            crt_srand(100 + i);
            for (int s = 0; s < 2; s++)
                call(src.proc, MOD_CMD_TICK, s);
            std::thread workers[2];
            for (int s = 0; s < 2; s++) {
                auto one = [&, s] {
                    crt_srand(1);
                    render(src.proc, s);
                };
                if (at_once)
                    workers[s] = std::thread(one);
                else
                    one();
            }
            for (auto& w : workers)
                if (w.joinable())
                    w.join();
            for (int s = 0; s < 2; s++)
                h.slot[s].push_back(hash(frame(s)));
        }
        return h;
    };
    run_hashes alone = run(false), together = run(true);
    for (int s = 0; s < 2; s++)
        EXPECT_EQ(together.slot[s], alone.slot[s]) << src.name << " slot " << s;
}

INSTANTIATE_TEST_SUITE_P(Sources, Pictures1Thread, testing::Range(0, 4),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sources[info.param].name); });

}  // namespace
