/*
 * Checks the GIF LZW encoder in three ways: exact bytes for tiny images, coder state and bit
 * counts after single indices, and whole images decoded again by gif_lzw_decode or ImageMagick.
 * encode() runs the encoder on a built image; data_of() strips the sub-block framing from its
 * output and bits_at() reads one code from what is left. Walk drives the lower-level calls by
 * hand: gif_lzw_encode_start first, then indices, then the pending code, the end code and
 * GIF_LZW_FLUSH. Pixels come from crt_rand, seeded in each fixture's SetUp, so a test sees the
 * same indices on every run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gif/gif_lzw.h"
#include "gif/gif_model.h"
#include "platform/plat_rand.h"
#include "tests/gif/gif_streams.h"
#include "tests/magick.h"
#include "tests/temp_dir.h"

namespace {

// Returns the complete stream for one image: code-size byte, sub-blocks and terminator. size_bits
// is stored unchecked, so tests can pass values such as -3 or 9. The return value is checked
// inside the lambda, which leaves callers only the bytes to compare.
bytes_t encode(const bytes_t& pixels, int w, int h, int size_bits, int interlaced = 0)
{
    gif_image* im = make_image(w, h, pixels);
    im->table_size_bits = size_bits;
    im->interlaced = interlaced;
    bytes_t out = written([&](FILE* f) { EXPECT_EQ(gif_lzw_encode_image(f, im), 1); });
    gif_image_free(im);
    return out;
}

bytes_t random_indices(size_t n, int bits)
{
    bytes_t v(n);
    for (uint8_t& b : v)
        b = (uint8_t)(crt_rand() & ((1 << bits) - 1));
    return v;
}

// Indices with long repeats, so strings grow long.
bytes_t runs(size_t n, int bits)
{
    bytes_t v(n);
    uint8_t c = 0;
    for (size_t i = 0; i < n; i++) {
        if (crt_rand() % 9 == 0)
            c = (uint8_t)(crt_rand() & ((1 << bits) - 1));
        v[i] = c;
    }
    return v;
}

// The data bytes of the sub-blocks after the code-size byte; the structure
// must hold together up to the terminator, which ends the stream.
bytes_t data_of(const bytes_t& enc, std::vector<int>* lengths = nullptr)
{
    bytes_t data;
    size_t i = 1;
    while (i < enc.size() && enc[i] != 0) {
        size_t n = enc[i];
        if (lengths)
            lengths->push_back((int)n);
        EXPECT_LE(i + 1 + n, enc.size());
        data.insert(data.end(), enc.begin() + (long)i + 1, enc.begin() + (long)(i + 1 + n));
        // n counts data bytes only; the extra 1 steps over the length byte. For 02 02 84 51 00, i
        // goes from 1 to 4, where the zero stops the loop, and i + 1 matches the size of 5.
        i += 1 + n;
    }
    EXPECT_EQ(i + 1, enc.size()) << "the terminator ends the data";
    return data;
}

// Bits of data from position pos, least significant first.
uint32_t bits_at(const bytes_t& data, size_t pos, int width)
{
    // A code may straddle two bytes, so its bits are fetched singly. For data 84 51, pos 6 and
    // width 3 take bits 6 and 7 of 0x84 (0, 1) and bit 0 of 0x51 (1), giving 6.
    uint32_t v = 0;
    for (int i = 0; i < width; i++)
        v |= (uint32_t)(data[(pos + i) / 8] >> ((pos + i) % 8) & 1) << i;
    return v;
}

// The failure countdown is global, so it is cleared after each test; a leftover count would make
// an allocation fail in a later one.
struct GifEncode : ::testing::Test {
    void SetUp() override { crt_srand(45); }
    void TearDown() override { gif_fail_countdown = 0; }
};

// At code size 2, clear is 4, end is 5 and the first new entry is 6. Four zeros become 4, 0, 6, 0
// at 3 bits and 5 at 4 bits: 16 bits, the bytes 84 51. Only the index order counts, so 4 x 1 and 2
// x 2 agree.
TEST_F(GifEncode, SmallImagesByteExact)
{
    EXPECT_EQ(encode({0, 0, 0, 0}, 4, 1, 2), (bytes_t{0x02, 0x02, 0x84, 0x51, 0x00}));
    EXPECT_EQ(encode({0, 0, 0, 0}, 2, 2, 2), (bytes_t{0x02, 0x02, 0x84, 0x51, 0x00}));
    EXPECT_EQ(encode({0}, 1, 1, 2), (bytes_t{0x02, 0x02, 0x44, 0x01, 0x00}));
    // Sizes below 2 are raised to 2, the smallest code size GIF uses. The codes are 4, 0, 1, 6 at
    // 3 bits, then 6 and 5 at 4 bits.
    for (int bits : {1, 0, -3})
        EXPECT_EQ(encode({0, 1, 0, 1, 0, 1}, 6, 1, bits), (bytes_t{0x02, 0x03, 0x44, 0x6C, 0x05, 0x00})) << bits;
}

// The code size is the largest of 2, the declared size capped at 8, and the bits the highest index
// needs. Index 4 with a declared size of 2 has to give 3, because at code size 2 the value 4 is
// the clear code.
TEST_F(GifEncode, CodeSizeCoversTheLargestIndex)
{
    struct Case {
        bytes_t pixels;
        int size_bits;
        int code_size;
    } cases[] = {
        {{0, 1, 2, 3}, 0, 2}, {{0, 1, 2, 4}, 0, 3}, {{4}, 2, 3},      {{200, 7}, 0, 8},
        {{255}, 1, 8},        {{1}, 5, 5},          {{1, 2}, 9, 8},   {{0x7F, 3}, 3, 7},
    };
    for (const Case& c : cases) {
        int w = (int)c.pixels.size();
        bytes_t enc = encode(c.pixels, w, 1, c.size_bits);
        ASSERT_FALSE(enc.empty());
        EXPECT_EQ(enc[0], c.code_size) << c.size_bits;
        // And the indices come back: none turned into a control code.
        gif_image* im = make_image(w, 1);
        in_stream st(enc + bytes_t{0x3B});
        gif_lzw_decode(st.f, im);
        EXPECT_EQ(image_pixels(im), c.pixels);
        EXPECT_EQ(st.next(), 0x3B);
        gif_image_free(im);
    }
}

// The byte 2C holds clear (4) and end (5) at 3 bits each, so a decoder still finds a complete
// stream when there is nothing to draw.
TEST_F(GifEncode, ImagesWithoutPixelsWriteClearAndEnd)
{
    const bytes_t empty = {0x02, 0x01, 0x2C, 0x00};
    gif_image* im = gif_image_new();
    im->width = 10;
    im->height = 10;
    EXPECT_EQ(written([&](FILE* f) { EXPECT_EQ(gif_lzw_encode_image(f, im), 1); }), empty) << "rows null";
    gif_image_free(im);
    EXPECT_EQ(encode({}, 0, 3, 2), empty);
    EXPECT_EQ(encode({}, 3, 0, 2), empty);

    // Without memory for the coder state: 0, and still a well-formed data.
    im = make_image(2, 2, {1, 2, 3, 0});
    // Armed only after make_image, so that building the image cannot use up the count. A value of
    // 1 fails the next counted allocation.
    gif_fail_countdown = 1;
    EXPECT_EQ(written([&](FILE* f) { EXPECT_EQ(gif_lzw_encode_image(f, im), 0); }), empty);
    gif_image_free(im);
}

// Feeds indices one at a time, tracking the bits each call sends.
struct Walk {
    FILE* f = tmpfile();
    gif_lzw_state* s = (gif_lzw_state*)gif_alloc(1, sizeof(gif_lzw_state));
    ~Walk()
    {
        free(s);
        fclose(f);
    }
    // Bits sent so far (whole sub-blocks written, the one being filled, and
    // the bits held).
    size_t bits() const
    {
        // The leading code-size byte is subtracted, so the stream must have been started. A full
        // sub-block takes 256 file bytes for 255 data bytes: at ftell 257 with block_count 10 and
        // bits_pending 3, the sum is (255 + 10) * 8 + 3 = 2123. It holds only before the flush,
        // which may write a shorter block.
        size_t written_bytes = (size_t)ftell(f) - 1;
        return (written_bytes / 256 * 255 + (size_t)s->block_count) * 8 + (size_t)s->bits_pending;
    }
};

// At next_code 4095 a miss must send the pending prefix and then a clear, both still 12 bits wide,
// and restart at entry 258 with 9-bit codes. State is sampled before each index because the call
// that clears also resets next_code.
TEST_F(GifEncode, TwelveBitClearWhenTheDictionaryIsFull)
{
    Walk w;
    gif_lzw_encode_start(w.f, w.s, 8);
    bytes_t in = random_indices(9000, 8);
    size_t clear_pos = 0;
    int clears = 0;
    for (size_t i = 0; i < in.size(); i++) {
        int32_t next_before = w.s->next_code, cur_before = w.s->current_code;
        size_t before = w.bits();
        gif_lzw_encode(w.f, w.s, &in[i], 1);
        size_t sent = w.bits() - before;
        if (next_before >= 4095 && sent > 0) {
            // The prefix's code and the clear code, both at 12 bits.
            EXPECT_EQ(sent, 24u);
            EXPECT_EQ(w.s->next_code, 258);
            EXPECT_EQ(w.s->code_width, 9);
            if (clears++ == 0) {
                clear_pos = before;
                EXPECT_EQ(next_before, 4095);
                EXPECT_EQ(cur_before >= 0 && cur_before < 4095, true);
                // The next miss sends 9 bits.
                size_t b2 = w.bits();
                // Shares i with the outer loop, so the indices fed here are not fed again and the
                // decoded image at the end still matches the input.
                while (w.bits() == b2 && i + 1 < in.size())
                    gif_lzw_encode(w.f, w.s, &in[++i], 1);
                EXPECT_EQ(w.bits() - b2, 9u);
                EXPECT_EQ(w.s->next_code, 259);
            }
        } else if (sent > 0) {
            EXPECT_LT(w.s->next_code, 4096);
        }
    }
    ASSERT_GE(clears, 2) << "9000 random indices fill the dictionary twice";
    gif_bit_write(w.f, w.s, w.s->current_code);
    gif_bit_write(w.f, w.s, w.s->end_code);
    gif_bit_write(w.f, w.s, GIF_LZW_FLUSH);
    fflush(w.f);
    bytes_t enc((size_t)ftell(w.f));
    // The size was taken from ftell before this; the rewind also makes it legal to switch the
    // stream from writing to reading.
    rewind(w.f);
    ASSERT_EQ(fread(enc.data(), 1, enc.size(), w.f), enc.size());
    bytes_t data = data_of(enc);
    EXPECT_EQ(bits_at(data, clear_pos + 12, 12), 256u) << "the clear code at 12 bits";
    EXPECT_EQ(bits_at(data, 0, 9), 256u) << "the first clear at 9 bits";

    // The whole data decodes back.
    gif_image* im = make_image(9000, 1);
    in_stream st(enc);
    gif_lzw_decode(st.f, im);
    EXPECT_EQ(image_pixels(im), in);
    gif_image_free(im);
}

// A decoder adds each entry one code later than the encoder. When a miss assigns entry 511, the
// decoder gets it only with the following code, so that code stays at 9 bits and the one after it
// is the first at 10. 3000 indices cannot fill the dictionary, so no clear resets the widths.
TEST_F(GifEncode, WidthGrowsAfterTheCodeFollowingEntry511)
{
    Walk w;
    gif_lzw_encode_start(w.f, w.s, 8);
    bytes_t in = random_indices(3000, 8);
    std::vector<std::pair<int32_t, size_t>> sends;  // next_code after, bits sent
    for (uint8_t c : in) {
        size_t before = w.bits();
        gif_lzw_encode(w.f, w.s, &c, 1);
        if (w.bits() != before)
            sends.push_back({w.s->next_code, w.bits() - before});
    }
    for (int limit : {512, 1024, 2048}) {
        int width = limit == 512 ? 9 : limit == 1024 ? 10 : 11;
        size_t i = 0;
        while (i < sends.size() && sends[i].first != limit)
            i++;
        ASSERT_LT(i + 2, sends.size());
        EXPECT_EQ(sends[i].second, (size_t)width) << "the miss that assigns entry " << limit - 1;
        EXPECT_EQ(sends[i + 1].second, (size_t)width) << "the first code after it keeps the width";
        EXPECT_EQ(sends[i + 2].second, (size_t)width + 1);
    }
}

TEST_F(GifEncode, SubblocksOf255Bytes)
{
    // Find index runs whose data is exactly 255 and 256 bytes.
    bytes_t in = random_indices(400, 8);
    // One more index adds nothing or a code of 9 bits, which can move the length by two bytes and
    // skip a value. Whether both lengths turn up therefore depends on the seeded input.
    bool found255 = false, found256 = false;
    for (int n = 150; n <= 400 && !(found255 && found256); n++) {
        bytes_t enc = encode(bytes_t(in.begin(), in.begin() + n), n, 1, 8);
        std::vector<int> lengths;
        size_t len = data_of(enc, &lengths).size();
        if (len == 255) {
            found255 = true;
            EXPECT_EQ(lengths, std::vector<int>{255});
            EXPECT_EQ(enc.size(), 1u + 1 + 255 + 1);
        } else if (len == 256) {
            found256 = true;
            EXPECT_EQ(lengths, (std::vector<int>{255, 1}));
        }
    }
    EXPECT_TRUE(found255);
    EXPECT_TRUE(found256);
}

TEST_F(GifEncode, RowSplitDoesNotChangeTheBytes)
{
    for (bytes_t in : {random_indices(1200, 3), runs(1200, 5)}) {
        bytes_t one_row = encode(in, 1200, 1, 5);
        for (int w : {1, 3, 40, 599 + 1})
            EXPECT_EQ(encode(in, w, 1200 / w, 5), one_row) << w;
    }
}

TEST_F(GifEncode, InterlacedRowOrder)
{
    bytes_t rows = random_indices(10 * 7, 4);
    // The four GIF passes for 10 rows: every 8th from 0 (0, 8), every 8th from 4 (4), every 4th
    // from 2 (2, 6), then the odd rows.
    const int order[10] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    bytes_t stored;
    for (int r : order)
        stored.insert(stored.end(), rows.begin() + r * 7, rows.begin() + r * 7 + 7);
    EXPECT_EQ(encode(rows, 7, 10, 4, 1), encode(stored, 7, 10, 4, 0));
}

TEST_F(GifEncode, CodesAfterTheFlushWriteNothing)
{
    Walk w;
    gif_lzw_encode_start(w.f, w.s, 2);
    uint8_t px[3] = {1, 2, 3};
    gif_lzw_encode(w.f, w.s, px, 3);
    gif_bit_write(w.f, w.s, w.s->current_code);
    gif_bit_write(w.f, w.s, w.s->end_code);
    gif_bit_write(w.f, w.s, GIF_LZW_FLUSH);
    EXPECT_EQ(w.s->finished, 1);
    long end = ftell(w.f);
    // 40 codes are too few to fill a sub-block, so an unmoved file position alone proves little.
    // The second flush and the block_count check would reveal codes that had been buffered.
    for (int i = 0; i < 40; i++)
        gif_bit_write(w.f, w.s, 5);
    gif_bit_write(w.f, w.s, GIF_LZW_FLUSH);
    EXPECT_EQ(ftell(w.f), end);
    EXPECT_EQ(w.s->block_count, 0);
}

TEST_F(GifEncode, RandomImagesRoundTrip)
{
    for (int round = 0; round < 48; round++) {
        int bits = 2 + round % 7;
        // Flips every 7 rounds, one full cycle of bits, so each size from 2 to 8 is met both with
        // and without interlacing.
        int interlaced = round / 7 % 2;
        int w = 1 + crt_rand() % 300, h = 1 + crt_rand() % 300;
        if (round < 4)
            w = h = 1 + round;
        if (round % 5 == 0)
            w = h = 300;  // long enough to cross several clears
        size_t n = (size_t)w * h;
        bytes_t in = round % 2 ? random_indices(n, bits) : runs(n, bits);
        bytes_t enc = encode(in, w, h, bits, interlaced);
        gif_image* im = make_image(w, h);
        im->interlaced = interlaced;
        in_stream st(enc + bytes_t{0x3B});
        gif_lzw_decode(st.f, im);
        EXPECT_EQ(image_pixels(im), in) << w << "x" << h << " bits " << bits << " interlaced " << interlaced;
        EXPECT_EQ(st.next(), 0x3B);
        gif_image_free(im);
    }
}

// Our data in a GIF file, read by ImageMagick; and ImageMagick's GIFs read
// by our decoder.
struct GifMagick : TempDirTest {
    void SetUp() override
    {
        TempDirTest::SetUp();
        crt_srand(46);
    }
};

// Red equals the index, so no two indices share a colour and a wrong index always shows. Index 200
// gives red 200, green 55, blue 146.
gif_color palette_color(int i)
{
    return gif_color{255, (uint8_t)i, (uint8_t)(255 - i), (uint8_t)(i ^ 0x5A)};
}

TEST_F(GifMagick, OurDataDecodesInImageMagick)
{
    struct Case {
        int w, h, bits, interlaced;
        bool noise;
    } cases[] = {{300, 200, 8, 0, true}, {256, 256, 4, 1, false}, {97, 61, 2, 0, true}, {640, 480, 8, 1, true}};
    for (const Case& c : cases) {
        bytes_t in = c.noise ? random_indices((size_t)c.w * c.h, c.bits) : runs((size_t)c.w * c.h, c.bits);
        gif_image* im = make_image(c.w, c.h, in);
        im->table_size_bits = c.bits;
        im->interlaced = c.interlaced;
        gif_screen screen{};
        screen.width = c.w;
        screen.height = c.h;
        screen.has_global_table = 1;
        screen.color_resolution = 8;
        screen.table_size_bits = 8;
        gif_color colors[256];
        for (int i = 0; i < 256; i++)
            colors[i] = palette_color(i);
        gif_palette pal{256, colors};
        screen.palette = &pal;
        FILE* f = fopen("t.gif", "wb");
        fwrite("GIF89a", 1, 6, f);
        gif_screen_write(f, &screen);
        fputc(GIF_INTRODUCER_IMAGE, f);
        // Left and top are 0, sizes are low byte first: 300 is 2C 01. The packed byte carries the
        // interlace flag ImageMagick needs to put the rows back.
        bytes_t desc = {0, 0, 0, 0, (uint8_t)c.w, (uint8_t)(c.w >> 8), (uint8_t)c.h, (uint8_t)(c.h >> 8),
                        gif_image_packed(im)};
        fwrite(desc.data(), 1, desc.size(), f);
        EXPECT_EQ(gif_lzw_encode_image(f, im), 1);
        fputc(GIF_TRAILER, f);
        fclose(f);
        gif_image_free(im);

        bytes_t rgba = magick_decode("t.gif", "rgba");
        ASSERT_EQ(rgba.size(), in.size() * 4) << c.w << "x" << c.h;
        size_t wrong = 0;
        for (size_t i = 0; i < in.size(); i++) {
            gif_color e = palette_color(in[i]);
            wrong += rgba[i * 4] != e.red || rgba[i * 4 + 1] != e.green || rgba[i * 4 + 2] != e.blue;
        }
        EXPECT_EQ(wrong, 0u) << c.w << "x" << c.h << " interlaced " << c.interlaced;
    }
}

TEST_F(GifMagick, ImageMagickDataDecodesInOurs)
{
    for (std::string interlace : {"None", "GIF"}) {
        // Random grey levels: 256 colours, so the data crosses clears.
        bytes_t grey = random_indices(260 * 190, 8);
        put_file("g.gray", grey);
        ASSERT_TRUE(run_convert("-size 260x190 -depth 8 gray:g.gray -interlace " + interlace + " g.gif"));
        bytes_t file = get_file("g.gif");
        bytes_t want = magick_decode("g.gif", "rgba");
        ASSERT_EQ(want.size(), grey.size() * 4);

        // Signature, screen, then blocks up to the first image.
        in_stream st(file);
        fseek(st.f, 6, SEEK_SET);
        gif_file* gf = gif_file_new();
        gif_screen_read(st.f, gf->screen);
        gif_image* im = nullptr;
        for (int c = st.next(); c == GIF_INTRODUCER_EXTENSION || c == GIF_INTRODUCER_IMAGE; c = st.next()) {
            if (c == GIF_INTRODUCER_EXTENSION) {
                gif_extension* ext = gif_extension_new();
                gif_extension_read(st.f, ext);
                gif_extension_free(ext);
                continue;
            }
            im = gif_image_new();
            gif_image_read(st.f, im);
            break;
        }
        ASSERT_NE(im, nullptr);
        ASSERT_NE(im->rows, nullptr);
        EXPECT_EQ(im->interlaced, interlace == "GIF");
        ASSERT_EQ(im->width * im->height, 260 * 190);
        // A local table wins over the global one. Colours are compared rather than indices, since
        // ImageMagick may order its palette differently from the grey levels fed in.
        const gif_palette* pal = im->palette->count ? im->palette : gf->screen->palette;
        size_t wrong = 0;
        for (int y = 0; y < 190; y++)
            for (int x = 0; x < 260; x++) {
                int idx = im->rows[y][x];
                size_t i = (size_t)y * 260 + x;
                ASSERT_LT(idx, pal->count);
                wrong += pal->entries[idx].red != want[i * 4] || pal->entries[idx].green != want[i * 4 + 1];
            }
        EXPECT_EQ(wrong, 0u) << interlace;
        EXPECT_EQ(st.next(), GIF_TRAILER);
        gif_image_free(im);
        gif_file_free(gf);
    }
}

}  // namespace
