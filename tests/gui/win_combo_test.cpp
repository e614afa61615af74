// The combo panel: saving the GUI channel as a combo (files, pages, names,
// a full table, two saves in one second), the grid's marks and clicks,
// deleting, the cross-fade options, and a golden picture with fixture combos.
#include <fstream>
#include <set>
#include <sstream>

#include "config/picture_load.h"
#include "config/tga.h"
#include "gui/windows/win_pfx_combo.h"
#include "tests/gui/win_pfx_fixture.h"
#include "tests/log_capture.h"
#include "tests/save_status.h"
#include "tests/test_paths.h"

namespace {

// Combos are saved, shown, applied and deleted through the window's own functions and through
// mouse clicks on the drawn panel. The fixture opens the combo tab of channel 0 and empties the
// text boxes, which are globals. Its helpers fill table slots directly, save under a name, list
// and read the files written, and turn a grid slot into pixels. Tests that look at files first
// replace the combos folder with a real, empty one, in the working directory.
struct WinCombo : WinPfxFixture {
    void SetUp() override
    {
        WinPfxFixture::SetUp();
        win_pfx_tab_pick(0, PFX_TAB_COMBO);
        // The tab has to be drawn before a test can click on its controls.
        passes();
        win_combo_name[0] = 0;
        win_combo_desc[0] = 0;
    }
    void TearDown() override
    {
        win_combo_name[0] = 0;
        WinPfxFixture::TearDown();
    }
    // A combo in slot s as the loader leaves it, with a plain icon.
    void put_combo(int32_t s, const char* name, uint32_t colour = 0x406080)
    {
        combo_entry& e = combo_table[s];
        snprintf(e.name, sizeof e.name, "%s", name);
        // The slot is marked through the function, not by setting the field, so that combo_count
        // follows; a test below relies on the count being 1 after one call.
        combo_set_used(s, 1);
        win_combo_name_bitmap(s);
        gfx_pic_create32(&e.icon, 64, 24);
        // Each icon row rises by one per pixel, for example from 0x406080 to 0x4060BF, so a
        // shifted or mirrored icon shows in a picture.
        for (int32_t i = 0; i < 64 * 24; i++)
            pic_px32(&e.icon)[i] = colour + (uint32_t)(i % 64);
        e.record = (pfx_record*)calloc(1, sizeof(pfx_record));
        *e.record = records[0];
        // The entry has its own copy of the record, so nega is set in the combo while records[0]
        // stays as it was. A test can then tell an applied combo by channel 0's nega becoming 1.
        e.record->nega = 1;
    }
    static void save_as(const char* name)
    {
        snprintf(win_combo_name, sizeof win_combo_name, "%s", name);
        win_combo_save();
    }
    static std::vector<std::string> combo_files(const char* ext)
    {
        std::vector<std::string> out;
        // The folder must exist, as the iterator throws otherwise. Links are skipped along with
        // names lacking the prefix, so only files really written there are counted.
        for (const auto& f : std::filesystem::directory_iterator("dat/zelvane/combos"))
            if (f.path().extension() == ext && f.path().filename().string().rfind("zelv-", 0) == 0 &&
                !std::filesystem::is_symlink(f.path()))
                out.push_back(f.path().string());
        // Directory order is unspecified; sorting makes the result repeatable.
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string read(const std::string& path)
    {
        // Binary mode keeps the \r\n line ends as they are in the file, which the comparison of
        // the whole text needs.
        std::ifstream f(path, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // The cell of grid slot k: its top left on the surface.
    static int32_t cell_x(int32_t k) { return kPanelX + 8 + (k % 5) * 72; }
    // The grid has five cells to a row, 72 pixels wide and 36 high. Slot 7 is column 2 of row 1,
    // so its corner lies 8 + 144 pixels right of and 8 + 36 below the panel's corner.
    static int32_t cell_y(int32_t k) { return kPanelY + 8 + (k / 5) * 36; }
};

// The line writer is a plain function without a context of its own, so it gathers its lines here.
// A test clears the list before it starts a save.
std::vector<std::string> saved_lines;
void collect(const char* line)
{
    saved_lines.push_back(line);
}

// The combos folder is a real one (the assets' combos are not in it).
void fresh_combo_folder()
{
    // Removes a single entry: a link goes without its target being touched, and a folder that
    // still has contents makes the call throw.
    std::filesystem::remove("dat/zelvane");
    std::filesystem::create_directories("dat/zelvane/combos");
    // The gui pictures stay reachable through a link, since only the combos folder is meant to be
    // empty.
    std::filesystem::create_directory_symlink(std::string(test_source_dir()) + "/assets/zelvane/gui",
                                              "dat/zelvane/gui");
}

TEST_F(WinCombo, AnEmptyNameSavesNothing)
{
    fresh_combo_folder();
    save_as("");
    // A name made up only of control characters counts as empty too.
    save_as("\x01\x02");
    EXPECT_EQ(combo_count, 0);
    EXPECT_TRUE(combo_files(".cmb").empty());
}

TEST_F(WinCombo, TheFileHoldsTheHeaderAndTheChannelsLinesInUpperCase)
{
    fresh_combo_folder();
    records[0].nega = 1;
    // Loads channel 0's record into the work record. The edit below is made in the work record
    // alone, so finding gray in the saved combo shows that the save takes the current work and not
    // just the stored record.
    mod_pfx_channel_load(0);
    pfx_work.gray = 1;   // an edit of this pass, not stored yet
    save_as("soft glow");
    ASSERT_EQ(combo_count, 1);
    EXPECT_STREQ(combo_table[0].name, "SOFT GLOW");
    ASSERT_NE(combo_table[0].record, nullptr);
    EXPECT_EQ(combo_table[0].record->gray, 1);
    EXPECT_EQ(win_combo_name[0], 0) << "the box is emptied";
    const std::vector<std::string> cmb = combo_files(".cmb"), tga = combo_files(".tga");
    ASSERT_EQ(cmb.size(), 1u);
    ASSERT_EQ(tga.size(), 1u);
    // The two files of a combo share their base name and differ in the extension.
    const std::string base = std::filesystem::path(cmb[0]).stem().string();
    EXPECT_EQ(std::filesystem::path(tga[0]).stem().string(), base);

    saved_lines.clear();
    module_ctx ctx{};
    ctx.line_writer = collect;
    // The expected body comes from the module's own save command for the same channel, so the test
    // does not repeat the line format. Only the four header lines are spelled out.
    mod_pfx_call(0, MOD_CMD_SAVE, &ctx);
    std::string want = "$combo_name,SOFT GLOW\r\n$combo_desc,\r\n$combo_pos,0\r\n$combo_icon," + base + ".tga\r\n";
    for (const std::string& l : saved_lines)
        want += l + "\r\n";
    EXPECT_EQ(saved_lines.front(), "init");
    EXPECT_EQ(read(cmb[0]), want);
    picture icon{};
    // The loader returns 0 on success.
    ASSERT_EQ(tga_load(tga[0].c_str(), 0, &icon), 0);
    EXPECT_EQ(icon.width, 64);
    EXPECT_EQ(icon.height, 24);
    dpack_picture_release(&icon);
}

TEST_F(WinCombo, TwoSavesInOneSecondWriteTwoFilePairs)
{
    fresh_combo_folder();
    // The saves follow one another directly, so a file name made from the second alone would
    // repeat; three pairs must still come out.
    save_as("one");
    save_as("two");
    save_as("three");
    const std::vector<std::string> cmb = combo_files(".cmb"), tga = combo_files(".tga");
    EXPECT_EQ(cmb.size(), 3u);
    EXPECT_EQ(tga.size(), 3u);
    std::set<std::string> icons;
    for (const std::string& f : cmb) {
        const std::string text = read(f);
        const size_t at = text.find("$combo_icon,");
        ASSERT_NE(at, std::string::npos);
        // The key \"$combo_icon,\" is 12 characters long, so the value runs from at + 12 to the
        // next line end.
        const std::string icon = text.substr(at + 12, text.find("\r\n", at) - at - 12);
        EXPECT_TRUE(std::filesystem::exists("dat/zelvane/combos/" + icon)) << icon;
        icons.insert(icon);
    }
    // Three different icon names: no combo refers to the thumbnail of another.
    EXPECT_EQ(icons.size(), 3u);
}

TEST_F(WinCombo, TheFiftyFirstGoesToPageTwoAndAFullTableKeepsTheName)
{
    fresh_combo_folder();
    for (int32_t s = 0; s < 50; s++)
        put_combo(s, "X");
    // Cleared so that the equality below can only come from the save asking for a repaint.
    win_combo_grid.stamp = 0;
    save_as("next");
    EXPECT_TRUE(combo_table[50].used);
    // Pages are counted from 0 and hold 50 slots, so slot 50 is the first of page index 1, and the
    // save turns the panel to it.
    EXPECT_EQ(combo_states[0].page, 1);
    EXPECT_EQ(win_combo_page(), 1);
    EXPECT_EQ(win_combo_grid.stamp, gui_repaint_count);
    EXPECT_EQ(win_combo_grid.prev, GUI_GRID_ALL);

    // Slot 50 holds the combo saved above; filling 51 onward leaves none free.
    for (int32_t s = 51; s < COMBO_SLOTS; s++)
        put_combo(s, "Y");
    snprintf(win_combo_name, sizeof win_combo_name, "%s", "full");
    testing::internal::CaptureStderr();
    win_combo_save();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ERROR (combo_save) >> maximum 450 combos"), std::string::npos) << log;
    // A refused save keeps the typed name, whereas a successful one empties the box.
    EXPECT_STREQ(win_combo_name, "full");
    EXPECT_EQ(combo_files(".cmb").size(), 1u);
}

TEST_F(WinCombo, AFileThatCannotBeMadeIsLoggedAndTheComboStaysInTheTable)
{
    std::filesystem::remove("dat/zelvane");
    std::filesystem::create_directory("dat/zelvane");
    { std::ofstream("dat/zelvane/combos") << "a file, not a folder"; }
    snprintf(win_combo_name, sizeof win_combo_name, "%s", "lost");
    testing::internal::CaptureStderr();
    win_combo_save();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ERROR (combo_save) >> can't create dat\\zelvane\\combos\\zelv-"), std::string::npos) << log;
    EXPECT_EQ(log.find("COMBO SAVE"), std::string::npos) << log;
    // The table entry is complete, with record and icon, although writing failed; the name box is
    // emptied as after a success.
    EXPECT_TRUE(combo_table[0].used);
    EXPECT_NE(combo_table[0].record, nullptr);
    EXPECT_NE(combo_table[0].icon.pixels, nullptr);
    EXPECT_EQ(win_combo_name[0], 0);
}

// In a working folder without "dat/" the save makes its folders, writes
// both files and says so on the log page; with the combo folder refusing
// new files it says the failure once, nothing of success, and leaves no
// temporary.
TEST_F(WinCombo, SavesInAFreshFolderAndSaysWhenItCannot)
{
    std::filesystem::remove_all("dat");
    {
        LogCapture log;
        snprintf(win_combo_name, sizeof win_combo_name, "%s", "fresh");
        cell_click(23, 47);   // the word SAVE
        const std::vector<std::string> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        // Finding the text at position 0 with rfind means that the line starts with it; the rest,
        // with the generated file name, is left open.
        EXPECT_EQ(lines[0].rfind("> COMBO SAVE < zelvane\\combos\\zelv-", 0), 0u) << lines[0];
        EXPECT_EQ(newest_log_text(), lines[0]) << "the info view's log page shows it";
    }
    const std::vector<std::string> cmb = combo_files(".cmb"), tga = combo_files(".tga");
    ASSERT_EQ(cmb.size(), 1u);
    ASSERT_EQ(tga.size(), 1u);
    EXPECT_EQ(read(cmb[0]).rfind("$combo_name,FRESH\r\n", 0), 0u);
    const std::vector<std::string> before = folder_entries("dat");
    // The four entries are the zelvane folder, the combos folder in it, and the two files of the
    // combo.
    EXPECT_EQ(before.size(), 4u);

    if (!refuse_new_files("dat/zelvane/combos", true))
        GTEST_SKIP() << "a folder refusing new files cannot be had here";
    std::vector<std::string> lines;
    {
        LogCapture log;
        save_as("refused");
        lines = log.lines();
    }
    // The folder is opened again before the checks, so a failing ASSERT cannot leave it locked for
    // later tests.
    EXPECT_TRUE(refuse_new_files("dat/zelvane/combos", false));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("ERROR (combo_save) >> can't create dat\\zelvane\\combos\\zelv-", 0), 0u) << lines[0];
    EXPECT_EQ(newest_log_text(), lines[0]);
    EXPECT_EQ(folder_entries("dat"), before) << "no temporary, nothing more";
}

TEST_F(WinCombo, TheIconIsCutInsideTheFrameAtTheMouse)
{
    fresh_combo_folder();
    // The mouse is far outside the frame. The 64 by 24 cut-out is moved back inside, to x = 320 -
    // 64 = 256 and y = 0.
    mod_input.x = 10000;
    mod_input.y = -5;
    save_as("corner");
    const picture& icon = combo_table[0].icon;
    ASSERT_NE(icon.pixels, nullptr);
    for (int32_t y = 0; y < 24; y++)
        for (int32_t x = 0; x < 64; x++)
            ASSERT_EQ(pic_px32(&icon)[y * 64 + x], frame[(size_t)y * 320 + 256 + x]) << x << "," << y;
    // A frame smaller than the icon: what it has, black around it.
    frame_width = 40;
    frame_height = 10;
    mod_input.x = mod_input.y = 3;
    save_as("small");
    const picture& small = combo_table[1].icon;
    // The frame now has 40 pixels to a row and the icon still 64, so the same pixel is found at 9
    // * 40 + 39 in one and 9 * 64 + 39 in the other. The next column and the next row are already
    // outside the frame and must be black.
    EXPECT_EQ(pic_px32(&small)[9 * 64 + 39], frame[9 * 40 + 39]);
    EXPECT_EQ(pic_px32(&small)[9 * 64 + 40], 0u);
    EXPECT_EQ(pic_px32(&small)[10 * 64], 0u);
}

TEST_F(WinCombo, NameMarksToggleAndDeleteTakesMarkedCombosOfThePageOneOnly)
{
    put_combo(2, "KEEP");
    put_combo(3, "GONE");
    put_combo(60, "LATER");
    passes();
    const int32_t n = combo_table[2].name_bitmap.width;
    // Right-click the name of slot 2 twice: unmarked again.
    for (int32_t i = 0; i < 2; i++) {
        gui_input_state.right_click = 1;
        // The icon is 24 pixels high, so y + 27 falls on the name below it; x + 32 is the middle
        // of the cell.
        mouse(cell_x(2) + 32, cell_y(2) + 27);
    }
    EXPECT_GT(n, 0);
    EXPECT_EQ(combo_states[0].marked[2], 0);
    gui_input_state.right_click = 1;
    mouse(cell_x(3) + 32, cell_y(3) + 27);
    EXPECT_EQ(combo_states[0].marked[3], 1);
    // Slot 60 is on the second page. Its mark is set directly, to show that deleting from the
    // first page leaves both the combo and its mark.
    combo_states[0].marked[60] = 1;
    // A cross-fade of channel 1 toward slot 3 ends with it.
    combo_states[1].fading = 1;
    combo_states[1].fade_target = 3;
    win_combo_delete();
    EXPECT_TRUE(combo_table[2].used);
    EXPECT_FALSE(combo_table[3].used);
    EXPECT_EQ(combo_table[3].record, nullptr);
    EXPECT_TRUE(combo_table[60].used);
    EXPECT_EQ(combo_states[0].marked[60], 1);
    EXPECT_EQ(combo_states[1].fading, 0);
    EXPECT_EQ(win_combo_grid.prev, GUI_GRID_ALL);
}

TEST_F(WinCombo, IconClicksApplyAndSelect)
{
    put_combo(1, "NEGA");
    passes();
    mouse(cell_x(1) + 10, cell_y(1) + 10, 1, 1);
    mouse(cell_x(1) + 10, cell_y(1) + 10, 0, 0);
    // The combo's record differs from channel 0's by nega = 1, so a plain click on the icon has
    // copied it to the channel shown and to no other.
    EXPECT_EQ(records[0].nega, 1);
    EXPECT_EQ(records[1].nega, 0);
    gui_input_state.right_click = 1;
    mouse(cell_x(1) + 10, cell_y(1) + 10);
    // The right button on the icon selects the combo, while on the name it sets the mark used for
    // deleting.
    EXPECT_EQ(combo_states[0].selected[1], 1);
    // A page out of range shows page 1; a free cell does nothing.
    combo_states[0].page = 200;
    EXPECT_EQ(win_combo_page(), 0);
    mouse(cell_x(7) + 10, cell_y(7) + 10, 1, 1);
    EXPECT_EQ(combo_count, 1);
}

TEST_F(WinCombo, TheFadeSliderMovesOnlyByHandWhileAFadeRunsAndManOffZeroesIt)
{
    // The slider starts at panel cell (19, 50); three pixels down is inside its row, and the
    // clicks below go 40 pixels, or five cells, to the right of its left edge.
    const int32_t slider_x = kPanelX + 19 * 8, slider_y = kPanelY + 50 * 8 + 3;
    combo_states[0].fade_pos = 0;
    // The fade is switched on in the state directly, without a target combo.
    combo_states[0].fading = 1;
    passes();
    mouse(slider_x + 40, slider_y, 1, 1);
    mouse(slider_x + 40, slider_y, 0, 0);
    EXPECT_EQ(combo_states[0].fade_pos, 0) << "man off: read-only";
    // Cell (28, 50) is the man switch. The slider accepts the mouse only with man on and a fade
    // running.
    cell_click(28, 50);
    EXPECT_EQ(combo_states[0].fade_manual, 1);
    passes();
    mouse(slider_x + 40, slider_y, 1, 1);
    mouse(slider_x + 40, slider_y, 0, 0);
    EXPECT_GT(combo_states[0].fade_pos, 0);
    cell_click(28, 50);
    EXPECT_EQ(combo_states[0].fade_manual, 0);
    EXPECT_EQ(combo_states[0].fade_pos, 0);
    // Switching man off ends the fade as well as zeroing its position.
    EXPECT_EQ(combo_states[0].fading, 0);
    // Man on without a fade: read-only again.
    cell_click(28, 50);
    passes();
    mouse(slider_x + 40, slider_y, 1, 1);
    mouse(slider_x + 40, slider_y, 0, 0);
    EXPECT_EQ(combo_states[0].fade_pos, 0);
}

TEST_F(WinCombo, OptionsEditTheGuiChannelsComboState)
{
    win_pfx_select_channel(2);
    win_pfx_tab_pick(2, PFX_TAB_COMBO);
    passes();
    // Values other than the reset ones, so that switching autochange on is seen to set the step to
    // -1 and the clock to 0.
    combo_states[2].last_step = 7;
    combo_states[2].autochange_clock = 99;
    cell_click(1, 51);
    EXPECT_EQ(combo_states[2].autochange, 1);
    EXPECT_EQ(combo_states[2].last_step, -1);
    EXPECT_EQ(combo_states[2].autochange_clock, 0);
    cell_click(1, 50);
    EXPECT_EQ(combo_states[2].autochange_fade, 1);
    cell_click(35, 50);
    EXPECT_EQ(combo_states[2].autochange_fade_delux, 1);
    cell_click(44, 47);
    EXPECT_EQ(combo_states[2].page, 1);
    cell_click(36, 47);
    cell_click(36, 47);
    // Two steps back from page 1 go to 0 and then wrap to 8, the last of the nine pages (450
    // slots, 50 to a page).
    EXPECT_EQ(combo_states[2].page, 8);
    // The clicks acted on channel 2 alone.
    EXPECT_EQ(combo_states[0].autochange, 0);
    EXPECT_EQ(combo_states[0].page, 0);
}

TEST_F(WinCombo, GoldenPanelWithFixtureCombos)
{
    put_combo(0, "SOFT GLOW", 0x301060);
    put_combo(1, "MIRROR FOUR", 0x103040);
    // Slot 6 is the second cell of the second grid row, so the picture covers more than one row.
    put_combo(6, "RETRO DITHER", 0x204000);
    combo_states[0].selected[1] = 1;
    combo_states[0].marked[6] = 1;
    // Leaves the combo tab and opens it again, so that it is shown afresh with the combos now in
    // the table.
    win_pfx_tab_pick(0, 0);
    win_pfx_tab_pick(0, PFX_TAB_COMBO);
    passes(4);
    expect_golden("win_pfx_combo", kWinX, kWinY, PFX_WINDOW_W * 8, 440);
    EXPECT_TRUE(guard_intact());
}

}  // namespace

namespace {

// A saved combo read back at the next start: its file and its thumbnail.
struct ComboThumbReload : WinCombo {};

// Saved in a fresh folder (no "dat/" before), the combo comes back at the
// next start in its slot with the very thumbnail it was saved with, and the
// start says nothing of a picture not found.
TEST_F(ComboThumbReload, ASavedCombosThumbnailIsFoundAtTheNextStart)
{
    std::filesystem::remove_all("dat");
    save_as("thumb");
    ASSERT_EQ(combo_count, 1);
    const picture& saved = combo_table[0].icon;
    ASSERT_EQ(saved.width, 64);
    ASSERT_EQ(saved.height, 24);
    // The pixels are copied out because the reference points into the table, which is cleared
    // before the reload.
    const std::vector<uint32_t> pixels(pic_px32(&saved), pic_px32(&saved) + 64 * 24);
    ASSERT_EQ(combo_files(".tga").size(), 1u);

    // Empties the table as at a program start, so whatever is in slot 0 afterwards was read from
    // the files.
    combo_table_clear();
    std::vector<std::string> lines;
    {
        LogCapture log;
        combo_load();
        lines = log.lines();
    }
    for (const std::string& l : lines)
        EXPECT_EQ(l.find("not found"), std::string::npos) << l;
    ASSERT_EQ(combo_count, 1);
    const combo_entry& e = combo_table[0];
    EXPECT_STREQ(e.name, "THUMB");
    ASSERT_EQ(e.icon.width, 64);
    ASSERT_EQ(e.icon.height, 24);
    ASSERT_EQ(e.icon.kind, PIC_32BIT);
    // The colour bytes the file keeps (alpha is not saved).
    for (int32_t i = 0; i < 64 * 24; i++)
        ASSERT_EQ(pic_px32(&e.icon)[i] & 0xFFFFFFu, pixels[(size_t)i] & 0xFFFFFFu) << "pixel " << i;
}

}  // namespace
