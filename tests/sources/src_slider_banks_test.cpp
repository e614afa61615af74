// The slider's banks, bank lists and thumbnails.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "config/picture_load.h"
#include "config/tga.h"
#include "gfx/gfx_grid.h"
#include "tests/log_capture.h"
#include "tests/sources/slider_fixture.h"
#include "tests/test_files.h"

namespace {

using SliderBanks = SliderTest;

// A digit key takes the bank of its own value and a letter follows from 10 on, in either case: 'a'
// is bank 10, 'B' bank 11, '7' bank 7. The key is kept in upper case.
TEST_F(SliderBanks, BankLinesGiveKeyFolderTimesAndRandom)
{
    banks("a cats 2000 500 rand\r\nB DOGS 100 40 RAND\r\n7 birds 300 -20\r\n");
    for (const char* f : {"cats", "dogs", "birds"}) {
        pic(std::string(f) + "/one.tga", 8, 6, 1);
        list(f, "one.tga\r\n");
    }
    begin();
    const slider_bank& a = slider_banks[10];
    EXPECT_EQ(a.key, 'A');
    EXPECT_STREQ(a.folder, "cats");
    EXPECT_EQ(a.hold_ms, 2000);
    EXPECT_EQ(a.fade_ms, 500);
    EXPECT_EQ(a.rand, 1);
    EXPECT_EQ(a.mode, SLIDER_MODE_CROSS);
    EXPECT_EQ(a.loaded, 1);
    EXPECT_EQ(slider_banks[11].key, 'B');
    EXPECT_STREQ(slider_banks[11].folder, "dogs");
    EXPECT_EQ(slider_banks[11].rand, 1);
    EXPECT_EQ(slider_banks[7].key, '7');
    // A fade may be negative as long as the slide still lasts: 300 with -20 leaves 280 ms, so the
    // line is accepted and the value kept as read.
    EXPECT_EQ(slider_banks[7].fade_ms, -20);
    EXPECT_EQ(slider_banks[7].rand, 0);
    EXPECT_STREQ(slider_pics[0].path, "slider\\cats\\one.tga");
    // Pictures are numbered in the order of the bank lines, not of the banks: birds is bank 7 but
    // named last, so its picture comes after those of banks 10 and 11.
    EXPECT_STREQ(slider_pics[2].path, "slider\\birds\\one.tga");
    // Keys no line named stay zero.
    EXPECT_EQ(slider_banks[0].key, 0);
    EXPECT_EQ(slider_banks[0].loaded, 0);
    EXPECT_STREQ(slider_banks[0].folder, "");
}

TEST_F(SliderBanks, OtherLinesAreLeftOut)
{
    // The folder has a picture and a list, so a line that was wrongly accepted would load and show
    // up in the counts below.
    pic("x/one.tga", 8, 6, 1);
    list("x", "one.tga\r\n");
    banks("- x 100 100\r\n? x 100 100\r\n\r\n# 1 x 100 100\r\n; 2 x 100 100\r\n"
          "c  100 100\r\n"              // two blanks: an empty folder
          "3 x 0 0\r\n4 x -100 50\r\n"   // slides that would not last
          "5 x 100 100\r\n5 x 900 900\r\n"   // a key named again
          "6 c:x 100 100\r\n");          // not a name below the data folder
    begin();
    for (int32_t b = 0; b < SLIDER_BANKS; b++) {
        if (b == 5 || b == 12)
            continue;
        EXPECT_EQ(slider_banks[b].key, 0) << b;
    }
    // The line with the empty folder still claims its key; there is just nothing to load for it.
    EXPECT_EQ(slider_banks[12].key, 'C');
    EXPECT_STREQ(slider_banks[12].folder, "");
    EXPECT_EQ(slider_banks[12].loaded, 0);
    // The first line for a key wins: 100 stays, not 900, and the second line does not add the
    // folder's picture again.
    EXPECT_EQ(slider_banks[5].hold_ms, 100);
    EXPECT_EQ(slider_banks[5].count, 1);
    EXPECT_EQ(slider_pic_count, 1);
}

TEST_F(SliderBanks, ListsEndAtTheFirstEmptyLineAndSkipMissingPictures)
{
    pic("p/a.tga", 8, 6, 1);
    pic("p/b.tga", 8, 6, 2);
    pic("q/a.tga", 8, 6, 3);
    pic("q/b.tga", 8, 6, 4);
    // b.tga exists on disk, so only the empty line before it can keep it out of the count.
    list("p", "a.tga\r\n\r\nb.tga\r\n");
    // Comment lines and a missing file are passed over without ending the list, and B.TGA is
    // stored in lower case.
    list("q", "# heading\r\na.tga\r\n; note\r\nmissing.tga\r\nB.TGA\r\n");
    banks("1 p 100 100\r\n2 q 100 100\r\n3 none 100 100\r\n");
    // The capture has to be in place before the banks load, since the messages are logged during
    // begin.
    LogCapture log;
    begin();
    const auto lines = log.lines();
    EXPECT_EQ(slider_banks[1].count, 1);
    EXPECT_EQ(slider_banks[2].count, 2);
    // The banks share one picture table: folder p takes entry 0, so q starts at 1 and its second
    // picture is entry 2.
    EXPECT_EQ(slider_banks[2].first, 1);
    EXPECT_STREQ(slider_pics[2].path, "slider\\q\\b.tga");
    EXPECT_EQ(slider_pics[2].bank, 2);
    // Before any shuffle, each slot's order maps a picture to its own index.
    for (int32_t s = 0; s < SLIDER_SLOTS; s++)
        EXPECT_EQ(slider_pics[2].shuffle[s], 2);
    EXPECT_EQ(lines_with(lines, "!slider! file slider\\q\\missing.tga doesn't exist!"), 1);
    // A folder without a list: not loaded, nothing said.
    EXPECT_EQ(slider_banks[3].key, '3');
    EXPECT_EQ(slider_banks[3].loaded, 0);
    EXPECT_EQ(lines_with(lines, "none"), 0);
}

TEST_F(SliderBanks, NoBankFileMeansNoBanks)
{
    LogCapture log;
    begin();
    EXPECT_EQ(lines_with(log.lines(), "!slider! can't open slider\\list.txt file"), 1);
    EXPECT_EQ(slider_pic_count, 0);
    // The frame starts with a colour other than black, so the zeros below prove that drawing
    // without a bank clears it.
    fill(frame(0), 0x123456);
    draw();
    for (int32_t i = 0; i < 64 * 48; i++)
        ASSERT_EQ(frame(0)[i], 0u) << i;
}

// Existence faked: the 2049 names need no files.
TEST_F(SliderBanks, TheTableKeeps2048Pictures)
{
    std::string names;
    for (int32_t i = 0; i < 2049; i++)
        names += "p" + std::to_string(i) + ".tga\r\n";
    list("many", names);
    list("more", "p0.tga\r\n");
    banks("1 many 100 100\r\n2 more 100 100\r\n");
    slider_io.exists = [](const char*) { return (int32_t)1; };
    begin();
    EXPECT_EQ(slider_pic_count, SLIDER_PICS_MAX);
    EXPECT_EQ(slider_banks[1].count, SLIDER_PICS_MAX);
    // Names p0 to p2047 fill the table; p2048 is dropped, and the next bank finds no room even for
    // one picture.
    EXPECT_STREQ(slider_pics[2047].path, "slider\\many\\p2047.tga");
    EXPECT_EQ(slider_banks[2].loaded, 0);
    EXPECT_EQ(slider_banks[2].count, 0);
}

TEST_F(SliderBanks, NamesThatDoNotFitTheirFieldsAreLeftOut)
{
    // "slider\\abcde\\" is 13 characters; the thumbnail name, the path with
    // "_t.tga" for its extension, may have 129.
    const std::string fits = std::string(110, 'n') + ".tga";
    // The path itself would be 13 + 111 + 4 = 128 characters, but the thumbnail name is 13 + 111 +
    // 6 = 130, one over. With 110 letters it is exactly 129.
    const std::string longer = std::string(111, 'n') + ".tga";
    const std::string bare_fits = std::string(110, 'k');
    const std::string bare_longer = std::string(111, 'm');
    for (const std::string& n : {fits, longer, bare_fits, bare_longer})
        pic("abcde/" + n, 8, 6, 1);
    // The names that are too long come first, which shows that leaving one out does not end the
    // list.
    list("abcde", longer + "\r\n" + bare_longer + "\r\n" + fits + "\r\n" + bare_fits + "\r\n");
    banks("1 abcde 100 100\r\n");
    begin();
    ASSERT_EQ(slider_pic_count, 2);
    EXPECT_EQ(std::string(slider_pics[0].path), "slider\\abcde\\" + fits);
    EXPECT_EQ(std::string(slider_pics[1].path), "slider\\abcde\\" + bare_fits);
}

// ---- thumbnails --------------------------------------------------------------

struct SliderThumbs : SliderTest {
    void SetUp() override
    {
        SliderTest::SetUp();
        gui_shown = 1;
    }
};

TEST_F(SliderThumbs, AThumbnailOfTheRightSizeIsKept)
{
    // Three bytes are no JPEG, so a thumbnail can only come from the file that is already there.
    put_file("dat/slider/cats/sun.jpg", {1, 2, 3});   // never decoded
    list("cats", "sun.jpg\r\n");
    banks("a cats 100 100\r\n");
    put_tga32("dat/slider/cats/sun_t.tga", SLIDER_THUMB_W, SLIDER_THUMB_H, slider_pic_fn(9));
    const auto before = test_read_file("dat/slider/cats/sun_t.tga");
    begin();
    const slider_bank& b = slider_banks[10];
    EXPECT_STREQ(b.thumb_name, "slider\\cats\\sun_t.tga");
    ASSERT_NE(b.thumb.pixels, nullptr);
    // The index is row 3, column 5, matching the pattern's (x, y) order. The mask drops the top
    // byte, which is not part of the colour.
    EXPECT_EQ(pic_px32(&b.thumb)[3 * SLIDER_THUMB_W + 5] & 0xFFFFFF, slider_pic_fn(9)(5, 3) & 0xFFFFFF);
    EXPECT_EQ(test_read_file("dat/slider/cats/sun_t.tga"), before);
}

TEST_F(SliderThumbs, AThumbnailOfAnotherSizeIsMadeAgain)
{
    pic("cats/big.tga", 72, 54, 7);
    list("cats", "big.tga\r\n");
    banks("1 cats 100 100\r\n");
    // The old thumbnail has another pattern (1, not 7) as well as another size, so scaling it
    // instead of the picture would fail the pixel comparison.
    put_tga32("dat/slider/cats/big_t.tga", 80, 60, slider_pic_fn(1));
    begin();
    const slider_bank& b = slider_banks[1];
    ASSERT_NE(b.thumb.pixels, nullptr);
    ASSERT_EQ(b.thumb.width, SLIDER_THUMB_W);
    // The picture scaled down as the grid scaler does it.
    picture full{};
    ASSERT_EQ(tga_load("dat/slider/cats/big.tga", 0, &full), 0);
    picture want{};
    gfx_grid_from_frame(pic_px32(&full), 72, 54, &want, 0);
    picture back{};
    // The remade thumbnail must also have replaced the old file, so it is read back and compared
    // along with the one in memory.
    ASSERT_EQ(tga_load("dat/slider/cats/big_t.tga", 0, &back), 0);
    ASSERT_EQ(back.width, SLIDER_THUMB_W);
    ASSERT_EQ(back.height, SLIDER_THUMB_H);
    for (int32_t i = 0; i < SLIDER_THUMB_W * SLIDER_THUMB_H; i++) {
        ASSERT_EQ(pic_px32(&b.thumb)[i] & 0xFFFFFF, pic_px32(&want)[i] & 0xFFFFFF) << i;
        ASSERT_EQ(pic_px32(&back)[i] & 0xFFFFFF, pic_px32(&want)[i] & 0xFFFFFF) << i;
    }
    // Only the pictures loaded or made here are freed; the thumbnail still belongs to its bank.
    dpack_picture_free(&full);
    dpack_picture_free(&want);
    dpack_picture_free(&back);
}

TEST_F(SliderThumbs, ANameWithoutExtensionGetsOneAndItsPictureStays)
{
    pic("cats/sun", 8, 6, 1);   // a TGA under a name the loader cannot place
    list("cats", "sun\r\n");
    banks("1 cats 100 100\r\n");
    const auto before = test_read_file("dat/slider/cats/sun");
    LogCapture log;
    begin();
    // With no extension to replace, the ending is appended. The thumbnail name therefore differs
    // from the picture's own, which the last comparison of the file's bytes relies on.
    EXPECT_STREQ(slider_banks[1].thumb_name, "slider\\cats\\sun_t.tga");
    EXPECT_EQ(slider_banks[1].thumb.pixels, nullptr);
    EXPECT_EQ(lines_with(log.lines(), "SLIDER PIC slider\\cats\\sun CORRUPTED ? can't create thumbnail.."), 1);
    EXPECT_EQ(test_read_file("dat/slider/cats/sun"), before);
    // A failed thumbnail does not unload the bank; its picture stays listed.
    EXPECT_EQ(slider_banks[1].loaded, 1);
}

TEST_F(SliderThumbs, WithTheGuiNotShownNoThumbnailIsReadOrWritten)
{
    // This has to come before begin, which handles the thumbnails. Cats has one ready to read and
    // dogs would need one written, so both paths are covered.
    gui_shown = 0;
    pic("cats/a.tga", 72, 54, 7);
    pic("dogs/b.tga", 72, 54, 8);
    list("cats", "a.tga\r\n");
    list("dogs", "b.tga\r\n");
    banks("1 cats 100 100\r\n2 dogs 100 100\r\n");
    put_tga32("dat/slider/cats/a_t.tga", SLIDER_THUMB_W, SLIDER_THUMB_H, slider_pic_fn(9));
    begin();
    EXPECT_EQ(slider_banks[1].thumb.pixels, nullptr);
    EXPECT_EQ(slider_banks[2].thumb.pixels, nullptr);
    EXPECT_FALSE(std::filesystem::exists("dat/slider/dogs/b_t.tga"));
}

}  // namespace
