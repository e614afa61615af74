/*
 * Checks the engine's number helpers with fixed inputs: offsets from a generator's output, point
 * moves, angles, clamping, the spectrum's range and the frame clock. The touchpad and the spectrum
 * levels are shared state, so their tests put them back at the end. In the timing test each step
 * builds on the time set before it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "control/midi_touchpad.h"

namespace {

gen_state gen_with(int32_t out_a)
{
    gen_state g{};
    g.out_a = out_a;
    return g;
}

TEST(EngineNumeric, GenOffsetWrapsOrClamps)
{
    // Wrapping counts both ends: 0 to 99 is 100 values, so 30 + 80 = 110 becomes 10 and 5 - 90 =
    // -85 becomes 15. Without wrap the same sums stop at 99 and 0.
    struct {
        int32_t out_a, value, min, max, wrap, want;
    } cases[] = {
        {30, 80, 0, 99, 1, 10},   {30, 80, 0, 99, 0, 99},  {-90, 5, 0, 99, 1, 15}, {-90, 5, 0, 99, 0, 0},
        {0, 1000, 0, 9, 1, 0},    {0, 105, 0, 99, 1, 5},   {0, -3, 0, 99, 1, 97},  {0, 7, 5, 5, 1, 5},
        {0, INT32_MAX, -10, 10, 1, 1}, {5, 50, 10, 60, 1, 55},
    };
    for (auto& c : cases) {
        gen_state g = gen_with(c.out_a);
        EXPECT_EQ(engine_gen_offset(c.value, &g, c.min, c.max, c.wrap), c.want)
            << c.out_a << " " << c.value << " wrap " << c.wrap;
    }
}

TEST(EngineNumeric, MovePoint)
{
    pfx_record rec{};
    for (int i = 0; i < PFX_GEN_COUNT; i++)
        rec.gens[i].out_a = (i + 1) * 10;
    int32_t x = 95, y = 0;
    // The two digits pick the generators for x and y: 12 adds 10 to x, where 105 wraps to 5, and
    // 20 to y.
    engine_move_point(12, &x, &y, &rec, 0, 99, 0);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 20);
    engine_move_point(56, &x, &y, &rec, 0, 99, 0);
    EXPECT_EQ(x, 55);
    EXPECT_EQ(y, 80);

    midi_touchpad = {.configured = 0, .on = 1, .button = 0, .mode = 0,
                     .x = 127, .y = 0, .slot_target = -1, .channel_target = 2};
    x = 7;
    y = 7;
    // 75 sets the point from the touchpad if it is on and aimed at this channel: 127 gives the
    // maximum 639 and 0 the minimum, whatever the point was.
    engine_move_point(75, &x, &y, &rec, 0, 639, 2);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 0);
    x = 7;
    y = 7;
    engine_move_point(75, &x, &y, &rec, 0, 639, 1);   // aimed at another channel
    EXPECT_EQ(x, 7);
    midi_touchpad.on = 0;
    engine_move_point(75, &x, &y, &rec, 0, 639, 2);
    EXPECT_EQ(x, 7);
    engine_move_point(13, &x, &y, &rec, 0, 639, 2);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 7);
    midi_touchpad_reset();
}

TEST(EngineNumeric, Angles)
{
    // Angles grow from +x towards +y, but +x itself gives the top value, 511 or 1023, not 0. The
    // larger scale is not the smaller one doubled: (5, 10) gives 89 and 179.
    struct {
        int32_t x2, y2, a512, a1024;
    } cases[] = {
        {10, 5, 37, 74},    {5, 10, 89, 179},  {10, -5, 474, 949}, {-10, -5, 293, 586}, {10, 0, 511, 1023},
        {0, 10, 129, 257},  {-10, 0, 256, 512}, {0, 0, 256, 0},     {0, -10, 383, 767},  {-10, 5, 219, 438},
    };
    for (auto& c : cases) {
        EXPECT_EQ(engine_angle512(0, 0, c.x2, c.y2), c.a512) << c.x2 << "," << c.y2;
        EXPECT_EQ(engine_angle1024(0, 0, c.x2, c.y2), c.a1024) << c.x2 << "," << c.y2;
    }
    EXPECT_EQ(engine_angle512(100, 100, 110, 105), 37);
}

TEST(EngineNumeric, ClampAndSpectrum)
{
    // With crossed limits the lower one is tested first and wins: 5 is below 10 and gives 10,
    // while 50 passes that test and is then cut to 1.
    EXPECT_EQ(engine_clamp(5, 10, 1), 10);
    EXPECT_EQ(engine_clamp(50, 10, 1), 1);
    EXPECT_EQ(engine_clamp(5, 1, 10), 5);

    float* levels = engine_spectrum();
    float lo, hi, range;
    engine_spectrum_range(&lo, &hi, &range);
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 0.0f);
    EXPECT_EQ(range, 0.0f);
    for (int i = 0; i < ENGINE_SPECTRUM_RANGE_LEVELS; i++)
        levels[i] = 1000.0f;
    levels[1500] = -5000.0f;   // beyond the scanned range
    engine_spectrum_range(&lo, &hi, &range);
    EXPECT_EQ(lo, 999.0f);
    EXPECT_EQ(hi, 1000.0f);
    EXPECT_EQ(range, 1.0f);
    // The levels outlive this test, and its first check expects them to be zero.
    memset(levels, 0, sizeof(float) * ENGINE_SPECTRUM_LEVELS);
}

TEST(EngineNumeric, TimestampAndClockShape)
{
    char buf[14];
    engine_timestamp_text(buf, sizeof buf);
    ASSERT_EQ(strlen(buf), 13u);
    EXPECT_EQ(buf[6], '-');
    for (int i = 0; i < 13; i++) {
        if (i != 6) {
            EXPECT_TRUE(buf[i] >= '0' && buf[i] <= '9') << buf;
        }
    }
    int32_t ms = engine_clock_ms();
    EXPECT_GE(ms, 0);
    EXPECT_LT(ms, 24 * 3600000);
    EXPECT_EQ(ms % 1000, 0);
}

TEST(EngineNumeric, SetTimeAndResetTiming)
{
    engine_set_time(60000);
    EXPECT_EQ(engine_time_ms, 60000);
    EXPECT_EQ(time_offset_ms, 60000);
    EXPECT_EQ(engine_time_f, 60000.0);
    EXPECT_NE(clock_base_ms, -1);

    fps25 = 0;
    fps_video = 30;
    engine_reset_frame_timing();
    // One frame back at 30 frames a second: 1000 / 30 is 33 in whole milliseconds.
    EXPECT_EQ(prev_time_ms, 60000 - 33);
    EXPECT_EQ(time_offset_ms, 60000);
    EXPECT_EQ(clock_base_ms, -1);

    fps25 = 1;
    engine_time_ms = 1234;
    engine_reset_frame_timing();
    // The reset takes this from engine_time_ms, which alone was changed to 1234 above.
    EXPECT_EQ(engine_time_f, 1234.0);
    EXPECT_EQ(fps_now, 30.0f);
    fps25 = 0;
}

} // namespace
