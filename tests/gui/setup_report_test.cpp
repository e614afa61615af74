// The configuration error report in a working folder of the test's own with
// its dat/ fixtures, and the labels of the MIDI device fields.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/engine_state.h"
#include "app/midi_devices.h"
#include "config/confman.h"
#include "gui/kit/elements/gui_entry.h"
#include "gui/windows/setup/setup_midi.h"
#include "gui/windows/setup/setup_pages.h"
#include "gui/windows/setup/setup_report.h"
#include "gui/windows/setup/setup_rows.h"
#include "gui/windows/setup/setup_state.h"
#include "tests/gui/gui_fixture.h"
#include "tests/temp_dir.h"

namespace {

// Runs the configuration report over the setup rows and compares the whole console text, the error
// count and the console's start values with what the rows and the folders on disk should give.
// Each report test starts from reset rows, so a test only changes the rows, files or clock it is
// about and then calls report(). The expected strings hold the colour codes as they stand in the
// console text, not as they look when drawn. A second, plain fixture without the GUI checks the
// 25-character MIDI labels built from the global device tables.
const std::string kHeader = "*** CONFIG #F1#ZELVANE.INI#F7# ERROR REPORT ***\n \n";
const std::string kNone = "\n#F3#NO ERRORS FOUND\n";

// The rows, the setup state, the page table and the config store are globals, so SetUp and
// TearDown both reset them, and one test's rows cannot reach the next.
struct SetupReport : GuiFixture {
    temp_cwd cwd;

    void SetUp() override
    {
        GuiFixture::SetUp();
        start(960, 640);
        // The folder must be entered before any folder is created, because the paths in the rows
        // and in the tests are relative to it.
        ASSERT_TRUE(cwd.enter());
        confman_clear();
        // The name is set in lower case while kHeader expects ZELVANE.INI, so each header
        // comparison also checks the upper-casing.
        snprintf(config_store.config_file_name, sizeof config_store.config_file_name, "zelvane.ini");
        setup_rows_reset();
        setup_state_reset();
        // With no page windows, the tests reach the report through the setup functions alone;
        // selecting the report page must work in this state too.
        for (gui_window*& p : setup_pages)
            p = nullptr;
        // A start time other than zero lets a test see that the report stamps console_start from
        // the engine clock.
        engine_time_ms = 5000;
        // The three folders the rows start with.
        for (const char* d : {"avi", "snap", "states"})
            std::filesystem::create_directory(d);
    }
    void TearDown() override
    {
        setup_rows_reset();
        setup_state_reset();
        confman_clear();
        GuiFixture::TearDown();
        cwd.leave();
    }
    // Looks at page 1 only. A key that is not there fails the test with the key in the message.
    static setup_row* row(const char* key)
    {
        setup_row* r = setup_row_find_page(setup_page1, key);
        EXPECT_NE(r, nullptr) << key;
        return r;
    }
    // The row active with a loaded text.
    static void set(const char* key, const std::string& text, uint8_t active = 1)
    {
        setup_row* r = row(key);
        free(r->text);
        r->text = strdup(text.c_str());
        r->active = active;
    }
    // Returns a copy of the console text, so a later report does not change a result already
    // taken.
    static std::string report()
    {
        setup_config_report();
        return setup_state.console_text;
    }
    // The stream is a temporary that closes at the end of the statement, so the file exists on
    // disk before the next check runs.
    static void touch(const std::string& path) { std::ofstream(path) << "x"; }
};

TEST_F(SetupReport, EveryCheckInactiveFindsNoErrors)
{
    // These three are the rows whose checks run after a reset; the file rows report nothing until
    // a test sets them.
    for (const char* key : {"avi_dir", "snap_dir", "state_dir"})
        row(key)->active = 0;
    std::filesystem::remove("avi");   // inactive: not looked at
    // Leftover values from an earlier report. The new one must replace them, 9 errors by 0 and 40
    // rows by 1, rather than add to them.
    setup_state.error_count = 9;
    setup_state.console_rows = 40;
    EXPECT_EQ(report(), kHeader + kNone);
    EXPECT_EQ(setup_state.error_count, 0);
    EXPECT_EQ(setup_state.console_rows, 1);
    EXPECT_EQ(setup_state.console_start, 5000);
}

TEST_F(SetupReport, FailedChecksGiveLinesAndTheCount)
{
    // The folders the rows start with exist: nothing to report.
    EXPECT_EQ(report(), kHeader + kNone);

    std::filesystem::remove("avi");
    // One error gives the singular "ERROR FOUND"; from two on it is "ERRORS". The empty line
    // stands between the last message and the count.
    EXPECT_EQ(report(), kHeader + "* INVALID OUTPUT DIRECTORY for saving AVI video files: avi\n\n" +
                            "#FD#[! ^O1^O ERROR FOUND !]\n");
    EXPECT_EQ(setup_state.error_count, 1);

    // Files through the data pack's view of dat/.
    set("replay", "rec\\timeline.ztl");
    set("output_shader", "zelvane\\shader.tga");
    set("gui_wallpaper", "zelvane\\wallpaper.tga");
    std::filesystem::create_directories("dat/rec");
    std::filesystem::create_directories("dat/zelvane");
    touch("dat/rec/timeline.ztl");
    touch("dat/zelvane/wallpaper.tga");
    EXPECT_EQ(report(), kHeader + "* INVALID OUTPUT DIRECTORY for saving AVI video files: avi\n" +
                            "* MISSING IMAGE FILE for output shader: dat\\zelvane\\shader.tga\n\n" +
                            "#FD#[! ^O2^O ERRORS FOUND !]\n");
    EXPECT_EQ(setup_state.error_count, 2);

    // Every check failing, in the table's order.
    std::filesystem::remove_all("dat");
    std::filesystem::remove("snap");
    std::filesystem::remove("states");
    // Three missing folders and three missing files make 6. The lines follow the order of the
    // checks, not the order in which the rows were set.
    EXPECT_EQ(report(),
              kHeader + "* INVALID OUTPUT DIRECTORY for saving AVI video files: avi\n" +
                  "* INVALID OUTPUT DIRECTORY for saving TGA image snapshots: snap\n" +
                  "* INVALID OUTPUT DIRECTORY for saving ZRS files (zelvane's presents): states\n" +
                  "* MISSING REPLAY FILE for ZTL timeline script recordings: dat\\rec\\timeline.ztl\n" +
                  "* MISSING IMAGE FILE for output shader: dat\\zelvane\\shader.tga\n" +
                  "* MISSING IMAGE FILE for gui wallpaper (higher than 1024x768 mode): dat\\zelvane\\wallpaper.tga\n\n" +
                  "#FD#[! ^O6^O ERRORS FOUND !]\n");
}

TEST_F(SetupReport, FoldersAreTestedAsWrittenAndExistenceIsEnough)
{
    // snap and states still exist from SetUp, so the count is 0 or 1 and depends on avi_dir alone.
    struct Case {
        const char* text;
        bool error;
    } cases[] = {
        {"Avi", true},                    // case kept: only "avi" exists
        {"avi", false},
        {"a*", true},                     // no wildcards
        {"", true},
        {"notes.txt", false},             // a file passes: existence only
        {"deep/Mixed", false},
        {"deep/mixed", true},
    };
    std::filesystem::create_directories("deep/Mixed");
    touch("notes.txt");
    for (const Case& c : cases) {
        set("avi_dir", c.text);
        report();
        EXPECT_EQ(setup_state.error_count, c.error ? 1 : 0) << c.text;
    }
    // A full path outside the working folder.
    set("avi_dir", cwd.dir + "/avi");
    report();
    EXPECT_EQ(setup_state.error_count, 0);
}

TEST_F(SetupReport, TextsComeFromFieldLoadedOrDefault)
{
    // The text is looked for in three places: the built field first, then the loaded text, then
    // the default. Each step below makes the next source up differ from the one beneath it, so the
    // error count shows which was used.
    setup_row* r = row("avi_dir");
    std::filesystem::create_directory("loaded");
    std::filesystem::create_directory("typed");
    std::filesystem::remove("avi");
    // Nothing loaded: the default "avi", now missing.
    report();
    EXPECT_EQ(setup_state.error_count, 1);
    set("avi_dir", "loaded");
    report();
    EXPECT_EQ(setup_state.error_count, 0);
    // A built field's text wins.
    char typed[128] = "gone";
    // The field and its buffer live on this function's stack, so the row may point at them only
    // until the end of the test.
    gui_text_edit field{};
    field.text = typed;
    r->field_item = &field;
    r->field_kind = GUI_KIND_TEXT_EDIT;
    // The row still holds "loaded", which exists. An error naming "gone" therefore proves that the
    // field was read instead.
    EXPECT_NE(report().find("AVI video files: gone\n"), std::string::npos);
    // Only the buffer changes here, so the report has to read the field's text anew on each run.
    snprintf(typed, sizeof typed, "typed");
    report();
    EXPECT_EQ(setup_state.error_count, 0);
    // Detached before the field goes out of scope, since TearDown resets the rows afterwards and
    // must not meet a pointer to a dead object.
    r->field_item = nullptr;
}

TEST_F(SetupReport, LongPathCutAfter109CharactersOfMessage)
{
    const std::string path(200, 'p');
    set("avi_dir", path);
    // The words before the path take 53 characters, so a cut at 109 leaves 56 of the 200 letters.
    // The leading "* " is not counted in the 109.
    const std::string message = "INVALID OUTPUT DIRECTORY for saving AVI video files: " + path;
    EXPECT_EQ(report(), kHeader + "* " + message.substr(0, 109) + "\n\n#FD#[! ^O1^O ERROR FOUND !]\n");
}

TEST_F(SetupReport, PageOneDecidesOverPageTwo)
{
    // Page 2 holds an active row of the same key naming a missing folder;
    // page 1's commented row decides: skipped.
    row("avi_dir")->active = 0;
    // An ordinary page 2 row is turned into a second avi_dir. If the report fell through to page
    // 2, the missing folder would give an error line.
    setup_row* two = &setup_page2[2];
    two->key = "avi_dir";
    two->active = 1;
    two->text = strdup("missing");
    EXPECT_EQ(report(), kHeader + kNone);
    row("avi_dir")->active = 1;
    report();
    EXPECT_EQ(setup_state.error_count, 0) << "page 1's own default exists";
}

TEST_F(SetupReport, PathsAndNamesPrintAsText)
{
    set("avi_dir", "no%sdir#12#~65~^O");
    // The signs that start codes are doubled in the report, so # becomes ##, ~ becomes ~~ and ^
    // becomes ^^. The file name is upper-cased too, while the path keeps its case, and %s must
    // come through unchanged.
    snprintf(config_store.config_file_name, sizeof config_store.config_file_name, "my#0f#.ini");
    const std::string text = report();
    EXPECT_EQ(text, "*** CONFIG #F1#MY##0F##.INI#F7# ERROR REPORT ***\n \n"
                    "* INVALID OUTPUT DIRECTORY for saving AVI video files: no%sdir##12##~~65~~^^O\n\n"
                    "#FD#[! ^O1^O ERROR FOUND !]\n");
    // The console shows them as written.
    gui_window* page = window("page", 0, 0, 120, 79);
    gui_window_add(page, 0, 0, &setup_frame, GUI_KIND_CUSTOM);
    setup_state.page = SETUP_REPORT_PAGE;
    gui_window_show(page);
    // The console is drawn 2800 ms after the start time of 5000 that the report stored.
    engine_time_ms = 5000 + 2800;
    setup_console_draw(0, 0, &setup_frame);
    setup_console_draw(0, 0, &setup_frame);
    // Doubled signs are drawn as one and colour codes take no cells, so 29 cells reach the first R
    // of REPORT.
    EXPECT_EQ(cell_text(3, 5, 29), "*** CONFIG MY#0F#.INI ERROR R");
    EXPECT_EQ(cell_text(7, 5, 72),
              "* INVALID OUTPUT DIRECTORY for saving AVI video files: no%sdir#12#~65~^O");
    EXPECT_TRUE(guard_intact());
}

TEST_F(SetupReport, LongFileNameIsCutAndTheHeaderKeepsItsLines)
{
    const std::string name(300, 'n');
    snprintf(config_store.config_file_name, sizeof config_store.config_file_name, "%s", name.c_str());
    const std::string text = report();
    // The name is cut to 216 characters on its own, so the closing colour code, the title's end
    // and the line breaks still follow it.
    EXPECT_EQ(text, "*** CONFIG #F1#" + std::string(216, 'N') + "#F7# ERROR REPORT ***\n \n" + kNone);
    // Doubled signs count twice and are never split.
    snprintf(config_store.config_file_name, sizeof config_store.config_file_name, "%s#",
             std::string(215, 'n').c_str());
    // 215 letters and one sign would be 217 characters once the sign is doubled. Keeping half of
    // the pair would leave a lone # that starts a code, so both go and 215 letters remain.
    EXPECT_EQ(report(), "*** CONFIG #F1#" + std::string(215, 'N') + "#F7# ERROR REPORT ***\n \n" + kNone);
    // No name set: the default file's.
    config_store.config_file_name[0] = 0;
    EXPECT_EQ(report(), kHeader + kNone);
}

TEST_F(SetupReport, SelectingTheReportPageWithoutAPageFillsTheConsole)
{
    std::filesystem::remove("avi");
    setup_page_key(SETUP_REPORT_PAGE);
    EXPECT_EQ(setup_state.page, SETUP_REPORT_PAGE);
    EXPECT_EQ(setup_state.error_count, 1);
    // Searching backwards from position 0 can only match at the start, so this tests that the text
    // begins with the header.
    EXPECT_EQ(std::string(setup_state.console_text).rfind(kHeader, 0), 0u);
    // Selected again while current: no new report.
    setup_state.console_text[0] = 0;
    setup_page_key(SETUP_REPORT_PAGE);
    EXPECT_EQ(setup_state.console_text[0], 0);
}

// ---- device labels -----------------------------------------------------------

struct SetupMidiNames : ::testing::Test {
    // The names are reset last because the extra entries are built from the device counts, which
    // have to be zero by then. Only the first entry of each table is cleared here; a test that
    // fills another one clears it itself.
    void TearDown() override
    {
        midi_in_count = 0;
        midi_out_count = 0;
        midi_in_names[0] = midi_device_entry{};
        midi_out_names[0] = midi_device_entry{};
        setup_midi_names_reset();
    }
};

TEST_F(SetupMidiNames, LabelsArePaddedOrCutTo25)
{
    midi_in_count = 2;
    snprintf(midi_in_names[0].name, sizeof midi_in_names[0].name, "%s", "abcdefghijklmnopqrstuvwxyz0123");
    snprintf(midi_in_names[1].name, sizeof midi_in_names[1].name, "%s", "knobs");
    midi_out_count = 1;
    snprintf(midi_out_names[0].name, sizeof midi_out_names[0].name, "%s", "pad out");
    setup_midi_names_reset();
    // The name has 30 characters; the first 25 end at y. The five letters of "knobs" get 20 blanks
    // instead, so labels have one width.
    EXPECT_STREQ(setup_midi_in_name(0), "abcdefghijklmnopqrstuvwxy");
    EXPECT_STREQ(setup_midi_in_name(1), "knobs                    ");
    EXPECT_STREQ(setup_midi_out_name(0), "pad out                  ");
    // Devices present: no extra names; past the entries, blanks.
    EXPECT_EQ(setup_midi_extra_in.count, 0);
    EXPECT_STREQ(setup_midi_in_name(2), "                         ");
    EXPECT_STREQ(setup_midi_in_name(-1), "                         ");
    EXPECT_STREQ(setup_midi_out_name(1), "                         ");
    // A name that fills its entry without an end.
    memset(midi_in_names[1].name, 'z', sizeof midi_in_names[1].name);
    EXPECT_STREQ(setup_midi_in_name(1), std::string(25, 'z').c_str());
    midi_in_names[1] = midi_device_entry{};
}

TEST_F(SetupMidiNames, NoDeviceGivesTheSingleEntryMidiNotFound)
{
    // Inputs and outputs are counted apart: no input gives the extra input entry, while the one
    // output keeps the extra output list empty.
    midi_in_count = 0;
    midi_out_count = 1;
    snprintf(midi_out_names[0].name, sizeof midi_out_names[0].name, "%s", "out");
    setup_midi_names_reset();
    EXPECT_EQ(setup_midi_extra_in.count, 1);
    EXPECT_STREQ(setup_midi_in_name(0), "midi not found           ");
    EXPECT_STREQ(setup_midi_in_name(1), "                         ");
    EXPECT_EQ(setup_midi_extra_out.count, 0);
    EXPECT_STREQ(setup_midi_out_name(1), "                         ");
    // Rebuilt, not added to.
    setup_midi_names_reset();
    EXPECT_EQ(setup_midi_extra_in.count, 1);
    // The extra list follows the count only at a reset, so the reset has to come after the change.
    midi_out_count = 0;
    setup_midi_names_reset();
    EXPECT_STREQ(setup_midi_out_name(0), "midi not found           ");
}

}  // namespace
