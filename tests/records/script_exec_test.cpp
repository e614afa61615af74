/*
 * Checks how a script event is carried out: its command word picks a row of the word table, and
 * its comma-separated arguments change the mixer, the fader and blur rings, a pending preset, the
 * shader or the engine switches. The first tests cover finding the word and splitting the
 * arguments, on which the later ones build. Those set the global state directly, run a word
 * through exec and read the state back. Steps within a test often depend on the values left by the
 * steps before them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mixer/faders/fader_types.h"
#include "tests/records/script_fixture.h"

namespace {

using ScriptExec = ScriptFixture;

// The command "x" is just a filler, for tests that look at the arguments alone.
rec_event event_with(const char* args)
{
    return rec_event_of("x", args);
}

TEST_F(ScriptExec, WordsMatchWholeAndCaseSensitively)
{
    // 7 is a marker: each wrong word below carries the value 100, so any accidental match would
    // show.
    mixer_state.cross_fade = 7;
    LogCapture log;
    for (const char* word : {"Mixer", "mixer ", " mixer", "MIXER", "midioff", "nosuchword", ""})
        exec(word, "cross_fade,100");
    rec_event zero;
    // The explicit length of 7 keeps the zero byte and the "x" after it in the string. A
    // comparison that stopped at the zero would take this for "mixer".
    zero.command = std::string("mixer\0x", 7);
    zero.args = "cross_fade,100";
    zero.has_args = 1;
    script_exec(&zero);
    script_exec(nullptr);
    EXPECT_EQ(mixer_state.cross_fade, 7);
    EXPECT_TRUE(log.lines().empty()) << "unknown words are not reported";
    // The same arguments work with the right word, which shows that the word alone was refused
    // above.
    exec("mixer", "cross_fade,100");
    EXPECT_EQ(mixer_state.cross_fade, 100);
    exec("value", "cross_fade,101");
    EXPECT_EQ(mixer_state.cross_fade, 101);
}

// Every word of the table, in its order.
const char* const all_words[] = {
    "mixer", "value", "fader", "fader2", "fader3", "fader_param", "fader2_param", "fader3_param", "fader_seq",
    "fader2_seq", "fader3_seq", "fader_param_seq", "fader2_param_seq", "fader3_param_seq", "blur", "blur_seq",
    "fx_scene_fade", "fx_overlay", "preset", "shader", "engine", "insert", "insert+", "insert_rand", "cmd",
    "$define", "goto", "timeline_delete_up", "music", "music_play", "music_replay", "music_stop", "log", "time",
    "date", "screen_snap", "screenshot", "state_snap", "record", "end", "korvalt", "source", "state",
    "posteffect", "combo", "key_down", "key_up", "mouse_position", "mouse_buttons", "mouse_wheel",
    "mouse_wheel_button", "midiOFF", "module_position", "module_instrument", "nop", "eof",
};

TEST_F(ScriptExec, EveryWordIsFoundAsItselfAndNothingElseIs)
{
    // Each word finds its own row, each row once, in table order.
    const script_word* last = nullptr;
    // Each word must be found exactly one row after the word before it, which also rules out two
    // words sharing a row. This ties the list above to the order of the table: a row added, moved
    // or removed between them needs the same change there.
    for (const char* word : all_words) {
        const script_word* w = script_word_find(word);
        ASSERT_NE(w, nullptr) << word;
        EXPECT_STREQ(w->word, word);
        if (last)
            EXPECT_EQ(w, last + 1) << word;
        last = w;
    }
    // Texts that begin like words, or are words with a byte more or less or
    // in another case, find nothing.
    for (const char* word : {"", "m", "mixe", "mixers", "Mixer", "fader4", "fader_", "insert++", "insert_",
                             "midioff", "MIDIOFF", "eo", "eof ", " nop", "$", "$defined", "x", "\xff", "zz"})
        EXPECT_EQ(script_word_find(word), nullptr) << word;
    EXPECT_EQ(script_word_find(nullptr), nullptr);
}

TEST_F(ScriptExec, FieldsAreTrimmedAndLowerCasedAndTheRestIsKept)
{
    // Fields count from 0, and blanks inside one are kept, as in "four five". An empty field (3)
    // and one past the end (6) both read as an empty text, so script_field cannot tell them apart.
    rec_event e = event_with(" S1 , Blur,1,,Four Five ,six");
    EXPECT_EQ(script_field(&e, 0), "s1");
    EXPECT_EQ(script_field(&e, 1), "blur");
    EXPECT_EQ(script_field(&e, 2), "1");
    EXPECT_EQ(script_field(&e, 3), "");
    EXPECT_EQ(script_field(&e, 4), "four five");
    EXPECT_EQ(script_field(&e, 6), "");
    std::string rest;
    // The rest is everything after the first comma, with its blanks and capitals untouched. The
    // result is 1 as soon as there is a comma, even with nothing after it, and 0 without one.
    EXPECT_EQ(script_rest(&e, &rest), 1);
    EXPECT_EQ(rest, " Blur,1,,Four Five ,six");

    // A field of any length is whole.
    std::string long_text = "a," + std::string(300, 'X');
    rec_event l = event_with(long_text.c_str());
    EXPECT_EQ(script_field(&l, 1), std::string(300, 'x'));

    rec_event none = event_with(nullptr);
    EXPECT_EQ(script_field(&none, 0), "");
    // The text left by the call above has to be emptied here too, not just reported as missing.
    EXPECT_EQ(script_rest(&none, &rest), 0);
    EXPECT_EQ(rest, "");
    rec_event no_comma = event_with("down");
    EXPECT_EQ(script_rest(&no_comma, &rest), 0);
    rec_event empty_rest = event_with("down,");
    EXPECT_EQ(script_rest(&empty_rest, &rest), 1);
    EXPECT_EQ(rest, "");
}

TEST_F(ScriptExec, SlotWords)
{
    // Several words share a slot, numbered 0 to 3, and some name a group of slots. The whole field
    // must match: "s1s2x" is refused although it begins with a known word, and so is "s 1",
    // because only outer blanks are trimmed.
    struct {
        const char* args;
        int32_t slot;
    } cases[] = {
        {"S1,x", 0}, {" s1 ,x", 0}, {"down", 0}, {"up", 1}, {"s2", 1}, {"Right", 2}, {"s3", 2},
        {"master", 3}, {"MST", 3}, {"downup", SCRIPT_SLOTS_DOWNUP}, {"updown", SCRIPT_SLOTS_DOWNUP},
        {"s1s2", SCRIPT_SLOTS_DOWNUP}, {"all", SCRIPT_SLOTS_ALL}, {"s1s2x", SCRIPT_SLOT_NONE},
        {"tool", SCRIPT_SLOT_NONE}, {"tl", SCRIPT_SLOT_NONE}, {"s 1", SCRIPT_SLOT_NONE}, {"", SCRIPT_SLOT_NONE},
        {",s1", SCRIPT_SLOT_NONE},
    };
    for (const auto& c : cases) {
        rec_event e = event_with(c.args);
        EXPECT_EQ(script_slot_word(script_field(&e, 0)), c.slot) << c.args;
    }
}

TEST_F(ScriptExec, MixerRowsTakeTheirTextRules)
{
    mixer_param* gray = mixer_param_find("gray");
    mixer_param* xfade = mixer_param_find("cross_fade");
    exec("mixer", "cross_fade,300");
    EXPECT_EQ(mixer_state.cross_fade, 255);
    // The value is clamped before it is noted as last recorded, so both read 255 and not 300.
    EXPECT_EQ(xfade->last_recorded, 255);
    // The rows run in order and build on each other. "yes" is no valid text for gray: it leaves
    // the 1 set by "on" and later the 0 set by "0". Not every parameter works that way, as the
    // last row shows, where "abc" reads as 0. Numbers out of range are clamped, such as -5 to -1
    // for a direction and 7 to 3 for the distortion type.
    struct {
        const char* args;
        const int32_t* field;
        int32_t value;
    } cases[] = {
        {"gray,on", &mixer_state.gray, 1},
        {"gray,yes", &mixer_state.gray, 1},
        {"gray,0", &mixer_state.gray, 0},
        {"gray,yes", &mixer_state.gray, 0},
        {"Gray , ON", &mixer_state.gray, 1},
        {"fader2_rotate_dir,down", &mixer_state.fader2.rotate_dir, -1},
        {"fader2_rotate_dir,up", &mixer_state.fader2.rotate_dir, 1},
        // What the recorder of mixer changes writes for these rows.
        {"fader2_rotate_dir,-1", &mixer_state.fader2.rotate_dir, -1},
        {"fader2_rotate_dir,0", &mixer_state.fader2.rotate_dir, 0},
        {"fader2_rotate_dir,1", &mixer_state.fader2.rotate_dir, 1},
        {"fader_outline_fade_dir,-5", &mixer_state.fader.outline_fade_dir, -1},
        {"time_distort_type,fast", &mixer_state.time_distort_type, 2},
        {"time_distort_type,7", &mixer_state.time_distort_type, 3},
        {"time_distort_type,framemap", &mixer_state.time_distort_type, 3},
        {"cross_fade2,abc", &mixer_state.cross_fade2, 0},
    };
    for (const auto& c : cases) {
        exec("mixer", c.args);
        EXPECT_EQ(*c.field, c.value) << c.args;
    }
    // The last gray row turned it on, and that is the value noted.
    EXPECT_EQ(gray->last_recorded, 1);

    mixer_state_rec before = mixer_state;
    exec("mixer", "nosuchname,5");
    exec("mixer", nullptr);
    exec("mixer", "");
    // Comparing the whole state byte by byte catches a change to any field, not just to the likely
    // ones.
    EXPECT_EQ(memcmp(&before, &mixer_state, sizeof before), 0);
}

TEST_F(ScriptExec, FaderTypeChangesWriteTheRingAndParametersTheEntryBefore)
{
    fader_state& f = mixer_state.fader;
    // Starting at 3, the type goes into entry 3 and the position moves to 4. The parameter that
    // follows belongs to that same type, so it is written to entry 3, one before the position, and
    // moves nothing.
    f.seq_next = 3;
    exec("fader", "Lumakey,ignored");
    EXPECT_STREQ(mixer_state.fader_type_name, "lumakey");
    EXPECT_EQ(f.seq_next, 4);
    EXPECT_STREQ(f.seq_type[3], "lumakey");

    exec("fader_param", "128");
    EXPECT_STREQ(mixer_state.fader_param, "128");
    EXPECT_STREQ(f.seq_param[3], "128");
    EXPECT_EQ(f.seq_next, 4);

    // A name of no type changes nothing.
    exec("fader", "nosuch");
    EXPECT_STREQ(mixer_state.fader_type_name, "lumakey");
    EXPECT_EQ(f.seq_next, 4);

    // Eight changes go once round the ring of eight: 4 + 8 = 12, which wraps back to 4.
    for (int i = 0; i < 8; i++)
        exec("fader", i % 2 ? "cross" : "alfa");
    EXPECT_EQ(f.seq_next, 4);
    std::string first_param = mixer_state.fader_param;

    // The second and third faders have rings of their own.
    mixer_state.fader2.seq_next = 0;
    exec("fader2", "alfa");
    exec("fader2_param", "x");
    EXPECT_STREQ(mixer_state.fader2_type_name, "alfa");
    EXPECT_STREQ(mixer_state.fader2_param, "x");
    EXPECT_STREQ(mixer_state.fader2.seq_param[0], "x");
    // With the position at 0 the entry before it must wrap to 7 and not become index -1.
    mixer_state.fader3.seq_next = 0;
    exec("fader3_param", "y");
    EXPECT_STREQ(mixer_state.fader3.seq_param[7], "y") << "the entry before position 0 is 7";
    EXPECT_EQ(mixer_state.fader_param, first_param);
}

TEST_F(ScriptExec, RingWordsWriteTheEntryTheyNameClamped)
{
    // The index is clamped to 0 to 7, not wrapped: 9 writes entry 7 and -1 writes entry 0. An
    // index that is no number, like the "x" below, reads as 0.
    exec("fader_seq", "9,Cross");
    EXPECT_STREQ(mixer_state.fader.seq_type[7], "cross");
    exec("fader_seq", "-1,cross");
    EXPECT_STREQ(mixer_state.fader.seq_type[0], "cross");
    exec("fader2_seq", "3,alfa");
    EXPECT_STREQ(mixer_state.fader2.seq_type[3], "alfa");
    exec("fader3_param_seq", "2,Abc");
    EXPECT_STREQ(mixer_state.fader3.seq_param[2], "abc");
    exec("fader_param_seq", "x,def");
    EXPECT_STREQ(mixer_state.fader.seq_param[0], "def");
    EXPECT_EQ(mixer_state.fader.seq_next, kept.mixer.fader.seq_next) << "the write position stays";

    // Texts are cut to the fields' 29 characters.
    std::string long_name(40, 'n');
    // Forty characters against room for 29 must be cut, or the text would run over into the fields
    // behind it.
    exec("fader_param_seq", ("1," + long_name).c_str());
    EXPECT_EQ(std::string(mixer_state.fader.seq_param[1]), std::string(29, 'n'));
    exec("fader_param", long_name.c_str());
    EXPECT_EQ(std::string(mixer_state.fader_param), std::string(29, 'n'));
}

TEST_F(ScriptExec, BlurWritesItsRingAndMovesOn)
{
    // The write position starts at the last entry, so one blur change shows both the write to
    // entry 7 and the wrap to 0. The 2.5 is a marker that none of these words may touch.
    mixer_state.blur_seq_next = 7;
    mixer_state.blur_seq_pos = 2.5f;
    exec("blur", "Motion");
    EXPECT_STREQ(mixer_state.blur_type, "motion");
    EXPECT_STREQ(mixer_state.blur_seq[7], "motion");
    EXPECT_EQ(mixer_state.blur_seq_next, 0);
    // Naming an entry writes there, with the same clamping as for the faders, and leaves the write
    // position alone.
    exec("blur_seq", "9,luma");
    EXPECT_STREQ(mixer_state.blur_seq[7], "luma");
    exec("blur_seq", "-1,gausian");
    EXPECT_STREQ(mixer_state.blur_seq[0], "gausian");
    EXPECT_EQ(mixer_state.blur_seq_next, 0);
    EXPECT_EQ(mixer_state.blur_seq_pos, 2.5f) << "the play position is the sequencer's";

    // A word that needs a text does nothing without one.
    exec("blur", nullptr);
    EXPECT_STREQ(mixer_state.blur_type, "motion");
    EXPECT_EQ(mixer_state.blur_seq_next, 0);
}

TEST_F(ScriptExec, PresetShaderAndEngineWords)
{
    preset_clear_all();
    // The entry is filled in directly, so no preset file has to be loaded for the lookup.
    preset_entry& p = preset_banks[1].entries[2];
    p.used = 1;
    p.path = "states\\a.zrs";
    p.script = "mixer,gray,1";
    engine_time_ms = 500;
    exec("preset", "nosuch.zrs");
    EXPECT_EQ(preset_pending.set, 0);
    // The preset is found although the path is written with capitals. Its script is not run here
    // but left in preset_pending, due at the current engine time of 500.
    exec("preset", "States\\A.zrs");
    EXPECT_EQ(preset_pending.set, 1);
    EXPECT_EQ(preset_pending.script, "mixer,gray,1");
    EXPECT_EQ(preset_pending.due, 500);

    exec("shader", "mix_level,100");
    EXPECT_EQ(glshader_state.mix_level, 100);
    EXPECT_EQ(state_shader_named, 0);
    exec("shader", "name,Not Loaded");
    EXPECT_EQ(state_shader_named, 1) << "a name line counts, found or not";

    // Both switches start at the opposite of what the words below set, so each change is visible.
    master_with_fx_now = 1;
    master_last_now = 0;
    exec("engine", "master_with_fx,0");
    EXPECT_EQ(master_with_fx_now, 0);
    // 257 is 256 + 1, so its low byte is 1.
    exec("engine", "Master_Last,257");
    EXPECT_EQ(master_last_now, 1) << "the low byte";
    exec("engine", "other,1");
    exec("engine", "master_with_fx");
    EXPECT_EQ(master_with_fx_now, 0);
    EXPECT_EQ(master_last_now, 1);
}

} // namespace
