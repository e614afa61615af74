/*
 * Checks the types that move input B over A: "shift1" and "shift2" push whole rows, "movebox"
 * opens a box around the mouse. The pixels are tagged with their input, row and column, so a
 * result shows where each pixel came from. A blend overwrites input A, which is why again() tags
 * both inputs afresh before blending. The mouse is read from mod_input, which the fixture saves
 * and restores.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "fader_fixture.h"
#include "mixer/faders/fader_blend.h"
#include "modules/mod_input.h"

namespace {

// Pixels that name their input ('A' or 'B' in the low byte) and their row.
uint32_t tagged(char input, int y, int x = 0)
{
    // The column has 8 bits before it reaches the row's. rows_are() adds x << 8 to a row's first
    // tag, so its frames must be at most 256 pixels wide.
    return (uint32_t)y << 16 | (uint32_t)x << 8 | (uint8_t)input;
}

struct FaderPush : FaderTest {
    mod_env saved_input;
    void SetUp() override
    {
        FaderTest::SetUp();
        saved_input = mod_input;
    }
    void TearDown() override
    {
        mod_input = saved_input;
        FaderTest::TearDown();
    }
    void tag(int w, int h)
    {
        resize(w, h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                a[y * w + x] = tagged('A', y, x);
                b[y * w + x] = tagged('B', y, x);
            }
    }
    // Every row y of the result is row source(y) of input A or B, all
    // columns; the source is given as the tag of its first pixel.
    template <class F>
    ::testing::AssertionResult rows_are(F source)
    {
        const int w = frame_width;
        for (int y = 0; y < frame_height; y++) {
            const uint32_t first = source(y);
            for (int x = 0; x < w; x++)
                if (a[y * w + x] != first + ((uint32_t)x << 8))
                    return ::testing::AssertionFailure()
                           << "row " << y << " column " << x << " holds " << std::hex << a[y * w + x];
        }
        return ::testing::AssertionSuccess();
    }
    void again(const char* type, int p, int w, int h)
    {
        tag(w, h);
        blend(type, p);
    }
};

TEST_F(FaderPush, Shift1PushesUpThenDown)
{
    again("shift1", 127, 4, 1080);
    EXPECT_TRUE(rows_are([](int y) { return tagged('B', y); })) << "127: B";
    again("shift1", 128, 4, 1080);
    EXPECT_TRUE(rows_are([](int y) { return tagged('A', y); })) << "128: A again";
    again("shift1", 64, 4, 1080);
    EXPECT_TRUE(rows_are([](int y) { return y < 536 ? tagged('A', y + 544) : tagged('B', y - 536); })) << "k 544";
    again("shift1", 192, 4, 1080);
    // Up to 127 the shift is p * 1080 / 127 rows, 544 at 64. From 128 on it is (255 - p) * 1080 /
    // 127, so 192 gives 535: rows 0 to 544 show B from its row 535, and A follows below.
    const int k = 63 * 1080 / 127;
    EXPECT_TRUE(rows_are([k](int y) { return y < 1080 - k ? tagged('B', y + k) : tagged('A', y - (1080 - k)); }));
}

TEST_F(FaderPush, Shift2PushesDown)
{
    again("shift2", 128, 4, 1080);
    EXPECT_TRUE(rows_are([](int y) { return y < 542 ? tagged('B', y + 538) : tagged('A', y - 542); })) << "k 542";
    again("shift2", 254, 4, 1080);
    // k is 1075 here, so one step before the end the first 5 rows of A are still visible at the
    // bottom.
    const int k = 254 * 1080 / 255;
    EXPECT_TRUE(rows_are([k](int y) { return y < k ? tagged('B', y + 1080 - k) : tagged('A', y - k); }));
}

TEST_F(FaderPush, ShiftsAskForBothInputsAtEveryPosition)
{
    for (const char* type : {"shift1", "shift2"}) {
        for (int p : {0, 1, 128, 254, 255}) {
            again(type, p, 8, 6);
            // Unlike movebox, the shifts fetch both inputs even at 0 and 255, where only one of
            // them shows.
            EXPECT_EQ(calls, "ab") << type << " " << p;
        }
        again(type, 0, 8, 6);
        EXPECT_TRUE(rows_are([](int y) { return tagged('A', y); })) << type;
        again(type, 255, 8, 6);
        EXPECT_TRUE(rows_are([](int y) { return tagged('B', y); })) << type;
    }
}

// Input A delivered in the mix frame: the scratch frame takes its place.
TEST_F(FaderPush, ResultTakesThePlaceOfInputAsFrame)
{
    tag(8, 6);
    uint32_t* const scratch = fx_frames[0];
    // With A in the mix frame itself, the result is built in the scratch frame and the pointers
    // are exchanged instead of copying pixels back. Code that keeps the old cur_frame across a
    // blend would go on looking at input A.
    cur_frame = mix_frame = a.data();
    blend("shift2", 255);
    EXPECT_EQ(cur_frame, scratch);
    EXPECT_EQ(mix_frame, scratch);
    EXPECT_EQ(fx_frames[0], a.data());
    EXPECT_EQ(memcmp(cur_frame, b.data(), 4 * 48), 0);
}

// The box of input B around the mouse, cut at the frame, with its outline
// one pixel outside it, clipped.
TEST_F(FaderPush, MoveboxAroundTheMouse)
{
    mixer_state.fader.outline = 1;
    mixer_state.outline_rgb[0][2] = 0x77;
    struct {
        int x, y, p;
    } cases[] = {{0, 0, 64}, {63, 47, 64}, {30, 20, 1}, {30, 20, 100}, {-5, 99, 50}};
    for (auto& c : cases) {
        tag(64, 48);
        mod_input.x = c.x;
        mod_input.y = c.y;
        blend("movebox", c.p);
        EXPECT_EQ(calls, "ab");
        // The half sizes scale with the frame's last column and row: p = 100 gives 24 and 18, so
        // around (30, 20) the box spans columns 6 to 54 and rows 2 to 38. At p = 1 both are 0,
        // leaving one pixel of B inside a ring of eight.
        const int hw = c.p * 63 / 255, hh = c.p * 47 / 255;
        // The mouse may lie outside the frame and is clamped before the box is built: (-5, 99)
        // becomes (0, 47).
        const int mx = std::clamp(c.x, 0, 63), my = std::clamp(c.y, 0, 47);
        const int x0 = std::max(mx - hw, 0), x1 = std::min(mx + hw, 63);
        const int y0 = std::max(my - hh, 0), y1 = std::min(my + hh, 47);
        for (int y = 0; y < 48; y++)
            for (int x = 0; x < 64; x++) {
                const bool in = x >= x0 && x <= x1 && y >= y0 && y <= y1;
                const bool ring = !in && x >= x0 - 1 && x <= x1 + 1 && y >= y0 - 1 && y <= y1 + 1 &&
                                  (x == x0 - 1 || x == x1 + 1 || y == y0 - 1 || y == y1 + 1);
                const uint32_t want = in ? tagged('B', y, x) : ring ? 0x77u : tagged('A', y, x);
                ASSERT_EQ(a[y * 64 + x], want) << c.x << "," << c.y << " p " << c.p << " at " << x << "," << y;
            }
    }
    // The ends fetch one input.
    blend("movebox", 0);
    EXPECT_EQ(calls, "a");
    blend("movebox", 255);
    EXPECT_EQ(calls, "b");
}

TEST_F(FaderPush, MoveboxAt254FromTheCentreCoversTheFrame)
{
    mixer_state.fader.outline = 1;
    tag(1920, 1080);
    mod_input.x = 960;
    mod_input.y = 540;
    // By the same formula the half sizes are 1911 and 1074, more than the distance from the centre
    // to the edges. The whole outline falls outside the frame.
    blend("movebox", 254);
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + pixels(), b.begin()));
}

TEST_F(FaderPush, SelectEmptiesTheParameterAndInputIsIgnored)
{
    for (const char* type : {"shift1", "shift2", "movebox"}) {
        fader_ctx ctx{};
        mod_env in{};
        in.kind = MOD_EVENT_KEY_DOWN;
        in.key = 'Z';
        in.ctrl_left = 1;
        ctx.input = &in;
        strcpy(ctx.param, "x");
        // Input goes first because select would clear the "x" that shows the key was ignored.
        fader_types[fader_type_find(type)].proc(FADER_CMD_INPUT, &ctx);
        EXPECT_STREQ(ctx.param, "x") << type;
        fader_types[fader_type_find(type)].proc(FADER_CMD_SELECT, &ctx);
        EXPECT_STREQ(ctx.param, "") << type;
    }
}

}   // namespace
