// Two slots rendering picblock, picmaze, picwave, picplasma, rotozoom and
// picslicer at once, as two render workers do: each on its own instance, frames and block
// buffer, both reading the one picture list and the mask.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/pictures1/src_picblock.h"
#include "sources/pictures1/src_picmaze.h"
#include "sources/pictures1/src_picplasma.h"
#include "sources/pictures1/src_picslicer.h"
#include "sources/pictures1/src_picwave.h"
#include "sources/pictures1/src_rotozoom.h"
#include "tests/sources/source_harness.h"

namespace {

// One row per source, run as a test of its own. The two slots get different lines, so a slot that
// picked up the other's settings or buffers would hash differently from its run alone.
struct threaded_source {
    const char* name;
    mod_proc proc;
    src_pic_list* pics;
    // Setting lines in the form "key,value": the first set goes to slot 0, the second to slot 1.
    std::vector<std::string> lines[2];
};

struct Pictures1Thread : SourceTest, testing::WithParamInterface<int> {};

const threaded_source sources[] = {
    {"picblock", src_picblock_proc, &picblock_pics, {{"round,1", "fade_pic,1", "v9,300"}, {"shad,1", "v9,40"}}},
    {"picmaze", src_picmaze_proc, &picmaze_pics, {{"type,1", "pic2,pics\\b.tga", "overlay,1"},
                                                  {"overlay,1", "v12,100", "v11,80", "v10,900", "mid,1"}}},
    {"picwave", src_picwave_proc, &picwave_pics, {{"overlay,1", "pic2,pics\\b.tga", "v5,64"}, {"v9,30", "cros,0"}}},
    {"picplasma", src_picplasma_proc, &picplasma_pics, {{"v3,9"}, {"pic,pics\\b.tga", "v6,3"}}},
    {"rotozoom", src_rotozoom_proc, &rotozoom_pics, {{"anp1,1000", "p2,pics\\b.tga", "blend,4", "alfa_t,300", "alfa_a,200"},
                                                     {"alfa,255", "zms1,50", "ant1,300", "ana1,60"}}},
    {"picslicer", src_picslicer_proc, &picslicer_pics, {{"dir,1", "shade,1", "v3,30", "overlay,1", "photo_alfa,90"},
                                                        {"photo,pics\\b.tga", "skip,2", "keep_bg,1", "levels,100"}}},
};

TEST_P(Pictures1Thread, TwoSlotsRenderAtOnceAsTheyDoAlone)
{
    const threaded_source& src = sources[GetParam()];
    track(src.pics);
    put_tga8("dat/picblock/round.tga", 320, 320, [](int32_t x, int32_t y) { return (uint32_t)(x ^ y); });
    cache_pic32("pics\\a.tga", 400, 360, [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * y); });
    // Alpha climbs by 3 a column up to 255 at column 85. The shift then drops the ninth bit, so
    // column 86 gives 258, kept as 2. Blends thus meet nearly every level of alpha.
    cache_pic32("pics\\b.tga", 90, 60, [](int32_t x, int32_t y) { return (uint32_t)(x * 3) << 24 | (uint32_t)(x ^ y) << 8; });
    start(src.proc, src.name);
    two_slot_hashes h = render_two_slots(src.proc, src.lines, 0);
    // Each slot is held against its own run alone, not a stored hash, so a deliberate change of
    // look still passes. EXPECT rather than ASSERT lets slot 1 report even when slot 0 differs.
    for (int s = 0; s < 2; s++)
        EXPECT_EQ(h.together[s], h.alone[s]) << src.name << " slot " << s;
}

// The range must match the rows of sources: a row added without raising 6 is not run, and a larger
// range would index past the array.
INSTANTIATE_TEST_SUITE_P(Sources, Pictures1Thread, testing::Range(0, 6),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sources[info.param].name); });

}  // namespace
