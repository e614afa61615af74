/*
 * Runs the graphics start-up on packs built from files the tests write, then checks the globals it
 * fills. The fixture empties the grid, weight and factorial tables first, so that a right value
 * afterwards must come from gfxlib_init. Each test writes its files, loads the pack and only then
 * calls gfxlib_init, which takes the colour table and the dot colours from that pack. The three
 * tests cover good files, absent files and unfit files; the last two expect the computed table and
 * the built-in colours.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "config/dpack.h"
#include "config/picture_load.h"
#include "config/tga.h"
#include "gfx/bilinear_weights.h"
#include "gfx/coltab.h"
#include "gfx/gfx_grid.h"
#include "gfx/gfxlib.h"
#include "gfx/scalers.h"
#include "tests/config/pack_test_util.h"
#include "tests/temp_dir.h"

namespace {

// Start-up from a pack made of the files the test puts below "assets/".
struct GfxlibInit : TempDirTest {
    // Other tests share these globals, so their values are kept here and put back in TearDown.
    uint8_t saved_gui = 0;
    int32_t saved_w = 0, saved_h = 0;

    void SetUp() override
    {
        TempDirTest::SetUp();
        memset(&dpack_directory, 0, sizeof dpack_directory);
        saved_gui = gui_shown, saved_w = frame_width, saved_h = frame_height;
        // The reference lets the loop null the global pointers themselves, so a later non-null
        // check proves a new table and nothing is freed twice.
        for (auto& t : gfx_grid_tables)
            free(t), t = nullptr;
        memset(gfx_bilinear_weights, 0, sizeof gfx_bilinear_weights);
        memset(img_bilinear_weights, 0, sizeof img_bilinear_weights);
        memset(gfx_factorials, 0, sizeof gfx_factorials);
        put_text("assets/readme.txt", "-");   // a pack needs one entry
    }
    void TearDown() override
    {
        gui_shown = saved_gui, frame_width = saved_w, frame_height = saved_h;
        for (auto& t : gfx_grid_tables)
            free(t), t = nullptr;
        // Releases the dot colour picture that start-up may have loaded, so the next test does not
        // inherit it.
        dpack_picture_free(&gfx_dotcol);
        memset(&dpack_directory, 0, sizeof dpack_directory);
        TempDirTest::TearDown();
    }
    // The pack has to be loaded before gfxlib_init looks for its files.
    void start()
    {
        load_test_pack(dir, "assets");
        gfxlib_init();
    }
    static std::vector<uint8_t> pattern(size_t n)
    {
        std::vector<uint8_t> v(n);
        // i * 13 alone repeats every 256 bytes, which would make all table rows equal. The second
        // term adds 7 per row, so row 1 starts with 7 and a misplaced row shows.
        for (size_t i = 0; i < n; i++)
            v[i] = (uint8_t)(i * 13 + i / 256 * 7);
        return v;
    }
    // Reads the corner pixel of one dot size and drops its alpha, leaving the colour alone.
    static uint32_t dot_colour(int c) { return pic_px32(&gfx_dots[c][7])[0] & 0xFFFFFF; }
};

TEST_F(GfxlibInit, TablesFromThePackedFiles)
{
    auto table = pattern(COLTAB_FILE_BYTES);
    put_file("assets/zelvane/coltab.dat", table);
    // Two rows of 32 colours, all different; only the first row is expected in the dots.
    std::vector<uint32_t> colours(32 * 2);
    for (int i = 0; i < 64; i++)
        colours[i] = 0x00102030u + (uint32_t)i * 0x00030201u;
    ASSERT_EQ(tga_save("assets/zelvane/dotcol.tga", colours.data(), 32, 2, 2, 0), 0);
    // Set before start-up because the frame grids are computed from this size: entry 36 is 18 x
    // 640 = 11520.
    gui_shown = 1, frame_width = 640, frame_height = 480;
    start();

    ASSERT_NE(coltab, nullptr);
    EXPECT_EQ(0, memcmp(coltab, table.data(), COLTAB_FILE_BYTES));
    // Row 256 + i mirrors row 127 - i; the first and last pairs are checked.
    EXPECT_EQ(0, memcmp(coltab + 256 * 256, coltab + 127 * 256, 256));
    EXPECT_EQ(0, memcmp(coltab + 383 * 256, coltab, 256));
    for (int c = 0; c < 32; c++)
        EXPECT_EQ(dot_colour(c), colours[c]) << c;

    for (int t = 0; t < GFX_GRID_TABLES; t++)
        ASSERT_NE(gfx_grid_tables[t], nullptr) << t;
    const int32_t* down = gfx_grid_tables[GFX_GRID_FRAME];
    const int32_t* up = gfx_grid_tables[GFX_GRID_FRAME_FLIP];
    EXPECT_EQ(down[1], 18);
    EXPECT_EQ(down[36], 11520);
    EXPECT_EQ(down[971], 307199);
    EXPECT_EQ(up[0], 306560);
    EXPECT_EQ(up[971], 639);
    EXPECT_EQ(gfx_grid_tables[GFX_GRID_THUMB80][971], 4799);

    EXPECT_EQ(gfx_bilinear_weights[1][1][0], 224);
    EXPECT_EQ(img_bilinear_weights[15][15][3], 224);
    EXPECT_EQ(gfx_factorials[22], 1124000727777607680000.0);
}

TEST_F(GfxlibInit, MissingFilesFallBackAndGridsWithoutTheGui)
{
    gui_shown = 0;
    start();
    std::vector<uint8_t> expect(COLTAB_FILE_BYTES);
    coltab_compute(expect.data());
    ASSERT_NE(coltab, nullptr);
    EXPECT_EQ(0, memcmp(coltab, expect.data(), COLTAB_FILE_BYTES));
    for (int c = 0; c < 32; c++)
        EXPECT_EQ(dot_colour(c), gfx_dot_colour_builtin(c)) << c;
    // The grid tables are built whether or not a display shows the GUI.
    for (int t = 0; t < GFX_GRID_TABLES; t++)
        ASSERT_NE(gfx_grid_tables[t], nullptr) << t;
    // Only the thumbnail grid is compared by number, as its 80 x 60 size does not depend on the
    // frame size, which this test leaves unset.
    EXPECT_EQ(gfx_grid_tables[GFX_GRID_THUMB80][36], 160);
    EXPECT_EQ(gfx_grid_tables[GFX_GRID_THUMB80][971], 4799);
    EXPECT_EQ(gfx_bilinear_weights[8][8][2], 63);
}

TEST_F(GfxlibInit, ShortTableAndUnfitColoursAreNotTrusted)
{
    // The expected table is computed directly, so the test holds no copy of its numbers.
    std::vector<uint8_t> expect(COLTAB_FILE_BYTES);
    coltab_compute(expect.data());
    std::vector<uint8_t> grey(32, 0x77);
    std::vector<uint32_t> few(31, 0x00ABCDEF);
    // Colour files that are not 32 colours: an 8-bit picture of 32 pixels,
    // a colour picture of 31, bytes that are no picture.
    for (int bad = 0; bad < 3; bad++) {
        std::string folder = "case" + std::to_string(bad);
        // The table file is one, two or three bytes short, and even one missing byte must make
        // start-up drop the whole file.
        put_file(folder + "/zelvane/coltab.dat", pattern(COLTAB_FILE_BYTES - 1 - bad));
        if (bad == 0)
            ASSERT_EQ(tga_save((folder + "/zelvane/dotcol.tga").c_str(), grey.data(), 32, 1, 1, 0), 0);
        else if (bad == 1)
            ASSERT_EQ(tga_save((folder + "/zelvane/dotcol.tga").c_str(), few.data(), 31, 1, 2, 0), 0);
        else
            put_file(folder + "/zelvane/dotcol.tga", pattern(40));
        // Each case has a folder of its own, so the pack is loaded directly here; start() would
        // always take "assets".
        load_test_pack(dir, folder);
        gfxlib_init();
        EXPECT_EQ(0, memcmp(coltab, expect.data(), COLTAB_FILE_BYTES)) << bad;
        for (int c = 0; c < 32; c++)
            EXPECT_EQ(dot_colour(c), gfx_dot_colour_builtin(c)) << bad << "," << c;
    }
}

}  // namespace
