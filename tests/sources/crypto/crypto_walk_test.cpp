// The crypto walk: the graph and key bits every reset builds, the key text
// and its fingerprint, the walk's moves and their document elements, the
// turn of every node, the reverse search and its limits, and the knobs.
#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/picture_load.h"
#include "platform/plat_rand.h"
#include "sources/crypto/crypto_graph.h"
#include "sources/crypto/crypto_input.h"
#include "sources/crypto/src_crypto.h"
#include "tests/sources/source_harness.h"

namespace {

// The key picture: 16 x 16 grey, zeros and others mixed.
uint32_t key_byte(int32_t x, int32_t y)
{
    // A key bit is whether a byte is non-zero, so the values themselves don't matter: pixel (0,0)
    // gives 0, and pixel (1,0) gives 5 % 7 = 5, hence 91 and a 1. About four in seven bytes are
    // non-zero.
    return (x * 5 + y * 3) % 7 < 3 ? 0 : (uint32_t)(90 + x);
}

// The search as a plain scan of the 28 nodes at every call: what the source's
// indexed search must match call for call.
bool ref_usable(const crypto_graph_node& n)
{
    // The count is a divisor and cur an index in the turn, so both are checked before any use.
    if (n.count < 1 || n.count > 8 || n.cur < 0 || n.cur >= n.count)
        return false;
    // One bad target makes the whole node unusable, even if its current edge is good.
    for (int32_t j = 0; j < n.count; j++)
        if (n.next[j] < 0 || n.next[j] >= CRYPTO_NODES)
            return false;
    return true;
}

// Steps cur in direction dir to the next open edge and returns 1, or 0 if none is open. The last
// of the count steps comes back to the starting edge, so a node with a single open edge turns onto
// itself, and a node without any keeps its cur.
int32_t ref_turn(crypto_graph_node& n, int32_t dir)
{
    if (!ref_usable(n))
        return 0;
    for (int32_t t = 0; t < n.count; t++) {
        // Adding the count keeps the dividend from going negative: cur 0 with dir -1 and 4 edges
        // gives 3.
        n.cur = (n.cur + dir + n.count) % n.count;
        if (n.edge_on[n.cur] == 1)
            return 1;
    }
    return 0;
}

// Undoes the walk from the end of position p. A move turns a node and then leaves by its current
// edge, so a node whose current edge leads to target may have made the last move; it is turned
// back and becomes the next target. After a position's last step back, the node reached gives that
// position's bit and the search goes on to p - 1.
int32_t ref_solve(src_crypto_state* st, int32_t p, int32_t depth, int32_t target, int32_t* calls)
{
    // Each entry costs one call, and an exhausted budget returns before the decrement, so the
    // count stops at 0.
    if (*calls <= 0)
        return 0;
    (*calls)--;
    // Below position 0 the chain is complete, and it wins if the first CRYPTO_SOLVE_BITS guesses
    // equal the key.
    if (p == -1)
        return memcmp(st->guess_bits, st->key_bits, CRYPTO_SOLVE_BITS) == 0;
    if (p < 0 || p >= CRYPTO_KEY_BITS)
        return 0;
    // At depth 0 the argument is ignored and the position's recorded end node is used, which is
    // why callers pass -1.
    if (depth == 0)
        target = st->path[p];
    // An unfinished position has path -1 and fails here, having cost one call.
    if (target < 0 || target >= CRYPTO_NODES)
        return 0;
    // The descending order is part of what is compared: it decides which chain is found first and
    // how many calls are spent.
    for (int32_t n = CRYPTO_NODES - 1; n >= 0; n--) {
        crypto_graph_node& node = st->nodes[n];
        // The turn has to be the last condition, because it changes the node and may happen only
        // to one that really leads to target.
        if (n == target || !ref_usable(node) || node.next[node.cur] != target || !ref_turn(node, -1))
            continue;
        int32_t found;
        if (depth >= CRYPTO_POS_STEPS - 1) {
            st->guess_bits[p] = node.key;
            // The guess is stored first, then a wrong bit ends this branch at once. Positions from
            // CRYPTO_SOLVE_BITS up accept either bit.
            found = p < CRYPTO_SOLVE_BITS && node.key != st->key_bits[p] ? 0 : ref_solve(st, p - 1, 0, -1, calls);
        } else {
            found = ref_solve(st, p, depth + 1, n, calls);
        }
        // A win returns without undoing, so the nodes stay turned back along the winning chain.
        if (found)
            return 1;
        // Puts the node back before the next candidate is tried. This is an exact inverse as long
        // as cur stood on an open edge before the backward turn.
        ref_turn(node, 1);
    }
    return 0;
}

// Runs the module on a key picture made here, with one freshly placed instance in slot 0. The
// module's pictures are globals, so they are released both before the start and at the end.
struct CryptoWalk : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        for (picture& p : src_crypto_pics)
            dpack_picture_release(&p);
        // Must be written before the start, which loads the pictures.
        put_tga8("dat/crypto/ltcpriv.tga", 16, 16, key_byte);
        start(src_crypto_proc, "crypto");
        ASSERT_NE(src_crypto_pics[CRYPTO_PIC_KEY].pixels, nullptr);
        place(src_crypto_proc, 0);
    }
    void TearDown() override
    {
        for (picture& p : src_crypto_pics)
            dpack_picture_release(&p);
        SourceTest::TearDown();
    }
    src_crypto_state* st() { return state<src_crypto_state>(0); }
    // A key press; what it appended to the walk document.
    std::string press(uint8_t k, uint8_t ctrl = 0)
    {
        const std::string before = st()->walk_svg;
        // The document may only grow during a press; a restart or a changed earlier byte fails the
        // prefix comparison below.
        key(src_crypto_proc, 0, k, ctrl);
        const std::string after = st()->walk_svg;
        EXPECT_EQ(after.compare(0, before.size(), before), 0);
        return after.substr(before.size());
    }
    // The moves of positions up to last, each finished: four moves, then the
    // press that goes on to the next position (not after the last).
    void walk_to(int32_t last)
    {
        for (int32_t p = 0; p <= last; p++) {
            // Expects a fresh walk at position 0. A failed ASSERT leaves just this helper, not the
            // test that called it. Walking to 84 takes 85 * 4 + 84 = 424 presses.
            ASSERT_EQ(st()->path_pos, p);
            for (int32_t m = 0; m < 4; m++)
                press(' ');
            if (p < last)
                press(' ');
        }
    }
    // The current edge of every node, for comparing the graph before and after a search or a
    // press.
    std::vector<int32_t> curs(const src_crypto_state* s)
    {
        std::vector<int32_t> c;
        for (const crypto_graph_node& n : s->nodes)
            c.push_back(n.cur);
        return c;
    }
    std::string line_text(float x1, float y1, float x2, float y2)
    {
        char t[256];
        snprintf(t, sizeof t,
                 "<line x1=\"%.3f\" y1=\"%.3f\" x2=\"%.3f\" y2=\"%.3f\" "
                 "style=\"stroke:black;stroke-width:1;stroke-linecap:round;opacity:1\"/>\n",
                 (double)x1, (double)y1, (double)x2, (double)y2);
        return t;
    }
    // CRC-32 of the key text as eight hex digits, computed here independently of the module's log
    // line.
    std::string fingerprint(const src_crypto_state* s)
    {
        char text[CRYPTO_KEY_TEXT], fp[16];
        src_crypto_key_text(s, text);
        snprintf(fp, sizeof fp, "%08x", (unsigned)crc32(0L, (const Bytef*)text, (uInt)strlen(text)));
        return fp;
    }
};

TEST_F(CryptoWalk, EveryResetBuildsTheGraphAndTheKeyBits)
{
    // Starts after SetUp's own placing, so the log holds the output of the second reset alone.
    testing::internal::CaptureStderr();
    place(src_crypto_proc, 0);
    const std::string log = testing::internal::GetCapturedStderr();
    const src_crypto_state* s = st();
    EXPECT_EQ(s->node_count, 28);
    int32_t keys[2] = {};
    for (int32_t i = 0; i < 28; i++) {
        const crypto_graph_node& n = s->nodes[i];
        SCOPED_TRACE("node " + std::to_string(i));
        // Every node starts on an open edge, which lets a turn back undo a turn on.
        EXPECT_EQ(n.edge_on[0], 1);
        EXPECT_EQ(n.cur, 0);
        EXPECT_TRUE(n.count == 4 || n.count == 5);
        EXPECT_TRUE(n.x >= 727 && n.x <= 1227 && n.y >= 252 && n.y <= 764);
        for (int32_t j = 0; j < 8; j++) {
            if (j >= n.count) {
                EXPECT_EQ(n.next[j], 0);
                EXPECT_EQ(n.edge_on[j], 0);
                continue;
            }
            EXPECT_TRUE(n.edge_on[j] == 0 || n.edge_on[j] == 1);
            ASSERT_TRUE(n.next[j] >= 0 && n.next[j] < 28);
            // Every edge runs both ways, but 0 to 3.
            const crypto_graph_node& back = s->nodes[n.next[j]];
            bool found = false;
            for (int32_t k = 0; k < back.count; k++)
                found |= back.next[k] == i;
            // The exception is one-way: node 3 must not list node 0.
            EXPECT_EQ(found, !(i == 0 && n.next[j] == 3)) << "to " << n.next[j];
        }
        // An ASSERT, since the key indexes the two counters next.
        ASSERT_LE(n.key, 1);
        keys[n.key]++;
    }
    // Both bits must occur among the nodes, because each position starts on a node that carries
    // its key bit.
    EXPECT_GT(keys[0], 0);
    EXPECT_GT(keys[1], 0);
    const uint8_t* bytes = pic_px8(&src_crypto_pics[CRYPTO_PIC_KEY]);
    int32_t ones = 0;
    for (int32_t p = 0; p < 256; p++) {
        EXPECT_EQ(s->key_bits[p], bytes[p] ? 1 : 0) << p;
        EXPECT_EQ(s->pos_steps[p], 4);
        // Stays -1 until the position's fourth move records its end node.
        EXPECT_EQ(s->path[p], -1);
        ones += s->key_bits[p];
    }
    EXPECT_GT(ones, 64);
    EXPECT_LT(ones, 192);
    EXPECT_EQ(s->path_pos, 0);
    EXPECT_EQ(s->path_left, 4);
    EXPECT_EQ(s->path_moved, 1);
    ASSERT_TRUE(s->path_node >= 0 && s->path_node < 28);
    EXPECT_EQ(s->nodes[s->path_node].key, s->key_bits[0]);
    // The log shows the key's fingerprint, never the key.
    EXPECT_NE(log.find("priv key: " + fingerprint(s) + "\n"), std::string::npos) << log;
    char text[CRYPTO_KEY_TEXT];
    src_crypto_key_text(s, text);
    // Skips the "b0" prefix, so the hex digits themselves are searched for.
    EXPECT_EQ(log.find(text + 2), std::string::npos);
    // The module's block holds the same graph.
    EXPECT_EQ(memcmp(crypto_block.nodes, s->nodes, sizeof s->nodes), 0);
}

struct CryptoKey : SourceTest {};

TEST_F(CryptoKey, TheKeyTextFromThePicture)
{
    const std::string zeros(64, '0');
    struct key_case {
        const char* what;
        picture* pic;
        std::string text;
        bool warned;
    };
    picture none{};
    // Byte p of the picture sets bit p of a 256-bit number printed highest digit first: byte 0
    // shows as a final 01, byte 8 as a final 0100, byte 255 as a leading 80. A 32-bit picture
    // counts four bytes per pixel, so 8 x 8 gives 256 and pixel 0's green is byte 1, a final 02.
    // With fewer than 256 bytes the key is all zero, even if the bytes present are not.
    const std::vector<key_case> cases = {
        {"all zero", make_pic8(16, 16, [](int32_t, int32_t) { return 0u; }), "b0" + zeros, false},
        {"none zero", make_pic8(16, 16, [](int32_t x, int32_t) { return 1u + (uint32_t)x; }),
         "b0" + std::string(64, 'f'), false},
        {"byte 0 alone", make_pic8(16, 16, [](int32_t x, int32_t y) { return x + y == 0 ? 7u : 0u; }),
         "b0" + zeros.substr(2) + "01", false},
        {"byte 255 alone", make_pic8(16, 16, [](int32_t x, int32_t y) { return x == 15 && y == 15 ? 1u : 0u; }),
         "b080" + zeros.substr(2), false},
        {"32-bit, pixel 0's green", make_pic32(8, 8, [](int32_t x, int32_t y) { return x + y == 0 ? 0x100u : 0u; }),
         "b0" + zeros.substr(2) + "02", false},
        {"32-bit, byte 8 (pixel 2's blue)",
         make_pic32(8, 8, [](int32_t x, int32_t y) { return x == 2 && y == 0 ? 0x1u : 0u; }),
         "b0" + zeros.substr(4) + "0100", false},
        {"255 bytes", make_pic8(15, 17, [](int32_t, int32_t) { return 1u; }), "b0" + zeros, true},
        {"missing", &none, "b0" + zeros, true},
        {"null", nullptr, "b0" + zeros, true},
    };
    auto st = std::make_unique<src_crypto_state>();
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stale non-zero memory shows up any field the initialisation relies on but doesn't set.
        memset(st.get(), 0x5A, sizeof *st);
        testing::internal::CaptureStderr();
        src_crypto_graph_init(st.get(), c.pic);
        const std::string log = testing::internal::GetCapturedStderr();
        char text[CRYPTO_KEY_TEXT];
        src_crypto_key_text(st.get(), text);
        EXPECT_EQ(std::string(text), c.text);
        // The prefix is 10 characters and the key text 66: "b0" and 64 hex digits.
        EXPECT_EQ(strlen("priv key: ") + strlen(text), 76u);
        EXPECT_EQ(log.find("WARNING (crypto)") != std::string::npos, c.warned) << log;
        char fp[32];
        snprintf(fp, sizeof fp, "priv key: %08x\n", (unsigned)crc32(0L, (const Bytef*)text, 66));
        EXPECT_NE(log.find(fp), std::string::npos) << log;
        // Holds for the all-zero and the all-one key as well, as the graph has nodes of both
        // kinds.
        EXPECT_EQ(st->nodes[st->path_node].key, st->key_bits[0]);
    }
}

TEST_F(CryptoWalk, FourPressesWalkAPositionAndTheFifthMovesOn)
{
    std::vector<std::string> added;
    for (int32_t m = 0; m < 4; m++) {
        // Read before the press, which replaces path_node.
        const int32_t a = st()->path_node;
        const std::string got = press(' ');
        const int32_t b = st()->path_node;
        const crypto_graph_node& from = st()->nodes[a];
        // The press turns the node first and leaves by the new edge, so afterwards cur still names
        // the edge taken. The reverse search depends on this.
        EXPECT_EQ(from.next[from.cur], b) << m;
        EXPECT_EQ(from.edge_on[from.cur], 1) << m;
        // Position 0 offsets its lines by (0, -32).
        const std::string want = m < 2 ? "<!-- ? -->\n"
                                       : line_text((float)from.x, (float)from.y - 32, (float)st()->nodes[b].x,
                                                   (float)st()->nodes[b].y - 32);
        EXPECT_EQ(got, want) << m;
        EXPECT_EQ(st()->path_moved, 0);
        EXPECT_EQ(st()->path_left, 3 - m);
        // The end node is recorded at the fourth move alone, so a search can't start from a
        // half-walked position.
        EXPECT_EQ(st()->path[0], m == 3 ? b : -1);
    }
    const std::vector<int32_t> before = curs(st());
    testing::internal::CaptureStderr();
    EXPECT_EQ(press(' '), "");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("pos: 1\n"), std::string::npos) << log;
    // Moving on picks a new start node but turns nothing.
    EXPECT_EQ(curs(st()), before);
    EXPECT_EQ(st()->path_pos, 1);
    EXPECT_EQ(st()->path_left, 4);
    EXPECT_EQ(st()->path_moved, 1);
    EXPECT_EQ(st()->nodes[st()->path_node].key, st()->key_bits[1]);
}

TEST_F(CryptoWalk, LinesAreOffsetByThePositionsAngle)
{
    // The offset goes once round in 128 positions, 32 positions to a quarter turn, with radius 32;
    // from position 128 on the radius is 16.
    const struct {
        int32_t pos;
        float dx, dy;
    } cases[] = {{0, 0, -32}, {32, 32, 0}, {64, 0, 32}, {96, -32, 0}, {128, 0, -16}, {160, 16, 0},
                 {192, 0, 16}, {224, -16, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos);
        st()->path_pos = c.pos;
        // Two moves left, because the first two moves of a position write a comment and no line.
        st()->path_left = 2;
        st()->path_node = 9;
        const crypto_graph_node& a = st()->nodes[9];
        const std::string got = press(' ');
        const crypto_graph_node& b = st()->nodes[st()->path_node];
        EXPECT_EQ(got, line_text((float)a.x + c.dx, (float)a.y + c.dy, (float)b.x + c.dx, (float)b.y + c.dy));
    }
}

TEST_F(CryptoWalk, STurnsEveryNodeOneOpenEdgeOn)
{
    press(' ');
    // A copy from before the press, from which each expected edge is worked out.
    const auto was = std::make_unique<src_crypto_state>(*st());
    press('S');
    EXPECT_EQ(st()->path_node, 27);
    for (int32_t i = 0; i < 28; i++) {
        const crypto_graph_node& n = was->nodes[i];
        // At least one step, then on past closed edges, wrapping at the count. The loop ends
        // because edge 0 is open in every node after a reset.
        int32_t want = n.cur;
        do
            want = (want + 1) % n.count;
        while (n.edge_on[want] != 1);
        EXPECT_EQ(st()->nodes[i].cur, want) << i;
    }
}

TEST_F(CryptoWalk, TheSearchFindsTheKeyBitsOfEightyFivePositions)
{
    walk_to(84);
    ASSERT_EQ(st()->path_left, 0);
    // The search turns nodes and writes guesses, so it works on a copy and leaves the instance as
    // walked for the D key.
    auto copy = std::make_unique<src_crypto_state>(*st());
    int32_t calls = CRYPTO_SOLVE_CALLS;
    EXPECT_EQ(src_crypto_solve(copy.get(), 84, 0, -1, &calls), 1);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(memcmp(copy->guess_bits, copy->key_bits, 85), 0);
    // The D key: one fingerprint line, the win, the time.
    testing::internal::CaptureStderr();
    press('D');
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("PRIV: " + fingerprint(st()) + "\n"), std::string::npos) << log;
    // The first and the last occurrence coincide, so the line was logged exactly once.
    EXPECT_EQ(log.find("PRIV:"), log.rfind("PRIV:")) << log;
    EXPECT_NE(log.find("DONE:  <---------- WIN\n"), std::string::npos) << log;
    EXPECT_NE(log.find("time: "), std::string::npos) << log;
    EXPECT_EQ(memcmp(st()->guess_bits, st()->key_bits, 85), 0);
    // The D key searches without moving the walk.
    EXPECT_EQ(st()->path_pos, 84);
}

TEST_F(CryptoWalk, AFailedOrSpentSearchRestoresEveryNode)
{
    walk_to(10);
    const std::vector<int32_t> before = curs(st());
    auto copy = std::make_unique<src_crypto_state>(*st());
    int32_t calls = CRYPTO_SOLVE_CALLS;
    // The entries from 11 on were never guessed: no chain can win.
    EXPECT_EQ(src_crypto_solve(copy.get(), 10, 0, -1, &calls), 0);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(curs(copy.get()), before);
    // A budget spent half-way fails the same way.
    for (int32_t budget : {1, 7, 40}) {
        auto again = std::make_unique<src_crypto_state>(*st());
        calls = budget;
        EXPECT_EQ(src_crypto_solve(again.get(), 10, 0, -1, &calls), 0) << budget;
        EXPECT_EQ(calls, 0) << budget;
        EXPECT_EQ(curs(again.get()), before) << budget;
    }
    // An unfinished position searches from -1 and fails at once.
    press(' ');
    // The first press goes on to position 11 and this one makes a single move, so path[11] is
    // still -1.
    press(' ');
    calls = 5;
    EXPECT_EQ(src_crypto_solve(st(), 11, 0, -1, &calls), 0);
    // The one call spent is the entry that met the missing end node.
    EXPECT_EQ(calls, 4);
}

// The search keeps, for every node, the nodes whose edge leads into it, so a
// call looks only at those: it finds, spends and turns exactly what a scan
// of every node at every call does, won, failed or out of budget, on walks
// of several lengths, after S presses and with some nodes' tables broken.
TEST_F(CryptoWalk, TheIndexedSearchMatchesAPlainScan)
{
    struct Case {
        // The walk is not reset between cases, so a smaller value after a larger one could not be
        // reached.
        int32_t walked;    // positions walked before (ascending)
        int32_t p;
        int32_t budget;
        int32_t turn_all;  // S presses before the search
        int32_t broken;    // node whose table is made unusable, -1 none
    };
    const Case cases[] = {
        {10, 10, 4000, 0, -1},   {84, 84, CRYPTO_SOLVE_CALLS, 0, -1}, {84, 84, 3000, 0, -1},
        {84, 84, 20000, 0, 5},   {84, 84, 20000, 0, 27},              {84, 84, 50000, 1, -1},
        {84, 60, 50000, 0, -1},  {100, 100, 200000, 0, -1},           {100, 100, 50000, 3, -1},
    };
    int32_t wins = 0, spent = 0;
    for (const Case& c : cases) {
        // Stops when the wanted position has all its moves made; a case with the same position as
        // the one before presses nothing.
        while (st()->path_pos < c.walked || st()->path_left > 0 || st()->path_pos < 0)
            press(' ');
        ASSERT_EQ(st()->path_pos, c.walked);
        auto a = std::make_unique<src_crypto_state>(*st());
        for (int32_t i = 0; i < c.turn_all; i++)
            src_crypto_turn_all(a.get());
        // CRYPTO_NODES is one past the last valid index, so the node becomes unusable for both
        // searches.
        if (c.broken >= 0)
            a->nodes[c.broken].next[0] = CRYPTO_NODES;
        // Copied after the turns and the damage, so both searches start from identical states.
        auto b = std::make_unique<src_crypto_state>(*a);
        int32_t calls_a = c.budget, calls_b = c.budget;
        const int32_t found = src_crypto_solve(a.get(), c.p, 0, -1, &calls_a);
        EXPECT_EQ(found, ref_solve(b.get(), c.p, 0, -1, &calls_b)) << c.p << " " << c.budget;
        // Equal remaining budgets show that both searches tried the same number of branches, not
        // just that they agreed on the result.
        EXPECT_EQ(calls_a, calls_b) << c.p << " " << c.budget;
        EXPECT_EQ(curs(a.get()), curs(b.get())) << c.p << " " << c.budget;
        EXPECT_EQ(memcmp(a->guess_bits, b->guess_bits, CRYPTO_KEY_BITS), 0) << c.p << " " << c.budget;
        wins += found;
        spent += calls_a == 0;
    }
    // Both ends are covered: searches that win and searches out of budget.
    EXPECT_GE(wins, 1);
    EXPECT_GE(spent, 2);
}

TEST_F(CryptoWalk, ZeroedOrBrokenGraphsNeitherFaultNorHang)
{
    src_crypto_state& s = *st();
    // With a count of 0 no node can turn, so no move is possible.
    memset(s.nodes, 0, sizeof s.nodes);
    memset(s.key_bits, 0, sizeof s.key_bits);
    memset(s.path, 0, sizeof s.path);
    s.path_pos = s.path_left = s.path_node = 0;
    for (uint8_t k : {' ', 'S', 'D', ' ', ' ', 'D', 'S'})
        press(k);
    // The first space finds no moves left and goes on to position 1. The later ones have moves
    // left but can't make any, so the position stays.
    EXPECT_EQ(s.path_pos, 1);
    // Broken tables: no turn, no move.
    place(src_crypto_proc, 0);
    // Four different faults: a count above 8, a target past the last node, a negative cur and a
    // negative target. The bad targets in nodes 4 and 6 are not on the current edge, yet they
    // still block the node.
    s.nodes[3].count = 9;
    s.nodes[4].next[2] = 40;
    s.nodes[5].cur = -3;
    s.nodes[6].next[1] = -1;
    for (int32_t n : {3, 4, 5, 6}) {
        const crypto_graph_node was = s.nodes[n];
        s.path_node = n;
        // A move made from here would draw a line, so the empty result shows that none took place.
        s.path_left = 2;
        EXPECT_EQ(press(' '), "") << n;
        EXPECT_EQ(s.path_node, n);
        EXPECT_EQ(s.path_left, 2);
        EXPECT_EQ(memcmp(&was, &s.nodes[n], sizeof was), 0);
    }
    // An index past the node table must be refused before the node is read.
    s.path_node = 99;
    EXPECT_EQ(press(' '), "");
    press('S');
    press('D');
    // At position 256 the search starts from 255; nothing is written past
    // the tables.
    s.path_pos = 256;
    // With no moves left a space tries to go on, but 255 is the last key position, so 256 stays.
    s.path_left = 0;
    press('D');
    press(' ');
    EXPECT_EQ(s.path_pos, 256);
    s.path_pos = -7;
    press(' ');
    // A negative position is brought back to the start of the walk.
    EXPECT_EQ(s.path_pos, 0);
}

TEST_F(CryptoWalk, ABitNoNodeCarriesStopsAfter256Draws)
{
    for (crypto_graph_node& n : st()->nodes)
        n.key = 0;
    // Position 1 now needs a 1, which no node carries.
    st()->key_bits[1] = 1;
    // Makes the next press go on to position 1 and draw its start node.
    st()->path_left = 0;
    const uint64_t before = crt_rand_draws();
    press(' ');
    // The draws are bounded; after 256 misses the press returns with a valid node all the same.
    EXPECT_EQ(crt_rand_draws() - before, 256u);
    EXPECT_TRUE(st()->path_node >= 0 && st()->path_node < 28);
    // With one node carrying it, that node (drawn or found afterwards).
    st()->nodes[17].key = 1;
    // Back to position 0, so the press enters position 1 again and looks for the same bit.
    st()->path_pos = 0;
    st()->path_left = 0;
    press(' ');
    EXPECT_EQ(st()->path_node, 17);
}

TEST_F(CryptoWalk, KnobsStepTheModulesLevelsAndControlSilencesTheKeys)
{
    const struct {
        int32_t slot, knob, delta;
        uint8_t left;
        int32_t red, green, blue;
    } cases[] = {
        {0, 0, 3, 0, 24, 0, 0},   {0, 0, 3, 1, 48, 0, 0},  {0, 1, -2, 0, 0, -16, 0}, {0, 2, 1, 1, 0, 0, 16},
        {3, 0, 5, 0, 40, 0, 0},   {0, 3, 4, 0, 0, 0, 0},   {4, 0, 3, 0, 0, 0, 0},
    };
    // The instance's bytes before any event; levels live in the module's block, so neither knobs
    // nor silenced keys may change them.
    const std::vector<uint8_t> inst(state<uint8_t>(0), state<uint8_t>(0) + sizeof(src_crypto_state));
    for (const auto& c : cases) {
        // Levels add up from event to event, so each case starts from zero.
        crypto_block.levels = {};
        env = {};
        env.kind = MOD_EVENT_MIDI_CC;
        env.ctrl_left = c.left;
        // Each slot has a row of eight knobs: slot 3 reads from index 24. Slot 4 wraps to slot 0's
        // row here, and its zero result shows that it takes no knobs. A step is worth 8, or 16
        // with left control: 3 gives 24 or 48.
        env.knob_delta[(c.slot % 4) * 8 + c.knob] = (int8_t)c.delta;
        env.knob_changed[(c.slot % 4) * 8 + c.knob] = 1;
        call(src_crypto_proc, MOD_CMD_INPUT, c.slot);
        EXPECT_EQ(crypto_block.levels.red_level, c.red) << c.slot << " " << c.knob;
        EXPECT_EQ(crypto_block.levels.green_level, c.green) << c.slot << " " << c.knob;
        EXPECT_EQ(crypto_block.levels.blue_level, c.blue) << c.slot << " " << c.knob;
    }
    // The sum stays within 32 bits.
    crypto_block.levels.red_level = INT32_MAX - 10;
    crypto_block.levels.green_level = INT32_MIN + 1;
    env = {};
    env.kind = MOD_EVENT_MIDI_CC;
    // 100 steps are 800, well past the 10 and 1 left before the limits, so the levels must stop
    // there and not wrap.
    env.knob_delta[0] = 100;
    env.knob_delta[1] = -100;
    env.knob_changed[0] = env.knob_changed[1] = 1;
    call(src_crypto_proc, MOD_CMD_INPUT, 0);
    EXPECT_EQ(crypto_block.levels.red_level, INT32_MAX);
    EXPECT_EQ(crypto_block.levels.green_level, INT32_MIN);
    env = {};
    EXPECT_EQ(memcmp(inst.data(), state<uint8_t>(0), inst.size()), 0) << "knobs leave the instance";
    for (uint8_t k : {' ', 'D', 'S'})
        press(k, 1);
    // Lower-case letters and other keys do nothing, even without control.
    for (uint8_t k : {'A', 'd', 's', '\r'})
        press(k);
    EXPECT_EQ(memcmp(inst.data(), state<uint8_t>(0), inst.size()), 0);
}

}  // namespace
