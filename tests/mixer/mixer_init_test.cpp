/*
 * Runs mixer_init() and checks what it leaves behind: lookup tables, buffers, the texts of the F
 * key settings and the motion-blur mask. Each test ends with a second mixer_init() under changed
 * conditions, which shows that nothing from the first run is kept.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/engine_state.h"
#include "config/confman.h"
#include "mixer_fixture.h"
#include "tests/test_paths.h"

TEST_F(MixerTest, InitFillsTablesBuffersAndFKeyTexts)
{
    // Keys count from 1 and the texts from 0, so f3 lands at index 2 and cf10 at index 9 of the
    // Ctrl texts.
    confman_add_line("f3=plasma");
    confman_add_line("cf10=rotozoom");
    confman_add_line("f10");
    mixer_init();
    for (int32_t i = 0; i < 512; i++)
        ASSERT_EQ(mixer_satur_table[i], i < 255 ? i : 255) << i;
    // The index is the sum of three bytes, at most 765, and the entry is their average, rounded
    // down.
    for (int32_t k = 0; k < 768; k++)
        ASSERT_EQ(mixer_grey_table[k], k / 3) << k;
    EXPECT_NE(mixer_blur_frame, nullptr);
    EXPECT_NE(mixer_tdist_ring, nullptr);
    EXPECT_NE(mixer_tdist_map, nullptr);
    for (int32_t k = 0; k < MIXER_FKEYS; k++) {
        if (k == 2)
            EXPECT_STREQ(mixer_fkey_text[k], "plasma");
        else if (k == 9)
            EXPECT_STREQ(mixer_fkey_text[k], "") << "a key without a value";
        else
            EXPECT_EQ(mixer_fkey_text[k], nullptr) << k;
        if (k == 9)
            EXPECT_STREQ(mixer_ctrl_fkey_text[k], "rotozoom");
        else
            EXPECT_EQ(mixer_ctrl_fkey_text[k], nullptr) << k;
    }
    EXPECT_EQ(mixer_ticks.autochange_last, -1);
    confman_clear();
    mixer_init();
    EXPECT_EQ(mixer_fkey_text[2], nullptr) << "a second start reads the keys again";
}

// The shipped motion-blur mask loads at the render size, 8-bit, so the mask
// blur can run; the buffers are made for the render size.
TEST_F(MixerTest, InitLoadsTheMaskAtTheRenderSize)
{
    // mkdtemp() writes the folder's name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/zelvane-mask-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir = tmpl, old = std::filesystem::current_path();
    std::filesystem::create_directories(dir / "dat/zelvane/motionblur");
    std::filesystem::copy_file(std::string(test_source_dir()) + "/assets/zelvane/motionblur/mask.tga",
                               dir / "dat/zelvane/motionblur/mask.tga");
    std::filesystem::current_path(dir);
    mixer_init();
    // The mask is in memory by now. Leaving the folder before it is deleted also means that the
    // second mixer_init() finds no mask file.
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(mixer_blur_mask_picture.kind, PIC_8BIT);
    EXPECT_EQ(mixer_blur_mask_picture.width, frame_width);
    EXPECT_EQ(mixer_blur_mask_picture.height, frame_height);
    EXPECT_NE(mixer_blur_mask_picture.pixels, nullptr);
    EXPECT_NE(mixer_tdist_luma, nullptr);
    EXPECT_EQ(mixer_buffer_pixels, (size_t)frame_width * frame_height);
    mixer_init();
    EXPECT_EQ(mixer_blur_mask_picture.pixels, nullptr) << "without the file no mask";
}
