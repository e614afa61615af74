// The automatic change from combo to combo in the channels' ticks.
#include <gtest/gtest.h>

#include <vector>

#include "combo_fixture.h"
#include "platform/plat_rand.h"

namespace {

// Checks which combos a channel takes as its autochange clock runs, by ticking it and reading a
// mark from its record. SetUp gives three selected slots the hue levels 1 to 3, and run() turns
// the ticks into pairs of tick number and mark for the tests to compare. A step is due when the
// clock enters a new stretch of 50 ticks per second of autochange_time; last_step at -1 makes step
// 0 count as new, so a restart needs both fields set. The last two tests deal with fades.
struct ComboAutochange : ComboTest {
    // Three selected combos told apart by their hue level (1, 2, 3), and
    // a used one that is not selected.
    void SetUp() override
    {
        ComboTest::SetUp();
        // The capture's mark++ runs as each lambda is made, so slots 4, 17 and 302 get 1, 2 and 3.
        int32_t mark = 1;
        for (int32_t s : {4, 17, 302})
            give(s, [m = mark++](pfx_record& r) { r.hue_level = m; });
        give(10, [](pfx_record& r) { r.hue_level = 9; });
        for (int32_t s : {4, 17, 302, 199})   // 199 is free
            combo_states[2].selected[s] = 1;
        combo_states[2].autochange = 1;
    }
    // Ticks one at a time: for each combo applied, the tick and its mark.
    std::vector<std::pair<int32_t, int32_t>> run(int32_t ticks)
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (int32_t t = 1; t <= ticks; t++) {
            // Cleared before the tick so that a combo applied twice in a row is seen twice, as at
            // ticks 100 and 150 of the pingpong.
            records[2].hue_level = 0;
            tick(2);
            if (records[2].hue_level)
                out.push_back({t, records[2].hue_level});
        }
        return out;
    }
};

using steps = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(ComboAutochange, PingpongUpwardDownward)
{
    combo_states[2].autochange_mode = COMBO_PINGPONG;
    // The top combo holds for two steps, the bottom one for a single step: 1 2 3 3 2, then 1 2
    // again.
    EXPECT_EQ(run(300), (steps{{1, 1}, {50, 2}, {100, 3}, {150, 3}, {200, 2}, {250, 1}, {300, 2}}));
    combo_state_reset(2);
    combo_states[2].autochange = 1;
    combo_states[2].autochange_mode = COMBO_UPWARD;
    for (int32_t s : {4, 17, 302})
        combo_states[2].selected[s] = 1;
    EXPECT_EQ(run(200), (steps{{1, 1}, {50, 2}, {100, 3}, {150, 1}, {200, 2}}));
    combo_states[2].autochange_mode = COMBO_DOWNWARD;
    // The clock stands at 200 after the upward run; without this restart the first change would
    // not fall on tick 1.
    combo_states[2].autochange_clock = 0;
    combo_states[2].last_step = -1;
    EXPECT_EQ(run(150), (steps{{1, 3}, {50, 2}, {100, 1}, {150, 3}}));
}

TEST_F(ComboAutochange, StepsFollowTheTimeInSecondsAndTicksOfAnyLength)
{
    combo_states[2].autochange_time = 2;
    combo_states[2].autochange_mode = COMBO_UPWARD;
    EXPECT_EQ(run(200), (steps{{1, 1}, {100, 2}, {200, 3}}));
    // Seven ticks at once pass step boundaries in one go.
    combo_states[2].autochange_clock = 0;
    // A step is 100 ticks here, so a clock of 7 lies in step 0, which is new after -1: the first
    // combo is applied though the clock skipped 1.
    combo_states[2].last_step = -1;
    records[2].hue_level = 0;
    tick(2, 7);
    EXPECT_EQ(records[2].hue_level, 1);
    EXPECT_EQ(combo_states[2].autochange_clock, 7);
}

TEST_F(ComboAutochange, RandPicksAmongTheSelected)
{
    combo_states[2].autochange_mode = COMBO_RAND;
    crt_srand(9);
    std::vector<int32_t> expect;
    for (int i = 0; i < 4; i++)
        expect.push_back(crt_rand() % 3 + 1);
    // The same seed again, so the ticks must draw once per step and for nothing else to match the
    // list.
    crt_srand(9);
    // Steps fall on ticks 1, 50, 100 and 150; tick 200 would bring a fifth.
    steps got = run(199);
    ASSERT_EQ(got.size(), 4u);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(got[i].second, expect[i]);
}

TEST_F(ComboAutochange, NothingSelectedTheClockRunsAndNothingApplies)
{
    memset(combo_states[2].selected, 0, sizeof combo_states[2].selected);
    EXPECT_TRUE(run(120).empty());
    EXPECT_EQ(combo_states[2].autochange_clock, 120);
    // Switched off by command, the clock keeps its value.
    combo_states[2].autochange = 0;
    tick(2, 5);
    EXPECT_EQ(combo_states[2].autochange_clock, 120);
}

TEST_F(ComboAutochange, SwitchingOnAppliesTheFirstSelectedNextTick)
{
    combo_states[2].autochange = 0;
    run(75);
    // As the combo window switches it on.
    combo_states[2].autochange = 1;
    combo_states[2].autochange_clock = 0;
    combo_states[2].last_step = -1;
    EXPECT_EQ(run(1), (steps{{1, 1}}));
}

TEST_F(ComboAutochange, TheClockWaitsDuringFades)
{
    combo_states[2].autochange_mode = COMBO_UPWARD;
    combo_states[2].autochange_fade = 1;
    combo_states[2].fade_length = 1;   // 10 ticks
    std::vector<int32_t> starts;
    // The clock is 1 at tick 1, stands still for 10 ticks and reaches 50 at tick 1 + 10 + 49 = 60;
    // the next step comes 60 ticks later.
    for (int32_t t = 1; t <= 130; t++) {
        uint8_t was = combo_states[2].fading;
        int32_t target = combo_states[2].fade_target;
        tick(2);
        if (combo_states[2].fading && (!was || combo_states[2].fade_target != target))
            starts.push_back(t);
    }
    // Steps 50 ticks apart plus the 10 of each fade.
    EXPECT_EQ(starts, (std::vector<int32_t>{1, 60, 120}));
    EXPECT_EQ(combo_states[2].fade_target, 302);
}

TEST_F(ComboAutochange, NoDriftDuringAFade)
{
    records[1].shift_x = 64;
    records[1].pos_x = 3;
    tick(1);
    EXPECT_EQ(records[1].pos_x, 3 + 64 - 32);
    give(8);
    combo_states[1].autochange_fade = 1;
    combo_apply(1, 8);
    // Taken before the tick; a drift step as above would put the position 32 further on.
    int32_t from = combo_states[1].fade_from.pos_x;
    tick(1);
    EXPECT_EQ(records[1].pos_x, from) << "t = 0: the start";
}

}  // namespace
