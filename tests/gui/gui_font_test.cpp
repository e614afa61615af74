/*
 * Checks the GUI font from two sides: the font file in the source tree must match what
 * gui_font_make builds, and gui_font_load must fill gui_font from a data pack or leave it blank.
 * The load tests write a small pack into a temporary directory, load it, run the loader, then
 * compare the global glyph bytes and the captured log lines.
 */
#include <cstring>

#include "config/dpack.h"
#include "gfx/font.h"
#include "tests/config/pack_test_util.h"
#include "tests/gui/gui_fixture.h"
#include "tests/test_files.h"
#include "tests/test_paths.h"

namespace {

TEST(GuiFont, ShippedFileIsTheMadeFont)
{
    std::vector<uint8_t> file = test_read_file(std::string(test_source_dir()) + "/assets/zelvane/gui/guidev7.fnt");
    uint8_t made[GUI_FONT_BYTES];
    gui_font_make(made);
    ASSERT_EQ(file.size(), (size_t)GUI_FONT_BYTES);
    EXPECT_EQ(memcmp(file.data(), made, GUI_FONT_BYTES), 0);
    // Digit glyphs and pictograms are ink; the empty cell is blank; letters
    // are the 8 x 8 font's.
    for (int g : {0, 9, 10, 16, 132, 160, 166, 213, 251}) {
        // A glyph is eight row bytes starting at g * 8, so 'A' (65) starts at byte 520. Counting
        // non-zero rows shows only that something is drawn, not its shape.
        int ink = 0;
        for (int r = 0; r < 8; r++)
            ink += made[g * 8 + r] != 0;
        EXPECT_GT(ink, 0) << g;
    }
    for (int r = 0; r < 8; r++)
        EXPECT_EQ(made[255 * 8 + r], 0);
    EXPECT_EQ(memcmp(made + 'A' * 8, bitmap_fonts[FONT_8X8].data + 'A' * 8, 8), 0);
}

struct GuiFontLoad : TempDirTest {
    void TearDown() override
    {
        // The directory is global and outlives the fixture, so it is zeroed here to keep this
        // test's pack entries from reaching later tests.
        memset(&dpack_directory, 0, sizeof dpack_directory);
        TempDirTest::TearDown();
    }
    bool blank()
    {
        for (uint8_t b : gui_font)
            if (b)
                return false;
        return true;
    }
};

TEST_F(GuiFontLoad, FromThePack)
{
    uint8_t made[GUI_FONT_BYTES];
    gui_font_make(made);
    put_file("pack/zelvane/gui/guidev7.fnt", std::vector<uint8_t>(made, made + GUI_FONT_BYTES));
    load_test_pack(dir, "pack");
    LogCapture log;
    gui_font_load();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(memcmp(gui_font, made, GUI_FONT_BYTES), 0);
    gui_glyph_pics_build();
    // Row 2, column 2 of a picture 10 pixels wide, index 22.
    EXPECT_EQ(pic_px8(&gui_glyph_pics['A'])[2 * 10 + 2], 255);  // the A's left stroke
}

TEST_F(GuiFontLoad, MissingOrWrongSizeGivesBlankGlyphs)
{
    put_file("pack/zelvane/gui/other.fnt", {1, 2, 3});
    load_test_pack(dir, "pack");
    // Filled with ones first, so a blank result proves that the load cleared the old glyphs.
    memset(gui_font, 0xFF, sizeof gui_font);
    LogCapture log;
    gui_font_load();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Datapack file not found: zelvane\\gui\\guidev7.fnt"});
    EXPECT_TRUE(blank());

    // Too short, one byte too long and empty: the size must match exactly, and no 0xFF byte of the
    // file may reach gui_font.
    for (size_t size : {(size_t)100, (size_t)GUI_FONT_BYTES + 1, (size_t)0}) {
        SCOPED_TRACE(size);
        std::filesystem::remove_all("pack");
        put_file("pack/zelvane/gui/guidev7.fnt", std::vector<uint8_t>(size, 0xFF));
        load_test_pack(dir, "pack");
        memset(gui_font, 0xFF, sizeof gui_font);
        // Restarts the capture in each round, so the single expected line belongs to this load.
        log.start();
        gui_font_load();
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(blank());
    }
}

}  // namespace
