/*
 * Drives one wave generator by hand and checks its two outputs, its phase and the tempo code
 * behind it. The fixture puts the shared tempo, sync and clock globals in a known state, so a test
 * sets fields of g and beat_ticks (or the MIDI position) and then calls step. No test waits for
 * real time: beats and wall clock are plain variables written before the call. In the standard
 * algorithm the phase comes from the beat position, 768 ticks to a cycle at frequency 1; the old
 * one adds up its own phase from the step's first argument.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "app/engine_state.h"
#include "app/midi_in.h"
#include "mixer/gen.h"
#include "mixer_fixture.h"
#include "modules/mod_input.h"
#include "platform/plat_rand.h"

namespace {

struct GenTest : MixerTest {
    void SetUp() override
    {
        // The base set-up runs first and its tear-down last, so that the globals changed here are
        // put back while the mixer state still stands.
        MixerTest::SetUp();
        saved_input = mod_input;
        gen_old = 0;
        bpm = 90;
        bpm_sync = 0;
        beat_ticks = beat_phase = 0;
        midi_clock = {};
        wall_time_ms = 0;
        wall_time_f = 0.0;
        gen_bpm_reset();
        gen_init(&g);
    }
    void TearDown() override
    {
        gen_old = 0;
        bpm = 90;
        bpm_sync = 0;
        beat_ticks = beat_phase = 0;
        midi_clock = {};
        mod_input = saved_input;
        MixerTest::TearDown();
    }
    // Runs one step and returns both outputs as a pair. On a held step these are the values of an
    // earlier call, since g keeps them.
    std::pair<int32_t, int32_t> step(int32_t t, int32_t s)
    {
        gen_step(&g, t, s);
        return {g.out_a, g.out_b};
    }
    gen_state g;
    mod_env saved_input;
};

}   // namespace

TEST_F(GenTest, HoldChangesTheOutputsEverySixthCallAtScaleTwo)
{
    // The beat moves on every call, so only the hold can keep the output still. Each call adds 1
    // and the limit is 3 x 2 = 6, hence changes at calls 6, 12 and 18.
    g.sin = 100;
    g.wave = 1;
    g.hold = 3;
    std::vector<int> changed;
    int32_t last = g.out_a;
    for (int call = 1; call <= 18; call++) {
        beat_ticks += 5;
        step(1, 2);
        if (g.out_a != last)
            changed.push_back(call);
        last = g.out_a;
    }
    EXPECT_EQ(changed, (std::vector<int>{6, 12, 18}));
}

TEST_F(GenTest, CrossFadeStepOfZeroUnitsHoldsOrFollowsTheBeat)
{
    g.sin = 100;
    g.wave = 1;
    g.hold = 2;
    // A step of 0 adds nothing towards the hold, so the limit of 2 x 2 is not reached however
    // often it is called, and the output keeps its initial 0.
    for (int i = 0; i < 10; i++) {
        beat_ticks += 7;
        step(0, 2);
    }
    EXPECT_EQ(g.out_a, 0) << "held for ever";
    g.hold = 0;
    // 18 x 8 = 144 of 768 ticks is 3/16 of a cycle; the wave gives 37.5, cut to 37.
    beat_ticks = 18;   // phase 3 pi / 8 at freq 8
    step(0, 2);
    EXPECT_EQ(g.out_a, 37) << "2 x 100 x 3/16";
}

TEST_F(GenTest, FrequencyZeroStartsEveryWaveAtPhaseZero)
{
    // With frequency 0 the beat position of 300 has no influence. The amplitude is sin times the
    // scale, 50 x 2 = 100, while the base of 7 further down is added unscaled.
    g.freq = 0;
    g.sin = 50;
    beat_ticks = 300;
    struct {
        int32_t wave;
        std::pair<int32_t, int32_t> want;
    } cases[] = {{0, {0, 100}}, {1, {0, 100}}, {2, {100, 0}}, {3, {0, 100}}, {7, {0, 100}}};
    for (auto& c : cases) {
        g.wave = c.wave;
        EXPECT_EQ(step(1, 2), c.want) << "wave " << c.wave;
    }
    g.inv = 1;
    g.wave = 2;
    EXPECT_EQ(step(1, 2), std::make_pair(0, 100)) << "inverted within the amplitude";
    g.neg = 1;
    EXPECT_EQ(step(1, 2), std::make_pair(0, -100));
    g.inv = g.neg = 0;
    g.base = 7;
    EXPECT_EQ(step(1, 2), std::make_pair(107, 7));
    g.sin = 0;
    EXPECT_EQ(step(1, 2), std::make_pair(7, 7)) << "no amplitude, no wave";
}

TEST_F(GenTest, OffsetOfHalfTheRangeIsHalfACycleAtFrequencyOne)
{
    g.freq = 1;
    g.sin = 100;
    for (int32_t wave : {0, 1, 2, 3}) {
        g.wave = wave;
        for (int32_t p : {0, 100, 383, 500, 767}) {
            g.off = 0;
            // An offset of 64 out of 128 equals 384 of the 768 ticks. For the later phases p + 384
            // passes the end of the cycle (767 + 384 = 1151), so this also covers the wrap to 383.
            beat_ticks = p + 384;
            auto plain = step(1, 1);
            g.off = 64;
            beat_ticks = p;
            EXPECT_EQ(step(1, 1), plain) << "wave " << wave << " phase " << p;
        }
    }
    g.off = 0;
    g.wave = 2;
    beat_ticks = 383;
    EXPECT_EQ(step(1, 1).first, 100);
    beat_ticks = 384;
    EXPECT_EQ(step(1, 1).first, 0) << "the square falls at half the cycle";
}

TEST_F(GenTest, ExternalSyncFollowsTheMidiClockPosition)
{
    g.freq = 1;
    g.sin = 100;
    g.wave = 2;
    beat_ticks = 0;
    // 500 lies in the low half of the square (from 384 on) and beat tick 0 in the high half, so
    // the output tells which clock was read.
    midi_clock.position = 500;
    bpm_sync = 1;
    EXPECT_EQ(step(1, 1).first, 0);
    EXPECT_EQ(gen_beat_phase(), 500);
    bpm_sync = 0;
    EXPECT_EQ(step(1, 1).first, 100);
    // Three whole cycles drop out and leave 5.
    beat_ticks = 768 * 3 + 5;
    EXPECT_EQ(gen_beat_phase(), 5);
}

TEST_F(GenTest, LengthZeroRunsTheWaveInTheFirstPartOfTheCycleThenRests)
{
    g.freq = 1;
    g.sin = 100;
    g.wave = 3;
    g.len = 0;
    // 768 / 128 = 6 ticks hold the whole wave. Tick 2 is a third of it: phase 2 pi / 3, and the
    // triangle reaches 66.7, cut to 66. From tick 6 on the phase rests at 2 pi.
    beat_ticks = 2;   // a third of the first 1/128 of the cycle (6 steps)
    step(1, 1);
    EXPECT_NEAR(g.phase, 2.0943951f, 1e-5);
    EXPECT_EQ(g.out_a, 66);
    for (int32_t p : {6, 100, 767}) {
        beat_ticks = p;
        step(1, 1);
        EXPECT_NEAR(g.phase, 6.2831853f, 1e-5) << p;
        EXPECT_EQ(std::make_pair(g.out_a, g.out_b), std::make_pair(0, 100)) << "the triangle's end " << p;
    }
}

TEST_F(GenTest, MasterLevelScalesEveryOutput)
{
    g.freq = 0;
    g.sin = 100;
    g.wave = 0;
    // Jitter is on here to show that level 0 silences it too; it is turned off next because the
    // following values must be exact.
    g.rand = 30;
    mixer_state.gen_master_level = 0;
    EXPECT_EQ(step(1, 1), std::make_pair(0, 0));
    g.rand = 0;
    mixer_state.gen_master_level = 127;
    EXPECT_EQ(step(1, 1), std::make_pair(0, 100));
    // 100 x 64 / 127 is 50.4, which gives 50; negated, rounding down would give -51 instead of
    // -50.
    mixer_state.gen_master_level = 64;
    EXPECT_EQ(step(1, 1), std::make_pair(0, 50));
    g.neg = 1;
    EXPECT_EQ(step(1, 1), std::make_pair(0, -50)) << "truncated towards zero";
}

TEST_F(GenTest, JitterFromTwoDrawsOfTheRandomGenerator)
{
    g.rand = 10;
    // The generator is seeded twice: once to learn the two draws, once so that the step makes the
    // same ones. The first draw goes to out_a and the second to out_b. With a remainder of 3 the
    // output is 20 - 12 = 8; the range is -16 to 20.
    crt_srand(7);
    int32_t r1 = crt_rand(), r2 = crt_rand();
    crt_srand(7);
    EXPECT_EQ(step(1, 2), std::make_pair(20 - 4 * (r1 % 10), 20 - 4 * (r2 % 10)));
}

TEST_F(GenTest, OldAlgorithmAccumulatesItsOwnPhase)
{
    gen_old = 1;
    g.sin = 100;
    g.freq = 0;
    g.wave = 2;
    g.neg = 1;
    // The offset has no effect either: half a cycle would turn the 100 of out_b into -100.
    g.off = 64;
    mixer_state.gen_master_level = 0;
    EXPECT_EQ(step(1000, 1), std::make_pair(0, 100)) << "the phase before the advance; wave, neg and level unused";
    EXPECT_FLOAT_EQ(g.phase, 1.0f);
    EXPECT_EQ(step(500, 1), std::make_pair((int32_t)(100 * std::sin(1.0)), (int32_t)(100 * std::cos(1.0))));
    EXPECT_FLOAT_EQ(g.phase, 1.5f);
    g.freq = 127;
    // 6.0 + 10.18 = 16.18 needs two cycles taken off to give 3.61; taking off one would leave
    // 9.90, above the upper bound.
    g.phase = 6.0f;
    step(20, 4);   // 20 x 509 / 1000 = 10.18 on: more than a cycle
    EXPECT_GE(g.phase, 0.0f);
    EXPECT_LE(g.phase, 6.2832f);
    EXPECT_NEAR(g.phase, std::fmod(6.0 + 10.18, 6.283185306), 1e-4);
    g.phase = 0;
    g.sin = 0;
    g.base = 3;
    EXPECT_EQ(step(10, 1), std::make_pair(3, 3));
    g.hold = 2;
    // The accumulator is cleared so that one step of 1 stays below the hold of 2; the new base 9
    // must then not show.
    g.hold_acc = 0;
    g.base = 9;
    EXPECT_EQ(step(1, 1), std::make_pair(3, 3)) << "held as in the standard step";
}

TEST_F(GenTest, TapsAverageTheTempoWithinTenSeconds)
{
    bpm = 90;
    std::vector<int32_t> tempos;
    // The first tap only starts the series. After that each gap of 500 ms means 120, averaged with
    // the current tempo in whole numbers: (120 + 90) / 2 = 105, (120 + 105) / 2 = 112, (120 + 112)
    // / 2 = 116.
    for (int32_t t = 20000; t <= 21500; t += 500) {
        wall_time_ms = t;
        beat_ticks = 50;
        gen_bpm_tap();
        tempos.push_back(bpm);
    }
    EXPECT_EQ(tempos, (std::vector<int32_t>{90, 105, 112, 116}));
    EXPECT_EQ(beat_ticks, 0) << "a tap restarts the beat";
    wall_time_ms = 21500 + 10001;
    beat_ticks = 50;
    gen_bpm_tap();
    EXPECT_EQ(bpm, 116) << "a tap after 10 s only starts a series";
    EXPECT_EQ(beat_ticks, 50);
    // One second after the tap that began the new series means 60, averaged with the 116 that was
    // kept.
    wall_time_ms += 1000;
    gen_bpm_tap();
    EXPECT_EQ(bpm, (60 + 116) / 2);
    bpm_sync = 1;
    wall_time_ms += 100;
    gen_bpm_tap();
    EXPECT_EQ(bpm, 88) << "external sync ignores taps";
}

TEST_F(GenTest, BeatKeysOnlyWithTheLeftWindowsKey)
{
    // The three positions get different non-zero values so that the resync has something to clear
    // in each; the odd wall time shows that it is copied to beat_last_tick.
    beat_ticks = 40;
    beat_phase = 16;
    midi_clock.position = 300;
    wall_time_f = 1234.0;
    mod_input.key = 'S';
    mod_input.win_key = 0;
    engine_bpm_key();
    EXPECT_EQ(beat_ticks, 40);
    mod_input.win_key = 1;
    mod_input.key = 'X';
    engine_bpm_key();
    EXPECT_EQ(beat_ticks, 40);
    mod_input.key = 'S';
    engine_bpm_key();
    EXPECT_EQ(beat_ticks + beat_phase + midi_clock.position, 0) << "resync";
    EXPECT_EQ(beat_last_tick, 1234.0);
    mod_input.key = 'B';
    engine_bpm_key();
    EXPECT_EQ(bpm_sync, 1);
    beat_ticks = 9;
    engine_bpm_key();
    EXPECT_EQ(bpm_sync, 0);
    EXPECT_EQ(beat_ticks, 0) << "back to internal sync restarts the beat";
    // T is a tap: the first press starts a series, the second, 500 ms later, gives (120 + 90) / 2
    // = 105.
    mod_input.key = 'T';
    wall_time_ms = 50000;
    engine_bpm_key();
    wall_time_ms = 50500;
    engine_bpm_key();
    EXPECT_EQ(bpm, 105);
}
