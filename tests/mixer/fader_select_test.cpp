/*
 * Checks how the three faders choose a type, edit its parameter and remember their choices. Three
 * rows of fader_types get recorder procs, which log the command, parameter and mouse position of
 * each call, so the tests can compare the exact order of deselect, select and input. The types
 * work on the first fader's fields in mixer_state; serving the second or third fader puts that
 * fader's values there for the call and takes them back afterwards. Changed parameters also go to
 * the fader's sequence and to the recorded events.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "fader_fixture.h"
#include "modules/mod_input.h"
#include "records/rec_event.h"

namespace {

// Type procs that log what they hear: "<row>:<cmd>:<param>@<mouse x>".
std::vector<std::string> heard;

// The table holds plain function pointers with no room for data, so the row number is a template
// argument, with one function per row.
template <int Row>
void recorder(uint8_t cmd, fader_ctx* ctx)
{
    // Logged before the parameter is touched, so heard shows what the type was given and not what
    // it made of it.
    heard.push_back(std::to_string(Row) + ":" + std::to_string(cmd) + ":" + ctx->param + "@" +
                    std::to_string(mod_input.x));
    if (cmd == FADER_CMD_SELECT)
        snprintf(ctx->param, sizeof ctx->param, "def%d", Row);
    // strncat adds its terminator on top of the count, hence the - 1. Key P stands for input that
    // edits the parameter, and key K for input that changes the level instead.
    if (cmd == FADER_CMD_INPUT && ctx->input && ctx->input->key == 'P')
        strncat(ctx->param, "+", sizeof ctx->param - strlen(ctx->param) - 1);
    if (cmd == FADER_CMD_INPUT && ctx->input && ctx->input->key == 'K')
        mixer_state.fader_key_level = 99;
}

struct FaderSelect : FaderTest {
    fader_proc saved[3];
    mod_env saved_input;
    uint8_t saved_norecord;
    int32_t saved_time;
    void SetUp() override
    {
        FaderTest::SetUp();
        saved_input = mod_input;
        saved_time = engine_time_ms;
        engine_time_ms = 0;
        // Zero differs from the view positions 10 and up, so "@0" in the log marks a call made
        // before a view's mouse was set.
        mod_input.x = 0;
        saved_norecord = norecord;
        norecord = 0;
        // Rows 0 (cross), 7 (lumakey) and 25 (alfa) record.
        saved[0] = fader_types[0].proc;
        saved[1] = fader_types[7].proc;
        saved[2] = fader_types[25].proc;
        fader_types[0].proc = recorder<0>;
        fader_types[7].proc = recorder<7>;
        fader_types[25].proc = recorder<25>;
        heard.clear();
        rec_event_clear();
        // The mouse of each view: view n at x = 10 + n.
        for (int v = 0; v < MOD_VIEWS; v++)
            mod_input.view_x[v] = 10 + v;
    }
    void TearDown() override
    {
        fader_types[0].proc = saved[0];
        fader_types[7].proc = saved[1];
        fader_types[25].proc = saved[2];
        rec_event_clear();
        mod_input = saved_input;
        engine_time_ms = saved_time;
        norecord = saved_norecord;
        FaderTest::TearDown();
    }
    // One string per event: time, command, arguments and done flag. The walk stops at the list's
    // end node, which isn't an event itself.
    std::vector<std::string> events()
    {
        std::vector<std::string> out;
        for (rec_event* e = rec_event_list.first; e != rec_event_list.end; e = e->next)
            out.push_back(std::to_string(e->time) + " " + e->command + " " + e->args + " " + std::to_string(e->done));
        return out;
    }
};

TEST(FaderTable, TwentySixRowsWithDistinctHotkeys)
{
    int rows = 0;
    std::set<int32_t> keys;
    // The table ends at a row without a proc. Since the set drops duplicates, its size equals the
    // row count only if the hotkeys are distinct.
    while (fader_types[rows].proc) {
        const int32_t k = fader_types[rows].hotkey;
        EXPECT_TRUE((k >= '1' && k <= '9') || (k >= 'A' && k <= 'Z')) << fader_types[rows].name;
        keys.insert(k);
        rows++;
    }
    EXPECT_EQ(rows, FADER_TYPES);
    EXPECT_EQ(keys.size(), (size_t)FADER_TYPES);
    EXPECT_EQ(fader_type_find("alfa"), 25);
    EXPECT_EQ(fader_type_find("cross"), 0);
    EXPECT_EQ(fader_type_find("lumacutinv"), 18);
    EXPECT_EQ(fader_type_find("Cross"), -1);
    EXPECT_EQ(fader_type_find(""), -1);
    EXPECT_EQ(fader_type_find(nullptr), -1);
}

TEST_F(FaderSelect, SetTypeDeselectsThenSelects)
{
    strcpy(mixer_state.fader_param, "old");
    fader_set_type("lumakey");
    // The deselect still sees the old parameter and mouse, while the select gets an empty
    // parameter and the mouse of the fader's view. The type then fills in its default.
    EXPECT_EQ(heard, (std::vector<std::string>{"0:2:old@0", "7:1:@11"}));
    EXPECT_STREQ(mixer_state.fader_type_name, "lumakey");
    EXPECT_STREQ(mixer_state.fader_param, "def7");
    // The current type again: deselected, selected, its default back.
    strcpy(mixer_state.fader_param, "edited");
    heard.clear();
    fader_set_type("lumakey");
    EXPECT_EQ(heard, (std::vector<std::string>{"7:2:edited@11", "7:1:@11"}));
    EXPECT_STREQ(mixer_state.fader_param, "def7");
    EXPECT_TRUE(events().empty()) << "the callers record";
    // The second and third faders see the mice of views 2 and 0.
    heard.clear();
    fader2_set_type("alfa");
    fader3_set_type("alfa");
    // The first view's 11 is still in place when the second fader's old type is deselected, and 12
    // when the third's is. Only the select sees the new view.
    EXPECT_EQ(heard, (std::vector<std::string>{"0:2:@11", "25:1:@12", "0:2:@12", "25:1:@10"}));
    EXPECT_STREQ(mixer_state.fader2_type_name, "alfa");
    EXPECT_STREQ(mixer_state.fader3_param, "def25");
    EXPECT_STREQ(mixer_state.fader_type_name, "lumakey");
}

TEST_F(FaderSelect, UnknownNameKeepsNameAndParameter)
{
    strcpy(mixer_state.fader2_param, "p");
    fader2_set_type("Lumakey");
    fader2_set_type("nothing");
    // The current type is deselected before the name is looked up, so each unknown name costs one
    // deselect without a select. Name, parameter and sequence stay.
    EXPECT_EQ(heard, (std::vector<std::string>{"0:2:p@0", "0:2:p@0"}));
    EXPECT_STREQ(mixer_state.fader2_type_name, "cross");
    EXPECT_STREQ(mixer_state.fader2_param, "p");
    EXPECT_EQ(mixer_state.fader2.seq_next, 0);
    fader2_set_type(nullptr);
    EXPECT_STREQ(mixer_state.fader2_type_name, "cross");
}

TEST_F(FaderSelect, NineChoicesWrapTheSequence)
{
    const char* names[] = {"lumakey", "alfa", "cross", "lumakey", "alfa", "cross", "lumakey", "alfa", "alfa"};
    for (const char* n : names)
        fader3_set_type(n);
    fader_state& f = mixer_state.fader3;
    EXPECT_EQ(f.seq_next, 1);
    EXPECT_STREQ(f.seq_type[0], "alfa") << "the ninth overwrites slot 0";
    EXPECT_STREQ(f.seq_param[0], "def25");
    for (int i = 1; i < 8; i++)
        EXPECT_STREQ(f.seq_type[i], names[i]) << i;
    EXPECT_EQ(mixer_state.fader.seq_next, 0);
    // A count out of its range still writes a slot of the eight.
    f.seq_next = -13;
    fader3_set_type("cross");
    // The count is reduced to a slot by its low three bits: -13 + 16 = 3. It then continues from
    // the reduced value, so it is 4 and not -12.
    EXPECT_STREQ(f.seq_type[3], "cross");
    EXPECT_EQ(f.seq_next, 4);
}

TEST_F(FaderSelect, ParameterInputRecordsAndWritesTheLastSequenceStep)
{
    engine_time_ms = 1234;
    // The first fader's count differs from the second's on purpose: an edit of the second fader
    // must go to its own last step, 3 - 1 = 2, and not to entry 5.
    mixer_state.fader.seq_next = 6;
    fader2_set_type("alfa");
    fader2_set_type("lumakey");
    fader2_set_type("alfa");
    ASSERT_EQ(mixer_state.fader2.seq_next, 3);
    heard.clear();
    mod_input.key = 'P';
    fader2_param_input();
    EXPECT_EQ(heard, (std::vector<std::string>{"25:3:def25@12"}));
    EXPECT_STREQ(mixer_state.fader2_param, "def25+");
    EXPECT_STREQ(mixer_state.fader2.seq_param[2], "def25+");
    EXPECT_STREQ(mixer_state.fader2.seq_param[1], "def7");
    EXPECT_EQ(events(), (std::vector<std::string>{"1234 fader2_param def25+ 1"}));

    // Sequence count 0: entry 7.
    mixer_state.fader3.seq_next = 0;
    strcpy(mixer_state.fader3_type_name, "lumakey");
    mixer_state.fader3_param[0] = 0;
    fader_param_apply(0);
    EXPECT_STREQ(mixer_state.fader3.seq_param[7], "+");
    EXPECT_EQ(events().back(), "1234 fader3_param + 1");
}

TEST_F(FaderSelect, IgnoredInputChangesNothing)
{
    strcpy(mixer_state.fader_param, "same");
    mod_input.key = 'Q';
    fader_param_input();
    // The type does hear the key, but with the parameter the same afterwards nothing is recorded.
    EXPECT_EQ(heard, (std::vector<std::string>{"0:3:same@11"}));
    EXPECT_STREQ(mixer_state.fader_param, "same");
    EXPECT_TRUE(events().empty());
    // A stored name of no row: nothing is called.
    strcpy(mixer_state.fader_type_name, "gone");
    heard.clear();
    mod_input.key = 'P';
    fader_param_input();
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(events().empty());
}

TEST_F(FaderSelect, ApplyMapsOneTwoZeroToTheFaders)
{
    strcpy(mixer_state.fader_param, "f1");
    strcpy(mixer_state.fader2_param, "f2");
    strcpy(mixer_state.fader3_param, "f3");
    for (int32_t n : {1, 2, 0, -1, 3})
        fader_param_apply(n);
    // Number 0 means the third fader. -1 and 3 belong to no fader, and no type is called for them.
    EXPECT_EQ(heard, (std::vector<std::string>{"0:3:f1@11", "0:3:f2@12", "0:3:f3@10"}));
}

TEST_F(FaderSelect, KeyLevelGoesToTheEditedFader)
{
    mixer_state.fader_key_level = 1;
    mixer_state.fader2_key_level = 2;
    mixer_state.fader3_key_level = 3;
    mixer_state.fader_map = 4;
    mixer_state.fader2_map = 5;
    mixer_state.fader.outline = 0;
    mixer_state.fader2.outline = 1;
    // The recorder writes mixer_state.fader_key_level whichever fader is served. That 99 turns up
    // in fader2_key_level while the first fader keeps its 1 shows the values being exchanged
    // around the call.
    mod_input.key = 'K';
    fader2_param_input();
    EXPECT_EQ(mixer_state.fader2_key_level, 99);
    EXPECT_EQ(mixer_state.fader_key_level, 1);
    EXPECT_EQ(mixer_state.fader_map, 4) << "the first fader's view is back";
    EXPECT_EQ(mixer_state.fader.outline, 0);
    fader3_param_input();
    EXPECT_EQ(mixer_state.fader3_key_level, 99);
    EXPECT_EQ(mixer_state.fader_key_level, 1);
    fader_param_input();
    EXPECT_EQ(mixer_state.fader_key_level, 99);
    EXPECT_EQ(mixer_state.fader2_key_level, 99);
}

TEST_F(FaderSelect, RealTypeKeysSetTheServedFadersLevel)
{
    // The real proc must be back before the type is set, since its select supplies the default
    // "luma".
    fader_types[7].proc = saved[1];   // the real "lumakey"
    fader2_set_type("lumakey");
    EXPECT_STREQ(mixer_state.fader2_param, "luma");
    mod_input.kind = MOD_EVENT_KEY_DOWN;
    mod_input.ctrl_left = 1;
    mod_input.key = 'G';
    fader2_param_input();
    // The left Ctrl key with G changes the level and leaves the parameter alone. With X it changes
    // the parameter to "rgb", and that edit is recorded.
    EXPECT_EQ(mixer_state.fader2_key_level, 64);
    EXPECT_EQ(mixer_state.fader_key_level, 0);
    mod_input.key = 'X';
    fader2_param_input();
    EXPECT_STREQ(mixer_state.fader2_param, "rgb");
    EXPECT_EQ(events().back(), "0 fader2_param rgb 1");
}

}  // namespace
