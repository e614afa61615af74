// What the presets window does for the rest of the show without being built:
// playing a preset with the window's cross-fade settings, the update
// request, the grid's full redraw, and the timeline rows made from presets.
#include <string>

#include "app/engine_state.h"
#include "gui/gui_kit.h"
#include "gui/win_presets.h"
#include "gui/win_timeline.h"
#include "mixer/mixer.h"
#include "mixer/preset.h"
#include "records/state_snap.h"
#include "records/timeline.h"
#include "tests/gui/presets_state.h"
#include "tests/records/rec_fixture.h"
#include "tests/temp_dir.h"

namespace {

// Plays presets and makes timeline rows, then reads the global state left behind. preset() writes
// a state file and registers it, the first as bank 0 entry 0 and the next as entry 1.
// win_presets_pick sets the due time that pending_due reads, posts a scene fade event when the
// cross-fade is on, and remembers the preset as the last played. The update and replace calls work
// from that memory, so a test has to pick first.
struct PresetsOps : TempDirTest {
    presets_gui_rec saved_gui{};

    void SetUp() override
    {
        TempDirTest::SetUp();
        RecFixture::reset();
        saved_gui = presets_gui;
        presets_state_clear();
    }
    // The saved presets_gui goes back after the clear, so nothing the clear does to it outlasts
    // the test.
    void TearDown() override
    {
        presets_state_clear();
        presets_gui = saved_gui;
        RecFixture::reset();
        TempDirTest::TearDown();
    }
    // A saved state below "dat/state/" added as the next preset; its path.
    std::string preset(const std::string& name, const std::string& text = "mixer,gray,1\r\n")
    {
        // preset_add_state gets the path from "state/" on; the "dat/" in front is used only for
        // writing the file. The tests compare against this shorter form.
        const std::string path = "state/" + name + ".zrs";
        put_text("dat/" + path, text);
        EXPECT_EQ(preset_add_state(path.c_str(), 0), 0);
        return path;
    }
    // Due time of the waiting preset, or -1 when none is waiting. The lock is held across both
    // reads so that set and due belong together.
    static int32_t pending_due()
    {
        std::lock_guard<std::mutex> hold(preset_pending.lock);
        return preset_pending.set ? preset_pending.due : -1;
    }
};

TEST_F(PresetsOps, MotionDelaysTheInsertByHalfTheFadeTimeOtherFadesNot)
{
    preset("a");
    presets_gui.xfade_time = 1000;
    engine_time_ms = 3000;
    for (uint8_t type = 0; type < 7; type++) {
        preset_clear_all();
        preset("a");
        presets_gui.fade_type = type;
        win_presets_pick(0, 0);
        // For the motion fade, half of the 1000 ms is added to the engine time: 3000 + 500 = 3500.
        EXPECT_EQ(pending_due(), type == PRESETS_FADE_MOTION ? 3500 : 3000) << (int)type;
    }
    EXPECT_TRUE(rec_events().empty()) << "no scene fade with the cross-fade off";
}

TEST_F(PresetsOps, CrossFadePostsTheSceneFadeWithTimeWordAndParameter)
{
    const std::string path = preset("a");
    preset("b");
    presets_gui = {};
    presets_gui.xfade = 1;
    presets_gui.fade_type = 3;
    presets_gui.xfade_time = 1000;
    presets_gui.fade_param = 10;
    engine_time_ms = 700;
    win_presets_pick(0, 1);
    // Fade type 3 becomes the word stripe_shift, between the fade time and the parameter; the
    // event is stamped with the engine time, 700.
    EXPECT_EQ(rec_events(), (std::vector<ev>{{700, "fx_scene_fade", "1000,stripe_shift,10", 0}}));
    EXPECT_STREQ(presets_gui.last_path, "state/b.zrs");
    EXPECT_EQ(presets_gui.last_bank, 0);
    EXPECT_EQ(presets_gui.last_entry, 1);
    EXPECT_EQ(presets_last_item.repaint, gui_repaint_count);
}

TEST_F(PresetsOps, FiringAFreeEntryChangesNothing)
{
    preset("a");
    win_presets_pick(0, 0);
    presets_gui.xfade = 1;
    // The first pick left its own traces; they are wiped so that any found below come from the
    // picks in the loop.
    presets_last_item.repaint = 0;
    rec_event_clear();
    { std::lock_guard<std::mutex> hold(preset_pending.lock); preset_pending.set = 0; }
    // {0, 1} is the free slot after the preset; {8, 0} and {0, 64} go one past {7, 63} in bank and
    // in entry.
    for (auto [bank, entry] : {std::pair{0, 1}, {7, 63}, {8, 0}, {-1, 0}, {0, 64}}) {
        win_presets_pick(bank, entry);
        EXPECT_STREQ(presets_gui.last_path, "state/a.zrs") << bank << "," << entry;
        EXPECT_EQ(presets_gui.last_entry, 0);
        EXPECT_EQ(pending_due(), -1);
        EXPECT_TRUE(rec_events().empty());
        EXPECT_EQ(presets_last_item.repaint, 0);
    }
}

TEST_F(PresetsOps, TheMixersAutomaticChangeAndMidiNotesPlayThroughThePick)
{
    // Compares the pointer without running an automatic change; only the MIDI route is played
    // below.
    EXPECT_EQ(mixer_autochange_play, &win_presets_pick);
    preset("n", "value,midi_note,60\r\n");
    preset_play_midi_note(60);
    EXPECT_STREQ(presets_gui.last_path, "state/n.zrs");
}

TEST_F(PresetsOps, UpdateRaisesTheSnapshotRequestWithTheLastPath)
{
    win_presets_update();
    EXPECT_EQ(state_snap_request, 0) << "nothing before a preset was played";
    EXPECT_TRUE(state_snap_update_path.empty());
    preset("a");
    preset("b");
    win_presets_pick(0, 1);
    win_presets_update();
    EXPECT_EQ(state_snap_request, 1);
    EXPECT_EQ(state_snap_update_path, "state/b.zrs");
}

TEST_F(PresetsOps, ResetHoverRedrawsEveryCell)
{
    presets_grid.prev = 5;
    presets_grid.stamp = 0;
    win_presets_reset_hover();
    EXPECT_EQ(presets_grid.prev, GUI_GRID_ALL);
    EXPECT_EQ(presets_grid.stamp, gui_repaint_count);
}

TEST_F(PresetsOps, TimelineRowsComeOnlyInTimelineModeForAKnownPresetBelowTheLimit)
{
    preset("a");
    const std::string b = preset("b");
    timeline_cursor = 4321;
    win_timeline_add_row(b.c_str());
    EXPECT_EQ(timeline_row_count, 0) << "timeline mode off";
    presets_gui.timeline_mode = 1;
    win_timeline_add_row("state/none.zrs");
    win_timeline_add_row(nullptr);
    EXPECT_EQ(timeline_row_count, 0) << "no preset has the name";
    win_timeline_add_row(b.c_str());
    ASSERT_EQ(timeline_row_count, 1);
    const timeline_row& r = timeline_rows[0];
    EXPECT_EQ(r.time, 4321);
    EXPECT_EQ(r.active, 1);
    EXPECT_EQ(r.xfade, 0);
    EXPECT_EQ(r.bank, 0);
    EXPECT_EQ(r.entry, 1);
    EXPECT_EQ(r.icon, preset_icon(0, 1));
    EXPECT_EQ(r.preset, b);

    // The count alone makes the table look full; -7 in the last row would show an overwrite.
    timeline_row_count = TIMELINE_MAX_ROWS;
    timeline_rows[TIMELINE_MAX_ROWS - 1].time = -7;
    win_timeline_add_row(b.c_str());
    timeline_row_add(0, 0);
    EXPECT_EQ(timeline_row_count, TIMELINE_MAX_ROWS) << "a full table is left alone";
    EXPECT_EQ(timeline_rows[TIMELINE_MAX_ROWS - 1].time, -7);
}

TEST_F(PresetsOps, SetPresetChangesOnlyTheSelectedRowsPreset)
{
    preset("a");
    preset("b");
    timeline_cursor = 100;
    // timeline_row_add takes the bank and entry directly and needs no timeline mode; the cursor
    // becomes the row's time.
    timeline_row_add(0, 0);
    timeline_cursor = 200;
    timeline_row_add(0, 0);
    // New rows start active with xfade 0, so these values would reveal a row that was rebuilt
    // instead of changed.
    timeline_rows[1].active = 0;
    timeline_rows[1].xfade = 1;
    timeline_rows[1].xfade_time = 900;
    timeline_row_set_preset(0, 1);
    EXPECT_EQ(timeline_rows[1].preset, "state/a.zrs") << "no row selected: nothing";
    timeline_state.selected = 1;
    timeline_row_set_preset(0, 1);
    const timeline_row& r = timeline_rows[1];
    EXPECT_EQ(r.preset, "state/b.zrs");
    EXPECT_EQ(r.entry, 1);
    EXPECT_EQ(r.icon, preset_icon(0, 1));
    EXPECT_EQ(r.time, 200);
    EXPECT_EQ(r.active, 0);
    EXPECT_EQ(r.xfade, 1);
    EXPECT_EQ(r.xfade_time, 900);
    EXPECT_EQ(timeline_rows[0].preset, "state/a.zrs");

    // Row 1 is still selected and holds b; playing a makes it the preset that replace writes into
    // the row.
    win_presets_pick(0, 0);
    win_presets_replace();
    EXPECT_EQ(timeline_rows[1].preset, "state/a.zrs") << "replace gives the row the last preset played";
}

}  // namespace
