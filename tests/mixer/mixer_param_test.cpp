/*
 * Checks the table that ties parameter names to mixer fields, and the functions that find, parse,
 * format and mark its rows. wanted_rows builds the expected table separately from the real one, in
 * the same order, so the first tests can walk both by index. The later tests go through
 * mixer_param_apply with text and look at the field, at last_recorded and, for fader maps, at the
 * log. The map tests depend on the number of maps loaded with maps(), since indices are clamped to
 * it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "mixer_fixture.h"
#include "tests/log_capture.h"

namespace {

// The rows as the table must hold them: name, range and conversion
// (n number, o on/off, d direction, m fader map, r rotation position,
// t time-distort type).
struct want_row {
    std::string name;
    int32_t min, max;
    char kind;
};

// The order of the pushes is part of the expectation, because the tests match row i of this list
// with row i of mixer_params. A row added to the table needs its entry here at the same place. The
// list comes to 122 rows, which MIXER_PARAM_ROWS has to equal.
std::vector<want_row> wanted_rows()
{
    std::vector<want_row> w = {
        {"cross_fade", 0, 255, 'n'}, {"cross_fade2", 0, 255, 'n'}, {"cross_fade3", 0, 255, 'n'},
        {"fader_map", 0, 255, 'm'}, {"fader_map_3rd", 0, 1, 'o'}, {"fader2_map", 0, 255, 'm'},
        {"fader3_map", 0, 255, 'm'}, {"blur", 0, 127, 'n'}, {"contrast", 0, 127, 'n'},
        {"brightness", 0, 127, 'n'}, {"colorize", 0, 127, 'n'}, {"colorize_color", 0, 255, 'n'},
        {"key_down", 0, 255, 'n'}, {"key_up", 0, 255, 'n'}, {"key_color", 0, 255, 'n'},
    };
    for (const char* s : {"blur_gen", "time_distort_gen", "contrast_gen", "brightness_gen", "colorize_gen",
                          "colorize_color_gen"})
        w.push_back({s, 0, 1, 'o'});
    // Appends the seven setting rows of one generator. The upper limit of the frequency is passed
    // in because it differs: 128 for the cross-fade generators, 127 for the other two.
    auto gen = [&](std::string g, int32_t freq_max) {
        w.push_back({g + "_wave", 0, 7, 'n'});
        w.push_back({g + "_rand", 0, 127, 'n'});
        w.push_back({g + "_sin", 0, 127, 'n'});
        w.push_back({g + "_freq", 0, freq_max, 'n'});
        w.push_back({g + "_off", 0, 127, 'n'});
        w.push_back({g + "_len", 0, 127, 'n'});
        w.push_back({g + "_hold", 0, 127, 'n'});
    };
    for (std::string g : {"cross_fade_gen", "cross_fade2_gen", "cross_fade3_gen"}) {
        // The cross-fade generators have an on/off row under the bare name, ahead of their
        // settings; mouse_gen and gen have none.
        w.push_back({g, 0, 1, 'o'});
        gen(g, 128);
    }
    gen("mouse_gen", 127);
    gen("gen", 127);
    w.push_back({"time_distort", 0, 255, 'n'});
    w.push_back({"time_distort_map", 0, 255, 'm'});
    for (std::string f : {"fader", "fader2", "fader3"}) {
        for (const char* s : {"_mix", "_invert", "_outline", "_outline_fade"})
            w.push_back({f + s, 0, 1, 'o'});
        w.push_back({f + "_outline_fade_dir", -1, 1, 'd'});
        w.push_back({f + "_rotate", 0, 1, 'o'});
        w.push_back({f + "_rotate_gen", 0, 1, 'o'});
        w.push_back({f + "_rotate_add", 0, 127, 'n'});
        w.push_back({f + "_rotate_dir", -1, 1, 'd'});
        w.push_back({f + "_rotate_pos", 0, 255, 'r'});
        w.push_back({f + "_seq_play", 0, 1, 'o'});
        w.push_back({f + "_seq_delay", 0, 127, 'n'});
    }
    for (const char* s : {"fader_key_level", "fader2_key_level", "fader3_key_level"})
        w.push_back({s, 0, 127, 'n'});
    w.push_back({"blur_seq_play", 0, 1, 'o'});
    for (std::string f : {"fader", "fader2", "fader3"})
        for (const char* c : {"_outline_r", "_outline_g", "_outline_b"})
            w.push_back({f + c, 0, 255, 'n'});
    w.push_back({"time_distort_type", 0, 3, 't'});
    w.push_back({"gray", 0, 1, 'o'});
    w.push_back({"key_level_clear", 0, 1, 'o'});
    for (const char* s : {"effect_row_start", "effect_row_start_add", "effect_row_start_add_rand", "effect_row_pos",
                          "effect_row_pos_add", "effect_row_pos_add_rand", "effect_row_size", "effect_row_size_rand",
                          "midi_note"})
        w.push_back({s, 0, 255, 'n'});
    return w;
}

std::string formatted(const mixer_param* row)
{
    char buffer[MIXER_PARAM_TEXT];
    // The buffer is filled with a non-zero byte so that a missing terminator shows: strnlen then
    // returns the full size instead of less.
    memset(buffer, 'x', sizeof buffer);
    mixer_param_format(row, buffer);
    EXPECT_LT(strnlen(buffer, sizeof buffer), sizeof buffer) << row->name;
    return buffer;
}

}   // namespace

TEST_F(MixerTest, TableHoldsEveryRowInOrderWithItsRangeAndField)
{
    std::vector<want_row> want = wanted_rows();
    // This has to stop the test on a mismatch, as the loop below indexes want with the table's row
    // numbers.
    ASSERT_EQ(want.size(), (size_t)MIXER_PARAM_ROWS);
    std::set<int32_t*> fields;
    const char* base = (const char*)&mixer_state;
    for (int32_t i = 0; i < MIXER_PARAM_ROWS; i++) {
        const mixer_param& row = mixer_params[i];
        ASSERT_NE(row.name, nullptr) << i;
        EXPECT_EQ(row.name, want[i].name) << i;
        EXPECT_EQ(row.min, want[i].min) << row.name;
        EXPECT_EQ(row.max, want[i].max) << row.name;
        // If two rows shared a name, the lookup would give the same row for both, and the
        // comparison would fail for one of them.
        EXPECT_EQ(mixer_param_find(row.name), &row) << "names are unique: " << row.name;
        // insert reports false in second when the address is already in the set, which would mean
        // two rows writing the same field.
        EXPECT_TRUE(fields.insert(row.value).second) << "one row a field: " << row.name;
        const char* field = (const char*)row.value;
        // The field is four bytes wide and has to lie wholly inside mixer_state.
        EXPECT_TRUE(field >= base && field + 4 <= base + sizeof mixer_state) << row.name;
        // Fader maps and rotation positions need their own parser, the former for names and
        // clamping to the loaded maps, the latter to keep the float position in step. Maps alone
        // need their own formatter, as they print a name.
        EXPECT_EQ(row.parse != nullptr, want[i].kind == 'm' || want[i].kind == 'r') << row.name;
        EXPECT_EQ(row.format != nullptr, want[i].kind == 'm') << row.name;
    }
    EXPECT_EQ(mixer_params[MIXER_PARAM_ROWS].name, nullptr) << "a null name ends the table";
    EXPECT_EQ(mixer_param_find("no_such_row"), nullptr);
    EXPECT_EQ(mixer_param_find("Blur"), nullptr) << "names compare exactly";
    EXPECT_EQ(mixer_param_find(nullptr), nullptr);

    // The loop above shows that the fields are distinct and inside the state, but not that a name
    // leads to the right one. These samples do, taken from the different groups of rows; a
    // generator's bare name leads to its on member.
    struct {
        const char* name;
        const int32_t* field;
    } fields_named[] = {
        {"cross_fade3", &mixer_state.cross_fade3},
        {"colorize_color_gen", &mixer_state.colorize_color_gen},
        {"cross_fade2_gen", &mixer_state.cross_fade2_gen.on},
        {"cross_fade3_gen_hold", &mixer_state.cross_fade3_gen.hold},
        {"mouse_gen_freq", &mixer_state.mouse_gen.freq},
        {"gen_off", &mixer_state.gen.off},
        {"fader2_rotate_dir", &mixer_state.fader2.rotate_dir},
        {"fader_outline_fade_dir", &mixer_state.fader.outline_fade_dir},
        {"fader3_seq_delay", &mixer_state.fader3.seq_delay},
        {"fader2_outline_b", &mixer_state.fader2_outline_b},
        {"midi_note", &mixer_state.midi_note},
    };
    for (auto& f : fields_named)
        EXPECT_EQ(mixer_param_find(f.name)->value, f.field) << f.name;
}

TEST_F(MixerTest, EveryRowClampsAndFormatsWhatItParses)
{
    maps(4);
    std::vector<want_row> want = wanted_rows();
    for (int32_t i = 0; i < MIXER_PARAM_ROWS; i++) {
        mixer_param* row = &mixer_params[i];
        const want_row& w = want[i];
        // Writes the old value straight into the field, then sets the row from text and returns
        // what the field holds. The old value matters for on/off rows, where a number other than 0
        // or 1 must leave it unchanged.
        auto set = [&](int32_t text_value, int32_t before) {
            *row->value = before;
            mixer_param_set(row, std::to_string(text_value).c_str());
            return *row->value;
        };
        if (w.kind == 'o') {
            EXPECT_EQ(set(0, 1), 0) << w.name;
            EXPECT_EQ(set(1, 0), 1) << w.name;
            EXPECT_EQ(set(2, 0), 0) << "other numbers leave an on/off row: " << w.name;
            EXPECT_EQ(set(-1, 1), 1) << w.name;
        } else if (w.kind == 'm') {
            // The row's range of 0..255 is not the real limit here. With 4 maps loaded, 255 ends
            // at index 3 and -1 at index 0.
            EXPECT_EQ(set(0, 2), 0) << w.name;
            EXPECT_EQ(formatted(row), "map0.tga") << w.name;
            EXPECT_EQ(set(255, 0), 3) << "clamped to the loaded maps: " << w.name;
            EXPECT_EQ(formatted(row), "map3.tga") << w.name;
            EXPECT_EQ(set(-1, 2), 0) << w.name;
            // Map rows print names, so the number round trip at the end of the loop does not apply
            // to them.
            continue;
        } else {
            EXPECT_EQ(set(w.min, 5), w.min) << w.name;
            EXPECT_EQ(set(w.max, 0), w.max) << w.name;
            // One step outside the range lands on the limit: for a direction row -2 gives -1 and 2
            // gives 1, for blur 128 gives 127.
            EXPECT_EQ(set(w.min - 1, 0), w.min) << w.name;
            EXPECT_EQ(set(w.max + 1, 0), w.max) << w.name;
            EXPECT_EQ(set(-100000, 0), w.min) << w.name;
        }
        for (int32_t v : {w.min, w.max}) {
            set(v, 0);
            EXPECT_EQ(formatted(row), std::to_string(v)) << w.name;
            EXPECT_EQ(row->last_recorded, v) << "a set value counts as recorded: " << w.name;
        }
    }
}

TEST_F(MixerTest, WordsOfTheRows)
{
    // Four maps, map0.tga to map3.tga, are what the expected indices below rest on.
    maps(4);
    // Number rows read text without digits as 0, while on/off rows ignore text they do not know
    // and keep the old value. Words must match as a whole and in case: "fast2" is not "fast" and
    // falls back to 0, and "MAP2.TGA" does not find map 2. A number beyond the range is clamped,
    // so "7" gives time-distort type 3 and "5" gives map 3.
    struct {
        const char* name;
        const char* text;
        int32_t before;
        int32_t want;
    } cases[] = {
        {"blur", "500", 3, 127},
        {"blur", "", 3, 0},
        {"blur", "abc", 3, 0},
        {"fader_map_3rd", "maybe", 1, 1},
        {"fader_map_3rd", "on", 0, 1},
        {"fader_map_3rd", "off", 1, 0},
        {"fader_map_3rd", "", 1, 1},
        {"fader2_rotate_dir", "down", 1, -1},
        {"fader2_rotate_dir", "up", -1, 1},
        {"fader_outline_fade_dir", "down", 1, -1},
        {"fader3_outline_fade_dir", "up", -1, 1},
        {"time_distort_type", "norm", 0, 1},
        {"time_distort_type", "fast", 0, 2},
        {"time_distort_type", "framemap", 0, 3},
        {"time_distort_type", "7", 0, 3},
        {"time_distort_type", "fast2", 1, 0},
        {"fader_map", "map2.tga", 0, 2},
        {"fader_map", "5", 0, 3},
        {"fader_map", "", 2, 0},
        {"fader_map", "MAP2.TGA", 1, 0},
        {"time_distort_map", "map1.tga", 0, 1},
        {"cross_fade_gen_freq", "128", 0, 128},
        {"mouse_gen_freq", "128", 0, 127},
    };
    for (auto& c : cases) {
        mixer_param* row = mixer_param_find(c.name);
        ASSERT_NE(row, nullptr) << c.name;
        *row->value = c.before;
        // The row is returned even where the text changed nothing; null is kept for unknown names.
        EXPECT_EQ(mixer_param_apply(c.name, c.text), row);
        EXPECT_EQ(*row->value, c.want) << c.name << " " << c.text;
        EXPECT_EQ(row->last_recorded, c.want) << c.name << " " << c.text;
    }
    EXPECT_EQ(mixer_param_apply("no_such_row", "1"), nullptr);
    mixer_state.fader_map = 2;
    EXPECT_EQ(formatted(mixer_param_find("fader_map")), "map2.tga");
}

TEST_F(MixerTest, FaderMapWithoutNameOrOutsideTheList)
{
    maps(2);
    // Formatting prints "missing-fader" for such a map, but parsing that text back gives 0 and not
    // index 1, so this one name does not survive a round trip.
    fader_maps[1].name = nullptr;
    mixer_param* row = mixer_param_find("fader2_map");
    EXPECT_EQ(mixer_param_text_value(row, "missing-fader"), 0) << "an unnamed map is never found by name";
    mixer_state.fader2_map = 1;
    EXPECT_EQ(formatted(row), "missing-fader");
    // Index 7 lies past the 2 loaded maps, so there is no entry to take a name from and the number
    // itself is printed.
    mixer_state.fader2_map = 7;
    EXPECT_EQ(formatted(row), "7");
    // With no maps the clamp must end at 0, not at the last index of -1.
    fader_map_count = 0;
    EXPECT_EQ(mixer_param_text_value(row, "5"), 0);
}

TEST_F(MixerTest, RotationPositionSetsTheIntegerAndFloatOfItsFaderOnly)
{
    // The neighbours get fractions that no parsed whole number could produce, so a write to the
    // wrong fader's float would show.
    mixer_state.fader.rotate_pos_f = 10.5f;
    mixer_state.fader2.rotate_pos_f = 20.5f;
    mixer_state.fader2.rotate_pos = 20;
    // Clamping comes before the copy to the float: 300 gives 255 in both fields. The two have to
    // agree after each set.
    mixer_param_apply("fader3_rotate_pos", "300");
    EXPECT_EQ(mixer_state.fader3.rotate_pos, 255);
    EXPECT_EQ(mixer_state.fader3.rotate_pos_f, 255.0f);
    mixer_param_apply("fader3_rotate_pos", "40");
    EXPECT_EQ(mixer_state.fader3.rotate_pos, 40);
    EXPECT_EQ(mixer_state.fader3.rotate_pos_f, 40.0f);
    EXPECT_EQ(mixer_state.fader.rotate_pos_f, 10.5f);
    EXPECT_EQ(mixer_state.fader2.rotate_pos_f, 20.5f);
    EXPECT_EQ(mixer_state.fader2.rotate_pos, 20);
    mixer_param_apply("fader_rotate_pos", "-3");
    EXPECT_EQ(mixer_state.fader.rotate_pos, 0);
    EXPECT_EQ(mixer_state.fader.rotate_pos_f, 0.0f);
    mixer_param_apply("fader2_rotate_pos", "17");
    EXPECT_EQ(mixer_state.fader2.rotate_pos_f, 17.0f);
}

TEST_F(MixerTest, MarkingMakesEveryRowRecorded)
{
    // The walk ends at the row with the null name that closes the table.
    for (mixer_param* row = mixer_params; row->name; row++)
        row->last_recorded = -1;
    // Written directly, without mixer_param_set, so last_recorded is stale until the marking call
    // copies the field.
    mixer_state.blur = 12;
    mixer_param_mark_recorded();
    for (mixer_param* row = mixer_params; row->name; row++)
        EXPECT_EQ(row->last_recorded, *row->value) << row->name;
    EXPECT_EQ(mixer_param_find("blur")->last_recorded, 12);
}

TEST_F(MixerTest, FaderMapNameNotLoadedIsLoggedAndGivesMapZero)
{
    maps(4);
    mixer_state.fader_map = 2;
    // The capture begins before the three calls, of which just the unknown name may log. "7" is
    // taken as a number, so it is clamped to map 3 without a search by name that could fail.
    LogCapture log;
    mixer_param_apply("fader_map", "nowhere.tga");
    mixer_param_apply("fader2_map", "map3.tga");
    mixer_param_apply("fader3_map", "7");
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(mixer_state.fader_map, 0);
    EXPECT_EQ(mixer_state.fader2_map, 3);
    EXPECT_EQ(mixer_state.fader3_map, 3);
    EXPECT_EQ(lines_with(lines, "fadermap nowhere.tga not found"), 1);
    EXPECT_EQ(lines_with(lines, "fadermap"), 1) << "found names and numbers log nothing";
}
