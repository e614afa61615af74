// The "combo" word of scripts and event logs, and combo_apply.
#include <gtest/gtest.h>

#include <vector>

#include "combo_fixture.h"
#include "gui/win_pfx.h"
#include "platform/plat_rand.h"
#include "records/replay.h"

namespace {

// Sends its commands through script_exec as events, so a test covers the reading of the words as
// well as their effect. The results are read from the shared combo_states, combo_table and
// records.
struct ComboCommand : ComboTest {
    static void combo(const char* args)
    {
        rec_event e;
        e.command = "combo";
        e.args = args;
        e.has_args = 1;
        script_exec(&e);
    }
    // Slots whose records are told apart by their hue level (the slot + 1).
    void give_marked(std::initializer_list<int32_t> slots)
    {
        for (int32_t s : slots)
            give(s, [s](pfx_record& r) { r.hue_level = s + 1; });
    }
    // Slots come out in ascending order, so the expected lists must be written that way.
    static std::vector<int32_t> selected(int32_t channel)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < COMBO_SLOTS; i++)
            if (combo_states[channel].selected[i])
                out.push_back(i);
        return out;
    }
};

TEST_F(ComboCommand, SelectAllAndOneSlot)
{
    give_marked({2, 30, 300});
    // "all" marks just the slots that hold a combo, and for the named channel alone: the other
    // channel's selection stays empty.
    combo("down,select,all,1");
    EXPECT_EQ(selected(0), (std::vector<int32_t>{2, 30, 300}));
    EXPECT_TRUE(selected(1).empty());
    // "s1" names the same channel as "down", so this clears the selection made above.
    combo("s1,select,all,0");
    EXPECT_TRUE(selected(0).empty());
    combo("up,select,30,on");
    combo("up,select,31,on");   // free
    EXPECT_EQ(selected(1), (std::vector<int32_t>{30}));
    combo("up,select,30,off");
    EXPECT_TRUE(selected(1).empty());
    // Numbers reach the first page only.
    give_marked({49});
    // 300 is brought down to 49, the last number allowed, although slot 300 holds a combo too.
    combo("mst,select,300,1");
    EXPECT_EQ(selected(3), (std::vector<int32_t>{49}));
}

TEST_F(ComboCommand, ApplyByNumberCopiesAndRebuilds)
{
    give_marked({3, 49});
    // Slot 0 gets a level of its own, so that a word read as number 0 can be recognised below.
    give(0, [](pfx_record& r) { r.hue_level = 99; });
    // Given a value other than -1, so the check below proves that applying resets them.
    records[2].zoom_built_size = records[2].emboss_built_level = records[2].emboss_built_x = 7;
    records[2].emboss_built_y = records[2].offset_built_level = records[2].offset_built_map = 7;
    combo("right,apply,3");
    EXPECT_EQ(records[2].hue_level, 4);
    pfx_record expect = *combo_table[3].record;
    EXPECT_EQ(memcmp(&records[2], &expect, sizeof expect), 0) << "rebuild words -1 as stored";
    for (int32_t v : {records[2].zoom_built_size, records[2].emboss_built_level, records[2].emboss_built_x,
                      records[2].emboss_built_y, records[2].offset_built_level, records[2].offset_built_map})
        EXPECT_EQ(v, -1);
    EXPECT_EQ(memcmp(&pfx_work, &records[2], sizeof pfx_work), 0) << "the working record shows the channel";

    // 120 is limited to 49, whose marked level is 49 + 1 = 50.
    combo("right,apply,120");
    EXPECT_EQ(records[2].hue_level, 50) << "slot 49";
    combo("right,apply,foo");
    EXPECT_EQ(records[2].hue_level, 99) << "slot 0";
    // With 49 free, 120 still leads to that slot and no other is tried. The level 1 matches none
    // of the combos, so any copy would show.
    combo_release(49);
    records[2].hue_level = 1;
    combo("right,apply,120");
    combo("right,apply,");
    combo("right,apply");
    EXPECT_EQ(records[2].hue_level, 1) << "a free slot and no number change nothing";
}

TEST_F(ComboCommand, DefAppliesTheDefaultRecord)
{
    give(COMBO_DEFAULT, [](pfx_record& r) { r.gray = 1; });
    combo("up,apply,def");
    EXPECT_EQ(records[1].gray, 1);
    // Applying the default leaves its slot marked as unused.
    EXPECT_EQ(combo_table[COMBO_DEFAULT].used, 0);
}

// No slot is filled here, so no draw can succeed.
TEST_F(ComboCommand, RandomDrawsGiveUpAfterAHundred)
{
    crt_srand(77);
    // The command should use up draws 0 to 99 of the same seed, so the next number must be
    // draws[100].
    std::vector<int> draws;
    for (int i = 0; i < 101; i++)
        draws.push_back(crt_rand());
    crt_srand(77);
    pfx_record before = records[0];
    combo("down,apply,rnd");
    EXPECT_EQ(memcmp(&records[0], &before, sizeof before), 0);
    EXPECT_EQ(crt_rand(), draws[100]) << "exactly 100 draws";
}

// Every slot but the multiples of 9 holds a combo: draws reach all of them.
TEST_F(ComboCommand, RandomDrawsReachEverySlot)
{
    for (int32_t s = 0; s < COMBO_SLOTS; s++)
        if (s % 9)
            give(s, [s](pfx_record& r) { r.hue_level = s + 1; });
    for (uint32_t seed : {1u, 2u, 3u}) {
        crt_srand(seed);
        // Repeats the choice with the same seed: draw, take the remainder by the slot count, and
        // go on until a used slot comes up. Seeding again before the command gives it the same
        // draws.
        int32_t expect = -1;
        while (expect < 0) {
            int32_t s = crt_rand() % COMBO_SLOTS;
            if (s % 9)
                expect = s;
        }
        crt_srand(seed);
        combo("down,apply,rnd");
        // Each record's level is its slot + 1, so the level tells which slot was taken.
        EXPECT_EQ(records[0].hue_level, expect + 1) << seed;
    }
    // Among the used and selected ones only.
    for (int32_t s = 100; s < 200; s++)
        combo_states[1].selected[s] = 1;
    for (uint32_t seed : {5u, 6u}) {
        crt_srand(seed);
        int32_t expect = -1;
        // Bounded at 100 like the command itself. The selection includes free slots, such as 108,
        // a multiple of 9; those are passed over, since a slot must be both used and selected.
        for (int i = 0; i < 100 && expect < 0; i++) {
            int32_t s = crt_rand() % COMBO_SLOTS;
            if (s >= 100 && s < 200 && s % 9)
                expect = s;
        }
        // Makes sure that the seed finds a slot within the limit; otherwise the command would
        // rightly change nothing.
        ASSERT_GE(expect, 0);
        crt_srand(seed);
        combo("up,apply,rnd_sel");
        EXPECT_EQ(records[1].hue_level, expect + 1) << seed;
    }
}

TEST_F(ComboCommand, SettingsAndUnknownWords)
{
    combo("master,autochange,on");
    combo("master,autochange_time,300");
    combo("master,autochange_mode,pingpong");
    combo("master,autochange_fade,1");
    // Blanks around the value and its case are ignored.
    combo("master,autochange_fade_delux, ON ");
    // A reference, so the later checks see what each further command did.
    const combo_state& s = combo_states[3];
    EXPECT_EQ(s.autochange, 1);
    // The time is kept within 1 to 255: 300 becomes 255 here, and 0 becomes 1 below.
    EXPECT_EQ(s.autochange_time, 255);
    EXPECT_EQ(s.autochange_mode, COMBO_PINGPONG);
    EXPECT_EQ(s.autochange_fade, 1);
    EXPECT_EQ(s.autochange_fade_delux, 1);
    combo("master,autochange_time,0");
    EXPECT_EQ(s.autochange_time, 1);
    // An unknown mode leaves the one set before.
    combo("master,autochange_mode,sideways");
    EXPECT_EQ(s.autochange_mode, COMBO_PINGPONG);
    for (const char* m : {"upward", "downward", "pingpong", "rand"}) {
        combo((std::string("master,autochange_mode,") + m).c_str());
        EXPECT_EQ(s.autochange_mode, (int32_t)(m[0] == 'u' ? 0 : m[0] == 'd' ? 1 : m[0] == 'p' ? 2 : 3));
    }
    combo("master,autochange,off");
    EXPECT_EQ(s.autochange, 0);

    // Slots 0 and 1 are filled so that an "apply" accepted by mistake would have something to
    // copy.
    give_marked({0, 1});
    std::vector<combo_state> states(combo_states, combo_states + PFX_CHANNELS);
    std::vector<pfx_record> recs(records, records + PFX_CHANNELS);
    // Each line is to be ignored: an unknown verb, a verb in capitals, a missing value, names that
    // are no channel here, a channel alone, and a misspelt setting.
    for (const char* args : {"down,choose,1", "down,APPLY", "down,select", "tool,apply,1", "nowhere,apply,1",
                             "down", "down,autochange_fade_deluxe,1"})
        combo(args);
    for (int32_t c = 0; c < PFX_CHANNELS; c++) {
        EXPECT_EQ(memcmp(&combo_states[c], &states[c], sizeof(combo_state)), 0) << c;
        EXPECT_EQ(memcmp(&records[c], &recs[c], sizeof(pfx_record)), 0) << c;
    }
}

TEST_F(ComboCommand, ApplyingWithTheFadeOnStartsACrossFade)
{
    give(5, [](pfx_record& r) {
        r.pos_x = 10;
        r.pos_y = 20;
        r.shift_x = 3;   // at half speed over 50 ticks: 75 further, (10 + 75) mod 32
        r.shift_y = -64;   // -1600: (20 - 1600) mod 24
        r.shift_delay = 128;
    });
    combo_states[0].autochange_fade = 1;
    // Marks the old record, and the stale fade level of 77 shows whether starting a fade resets
    // it.
    records[0].gray = 1;
    records[0].xfade_level = 77;
    pfx_record before = records[0];
    combo("down,apply,5");
    const combo_state& s = combo_states[0];
    // The fade is only set up: the target slot is noted and the counters start at 0, while the
    // channel keeps its old picture.
    EXPECT_EQ(s.fading, 1);
    EXPECT_EQ(s.fade_target, 5);
    EXPECT_EQ(s.fade_counter, 0);
    EXPECT_EQ(s.fade_pos, 0);
    // 10 + 75 = 85, and 85 - 2 * 32 = 21.
    EXPECT_EQ(s.target_x, 21);
    // 20 - 1600 = -1580, and adding 66 * 24 = 1584 gives 4. The remainder is wrapped to stay at 0
    // or above, where C's own % would give -20.
    EXPECT_EQ(s.target_y, 4);
    // The fade level is the one field that may differ, both in the saved starting record and in
    // the channel's.
    before.xfade_level = 0;
    EXPECT_EQ(memcmp(&s.fade_from, &before, sizeof before), 0);
    EXPECT_EQ(memcmp(&records[0], &before, sizeof before), 0) << "the step moves the record";
}

}  // namespace
