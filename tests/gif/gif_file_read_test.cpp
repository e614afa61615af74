/*
 * Feeds the GIF reader with hand-built byte strings and checks the object it makes of them. Bytes
 * go in by two routes: put_file with gif_file_read passes through path lookup and yields null for
 * a refused file, while read_bytes and in_stream fill an object made beforehand, so a refusal
 * shows in its fields. The streams are joined from a few shared pieces, so a block count can be
 * worked out by counting those pieces. The pixel limits and the allocation countdown are globals
 * that tests change, and the fixture puts them back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "config/picture_load.h"
#include "gif/gif_file.h"
#include "gif/gif_model.h"
#include "tests/gif/gif_files.h"
#include "tests/gif/gif_streams.h"
#include "tests/temp_dir.h"

namespace {

// The reader's limits outlive a test, and an ASSERT can leave a test early, so they are restored
// here and not at the end of the test bodies.
struct GifFileRead : TempDirTest {
    void TearDown() override
    {
        gif_fail_countdown = 0;
        gif_file_max_pixels = GIF_FILE_MAX_PIXELS;
        gif_image_max_pixels = GIF_IMAGE_MAX_PIXELS;
        TempDirTest::TearDown();
    }
};

// The length comes from strlen, so the closing zero is left out: "GIF89a" gives exactly the six
// signature bytes, and the next piece can follow directly.
bytes_t text(const char* s)
{
    return bytes_t(s, s + strlen(s));
}

// A 2 x 1 screen with a global table of two entries (black, white).
const bytes_t kScreen = {2, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};

// A 2 x 1 image block at 0, 0 without a local table: index 0, then 1.
const bytes_t kImage = bytes_t{0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0} + bytes_t{2} +
                       subblocks(pack_codes({{4, 3}, {0, 3}, {1, 3}, {5, 3}})) + bytes_t{0};

// A graphic control extension: delay 10, transparent index 1.
const bytes_t kControl = {0x21, 0xF9, 4, 1, 10, 0, 1, 0};

TEST_F(GifFileRead, SignatureScreenAndTrailerGiveNoBlocks)
{
    put_file("a.gif", text("GIF89a") + kScreen + bytes_t{0x3B});
    gif_file* f = gif_file_read("a.gif");
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->signature, "GIF89a");
    EXPECT_EQ(f->screen->width, 2);
    EXPECT_EQ(f->screen->height, 1);
    // The packed byte 0x80 has the table flag in its top bit, and its low three bits are 0, which
    // stands for 2^(0+1) = 2 entries.
    EXPECT_EQ(f->screen->has_global_table, 1);
    ASSERT_EQ(f->screen->palette->count, 2);
    EXPECT_EQ(f->screen->palette->entries[1].green, 255);
    EXPECT_EQ(f->num_blocks, 0);
    // With no block read there is no array either, so callers must go by num_blocks before
    // touching blocks.
    EXPECT_EQ(f->blocks, nullptr);
    gif_file_free(f);

    // Any version is accepted and kept as read.
    put_file("b.gif", text("GIFxyz") + kScreen + bytes_t{0x3B});
    f = gif_file_read("b.gif");
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->signature, "GIFxyz");
    gif_file_free(f);
}

TEST_F(GifFileRead, RefusesWhatIsNoGif)
{
    put_file("png.gif", text("\x89PNG\r\n") + kScreen);
    put_file("short.gif", text("GI"));
    put_file("empty.gif", {});
    // "missing.gif" was not put in the folder and "." is a folder itself, so failures to open or
    // read are covered beside bad contents.
    for (const char* name : {"png.gif", "short.gif", "empty.gif", "missing.gif", "."})
        EXPECT_EQ(gif_file_read(name), nullptr) << name;
    EXPECT_EQ(gif_file_read(nullptr), nullptr);

    // The stream readers show a bad signature only in the object.
    in_stream st(text("JIF89a") + kScreen + kImage);
    gif_file* f = gif_file_new();
    gif_file_read_stream(st.f, f);
    EXPECT_STREQ(f->signature, "JIF89a");
    // kScreen says 2, so a width of 0 together with position 6 shows that reading stopped right
    // behind the signature.
    EXPECT_EQ(f->screen->width, 0);
    EXPECT_EQ(f->num_blocks, 0);
    EXPECT_EQ(st.pos(), 6);
    gif_file_free(f);
}

TEST_F(GifFileRead, PathsGoThroughTheResolver)
{
    // Backslashes become folders; below dat/ any case matches.
    put_file("snap/anim.gif", text("GIF87a") + kScreen + kImage + bytes_t{0x3B});
    // This file has two images and the one in snap has one, so the block count tells which of them
    // was opened.
    put_file("dat/gifs/anim.gif", text("GIF87a") + kScreen + kImage + kImage + bytes_t{0x3B});
    gif_file* f = gif_file_read("snap\\anim.gif");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->num_blocks, 1);
    gif_file_free(f);
    f = gif_file_read("dat\\Gifs\\Anim.GIF");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->num_blocks, 2);
    gif_file_free(f);
}

TEST_F(GifFileRead, BlocksComeInFileOrder)
{
    bytes_t comment = {0x21, 0xFE, 3, 'a', 'b', 'c', 0};
    // The zero directly after the label is the terminator, so this extension has no data.
    bytes_t empty_ext = {0x21, 0x01, 0};
    bytes_t body = text("GIF89a") + kScreen + kControl + kImage + kControl + kImage + comment + empty_ext;
    gif_file* with = read_bytes(body + bytes_t{0x3B});
    ASSERT_EQ(with->num_blocks, 6);
    const int intro[] = {0x21, 0x2C, 0x21, 0x2C, 0x21, 0x21};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(with->blocks[i]->introducer, intro[i]) << i;
        // A block holds an image or an extension, matching its introducer, and the other pointer
        // stays null.
        EXPECT_EQ(with->blocks[i]->image != nullptr, intro[i] == 0x2C) << i;
        EXPECT_EQ(with->blocks[i]->extension != nullptr, intro[i] == 0x21) << i;
    }
    EXPECT_EQ(with->blocks[0]->extension->label, 0xF9);
    ASSERT_EQ(with->blocks[0]->extension->num_subblocks, 1);
    EXPECT_EQ(with->blocks[0]->extension->subblocks[0]->length, 4);
    EXPECT_EQ(image_pixels(with->blocks[1]->image), (bytes_t{0, 1}));
    EXPECT_EQ(image_pixels(with->blocks[3]->image), (bytes_t{0, 1}));
    EXPECT_EQ(with->blocks[4]->extension->label, 0xFE);
    // The empty extension is kept without sub-blocks.
    EXPECT_EQ(with->blocks[5]->extension->label, 0x01);
    EXPECT_EQ(with->blocks[5]->extension->num_subblocks, 0);
    EXPECT_EQ(with->blocks[5]->extension->subblocks, nullptr);

    // Without the trailer the object is the same; so it is when a stray byte
    // or a cut-off introducer stands there, and nothing after it is read.
    for (const bytes_t& end : {bytes_t{}, bytes_t{0x00}, bytes_t{0x3B} + kImage, bytes_t{0x2B} + kImage}) {
        gif_file* other = read_bytes(body + end);
        expect_same_file(with, other);
        gif_file_free(other);
    }
    gif_file_free(with);
}

TEST_F(GifFileRead, ReadFirstStopsAtTheFirstImage)
{
    bytes_t b = text("GIF89a") + kScreen + kControl + kImage + kControl + kImage + kImage + bytes_t{0x3B};
    in_stream st(b);
    gif_file* f = gif_file_new();
    gif_file_read_first(st.f, f);
    ASSERT_EQ(f->num_blocks, 2);
    EXPECT_NE(f->blocks[0]->extension, nullptr);
    EXPECT_NE(f->blocks[1]->image, nullptr);
    // The stream stands on the next block.
    EXPECT_EQ(st.next(), 0x21);
    gif_file_free(f);
}

TEST_F(GifFileRead, ZeroSizedImageKeepsTheStreamInStep)
{
    // Width 0 with height 1 makes no pixels, yet coded data follows: just the clear code 4 and the
    // end code 5, three bits each.
    bytes_t empty_image = bytes_t{0x2C, 0, 0, 0, 0, 0, 0, 1, 0, 0, 2} + subblocks(pack_codes({{4, 3}, {5, 3}})) +
                          bytes_t{0};
    gif_file* f = read_bytes(text("GIF89a") + kScreen + empty_image + kImage + bytes_t{0x3B});
    ASSERT_EQ(f->num_blocks, 2);
    EXPECT_EQ(f->blocks[0]->image->width, 0);
    // If the data of the empty image were left unread, its bytes would be taken for the next
    // introducer and this image would be lost.
    EXPECT_EQ(image_pixels(f->blocks[1]->image), (bytes_t{0, 1}));
    gif_file_free(f);
}

TEST_F(GifFileRead, RefusedImageEndsTheBlocks)
{
    // Five 2 x 1 images after an extension.
    bytes_t b = text("GIF89a") + kScreen + kControl;
    for (int i = 0; i < 5; i++)
        b = b + kImage;
    // The blocks figure includes the extension. With a budget of 9, four images use 8 pixels and
    // the fifth would need 10, which gives 1 + 4 = 5 blocks; with 3, the second image would reach
    // 4, which gives 1 + 1 = 2.
    struct Case {
        size_t file_budget, image_cap;
        int blocks;
    } cases[] = {
        {GIF_FILE_MAX_PIXELS, GIF_IMAGE_MAX_PIXELS, 6},
        {10, GIF_IMAGE_MAX_PIXELS, 6},  // exactly the five images
        {9, GIF_IMAGE_MAX_PIXELS, 5},   // the fifth passes the budget
        {3, GIF_IMAGE_MAX_PIXELS, 2},
        {1, GIF_IMAGE_MAX_PIXELS, 1},   // the extension alone
        {GIF_FILE_MAX_PIXELS, 1, 1},    // every image passes the cap
    };
    for (const Case& c : cases) {
        gif_file_max_pixels = c.file_budget;
        gif_image_max_pixels = c.image_cap;
        gif_file* f = read_bytes(b);
        EXPECT_EQ(f->num_blocks, c.blocks) << c.file_budget << " " << c.image_cap;
        // Block 0 is the control extension and has no image, so the pixel check starts at 1.
        for (int i = 1; i < f->num_blocks; i++)
            EXPECT_EQ(image_pixels(f->blocks[i]->image), (bytes_t{0, 1}));
        gif_file_free(f);
    }

    // The budget is per file: the next file has it whole again.
    gif_file_max_pixels = 10;
    gif_image_max_pixels = GIF_IMAGE_MAX_PIXELS;
    // One pass uses up all 10 pixels, so the second would keep no image if the spent amount
    // carried over.
    for (int round = 0; round < 2; round++) {
        gif_file* f = read_bytes(b);
        EXPECT_EQ(f->num_blocks, 6);
        gif_file_free(f);
    }
}

TEST_F(GifFileRead, EveryFailedAllocationGivesAConsistentObject)
{
    // Two sub-blocks, so that failures also strike while an extension already holds some data.
    bytes_t comment = {0x21, 0xFE, 3, 'a', 'b', 'c', 2, 'd', 'e', 0};
    put_file("a.gif", text("GIF89a") + kScreen + kControl + kImage + comment + kImage + bytes_t{0x3B});
    gif_file* whole = gif_file_read("a.gif");
    ASSERT_NE(whole, nullptr);
    ASSERT_EQ(whole->num_blocks, 4);
    int failures = 0;
    // Round n makes the n-th allocation fail, walking the failure through the whole read until a
    // round has fewer than n allocations.
    for (int n = 1; n < 200; n++) {
        gif_fail_countdown = n;
        gif_file* f = gif_file_read("a.gif");
        // The countdown reaches 0 when the failure has struck; a value still above 0 means the
        // read finished first. It must be looked at before the reset below.
        bool failed = gif_fail_countdown == 0;
        gif_fail_countdown = 0;
        if (!failed) {
            // Past the last allocation: the whole file.
            expect_same_file(whole, f);
            gif_file_free(f);
            break;
        }
        failures++;
        // A failure may also give no object at all, which leaves nothing to check or free.
        if (!f)
            continue;
        // What was kept is consistent: counts match the arrays.
        EXPECT_LE(f->num_blocks, 4) << n;
        for (int i = 0; i < f->num_blocks; i++) {
            const gif_block* blk = f->blocks[i];
            ASSERT_NE(blk, nullptr);
            if (blk->image) {
                EXPECT_NE(blk->image->rows, nullptr) << n;
            }
            if (blk->extension) {
                for (int k = 0; k < blk->extension->num_subblocks; k++)
                    EXPECT_NE(blk->extension->subblocks[k], nullptr) << n;
            }
        }
        gif_file_free(f);
    }
    // Guards the loop itself: if the countdown no longer reached the reader's allocations, the
    // first round would pass as a whole read and nothing would have been tested.
    EXPECT_GT(failures, 10);
    gif_file_free(whole);
}

}  // namespace
