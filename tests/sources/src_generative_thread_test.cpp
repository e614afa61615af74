// Two slots rendering black, curves and scratch at once, as two render
// workers do, each on its own instance and layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/generative/src_black.h"
#include "sources/generative/src_curves.h"
#include "sources/generative/src_scratch.h"
#include "tests/sources/source_harness.h"

namespace {

// Compares the hash of each slot's picture when two slots render at once with the hash of the same
// slot rendered alone, so state leaking between instances shows as a difference. Each table entry
// gives a source, its module procedure and the parameter lines for its two slots; the test
// parameter is the index into that table.
struct threaded_source {
    const char* name;
    mod_proc proc;
    std::vector<std::string> lines[2];
};

const threaded_source sources[] = {
    {"black", src_black_proc, {{"red,200", "blue,9"}, {"green_level,77"}}},
    {"curves", src_curves_proc, {{}, {}}},
    {"scratch", src_scratch_proc, {{}, {}}},
};

struct GenerativeThread : SourceTest, testing::WithParamInterface<int> {};

TEST_P(GenerativeThread, TwoSlotsRenderAtOnceAsTheyDoAlone)
{
    const threaded_source& src = sources[GetParam()];
    size(160, 120);
    start(src.proc, src.name);
    two_slot_hashes h = render_two_slots(src.proc, src.lines, 45);
    for (int s = 0; s < 2; s++)
        EXPECT_EQ(h.together[s], h.alone[s]) << src.name << " slot " << s;
    // If both slots drew the same picture, a mix-up between them would go unseen.
    EXPECT_NE(h.alone[0], h.alone[1]) << "the slots show different pictures";
}

INSTANTIATE_TEST_SUITE_P(Sources, GenerativeThread, testing::Range(0, 3),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sources[info.param].name); });

}  // namespace
