#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "config/picture_load.h"
#include "config/tga.h"
#include "tests/magick.h"
#include "tests/temp_dir.h"

namespace {

struct TgaTest : TempDirTest {
    picture pic{};
    void TearDown() override
    {
        dpack_picture_free(&pic);
        free(pic.palette_planes);
        free(pic.palette_rgb);
        TempDirTest::TearDown();
    }
};

std::vector<uint8_t> tga_header(uint8_t type, int w, int h, uint8_t bits)
{
    std::vector<uint8_t> v(18, 0);
    v[2] = type;
    v[12] = (uint8_t)w;
    v[13] = (uint8_t)(w >> 8);
    v[14] = (uint8_t)h;
    v[15] = (uint8_t)(h >> 8);
    v[16] = bits;
    return v;
}

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(TgaTest, TrueColourRowsAreTurnedOver)
{
    // Stored rows: P0 P1, then P2 P3 (B, G, R each).
    const std::vector<uint8_t> rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<uint8_t> file = tga_header(2, 2, 2, 24) + rows;
    put_file("a.tga", file);
    ASSERT_EQ(tga_load("a.tga", 0, &pic), 0);
    EXPECT_EQ(pic.kind, PIC_32BIT);
    EXPECT_EQ(pic.format, 0);
    const uint32_t* p = pic_px32(&pic);
    EXPECT_EQ(p[0], 0xFF090807u) << "picture row 0 is the second stored row";
    EXPECT_EQ(p[1], 0xFF0C0B0Au);
    EXPECT_EQ(p[2], 0xFF030201u);
    EXPECT_EQ(p[3], 0xFF060504u);

    // The descriptor and the image ID length are not read.
    dpack_picture_free(&pic);
    file[17] = 0x20;
    file[0] = 5;
    put_file("b.tga", file);
    ASSERT_EQ(tga_load("b.tga", 0, &pic), 0);
    EXPECT_EQ(pic_px32(&pic)[0], 0xFF090807u);
}

TEST_F(TgaTest, ThirtyTwoBitsKeepAlphaAndFormat)
{
    put_file("a.tga", tga_header(2, 1, 2, 32) + std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(tga_load("a.tga", 0, &pic), 0);
    EXPECT_EQ(pic.format, 2);
    EXPECT_EQ(pic_px32(&pic)[0], 0x08070605u);
    EXPECT_EQ(pic_px32(&pic)[1], 0x04030201u);
}

TEST_F(TgaTest, GreyAndColourMapped)
{
    put_file("g.tga", tga_header(3, 3, 1, 8) + std::vector<uint8_t>{0, 128, 255});
    ASSERT_EQ(tga_load("g.tga", 0, &pic), 0);
    EXPECT_EQ(pic.kind, PIC_8BIT);
    EXPECT_EQ(std::vector<uint8_t>(pic_px8(&pic), pic_px8(&pic) + 3), (std::vector<uint8_t>{0, 128, 255}));
    dpack_picture_free(&pic);

    // Map entry d is (B, G, R) = (d, d + 1, d + 2); pixels use indices 0 and 3.
    std::vector<uint8_t> map(768);
    for (int d = 0; d < 256; d++) {
        map[d * 3] = (uint8_t)d;
        map[d * 3 + 1] = (uint8_t)(d + 1);
        map[d * 3 + 2] = (uint8_t)(d + 2);
    }
    put_file("p.tga", tga_header(1, 2, 1, 8) + map + std::vector<uint8_t>{0, 3});
    ASSERT_EQ(tga_load("p.tga", 0, &pic), 0);
    EXPECT_EQ(pic.kind, PIC_8BIT);
    EXPECT_EQ(pic_px8(&pic)[0], 255);
    EXPECT_EQ(pic_px8(&pic)[1], 252);
    ASSERT_NE(pic.palette_rgb, nullptr);
    ASSERT_NE(pic.palette_planes, nullptr);
    // Entry 255 shows the file's entry 0, entry 252 the file's entry 3.
    EXPECT_EQ((std::vector<uint8_t>(pic.palette_rgb + 255 * 3, pic.palette_rgb + 256 * 3)),
              (std::vector<uint8_t>{2, 1, 0}));
    EXPECT_EQ((std::vector<uint8_t>(pic.palette_rgb + 252 * 3, pic.palette_rgb + 253 * 3)),
              (std::vector<uint8_t>{5, 4, 3}));
    EXPECT_EQ(pic.palette_planes[252], 3);         // blue plane
    EXPECT_EQ(pic.palette_planes[256 + 252], 4);   // green plane
    EXPECT_EQ(pic.palette_planes[512 + 252], 5);   // red plane
}

TEST_F(TgaTest, InfoReadsTheHeaderOnly)
{
    struct {
        uint8_t type, bits;
        uint8_t kind;
    } cases[] = {{1, 8, 1}, {3, 8, 1}, {2, 24, 2}, {2, 32, 2}};
    for (auto& c : cases) {
        put_file("i.tga", tga_header(c.type, 300, 200, c.bits));   // no rows at all
        picture info{};
        info.pixels = (void*)&info;
        ASSERT_EQ(tga_info("i.tga", 0, &info), 0);
        EXPECT_EQ(info.kind, c.kind);
        EXPECT_EQ(info.width, 300);
        EXPECT_EQ(info.height, 200);
        EXPECT_EQ(info.format, 0);
        EXPECT_EQ(info.pixels, (void*)&info);
    }
    EXPECT_EQ(tga_info("missing.tga", 0, &pic), -1);
    put_file("short.tga", {0, 0, 2});
    EXPECT_EQ(tga_info("short.tga", 0, &pic), -1);
}

TEST_F(TgaTest, BadFilesAreRefused)
{
    const std::vector<uint8_t> full = tga_header(2, 4, 4, 24) + std::vector<uint8_t>(48, 7);
    struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"shorter than the header", std::vector<uint8_t>(full.begin(), full.begin() + 17)},
        {"truncated rows", std::vector<uint8_t>(full.begin(), full.end() - 1)},
        {"colour map cut", tga_header(1, 1, 1, 8) + std::vector<uint8_t>(700)},
        {"run-length type 10", tga_header(10, 1, 1, 24) + std::vector<uint8_t>(3)},
        {"type 9", tga_header(9, 1, 1, 8) + std::vector<uint8_t>(800)},
        {"16-bit true colour", tga_header(2, 1, 1, 16) + std::vector<uint8_t>(2)},
        {"type 0", tga_header(0, 1, 1, 8) + std::vector<uint8_t>(1)},
        {"wider than the limit", tga_header(3, TGA_MAX_SIDE + 1, 1, 8) + std::vector<uint8_t>(TGA_MAX_SIDE + 1)},
    };
    for (auto& c : cases) {
        put_file("bad.tga", c.bytes);
        picture p{};
        p.width = 77;
        EXPECT_EQ(tga_load("bad.tga", 0, &p), -1) << c.what;
        EXPECT_EQ(p.pixels, nullptr) << c.what;
        EXPECT_EQ(p.width, 77) << c.what;
        EXPECT_EQ(tga_decode(c.bytes.data(), c.bytes.size(), &p), -1) << c.what;
    }
    EXPECT_EQ(tga_load("missing.tga", 0, &pic), -1);
    put_file("dir/x", {1});
    EXPECT_EQ(tga_load("dir", 0, &pic), -1) << "a folder is no file";
}

TEST_F(TgaTest, PictureAtTheEndOfALargerFile)
{
    std::vector<uint8_t> tga = tga_header(3, 2, 1, 8) + std::vector<uint8_t>{9, 8};
    put_file("big.bin", std::vector<uint8_t>(100, 0xEE) + tga);
    ASSERT_EQ(tga_load("big.bin", (int32_t)tga.size(), &pic), 0);
    EXPECT_EQ(pic_px8(&pic)[0], 9);
    EXPECT_EQ(pic_px8(&pic)[1], 8);
    EXPECT_EQ(tga_load("big.bin", 1000, &pic), -1) << "an offset beyond the start";
}

TEST_F(TgaTest, SaveWritesTheHeadersAndRoundTrips)
{
    std::vector<uint32_t> px = {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00, 0x01020304, 0x05060708};
    ASSERT_EQ(tga_save("c.tga", px.data(), 3, 2, 2, 0), 0);
    std::vector<uint8_t> file = get_file("c.tga");
    ASSERT_EQ(file.size(), 18u + 18u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 18),
              (std::vector<uint8_t>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 0}));
    // Bottom row first, B, G, R.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 18, file.begin() + 21), (std::vector<uint8_t>{0x00, 0xFF, 0xEE}));
    ASSERT_EQ(tga_load("c.tga", 0, &pic), 0);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(pic_px32(&pic)[i], px[i] | 0xFF000000u) << i;
    dpack_picture_free(&pic);

    std::vector<uint8_t> grey = {1, 2, 3, 4, 5, 6};
    mkdir("dat", 0777);
    ASSERT_EQ(tga_save("G.tga", grey.data(), 2, 3, 1, 1), 0);
    file = get_file("dat/g.tga");
    ASSERT_EQ(file.size(), 18u + 6u);
    EXPECT_EQ(file[2], 3);
    EXPECT_EQ(file[16], 8);
    ASSERT_EQ(tga_load("dat/g.tga", 0, &pic), 0);
    EXPECT_EQ(std::vector<uint8_t>(pic_px8(&pic), pic_px8(&pic) + 6), grey);
}

TEST_F(TgaTest, SaveReplacesALongerFileWhole)
{
    put_file("s.tga", std::vector<uint8_t>(5000, 0xAA));
    std::vector<uint32_t> px(640 * 480, 0x00102030);
    ASSERT_EQ(tga_save("s.tga", px.data(), 640, 480, 2, 0), 0);
    EXPECT_EQ(get_file("s.tga").size(), 18u + 921600u);
    std::vector<uint8_t> one = {1};
    ASSERT_EQ(tga_save("s.tga", one.data(), 1, 1, 1, 0), 0);
    EXPECT_EQ(get_file("s.tga").size(), 19u) << "no stale tail after a smaller save";
}

TEST_F(TgaTest, SaveFailures)
{
    std::vector<uint8_t> one = {1};
    EXPECT_EQ(tga_save("no/such/folder/x.tga", one.data(), 1, 1, 1, 0), 1);
    EXPECT_EQ(tga_save("..\\escape.tga", one.data(), 1, 1, 1, 1), 1) << "names under dat/ stay below it";
    EXPECT_EQ(tga_save("x.tga", one.data(), 1, 1, 3, 0), -1);
    EXPECT_EQ(tga_save("x.tga", one.data(), -1, 1, 1, 0), -1);
}

TEST_F(TgaTest, PaletteSaveReadsBackWithTheSameColours)
{
    std::vector<uint8_t> palette(768);
    for (int e = 0; e < 256; e++) {
        palette[e * 3] = (uint8_t)(e & 63);             // R
        palette[e * 3 + 1] = (uint8_t)((e >> 1) & 63);  // G
        palette[e * 3 + 2] = (uint8_t)((e >> 2) & 63);  // B
    }
    std::vector<uint8_t> px = {0, 1, 200, 255};
    ASSERT_EQ(tga_save_palette("p.tga", px.data(), 2, 2, palette.data()), 0);
    std::vector<uint8_t> file = get_file("p.tga");
    ASSERT_EQ(file.size(), 18u + 768u + 4u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 18),
              (std::vector<uint8_t>{0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0, 2, 0, 2, 0, 8, 8}));
    ASSERT_EQ(tga_load("p.tga", 0, &pic), 0);
    for (int i = 0; i < 4; i++) {
        int k = pic_px8(&pic)[i];
        EXPECT_EQ(k, 255 - px[i]);
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(pic.palette_rgb[k * 3 + c], palette[px[i] * 3 + c] * 4) << i << "," << c;
    }
}

TEST_F(TgaTest, FilesWrittenByImageMagickLoadWithTheSamePixels)
{
    // A 3 x 2 source with known pixels; -flip stores it bottom row first, as
    // a TGA without the top-first flag is read.
    const uint8_t rgb[6][3] = {{1, 2, 3}, {16, 32, 48}, {255, 0, 128}, {0, 0, 0}, {127, 127, 127}, {254, 253, 252}};
    std::vector<uint8_t> ppm = {'P', '6', '\n', '3', ' ', '2', '\n', '2', '5', '5', '\n'};
    for (auto& p : rgb)
        ppm.insert(ppm.end(), p, p + 3);
    put_file("src.ppm", ppm);
    ASSERT_TRUE(run_convert("src.ppm -flip -compress none c24.tga"));
    ASSERT_EQ(tga_load("c24.tga", 0, &pic), 0);
    ASSERT_EQ(pic.kind, PIC_32BIT);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(pic_px32(&pic)[i], 0xFF000000u | rgb[i][0] << 16 | rgb[i][1] << 8 | rgb[i][2]) << i;
    dpack_picture_free(&pic);

    // With alpha: 32 bits, alpha kept.
    ASSERT_TRUE(run_convert("src.ppm -alpha set -channel A -evaluate set 50% +channel -flip -compress none c32.tga"));
    ASSERT_EQ(tga_load("c32.tga", 0, &pic), 0);
    EXPECT_EQ(pic.format, 2);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(pic_px32(&pic)[i], 0x80000000u | rgb[i][0] << 16 | rgb[i][1] << 8 | rgb[i][2]) << i;
    dpack_picture_free(&pic);

    // Grey: one byte a pixel.
    const uint8_t grey[6] = {0, 10, 100, 128, 200, 255};
    std::vector<uint8_t> pgm = {'P', '5', '\n', '3', ' ', '2', '\n', '2', '5', '5', '\n'};
    pgm.insert(pgm.end(), grey, grey + 6);
    put_file("src.pgm", pgm);
    ASSERT_TRUE(run_convert("src.pgm -flip -compress none -type Grayscale c8.tga"));
    ASSERT_EQ(tga_load("c8.tga", 0, &pic), 0);
    ASSERT_EQ(pic.kind, PIC_8BIT);
    EXPECT_EQ(std::vector<uint8_t>(pic_px8(&pic), pic_px8(&pic) + 6), std::vector<uint8_t>(grey, grey + 6));
}

}   // namespace
