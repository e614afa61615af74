// Start-up from a pack made of the files a test puts below "assets/".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/confman.h"
#include "config/tga.h"
#include "gfx/bilinear_weights.h"
#include "gfx/imgcache.h"
#include "pfx_fixture.h"
#include "posteffects/kernels/pfx_font.h"
#include "posteffects/kernels/pfx_k_tables.h"
#include "posteffects/pfx_maps.h"
#include "tests/config/pack_test_util.h"
#include "tests/test_paths.h"

namespace {

// Runs the start-up command against a pack built from the files a test writes first. The pack
// directory, the fonts and the configuration lines are global, so they are emptied around each
// test; otherwise one test's files would be found by the next.
struct PfxStartup : PfxDirTest {
    void SetUp() override
    {
        PfxDirTest::SetUp();
        memset(&dpack_directory, 0, sizeof dpack_directory);
        TempDirTest::put_text("assets/readme.txt", "-");   // a pack needs one entry
        gfx_bilinear_weights_init();   // the picture scaler's, set up before the posteffects
    }
    void TearDown() override
    {
        memset(&dpack_directory, 0, sizeof dpack_directory);
        pfx_fonts_clear();
        confman_clear();
        PfxDirTest::TearDown();
    }
    // Files and configuration lines have to be in place before this call. It may be called again
    // within a test and then goes through the whole start-up once more.
    void start_from_pack()
    {
        load_test_pack(dir, "assets");
        module_ctx ctx{};
        pfx_proc(MOD_CMD_INIT, &ctx);
    }
    // At the frame size: the loader's scaling would change the values.
    static void put_plane(const std::string& name, uint8_t value, int w = 32, int h = 24)
    {
        std::filesystem::create_directories("assets/zelvane/posteffects/offset");
        std::vector<uint8_t> px((size_t)w * h, value);
        // A failed ASSERT in a helper leaves only the helper, so the test goes on and fails later
        // on the missing picture.
        ASSERT_EQ(tga_save(("assets/zelvane/posteffects/offset/" + name).c_str(), px.data(), w, h, 1, 0), 0);
    }
};

TEST_F(PfxStartup, OffsetRowsThatFailLeaveThePairNumbersConsecutive)
{
    // The first planes of the pairs have distinct values, so the loaded list shows which rows made
    // it. The rows a, c and e are good; of the others, one names a missing file, one has a single
    // name and one pairs a grey plane with a colour picture. That leaves 10, 20 and 40 at
    // positions 0 to 2, without gaps.
    put_plane("a_x.tga", 10);
    put_plane("a_y.tga", 100);
    put_plane("b_x.tga", 11);
    put_plane("c_x.tga", 20);
    put_plane("c_y.tga", 100);
    put_plane("d_x.tga", 21);
    put_plane("e_x.tga", 40);
    put_plane("e_y.tga", 100);
    std::vector<uint32_t> colour(32 * 24, 0x00404040);
    ASSERT_EQ(tga_save("assets/zelvane/posteffects/offset/rgb_y.tga", colour.data(), 32, 24, 2, 0), 0);
    TempDirTest::put_text("assets/zelvane/posteffects/offset/list.txt",
                          "a_x.tga a_y.tga\r\nb_x.tga missing.tga\r\nc_x.tga c_y.tga\r\nd_x.tga\r\n"
                          "d_x.tga rgb_y.tga\r\ne_x.tga e_y.tga\r\n");
    start_from_pack();

    ASSERT_EQ(pfx_offset_count, 3);
    const uint8_t want[3] = {10, 20, 40};
    for (int n = 0; n < 3; n++) {
        const pfx_offset_pair& p = pfx_offset_pairs[n];
        ASSERT_EQ(p.first.width, frame_width);
        ASSERT_EQ(p.second.height, frame_height);
        EXPECT_EQ(pic_px8(&p.first)[0], want[n]);
        // The full-strength smoothed table.
        std::vector<int32_t> table(pixels());
        // Builds the table again from the two loaded planes and compares it with the one the
        // start-up stored.
        offset_table_build(&p, table.data(), 255, 1);
        EXPECT_EQ(memcmp(table.data(), p.table, pixels() * 4), 0);
    }
    // The entry after the last pair must be empty: a row that failed leaves nothing behind there.
    EXPECT_EQ(pfx_offset_pairs[3].table, nullptr);
    // Thumbnail of A = 40, B = 100 everywhere: g = 4, h = 9.
    const picture& thumb = pfx_offset_pairs[2].thumb;
    ASSERT_EQ(thumb.width, 32);
    ASSERT_EQ(thumb.height, 24);
    // In whole numbers 4 x 128 / 7 is 73 and 9 x 127 / 11 is 103, so each pixel of the thumbnail
    // is 176.
    for (int i = 0; i < 32 * 24; i++)
        ASSERT_EQ(pic_px8(&thumb)[i], 4 * 128 / 7 + 9 * 127 / 11);
}

TEST_F(PfxStartup, ThirtyThreeOffsetRowsLoadThirtyTwoPairs)
{
    put_plane("x.tga", 1);
    put_plane("y.tga", 2);
    std::string list;
    // The same two files in every row: repeated names are not merged, so only the table size ends
    // the loading, and the 33rd row is dropped without harm to the others.
    for (int i = 0; i < 33; i++)
        list += "x.tga y.tga\r\n";
    TempDirTest::put_text("assets/zelvane/posteffects/offset/list.txt", list);
    start_from_pack();
    EXPECT_EQ(pfx_offset_count, 32);
}

TEST_F(PfxStartup, FontsFromTheList)
{
    // Three glyphs of 8 bytes and two of 16. The first glyph of each stays blank.
    std::vector<uint8_t> f8(3 * 8, 0), f16(2 * 16, 0);
    memset(f8.data() + 8, 0x0F, 8);
    memset(f16.data() + 16, 0x33, 16);
    TempDirTest::put_file("assets/zelvane/posteffects/font/first.fnt", f8);
    TempDirTest::put_file("assets/zelvane/posteffects/font/wide.fnt", f8);
    TempDirTest::put_file("assets/zelvane/posteffects/font/tall.fnt", f16);
    TempDirTest::put_text("assets/zelvane/posteffects/font/list.txt",
                          "first.fnt 8x8\r\nwide.fnt 16x8\r\ntall.fnt 8x16\r\nnone.fnt 8x8\r\nfirst.fnt\r\n");
    start_from_pack();
    // Two of the five rows load. The size 16x8 is refused, none.fnt does not exist and the last
    // row has no size.
    ASSERT_EQ(pfx_font_count, 2);
    EXPECT_STREQ(pfx_fonts[0].name, "first");
    EXPECT_EQ(pfx_fonts[0].glyph_count, 3);
    EXPECT_STREQ(pfx_fonts[1].name, "tall");
    EXPECT_EQ(pfx_fonts[1].cell_h, 16);
    EXPECT_EQ(pfx_fonts[1].brightness_map[255], 1);

    // A second start-up loads them afresh.
    start_from_pack();
    // Still 2 and not 4, so the start-up empties the font table before it fills it.
    EXPECT_EQ(pfx_font_count, 2);
}

TEST_F(PfxStartup, TheShowsOwnAssetsLoad)
{
    std::filesystem::create_directories("assets/zelvane");
    std::filesystem::copy(std::string(test_source_dir()) + "/assets/zelvane/posteffects", "assets/zelvane/posteffects",
                          std::filesystem::copy_options::recursive);
    start_from_pack();
    // These counts belong to the lists in the source tree; a font or an offset pair added there
    // needs a new number here.
    EXPECT_EQ(pfx_font_count, 4);
    EXPECT_EQ(pfx_offset_count, 5);
    ASSERT_EQ(pfx_emboss_light.width, 256);
    const uint8_t* light = pic_px8(&pfx_emboss_light);
    // The light picture is read at its centre and at its first corner, which must be black.
    EXPECT_GT(light[128 * 256 + 128], 250) << "bright in the middle";
    EXPECT_EQ(light[0], 0);
}

TEST_F(PfxStartup, TablesAndSwitches)
{
    // The line has to be there before the start-up, which reads the switch. The second start-up
    // below, without the line, must set the switch back to 0 and not keep the old 1.
    confman_add_line("posteffects_gens_all");
    start_from_pack();
    EXPECT_EQ(pfx_gens_all, 1);
    EXPECT_EQ(pfx_offset_count, 0);
    EXPECT_EQ(pfx_font_count, 0);
    // Row offsets count bytes, four per pixel: with a width of 32, row 1 starts at 128.
    for (int y = 0; y < frame_height; y++)
        EXPECT_EQ(pfx_row_offsets[y], y * frame_width * 4);
    // 768 entries cover the sum of three colour bytes, which reaches 765 at most.
    for (int n = 0; n < 768; n++)
        EXPECT_EQ(pfx_div3[n], n / 3);
    EXPECT_EQ(pfx_emboss_light.width, 256) << "the flat light";
    ASSERT_NE(pfx_diff_table, nullptr);
    EXPECT_EQ(pfx_mosaic_weights[0][17], 224);
    EXPECT_EQ(pfx_lens_level, 64);
    EXPECT_EQ(pfx_twirl_level, 64);
    // Every channel has its own copy of the twirl and lens maps, and all start out with the same
    // contents.
    for (int c = 1; c < PFX_CHANNELS; c++) {
        EXPECT_EQ(memcmp(pfx_twirl_maps[c], pfx_twirl_maps[0], 440 * 440 * 4), 0);
        EXPECT_EQ(memcmp(pfx_lens_maps[c], pfx_lens_maps[0], 440 * 440 * 4), 0);
    }
    confman_clear();
    start_from_pack();
    EXPECT_EQ(pfx_gens_all, 0);
}

TEST_F(PfxStartup, AFailedAllocationLeavesOnlyItsBufferOut)
{
    // Makes the first allocation fail. The countdown goes back to 0 right after the start-up, so
    // that later allocations work again.
    mem_fail_countdown = 1;   // channel 0's stored frame
    start_from_pack();
    mem_fail_countdown = 0;
    EXPECT_EQ(pfx_shot_frames[0], nullptr);
    EXPECT_NE(pfx_zoom_maps[0], nullptr);
    EXPECT_NE(pfx_shot_frames[1], nullptr);
    // The refused allocation was intended, so the error flag is cleared before the commands run.
    error_flag.store(0);
    // The commands that touch the kept frames go past the missing one.
    for (int c = 0; c < MOD_CHANNELS; c++) {
        records[c] = defaults(c);
        // With a stored frame marked as held, the copy command has a reason to touch the missing
        // buffer: first as the source of a copy, then as its target.
        records[c].screenshot_held = 1;
        mod_pfx_channel[c] = &records[c];
    }
    module_ctx ctx{};
    ctx.copy_from = 0;
    call(MOD_CMD_PLACED, 1, ctx);
    ctx.copy_from = 1;
    call(MOD_CMD_PLACED, 0, ctx);
    ctx.swap_a = 0;
    ctx.swap_b = 2;
    call(MOD_CMD_SWAPPED, 0, ctx);
    // The null pointer moves like any other: the exchange takes it from channel 0 to 2, and the
    // roll takes it from 2 to 3. The single call for channel 0 is enough to move the frames.
    EXPECT_EQ(pfx_shot_frames[2], nullptr);
    ctx.roll_master = 1;
    call(MOD_CMD_ROLLED, 0, ctx);
    EXPECT_EQ(pfx_shot_frames[3], nullptr);
}

struct PfxPictureList : ::testing::Test {
    // Has to stay above pic, whose initialiser takes the address of these four bytes; members are
    // initialised in the order of their declaration.
    std::vector<uint8_t> px = std::vector<uint8_t>(4, 1);
    picture pic{PIC_8BIT, 2, 2, px.data(), nullptr, nullptr, 0};
    // The cache is global and gets the address of a fixture member, so it is emptied before the
    // test and again before that member is gone.
    void SetUp() override { gfx_imgcache_clear(); }
    void TearDown() override { gfx_imgcache_clear(); }
};

TEST_F(PfxPictureList, HoldsTheFirst512CacheEntries)
{
    pfx_picture_list_refresh();
    EXPECT_EQ(pfx_picture_count, 0);
    // 600 entries of one and the same picture: the cache does not merge them, and the list must
    // stop at its 512 places.
    for (int i = 0; i < 600; i++)
        ASSERT_EQ(gfx_imgcache_add(&pic, "p", "test"), 1);
    pfx_picture_list_refresh();
    EXPECT_EQ(pfx_picture_count, 512);
    for (int i = 0; i < 512; i++)
        ASSERT_EQ(pfx_picture_list[i], i);
    // Position 3 still holds 3 from the full list. After a refresh with three pictures it must
    // read 0, so the refresh also clears what lies behind the new end.
    gfx_imgcache_clear();
    for (int i = 0; i < 3; i++)
        gfx_imgcache_add(&pic, "p", "test");
    pfx_picture_list_refresh();
    EXPECT_EQ(pfx_picture_count, 3);
    EXPECT_EQ(pfx_picture_list[2], 2);
    EXPECT_EQ(pfx_picture_list[3], 0) << "positions past the count hold 0";
}

}  // namespace
