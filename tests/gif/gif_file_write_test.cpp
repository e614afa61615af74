#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "config/file_save.h"
#include "gif/gif_file.h"
#include "gif/gif_model.h"
#include "platform/plat_rand.h"
#include "tests/gif/gif_files.h"
#include "tests/gif/gif_streams.h"
#include "tests/temp_dir.h"

namespace {

struct GifFileWrite : TempDirTest {
    void TearDown() override
    {
        gif_fail_countdown = 0;
        file_save_fail_countdown = 0;
        TempDirTest::TearDown();
    }
    static size_t entries(const char* folder)
    {
        return (size_t)std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
    }
};

gif_color black_white(int32_t i)
{
    return i ? gif_color{0, 255, 255, 255} : gif_color{0, 0, 0, 0};
}

// The 1 x 1 file: a two-entry global table and one image of index 0.
gif_file* one_pixel_file()
{
    gif_file* f = new_file(1, 1, 1, black_white);
    f->screen->color_resolution = 1;
    gif_block* b = image_block(0, 0, 1, 1, {0});
    b->image->table_size_bits = 1;
    return with_blocks(f, {b});
}

const bytes_t kOnePixel = {0x47, 0x49, 0x46, 0x38, 0x37, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                           0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x2C, 0x00, 0x00, 0x00, 0x00,
                           0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

TEST_F(GifFileWrite, EmptyObjectAndTheOnePixelFile)
{
    gif_file* f = new_file(300, 2, 1, black_white);
    f->screen->color_resolution = 1;
    f->screen->background_index = 1;
    f->screen->aspect_ratio = 49;
    EXPECT_EQ(file_bytes(f), (bytes_t{'G', 'I', 'F', '8', '7', 'a', 0x2C, 0x01, 0x02, 0x00, 0x80, 0x01, 49, 0, 0, 0,
                                      255, 255, 255, 0x3B}));
    // Without the table flag the table stays out.
    f->screen->has_global_table = 0;
    EXPECT_EQ(file_bytes(f), (bytes_t{'G', 'I', 'F', '8', '7', 'a', 0x2C, 0x01, 0x02, 0x00, 0x00, 0x01, 49, 0x3B}));
    gif_file_free(f);

    f = one_pixel_file();
    EXPECT_EQ(file_bytes(f), kOnePixel);
    gif_file_free(f);
}

TEST_F(GifFileWrite, ImageDescriptorAndCodeSize)
{
    // 320 x 200 with a local table of 256 entries.
    gif_block* b = image_block(0, 0, 320, 200, {}, 8);
    bytes_t out = written([&](FILE* s) { EXPECT_EQ(gif_block_write(s, b), 1); });
    ASSERT_GT(out.size(), 10u + 768u + 1u);
    EXPECT_EQ(bytes_t(out.begin(), out.begin() + 10), (bytes_t{0x2C, 0x00, 0x00, 0x00, 0x00, 0x40, 0x01, 0xC8, 0x00, 0x87}));
    EXPECT_EQ(out[10 + 3 * 77 + 1], 77);  // grey entry 77, green
    EXPECT_EQ(out[10 + 768], 0x08);

    // The same without the local table: packed byte 00, code size still 08.
    b->image->has_local_table = 0;
    out = written([&](FILE* s) { EXPECT_EQ(gif_block_write(s, b), 1); });
    EXPECT_EQ(out[9], 0x00);
    EXPECT_EQ(out[10], 0x08);

    // Reserved bits 3 set bits 3 and 4; higher bits of the field are dropped.
    for (int32_t reserved : {3, 7, 0x1B}) {
        b->image->reserved_bits = reserved;
        out = written([&](FILE* s) { gif_image_write(s, b->image); });
        EXPECT_EQ(out[8], 0x18) << reserved;
    }
    gif_block_free(b);

    // Positions and sizes go out as their low 16 bits.
    gif_image* im = make_image(3, 2);
    im->left = 0x12345;
    im->top = 7;
    out = written([&](FILE* s) { gif_image_write(s, im); });
    EXPECT_EQ(bytes_t(out.begin(), out.begin() + 8), (bytes_t{0x45, 0x23, 7, 0, 3, 0, 2, 0}));
    gif_image_free(im);
}

TEST_F(GifFileWrite, BlocksAsTheyAre)
{
    // A block with both an image and an extension writes both behind its
    // introducer; one with neither writes the introducer alone.
    gif_block* both = image_block(0, 0, 1, 1, {0});
    both->extension = gif_extension_new();
    both->extension->label = 0xFE;
    gif_block* none = gif_block_new();
    none->introducer = 0x99;
    gif_file* f = with_blocks(new_file(1, 1), {both, none, extension_block(0xFF, {{'a', 'b'}, {'c'}})});
    bytes_t image = bytes_t{0, 0, 0, 0, 1, 0, 1, 0, 0, 0x02, 0x02, 0x44, 0x01, 0x00};
    bytes_t want = bytes_t{'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0x70, 0, 0} + bytes_t{0x2C} + image +
                   bytes_t{0xFE, 0x00, 0x99, 0x21, 0xFF, 2, 'a', 'b', 1, 'c', 0, 0x3B};
    EXPECT_EQ(file_bytes(f), want);
    gif_file_free(f);
}

TEST_F(GifFileWrite, WritesThroughATemporary)
{
    gif_file* f = one_pixel_file();
    put_text("rec.gif", "earlier recording");
    EXPECT_EQ(gif_file_write("rec.gif", f), 1);
    EXPECT_EQ(get_file("rec.gif"), kOnePixel);
    EXPECT_EQ(entries("."), 1u);

    // Paths go through the resolver: backslashes become folders; below dat/
    // a folder matches whatever its case.
    std::filesystem::create_directories("dat/snap");
    EXPECT_EQ(gif_file_write("snap\\zelv-1.gif", f), 0);
    std::filesystem::create_directory("snap");
    EXPECT_EQ(gif_file_write("snap\\zelv-1.gif", f), 1);
    EXPECT_EQ(get_file("snap/zelv-1.gif"), kOnePixel);
    EXPECT_EQ(gif_file_write("dat\\Snap\\zelv-2.gif", f), 1);
    EXPECT_EQ(get_file("dat/snap/zelv-2.gif"), kOnePixel);

    // A null object writes nothing and keeps the earlier file.
    EXPECT_EQ(gif_file_write("rec.gif", nullptr), 0);
    EXPECT_EQ(gif_file_write("new.gif", nullptr), 0);
    EXPECT_EQ(get_file("rec.gif"), kOnePixel);
    EXPECT_EQ(gif_file_write(nullptr, f), 0);

    // A missing folder: nothing is written anywhere.
    EXPECT_EQ(gif_file_write("nofolder/rec.gif", f), 0);
    EXPECT_FALSE(std::filesystem::exists("nofolder"));
    EXPECT_EQ(entries("."), 3u);
    EXPECT_EQ(entries("snap"), 1u);
    EXPECT_EQ(entries("dat/snap"), 1u);
    gif_file_free(f);
}

TEST_F(GifFileWrite, FailedWriteKeepsTheEarlierFile)
{
    // Noise codes badly: the file takes several disk writes.
    crt_srand(46);
    bytes_t noise(640 * 480);
    for (uint8_t& p : noise)
        p = (uint8_t)crt_rand();
    gif_file* f = with_blocks(new_file(640, 480, 8), {image_block(0, 0, 640, 480, noise, 8)});
    bytes_t whole = file_bytes(f);
    ASSERT_GT(whole.size(), 300000u);
    put_text("rec.gif", "earlier recording");
    bytes_t earlier = get_file("rec.gif");

    // A write failing on the way (the first, one half-way, the last).
    for (int fail_at : {1, 3, 5}) {
        file_save_fail_countdown = fail_at;
        EXPECT_EQ(gif_file_write("rec.gif", f), 0) << fail_at;
        EXPECT_EQ(file_save_fail_countdown, 0) << fail_at;
        EXPECT_EQ(get_file("rec.gif"), earlier) << fail_at;
        EXPECT_EQ(entries("."), 1u) << fail_at;
    }
    // An image whose coder state cannot be allocated fails the file too.
    gif_fail_countdown = 1;
    EXPECT_EQ(gif_file_write("rec.gif", f), 0);
    EXPECT_EQ(gif_fail_countdown, 0);
    EXPECT_EQ(get_file("rec.gif"), earlier);
    EXPECT_EQ(entries("."), 1u);

    EXPECT_EQ(gif_file_write("rec.gif", f), 1);
    EXPECT_EQ(get_file("rec.gif"), whole);
    gif_file_free(f);
}

}  // namespace
