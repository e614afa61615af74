// Two slots rendering picliner, noise, tq-schm and mtadist at once, as two
// render workers do: each on its own instance, layer, kept and scratch
// frames, both reading the one picture list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/pictures1/src_picliner.h"
#include "sources/pictures2/src_mtadist.h"
#include "sources/pictures2/src_noise.h"
#include "sources/pictures2/src_tq_schm.h"
#include "tests/sources/source_harness.h"

namespace {

// The pictures1 test has a type and a table of the same names; the unnamed namespace keeps the two
// apart when both are linked into one program.
struct threaded_source {
    const char* name;
    mod_proc proc;
    src_pic_list* pics;
    std::vector<std::string> lines[2];
};

struct Pictures2Thread : SourceTest, testing::WithParamInterface<int> {};

// Each name also becomes a test name, where gtest takes only letters, digits and underscores,
// hence tq_schm without a hyphen. Names must also differ from row to row.
const threaded_source sources[] = {
    {"picliner", src_picliner_proc, &picliner_pics, {{"ver,1", "v9,400", "v8,700"}, {"photo,pics\\b.tga", "v1,40", "v7,3"}}},
    {"noise", src_noise_proc, &noise_pics, {{"pic_rand,1", "attr_hadd_rand_line,300"}, {"attr_blur_type,1", "pic,1"}}},
    {"tq_schm", src_tq_schm_proc, &tq_schm_pics, {{"type,6", "v2,3", "v3,2", "v1,400"}, {"type,1", "scheme,1"}}},
    {"mtadist", src_mtadist_proc, &mtadist_pics, {{"time1_mul,20"}, {"pic,pics\\b.tga", "hor_shift_speed,3"}}},
};

TEST_P(Pictures2Thread, TwoSlotsRenderAtOnceAsTheyDoAlone)
{
    const threaded_source& src = sources[GetParam()];
    track(src.pics);
    // The largest product, 399 * 359 = 143241, stays below the alpha byte, so this picture is
    // opaque everywhere, unlike b.tga, whose alpha changes by column.
    cache_pic32("pics\\a.tga", 400, 360, [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * y); });
    cache_pic32("pics\\b.tga", 90, 60, [](int32_t x, int32_t y) { return (uint32_t)(x * 3) << 24 | (uint32_t)(x ^ y) << 8; });
    start(src.proc, src.name);
    two_slot_hashes h = render_two_slots(src.proc, src.lines, 70);
    // The slot number in the message tells which of the row's two line sets to look at.
    for (int s = 0; s < 2; s++)
        EXPECT_EQ(h.together[s], h.alone[s]) << src.name << " slot " << s;
}

// The parameter is an index into sources, used for the row and for its name, so 4 must follow the
// number of rows.
INSTANTIATE_TEST_SUITE_P(Sources, Pictures2Thread, testing::Range(0, 4),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sources[info.param].name); });

}  // namespace
