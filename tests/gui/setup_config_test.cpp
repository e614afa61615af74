// The setup editor's configuration table and file writer in a folder of the
// test's own: the defaults as a golden file, the lines of each row kind, the
// backup kept by a second save, a refused save changing nothing, and the
// lookups of rows by key and of hotkeys.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "config/confman.h"
#include "config/file_save.h"
#include "gui/windows/setup/setup_config.h"
#include "gui/windows/setup/setup_midi.h"
#include "gui/windows/setup/setup_rows.h"
#include "tests/golden_tga.h"
#include "tests/log_capture.h"
#include "tests/save_status.h"
#include "tests/temp_dir.h"
#include "tests/test_paths.h"

namespace {

// Reads in binary so that CR LF pairs and stray bytes reach the comparisons as they lie on disk. A
// file that can't be opened gives an empty string, the same as an empty file, so a comparison with
// expected text fails rather than throws.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The temporary stream truncates an existing file and is closed at the end of the statement, so
// the text can be read back on the next line. The folder has to exist already, which is why the
// refused-save test makes cfg first.
void write_file(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The rows, config_store and the failure countdown are globals, so they are reset on both sides of
// a test and an edited row can't leak into the next one. The temporary folder is entered first
// because the tests name their files by relative paths.
struct SetupConfig : ::testing::Test {
    temp_cwd cwd;

    void SetUp() override
    {
        ASSERT_TRUE(cwd.enter());
        confman_clear();
        setup_rows_reset();
        setup_midi_names_reset();   // as the launcher starts
        file_save_fail_countdown = 0;
    }
    void TearDown() override
    {
        setup_rows_reset();
        confman_clear();
        file_save_fail_countdown = 0;
        cwd.leave();
    }
    // Searches the pages in order and returns the first row with the key, active or not. A miss
    // records a failure but still hands back an empty static row, so a caller can write
    // row("x")->value without a null check and the test runs on to its end.
    setup_row* row(const char* key)
    {
        for (setup_row* page : setup_config_pages) {
            setup_row* r = setup_row_find_page(page, key);
            if (r)
                return r;
        }
        ADD_FAILURE() << "no row " << key;
        static setup_row none{};
        return &none;
    }
    // The configuration as saved now.
    std::string saved()
    {
        // An EXPECT is used because a gtest ASSERT can't return from a function that yields a
        // value. After a failed save the read still happens and gives whatever file is there. The
        // name is fixed, so a test that saves elsewhere calls setup_config_save itself.
        EXPECT_EQ(setup_config_save(), 0);
        return read_file("zelvane.ini");
    }
};

// The line feed put in front lets the file's first line match like any other. Both ends are tied
// down, so "fastquit" does not match inside ";fastquit": the character before it would be a
// semicolon and not a line feed.
bool has_line(const std::string& file, const std::string& line)
{
    return ("\n" + file).find("\n" + line + "\r\n") != std::string::npos;
}

TEST_F(SetupConfig, TableHoldsEveryPageWithItsEnd)
{
    // Rows with keys per page, then the page's end (the monitor rows of the
    // MIDI pages have no key, and the arrays end with empty rows).
    const int with_keys[4] = {68, 55, 66, 33};
    const int sizes[4] = {SETUP_PAGE1_ROWS, SETUP_PAGE2_ROWS, SETUP_PAGE3_ROWS, SETUP_PAGE4_ROWS};
    for (int p = 0; p < 4; p++) {
        int n = 0;
        while (setup_config_pages[p][n].key)
            n++;
        EXPECT_EQ(n, with_keys[p]) << "page " << p + 1;
        // Fewer keys than array rows means the scan above stopped at a keyless row inside the
        // array and did not run past its end.
        EXPECT_LT(n, sizes[p]);
    }
    // The monitor rows are counted from the first keyless row. On page 3, with 66 keyed rows, they
    // take indices 66 to 83.
    for (setup_row* page : {setup_page3, setup_page4}) {
        const setup_row* m = page;
        while (m->key)
            m++;
        int monitors = 0;
        for (; m->type == SETUP_ROW_MONITOR; m++)
            monitors++;
        EXPECT_EQ(monitors, 18);
    }
    EXPECT_EQ(row("source_aviplay")->flags, 0x48);
    EXPECT_EQ(row("midi_mixer_fader_fmap_3rd")->type, SETUP_ROW_MIDI_SWITCH);
    EXPECT_EQ(row("midi_mixer_fader3_seq_delay")->flags, 0x14);
    EXPECT_EQ(row("fps_max")->value, 60) << "number rows hold their default";
}

TEST_F(SetupConfig, DefaultsMatchTheGoldenFile)
{
    snprintf(config_store.config_file_name, sizeof config_store.config_file_name, "zelvane.ini");
    const std::string file = saved();
    const std::string golden = std::string(test_data_dir()) + "/gui/setup_config_defaults.ini";
    // When a new golden file is asked for, the output is written over it and the test ends without
    // comparing, so such a run says nothing about whether the output is right.
    if (golden_write_requested()) {
        write_file(golden, file);
        return;
    }
    EXPECT_EQ(file, read_file(golden));
    // Searching backwards from position 0 can match there and nowhere else, so this is a
    // starts-with check. It spells the header out apart from the golden file, so a golden taken
    // from a wrong header fails here on the next ordinary run.
    EXPECT_EQ(file.rfind("###########################\r\n# Zelvane config file #\r\n###########################\r\n"
                         "# ----------------------------------\r\n# Startup & Engine\r\n"
                         "# ----------------------------------\r\nresolution=640x480\r\n",
                         0),
              0u);
}

TEST_F(SetupConfig, RowKindsWriteTheirLines)
{
    row("record_key")->active = 1;
    // Values 1 to 10 stand for f1 to f10 and 11 to 20 for cf1 to cf10, so 12 is written as cf2.
    // The hotkey line is written although the row itself stays commented out.
    row("source_picblur")->value = 12;   // commented out, hotkey cf2
    row("source_shifter")->value = 1;    // active, f1
    // For option rows the value is an index into the labels and not the number written: index 3 of
    // A, 1, 2, 4 gives render_cores=4, and index 28, the last of 29 output modes, gives 3840x2160.
    row("render_cores")->value = 3;
    row("display_primary")->value = 0;
    row("display_secondary")->value = 2;
    row("output_mode")->active = 1;
    row("output_mode")->value = 28;
    row("gui_windowed_type")->value = 2;
    // This row, the windowed type and the fader stay inactive. Their new values must still appear
    // behind the semicolon, so that commenting a row out does not lose its setting.
    row("bpm_sync")->value = 1;
    row("midi_mixer_xfade")->value = 7;
    const std::string file = saved();
    const char* lines[] = {
        ";loader_priority=3", "interactive", ";fastquit", "record_key=", ";source_picblur", "cf2=picblur",
        "source_shifter", "f1=shifter", "render_cores=4", "display_primary=<none>", "display_secondary=output",
        "output_mode=3840x2160", ";gui_windowed_type=wide", ";bpm_sync=ext", ";midi_mixer_xfade=7",
        ";timeline=timeline.ztd", ";output_shader=zelvane\\shader.tga", "state_dir=states", ";tool_colors",
        ";midi_control_device=midi not found", "# ----------------------------------\r\n# Touch Pad"};
    for (const char* l : lines)
        EXPECT_TRUE(has_line(file, l)) << l;
    // The empty group title of the touch pad's x axis.
    EXPECT_NE(file.find(";midi_touchpad_on\r\n# ----------------------------------\r\n# \r\n"
                        "# ----------------------------------\r\n;midi_touchpad_x=0\r\n"),
              std::string::npos);
    // The monitor rows end the MIDI pages: nothing follows the last key.
    const std::string tail = ";midi_relative_master=0\r\n";
    // The distance from the last match to the end equals the text's own length just when the file
    // ends with it. Were it absent, npos would make the difference the file size plus one.
    EXPECT_EQ(file.size() - file.rfind(tail), tail.size());
    EXPECT_EQ(file.find("Midi Monitor"), std::string::npos);
    // Every line ends with CR LF.
    for (size_t i = 0; i < file.size(); i++) {
        if (file[i] == '\n') {
            // Stops the test before i - 1 can wrap around when a line feed is the very first byte.
            ASSERT_GT(i, 0u);
            ASSERT_EQ(file[i - 1], '\r') << "at " << i;
        }
    }
}

TEST_F(SetupConfig, WrittenValuesHoldNoLineBreaks)
{
    setup_row* r = row("osc_address");
    r->active = 1;
    // Written as it stands, this value would end its own line and start another that reads as an
    // active fastquit. The CR, the LF, the 0x01 and the tab are each dropped and the rest is
    // joined to "/afastquitb".
    r->text = strdup("/a\r\nfastquit\x01\tb");
    const std::string file = saved();
    EXPECT_TRUE(has_line(file, "osc_address=/afastquitb"));
    EXPECT_FALSE(has_line(file, "fastquit"));
}

TEST_F(SetupConfig, SecondSaveKeepsThePreviousFileAsBackup)
{
    write_file("zelvane.ini", "first\r\n");
    // An older backup is already there, so the first save has to replace it and not merely create
    // one.
    write_file("zelvane.ini.bak", "older\r\n");
    const std::string one = saved();
    EXPECT_EQ(read_file("zelvane.ini.bak"), "first\r\n");
    // One row is switched on so that the two saves differ; with equal files the checks below could
    // not tell the backup from the current file.
    row("fastquit")->active = 1;
    const std::string two = saved();
    EXPECT_NE(one, two);
    EXPECT_EQ(read_file("zelvane.ini.bak"), one);
    EXPECT_EQ(read_file("zelvane.ini"), two);
    // Only the two files remain: no temporary, no link left over.
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator("."))
        n += e.is_regular_file();
    EXPECT_EQ(n, 2);
}

TEST_F(SetupConfig, RefusedSaveLeavesFileAndBackup)
{
    mkdir("cfg", 0755);
    write_file("cfg/zelvane.ini", "kept\r\n");
    write_file("cfg/zelvane.ini.bak", "backup\r\n");
    snprintf(config_store.config_file_name, sizeof config_store.config_file_name, "cfg/zelvane.ini");
    // A write that fails half-way.
    {
        LogCapture log;
        // Makes the write of the next save fail, so the save must report -1 and leave both
        // existing files as they were.
        file_save_fail_countdown = 1;
        EXPECT_EQ(setup_config_save(), -1);
        const auto lines = log.lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("error saving cfg/zelvane.ini"), std::string::npos) << lines.back();
    }
    EXPECT_EQ(read_file("cfg/zelvane.ini"), "kept\r\n");
    EXPECT_EQ(read_file("cfg/zelvane.ini.bak"), "backup\r\n");
    // A folder refusing the temporary.
    if (!refuse_new_files("cfg", true))
        GTEST_SKIP() << "no way to make a folder refuse new files here";
    {
        LogCapture log;
        EXPECT_EQ(setup_config_save(), -1);
        const auto lines = log.lines();
        EXPECT_FALSE(lines.empty());
    }
    // New files are allowed again before the checks, so the folder is back to normal whatever they
    // find. The count of two then shows that neither refused save left a temporary behind.
    EXPECT_TRUE(refuse_new_files("cfg", false));
    EXPECT_EQ(read_file("cfg/zelvane.ini"), "kept\r\n");
    EXPECT_EQ(read_file("cfg/zelvane.ini.bak"), "backup\r\n");
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator("cfg"))
        n += e.is_regular_file();
    EXPECT_EQ(n, 2);
}

TEST_F(SetupConfig, RowFindStopsAtTheFirstMatch)
{
    EXPECT_EQ(setup_row_find("avi_dir"), row("avi_dir"));
    EXPECT_EQ(setup_row_find("source_shifter"), row("source_shifter")) << "page 2";
    EXPECT_EQ(setup_row_find("source_picblur"), nullptr) << "inactive";
    EXPECT_EQ(setup_row_find("midi_mixer_xfade"), nullptr) << "pages 3 and 4 are not searched";
    EXPECT_EQ(setup_row_find("AVI_DIR"), nullptr) << "case counts";
    EXPECT_EQ(setup_row_find("nothing"), nullptr);
    // A commented page-1 row decides although page 2 has the key active.
    row("avi_dir")->active = 0;
    // A page 2 row is given the key of a page 1 row. The search ends at the first row with the
    // key, so the inactive one on page 1 gives null. The table reset in TearDown puts the borrowed
    // row back.
    setup_page2[2].key = "avi_dir";
    setup_page2[2].active = 1;
    EXPECT_EQ(setup_row_find("avi_dir"), nullptr);
    row("avi_dir")->active = 1;
    EXPECT_EQ(setup_row_find("avi_dir"), &setup_page1[21]);
    // The page lookup returns inactive rows.
    EXPECT_EQ(setup_row_find_page(setup_page2, "source_picblur")->key, std::string("source_picblur"));
    EXPECT_EQ(setup_row_find_page(setup_page3, "source_picblur"), nullptr);
}

TEST_F(SetupConfig, HotkeysFromTheConfiguration)
{
    confman_add_line("f3=picblur");
    confman_add_line("cf10=tq-3d");
    // Neither an unknown source nor a name of 60 characters may disturb the lines around it: the
    // later cf1 line is still taken, and source_noise stays at 0.
    confman_add_line("f5=nosuchsource");
    const std::string too_long = "f7=" + std::string(60, 'x');
    confman_add_line(too_long.c_str());
    confman_add_line("cf1=picblur");   // a later hotkey for the same source wins
    setup_hotkeys_load();
    // The first line set picblur to 3 and the last one to 10 + 1 = 11. In the same way cf10 gives
    // 20.
    EXPECT_EQ(row("source_picblur")->value, 11);
    EXPECT_EQ(row("source_tq-3d")->value, 20);
    EXPECT_EQ(row("source_noise")->value, 0);
    const std::string file = saved();
    // The searched text spans two lines, so it also proves that the hotkey line directly follows
    // its source's row.
    EXPECT_TRUE(has_line(file, ";source_picblur\r\ncf1=picblur"));
    EXPECT_TRUE(has_line(file, ";source_tq-3d\r\ncf10=tq-3d"));
}

}  // namespace
