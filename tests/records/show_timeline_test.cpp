// The show's own timeline, event log and states as they ship in the assets:
// every line is a word the executor knows, every file a row names is in the
// data pack, every source a state puts into a slot is built and loaded by
// the configuration that replays it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/confman.h"
#include "config/dpack.h"
#include "config/list_file.h"
#include "config/picture_load.h"
#include "mixer/mixer.h"
#include "mixer/mixer_param.h"
#include "mixer/overlay.h"
#include "modules/mod_table.h"
#include "records/replay.h"
#include "records/script_exec.h"
#include "records/rec_keys.h"
#include "records/timeline.h"
#include "tests/records/rec_fixture.h"
#include "tests/config/pack_test_util.h"
#include "tests/log_capture.h"
#include "tests/mod_host_state.h"
#include "tests/temp_dir.h"
#include "tests/test_paths.h"

namespace {

// The timeline's files of the assets folder in a data pack of their own, as
// the build packs them; no "dat/".
struct ShowTimeline : TempDirTest {
    void SetUp() override
    {
        TempDirTest::SetUp();
        const std::string assets = std::string(test_source_dir()) + "/assets/";
        std::filesystem::create_directories("pk/zelvane");
        for (const char* f : {"timeline-morunda.ztd", "timeline-morunda.ztl", "welcome.zrs"})
            std::filesystem::create_symlink(assets + f, std::string("pk/") + f);
        std::filesystem::create_directory_symlink(assets + "morunda", "pk/morunda");
        std::filesystem::create_directory_symlink(assets + "zelvane/gui", "pk/zelvane/gui");
        load_test_pack(dir, "pk");
        RecFixture::reset();
        confman_clear();
        timeline_clear();
    }
    void TearDown() override
    {
        timeline_clear();
        timeline_state = timeline_state_rec{};
        confman_clear();
        RecFixture::reset();
        memset(&dpack_directory, 0, sizeof dpack_directory);
        TempDirTest::TearDown();
    }
    static std::string text_of(const char* name)
    {
        uint8_t* text = nullptr;
        int32_t n = file_list_read_text(name, &text);
        std::string s = n >= 0 ? std::string((const char*)text, (size_t)n) : std::string();
        free(text);
        return s;
    }
    // The events of a state script, posted from time 0.
    static std::vector<ev> state_events(const std::string& name)
    {
        rec_event_clear();
        std::string text = text_of(name.c_str());
        EXPECT_FALSE(text.empty()) << name;
        script_load_text(text, 0);
        return rec_events();
    }
    // Every event names a word of the executor; "source" events name a
    // source that the configuration loads (or "<none>"), with built one
    // that has its entry.
    static void expect_known(const std::vector<ev>& events, const std::string& name, bool built)
    {
        for (const ev& e : events) {
            EXPECT_NE(script_word_find(e.command.c_str()), nullptr) << name << ": " << e.command;
            if (e.command != "source")
                continue;
            std::string module = e.args.substr(e.args.find(',') + 1);
            if (module == "<none>")
                continue;
            const module_desc* row = nullptr;
            for (int32_t i = 0; i < MOD_TABLE_ROWS; i++)
                if (mod_table_rows[i].name == module)
                    row = &mod_table_rows[i];
            ASSERT_NE(row, nullptr) << name << ": " << module;
            if (built)
                EXPECT_NE(row->proc, nullptr) << name << ": " << module;
            EXPECT_TRUE(confman_has(("source_" + module).c_str())) << name << ": " << module;
        }
    }
};

TEST_F(ShowTimeline, TheTableNamesItsStatesWithThumbnails)
{
    ASSERT_EQ(confman_load_builtin("zelvane.ini"), 0);
    timeline_load();
    ASSERT_EQ(timeline_row_count, 9);
    std::set<std::string> sources;
    int32_t last = -1;
    for (int32_t i = 0; i < timeline_row_count; i++) {
        const timeline_row& r = timeline_rows[i];
        SCOPED_TRACE(r.preset);
        EXPECT_GT(r.time, last) << "rows in time order";
        EXPECT_LT(r.time, 146000) << "within the music";
        last = r.time;
        EXPECT_EQ(r.active, 1);
        EXPECT_EQ(r.xfade, i == 0 ? 0 : 1);
        ASSERT_NE(r.icon, nullptr) << "a thumbnail beside the state";
        EXPECT_EQ(r.icon->width, 40);
        EXPECT_EQ(r.icon->height, 40);
        std::vector<ev> events = state_events(r.preset);
        expect_known(events, r.preset, true);
        for (const ev& e : events)
            if (e.command == "source" && e.args.rfind("down,", 0) == 0)
                sources.insert(e.args);
        EXPECT_FALSE(events.empty());
    }
    EXPECT_EQ(timeline_rows[2].xfade_type, TIMELINE_FADE_MOTION);
    EXPECT_GE(sources.size(), 4u) << "the states vary";
    // Each state's rows end with the three faders' levels and the note.
    std::vector<ev> first = state_events(timeline_rows[0].preset);
    ASSERT_GE(first.size(), 4u);
    EXPECT_EQ(first.back(), (ev{0, "value", "midi_note,36", 0}));
    EXPECT_EQ(first[0], (ev{0, "source", "down,alfapic", 0}));
}

TEST_F(ShowTimeline, TheEventLogReplaysKnownWordsOnTheBeat)
{
    ASSERT_EQ(confman_load_builtin("zelvane.ini"), 0);
    ASSERT_STREQ(confman_get("replay"), "timeline-morunda.ztl");
    ASSERT_EQ(rec_load_text(text_of("timeline-morunda.ztl")), 1);
    std::vector<ev> events = rec_events();
    ASSERT_GT(events.size(), 100u);
    EXPECT_EQ(events[0], (ev{0, "$define", "beat,500", 1}));
    int32_t moves = 0, overlays = 0;
    for (const ev& e : events) {
        EXPECT_NE(script_word_find(e.command.c_str()), nullptr) << e.command;
        EXPECT_LT(e.time, 146000) << e.command;
        if (e.command == "mixer") {
            EXPECT_EQ(e.time % 500, 0) << "on the beat";
            moves++;
        }
        overlays += e.command == "fx_overlay";
    }
    EXPECT_GT(moves, 100);
    EXPECT_GE(overlays, 4);
}

TEST_F(ShowTimeline, SetupReplaysTheWelcomeState)
{
    confman_setup_defaults();
    ASSERT_STREQ(confman_get("replay"), "welcome.zrs");
    std::vector<ev> events = state_events("welcome.zrs");
    ASSERT_FALSE(events.empty());
    expect_known(events, "welcome.zrs", false);
}

TEST_F(ShowTimeline, TheWindowsPicturesHaveTheirSizes)
{
    struct {
        const char* name;
        int32_t w, h;
    } pictures[] = {
        {"zelvane\\gui\\tml.tga", 1568, 128},
        {"zelvane\\gui\\tml_cur.tga", 21, 11},
        {"zelvane\\gui\\tml_buttons.tga", 44, 44},
    };
    for (auto& p : pictures) {
        picture pic{};
        ASSERT_EQ(dpack_load_picture(p.name, &pic, -1, -1), 0) << p.name;
        EXPECT_EQ(pic.width, p.w) << p.name;
        EXPECT_EQ(pic.height, p.h) << p.name;
        dpack_picture_release(&pic);
    }
}

int32_t no_trigger(rec_event*)
{
    return 0;
}

// The overlay table, the mixer, the slots and the frame kept and put back
// around a replay of the show's files; a small grey output frame.
struct ShowReplay : ShowTimeline {
    static constexpr uint32_t kGrey = 0x40404040u;
    overlay_type saved_rows[8];
    std::unique_ptr<mixer_state_rec> saved_mixer = std::make_unique<mixer_state_rec>(mixer_state);
    mod_host_saved host;
    uint32_t* saved_out = nullptr;
    std::vector<uint32_t> frame;

    void SetUp() override
    {
        ShowTimeline::SetUp();
        memcpy(saved_rows, overlay_types, sizeof saved_rows);
        *saved_mixer = mixer_state;
        host.save();
        saved_out = out_frame;
        overlays_idle();
        frame_width = 8;
        frame_height = 8;
        frame.assign(8 * 9, kGrey);
        out_frame = frame.data();
    }
    void TearDown() override
    {
        memcpy(overlay_types, saved_rows, sizeof saved_rows);
        overlay_count = 0;
        mixer_state = *saved_mixer;
        host.restore();
        out_frame = saved_out;
        ShowTimeline::TearDown();
    }
    static void overlays_idle()
    {
        for (overlay_type* r = overlay_types; r->name; r++) {
            r->active = 0;
            r->shown = 0;
            r->start_time = 0;
        }
        overlay_count = 0;
    }
    // One frame as the engine runs it over a grey picture: the due events,
    // then the overlays.
    void run_frame(int32_t now, replay_callback exec = script_exec)
    {
        engine_time_ms = now;
        std::fill(frame.begin(), frame.end(), kGrey);
        replay_step(now, no_trigger, exec);
        overlay_frame_snapshots();
        overlay_frame_step();
    }
    static overlay_type* overlay_row(const std::string& name)
    {
        for (overlay_type* r = overlay_types; r->name; r++)
            if (name == r->name)
                return r;
        return nullptr;
    }
};

// The event log replayed frame by frame as the engine runs it (a frame each
// 20 ms, the overlay walk after the events): the five overlays start at
// their events' times, each once, with the times and levels the line gives;
// a flash lights the grey frame at once, a fade darkens it.
TEST_F(ShowReplay, TheEventLogStartsItsOverlaysAtTheSectionStarts)
{
    ASSERT_EQ(confman_load_builtin("zelvane.ini"), 0);
    ASSERT_EQ(rec_load_text(text_of("timeline-morunda.ztl")), 1);
    struct start {
        int32_t time;
        std::string name;
        int32_t fade_in, hold, fade_out, level_end;
        bool operator==(const start&) const = default;
    };
    std::vector<start> starts;
    std::vector<uint32_t> first_frame;   // the pixel of each start's frame
    for (int32_t now = 0; now <= 146000; now += 20) {
        run_frame(now);
        for (overlay_type* r = overlay_types; r->name; r++)
            if (r->active && r->start_time == now) {
                starts.push_back({now, r->name, r->fade_in, r->hold, r->fade_out, r->level_end});
                first_frame.push_back(frame[0]);
            }
        // During a hold the level is the end level: a 60 % flash adds 152.
        if (now == 16000 + 100 + 150)
            EXPECT_EQ(frame[0], 0x40D8D8D8u);
        if (now == 64000 + 500 + 500)   // half: each byte x 127 / 256
            EXPECT_EQ(frame[0], 0x001F1F1Fu);
    }
    const std::vector<start> expected = {
        {16000, "flash", 100, 300, 600, 60}, {32000, "flash", 50, 200, 400, 100}, {64000, "fade", 500, 1000, 1500, 50},
        {80000, "flash", 50, 200, 400, 100}, {128000, "fade", 18000, 9999999, 0, 0},
    };
    EXPECT_EQ(starts, expected);
    // In its first frame a flash is at level 0 (nothing added), the
    // breakdown's fade at level 0 is black, the outro's at level 100 keeps
    // the picture (each byte x 255 / 256).
    EXPECT_EQ(first_frame, (std::vector<uint32_t>{kGrey, kGrey, 0, kGrey, 0x003F3F3Fu}));
}

// The show's end: from the outro's start at 128 s the picture darkens a
// little more every second to black at the end of the music (146 s), and
// stays black after it, with no frame brighter than the one before.
TEST_F(ShowReplay, TheOutroDarkensSteadilyToBlackAndStaysThere)
{
    ASSERT_EQ(confman_load_builtin("zelvane.ini"), 0);
    ASSERT_EQ(rec_load_text(text_of("timeline-morunda.ztl")), 1);
    std::vector<uint32_t> grey;   // the frame's grey byte, frame by frame from 128 s
    for (int32_t now = 0; now <= 160000; now += 20) {
        run_frame(now);
        if (now >= 128000)
            grey.push_back(frame[0] & 0xFF);
    }
    ASSERT_EQ(grey.size(), 1601u);
    EXPECT_GE(grey[0], 0x3Fu) << "the outro starts at full brightness";
    for (size_t i = 1; i < grey.size(); i++)
        ASSERT_LE(grey[i], grey[i - 1]) << "no frame brighter than the one before, at " << 128000 + 20 * i << " ms";
    for (size_t s = 1; s <= 18; s++)
        EXPECT_LT(grey[s * 50], grey[(s - 1) * 50]) << "darker at " << 128 + s << " s";
    EXPECT_GT(grey[17 * 50], 0u) << "not black before the music ends";
    for (size_t i = 18 * 50; i < grey.size(); i++)
        ASSERT_EQ(grey[i], 0u) << "black from the end of the music on, at " << 128000 + 20 * i << " ms";
}

// Every line of the show's own files (the event log, the nine states and the
// setup's welcome state), run alone by the executor, does what its word
// names.
TEST_F(ShowReplay, EveryLineOfTheShowsFilesDoesWhatItNames)
{
    ASSERT_EQ(confman_load_builtin("zelvane.ini"), 0);
    // A table of the sources the configuration loads, answering every call.
    static std::vector<std::pair<int32_t, uint8_t>> calls;   // slot, command
    std::vector<module_desc> table;
    for (int32_t i = 0; i < MOD_TABLE_ROWS; i++) {
        module_desc row = mod_table_rows[i];
        row.proc = [](uint8_t cmd, module_ctx* ctx) { calls.push_back({ctx->slot, cmd}); };
        row.load_state = MOD_LOADED;
        row.state_block = nullptr;
        row.state_size = 0;
        table.push_back(row);
    }
    table.push_back(module_desc{});
    mod_table = table.data();
    auto row_named = [&](const std::string& name) {
        for (size_t i = 0; i + 1 < table.size(); i++)
            if (table[i].name && name == table[i].name)
                return (int32_t)i;
        return (int32_t)MOD_NONE;
    };

    std::vector<std::pair<std::string, std::vector<ev>>> files;
    ASSERT_EQ(rec_load_text(text_of("timeline-morunda.ztl")), 1);
    files.push_back({"timeline-morunda.ztl", rec_events()});
    for (int32_t i = 1; i <= 9; i++) {
        char name[32];
        snprintf(name, sizeof name, "morunda\\m%02d.zrs", i);
        files.push_back({name, state_events(name)});
    }
    files.push_back({"welcome.zrs", state_events("welcome.zrs")});
    std::set<std::string> words;
    for (const auto& [file, events] : files) {
        ASSERT_FALSE(events.empty()) << file;
        for (const ev& e : events) {
            SCOPED_TRACE(file + ": " + e.command + "," + e.args);
            words.insert(e.command);
            overlays_idle();
            calls.clear();
            for (int32_t s = 0; s < MOD_SLOTS; s++)
                mod_slots[s].module = MOD_NONE;
            snprintf(mixer_state.fader_type_name, MIXER_NAME, "%s", "-");
            snprintf(mixer_state.fader2_type_name, MIXER_NAME, "%s", "-");
            snprintf(mixer_state.fader3_type_name, MIXER_NAME, "%s", "-");
            parse_define_clear();
            LogCapture log;
            rec_event run = rec_event_of(e.command.c_str(), e.args.c_str());
            script_exec(&run);
            const std::string f0 = script_text_field(e.args, 0), f1 = script_text_field(e.args, 1);
            if (e.command == "$define") {
                EXPECT_EQ(parse_int_or_define(("$" + f0).c_str()), atoi(f1.c_str()));
            } else if (e.command == "log") {
                EXPECT_EQ(log.lines(), (std::vector<std::string>{e.args}));
            } else if (e.command == "mixer" || e.command == "value") {
                const mixer_param* p = mixer_param_find(f0.c_str());
                ASSERT_NE(p, nullptr);
                char text[MIXER_PARAM_TEXT];
                mixer_param_format(p, text);
                EXPECT_EQ(text, f1);
            } else if (e.command == "fader" || e.command == "fader2" || e.command == "fader3") {
                const char* type = e.command == "fader"    ? mixer_state.fader_type_name
                                   : e.command == "fader2" ? mixer_state.fader2_type_name
                                                           : mixer_state.fader3_type_name;
                EXPECT_EQ(type, f0);
            } else if (e.command == "fx_overlay") {
                const overlay_type* r = overlay_row(script_text_field(e.args, 2));
                ASSERT_NE(r, nullptr) << "a row of that name";
                EXPECT_EQ(r->active, 1);
                EXPECT_EQ(overlay_count, 1);
                EXPECT_GT(r->total, 0);
                EXPECT_NE(r->level_end, r->level_start) << "the level moves";
            } else if (e.command == "source") {
                const int32_t slot = rec_slot_index(f0.c_str());
                ASSERT_GE(slot, 0);
                if (f1 == "<none>") {
                    EXPECT_EQ(mod_slots[slot].module, MOD_NONE);
                } else {
                    EXPECT_EQ(mod_slots[slot].module, row_named(f1));
                    EXPECT_NE(std::find(calls.begin(), calls.end(), std::make_pair(slot, (uint8_t)MOD_CMD_RESET)),
                              calls.end())
                        << "the source is reset in its slot";
                }
                EXPECT_TRUE(log.lines().empty());
            } else {
                ADD_FAILURE() << "no check for the word " << e.command;
            }
        }
    }
    EXPECT_EQ(words, (std::set<std::string>{"$define", "log", "mixer", "fx_overlay", "source", "fader", "fader2",
                                            "fader3", "value"}));
}

}  // namespace

namespace {

// The show played as the engine plays it: the event log loaded at start,
// the timeline started, a frame each 20 ms. The executor notes at which
// frame each event ran and runs the log's own words (the states' inserts
// and fades are only noted: no sources here).
struct ReplayRestart : ShowReplay {
    struct ran {
        int32_t frame;
        int32_t time;
        std::string command, args;
        bool operator==(const ran&) const = default;
    };
    static inline std::vector<ran> runs;
    static inline int32_t frame_now = 0;
    std::vector<int32_t> fader;   // fader 1 at each half second

    void SetUp() override
    {
        ShowReplay::SetUp();
        ASSERT_EQ(confman_load_builtin("zelvane.ini"), 0);
        start_show();
    }
    // The engine's start: the event log loaded, the timeline read.
    void start_show()
    {
        RecFixture::reset();
        overlays_idle();
        mixer_state = *saved_mixer;
        timeline_state = timeline_state_rec{};
        runs.clear();
        fader.clear();
        replay_load(confman_get("replay"));
        timeline_load();
        ASSERT_EQ(timeline_row_count, 9);
    }
    static int32_t exec(rec_event* e)
    {
        runs.push_back({frame_now, e->time, e->command, e->args});
        if (e->command != "insert" && e->command != "fx_scene_fade")
            script_exec(e);
        return 0;
    }
    // Frames from..to over a grey picture.
    void play(int32_t from, int32_t to)
    {
        for (int32_t now = from; now <= to; now += 20) {
            frame_now = now;
            run_frame(now, exec);
            if (now % 500 == 260)
                fader.push_back(mixer_state.cross_fade);
        }
    }
};

std::ostream& operator<<(std::ostream& o, const ReplayRestart::ran& r)
{
    return o << "{" << r.frame << ": " << r.time << " " << r.command << " " << r.args << "}";
}

// Stopped at 45 s and started again from the window's play, the show runs
// again from its start exactly as it ran the first time: each line of the
// log at its own frame (no section's line at once), the overlays at the
// section starts, fader 1 on the beat.
TEST_F(ReplayRestart, AStopAndAStartFromTheWindowReplayTheWholeShowAgain)
{
    timeline_start();
    play(0, 146000);
    const std::vector<ran> first = runs;
    const std::vector<int32_t> first_fader = fader;
    ASSERT_GT(first.size(), 150u);

    // A fresh start of the same show, stopped at 45 s and started again.
    start_show();
    timeline_start();
    play(0, 45000);
    timeline_stop();
    runs.clear();
    fader.clear();
    overlays_idle();
    timeline_start();
    EXPECT_EQ(engine_time_ms, 0);
    play(0, 146000);
    EXPECT_EQ(runs, first);
    // From the first beat on (before it, the states' inserts set the
    // fader, which run here only as notes).
    ASSERT_EQ(fader.size(), first_fader.size());
    EXPECT_EQ(std::vector<int32_t>(fader.begin() + 64, fader.end()),
              std::vector<int32_t>(first_fader.begin() + 64, first_fader.end()));
    // The checks a user makes: the breakdown's line and its overlay at 64 s,
    // the flash at 16 s, the fader moving on the beat after 32 s.
    int32_t breakdown = -1;
    for (const ran& r : runs)
        if (r.command == "log" && r.args == "morunda: breakdown")
            breakdown = r.frame;
    EXPECT_EQ(breakdown, 64000);
    ASSERT_EQ(fader.size(), 292u);
    EXPECT_NE(fader[64], fader[65]) << "32.26 s and 32.76 s";
    EXPECT_NE(fader[162], fader[163]) << "81.26 s and 81.76 s";
}

// Stopped after the music's end, with the outro's fade to black holding,
// and started again: the picture is back from the first frame, and the
// breakdown's fade starts at 64 s as the first time.
TEST_F(ReplayRestart, AStopAfterTheOutroEndsItsFadeToBlack)
{
    timeline_start();
    play(0, 150000);
    EXPECT_EQ(frame[0], 0u) << "black after the music";
    timeline_stop();
    timeline_start();
    play(0, 30000);
    EXPECT_EQ(frame[0], kGrey) << "the picture as it is";
    play(30020, 64500);
    EXPECT_EQ(overlay_row("fade")->start_time, 64000);
    EXPECT_EQ(overlay_row("fade")->fade_in, 500);
    EXPECT_LT(frame[0] & 0xFF, 0x40u) << "the breakdown's fade";
}

// Started again in loop mode from 60 s: the log's lines before 60 s are done
// and never run, the rest run at their own frames; a live recording stays;
// the log's "$define" keeps one value.
TEST_F(ReplayRestart, AStartFromTheLoopStartSkipsWhatLiesBeforeIt)
{
    timeline_start();
    play(0, 45000);
    rec_event_add(45000, "mixer", "blur,1", 1);   // recorded live
    timeline_stop();
    runs.clear();
    timeline_state.loop = 1;
    timeline_state.loop_start = 60000;
    timeline_state.loop_end = 200000;
    timeline_start();
    EXPECT_EQ(engine_time_ms, 60000);
    play(60000, 90000);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs[0].time, 60000) << runs[0].command;
    for (const ran& r : runs) {
        EXPECT_GE(r.time, 60000) << r.command << " " << r.args;
        EXPECT_EQ(r.frame, r.time) << r.command << " " << r.args;
    }
    int32_t live = 0;
    for (const ev& e : rec_events())
        live += e == ev{45000, "mixer", "blur,1", 1};
    EXPECT_EQ(live, 1);
    EXPECT_EQ(parse_define_count, 1);
}

}  // namespace
