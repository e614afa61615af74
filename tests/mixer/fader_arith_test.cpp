/*
 * Checks the mixing arithmetic of the faders byte by byte. A test fills the frames a and b, calls
 * blend with a type's name and a position, then reads the result from a and the inputs fetched
 * from calls. Because blend can overwrite a, tests that need the earlier pixels copy them first.
 * The offset fader gets the closest look, as it takes pixels from displaced places and may hand
 * over its result by exchanging frame pointers instead of writing into a.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/mem.h"
#include "fader_fixture.h"
#include "gfx/coltab.h"

namespace {

const char* const arith_types[] = {"cross", "add", "addsatur", "dif", "colorize", "alfa", "offset"};

using FaderArith = FaderTest;

// At position 0 only input A is fetched and at 255 only B, with the pixels of a unchanged; in
// between both are fetched, A first. The alfa type is the exception at 255, because B's own alpha
// can still let A show through.
TEST_F(FaderArith, EndsFetchOneInputAndLeaveAAlone)
{
    crt_srand(5);
    const char* const others[] = {"lumakey", "lumashade", "lumacut", "lumacutinv", "map", "stripe"};
    std::vector<const char*> types(std::begin(arith_types), std::end(arith_types));
    types.insert(types.end(), std::begin(others), std::end(others));
    for (const char* type : types) {
        a = random_frame();
        b = random_frame();
        frame_buf a0 = a;
        blend(type, 0);
        EXPECT_EQ(calls, "a") << type;
        EXPECT_EQ(a, a0) << type;
        blend(type, 255);
        if (strcmp(type, "alfa") == 0) {
            EXPECT_EQ(calls, "ab") << "alfa mixes at 255 too";
        } else {
            EXPECT_EQ(calls, "b") << type;
            EXPECT_EQ(a, a0) << type;
        }
        blend(type, 100);
        EXPECT_EQ(calls, "ab") << type;
    }
}

// The commands go straight to the type's proc without blend, so param and calls are set up by hand
// before each one. Deselect and input must neither touch the parameter nor fetch a frame.
TEST_F(FaderArith, SelectEmptiesTheParameterAndNothingElseActs)
{
    for (const char* type : arith_types) {
        fader_ctx ctx{};
        strcpy(ctx.param, "keep");
        fader_types[fader_type_find(type)].proc(FADER_CMD_SELECT, &ctx);
        EXPECT_STREQ(ctx.param, "") << type;
        for (uint8_t cmd : {FADER_CMD_DESELECT, FADER_CMD_INPUT}) {
            strcpy(ctx.param, "keep");
            calls.clear();
            fader_types[fader_type_find(type)].proc(cmd, &ctx);
            EXPECT_STREQ(ctx.param, "keep") << type;
            EXPECT_EQ(calls, "") << type;
        }
    }
}

// Byte-wise expectations on one pixel pair, all four bytes.
struct ByteCase {
    const char* type;
    // The position, the byte filling a, the byte filling b and the byte expected in a afterwards.
    int p, x, y, expect;
};

TEST_F(FaderArith, ByteFormulas)
{
    // Sums above 255 fold back as 511 - sum, so 300 gives 211; differences below 0 fold as -d - 1,
    // so -10 gives 9. At 127 add and dif count b in full, while at 126 add weighs it 126 / 128:
    // 100 becomes 98, and 200 + 98 folds to 213. Colorize runs from a through the product to b:
    // 200 x 100 / 256 = 78, halfway from 200 is 139, and halfway on to 100 is 89.
    const ByteCase cases[] = {
        {"add", 127, 200, 100, 211},            // 300 folds back
        {"add", 126, 100, 100, 100 + 126 * 100 / 128},
        {"add", 126, 200, 100, 511 - (200 + 98)},
        {"dif", 127, 10, 20, 9},                // -10 folds to 9
        {"dif", 127, 20, 10, 10},
        {"dif", 64, 100, 200, 0},               // 100 - 100
        {"addsatur", 127, 100, 100, 100 + 127 * 100 / 128},
        {"addsatur", 128, 100, 100, 100 + 127 * 100 / 128},
        {"addsatur", 127, 200, 100, 255},
        {"cross", 64, 0, 255, 63},
        {"cross", 200, 255, 0, 55},                // floor(255 x 56 / 256)
        {"colorize", 64, 200, 100, 139},           // product 78, halfway
        {"colorize", 192, 200, 100, 78 + (100 - 78) * 128 / 256},
    };
    for (const ByteCase& c : cases) {
        a = frame_of(grey4(c.x));
        b = frame_of(grey4(c.y));
        blend(c.type, c.p);
        EXPECT_TRUE(all_pixels(a, grey4(c.expect))) << c.type << " at " << c.p << ": " << c.x << ", " << c.y;
    }
}

TEST_F(FaderArith, ColorizeAt128IsTheProductInEveryByte)
{
    crt_srand(8);
    a = random_frame();
    b = random_frame();
    frame_buf x = a;
    blend("colorize", 128);
    for (int i = 0; i < pixels(); i++)
        for (int c = 0; c < 4; c++)
            ASSERT_EQ(byte(a[i], c), byte(x[i], c) * byte(b[i], c) / 256) << i;
}

TEST_F(FaderArith, AlfaWeighsBByItsAlpha)
{
    crt_srand(9);
    a = random_frame();
    b = random_frame();
    // Neighbouring pixels take alpha 0, 255 and 100 in turn, so one frame covers all three cases
    // below.
    for (int i = 0; i < pixels(); i++)
        b[i] = (b[i] & 0xFFFFFFu) | (uint32_t)(i % 3 == 0 ? 0 : i % 3 == 1 ? 255 : 100) << 24;
    frame_buf x = a;
    blend("alfa", 255);
    for (int i = 0; i < pixels(); i++) {
        const int alpha = byte(b[i], 3);
        EXPECT_EQ(byte(a[i], 3), byte(x[i], 3)) << "A's alpha stays";
        for (int c = 0; c < 3; c++) {
            // Both ends are compared exactly, without the table's rounding. For alpha 100 the
            // weights are rows of 256 entries in coltab: row 78 for A and row 49 for B, which add
            // up to 127.
            if (alpha == 0)
                ASSERT_EQ(byte(a[i], c), byte(x[i], c)) << "transparent B shows A, " << i;
            else if (alpha == 255)
                ASSERT_EQ(byte(a[i], c), byte(b[i], c)) << "opaque B replaces A, " << i;
            else   // k = floor(100 x 255 / 512) = 49
                ASSERT_EQ(byte(a[i], c),
                          (uint8_t)(coltab[(127 - 49) * 256 + byte(x[i], c)] + coltab[49 * 256 + byte(b[i], c)]));
        }
    }
}

// Because each pixel carries its own column and row, a displaced result shows which place it was
// taken from.
struct FaderOffset : FaderTest {
    // A pixel naming its column and row.
    void index_frame()
    {
        for (int y = 0; y < frame_height; y++)
            for (int x = 0; x < frame_width; x++)
                a[y * frame_width + x] = px(x, y, 7, 9);
    }
};

// With every byte of b at 0 both sums that displace are 0. Positions 128 and 191 lie where B is
// already being added in, and A must still be kept whole there.
TEST_F(FaderOffset, BlackBLeavesA)
{
    for (int p : {1, 64, 127, 128, 191}) {
        crt_srand(p);
        a = random_frame();
        b = frame_of(0);
        frame_buf x = a;
        blend("offset", p);
        EXPECT_EQ(0, memcmp(a.data(), x.data(), 4 * (size_t)pixels())) << p;
    }
}

TEST_F(FaderOffset, DisplacesRightAndDownClampedToTheEdges)
{
    // B + G moves (B + G) p / 512 columns right, G + R as many rows down.
    index_frame();
    // Blue alone gives 255 x 8 / 512 = 3 columns and no rows. The pixel at x takes its colour from
    // x + 3, and the last columns repeat the edge.
    b = frame_of(px(255, 0, 0));
    blend("offset", 8);   // 3 columns
    for (int y = 0; y < frame_height; y++)
        for (int x = 0; x < frame_width; x++)
            ASSERT_EQ(a[y * frame_width + x], px(std::min(x + 3, frame_width - 1), y, 7, 9)) << x << "," << y;
    // The blend before overwrote a, so the pattern is laid down again.
    index_frame();
    b = frame_of(px(0, 0, 255));
    blend("offset", 127);   // 63 rows: the last row everywhere
    for (int y = 0; y < frame_height; y++)
        for (int x = 0; x < frame_width; x++)
            ASSERT_EQ(a[y * frame_width + x], px(x, frame_height - 1, 7, 9)) << x << "," << y;
    // From 128 the displacement shrinks while B is added in: at 247 by
    // 255 - 247 = 8 (3 columns), then B at level 238 over what A keeps,
    // (255 - 238) / 128.
    for (int y = 0; y < frame_height; y++)
        for (int x = 0; x < frame_width; x++)
            a[y * frame_width + x] = px(16 * x, 30 * y, 200, 90);
    frame_buf x0 = a;
    // The alpha byte is mixed like the others: 40 + 90 x 17 / 128 = 40 + 11 = 51. Blue is already
    // 255 in B and stays clamped there.
    b = frame_of(px(255, 0, 0, 40));
    blend("offset", 247);
    for (int y = 0; y < frame_height; y++)
        for (int x = 0; x < frame_width; x++) {
            const uint32_t s = x0[y * frame_width + std::min(x + 3, frame_width - 1)];
            for (int c = 0; c < 4; c++)
                ASSERT_EQ(byte(a[y * frame_width + x], c), std::min(255, byte(b[0], c) + byte(s, c) * 17 / 128))
                    << x << "," << y << " byte " << c;
        }
}

TEST_F(FaderOffset, ResultStandsWhereInputAWasDelivered)
{
    // Fader 3 after the master chain: input A is the output frame.
    uint32_t* const scratch0 = size->scratch[0].data();
    index_frame();
    frame_buf delivered = a;
    b = frame_of(px(255, 0, 0));
    out_frame = a.data();
    // These two name b, so the exchange for the output frame must leave them alone.
    cur_frame = mix_frame = b.data();
    uint32_t* scratch = fx_frames[0] = scratch0;
    blend("offset", 8, 2);
    EXPECT_EQ(out_frame, scratch) << "the result frame and the scratch frame exchanged";
    EXPECT_EQ(fx_frames[0], a.data());
    EXPECT_EQ(cur_frame, b.data());
    for (int x = 0; x < frame_width; x++)
        ASSERT_EQ(out_frame[x], delivered[std::min(x + 3, frame_width - 1)]) << x;

    // The mix frame under both of its names.
    index_frame();
    // Both pointers have to follow the exchange; one left behind would still name the frame that
    // has become the scratch frame.
    cur_frame = mix_frame = a.data();
    out_frame = nullptr;
    // The exchange before left a as the scratch frame, so the real one is put back; otherwise
    // input and scratch would be the same memory.
    scratch = fx_frames[0] = scratch0;
    blend("offset", 8);
    EXPECT_EQ(cur_frame, scratch);
    EXPECT_EQ(mix_frame, scratch);
    EXPECT_EQ(fx_frames[0], a.data());

    // A frame no engine pointer names gets the result copied in.
    index_frame();
    // With no pointer to exchange, the result has to end up in a itself and the scratch frame
    // keeps its place.
    cur_frame = mix_frame = nullptr;
    scratch = fx_frames[0] = scratch0;
    blend("offset", 8);
    EXPECT_EQ(fx_frames[0], scratch);
    for (int x = 0; x < frame_width; x++)
        ASSERT_EQ(a[x], px(std::min(x + 3, frame_width - 1), 0, 7, 9)) << x;
}

}  // namespace
