/*
 * Tests the banks of state scripts: filling them from files, searching them by path, note or mark,
 * and playing them. preset_add_state reads a file below dat/ into the next free entry or, with 1
 * as its second argument, refreshes the entry that has that path. An insert puts the entry's
 * script into preset_pending with a due time, and preset_pending_take hands it out from then on.
 * Adding and finding return 0 on success and 1 on failure, while the take returns 1 when it yields
 * a script. Banks, pending insert, window settings and clock are global, so the fixture resets
 * them around each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config/picture_load.h"
#include "config/tga.h"
#include "gui/gui_kit.h"
#include "gui/win_presets.h"
#include "mixer/preset.h"
#include "tests/leak_check.h"
#include "tests/records/rec_fixture.h"
#include "tests/temp_dir.h"

namespace {

struct PresetTest : TempDirTest {
    presets_gui_rec saved_gui;
    int32_t saved_time;

    void SetUp() override
    {
        // The base comes first here and last in TearDown, so its folder is there for as long as
        // the fixture is in use.
        TempDirTest::SetUp();
        RecFixture::reset();
        saved_gui = presets_gui;
        saved_time = engine_time_ms;
        presets_gui = {};
        preset_clear_all();
    }
    void TearDown() override
    {
        preset_clear_all();
        presets_gui = saved_gui;
        RecFixture::reset();
        engine_time_ms = saved_time;
        TempDirTest::TearDown();
    }
    // A state file "<name>.zrs" below "dat/state/" holding text; its name
    // below "dat/", as the state writer hands it over.
    static std::string state(const std::string& name, const std::string& text)
    {
        // The returned path leaves out "dat/" because preset_add_state takes names relative to
        // that folder, while put_text needs it written out.
        std::string path = "state/" + name + ".zrs";
        put_text("dat/" + path, text);
        return path;
    }
    static std::string pending_script()
    {
        std::lock_guard<std::mutex> hold(preset_pending.lock);
        return preset_pending.set ? preset_pending.script : "<none>";
    }
};

// A bank has 64 entries, so s63 closes bank 0. The last file that fits, s511, sits in bank 7,
// entry 63: 7 x 64 + 63 = 511.
TEST_F(PresetTest, StatesFillTheBanksInOrderUntilAllAreUsed)
{
    for (int i = 0; i < 65; i++)
        ASSERT_EQ(preset_add_state(state("s" + std::to_string(i), "x").c_str(), 0), 0);
    EXPECT_STREQ(preset_path_if_used(0, 63), "state/s63.zrs");
    EXPECT_STREQ(preset_path_if_used(1, 0), "state/s64.zrs") << "the 65th spills into bank 1";
    EXPECT_EQ(preset_path_if_used(1, 1), nullptr);
    EXPECT_STREQ(preset_path(1, 1), "");
    for (int i = 65; i < PRESET_BANKS * PRESET_ENTRIES; i++)
        ASSERT_EQ(preset_add_state(state("s" + std::to_string(i), "x").c_str(), 0), 0);
    EXPECT_EQ(preset_add_state(state("last", "x").c_str(), 0), 1) << "all 512 entries used";
    int32_t b = -1, e = -1;
    EXPECT_EQ(preset_find("state/last.zrs", &b, &e), 1);
    EXPECT_EQ(preset_find("state/s511.zrs", &b, &e), 0);
    EXPECT_EQ(b * PRESET_ENTRIES + e, 511);
}

// The first midi_note line decides. Values are held to 0..255, spaces around the number are
// skipped, and a script without such a line gets 255, the same as a note of 300.
TEST_F(PresetTest, MidiNoteComesFromTheThirdFieldClamped)
{
    struct {
        const char* text;
        int note;
    } cases[] = {
        {"value,cross_fade,10\r\n", 255},
        {"value,cross_fade,10\r\nvalue,midi_note,60\r\n", 60},
        {"value,midi_note,300\r\n", 255},
        {"value,midi_note, 7 \r\nvalue,midi_note,9\r\n", 7},
        {"value,midi_note,-4\r\n", 0},
        {"", 255},
    };
    for (auto& c : cases)
        EXPECT_EQ(preset_note_of(c.text), c.note) << c.text;
    ASSERT_EQ(preset_add_state(state("n", "value,midi_note,60\r\n").c_str(), 0), 0);
    int32_t b = -1, e = -1;
    EXPECT_EQ(preset_find_by_note(60, &b, &e), 0);
    EXPECT_EQ(preset_find_by_note(61, &b, &e), 1);
}

// A mark can be set on an unused entry and read back, but counting and finding pass over it.
TEST_F(PresetTest, MarksCountOnlyUsedEntries)
{
    for (int i = 0; i < 71; i++)
        ASSERT_EQ(preset_add_state(state("m" + std::to_string(i), "x").c_str(), 0), 0);
    preset_mark_set(0, 0, 1);
    preset_mark_set(0, 3, 1);
    preset_mark_set(1, 6, 1);    // preset 70
    preset_mark_set(5, 5, 1);    // not used
    preset_mark_set(9, 0, 1);    // out of range: nothing
    EXPECT_EQ(preset_count_marked(), 3);
    int32_t b = -1, e = -1;
    // The index counts marked presets from 0 in bank order, so 2 asks for the third, preset 1 x 64
    // + 6 = 70.
    EXPECT_EQ(preset_find_marked(2, &b, &e), 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(e, 6);
    EXPECT_EQ(preset_find_marked(3, &b, &e), 1);
    EXPECT_EQ(preset_mark_get(5, 5), 1);
    EXPECT_EQ(preset_mark_get(-1, 0), 0);
}

// An update finds the entry by its path and loads the script, the note and the .tga of the same
// name again, in place.
TEST_F(PresetTest, UpdateReplacesTextNoteAndThumbnail)
{
    std::string path = state("u", "value,midi_note,10\r\n");
    ASSERT_EQ(preset_add_state(path.c_str(), 0), 0);
    EXPECT_EQ(preset_icon(0, 0)->pixels, nullptr) << "no thumbnail: an empty icon";
    std::vector<uint8_t> grey(4 * 3, 200);
    ASSERT_EQ(tga_save("state/u.tga", grey.data(), 4, 3, 1, 1), 0);
    put_text("dat/" + path, "value,midi_note,20\r\n");
    EXPECT_EQ(preset_add_state(path.c_str(), 1), 0);
    const preset_entry& p = preset_banks[0].entries[0];
    EXPECT_EQ(p.script, "value,midi_note,20\r\n");
    EXPECT_EQ(p.midi_note, 20);
    ASSERT_NE(p.icon.pixels, nullptr);
    EXPECT_EQ(p.icon.kind, PIC_32BIT) << "icons are 32-bit";
    EXPECT_EQ(p.icon.width, 4);
    EXPECT_EQ(p.icon.height, 3);
    EXPECT_EQ(pic_px32(&p.icon)[0] & 0xFFFFFF, 0xC8C8C8u);
    EXPECT_FALSE(preset_is_used(0, 1)) << "an update adds no entry";
    EXPECT_EQ(preset_add_state(state("other", "x").c_str(), 1), 1) << "no entry has that path";
    EXPECT_FALSE(preset_is_used(0, 1));
}

// A colour-mapped thumbnail comes with its palettes: an icon replaced by an
// update, one refused for want of a free entry and the icons cleared give
// them back with the pixels.
TEST_F(PresetTest, AColourMappedThumbnailIsGivenBackWithItsPalettes)
{
    // Without the leak checker a lost palette would go unnoticed, so the test is skipped rather
    // than passed.
    if (!test_leak_check_present())
        GTEST_SKIP() << "needs the leak checker of the sanitizer build";
    // A block lost by an earlier test would otherwise be blamed on the icons at the end.
    ASSERT_FALSE(test_leaks_found()) << "blocks left before the test";
    const std::string path = state("c", "x");
    std::vector<uint8_t> px(4 * 3, 7), palette(768, 21);
    ASSERT_EQ(tga_save_palette("dat/state/c.tga", px.data(), 4, 3, palette.data()), 0);
    ASSERT_EQ(preset_add_state(path.c_str(), 0), 0);
    ASSERT_NE(preset_icon(0, 0)->pixels, nullptr);
    EXPECT_EQ(preset_icon(0, 0)->kind, PIC_32BIT);
    EXPECT_EQ(preset_add_state(path.c_str(), 1), 0) << "an update replaces the icon";
    // Fills the other 511 entries. The add that follows passes 0, so the entry already holding
    // that path is not reused and the loaded icon has no place to go.
    for (int i = 1; i < PRESET_BANKS * PRESET_ENTRIES; i++)
        ASSERT_EQ(preset_add_state(state("f" + std::to_string(i), "x").c_str(), 0), 0);
    EXPECT_EQ(preset_add_state(path.c_str(), 0), 1) << "no free entry: the icon loaded is given back";
    // Lets go of the icon still held by the first entry; a palette not freed with it is then
    // unreachable and gets reported.
    preset_clear_all();
    EXPECT_FALSE(test_leaks_found()) << "a palette was left behind";
}

// outside.zrs does exist, so its refusal comes from the path leading out of dat/ and not from a
// missing file.
TEST_F(PresetTest, UnreadableStateIsLoggedAndNotAdded)
{
    LogCapture log;
    EXPECT_EQ(preset_add_state("state/missing.zrs", 0), 1);
    EXPECT_EQ(preset_add_state("state", 0), 1) << "a folder is no state file";
    put_text("outside.zrs", "x");
    EXPECT_EQ(preset_add_state("../outside.zrs", 0), 1) << "only below dat/";
    auto lines = log.lines();
    EXPECT_EQ(lines_with(lines, "launcher add preset: error loading state/missing.zrs"), 1);
    EXPECT_FALSE(preset_is_used(0, 0));
}

// A file 100 bytes over the limit is still accepted; its script is cut at PRESET_FILE_MAX.
TEST_F(PresetTest, LargeStatesAreReadUpToTheirLimit)
{
    std::string big(PRESET_FILE_MAX + 100, 'a');
    ASSERT_EQ(preset_add_state(state("big", big).c_str(), 0), 0);
    EXPECT_EQ(preset_banks[0].entries[0].script.size(), (size_t)PRESET_FILE_MAX);
}

// There is one pending slot: a valid insert overwrites the script and sets due to the engine time
// plus the delay, 5000 + 100 = 5100.
TEST_F(PresetTest, InsertsSetThePendingScript)
{
    engine_time_ms = 5000;
    preset_insert(0, 0, 100);
    EXPECT_EQ(pending_script(), "<none>") << "an unused entry changes nothing";
    ASSERT_EQ(preset_add_state(state("a", "mixer,blur,5\r\n").c_str(), 0), 0);
    ASSERT_EQ(preset_add_state(state("b", "mixer,blur,6\r\n").c_str(), 0), 0);
    preset_insert(0, 1, 100);
    EXPECT_EQ(pending_script(), "mixer,blur,6\r\n");
    EXPECT_EQ(preset_pending.due, 5100);
    // Entry 0 of bank 3 is unused and entry 64 is one past the end of a bank. With a delay of 0,
    // either would have moved due to 5000.
    preset_insert(3, 0, 0);
    preset_insert(0, 64, 0);
    EXPECT_EQ(preset_pending.due, 5100) << "entries out of range change nothing";
    preset_insert_by_name("state/nothing.zrs");
    EXPECT_EQ(pending_script(), "mixer,blur,6\r\n");
    preset_insert_by_name("state/a.zrs");
    EXPECT_EQ(pending_script(), "mixer,blur,5\r\n");
    EXPECT_EQ(preset_pending.due, 5000);

    std::string script;
    EXPECT_EQ(preset_pending_take(4999, &script), 0) << "not due yet";
    EXPECT_EQ(preset_pending_take(5000, &script), 1);
    EXPECT_EQ(script, "mixer,blur,5\r\n");
    EXPECT_EQ(preset_pending_take(5000, &script), 0) << "taken once";
}

// The pending slot has its own copy of the text, so replacing the entry's script does not change
// what is waiting.
TEST_F(PresetTest, UpdatingAWaitingPresetKeepsTheWaitingScript)
{
    std::string path = state("w", "old\r\n");
    ASSERT_EQ(preset_add_state(path.c_str(), 0), 0);
    preset_insert(0, 0, 10);
    put_text("dat/" + path, "new\r\n");
    ASSERT_EQ(preset_add_state(path.c_str(), 1), 0);
    EXPECT_EQ(pending_script(), "old\r\n");
}

// The dropped path is used as it stands, with no "dat/" in front, and the extension matches in
// capitals too.
TEST_F(PresetTest, DroppedStateFilesBecomeThePendingScript)
{
    put_text("drop/A.ZRS", "mixer,gray,1\r\n");
    put_text("drop/b.tga", "not a state");
    engine_time_ms = 700;
    ASSERT_EQ(preset_add_state(state("p", "x").c_str(), 0), 0);
    // Sets due to 700 + 300 = 1000; a drop that took the current time would leave 700.
    preset_insert(0, 0, 300);
    LogCapture log;
    preset_drop_file("drop/b.tga");
    EXPECT_EQ(pending_script(), "x");
    preset_drop_file("drop/A.ZRS");
    preset_drop_file("drop/none.zrs");
    auto lines = log.lines();
    EXPECT_EQ(pending_script(), "mixer,gray,1\r\n");
    EXPECT_EQ(preset_pending.due, 1000) << "a drop keeps the due time";
    EXPECT_EQ(lines_with(lines, "PRESET DROP drop/A.ZRS"), 1);
    EXPECT_EQ(lines_with(lines, "PRESET DROP drop/b.tga"), 0);
    EXPECT_EQ(lines_with(lines, "PRESET DROP ignored, not a state script (.zrs): drop/b.tga"), 1)
        << "another file is ignored with a line";
    EXPECT_EQ(lines_with(lines, "drop/none.zrs"), 1) << "an unreadable drop is named";
}

// Entry, mark, note and waiting script go together; a script left in the slot could still be taken
// after its preset was gone.
TEST_F(PresetTest, ClearEmptiesBanksAndPendingInsert)
{
    ASSERT_EQ(preset_add_state(state("c", "value,midi_note,3\r\n").c_str(), 0), 0);
    preset_mark_set(0, 0, 1);
    preset_insert(0, 0, 0);
    preset_clear_all();
    EXPECT_FALSE(preset_is_used(0, 0));
    EXPECT_EQ(preset_count_marked(), 0);
    EXPECT_EQ(pending_script(), "<none>");
    int32_t b, e;
    EXPECT_EQ(preset_find_by_note(3, &b, &e), 1);
}

// Note 60 belongs to the second file, so landing on entry 1 shows that the search goes by note and
// not by position.
TEST_F(PresetTest, MidiNotePlaysItsPresetWithTheWindowsCrossFade)
{
    ASSERT_EQ(preset_add_state(state("n0", "value,midi_note,61\r\n").c_str(), 0), 0);
    ASSERT_EQ(preset_add_state(state("n1", "value,midi_note,60\r\n").c_str(), 0), 0);
    presets_gui.xfade = 1;
    presets_gui.fade_type = PRESETS_FADE_MOTION;
    presets_gui.xfade_time = 2000;
    presets_gui.fade_param = 7;
    engine_time_ms = 5000;
    // The fade event goes out at 5000, while the script waits until 5000 + 2000 / 2 = 6000.
    preset_play_midi_note(60);
    EXPECT_EQ(pending_script(), "value,midi_note,60\r\n");
    EXPECT_EQ(preset_pending.due, 6000) << "motion: half the fade time later";
    EXPECT_EQ(rec_events(), (std::vector<ev>{{5000, "fx_scene_fade", "2000,motion,7", 0}})) << "posted at once";
    EXPECT_STREQ(presets_gui.last_path, "state/n1.zrs");
    EXPECT_EQ(presets_gui.last_bank, 0);
    EXPECT_EQ(presets_gui.last_entry, 1);

    presets_gui.fade_type = 1;
    presets_gui.xfade = 0;
    preset_play_midi_note(61);
    EXPECT_EQ(preset_pending.due, 5000) << "other fades insert at once";
    EXPECT_EQ(rec_events().size(), 1u) << "no fade with the cross-fade off";
    // No preset has these notes, so the last path stays that of note 61. -1 and 300 also lie
    // outside 0..255.
    for (int note : {62, 255, -1, 300}) {
        preset_play_midi_note(note);
        EXPECT_STREQ(presets_gui.last_path, "state/n0.zrs") << note;
    }
}

TEST_F(PresetTest, PlayWritesThePathIntoTheLastPresetPicture)
{
    ASSERT_EQ(preset_add_state(state("pic", "x").c_str(), 0), 0);
    ASSERT_EQ(gfx_pic_create8(&presets_gui.last_picture, 246, 8), 1);
    // 9 is neither 0 nor 255, so the loop below notices if the old pixels are not overwritten
    // right to the end.
    pic_px8(&presets_gui.last_picture)[246 * 8 - 1] = 9;
    win_presets_pick(0, 0);
    int lit = 0;
    for (int i = 0; i < 246 * 8; i++) {
        uint8_t v = pic_px8(&presets_gui.last_picture)[i];
        EXPECT_TRUE(v == 0 || v == 255) << i;
        lit += v == 255;
    }
    EXPECT_GT(lit, 0);
    EXPECT_EQ(pic_px8(&presets_gui.last_picture)[0], 0) << "the text starts one row down";
    EXPECT_EQ(presets_last_item.repaint, gui_repaint_count);
    EXPECT_EQ(pending_script(), "x") << "a pick plays the preset";
    // Freed here because TearDown overwrites presets_gui, and the pointer to the pixels with it.
    dpack_picture_free(&presets_gui.last_picture);
}

}  // namespace
