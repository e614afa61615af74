// The show's own timeline, event log and states as they ship in the assets:
// every line is a word the executor knows, every file a row names is in the
// data pack, every source a state puts into a slot is built and loaded by
// the configuration that replays it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "config/confman.h"
#include "config/dpack.h"
#include "config/list_file.h"
#include "config/picture_load.h"
#include "modules/mod_table.h"
#include "modules/module_standin.h"
#include "records/script_exec.h"
#include "records/timeline.h"
#include "tests/records/rec_fixture.h"
#include "tests/config/pack_test_util.h"
#include "tests/temp_dir.h"

namespace {

// The timeline's files of the assets folder in a data pack of their own, as
// the build packs them; no "dat/".
struct ShowTimeline : TempDirTest {
    void SetUp() override
    {
        TempDirTest::SetUp();
        const std::string assets = std::string(ZELVANE_SOURCE_DIR) + "/assets/";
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
    // that is no stand-in.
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
                EXPECT_NE(row->proc, mod_standin_proc) << name << ": " << module;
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

}  // namespace
