/*
 * Checks the tables the effect kernels look things up in: bilinear weights, clamped differences,
 * fonts with their map from brightness to glyph, and the light picture for emboss. Small inputs
 * with known results are put in, and the global tables are then compared entry by entry. The font
 * table and the light picture outlive a test, so their fixtures reset them; the font table in
 * particular fills up with each font added.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/dpack.h"
#include "config/picture_load.h"
#include "config/tga.h"
#include "gfx/bilinear_weights.h"
#include "posteffects/kernels/pfx_font.h"
#include "posteffects/kernels/pfx_k_tables.h"
#include "tests/temp_dir.h"

namespace {

TEST(PfxTables, MosaicWeightsAreTheBilinearWeights)
{
    pfx_k_mosaic_weights_init();
    // Entry 17 is y = 1, x = 1, as the index is 16 * y + x. The first index picks one of the four
    // neighbouring pixels.
    EXPECT_EQ(pfx_mosaic_weights[0][17], 224);
    EXPECT_EQ(pfx_mosaic_weights[1][17], 14);
    EXPECT_EQ(pfx_mosaic_weights[2][17], 14);
    EXPECT_EQ(pfx_mosaic_weights[3][17], 0);
    for (int x = 0; x < 16; x++)
        EXPECT_EQ(pfx_mosaic_weights[0][x], 255 - 16 * x);
    uint8_t shared[16][16][4];
    gfx_bilinear_weights_fill(shared);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            int sum = 0;
            for (int k = 0; k < 4; k++) {
                EXPECT_EQ(pfx_mosaic_weights[k][16 * y + x], shared[y][x][k]);
                sum += pfx_mosaic_weights[k][16 * y + x];
            }
            // The four weights do not add up to the same total everywhere: 255 at the corner, 254
            // on the two edges and 252 inside, such as 224 + 14 + 14 + 0 at entry 17. Code that
            // blends with them gets slightly less than full brightness.
            EXPECT_EQ(sum, x == 0 && y == 0 ? 255 : (x == 0 || y == 0) ? 254 : 252) << x << "," << y;
        }
}

TEST(PfxTables, DifferenceTable)
{
    pfx_k_difference_table_init();
    ASSERT_NE(pfx_diff_table, nullptr);
    // The first operand picks the row of 256 entries. 10 - 3 gives 7, while 3 - 10 stops at 0 and
    // does not wrap round.
    EXPECT_EQ(pfx_diff_table[10 * 256 + 3], 7);
    EXPECT_EQ(pfx_diff_table[3 * 256 + 10], 0);
    for (int a = 0; a < 256; a++)
        for (int b = 0; b < 256; b++)
            ASSERT_EQ(pfx_diff_table[a * 256 + b], a > b ? a - b : 0);
}

struct PfxFonts : ::testing::Test {
    void SetUp() override { pfx_fonts_clear(); }
    void TearDown() override { pfx_fonts_clear(); }

    // 8 x 8 glyphs whose eight bytes all hold the given level.
    static int add8(const char* file, std::vector<int> levels, const char* size = "8x8")
    {
        size_t n = levels.size() * 8;
        // A heap block, because it is handed over to pfx_font_add and not freed here, whether the
        // font is taken or refused. At least one byte is requested, as malloc(0) may return null;
        // the length passed on is still 0.
        uint8_t* data = (uint8_t*)malloc(n ? n : 1);
        for (size_t g = 0; g < levels.size(); g++)
            memset(data + g * 8, levels[g], 8);
        return pfx_font_add(file, size, data, (int32_t)n);
    }
    static std::vector<int> map_of(int font)
    {
        // Copies the 256 entries into a vector, so that a test can compare the whole map at once.
        return std::vector<int>(pfx_fonts[font].brightness_map, pfx_fonts[font].brightness_map + 256);
    }
};

TEST_F(PfxFonts, BrightnessMapSpreadsTheGlyphLevels)
{
    // Glyphs 1 and 2 share level 10 and the first of them wins. Glyph 3 has the highest level and
    // lands on 255; every brightness below keeps glyph 1. Glyph 0 gets no entry here, although it
    // is the darkest.
    ASSERT_EQ(add8("four.fnt", {0, 10, 10, 30}), 1);
    std::vector<int> want(256, 1);
    want[255] = 3;
    EXPECT_EQ(map_of(0), want);
    EXPECT_EQ(pfx_fonts[0].glyph_count, 4);
    EXPECT_EQ(pfx_fonts[0].cell_w, 8);
    EXPECT_EQ(pfx_fonts[0].cell_h, 8);

    // Equal means: every brightness takes glyph 1.
    ASSERT_EQ(add8("same.fnt", {5, 5, 5}), 1);
    EXPECT_EQ(map_of(1), std::vector<int>(256, 1));

    // All blank: glyph 0 everywhere but 255, which takes the first blank
    // glyph after glyph 0.
    ASSERT_EQ(add8("blank.fnt", {0, 0, 0}), 1);
    std::vector<int> blank(256, 0);
    blank[255] = 1;
    EXPECT_EQ(map_of(2), blank);

    // The level is the mean byte, not the ink: 0x80 rows give 128.
    ASSERT_EQ(add8("edge.fnt", {0, 0x80, 0x01}), 1);
    EXPECT_EQ(pfx_fonts[3].brightness_map[0], 2);
    EXPECT_EQ(pfx_fonts[3].brightness_map[255], 1);
    EXPECT_EQ(pfx_font_count, 4);
}

TEST_F(PfxFonts, GlyphsPast255AreNotEntered)
{
    // A map entry is one byte, and 280 would be cut to 280 - 256 = 24. Glyph 280 is therefore left
    // out despite its high level, and glyph 1, the only other one that is not blank, takes all 256
    // entries.
    std::vector<int> levels(300, 0);
    levels[1] = 10;
    levels[280] = 200;   // would be entered as glyph 24
    ASSERT_EQ(add8("big.fnt", levels), 1);
    EXPECT_EQ(pfx_fonts[0].glyph_count, 300);
    EXPECT_EQ(map_of(0), std::vector<int>(256, 1));
}

TEST_F(PfxFonts, SizesFilesAndNames)
{
    // 16 bytes would fill a 16 x 8 glyph, so it is the size that is refused here and not the
    // length.
    EXPECT_EQ(add8("swapped.fnt", {0, 40}, "16x8"), 0);
    EXPECT_EQ(add8("empty.fnt", {}), 0) << "no whole glyph";
    uint8_t* short_file = (uint8_t*)malloc(7);
    EXPECT_EQ(pfx_font_add("short.fnt", "8x8", short_file, 7), 0);
    EXPECT_EQ(pfx_font_count, 0);

    // 8 x 16: 16 bytes a glyph; the last partial glyph is ignored.
    uint8_t* tall = (uint8_t*)calloc(40, 1);
    memset(tall + 16, 0xFF, 16);
    ASSERT_EQ(pfx_font_add("tall.bin", "8x16", tall, 40), 1);
    EXPECT_EQ(pfx_fonts[0].glyph_count, 2);
    EXPECT_EQ(pfx_fonts[0].cell_h, 16);
    EXPECT_EQ(pfx_fonts[0].brightness_map[128], 1);

    // The name ends at the first dot, then at eight characters: "a.b.c" becomes "a" and
    // "abcdefghi.fnt" becomes "abcdefgh". A name that starts with a dot ends up empty, and the
    // font is still accepted.
    struct name_case {
        const char* file;
        const char* name;
    } names[] = {
        {"abcdefghijklmno", "abcdefgh"}, {"abc.fnt", "abc"}, {"abcdefghi.fnt", "abcdefgh"},
        {"a.b.c", "a"},                  {".fnt", ""},       {"short", "short"},
    };
    for (const name_case& n : names) {
        ASSERT_EQ(add8(n.file, {1}), 1);
        EXPECT_STREQ(pfx_fonts[pfx_font_count - 1].name, n.name) << n.file;
    }
}

TEST_F(PfxFonts, TheTableHoldsThirtyTwo)
{
    for (int i = 0; i < PFX_FONTS_MAX; i++)
        ASSERT_EQ(add8("f.fnt", {0, 9}), 1);
    // A full table refuses the next font and keeps its count. The equal names do not matter, as
    // each call takes a new place.
    EXPECT_EQ(add8("f.fnt", {0, 9}), 0);
    EXPECT_EQ(pfx_font_count, PFX_FONTS_MAX);
}

struct PfxEmbossLight : TempDirTest {
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Without entries in the pack directory, the loader is left with the loose files below
        // dat/.
        memset(&dpack_directory, 0, sizeof dpack_directory);
        std::filesystem::create_directories("dat/zelvane/posteffects");
    }
    void TearDown() override
    {
        // Has to come before the base class removes the directory. The last file the test wrote is
        // a colour picture, which is refused, so this load gives the flat light.
        pfx_k_emboss_light_load();   // the flat light again, nothing loaded from here
        TempDirTest::TearDown();
    }
    // The ASSERTs return from this helper only; the test that called it goes on.
    static void expect_flat()
    {
        ASSERT_EQ(pfx_emboss_light.kind, PIC_8BIT);
        ASSERT_EQ(pfx_emboss_light.width, 256);
        ASSERT_EQ(pfx_emboss_light.height, 256);
        for (int i = 0; i < 256 * 256; i++)
            ASSERT_EQ(pic_px8(&pfx_emboss_light)[i], PFX_EMBOSS_LIGHT_FLAT);
    }
};

TEST_F(PfxEmbossLight, UsedOnlyWhen256By256Grey)
{
    pfx_k_emboss_light_load();
    expect_flat();

    std::vector<uint8_t> grey(256 * 256);
    // Modulo 256 the pixel at x, y is 7x + y, so neighbouring rows and columns differ, and a
    // picture loaded upside down or shifted would not match.
    for (size_t i = 0; i < grey.size(); i++)
        grey[i] = (uint8_t)(i * 7 + i / 256);
    ASSERT_EQ(tga_save("dat/zelvane/posteffects/emboss_light.tga", grey.data(), 256, 256, 1, 0), 0);
    pfx_k_emboss_light_load();
    ASSERT_EQ(pfx_emboss_light.width, 256);
    EXPECT_EQ(memcmp(pfx_emboss_light.pixels, grey.data(), grey.size()), 0);

    // The file has the wrong size and follows one that was accepted: a refusal must bring back the
    // flat light and not keep the earlier picture.
    ASSERT_EQ(tga_save("dat/zelvane/posteffects/emboss_light.tga", grey.data(), 128, 128, 1, 0), 0);
    pfx_k_emboss_light_load();
    expect_flat();

    // The right size but four bytes per pixel, so only the picture kind can lead to the refusal.
    std::vector<uint32_t> colour(256 * 256, 0x00808080);
    ASSERT_EQ(tga_save("dat/zelvane/posteffects/emboss_light.tga", colour.data(), 256, 256, 2, 0), 0);
    pfx_k_emboss_light_load();
    expect_flat();
}

}  // namespace
