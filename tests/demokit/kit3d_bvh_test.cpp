// The BVH motion loader: joints, rest and frame matrices, body parts, the
// console lines, and files that break the format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "demokit/figures/kit3d_bvh.h"
#include "tests/stdout_capture.h"
#include "tests/temp_dir.h"
#include "tools/modelgen/modelgen_bvh.h"

using namespace kit3d;

namespace {

// Each motion row holds nine values, six for hip and three for abdomen, so the two rows give the
// 18 values counted below. The End Site has no channels and takes none.
const char* const example =
    "HIERARCHY\n"
    "ROOT hip\n"
    "{\n"
    "  OFFSET 0 0 0\n"
    "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
    "  JOINT abdomen\n"
    "  {\n"
    "    OFFSET 0 1 0\n"
    "    CHANNELS 3 Zrotation Xrotation Yrotation\n"
    "    End Site\n"
    "    {\n"
    "      OFFSET 0 1 0\n"
    "    }\n"
    "  }\n"
    "}\n"
    "MOTION\n"
    "Frames: 2\n"
    "Frame Time: 0.5\n"
    "1 2 3 10 20 30 40 50 60\n"
    "4 5 6 15 25 35 45 55 65\n";

// The motion of text, its stdout lines into lines (when given).
std::unique_ptr<bvh_motion> motion_of(const std::string& text, std::vector<std::string>* lines = nullptr)
{
    // The constructor does the whole load and prints as it goes, so the capture has to be in place
    // before the motion is made. The lines are copied out while the capture is still alive.
    StdoutCapture out;
    std::istringstream in(text);
    auto m = std::make_unique<bvh_motion>(in, "m.bvh");
    std::vector<std::string> l = out.lines();
    if (lines)
        *lines = l;
    return m;
}

// Compares with exact float equality. That works because both sides come from the same operations
// in the same order; a matrix built by another route could differ in the last bit.
void expect_same_matrix(const mat4& a, const mat4& b)
{
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(a.m[i], b.m[i]) << i;
}

// Swaps line breaks for spaces, so a test can show that the loader goes by words and not by lines.
std::string one_line(std::string text)
{
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return text;
}

// A root with one three-rotation child of channels, given the statement.
std::string rotations(const char* channels, const char* values)
{
    // The End Site gives the root a child. A joint with no children takes no motion values, as the
    // "no joint with children" case further down shows, and then there would be no frame matrix to
    // check.
    return std::string("HIERARCHY ROOT r { OFFSET 0 0 0 CHANNELS 3 ") + channels +
           " End Site { OFFSET 1 0 0 } } MOTION Frames: 1 Frame Time: 0.1 " + values;
}

}  // namespace

// The loader is given relative names here, so these tests run on TempDirTest and write their files
// in its folder.
struct Kit3dBvhFiles : TempDirTest {
};

TEST_F(Kit3dBvhFiles, LoadsTheExampleWithItsLines)
{
    std::ofstream("walk.bvh", std::ios::binary) << example;
    StdoutCapture out;
    bvh_motion m("walk.bvh");
    // framesNum is 3 for a file of two rows, because the rest pose is counted as a frame too.
    EXPECT_EQ(out.text(), "File \"walk.bvh\" found.\n0\nframesNum = 3\nframetime = 0.5\n1 bodyparts\n");
    ASSERT_NE(m.root, nullptr);
    EXPECT_EQ(m.root->name, "hip");
    // Only hip and abdomen are listed. The End Site is reached through its parent's children and
    // stays out of joints.
    ASSERT_EQ(m.joints.size(), 2u);
    EXPECT_EQ(m.joints[0], m.root);
    EXPECT_EQ(m.joints[1]->name, "abdomen");
    ASSERT_EQ(m.joints[1]->children.size(), 1u);
    const bvh_joint* site = m.joints[1]->children[0];
    EXPECT_EQ(site->name, "");
    EXPECT_EQ(site->parent, m.joints[1]);
    EXPECT_EQ(m.root->frames.size(), 3u);
    EXPECT_EQ(m.joints[1]->frames.size(), 3u);
    // Without channels the site gets no motion matrices, so the rest matrix is its only frame.
    EXPECT_EQ(site->frames.size(), 1u);
    // Index 0 of a joint's frames is the rest matrix and motion row i lands at index i + 1. That
    // is why the second row, 4 5 6, is looked up in frames[2] below.
    EXPECT_EQ(m.frame_count, 3);
    EXPECT_EQ(m.frame_time, 0.5f);
    EXPECT_EQ(m.values_read, 18);
    EXPECT_EQ(m.values_dropped, 0);
    // Rest matrices: the identity moved by the offset.
    EXPECT_EQ(m.joints[1]->frames[0].m[13], 1.0f);
    // The site lies 1 above abdomen, which lies 1 above hip, yet the value is 1 and not 2: rest
    // matrices are relative to the parent and are not accumulated.
    EXPECT_EQ(site->frames[0].m[13], 1.0f);
    // Frame 1 of the root: its position values.
    EXPECT_EQ(m.root->frames[2].m[12], 4.0f);
    EXPECT_EQ(m.root->frames[2].m[13], 5.0f);
    EXPECT_EQ(m.root->frames[2].m[14], 6.0f);
    // The same words on one line: the same motion.
    auto flat = motion_of(one_line(example));
    // Checked with ASSERT because the loops below index both joint lists.
    ASSERT_EQ(flat->joints.size(), 2u);
    for (size_t j = 0; j < 2; j++)
        for (size_t f = 0; f < 3; f++)
            expect_same_matrix(flat->joints[j]->frames[f], m.joints[j]->frames[f]);
}

TEST_F(Kit3dBvhFiles, MissingFileThrowsAfterItsLine)
{
    // The exception leaves no object to look at, so the captured line is the only other trace of
    // the failed load.
    StdoutCapture out;
    EXPECT_THROW(bvh_motion("none/walk.bvh"), fileNotFound);
    EXPECT_EQ(out.text(), "File \"none/walk.bvh\" not found.\n");
}

TEST(Kit3dBvh, ChannelsBuildTheFrameMatrix)
{
    // The text begins at ROOT: the HIERARCHY word is not needed for the rest to be read.
    auto pos = motion_of(
        "ROOT r { OFFSET 0 0 0 CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation "
        "End Site { OFFSET 0 1 0 } } MOTION Frames: 1 Frame Time: 0.1 5 6 7 0 0 0");
    ASSERT_EQ(pos->root->frames.size(), 2u);
    // With all three rotations at 0 only the position is left, and it sits in elements 12 to 14,
    // so the expected matrix can be written by hand and compared exactly.
    mat4 want;
    want.identity();
    want.m[12] = 5;
    want.m[13] = 6;
    want.m[14] = 7;
    expect_same_matrix(pos->root->frames[1], want);

    // Zrotation 90 turns (1, 0, 0) to (0, 1, 0).
    auto z = motion_of(rotations("Zrotation Xrotation Yrotation", "90 0 0"));
    // The cosine of 90 degrees does not come out as an exact 0 in floating point, hence the small
    // tolerance.
    vec3 p = z->root->frames[1].transform_point(1, 0, 0);
    EXPECT_NEAR(p.x, 0.0f, 1e-6);
    EXPECT_NEAR(p.y, 1.0f, 1e-6);
    EXPECT_NEAR(p.z, 0.0f, 1e-6);

    // The statement's order only says which value goes to which axis.
    auto xyz = motion_of(rotations("Xrotation Yrotation Zrotation", "10 20 30"));
    // Both texts mean X 10, Y 20, Z 30. The matrices agree to the last bit, so the rotations are
    // multiplied in one fixed order whatever order the channels are declared in.
    auto zxy = motion_of(rotations("Zrotation Xrotation Yrotation", "30 10 20"));
    expect_same_matrix(xyz->root->frames[1], zxy->root->frames[1]);
    auto yzx = motion_of(rotations("Yrotation Zrotation Xrotation", "20 30 10"));
    expect_same_matrix(yzx->root->frames[1], zxy->root->frames[1]);
}

TEST(Kit3dBvh, PartsFollowTheTableByExactName)
{
    // A single chain of four joints, so the parent-first order of joints is also the order of the
    // names in the text. There are no motion values; parts are attached without them.
    auto m = motion_of(
        "ROOT Head { OFFSET 0 0 0 CHANNELS 3 Zrotation Xrotation Yrotation "
        "JOINT Chest { OFFSET 0 1 0 CHANNELS 3 Zrotation Xrotation Yrotation "
        "JOINT Chest2 { OFFSET 0 1 0 CHANNELS 3 Zrotation Xrotation Yrotation "
        "JOINT head { OFFSET 0 1 0 CHANNELS 3 Zrotation Xrotation Yrotation End Site { OFFSET 0 1 0 } } } } } "
        "MOTION Frames: 0 Frame Time: 0.1");
    ASSERT_EQ(m->joints.size(), 4u);
    EXPECT_EQ(m->joints[0]->name, "Head");
    // The table does have an entry for Head, as bvh_part_path shows below, but the root gets no
    // part. A joint's part is therefore not simply the result of the name lookup.
    EXPECT_EQ(m->joints[0]->part, nullptr);
    EXPECT_EQ(m->joints[1]->name, "Chest");
    EXPECT_EQ(m->joints[1]->part, nullptr);
    EXPECT_EQ(m->joints[2]->name, "Chest2");
    ASSERT_NE(m->joints[2]->part, nullptr);
    EXPECT_EQ(m->joints[2]->part->model->folder, "Other/obj/");
    EXPECT_EQ(m->joints[2]->part->transform.m[10], 1.0f);
    // The name is head in lower case and the lookup respects case, so it does not match the
    // table's Head.
    EXPECT_EQ(m->joints[3]->part, nullptr);
    EXPECT_STREQ(bvh_part_path("LeftKnee"), "Other/obj/leftforeleg.obj");
    EXPECT_STREQ(bvh_part_path("Head"), "Other/obj/head.obj");
    EXPECT_EQ(bvh_part_path("Chest"), nullptr);
    EXPECT_EQ(bvh_part_path("leftknee"), nullptr);
}

TEST(Kit3dBvh, KeywordsWinOverNamesAndTheRootBraceDoesNothing)
{
    for (const char* name : {"End", "MOTION"}) {
        // JOINT has already created the child when the next word arrives. That word is then taken
        // as a keyword and not as a name, so the child exists but its name stays empty.
        auto m = motion_of(std::string("ROOT r { OFFSET 0 0 0 JOINT ") + name + " { OFFSET 0 1 0 } }");
        ASSERT_EQ(m->root->children.size(), 1u) << name;
        EXPECT_EQ(m->root->children[0]->name, "") << name;
    }
    // The text stops after the first of three offset numbers, which leaves the parser in state 1,
    // still waiting for the other two. parse_word can then be fed by hand from exactly that point.
    auto m = motion_of("ROOT r { OFFSET 1");
    ASSERT_EQ(m->state, 1);
    m->parse_word("}");
    EXPECT_EQ(m->state, 1);
    // A closing brace normally goes up to the parent. At the root there is none, so current has to
    // stay where it is, or the next words would have no joint to write to.
    EXPECT_EQ(m->current, m->root);
    // The brace did not disturb the half-read offset: 2 and 3 still become its second and third
    // numbers, and the third one returns the parser to state 0.
    m->parse_word("2");
    m->parse_word("3");
    EXPECT_EQ(m->root->offset[2], 3.0f);
    EXPECT_EQ(m->state, 0);
}

// Files that break the format end with what could be read, never with a
// crash: the lines still come out.
TEST(Kit3dBvh, BrokenFilesReadWhatTheyCan)
{
    // frames includes the rest pose. In the case of a joint without channels the six values make
    // two rounds over r, a and b. The values 2 and 5 fall to a and are dropped, which gives 3
    // frames and 2 dropped. A Frames: number alone adds nothing, as the first case shows with 4
    // declared and 0 counted.
    struct {
        const char* what;
        std::string text;
        const char* last_line;
        int32_t frames, dropped;
    } cases[] = {
        {"no Time:", "HIERARCHY ROOT r { OFFSET 0 0 0 CHANNELS 3 Zrotation Xrotation Yrotation } MOTION Frames: 4",
         "0 bodyparts", 0, 0},
        {"no ROOT", "OFFSET 1 2 3 CHANNELS 3 Xrotation JOINT a { End Site { } } } Frame Time: 0.5 1 2",
         "0 bodyparts", 0, 2},
        {"Time: without values", "ROOT r { OFFSET 0 0 0 } Frame Time: 0.5", "-1 bodyparts", 1, 0},
        {"no joint with children", "ROOT r { OFFSET 0 0 0 CHANNELS 0 } Frame Time: 0.5 1 2 3", "0 bodyparts", 1,
         3},
        // a has a child but no channels: its values are counted and dropped.
        {"joint without channels",
         "ROOT r { OFFSET 0 0 0 CHANNELS 1 Xrotation JOINT a { OFFSET 0 1 0 JOINT b { OFFSET 0 1 0 "
         "CHANNELS 1 Zrotation End Site { OFFSET 0 1 0 } } } } Frame Time: 0.5 1 2 3 4 5 6",
         "-1 bodyparts", 3, 2},
        {"two frame times",
         "ROOT r { OFFSET 0 0 0 CHANNELS 1 Xrotation End Site { OFFSET 0 1 0 } } Frame Time: 0.5 1 Frame Time: "
         "0.25 2",
         "-1 bodyparts", 3, 0},
    };
    for (const auto& k : cases) {
        std::vector<std::string> lines;
        auto m = motion_of(k.text, &lines);
        // back() on an empty vector is undefined, so the case stops here if nothing was printed.
        ASSERT_FALSE(lines.empty()) << k.what;
        EXPECT_EQ(lines.back(), k.last_line) << k.what;
        EXPECT_EQ(m->frame_count, k.frames) << k.what;
        EXPECT_EQ(m->values_dropped, k.dropped) << k.what;
    }
    // Index 5 is the case with two frame times, so the order of the table matters. The second
    // Frame Time replaces the first but does not list the root a second time.
    auto twice = motion_of(cases[5].text);
    EXPECT_EQ(twice->joints.size(), 1u);
    EXPECT_EQ(twice->frame_time, 0.25f);
}

TEST(Kit3dBvh, NestingEndsTheReadingPastItsLimit)
{
    // 400 nested joints have to exceed BVH_MAX_DEPTH for this test to mean anything. If the limit
    // is raised to 400 or more, raise both loop counts with it.
    std::string text = "ROOT r { OFFSET 0 0 0 CHANNELS 1 Xrotation ";
    for (int i = 0; i < 400; i++)
        text += "JOINT j { OFFSET 0 1 0 CHANNELS 1 Xrotation ";
    for (int i = 0; i < 401; i++)
        text += "} ";
    text += "MOTION Frames: 1 Frame Time: 0.5 1";
    auto m = motion_of(text);
    int32_t depth = 0;
    // Follows the first child downwards and counts the steps, so the root is depth 0 and the
    // deepest joint kept is at BVH_MAX_DEPTH.
    for (const bvh_joint* j = m->root; !j->children.empty(); j = j->children[0])
        depth++;
    EXPECT_EQ(depth, BVH_MAX_DEPTH);
    // Reading ended inside the hierarchy, so the motion part was never reached: no joint was
    // listed and no frame was counted, not even the rest pose.
    EXPECT_TRUE(m->joints.empty());
    EXPECT_EQ(m->frame_count, 0);
}

TEST(Kit3dBvh, TheWritersWalkLoads)
{
    int count = 0;
    // count is filled in by this call. The writer's table and the loader's joints run in the same
    // order, so one index serves both below.
    const mg_bvh_joint* skel = mg_bvh_skeleton(count);
    auto m = motion_of(mg_bvh_walk(12));
    ASSERT_EQ(m->joints.size(), (size_t)count);
    for (int i = 0; i < count; i++) {
        EXPECT_EQ(m->joints[(size_t)i]->name, skel[i].name);
        // Twelve written rows plus the rest matrix.
        EXPECT_EQ(m->joints[(size_t)i]->frames.size(), 13u) << skel[i].name;
        EXPECT_EQ(m->joints[(size_t)i]->offset[1], skel[i].offset[1]);
    }
    EXPECT_EQ(m->frame_count, 13);
    EXPECT_EQ(m->values_dropped, 0);
    // Per row the root takes six values and each other joint three. A skeleton of two joints would
    // give 12 * 9 = 108.
    EXPECT_EQ(m->values_read, 12 * (6 + 3 * (count - 1)));
    // The frame time went through decimal text, so it comes back close to 1/30 and not equal to
    // it.
    EXPECT_NEAR(m->frame_time, 1.0 / 30.0, 1e-6);
}

// One joint or channel past its bound ends the reading with a line; at the
// bound the file reads whole. Motion matrices past their bound are dropped
// and counted, the ones before kept.
TEST(Kit3dBvh, PastTheBoundsTheReadingEndsWithALine)
{
    const std::string head = "HIERARCHY ROOT r { OFFSET 0 0 0 CHANNELS 1 Xrotation ";
    // Gives n children beside each other under the root, so n + 1 joints in all. A joint can be
    // closed without an opening brace, as the brace is not what creates it. Nesting them would run
    // into the depth limit first.
    auto joints = [&](int32_t n) {
        std::string t = head;
        for (int32_t i = 0; i < n; i++)
            t += "JOINT j } ";
        return t + "} MOTION Frames: 1 Frame Time: 0.5 1";
    };
    // Fills the root to its limit of six channels and leaves its brace open, so each case can add
    // what it needs. The last case shows that a second CHANNELS statement adds to the first: 6 + 1
    // is refused, though neither count alone is too large.
    const std::string six = "HIERARCHY ROOT r { OFFSET 0 0 0 CHANNELS 6 Xrotation Yrotation Zrotation Xposition "
                            "Yposition Zposition ";
    struct Case {
        const char* what;
        std::string text;
        bool refused;
        const char* line;
    } cases[] = {
        {"joints at the bound", joints(BVH_MAX_JOINTS - 1), false, nullptr},
        {"one joint more", joints(BVH_MAX_JOINTS), true, "BVH: more than 1024 joints, the rest of the file is not read."},
        {"six channels", six + "End Site { OFFSET 0 1 0 } } MOTION Frames: 1 Frame Time: 0.5 1 2 3 4 5 6", false,
         nullptr},
        {"a count of seven", head + "JOINT j { CHANNELS 7 Xrotation } }", true,
         "BVH: more than 6 channels on a joint, the rest of the file is not read."},
        {"a seventh channel", six + "CHANNELS 1 Xrotation } MOTION Frames: 1 Frame Time: 0.5 1 2 3 4 5 6", true,
         "BVH: more than 6 channels on a joint, the rest of the file is not read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines;
        auto m = motion_of(c.text, &lines);
        EXPECT_EQ(m->refused, c.refused);
        // Where no line is expected the search is for an empty line, because a null pointer cannot
        // be compared with a string. It must not be found, so an unexpected blank line also fails
        // the case.
        const bool said = std::find(lines.begin(), lines.end(), c.line ? c.line : "") != lines.end();
        EXPECT_EQ(said, c.refused);
        // Refusing the rest of a file keeps what was read before it, so the root is there in both
        // outcomes.
        ASSERT_NE(m->root, nullptr);
        EXPECT_LE(m->root->children.size(), (size_t)BVH_MAX_JOINTS - 1);
        EXPECT_LE(m->root->channels.size(), (size_t)BVH_MAX_CHANNELS);
        if (!c.refused)
            EXPECT_EQ(m->frame_count, 2);
    }
    // With a single channel, each value completes one matrix, so the number of values is also the
    // number of matrices asked for.
    std::string many = "HIERARCHY ROOT r { OFFSET 0 0 0 CHANNELS 1 Xposition End Site { OFFSET 0 1 0 } } "
                       "MOTION Frames: 1 Frame Time: 0.5 ";
    many.reserve(many.size() + 2 * ((size_t)BVH_MAX_MATRICES + 3));
    for (int32_t i = 0; i < BVH_MAX_MATRICES + 3; i++)
        many += "1 ";
    auto m = motion_of(many);
    EXPECT_FALSE(m->refused);
    // The rest matrix does not count towards the bound, so the root holds one more than
    // BVH_MAX_MATRICES, while matrices_made counts the motion ones alone.
    EXPECT_EQ(m->root->frames.size(), 1 + (size_t)BVH_MAX_MATRICES);
    EXPECT_EQ(m->matrices_made, BVH_MAX_MATRICES);
    EXPECT_EQ(m->values_dropped, 3);
}
