// The crypto routines nothing in the show calls: the neighbour linking of
// the walk graph, the letter-wheel chain and the word-prefix tree, on frames
// and in the snapshot document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gfx/font.h"
#include "sources/crypto/crypto_chain.h"
#include "sources/crypto/crypto_graph.h"
#include "sources/crypto/crypto_link.h"
#include "sources/crypto/crypto_tree.h"
#include "tests/golden_tga.h"
#include "tests/sources/source_harness.h"
#include "tests/test_paths.h"

namespace {

// Runs the linking, chain and tree routines on a 320 x 240 frame and a zeroed state, then checks
// what they leave in three places: the state's fields, the frame's pixels and the SVG text in
// snap_svg. The frame and the sheet keep earlier drawings within a test, so a test that counts
// lines or compares pictures empties them between calls. Calls that must be refused are checked by
// comparing the whole state byte for byte with a copy taken before. The link table and one tree
// figure are compared with stored files, which are rewritten instead when golden writing is
// requested.
struct CryptoDrawings : SourceTest {
    std::unique_ptr<src_crypto_state> st = std::make_unique<src_crypto_state>();
    void SetUp() override
    {
        SourceTest::SetUp();
        size(320, 240);
        // The tests build on zeros: an empty sheet, no nodes, and wheel letters that match no
        // character, since "A" is looked up as 1 and "B" as 2.
        memset(st.get(), 0, sizeof *st);
        gfx_text_colour = 0xFFFFFF;
    }
    void TearDown() override
    {
        // The text colour is a global that outlives the fixture, and the tree test turns it red.
        // Without this, later tests would draw in that colour.
        gfx_text_colour = 0xFFFFFF;
        SourceTest::TearDown();
    }
    uint32_t* f() { return frame(0); }
    // The sheet is read as zero-ended text, which is why writing 0 to snap_svg[0] is enough to
    // empty it.
    std::string svg() const { return st->snap_svg; }
    static size_t count(const std::string& s, const std::string& what)
    {
        size_t n = 0;
        for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
            n++;
        return n;
    }
    // Compares the low 24 bits only, so whatever a routine leaves in the top byte of a pixel does
    // not matter.
    size_t pixels_of(uint32_t colour)
    {
        size_t n = 0;
        for (size_t i = 0; i < (size_t)width() * height(); i++)
            n += (f()[i] & 0xFFFFFF) == colour;
        return n;
    }
    size_t lit()
    {
        return (size_t)width() * height() - pixels_of(0);
    }
    // Starts a chain at circle 0 with no turns. The defaults put the first centre at (160, 60)
    // with radius 30 and 8 slots, the numbers the expected positions below are worked from.
    void chain(const std::string& text, const std::string& pattern, float r = 30, int32_t n = 8, float phase = 0,
               int32_t svg_on = 1, float x = 160, float y = 60)
    {
        src_crypto_chain(st.get(), f(), x, y, r, n, text.c_str(), (int32_t)text.size(), 0, 0, phase, 0,
                         pattern.c_str(), (int32_t)pattern.size(), svg_on);
    }
};

// Linking.

TEST_F(CryptoDrawings, LinkingOnTheGraphsLayout)
{
    // Keeps whatever the graph's set-up prints out of the test output. The captured text is
    // dropped, but it has to be fetched to end the capture.
    testing::internal::CaptureStderr();
    src_crypto_graph_init(st.get(), nullptr);
    testing::internal::GetCapturedStderr();
    for (int32_t k = 0; k < 28; k++)
        st->nodes[k].link_dist[0] = st->nodes[k].link_dist[1] = 1000 + k;
    // Taken after the distances are stamped and before linking, so that the fields linking must
    // leave alone can be compared node by node.
    const auto was = std::make_unique<src_crypto_state>(*st);
    src_crypto_link_nearest(st.get());
    std::string table;
    for (int32_t k = 0; k < 28; k++) {
        const crypto_graph_node &n = st->nodes[k], &o = was->nodes[k];
        SCOPED_TRACE("node " + std::to_string(k));
        // Slots 0 and 1 follow the node numbers round, not the distance: node 27 gets 0 and 1.
        // Their distances keep the stamped 1000 + k, which shows that linking does not write them.
        EXPECT_EQ(n.next[0], (k + 1) % 28);
        EXPECT_EQ(n.next[1], (k + 2) % 28);
        EXPECT_EQ(n.link_dist[0], 1000 + k);
        EXPECT_EQ(n.link_dist[1], 1000 + k);
        EXPECT_EQ(memcmp(n.edge_on, o.edge_on, sizeof n.edge_on), 0);
        EXPECT_EQ(n.cur, o.cur);
        EXPECT_EQ(n.count, o.count);
        EXPECT_EQ(n.key, o.key);
        // Slots 2 to 7: the 3rd to 8th nearest, by distance.
        std::vector<float> d;
        for (int32_t i = 0; i < 28; i++) {
            const float dx = (float)(st->nodes[i].x - n.x), dy = (float)(st->nodes[i].y - n.y);
            d.push_back(sqrtf(dx * dx + dy * dy));
        }
        // sorted[0] is the node itself at distance 0, and sorted[1] and sorted[2] are the two
        // nearest that are passed over. Slot m therefore reads sorted[m + 1]: slot 2 the third
        // nearest, slot 7 the eighth.
        std::vector<float> sorted = d;
        std::sort(sorted.begin(), sorted.end());
        for (int32_t m = 2; m < 8; m++) {
            // Distances are compared, not node numbers, so two nodes equally far away may stand in
            // either order here. The stored table below does pin the order.
            EXPECT_EQ(d[n.next[m]], sorted[m + 1]) << m;
            EXPECT_EQ(n.link_dist[m], (int32_t)sorted[m + 1]) << m;
        }
        // One row per node: the eight links, a bar, then the distances of slots 2 to 7.
        for (int32_t m = 0; m < 8; m++)
            table += std::to_string(n.next[m]) + (m < 7 ? " " : " |");
        for (int32_t m = 2; m < 8; m++)
            table += " " + std::to_string(n.link_dist[m]);
        table += "\n";
    }
    const std::string path = std::string(test_source_dir()) + "/tests/data/sources/crypto_links.txt";
    if (golden_write_requested()) {
        std::ofstream(path, std::ios::binary) << table;
    } else {
        const std::vector<uint8_t> want = test_read_file(path);
        EXPECT_EQ(table, std::string(want.begin(), want.end()));
    }
}

TEST_F(CryptoDrawings, LinkingDistancesTiesAndTooFewNodes)
{
    // Node 0's two nearest are passed over; the third, 12.8 px away, gets 12.
    const int32_t pos[10][2] = {{0, 0},   {1, 0},   {0, 2},   {10, 8},  {100, 0},
                                {0, 100}, {200, 0}, {0, 200}, {300, 0}, {0, 300}};
    // Ten nodes are enough to fill slots 2 to 7, which need the node itself and eight others.
    st->node_count = 10;
    for (int32_t i = 0; i < 10; i++) {
        st->nodes[i].x = pos[i][0];
        st->nodes[i].y = pos[i][1];
    }
    src_crypto_link_nearest(st.get());
    EXPECT_EQ(st->nodes[0].next[2], 3);
    EXPECT_EQ(st->nodes[0].link_dist[2], 12);
    EXPECT_EQ(st->nodes[0].next[0], 1) << "slot 0 may name a node slots 2 to 7 name too";
    // Two nodes at one place: either is passed over with the third.
    st->nodes[1] = st->nodes[0];
    st->nodes[1].x = st->nodes[1].y = 0;
    src_crypto_link_nearest(st.get());
    for (int32_t k : {0, 1}) {
        // A set, because nodes 4 and 5 tie at 100 px and 6 and 7 at 200 px, and their order is not
        // the point. Nodes 8 and 9 tie at 300 px for the last slot, where the lower number is
        // expected.
        const std::set<int32_t> got(st->nodes[k].next + 2, st->nodes[k].next + 8);
        EXPECT_EQ(got, (std::set<int32_t>{3, 4, 5, 6, 7, 8})) << k;
        EXPECT_EQ(st->nodes[k].link_dist[2], 12) << k;
    }
    // With 8 nodes, or more than the table, nothing changes.
    for (int32_t nodes : {8, 0, -1, 29}) {
        // Slot 7 needs the eighth nearest node, so with the node itself at least 9 are required
        // and 8 is one too few.
        st->node_count = nodes;
        const auto was = std::make_unique<src_crypto_state>(*st);
        src_crypto_link_nearest(st.get());
        // 40 and -1 name no node, so sorting around them must also leave the state as it was.
        src_crypto_sort_by_distance(st.get(), 40);
        src_crypto_sort_by_distance(st.get(), -1);
        EXPECT_EQ(memcmp(was.get(), st.get(), sizeof *st), 0) << nodes;
    }
}

// The chain.

TEST_F(CryptoDrawings, RingPointsPerSlotCount)
{
    // The counts do not grow by an even step (4, 5, 8, 10), so they are listed and not calculated.
    // The last three cases are slot counts out of range, which give 0 points.
    const struct {
        int32_t n, points;
    } cases[] = {{1, 4},   {2, 5},   {3, 8},   {4, 10},  {5, 11},  {6, 14},  {7, 15},   {8, 17},  {9, 20},
                 {10, 21}, {11, 24}, {12, 26}, {15, 32}, {16, 33}, {0, 0},   {257, 0},  {-3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(src_crypto_ring_points(c.n), c.points) << c.n;
    for (int32_t n : {1, 4, 8, 15}) {
        st->snap_svg[0] = 0;
        chain("", "", 30, n);
        // A ring is drawn as lines from point to point, one fewer than its points: 8 slots give 17
        // points and 16 lines.
        EXPECT_EQ(count(svg(), "<line"), (size_t)src_crypto_ring_points(n) - 1) << n;
    }
}

TEST_F(CryptoDrawings, AnEmptyTextDrawsOneRingWithRowZerosAlphabet)
{
    for (int32_t j = 0; j < 27; j++) {
        st->wheel_letters[0][j] = (int8_t)(j % 27);
        st->wheel_letters[1][j] = 5;
    }
    // A row left over from an earlier chain. The chain has to go back to row 0 by itself, or the
    // ring would show the wrong alphabet.
    st->wheel_row = 2;
    chain("", "");
    EXPECT_EQ(st->chain_count, 1);
    EXPECT_EQ(st->wheel_row, 0);
    EXPECT_EQ(count(svg(), "<line"), (size_t)src_crypto_ring_points(8) - 1);
    EXPECT_EQ(count(svg(), "<circle"), 0u);
    // Everything within the ring and its letters.
    for (int32_t y = 0; y < height(); y++)
        for (int32_t x = 0; x < width(); x++)
            if ((x - 160) * (x - 160) + (y - 60) * (y - 60) > 32 * 32)
                ASSERT_EQ(f()[(size_t)y * width() + x] & 0xFFFFFF, 0u) << x << "," << y;
    // The count of lit pixels stands for the picture in the comparisons below, so the frame is
    // blackened before each new drawing.
    const size_t with_row0 = lit();
    // Another row 1 changes nothing; another row 0 changes the letters.
    fill(f(), 0);
    st->wheel_letters[1][3] = 9;
    chain("", "");
    EXPECT_EQ(lit(), with_row0);
    fill(f(), 0);
    memset(st->wheel_letters[0], 0, 27);
    chain("", "");
    EXPECT_NE(lit(), with_row0);
}

// Letters stand on circle 0 and on "+" circles: the wheel letters changed
// between two drawings change pixels only around those circles.
TEST_F(CryptoDrawings, AlphabetsOnCircleZeroAndPlusCirclesOnly)
{
    // Every slot of every row gets the same value. Both values used are past the alphabet, so no
    // character finds a slot, the circles stand at the same places in both drawings and only the
    // letters can differ.
    auto draw = [&](int8_t letter) {
        fill(f(), 0);
        memset(st->wheel_letters, letter, sizeof st->wheel_letters);
        chain("QRSX", " + ", 30, 8, 0.3f, 0, 160, 40);
        return std::vector<uint32_t>(f(), f() + (size_t)width() * height());
    };
    const std::vector<uint32_t> a = draw(31), b = draw(32);
    // Four characters and the circle of the text's end.
    ASSERT_EQ(st->chain_count, 5);
    size_t diff = 0;
    for (int32_t y = 0; y < height(); y++)
        for (int32_t x = 0; x < width(); x++) {
            if (a[(size_t)y * width() + x] == b[(size_t)y * width() + x])
                continue;
            diff++;
            int32_t nearest = 0;
            double best = 1e9;
            // Each changed pixel is given to the circle whose centre is nearest. The pattern " + "
            // has its plus at index 1, so only circles 0 and 1 may own one.
            for (int32_t c = 0; c < 5; c++) {
                const double d = std::hypot(x - st->chain_circles[c].x, y - st->chain_circles[c].y);
                if (d < best) {
                    best = d;
                    nearest = c;
                }
            }
            ASSERT_TRUE(nearest == 0 || nearest == 1) << x << "," << y << " nearest circle " << nearest;
        }
    // Without this the test would also pass if no letters were drawn at all.
    EXPECT_GT(diff, 0u);
    // A third "+" keeps row 2.
    chain("ABCDE", "++++", 30, 8);
    EXPECT_EQ(st->wheel_row, 2);
    chain("ABCDE", " +++", 30, 8);
    EXPECT_EQ(st->wheel_row, 2);
}

TEST_F(CryptoDrawings, TheNextCircleStandsTowardsTheCharactersSlot)
{
    // Neighbouring centres stand 2r - 9 apart, 51 px for radius 30, so the rings overlap a little.
    const float r = 30, phase = 0.4f, reach = 2 * r - 9;
    // Half a slot: 8 slots make 16 halves of a turn. Slot m lies 2m halves on from phase.
    const float a = (float)(6.283185306 / 16);
    // No slot matches: the first candidate at phase.
    chain("AB", "", r, 8, phase);
    // Sine goes to x and cosine to y, so angle 0 points straight down the picture. The centre is
    // cut to whole pixels, not rounded.
    EXPECT_EQ(st->chain_circles[1].x, (int32_t)(160 + reach * sinf(phase)));
    EXPECT_EQ(st->chain_circles[1].y, (int32_t)(60 + reach * cosf(phase)));
    EXPECT_EQ(st->chain_circles[1].tag, 0);
    // Starting from two turns: at phase + 2 x 2 x a, the count shown.
    st->snap_svg[0] = 0;
    src_crypto_chain(st.get(), f(), 160, 60, r, 8, "AB", 2, 0, 0, phase, 2, "", 0, 1);
    EXPECT_EQ(st->chain_circles[1].x, (int32_t)(160 + reach * sinf(phase + 2 * 2 * a)));
    EXPECT_EQ(st->chain_circles[1].y, (int32_t)(60 + reach * cosf(phase + 2 * 2 * a)));
    EXPECT_EQ(st->chain_circles[1].tag, 2);
    EXPECT_EQ(count(svg(), "r=\"8.000\""), 1u);
    // "A" in slot 3 (and, later, in slot 5: the last match wins).
    st->wheel_letters[0][3] = 1;
    st->wheel_letters[0][5] = 1;
    chain("AB", "", r, 8, phase);
    float s = 0;
    // Slot 5 is ten half slots on. They are added one by one because a float sum can differ
    // slightly from 10 x a, which could move a coordinate across a whole pixel when it is cut.
    for (int32_t m = 0; m < 10; m++)
        s += a;
    EXPECT_EQ(st->chain_circles[1].x, (int32_t)(160 + reach * sinf(phase + s)));
    EXPECT_EQ(st->chain_circles[1].y, (int32_t)(60 + reach * cosf(phase + s)));
}

// Circle 0's first candidate is taken untested; each circle tests against
// the circles before the one it stands on, never its own or later ones.
TEST_F(CryptoDrawings, CandidatesAreTestedAgainstEarlierCirclesOnly)
{
    // Old circles are left exactly where the first candidate falls, with a full count. If the
    // chain tested against them, circle 1 would be turned away from (160, 111).
    for (crypto_chain_circle& c : st->chain_circles)
        c = {160, 60 + 51, 0};
    st->chain_count = 64;
    chain("ABC", "", 30, 8, 0, 1, 160, 60);
    EXPECT_EQ(st->chain_count, 4);
    for (int32_t k = 0; k < 4; k++) {
        // With no slot matching and phase 0 each circle goes straight down, to y 60, 111, 162 and
        // 213.
        EXPECT_EQ(st->chain_circles[k].x, 160) << k;
        EXPECT_EQ(st->chain_circles[k].y, 60 + 51 * k) << k;
        EXPECT_EQ(st->chain_circles[k].tag, 0) << k;
    }
    // No turns: no number circle on the sheet.
    EXPECT_EQ(count(svg(), "<circle"), 0u);
    // The place of circle 0 is taken while four circles stand. With a count of 1, circle 0 is the
    // one being stood on and is left out of the test, so the same place is free.
    EXPECT_EQ(src_crypto_chain_blocked(st.get(), 160, 60, 30), 1);
    st->chain_count = 1;
    EXPECT_EQ(src_crypto_chain_blocked(st.get(), 160, 60, 30), 0);
}

// "B" points back at circle 0: two turns, shown in a circle of radius 8.
TEST_F(CryptoDrawings, ATurnedCircleShowsItsTurnCount)
{
    // "A" in slot 0 puts circle 1 straight below circle 0. "B" in slot 4, half way round, then
    // points back up at circle 0. A turn is one slot, 45 degrees: after one the candidate is about
    // 39 px from circle 0, less than the 60 px of a ring's width, and after two about 72 px.
    st->wheel_letters[0][0] = 1;
    st->wheel_letters[0][4] = 2;
    chain("AB", "", 30, 8, 0, 1, 160, 60);
    ASSERT_EQ(st->chain_count, 3);
    // The count is kept with the circle that was turned, circle 2, but is drawn at the centre of
    // circle 1, from which it was placed.
    EXPECT_EQ(st->chain_circles[2].tag, 2);
    EXPECT_EQ(count(svg(), "<circle"), 1u);
    EXPECT_NE(svg().find("<circle cx=\"160.000\" cy=\"111.000\" r=\"8.000\" style=\"stroke:black;"), std::string::npos)
        << svg();
}

// Small rings leave no free place beside circle 0: the chain ends at circle
// 1 with the diagonals across the picture.
TEST_F(CryptoDrawings, ACircleWithEveryPlaceTakenEndsTheChainWithDiagonals)
{
    // Radius 6 puts centres only 3 px apart. Whatever slot is tried from circle 1, the new centre
    // is at most 6 px from circle 0, while two rings need 12 px to stand clear.
    chain("ABC", "", 6, 8, 0, 1, 160, 120);
    EXPECT_EQ(st->chain_count, 2);
    EXPECT_EQ(count(svg(), "<circle"), 0u);
    for (int32_t x : {40, 280}) {
        // One point on each diagonal, y about 30 at x 40 and about 29 at x 280, both far from the
        // small rings in the middle. A row either side allows for how the line is stepped.
        const double y = x == 40 ? 239.0 * 40 / 319 : 239.0 - 239.0 * 280 / 319;
        bool on = false;
        for (int32_t yy = (int32_t)y - 1; yy <= (int32_t)y + 1; yy++)
            on |= (f()[(size_t)yy * width() + x] & 0xFFFFFF) != 0;
        EXPECT_TRUE(on) << x;
    }
}

TEST_F(CryptoDrawings, TheSheetGetsRingsNumbersAndCrossesAndSixtyFourCirclesAtMost)
{
    // Four characters end in five circles, so 64 would need 65; the table's 64 stops the chain one
    // short.
    const std::string text(64, 'A'), pattern(64, '_');
    chain(text, pattern, 30, 4, 0, 1, 160, 40);
    EXPECT_EQ(st->chain_count, 64);
    // Nine lines for a ring of 4 slots and two for the cross that "_" asks for, 11 a circle and
    // 704 in all. Most of the circles lie below the frame, yet the sheet still gets them.
    const size_t per_circle = (size_t)src_crypto_ring_points(4) - 1 + 2;
    EXPECT_EQ(count(svg(), "<line"), 64 * per_circle);
    // A longer text stops at the same circle; a pattern shorter than the
    // text reads as blanks (no crosses).
    st->snap_svg[0] = 0;
    chain(std::string(100, 'A'), "_", 30, 4, 0, 1, 160, 40);
    EXPECT_EQ(st->chain_count, 64);
    // Only circle 0 has a pattern character, so one cross is left: 64 x 9 + 2 = 578 lines.
    EXPECT_EQ(count(svg(), "<line"), 64 * (per_circle - 2) + 2);
}

TEST_F(CryptoDrawings, ChainArgumentsOutsideTheirRangesDrawNothing)
{
    const auto was = std::make_unique<src_crypto_state>(*st);
    const float inf = INFINITY, nan = NAN;
    // A radius or phase that is not finite, a slot count outside 1 to 256, and a turn count below
    // 0 or above the slot count (9 with 8 slots) are each refused before anything is written.
    const struct {
        float r;
        int32_t n;
        float phase;
        int32_t number;
    } cases[] = {{30, 0, 0, 0}, {30, 257, 0, 0}, {30, -1, 0, 0}, {inf, 8, 0, 0}, {nan, 8, 0, 0},
                 {30, 8, inf, 0}, {30, 8, nan, 0}, {30, 8, 0, -1}, {30, 8, 0, 9}};
    for (const auto& c : cases) {
        src_crypto_chain(st.get(), f(), 160, 60, c.r, c.n, "AB", 2, 0, 0, c.phase, c.number, "", 0, 1);
        EXPECT_EQ(memcmp(was.get(), st.get(), sizeof *st), 0) << c.r << " " << c.n << " " << c.phase;
        EXPECT_EQ(lit(), 0u);
    }
    // The circle to start from must be one of the table's 0 to 63.
    for (int32_t k : {64, 100, -1}) {
        src_crypto_chain(st.get(), f(), 160, 60, 30, 8, "AB", 2, k, 0, 0, 0, "", 0, 1);
        EXPECT_EQ(memcmp(was.get(), st.get(), sizeof *st), 0) << k;
    }
    // Far off the frame, huge radii: drawn and clipped, no fault.
    src_crypto_chain(st.get(), f(), 3e9f, -3e9f, 1e30f, 256, "ABCDEFGH", 8, 0, 0, 1e20f, 256, "+_+_+", 5, 1);
    // Nothing is checked after these two calls; the test is that they return.
    chain("Z", "", 1e9f, 1);
}

// The tree.

TEST_F(CryptoDrawings, TreeLettersTurnColourAndMarkTheirSegments)
{
    // Red is used by none of the segments, so a red pixel on the frame can only come from a mark.
    gfx_text_colour = 0xFF0000;
    const char* const words[] = {"abc", "zzz", "jjj"};
    // The first letter sets the turn, the colour and the mark. "a" turns by about 0.262, the sum
    // of its two terms, in the float and double steps written here. Its mark is a blank, so it has
    // a red entry on the sheet but no red pixel on the frame.
    const struct {
        int32_t level;
        const char* stroke;
        uint32_t screen;
        float turn;
        const char* sheet_mark;
        bool mark_drawn;
        const char* dot;
    } cases[] = {
        {0, "black", 0xFFFFFF, (float)((double)(0.0f - 0.13089969754219055f) + 0.392699081625), " ", false, "orange"},
        {1, "green", 0x00FF00, 0.0f, "||", true, "black"},
        {2, "black", 0xFFFFFF, -0.13089969754219055f, "|", true, "black"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(words[c.level]);
        fill(f(), 0);
        st->snap_svg[0] = 0;
        // One segment only: the first letter's, with the others off the frame.
        src_crypto_tree(st.get(), f(), 100, 60, 80, 0.0f, c.level, words, 3, 0, 1);
        const float ex = 100 + 80 * sinf(c.turn), ey = 60 + 80 * cosf(c.turn);
        char line[256];
        snprintf(line, sizeof line, "<line x1=\"100.000\" y1=\"60.000\" x2=\"%.3f\" y2=\"%.3f\" style=\"stroke:%s;",
                 (double)ex, (double)ey, c.stroke);
        EXPECT_EQ(svg().find(line), svg().find("<line")) << svg();
        // The mark and letter sit by the segment's middle. For "z", straight down from (100, 60)
        // to (100, 140), the middle is (100, 100), the frame's point (98, 97) and the sheet's (98,
        // 103).
        const float mx = (100 + ex) * 0.5f - 2, my = (60 + ey) * 0.5f - 3;
        char mark[128], letter[128], dot[128];
        snprintf(mark, sizeof mark, "<text x=\"%.3f\" y=\"%.3f\" fill=\"red\">%s</text>", (double)mx, (double)(my + 6),
                 c.sheet_mark);
        snprintf(letter, sizeof letter, "<text x=\"%.3f\" y=\"%.3f\" fill=\"grey\">%c</text>", (double)mx,
                 (double)(my + 6), words[c.level][0]);
        snprintf(dot, sizeof dot, "<text x=\"98.000\" y=\"61.000\" fill=\"%s\">.</text>", c.dot);
        EXPECT_NE(svg().find(mark), std::string::npos) << svg();
        EXPECT_LT(svg().find(mark), svg().find(letter)) << "the mark first, then the letter at its point";
        EXPECT_NE(svg().find(dot), std::string::npos) << svg();
        EXPECT_EQ(count(svg(), "fill=\"grey\""), 3u);
        char number[64];
        snprintf(number, sizeof number, "fill=\"black\">%d</text>", c.level + 1);
        EXPECT_EQ(count(svg(), number), 1u);
        // The segment's colour on the screen (mixed in at 255/256: the
        // channels that are 0 stay 0, the others are lit alike); the mark in
        // the text colour.
        const int32_t qx = (int32_t)(100 + 0.7f * (ex - 100)), qy = (int32_t)(60 + 0.7f * (ey - 60));
        bool coloured = false;
        for (int32_t dy = -1; dy <= 1; dy++)
            for (int32_t dx = -1; dx <= 1; dx++) {
                const uint32_t p = f()[(size_t)(qy + dy) * width() + qx + dx];
                bool same = (p & 0xFFFFFF) != 0;
                uint32_t level = 0;
                for (int32_t ch = 0; ch < 24; ch += 8) {
                    const uint32_t v = p >> ch & 255, want = c.screen >> ch & 255;
                    // For green, 0x00FE00 passes, while 0x00FEFE fails because a channel that
                    // should be 0 is lit.
                    same &= (v == 0) == (want == 0) && (v == 0 || level == 0 || v == level);
                    level = v ? v : level;
                }
                coloured |= same;
            }
        EXPECT_TRUE(coloured);
        EXPECT_EQ(pixels_of(0xFF0000) > 0, c.mark_drawn);
    }
}

TEST_F(CryptoDrawings, TreeBranchesDrawTheNextSixWordsAndStopAtLevel33)
{
    // Word 32 is the last that may be drawn. Its six branches would be words 33 to 38, numbered 34
    // to 39 on the sheet.
    std::vector<const char*> words(40, "mop");
    words[32] = "kiwi";
    src_crypto_tree(st.get(), f(), 160, 20, 60, 0.0f, 32, words.data(), 40, 1, 1);
    const std::vector<uint32_t> branched(f(), f() + (size_t)width() * height());
    EXPECT_EQ(count(svg(), "fill=\"black\">33</text>"), 1u);
    for (int32_t l = 34; l <= 39; l++)
        EXPECT_EQ(svg().find(">" + std::to_string(l) + "</text>"), std::string::npos) << l;
    fill(f(), 0);
    src_crypto_tree(st.get(), f(), 160, 20, 60, 0.0f, 32, words.data(), 40, 0, 0);
    // The same picture without branching shows that the branches left no pixels either.
    EXPECT_EQ(memcmp(branched.data(), f(), branched.size() * 4), 0);
}

TEST_F(CryptoDrawings, TreeWordsItCannotDrawDrawNothing)
{
    // In turn: too short, a capital, a digit, empty, no word, and a byte outside a to z. Only the
    // last word can be drawn.
    const char* const words[] = {"ab", "aBc", "a1c", "", nullptr, "m\xe9n", "abc"};
    const auto was = std::make_unique<src_crypto_state>(*st);
    for (int32_t level : {0, 1, 2, 3, 4, 5, 7, 33, -1, 1000})
        src_crypto_tree(st.get(), f(), 160, 20, 60, 0.0f, level, words, 7, 0, 1);
    // A level at or past the count, or no list.
    src_crypto_tree(st.get(), f(), 160, 20, 60, 0.0f, 6, words, 6, 0, 1);
    src_crypto_tree(st.get(), f(), 160, 20, 60, 0.0f, 0, nullptr, 7, 1, 1);
    EXPECT_EQ(memcmp(was.get(), st.get(), sizeof *st), 0);
    EXPECT_EQ(lit(), 0u);
    // A branching word whose side words are missing draws itself alone.
    src_crypto_tree(st.get(), f(), 160, 20, 60, 0.0f, 6, words, 7, 1, 1);
    EXPECT_GT(lit(), 0u);
    // Three letters are the word "abc" itself, with nothing from the branches past the list's end.
    EXPECT_EQ(count(svg(), "fill=\"grey\""), 3u);
}

TEST_F(CryptoDrawings, ASevenWordFigureMatchesItsGoldens)
{
    size(200, 150);
    const char* const words[] = {"harbour", "lantern", "quiet", "ember", "violet", "yonder", "bright"};
    // Seven words are just enough for the first word and its six branches.
    src_crypto_tree(st.get(), f(), 60, 6, 40, 0.2f, 0, words, 7, 1, 1);
    expect_golden("crypto_tree", f());
    const std::string path = std::string(test_source_dir()) + "/tests/data/sources/crypto_tree.svg";
    if (golden_write_requested()) {
        // Written in binary so that line ends are stored unchanged and the byte comparison holds
        // on each platform.
        std::ofstream(path, std::ios::binary) << svg();
    } else {
        const std::vector<uint8_t> want = test_read_file(path);
        EXPECT_EQ(svg(), std::string(want.begin(), want.end()));
    }
}

}  // namespace
