/*
 * Checks the GIF object model: construction and release, reading and writing of screens, palettes,
 * extensions and images, size limits, and behaviour when allocations fail. Most tests feed a byte
 * string through in_stream, read one object, compare its fields and then look at the next stream
 * byte, which shows where the reader stopped. written() captures output for the opposite
 * direction. gif_fail_countdown, gif_image_max_pixels and picture_max_side are globals that tests
 * change, and the fixture puts them back. Read calls start after the introducer byte, which the
 * caller has already taken from the stream.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "config/picture_load.h"
#include "gif/gif_lzw.h"
#include "gif/gif_model.h"
#include "tests/gif/gif_streams.h"

namespace {

// Restoring the limits here rather than in the tests covers an ASSERT that leaves a test early;
// otherwise a small limit would make later image reads refuse.
struct GifModel : ::testing::Test {
    void TearDown() override
    {
        gif_fail_countdown = 0;
        gif_image_max_pixels = GIF_IMAGE_MAX_PIXELS;
        picture_max_side = 16384;
    }
};

// The data of a 2 x 2 image of index 1 at code size 2: clear, 1, 6, 1, end.
const bytes_t kTwoByTwoData = bytes_t{2} + subblocks(pack_codes({{4, 3}, {1, 3}, {6, 3}, {1, 3}, {5, 4}})) + bytes_t{0};

// The nine descriptor bytes that follow the 0x2C introducer: left and top as 0, then width and
// height low byte first, so 320 becomes 40 01, then the packed byte.
bytes_t descriptor(int w, int h, uint8_t packed)
{
    return {0, 0, 0, 0, (uint8_t)w, (uint8_t)(w >> 8), (uint8_t)h, (uint8_t)(h >> 8), packed};
}

TEST_F(GifModel, NewObjectsAreEmptyAndFreeCleanly)
{
    gif_file* file = gif_file_new();
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(file->signature, "GIF87a");
    ASSERT_NE(file->screen, nullptr);
    ASSERT_NE(file->screen->palette, nullptr);
    EXPECT_EQ(file->screen->palette->count, 0);
    EXPECT_EQ(file->screen->palette->entries, nullptr);
    EXPECT_EQ(file->screen->color_resolution, 0);
    EXPECT_EQ(file->num_blocks, 0);
    EXPECT_EQ(file->blocks, nullptr);
    gif_file_free(file);

    gif_image* im = gif_image_new();
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(im->palette->count, 0);
    EXPECT_EQ(im->rows, nullptr);
    EXPECT_EQ(im->table_size_bits, 0);
    gif_image_free(im);

    gif_subblock* sb = gif_subblock_new(3);
    ASSERT_NE(sb, nullptr);
    EXPECT_EQ(sb->length, 3);
    // OR-ing the bytes gives 0 only when each one is 0, so a single check covers the zero fill.
    EXPECT_EQ(sb->bytes[0] | sb->bytes[1] | sb->bytes[2], 0);
    free(sb->bytes);
    free(sb);
    // A sub-block's length is stored in one byte, so a length outside 0 to 255 is refused instead
    // of being cut down.
    EXPECT_EQ(gif_subblock_new(256), nullptr);
    EXPECT_EQ(gif_subblock_new(-1), nullptr);

    // Destructors accept missing parts.
    gif_file_free(nullptr);
    gif_block* block = gif_block_new();
    block->image = gif_image_new();
    gif_palette_free(block->image->palette);
    block->image->palette = nullptr;
    block->extension = gif_extension_new();
    // Slot 0 is never assigned, so this relies on gif_alloc returning zeroed memory: the
    // destructor must meet a null entry there and still release slot 1.
    block->extension->subblocks = (gif_subblock**)gif_alloc(2, sizeof(gif_subblock*));
    block->extension->subblocks[1] = gif_subblock_new(1);
    block->extension->num_subblocks = 2;
    gif_block_free(block);
}

// The scratch block: zero-filled at every call whatever the last user left,
// the same block while it is large enough, a larger one when asked, and
// counted by the failure seam as an allocation. A thread of its own starts
// without one.
TEST_F(GifModel, ScratchBlockIsZeroFilledAtEveryCallAndCountedAsAnAllocation)
{
    std::thread([] {
        struct step {
            size_t size;
            bool same;   // the block of the call before
        };
        // Asking for 16 after 64 keeps the larger block, and 100 after 4096 does too: it grows but
        // does not shrink. The first step has no earlier block, so its flag is not compared.
        const step steps[] = {{64, false}, {64, true}, {16, true}, {4096, false}, {4096, true}, {100, true}};
        uint8_t* last = nullptr;
        for (const step& s : steps) {
            uint8_t* b = (uint8_t*)gif_alloc_scratch(s.size);
            ASSERT_NE(b, nullptr) << s.size;
            if (last) {
                EXPECT_EQ(b == last, s.same) << s.size;
            }
            EXPECT_EQ(std::vector<uint8_t>(b, b + s.size), std::vector<uint8_t>(s.size, 0)) << s.size;
            // Dirties the block so that the next call has to clear it; a block that was merely
            // still zero would otherwise pass.
            memset(b, 0xA5, s.size);
            last = b;
        }
        // The count drops with each call: the first succeeds, the second fails and leaves 0, which
        // turns the failure off. The call after that returns the old block, so a simulated failure
        // does not lose it.
        gif_fail_countdown = 2;
        EXPECT_NE(gif_alloc_scratch(8), nullptr);
        EXPECT_EQ(gif_alloc_scratch(8), nullptr);
        EXPECT_EQ(gif_fail_countdown, 0);
        uint8_t* b = (uint8_t*)gif_alloc_scratch(8);
        EXPECT_EQ(b, last);
        EXPECT_EQ(std::vector<uint8_t>(b, b + 8), std::vector<uint8_t>(8, 0));
    }).join();
}

TEST_F(GifModel, FailedConstructorsReturnNull)
{
    // A file takes three allocations (itself, its screen, the screen's palette), an image or a
    // sub-block two. Failing each in turn must give null, never a half-built object. The countdown
    // is set again for the sub-block because the image call has used it up.
    for (int n = 1; n <= 3; n++) {
        gif_fail_countdown = n;
        EXPECT_EQ(gif_file_new(), nullptr) << n;
    }
    for (int n = 1; n <= 2; n++) {
        gif_fail_countdown = n;
        EXPECT_EQ(gif_image_new(), nullptr) << n;
        gif_fail_countdown = n;
        EXPECT_EQ(gif_subblock_new(4), nullptr) << n;
    }
    gif_fail_countdown = 1;
    EXPECT_EQ(gif_block_new(), nullptr);
    gif_fail_countdown = 0;

    gif_file* file = gif_file_new();
    gif_block* block = gif_block_new();
    // A failed add leaves the count alone and the block with the caller, which is why the same
    // block can be added again on the next line. Once added, it is released by gif_file_free.
    gif_fail_countdown = 1;
    EXPECT_EQ(gif_file_add_block(file, block), 0);
    EXPECT_EQ(file->num_blocks, 0);
    EXPECT_EQ(gif_file_add_block(file, block), 1);
    EXPECT_EQ(gif_file_add_block(file, gif_block_new()), 1);
    EXPECT_EQ(file->num_blocks, 2);
    EXPECT_EQ(file->blocks[0], block);
    gif_file_free(file);
}

// Expected fields of a screen's packed byte: bit 7 is the global table flag, bits 4 to 6 the
// resolution less 1, bit 3 the sort flag, bits 0 to 2 the table size less 1. 0xA9 gives 1, 3, 1
// and 2, so its table has 1 << 2 = 4 entries.
struct ScreenCase {
    uint8_t packed;
    int has_global, resolution, sort, bits;
};

TEST_F(GifModel, ScreenPackedByteAndTable)
{
    const ScreenCase cases[] = {
        {0x07, 0, 1, 0, 8},
        {0xF7, 1, 8, 0, 8},
        {0x77, 0, 8, 0, 8},
        {0x80, 1, 1, 0, 1},
        {0xA9, 1, 3, 1, 2},
    };
    for (const ScreenCase& c : cases) {
        bytes_t table;
        int entries = c.has_global ? 1 << c.bits : 0;
        // Table byte i is i * 7, cut to 8 bits. Entry 1 covers bytes 3 to 5, hence the red of 21
        // and blue of 35 expected below.
        for (int i = 0; i < entries * 3; i++)
            table.push_back((uint8_t)(i * 7));
        bytes_t in = bytes_t{0x40, 0x01, 0xC8, 0x00, c.packed, 3, 49} + table + bytes_t{0x2C};
        gif_file* file = gif_file_new();
        gif_screen* s = file->screen;
        in_stream st(in);
        gif_screen_read(st.f, s);
        EXPECT_EQ(s->width, 320);
        EXPECT_EQ(s->height, 200);
        EXPECT_EQ(s->has_global_table, c.has_global) << (int)c.packed;
        EXPECT_EQ(s->color_resolution, c.resolution);
        EXPECT_EQ(s->sort_flag, c.sort);
        EXPECT_EQ(s->table_size_bits, c.bits);
        EXPECT_EQ(s->background_index, 3);
        EXPECT_EQ(s->aspect_ratio, 49);
        EXPECT_EQ(s->palette->count, entries);
        if (entries) {
            EXPECT_EQ(s->palette->entries[1].fill, 255);
            EXPECT_EQ(s->palette->entries[1].red, 21);
            EXPECT_EQ(s->palette->entries[1].blue, 35);
        }
        EXPECT_EQ(st.next(), 0x2C) << "no table bytes read without the flag";
        // Written back: the same bytes.
        EXPECT_EQ(written([&](FILE* f) { gif_screen_write(f, s); }), bytes_t(in.begin(), in.end() - 1));
        gif_file_free(file);
    }
}

TEST_F(GifModel, ShortScreenFieldsReadAsZero)
{
    gif_file* file = gif_file_new();
    {
        in_stream st({0x40});
        gif_screen_read(st.f, file->screen);
        EXPECT_EQ(file->screen->width, 0) << "a missing second byte gives 0";
        EXPECT_EQ(file->screen->height, 0);
    }
    {
        // The same screen is read a second time, so every field must be set anew. The missing
        // packed byte counts as 0, which still means a table size of 1 because the stored value is
        // one less.
        in_stream st({0x40, 0x01, 0xC8});
        gif_screen_read(st.f, file->screen);
        EXPECT_EQ(file->screen->width, 320);
        EXPECT_EQ(file->screen->height, 0);
        EXPECT_EQ(file->screen->table_size_bits, 1);
        EXPECT_EQ(file->screen->has_global_table, 0);
    }
    gif_file_free(file);
}

TEST_F(GifModel, GlobalTableCutShortEndsInBlack)
{
    gif_file* file = gif_file_new();
    // 0xF7 promises 256 entries, but only 7 table bytes follow: two full colours and the red of a
    // third. The count stays at 256, so pixel indices up to 255 still have an entry.
    in_stream st({0x01, 0x00, 0x01, 0x00, 0xF7, 0, 0, 10, 20, 30, 40, 50, 60, 70});
    gif_screen_read(st.f, file->screen);
    gif_palette* pal = file->screen->palette;
    ASSERT_EQ(pal->count, 256);
    EXPECT_EQ(pal->entries[0].red, 10);
    EXPECT_EQ(pal->entries[1].blue, 60);
    EXPECT_EQ(pal->entries[2].red, 70);
    EXPECT_EQ(pal->entries[2].green, 0);
    for (int i = 0; i < 256; i++)
        EXPECT_EQ(pal->entries[i].fill, 255);
    for (int i = 3; i < 256; i++)
        EXPECT_EQ(pal->entries[i].red | pal->entries[i].green | pal->entries[i].blue, 0) << i;
    EXPECT_EQ(st.next(), EOF);
    gif_file_free(file);
}

TEST_F(GifModel, ScreenWriteBytes)
{
    gif_file* file = gif_file_new();
    gif_screen* s = file->screen;
    // A fresh screen: fields masked, so colour resolution 0 stays in its bits.
    EXPECT_EQ(written([&](FILE* f) { gif_screen_write(f, s); }), (bytes_t{0, 0, 0, 0, 0x70, 0, 0}));

    s->width = 320;
    s->height = 200;
    s->color_resolution = 8;
    s->table_size_bits = 8;
    s->has_global_table = 1;
    s->palette->count = 256;
    // Allocated with gif_alloc because gif_file_free releases the entries along with the palette.
    // A stack array would not do here.
    s->palette->entries = (gif_color*)gif_alloc(256, sizeof(gif_color));
    for (int i = 0; i < 256; i++)
        s->palette->entries[i] = gif_color{0, (uint8_t)i, (uint8_t)(255 - i), 7};
    bytes_t out = written([&](FILE* f) { gif_screen_write(f, s); });
    ASSERT_EQ(out.size(), 7u + 768u);
    EXPECT_EQ(bytes_t(out.begin(), out.begin() + 7), (bytes_t{0x40, 0x01, 0xC8, 0x00, 0xF7, 0x00, 0x00}));
    EXPECT_EQ(out[7 + 3 * 5], 5);
    EXPECT_EQ(out[7 + 3 * 5 + 1], 250);
    EXPECT_EQ(out[7 + 3 * 5 + 2], 7);

    s->has_global_table = 0;
    EXPECT_EQ(written([&](FILE* f) { gif_screen_write(f, s); }), (bytes_t{0x40, 0x01, 0xC8, 0x00, 0x77, 0x00, 0x00}));

    // Out-of-range fields keep to their own bits.
    s->color_resolution = 9;
    // Together with resolution 9 and sort flag 5: (9 - 1) & 7 is 0, (10 - 1) & 7 is 1 and 5 & 1 is
    // 1 in bit 3, giving 0x09. No excess bit reaches a neighbouring field.
    s->table_size_bits = 10;
    s->sort_flag = 5;
    EXPECT_EQ(gif_screen_packed(s), 0x09);
    gif_file_free(file);
}

// A count of 3 is written as it is, with no padding to a power of two, and the fill member is left
// out. The entries live on the stack, so this palette must not go to gif_palette_free.
TEST_F(GifModel, PaletteWritesItsCount)
{
    gif_palette pal{3, nullptr};
    gif_color c[3] = {{0, 1, 2, 3}, {0, 4, 5, 6}, {0, 7, 8, 9}};
    pal.entries = c;
    EXPECT_EQ(written([&](FILE* f) { gif_palette_write(f, &pal); }), (bytes_t{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(GifModel, SubblockAndExtensionEndings)
{
    {
        in_stream st({});
        EXPECT_EQ(gif_subblock_read(st.f), nullptr);
    }
    {
        // A zero length and the end of the stream both give null, so a caller cannot tell them
        // apart from the result. Only the length byte is consumed, as the 7 still waiting shows.
        in_stream st({0, 7});
        EXPECT_EQ(gif_subblock_read(st.f), nullptr);
        EXPECT_EQ(st.next(), 7);
    }
    {
        // Empty extension: label kept, no sub-blocks, written back the same.
        in_stream st({0xFE, 0x00, 0x3B});
        gif_extension* ext = gif_extension_new();
        gif_extension_read(st.f, ext);
        EXPECT_EQ(ext->label, 0xFE);
        EXPECT_EQ(ext->num_subblocks, 0);
        EXPECT_EQ(ext->subblocks, nullptr);
        EXPECT_EQ(st.next(), 0x3B);
        EXPECT_EQ(written([&](FILE* f) { gif_extension_write(f, ext); }), (bytes_t{0xFE, 0x00}));
        gif_extension_free(ext);
    }
    {
        // Two sub-blocks and its terminator; the stream stands after it.
        bytes_t in = {0xFF, 3, 'a', 'b', 'c', 1, 'd', 0, 0x2C};
        in_stream st(in);
        gif_extension* ext = gif_extension_new();
        gif_extension_read(st.f, ext);
        ASSERT_EQ(ext->num_subblocks, 2);
        EXPECT_EQ(ext->subblocks[0]->length, 3);
        EXPECT_EQ(memcmp(ext->subblocks[0]->bytes, "abc", 3), 0);
        EXPECT_EQ(ext->subblocks[1]->bytes[0], 'd');
        EXPECT_EQ(st.next(), 0x2C);
        EXPECT_EQ(written([&](FILE* f) { gif_extension_write(f, ext); }), bytes_t(in.begin(), in.end() - 1));
        gif_extension_free(ext);
    }
    {
        // Cut off inside its second sub-block: kept, completed with zeros.
        in_stream st({0x01, 2, 'x', 'y', 4, 'z'});
        // The length byte 4 is believed although one byte follows, so length and buffer agree, and
        // the missing terminator simply ends the list.
        gif_extension* ext = gif_extension_new();
        gif_extension_read(st.f, ext);
        ASSERT_EQ(ext->num_subblocks, 2);
        EXPECT_EQ(ext->subblocks[1]->length, 4);
        EXPECT_EQ(ext->subblocks[1]->bytes[0], 'z');
        EXPECT_EQ(ext->subblocks[1]->bytes[1] | ext->subblocks[1]->bytes[2] | ext->subblocks[1]->bytes[3], 0);
        gif_extension_free(ext);
    }
}

TEST_F(GifModel, GraphicControlExtensionBytes)
{
    gif_extension* ext = gif_extension_new();
    ext->label = 0xF9;
    ext->num_subblocks = 1;
    ext->subblocks = (gif_subblock**)gif_alloc(1, sizeof(gif_subblock*));
    ext->subblocks[0] = gif_subblock_new(4);
    // Only byte 1 is set, the low byte of the delay, so the zeros around it in the output come
    // from the new sub-block. The writer adds the length 4 and the terminator itself.
    ext->subblocks[0]->bytes[1] = 0x0A;
    EXPECT_EQ(written([&](FILE* f) { gif_extension_write(f, ext); }),
              (bytes_t{0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00}));
    gif_extension_free(ext);
}

// The pixel data uses code 6 before it is fully defined: it is the entry made from the previous 1
// plus its own first index, so it stands for 1 1. The codes 1, 6, 1 therefore fill all four
// pixels.
TEST_F(GifModel, ImagePackedBytes)
{
    {
        // 0x47: no local table, interlaced, size bits left at 0.
        in_stream st(descriptor(2, 2, 0x47) + kTwoByTwoData + bytes_t{0x3B});
        gif_image* im = gif_image_new();
        gif_image_read(st.f, im);
        EXPECT_EQ(im->has_local_table, 0);
        EXPECT_EQ(im->interlaced, 1);
        EXPECT_EQ(im->sort_flag, 0);
        EXPECT_EQ(im->reserved_bits, 0);
        EXPECT_EQ(im->table_size_bits, 0);
        EXPECT_EQ(im->palette->count, 0);
        EXPECT_EQ(image_pixels(im), (bytes_t{1, 1, 1, 1}));
        EXPECT_EQ(st.next(), 0x3B);
        // The low bits 7 of the input are not kept, as the size has no meaning without a local
        // table, so 0x47 comes back as 0x40.
        EXPECT_EQ(gif_image_packed(im), 0x40);
        gif_image_free(im);
    }
    {
        // 0x98: a local table of 2 entries, reserved bits 3.
        in_stream st(descriptor(2, 2, 0x98) + bytes_t{1, 2, 3, 4, 5, 6} + kTwoByTwoData + bytes_t{0x3B});
        gif_image* im = gif_image_new();
        gif_image_read(st.f, im);
        EXPECT_EQ(im->has_local_table, 1);
        EXPECT_EQ(im->reserved_bits, 3);
        EXPECT_EQ(im->table_size_bits, 1);
        ASSERT_EQ(im->palette->count, 2);
        EXPECT_EQ(im->palette->entries[1].green, 5);
        EXPECT_EQ(image_pixels(im), (bytes_t{1, 1, 1, 1}));
        EXPECT_EQ(st.next(), 0x3B);
        EXPECT_EQ(gif_image_packed(im), 0x98);
        // Reserved bits 7 & 3 give 3, and table size (9 - 1) & 7 gives 0, so the byte is the same
        // as before.
        im->reserved_bits = 7;
        im->table_size_bits = 9;
        EXPECT_EQ(gif_image_packed(im), 0x98) << "fields masked to their widths";
        im->has_local_table = 0;
        EXPECT_EQ(gif_image_packed(im), 0x18);
        gif_image_free(im);
    }
}

TEST_F(GifModel, HeightZeroImage)
{
    // No rows take a code; the data is still skipped up to its terminator.
    in_stream st(descriptor(5, 0, 0x00) + kTwoByTwoData + bytes_t{0x3B});
    gif_image* im = gif_image_new();
    gif_image_read(st.f, im);
    EXPECT_EQ(im->height, 0);
    // Even with no rows the array is non-null; null is kept for an image that could not be read,
    // as with the refused sizes in the next test.
    ASSERT_NE(im->rows, nullptr);
    EXPECT_EQ(st.next(), 0x3B);
    gif_image_free(im);

    in_stream st2(descriptor(0, 3, 0x00) + kTwoByTwoData + bytes_t{0x3B});
    im = gif_image_new();
    gif_image_read(st2.f, im);
    ASSERT_NE(im->rows, nullptr);
    EXPECT_EQ(st2.next(), 0x3B);
    gif_image_free(im);
}

// The side limit and the pixel limit apply separately, and both are inclusive: 100 x 100 passes a
// limit of 10000 pixels while 100 x 101 does not, and a side of 6 passes a limit of 6 while 7 does
// not.
TEST_F(GifModel, OversizedImagesAreRefused)
{
    struct Case {
        int w, h;
        int32_t max_side;
        size_t max_pixels;
        bool refused;
    } cases[] = {
        {65535, 65535, 16384, GIF_IMAGE_MAX_PIXELS, true},  // 4 GiB from 20 bytes
        {16385, 1, 16384, GIF_IMAGE_MAX_PIXELS, true},
        {1, 16385, 16384, GIF_IMAGE_MAX_PIXELS, true},
        {100, 101, 16384, 10000, true},
        {100, 100, 16384, 10000, false},
        {7, 2, 6, GIF_IMAGE_MAX_PIXELS, true},
        {6, 2, 6, GIF_IMAGE_MAX_PIXELS, false},
    };
    for (const Case& c : cases) {
        picture_max_side = c.max_side;
        gif_image_max_pixels = c.max_pixels;
        // Packed byte 0x81 announces a local table of 4 entries, the 12 bytes that follow. No
        // trailer is appended, so an accepted image must end exactly at the end of the stream.
        in_stream st(descriptor(c.w, c.h, 0x81) + bytes_t{9, 9, 9, 8, 8, 8, 7, 7, 7, 6, 6, 6} + kTwoByTwoData);
        gif_image* im = gif_image_new();
        gif_image_read(st.f, im);
        EXPECT_EQ(im->width, c.w);
        EXPECT_EQ(im->palette->count, 4) << "the local table is read before the refusal";
        if (c.refused) {
            EXPECT_EQ(im->rows, nullptr) << c.w << "x" << c.h;
            EXPECT_EQ(st.next(), 2) << "the stream stands on the code-size byte";
        } else {
            ASSERT_NE(im->rows, nullptr);
            // The data holds only four pixels, far fewer than 100 x 100, and the image is still
            // accepted; the first pixel shows that decoding took place.
            EXPECT_EQ(im->rows[0][0], 1);
            EXPECT_EQ(st.next(), EOF);
        }
        gif_image_free(im);
    }
}

// Reads a small file's objects the way the file reader walks them, failing
// the n-th allocation: nothing may crash or leak, counts match their arrays.
TEST_F(GifModel, AllocationFailuresLeaveConsistentObjects)
{
    bytes_t file = bytes_t{0x02, 0x00, 0x02, 0x00, 0x81, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12} +
                   bytes_t{0x21, 0xFF, 3, 'a', 'b', 'c', 2, 'd', 'e', 1, 'f', 0} +
                   bytes_t{0x2C} + descriptor(2, 2, 0x80) + bytes_t{1, 1, 1, 2, 2, 2} + kTwoByTwoData + bytes_t{0x3B};
    int n = 1;
    for (;; n++) {
        // Each round repeats the whole walk with a later allocation failing. Counting up from 1
        // without gaps is what lets the walk reach each allocation once.
        gif_fail_countdown = n;
        gif_file* gf = gif_file_new();
        if (!gf)
            continue;
        in_stream st(file);
        gif_screen_read(st.f, gf->screen);
        // Count and pointer must agree even when the table could not be allocated; a count of 4
        // with null entries would send later lookups through a null pointer.
        EXPECT_EQ(gf->screen->palette->count == 0, gf->screen->palette->entries == nullptr);
        for (int c = st.next(); c == 0x21 || c == 0x2C; c = st.next()) {
            gif_block* b = gif_block_new();
            if (!b)
                break;
            b->introducer = c;
            if (c == 0x21) {
                // If this fails, the extension's bytes stay unread, so the next byte is its label
                // 0xFF and the walk ends. The block is still added, without an extension, and must
                // be released cleanly.
                b->extension = gif_extension_new();
                if (b->extension) {
                    gif_extension_read(st.f, b->extension);
                    for (int i = 0; i < b->extension->num_subblocks; i++)
                        EXPECT_NE(b->extension->subblocks[i], nullptr);
                }
            } else {
                b->image = gif_image_new();
                if (b->image) {
                    gif_image_read(st.f, b->image);
                    if (b->image->rows) {
                        EXPECT_NE(b->image->rows[1], nullptr);
                    }
                }
            }
            // An extension that was read leaves the stream in step.
            if (c == 0x21 && b->extension) {
                // 7 screen bytes, 12 table bytes and 12 extension bytes make 31. A sub-block that
                // could not be stored must still be skipped, or the next introducer would be
                // missed.
                EXPECT_EQ(ftell(st.f), 31) << n;
            }
            // A refused block still belongs to the caller, so it is freed here to avoid a leak.
            if (!gif_file_add_block(gf, b))
                gif_block_free(b);
        }
        // A countdown still above 0 means the walk finished before the chosen allocation came up,
        // so nothing failed and the full result can be checked. It is sampled before being
        // cleared, and this round ends the loop.
        bool all_made = gif_fail_countdown > 0;
        gif_fail_countdown = 0;
        if (all_made) {
            ASSERT_EQ(gf->num_blocks, 2);
            EXPECT_EQ(gf->blocks[0]->extension->num_subblocks, 3);
            EXPECT_EQ(image_pixels(gf->blocks[1]->image), (bytes_t{1, 1, 1, 1}));
        }
        gif_file_free(gf);
        if (all_made)
            break;
    }
    EXPECT_GT(n, 20) << "every allocation of the walk was made to fail once";
}

}  // namespace
