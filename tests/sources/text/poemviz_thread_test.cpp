// Two slots showing one poemviz text at once, as two render workers draw
// them: each writes where the words land into its own array, so the frames
// equal those drawn one after the other. (The drift moves the text's words
// for every slot, so the slots keep still here.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sources/text/text_fixture.h"

namespace {

struct PoemvizThread : TextSourceTest {};

TEST_F(PoemvizThread, TwoSlotsOnOneTextRenderAsTheyDoAlone)
{
    size(160, 120);
    put("dat/poemviz/t.txt", utf16("the river keeps its own time. lamps on the bridge, a boat, a bell!"));
    start_poemviz({"a t.txt name=river font=arial.ttf size=20"});
    const std::vector<std::string> lines[2] = {
        {"banner,river", "line,1", "rot_yadd,3000", "pos_z,5120"},
        {"banner,river", "circ,1", "rot_xadd,-5000", "scale,300", "alfa_mid,1", "pos_z,4000"},
    };
    two_slot_hashes h = render_two_slots(src_poemviz_proc, lines, 45);
    for (int s = 0; s < 2; s++)
        EXPECT_EQ(h.together[s], h.alone[s]) << "slot " << s;
    EXPECT_NE(h.alone[0], h.alone[1]);
}

}  // namespace
