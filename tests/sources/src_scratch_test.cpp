// The scratch source: the marks a reset makes, their ageing and drift, and
// the brush and line profiles a render draws.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/plat_rand.h"
#include "sources/generative/src_scratch.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"

namespace {

// The fixture adds two views of a slot's state block to the harness: typed records that a test can
// poke, and raw bytes that a test can compare. Poking goes straight into the live block, so the
// next tick or render works from the changed values.
struct ScratchTest : SourceTest {
    scratch_state* st(int32_t slot) { return state<scratch_state>(slot); }
    // This is a copy of the whole block, so a snapshot taken before a call stays as it was while
    // the block changes. Comparing two snapshots catches a change in any byte, including fields no
    // test names.
    std::vector<uint8_t> bytes(int32_t slot)
    {
        return std::vector<uint8_t>(state<uint8_t>(slot), state<uint8_t>(slot) + sizeof(scratch_state));
    }
    // All four bytes of a pixel count, so a result of 0 means that the alpha is 0 as well as the
    // colour.
    size_t nonzero(int32_t slot)
    {
        size_t n = 0;
        for (size_t i = 0; i < (size_t)width() * height(); i++)
            n += frame(slot)[i] != 0;
        return n;
    }
    // The grey level of a pixel (marks are white: B = G = R).
    uint32_t level(int32_t slot, int32_t x, int32_t y)
    {
        uint32_t p = pixel(slot, x, y);
        // These are EXPECTs because ASSERT can't be used in a method that returns a value. After a
        // mismatch the blue byte is still returned.
        EXPECT_EQ(p & 255, p >> 8 & 255);
        EXPECT_EQ(p & 255, p >> 16 & 255);
        return p & 255;
    }
};

TEST_F(ScratchTest, ABlockNeverResetStaysBlack)
{
    // The frame starts with non-zero pixels, so a count of 0 shows that the render overwrote them
    // and didn't just leave an empty frame alone.
    fill(frame(0), 0x40404040);
    render(src_scratch_proc, 0);
    EXPECT_EQ(nonzero(0), 0u);
}

TEST_F(ScratchTest, ResetMakesMarksInTheirRanges)
{
    size(200, 100);
    for (uint32_t seed : {1u, 2u, 99u}) {
        // Seeding has to come before place, since the reset takes its random values from this
        // generator. Each seed then gives a repeatable set of marks.
        crt_srand(seed);
        place(src_scratch_proc, 0);
        for (const scratch_stroke& s : st(0)->stroke) {
            EXPECT_EQ(s.pieces, 5.0f);
            EXPECT_GE(s.start[0], 0.0f);
            EXPECT_LT(s.start[0], 200.0f);
            EXPECT_GE(s.start[1], 0.0f);
            EXPECT_LT(s.start[1], 100.0f);
            EXPECT_GE(s.life, 50);
            EXPECT_LE(s.life, 449);
            EXPECT_GE(s.brightness, 32);
            EXPECT_LE(s.brightness, 223);
            // Each piece ends halfway between its pull and the next one's.
            for (int32_t k = 0; k + 1 < SCRATCH_PIECES; k++) {
                // The loop stops one piece early because the last piece has no next one to meet.
                // Pulls at 10 and 20, for example, put the end at 15.
                EXPECT_EQ(s.piece[k].end_x, (s.piece[k].ctrl_x + s.piece[k + 1].ctrl_x) * 0.5f);
                EXPECT_EQ(s.piece[k].end_y, (s.piece[k].ctrl_y + s.piece[k + 1].ctrl_y) * 0.5f);
            }
        }
        for (const scratch_line& l : st(0)->line) {
            EXPECT_GE(l.x, 0.0f);
            EXPECT_LT(l.x, 200.0f);
            // The bounds add two parts, giving a speed from -0.1875 to 0.1865, so a line can drift
            // either way.
            EXPECT_GE(l.speed, -0.0625f - 0.125f);
            EXPECT_LE(l.speed, 0.0615f + 0.125f);
            EXPECT_GE(l.life, 200);
            EXPECT_LE(l.life, 599);
            EXPECT_GE(l.intensity, 32);
            EXPECT_LE(l.intensity, 159);
        }
    }
}

TEST_F(ScratchTest, ATickOfNothingChangesNothing)
{
    place(src_scratch_proc, 0);
    std::vector<uint8_t> before = bytes(0);
    tick(src_scratch_proc, 0, 0);
    EXPECT_EQ(bytes(0), before);
}

TEST_F(ScratchTest, MarksAgeMoveAndAreReplacedOnlyBelowZero)
{
    place(src_scratch_proc, 0);
    scratch_state* s = st(0);
    // One known life for all marks, far above the 8 units that the first three ticks take, leaves
    // only the marks set below to run out. It also makes the later 995 exact.
    for (scratch_stroke& k : s->stroke)
        k.life = 1000;
    for (scratch_line& l : s->line)
        l.life = 1000;
    s->stroke[0].life = 5;
    s->stroke[1].life = 1;
    s->line[0].life = 5;
    s->line[1].life = 1;
    // The speed is an exact binary fraction, so five units move the line by exactly -0.625 and the
    // position can be compared for equality.
    s->line[2].speed = -0.125f;
    float x2 = s->line[2].x;
    scratch_stroke stroke0 = s->stroke[0], stroke1 = s->stroke[1];
    scratch_line line0 = s->line[0];

    tick(src_scratch_proc, 0, 5);
    // Life 0 lives on; life 1 - 5 is replaced at once.
    EXPECT_EQ(s->stroke[0].life, 0);
    // Only the pieces are compared here, because the stroke's life has gone from 5 to 0 and the
    // whole record would differ.
    EXPECT_EQ(memcmp(s->stroke[0].piece, stroke0.piece, sizeof stroke0.piece), 0);
    EXPECT_EQ(s->line[0].life, 0);
    EXPECT_EQ(s->line[0].speed, line0.speed);
    EXPECT_NE(memcmp(&s->stroke[1], &stroke1, sizeof stroke1), 0);
    EXPECT_GE(s->stroke[1].life, 50);
    EXPECT_GE(s->line[1].life, 200);
    EXPECT_EQ(s->line[2].x, x2 + 5.0f * -0.125f);
    EXPECT_EQ(s->stroke[5].life, 995);

    // The marks left at life 0 now reach -1, the first value that gets them replaced.
    tick(src_scratch_proc, 0, 1);
    EXPECT_GE(s->stroke[0].life, 50);
    EXPECT_NE(memcmp(s->stroke[0].piece, stroke0.piece, sizeof stroke0.piece), 0);
    EXPECT_GE(s->line[0].life, 200);

    // Life 1 and a tick of 2: replaced at once.
    s->stroke[3].life = 1;
    scratch_stroke stroke3 = s->stroke[3];
    tick(src_scratch_proc, 0, 2);
    EXPECT_NE(memcmp(&s->stroke[3], &stroke3, sizeof stroke3), 0);
    EXPECT_GE(s->stroke[3].life, 50);

    // Lives far below zero are replaced, not wrapped.
    s->stroke[4].life = INT32_MIN;
    tick(src_scratch_proc, 0, 255);
    EXPECT_GE(s->stroke[4].life, 50);
}

TEST_F(ScratchTest, GoldenFramesAfterResetAndTicks)
{
    size(160, 120);
    crt_srand(1);
    place(src_scratch_proc, 0);
    render(src_scratch_proc, 0);
    expect_golden("scratch_reset", frame(0));
    // Ten ticks of 20 take 200 units. Strokes that began with a life below 200 have been replaced
    // by then, while a line, which begins with at least 200, has not yet gone below zero.
    for (int32_t i = 0; i < 10; i++)
        tick(src_scratch_proc, 0, 20);
    render(src_scratch_proc, 0);
    expect_golden("scratch_ticks", frame(0));
}

TEST_F(ScratchTest, TheBrightestMarksAreNeverFullyOpaque)
{
    size(64, 48);
    // With everything zeroed, the other strokes and lines have no brightness, so the columns
    // beside the two marks set below must stay black.
    memset(st(0), 0, sizeof(scratch_state));
    // One straight downward stroke at column 10 of the brightest kind.
    scratch_stroke& k = st(0)->stroke[0];
    k.pieces = 5.0f;
    k.brightness = 223;
    k.start[0] = 10.5f;
    k.start[1] = 4.0f;
    // Piece i pulls at row 7 + 6i and ends at row 10 + 6i. The pull lies midway between the ends,
    // which keeps the curve straight and evenly spaced.
    for (int32_t i = 0; i < SCRATCH_PIECES; i++)
        k.piece[i] = {10.5f, 4.0f + 6.0f * (float)i + 3.0f, 10.5f, 4.0f + 6.0f * (float)(i + 1)};
    // One line of the brightest kind centred on column 40.
    scratch_line& l = st(0)->line[0];
    l.x = 40.5f;
    l.intensity = 159;
    render(src_scratch_proc, 0);

    // The brush: b / 2, b, b / 2, b / 4 on columns 9 to 12, rows inside it.
    for (int32_t y = 8; y < 30; y++) {
        EXPECT_EQ(level(0, 8, y), 0u) << y;
        // Halving and quartering drop the remainder: 223 / 2 is 111 and 223 / 4 is 55.
        EXPECT_EQ(level(0, 9, y), 111u) << y;
        EXPECT_EQ(level(0, 10, y), 223u) << y;
        EXPECT_EQ(level(0, 11, y), 111u) << y;
        EXPECT_EQ(level(0, 12, y), 55u) << y;
        EXPECT_EQ(level(0, 13, y), 0u) << y;
    }
    // The line: I / 8, I / 4, I, I / 2, I / 4 on columns 38 to 42, every row
    // the primitive draws.
    for (int32_t y = 0; y < 47; y++) {
        EXPECT_EQ(level(0, 37, y), 0u) << y;
        // In whole numbers 159 / 8 is 19, 159 / 4 is 39 and 159 / 2 is 79.
        EXPECT_EQ(level(0, 38, y), 19u) << y;
        EXPECT_EQ(level(0, 39, y), 39u) << y;
        EXPECT_EQ(level(0, 40, y), 159u) << y;
        EXPECT_EQ(level(0, 41, y), 79u) << y;
        EXPECT_EQ(level(0, 42, y), 39u) << y;
        EXPECT_EQ(level(0, 43, y), 0u) << y;
    }
    uint32_t brightest = 0;
    for (int32_t y = 0; y < height(); y++)
        for (int32_t x = 0; x < width(); x++)
            brightest = std::max(brightest, level(0, x, y));
    EXPECT_EQ(brightest, 223u);
}

TEST_F(ScratchTest, MarksOffTheFrameAreClipped)
{
    place(src_scratch_proc, 0);
    for (scratch_stroke& k : st(0)->stroke) {
        // The start and all the points move by the same amount. If the pieces stayed behind, the
        // stroke would run back into the frame.
        k.start[0] += 5000.0f;
        for (scratch_piece& p : k.piece) {
            p.ctrl_x += 5000.0f;
            p.end_x += 5000.0f;
        }
    }
    for (scratch_line& l : st(0)->line)
        l.x = -3000.0f - l.x;
    fill(frame(0), 0x11111111);
    render(src_scratch_proc, 0);
    EXPECT_EQ(nonzero(0), 0u);
    // Records a pasted block might hold: counts beyond the pieces, values
    // that are no numbers.
    st(0)->stroke[0].pieces = 1e30f;
    st(0)->stroke[1].pieces = 7.5f;
    st(0)->stroke[2].start[0] = 1e38f;
    st(0)->line[0].x = 3e38f;
    st(0)->line[1].intensity = 100000;
    st(0)->stroke[3].brightness = -7;
    // The pixels of this render are not compared. The test asks only that it comes back from such
    // records.
    render(src_scratch_proc, 0);
}

TEST_F(ScratchTest, TwoSlotsAgeOnTheirOwn)
{
    place(src_scratch_proc, 0);
    place(src_scratch_proc, 1);
    EXPECT_NE(memcmp(st(0), st(1), sizeof(scratch_state)), 0);
    std::vector<uint8_t> one = bytes(1);
    // Twenty ticks of 30 take 600 units, more than the longest life a reset gives (449 for a
    // stroke, 599 for a line), so each mark first placed in slot 0 is replaced at least once while
    // slot 1 must not change.
    for (int32_t i = 0; i < 20; i++)
        tick(src_scratch_proc, 0, 30);
    EXPECT_EQ(bytes(1), one);
    EXPECT_TRUE(save(src_scratch_proc, 0).empty());
    // The snapshot is taken after the ticks, so it shows that neither a loaded line nor a key
    // press touches the block.
    std::vector<uint8_t> zero = bytes(0);
    load(src_scratch_proc, 0, "life,1");
    key(src_scratch_proc, 0, 'T');
    EXPECT_EQ(bytes(0), zero);
}

TEST_F(ScratchTest, EveryCommandReportsTheBlock)
{
    for (uint8_t cmd = 0; cmd <= 16; cmd++) {
        if (cmd == MOD_CMD_BUILD_GUI)
            continue;
        // A new context for each command keeps a block reported by an earlier command from passing
        // the check.
        module_ctx ctx{};
        call(src_scratch_proc, cmd, 0, &ctx);
        EXPECT_EQ(ctx.state_block, &scratch_block);
        EXPECT_EQ(ctx.state_size, (int32_t)sizeof(scratch_state));
    }
    module_ctx ctx{};
    // These calls go straight to the source with an empty context, without the harness filling in
    // a slot. The source must return and still report its block.
    src_scratch_proc(MOD_CMD_TICK, &ctx);
    src_scratch_proc(MOD_CMD_RENDER, &ctx);
    EXPECT_EQ(ctx.state_block, &scratch_block);
}

// It saves no lines and takes none: lines far off change nothing, and the
// marks render at both ends of the clock.
TEST_F(ScratchTest, LinesFarOffAreHeldWhereRead)
{
    const src_extremes_seen seen =
        src_play_extremes(*this, src_scratch_proc, 0, {"speed,512666666666", "life,-99999999999"});
    for (const std::vector<std::string>& saved : seen.saved)
        EXPECT_TRUE(saved.empty());
}

}  // namespace
