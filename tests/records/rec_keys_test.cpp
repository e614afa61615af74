/*
 * Feeds made-up key presses and mixer changes to the recorder and checks three results: the events
 * added, the fake modules' calls and the mixer's state. set_key() fills the shared mod_input
 * record, which rec_key_down() and rec_key_up() read along with mod_key_focus, so record and focus
 * must be set before the call. rec_mixer_changes() works by comparing each mixer value with the
 * one last recorded, so the mixer tests first mark the present values as recorded. The last test
 * joins the whole path: record, save, load and replay.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "mixer/fader_maps.h"
#include "mixer/mixer.h"
#include "mixer/mixer_param.h"
#include "platform/plat_keys.h"
#include "records/rec_keys.h"
#include "records/rec_text.h"
#include "tests/records/input_fixture.h"
#include "tests/temp_dir.h"

namespace {

// Single bits, so that a test can pass several held modifiers as one argument, as in LCTRL |
// SHIFT.
enum mods : uint32_t {
    SHIFT = 1,
    LCTRL = 2,
    RCTRL = 4,
    LALT = 8,
    RALT = 16,
    WIN = 32,
};

// The key handler's record for a key: kind, codes and the modifiers held.
void set_key(int32_t kind, uint8_t key, uint32_t m, int32_t scan)
{
    mod_env& in = mod_input;
    in.kind = kind;
    in.key = key;
    in.scan_code = scan;
    in.shift = (m & SHIFT) != 0;
    in.ctrl_left = (m & LCTRL) != 0;
    in.ctrl_right = (m & RCTRL) != 0;
    // The plain ctrl flag is set when either side is held: LCTRL alone gives ctrl 1, ctrl_left 1
    // and ctrl_right 0. The alt flags work the same way.
    in.ctrl = (m & (LCTRL | RCTRL)) != 0;
    in.alt_left = (m & LALT) != 0;
    in.alt_right = (m & RALT) != 0;
    in.alt = (m & (LALT | RALT)) != 0;
    in.win_key = (m & WIN) != 0;
}

// Tests that do not care about the scan code leave it 0; the 0xBE case in KeyTexts depends on it.
void press(uint8_t key, uint32_t m = 0, int32_t scan = 0)
{
    set_key(MOD_EVENT_KEY_DOWN, key, m, scan);
    rec_key_down();
}

void release(uint8_t key, uint32_t m = 0, int32_t scan = 0)
{
    set_key(MOD_EVENT_KEY_UP, key, m, scan);
    rec_key_up();
}

using RecKeys = InputFixture;

TEST_F(RecKeys, ALayerKeyIsRecordedAndHandedToTheFocusedLayer)
{
    fill_slots();
    engine_time_ms = 4200;
    mod_key_focus = 1;
    press('A', SHIFT);
    EXPECT_EQ(rec_events(), (std::vector<ev>{{4200, "key_down", "up,shift-A", 1}}));
    // Slot 1 holds the black fake, hence "b1"; the posteffects entry follows for the same channel.
    // Both get command 3, for the press as for the release, and tell the two apart by the record's
    // kind.
    EXPECT_EQ(input_briefs(), (std::vector<std::string>{"b1:3", "P1:3"}));
    for (const input_call& c : input_calls_seen) {
        EXPECT_EQ(c.kind, MOD_EVENT_KEY_DOWN);
        EXPECT_EQ(c.key, 'A');
        EXPECT_EQ(c.shift, 1);
    }
    input_calls_seen.clear();
    engine_time_ms = 4300;
    release('A', SHIFT);
    EXPECT_EQ(rec_events(), (std::vector<ev>{{4200, "key_down", "up,shift-A", 1}, {4300, "key_up", "up,shift-A", 1}}));
    EXPECT_EQ(input_briefs(), (std::vector<std::string>{"b1:3", "P1:3"}));
    EXPECT_EQ(input_calls_seen[0].kind, MOD_EVENT_KEY_UP);

    // Recorded events are done: the replay does not run them again.
    script_ran.clear();
    EXPECT_TRUE(script_frame(5000).empty());
}

TEST_F(RecKeys, KeyTexts)
{
    // The text is the focus name, a comma, the held modifiers and the key. Modifiers run together
    // in the fixed order lctrl, rctrl, lalt, ralt, shift, and a dash follows only if there is one:
    // LCTRL | SHIFT with '7' at focus 1 gives "up,lctrlshift-7". The slots are empty here, so
    // recording does not depend on a loaded module.
    struct {
        int32_t focus;
        uint8_t key;
        uint32_t m;
        int32_t scan;
        const char* text;
    } cases[] = {
        {0, 'A', 0, 30, "down,A"},
        {1, '7', LCTRL | SHIFT, 8, "up,lctrlshift-7"},
        {3, PLAT_VK_SPACE, 0, 57, "master,space"},
        {2, PLAT_VK_RETURN, RALT, 28, "right,ralt-enter"},
        {0, PLAT_VK_BACK, 0, 14, "down,\b"},
        {4, '5', 0, 6, "downup,5"},
        {0, 'Z', LCTRL | RCTRL | LALT | RALT | SHIFT, 44, "down,lctrlrctrllaltraltshift-Z"},
        {0, 0xBD, 0, 12, "down,-"},         // the minus key reads as '-'
        {0, 0xBB, SHIFT, 13, "down,shift-+"},   // the equals key as '+'
        {0, 0xBE, 0, 52, "down,\xBE"},      // passes by its scan code, keeps its code
        // Insert's key code is the code of '-': with a layer focus it is a
        // layer key, recorded as '-' and replayed as the same code.
        {0, PLAT_VK_INSERT, 0, 82, "down,-"},
    };
    for (const auto& c : cases) {
        // Empties the list and sets the engine time to 0, so each case sees one event, at time 0.
        RecFixture::reset();
        mod_key_focus = c.focus;
        press(c.key, c.m, c.scan);
        EXPECT_EQ(rec_events(), (std::vector<ev>{{0, "key_down", c.text, 1}})) << c.text;
    }
}

TEST_F(RecKeys, MinusAndEqualsKeysReadAsTheirCharactersForEveryoneAfter)
{
    fill_slots();
    mod_key_focus = 0;
    press(0xBD, 0, 12);
    // The handler rewrites the key in mod_input itself, which is why the module calls below see
    // '-' and not 0xBD.
    EXPECT_EQ(mod_input.key, '-');
    ASSERT_EQ(input_calls_seen.size(), 2u);
    EXPECT_EQ(input_calls_seen[0].key, '-');
    EXPECT_EQ(input_calls_seen[1].key, '-');
    // Outside a layer focus the mixer's keys see it so as well.
    mod_key_focus = 6;
    press(0xBB, 0, 13);
    EXPECT_EQ(mod_input.key, '+');
    // The rewrite happens on a release too, even at a focus where releases lead to nothing else.
    release(0xBD, 0, 12);
    EXPECT_EQ(mod_input.key, '-');
}

TEST_F(RecKeys, BothLayersTakeTheKeyInTheirOrder)
{
    fill_slots();
    mod_key_focus = MOD_FOCUS_BOTH;
    press('5');
    // Each layer's posteffects call comes before the next layer's module call, and the one press
    // makes one event, not one for each layer.
    EXPECT_EQ(input_briefs(), (std::vector<std::string>{"p0:3", "P0:3", "b1:3", "P1:3"}));
    EXPECT_EQ(rec_events(), (std::vector<ev>{{0, "key_down", "downup,5", 1}}));
}

TEST_F(RecKeys, TheToolTakesItsKeysUnrecordedAndWithoutTheBeatKeys)
{
    fill_slots();
    // Starts from 0 so that a beat key taking effect would show; the fixture puts the old value
    // back.
    bpm_sync = 0;
    mod_key_focus = MOD_FOCUS_TOOL;
    press('B', WIN);
    release('B', WIN);
    // The tool sits in slot 4 and gets no posteffects call after its own.
    EXPECT_EQ(input_briefs(), (std::vector<std::string>{"t4:3", "t4:3"}));
    EXPECT_TRUE(rec_events().empty());
    EXPECT_EQ(bpm_sync, 0);
    // A layer focus: recorded, handed on, then the beat keys.
    input_calls_seen.clear();
    mod_key_focus = 2;
    press('B', WIN);
    EXPECT_EQ(input_briefs(), (std::vector<std::string>{"p2:3", "P2:3"}));
    EXPECT_EQ(rec_events().size(), 1u);
    EXPECT_EQ(bpm_sync, 1);
}

TEST_F(RecKeys, OtherKeysAndFocusesGoToTheMixerOnAPressOnly)
{
    fill_slots();
    // Focus on fader 2: every press goes to the mixer, letters too.
    mod_key_focus = 6;
    mixer_state.fader2.rotate = 1;
    press(PLAT_VK_DELETE);
    EXPECT_EQ(mixer_state.fader2.rotate, 0) << "the mixer's Delete";
    // Set again, since the press cleared it: a release wrongly taken as a Delete would clear it
    // once more.
    mixer_state.fader2.rotate = 1;
    release(PLAT_VK_DELETE);
    release('A');
    EXPECT_EQ(mixer_state.fader2.rotate, 1) << "releases are dropped";
    // A key that is no layer key goes to the mixer from a layer focus too.
    mod_key_focus = 0;
    mixer_state.fader.rotate = 1;
    press(PLAT_VK_DELETE);
    EXPECT_EQ(mixer_state.fader.rotate, 0);
    release(PLAT_VK_DELETE);
    // Holds for the whole test: with all slots filled, neither the keys at focus 6 nor Delete at a
    // layer focus reached a module or the list.
    EXPECT_TRUE(input_calls_seen.empty());
    EXPECT_TRUE(rec_events().empty());
}

TEST_F(RecKeys, SlotIndexByNameOrShortName)
{
    // Each source slot answers to a long and a short name, matched with case. The tool's names,
    // the two-layer name "downup", an empty text and null all give -1.
    struct {
        const char* text;
        int32_t index;
    } cases[] = {{"down", 0}, {"s1", 0}, {"up", 1}, {"s2", 1}, {"right", 2}, {"s3", 2}, {"master", 3},
                 {"mst", 3}, {"tool", -1}, {"tl", -1}, {"Down", -1}, {"downup", -1}, {"", -1}, {nullptr, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(rec_slot_index(c.text), c.index) << (c.text ? c.text : "null");
}

TEST_F(RecKeys, MixerChangesAreRecordedOncePerFrame)
{
    // Takes the present values as recorded; otherwise differences left from before the test could
    // come out as events in the first call.
    mixer_param_mark_recorded();
    engine_time_ms = 100;
    rec_mixer_changes();
    EXPECT_TRUE(rec_events().empty());
    // Changed and back within the frame: nothing.
    int32_t was = mixer_state.cross_fade;
    // Picks a value that differs from the present one whatever that is, so there is a real change
    // to undo.
    mixer_state.cross_fade = was == 10 ? 11 : 10;
    mixer_state.cross_fade = was;
    rec_mixer_changes();
    EXPECT_TRUE(rec_events().empty());
    // A change in each of three frames, two rows in the second, in table order.
    for (int32_t f = 1; f <= 3; f++) {
        engine_time_ms = 100 * f;
        mixer_state.cross_fade = 40 + f;
        if (f == 2)
            mixer_state.blur = 7;
        rec_mixer_changes();
    }
    // The second frame sets cross_fade and then blur, and the table has them in the same order.
    // Each event carries the time of its own frame and is already done.
    EXPECT_EQ(rec_events(), (std::vector<ev>{{100, "mixer", "cross_fade,41", 1},
                                             {200, "mixer", "cross_fade,42", 1},
                                             {200, "mixer", "blur,7", 1},
                                             {300, "mixer", "cross_fade,43", 1}}));
    EXPECT_EQ(mixer_param_find("cross_fade")->last_recorded, 43);
}

TEST_F(RecKeys, MixerChangesUseTheRowsTextForm)
{
    mixer_param_mark_recorded();
    int32_t count = fader_map_count;
    char* name = fader_maps[1].name;
    fader_map_count = 2;
    fader_maps[1].name = (char*)"waves";
    // Flips between maps 0 and 1 so that a change is certain; the expected text below allows for
    // either outcome.
    mixer_state.fader2_map = mixer_state.fader2_map == 1 ? 0 : 1;
    int32_t now = mixer_state.fader2_map;
    rec_mixer_changes();
    // The map table is global, so the count and the borrowed name go back before the result is
    // checked.
    fader_map_count = count;
    fader_maps[1].name = name;
    EXPECT_EQ(rec_events(), (std::vector<ev>{{0, "mixer", now ? "fader2_map,waves" : "fader2_map,0", 1}}));
}

TEST_F(RecKeys, ReplayedAndUnrecordedChangesAreNotRecordedAgain)
{
    mixer_param_mark_recorded();
    // A replayed "mixer" event sets the value and its last recorded value.
    rec_event_add(0, "mixer", "cross_fade,99", 0);
    script_frame(0);
    EXPECT_EQ(mixer_state.cross_fade, 99);
    // The replayed event brought value and last recorded value to 99 together, so the comparison
    // finds nothing and the list keeps its one event.
    rec_mixer_changes();
    EXPECT_EQ(rec_events().size(), 1u);
    // With "norecord" nothing is added, but the change counts as recorded.
    norecord = 1;
    mixer_state.cross_fade = 12;
    rec_mixer_changes();
    norecord = 0;
    // The value 12 was noted while norecord was on, so turning recording back on does not add it
    // late.
    rec_mixer_changes();
    EXPECT_EQ(rec_events().size(), 1u);
    EXPECT_EQ(mixer_param_find("cross_fade")->last_recorded, 12);
}

// Keys recorded live, saved as an event log, read back and replayed reach
// the same modules in the same order with the same codes and modifiers.
struct RecKeysRoundTrip : InputFixture {
    // This fixture needs the input fakes as its base, so it makes and removes its own temporary
    // folder.
    std::string dir, old_cwd;
    void SetUp() override
    {
        InputFixture::SetUp();
        // mkdtemp writes the final name over the X's, so this has to be a writable array.
        char tmpl[] = "/tmp/zelvane-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        old_cwd = std::filesystem::current_path().string();
        std::filesystem::current_path(dir);
        // rec_save("keys.ztl") writes to "dat/keys.ztl" below the current folder.
        mkdir("dat", 0777);
    }
    void TearDown() override
    {
        // Leaves the folder before deleting it, so the process does not stay in a removed
        // directory.
        std::filesystem::current_path(old_cwd);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        InputFixture::TearDown();
    }
};

// Spells out a call for comparison. The scan code is left out: event texts such as "down,A" do not
// hold it.
std::string seen(const input_call& c)
{
    return c.brief() + " kind " + std::to_string(c.kind) + " key " + std::to_string(c.key) + " shift " +
           std::to_string(c.shift) + " ctrl " + std::to_string(c.ctrl) + " lctrl " + std::to_string(c.lctrl) +
           " rctrl " + std::to_string(c.rctrl) + " alt " + std::to_string(c.alt) + " focus " + std::to_string(c.focus);
}

std::vector<std::string> seen_all()
{
    std::vector<std::string> out;
    for (const input_call& c : input_calls_seen)
        out.push_back(seen(c));
    return out;
}

TEST_F(RecKeysRoundTrip, RecordedKeysReplayAsTheyWerePlayed)
{
    fill_slots();
    struct {
        int32_t focus;
        bool down;
        uint8_t key;
        uint32_t m;
    } played[] = {
        {1, true, 'A', SHIFT},  {1, false, 'A', SHIFT},   {4, true, '5', LCTRL},  {4, true, PLAT_VK_RETURN, 0},
        {4, false, '5', LCTRL}, {1, true, PLAT_VK_SPACE, LCTRL | SHIFT}, {1, true, PLAT_VK_BACK, 0},
        {4, false, PLAT_VK_RETURN, 0},
    };
    int32_t t = 1000;
    for (const auto& p : played) {
        // The eight keys fall at 1250, 1500 and so on up to 3000, all inside the replay loop's
        // range of 1000 to 3500.
        engine_time_ms = t += 250;
        mod_key_focus = p.focus;
        if (p.down)
            press(p.key, p.m);
        else
            release(p.key, p.m);
    }
    std::vector<std::string> live = seen_all();
    // Four keys at focus 1 make two calls each and four at focus 4 make four each: 8 + 16 = 24.
    ASSERT_EQ(live.size(), 24u);
    rec_save("keys.ztl");
    std::vector<uint8_t> log = TempDirTest::get_file("dat/keys.ztl");
    ASSERT_FALSE(log.empty());

    // Another run: the log read back and replayed, the focus elsewhere.
    rec_load_text(std::string_view((const char*)log.data(), log.size()));
    // Eight and not sixteen: the loaded events do not join the recorded ones.
    ASSERT_EQ(rec_event_list.count, 8);
    // Recorded live, these events were done; read back they must be open, or the replay would pass
    // over them.
    for (rec_event* e = rec_event_list.first; e != rec_event_list.end; e = e->next)
        EXPECT_EQ(e->done, 0);
    input_calls_seen.clear();
    // With focus 7 and an empty record, the focus, key and modifiers seen in the replayed calls
    // can only come from the events.
    mod_key_focus = 7;
    set_key(MOD_EVENT_NONE, 0, 0, 0);
    for (int32_t now = 1000; now <= 3500; now += 50)
        replay_step(now, trig_event_proc, script_exec);
    std::vector<std::string> replayed = seen_all();
    EXPECT_EQ(replayed, live);
    // The replay sets the focus for its calls only and gives the operator's back; no held modifier
    // stays behind either.
    EXPECT_EQ(mod_key_focus, 7);
    EXPECT_EQ(mod_input.shift + mod_input.ctrl + mod_input.ctrl_left, 0);
}

} // namespace
