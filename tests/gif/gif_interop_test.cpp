// Whole files between our reader, our writer, our frame decoder and
// ImageMagick.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gif/gif_file.h"
#include "gif/gif_frames.h"
#include "gif/gif_model.h"
#include "platform/plat_rand.h"
#include "tests/gif/gif_files.h"
#include "tests/gif/gif_streams.h"
#include "tests/magick.h"
#include "tests/temp_dir.h"

namespace {

struct GifInterop : TempDirTest {
    void SetUp() override
    {
        TempDirTest::SetUp();
        crt_srand(46);
    }
};

bytes_t random_bytes(size_t n, int bits)
{
    bytes_t v(n);
    for (uint8_t& b : v)
        b = (uint8_t)(crt_rand() & ((1 << bits) - 1));
    return v;
}

gif_color random_color(int32_t)
{
    return gif_color{0, (uint8_t)crt_rand(), (uint8_t)crt_rand(), (uint8_t)crt_rand()};
}

// The application extension of a looping animation.
gif_block* loop_block()
{
    return extension_block(0xFF, {{'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'}, {1, 0, 0}});
}

// An animation whose images all carry local tables, as the recorder makes
// them, with the other fields set to what a file can say.
gif_file* local_table_animation()
{
    gif_file* f = new_file(50, 40, 4, random_color);
    f->screen->background_index = 3;
    f->screen->sort_flag = 1;
    gif_block* a = image_block(0, 0, 50, 40, random_bytes(50 * 40, 8), 8, random_color);
    gif_block* b = image_block(7, 5, 33, 21, random_bytes(33 * 21, 3), 3, random_color);
    b->image->interlaced = 1;
    b->image->sort_flag = 1;
    b->image->reserved_bits = 2;
    gif_block* c = image_block(49, 0, 1, 40, random_bytes(40, 1), 1, random_color);
    return with_blocks(f, {loop_block(), control_block(4, 10, 0), a, control_block(5, 10, 2), b,
                           extension_block(0xFE, {{'h', 'i'}}), control_block(4, 300, 0), c});
}

TEST_F(GifInterop, LocalTableObjectsRoundTrip)
{
    gif_file* f = local_table_animation();
    bytes_t first = file_bytes(f);
    gif_file* back = read_bytes(first);
    expect_same_file(f, back);
    EXPECT_EQ(file_bytes(back), first);
    gif_file_free(back);
    gif_file_free(f);
}

// A canvas of A, R, G, B pixels with every image drawn over the one before
// (index-by-index, transparent indices skipped): what a viewer shows with
// disposal none.
std::vector<std::vector<uint32_t>> composed(const gif_file* f)
{
    std::vector<std::vector<uint32_t>> frames;
    std::vector<uint32_t> canvas((size_t)f->screen->width * f->screen->height, 0);
    int transparent = -1;
    for (int32_t i = 0; i < f->num_blocks; i++) {
        const gif_block* b = f->blocks[i];
        if (b->extension)
            transparent = b->extension->label == 0xF9 && (b->extension->subblocks[0]->bytes[0] & 1)
                              ? b->extension->subblocks[0]->bytes[3]
                              : -1;
        if (!b->image)
            continue;
        const gif_image* im = b->image;
        const gif_palette* pal = im->palette->count ? im->palette : f->screen->palette;
        for (int y = 0; y < im->height; y++)
            for (int x = 0; x < im->width; x++) {
                int idx = im->rows[y][x];
                if (idx == transparent)
                    continue;
                gif_color c = pal->entries[idx];
                canvas[(size_t)(im->top + y) * f->screen->width + im->left + x] =
                    0xFF000000u | (uint32_t)c.red << 16 | (uint32_t)c.green << 8 | c.blue;
            }
        frames.push_back(canvas);
    }
    return frames;
}

// ImageMagick's coalesced frames of a file as A, R, G, B pixels; alpha 0
// pixels as 0.
std::vector<std::vector<uint32_t>> magick_frames(const std::string& file, size_t pixels)
{
    bytes_t rgba;
    if (run_convert(file + " -coalesce -depth 8 rgba:" + file + ".rgba"))
        rgba = TempDirTest::get_file(file + ".rgba");
    std::vector<std::vector<uint32_t>> frames;
    for (size_t at = 0; pixels && at + pixels * 4 <= rgba.size(); at += pixels * 4) {
        std::vector<uint32_t> f(pixels);
        for (size_t i = 0; i < pixels; i++) {
            const uint8_t* p = &rgba[at + i * 4];
            f[i] = p[3] == 0 ? 0 : (uint32_t)p[3] << 24 | (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
        }
        frames.push_back(f);
    }
    return frames;
}

// Our decoded frames as A, R, G, B pixels; alpha 0 pixels as 0.
std::vector<std::vector<uint32_t>> our_frames(const gif_file* f)
{
    int32_t n = 0;
    picture** pics = gif_decode_frames(&n, f);
    std::vector<std::vector<uint32_t>> frames;
    for (int32_t i = 0; i < n; i++) {
        const uint32_t* px = pic_px32(pics[i]);
        std::vector<uint32_t> v(px, px + (size_t)pics[i]->width * pics[i]->height);
        for (uint32_t& p : v)
            if (!(p >> 24))
                p = 0;
        frames.push_back(v);
    }
    gif_frames_free(pics, n);
    return frames;
}

TEST_F(GifInterop, ImageMagickDecodesOurFiles)
{
    gif_file* f = local_table_animation();
    ASSERT_EQ(gif_file_write("anim.gif", f), 1);
    std::vector<std::vector<uint32_t>> want = composed(f);
    ASSERT_EQ(want.size(), 3u);
    EXPECT_EQ(magick_frames("anim.gif", 50 * 40), want);
    EXPECT_EQ(our_frames(f), want);
    gif_file_free(f);
}

TEST_F(GifInterop, ReaderMadeObjectsWriteBackValid)
{
    // 16 colours in a global table: the reader leaves the images size bits 0.
    ASSERT_TRUE(run_convert("-seed 3 -size 50x30 plasma:fractal -colors 16 g16.gif"));
    gif_file* f = gif_load("g16.gif");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->screen->table_size_bits, 4);
    int images = 0;
    for (int32_t i = 0; i < f->num_blocks; i++)
        if (f->blocks[i]->image) {
            images++;
            EXPECT_EQ(f->blocks[i]->image->has_local_table, 0);
            EXPECT_EQ(f->blocks[i]->image->table_size_bits, 0);
        }
    ASSERT_EQ(images, 1);
    ASSERT_EQ(gif_file_write("back.gif", f), 1);
    std::vector<std::vector<uint32_t>> want = magick_frames("g16.gif", 50 * 30);
    ASSERT_EQ(want.size(), 1u);
    EXPECT_EQ(magick_frames("back.gif", 50 * 30), want);
    gif_file* back = gif_load("back.gif");
    expect_same_file(f, back);
    gif_file_free(back);
    gif_file_free(f);
}

TEST_F(GifInterop, ImageMagickAnimationsDecodeToItsFrames)
{
    // Frames of their own colours (local tables), a transparent circle over
    // the earlier frames, interlaced, 16 colours, disposal none. (Frames of
    // grey only would get an application extension between their control
    // extension and the image, which takes their transparency away.)
    const char* cmd =
        "-dispose none -delay 5 -seed 7 -size 64x48 plasma:fractal "
        "\\( -size 30x20 plasma:fractal -repage +10+8 \\) "
        "\\( -size 64x48 xc:none -fill orange -draw \"circle 32,24 32,10\" \\) "
        "\\( -size 20x40 xc:teal -fill gold -draw \"rectangle 3,3 12,30\" -repage +40+4 \\) "
        "\\( -size 64x48 gradient:yellow-navy -fill none -stroke red -draw \"rectangle 5,5 58,42\" \\) "
        "-colors 16 -interlace GIF -loop 0 anim.gif";
    ASSERT_TRUE(run_convert(cmd));
    gif_file* f = gif_load("anim.gif");
    ASSERT_NE(f, nullptr);
    // The file holds what the test is about.
    int local = 0, interlaced = 0, transparent = 0, images = 0, most_colours = 0;
    for (int32_t i = 0; i < f->num_blocks; i++) {
        const gif_block* b = f->blocks[i];
        if (b->image) {
            images++;
            local += b->image->has_local_table;
            interlaced += b->image->interlaced;
            if (b->image->palette->count > most_colours)
                most_colours = b->image->palette->count;
        }
        if (b->extension && b->extension->label == 0xF9) {
            transparent += b->extension->subblocks[0]->bytes[0] & 1;
            EXPECT_EQ(b->extension->subblocks[0]->bytes[0] >> 2 & 7, 1);  // disposal none
        }
    }
    EXPECT_EQ(images, 5);
    EXPECT_GT(local, 0);
    EXPECT_EQ(interlaced, 5);
    EXPECT_GT(transparent, 0);
    EXPECT_EQ(most_colours, 16);

    std::vector<std::vector<uint32_t>> want = magick_frames("anim.gif", 64 * 48);
    ASSERT_EQ(want.size(), 5u);
    std::vector<std::vector<uint32_t>> got = our_frames(f);
    ASSERT_EQ(got.size(), 5u);
    for (size_t i = 0; i < 5; i++)
        EXPECT_EQ(got[i], want[i]) << "frame " << i;
    gif_file_free(f);
}

}  // namespace
